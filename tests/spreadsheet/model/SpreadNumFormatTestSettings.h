// Workbook format settings for the number-format tests: the run-time defaults
// ("." decimals, "$") and a Brazilian record ("," decimals, "R$ 1", "-R$ 1").
#pragma once

#include "RunTime.h"
#include "SpreadNumFormat.h"
#include "SpreadsheetTestSupport.h"

#include <string>

namespace spreadsheet::model::testing {

inline runtime::TFormatSettings PointSettings() { return runtime::TFormatSettings{}; }

inline runtime::TFormatSettings CommaSettings() {
    runtime::TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    fs.DateSeparator = '/';
    fs.TimeSeparator = ':';
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.LongDateFormat = "d \"de\" mmmm \"de\" yyyy";
    fs.CurrencyString = "R$";
    fs.CurrencyFormat = 2;
    fs.NegCurrFormat = 9;
    fs.ShortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    fs.LongMonthNames = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                         "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    fs.ShortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    fs.LongDayNames = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                       "quinta-feira", "sexta-feira", "sábado"};
    return fs;
}

// The parsed params of a format text, as the workbook's list holds them.
inline TsNumFormatParams ParamsOf(const std::string& text, const runtime::TFormatSettings& fs) {
    TsNumFormatParams params;
    params.Sections = TsNumFormatParser(text, fs).Sections();
    return params;
}

}  // namespace spreadsheet::model::testing

// Date and date-time texts in the shapes NF-e files and people write (ISO with
// "T" and a zone suffix, day-first and year-first, compact digits, month
// names), and the NF-e "dh" form and Brazilian formats going out.
#pragma once

#include "RunTime.h"

#include <string>
#include <string_view>

namespace nfe::model {

// The reader's date parser: 0 for an empty or zero-year date.
runtime::TDateTime DataTextoParaDataHora(std::string_view DataStr, std::string_view Formato = "YYYY/MM/DD");
// 0 for "0" or an empty text; Formato is "date-format[ time-format]".
runtime::TDateTime TextoParaDataHora(std::string_view DataStr, std::string_view Formato);
// Date, blank, time and zone: "2024/05/01 10:20:30-03:00".
std::string ParseDataHora(std::string_view DataStr);
// A "/" date normalised to "YYYY/MM/DD" or "DD/MM/YYYY".
std::string AjustarData(std::string_view DataStr);
std::string RemoverTimeZone(std::string_view DataStr);
std::string AjustarDateTimeString(std::string_view DataStr, char DateSeparator, char TimeSeparator);

std::string DateTimeTodh(runtime::TDateTime DataHora);
std::string DateTimeTodhUTC(runtime::TDateTime DataHora, std::string_view TZD);

std::string FormatDateBr(runtime::TDateTime ADateTime, std::string_view AFormat = "DD/MM/YYYY");
std::string FormatDateTimeBr(runtime::TDateTime ADate, std::string_view AFormat = "DD/MM/YYYY hh:nn:ss");
std::string DTtoS(runtime::TDateTime ADateTime);
// "yyyymmddhhnnss" digits; 0 on any error.
runtime::TDateTime CompactoParaDataHora(std::string_view ADataStr);

}  // namespace nfe::model

// Number and date-time cells as the display text and the format description
// see them.
#include <array>
#include <cmath>

#include "SpreadFormat.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model::internal {

std::string NumberCellText(const TsWorkbook& workbook, const TCell& cell,
                           const runtime::TFormatSettings& settings) {
    (void)workbook;
    if (cell.ContentType == TCellContentType::cctNumber)
        return runtime::FloatToStr(cell.NumberValue, settings);
    const double value = cell.DateTimeValue;
    if (std::isnan(value)) return {};
    double whole;
    const bool hasTime = std::modf(value, &whole) != 0;
    std::string format;
    if (!hasTime)
        format = settings.ShortDateFormat;
    else if (whole != 0)
        format = settings.ShortDateFormat + " " + settings.ShortTimeFormat;
    else
        format = settings.LongTimeFormat;
    return runtime::FormatDateTime(format, value, settings);
}

std::string NumberFormatItemText(const TsWorkbook& workbook, const TsCellFormat& format) {
    static constexpr std::array<std::string_view, 20> kKindNames{
        "nfGeneral",    "nfFixed",        "nfFixedTh",     "nfExp",        "nfPercentage",
        "nfFraction",   "nfCurrency",     "nfCurrencyRed", "nfShortDateTime", "nfShortDate",
        "nfLongDate",   "nfShortTime",    "nfLongTime",    "nfShortTimeAM", "nfLongTimeAM",
        "nfDayMonth",   "nfMonthYear",    "nfTimeInterval", "nfText",       "nfCustom"};
    static_assert(kKindNames.size() == static_cast<std::size_t>(TsNumberFormat::nfCustom) + 1);
    const TsNumFormatParams* params = workbook.NumFormatParamsAt(format.NumberFormatIndex);
    if (!format.UsedFormattingFields.Contains(TsUsedFormattingField::uffNumberFormat) || !params)
        return "nfGeneral";
    const auto kind = static_cast<std::size_t>(params->NumFormatKind());
    return Format("%s (%s)", kind < kKindNames.size() ? kKindNames[kind] : std::string_view{},
                  params->ComposeFormatString());
}

}  // namespace spreadsheet::model::internal

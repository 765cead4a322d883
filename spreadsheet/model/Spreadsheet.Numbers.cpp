// Number, currency and date-time cells, their number formats, the conversion of
// a typed-in text, and what the display text and the format description make
// of them.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "CodePage.h"
#include "SpreadFormat.h"
#include "SpreadNumFormat.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {

namespace {

// Thrown when SetNumberWithKind gets a currency or date-time kind, and when
// SetNumberWithFormatText gets a text that parses as a date-time format.
constexpr std::string_view kIncompatibleNumberFormat =
    "Trying to use an incompatible number format.";
// Format fills %s with the refused format text.
constexpr std::string_view kNoValidFormat = "No valid number format string (%s).";
constexpr std::string_view kCurrencyKindOnly =
    "[TsWorksheet.WriteCurrency] ANumFormat can only be nfCurrency or nfCurrencyRed";

// Turns the run-time's conversion error into false, so that date-time parsing can be one step in a
// chain of attempts; on failure `value` keeps whatever it held before the call.
bool TryTextToDateTime(std::string_view text, const runtime::TFormatSettings& settings,
                       double& value) {
    try {
        value = runtime::StrToDateTime(text, settings);
        return true;
    } catch (const runtime::EConvertError&) {
        return false;
    }
}

// True when the value has a fraction: 45000.5 gives 0.5 and counts, 45000 gives 0 and does not. A
// negative value such as -0.25 keeps its fraction and counts too.
bool HasTimePart(double value) {
    double whole;
    return std::modf(value, &whole) != 0;
}

// The number-format text of a kind, or empty for nfGeneral.
std::string KindFormatText(TsNumberFormat kind, int decimals, int minIntDigits,
                           const runtime::TFormatSettings& settings) {
    if (kind == TsNumberFormat::nfGeneral) return {};
    if (kind == TsNumberFormat::nfFraction) {
        const std::string marks(static_cast<std::size_t>(decimals > 0 ? decimals : 1), '?');
        return "# " + marks + "/" + marks;
    }
    return BuildNumberFormatString(kind, settings, decimals, minIntDigits);
}

// Sets the number format of a format record: in force with its kind, text and
// list index, or out of force for an empty text.
void SetFormatNumberFormat(TsCellFormat& format, TsNumberFormat kind, std::string_view text,
                           int index) {
    // The format is taken out of force only when both the text is empty and the kind is nfGeneral.
    // An nfGeneral kind with a non-empty text stays in force, and -1 stands for no list entry.
    if (text.empty() && kind == TsNumberFormat::nfGeneral) {
        format.UsedFormattingFields.Exclude(TsUsedFormattingField::uffNumberFormat);
        format.NumberFormat = TsNumberFormat::nfGeneral;
        format.NumberFormatText.clear();
        format.NumberFormatIndex = -1;
        return;
    }
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffNumberFormat);
    format.NumberFormat = kind;
    format.NumberFormatText = text;
    format.NumberFormatIndex = index;
}

// Stores a number or date-time together with the format that shows it.
void StoreWithFormat(TsWorksheet& sheet, TCell* cell, TCellContentType type, double value,
                     const TsCellFormat& format) {
    // StoreValue drops any formula before this lambda runs. The value and the format index are
    // then set together, so the change notice sees both.
    internal::StoreValue(sheet, cell, type, [&](TCell& target) {
        if (type == TCellContentType::cctDateTime)
            target.DateTimeValue = value;
        else
            target.NumberValue = value;
        target.FormatIndex = sheet.Workbook->AddCellFormat(format);
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// Numbers and currency

TCell* TsWorksheet::SetNumberAt(std::uint32_t row, std::uint32_t col, double value) {
    return internal::SetAt(*this, row, col, [&](TCell* cell) { SetNumberInCell(cell, value); });
}

void TsWorksheet::SetNumberInCell(TCell* cell, double value) {
    internal::StoreValue(*this, cell, TCellContentType::cctNumber,
                         [&](TCell& target) { target.NumberValue = value; });
}

// The kind is checked before the null test, so a currency or date-time kind throws even when no
// cell is given.
void TsWorksheet::SetNumberWithKind(TCell* cell, double value, TsNumberFormat kind, int decimals,
                                    int minIntDigits) {
    if (IsCurrencyKind(kind) || IsDateTimeKind(kind))
        throw ESpreadsheet(std::string(kIncompatibleNumberFormat));
    if (!cell) return;
    // The format record is a copy of the cell's current one, so fonts, borders and other fields
    // carry over; only the number-format fields are replaced.
    TsCellFormat format = CopyCellFormatOf(cell);
    const std::string text = KindFormatText(kind, decimals, minIntDigits, Workbook->FormatSettings);
    SetFormatNumberFormat(format, kind, text, Workbook->RegisterNumberFormat(text));
    StoreWithFormat(*this, cell, TCellContentType::cctNumber, value, format);
}

void TsWorksheet::SetNumberWithFormatText(TCell* cell, double value, TsNumberFormat kind,
                                          std::string_view formatText) {
    // The parser runs before the cell's format is copied. A text that is not psOK, or that is a
    // date-time format, throws with the cell unchanged.
    if (!cell) return;
    {
        // Refused texts change nothing.
        const TsNumFormatParser parser(formatText, Workbook->FormatSettings);
        if (parser.Status() != psOK) throw ESpreadsheet(Format(kNoValidFormat, formatText));
        if (parser.IsDateTimeFormat()) throw ESpreadsheet(std::string(kIncompatibleNumberFormat));
    }
    TsCellFormat format = CopyCellFormatOf(cell);
    // For nfGeneral the given text is ignored and the number format goes out of force.
    if (kind == TsNumberFormat::nfGeneral)
        SetFormatNumberFormat(format, kind, {}, -1);
    else
        SetFormatNumberFormat(format, kind, formatText, Workbook->RegisterNumberFormat(formatText));
    StoreWithFormat(*this, cell, TCellContentType::cctNumber, value, format);
}

void TsWorksheet::WriteCurrencyValue(TCell* cell, double value, TsNumberFormat kind, int decimals,
                                     std::string_view currencySymbol, int posCurrencyFormat,
                                     int negCurrencyFormat) {
    if (!IsCurrencyKind(kind))
        throw ESpreadsheet(std::string(kCurrencyKindOnly));
    const runtime::TFormatSettings& settings = Workbook->FormatSettings;
    // AddCurrencySymbol gets the settings' currency string when the symbol is "?".
    // MakeCurrencyFormatString receives currencySymbol as passed.
    AddCurrencySymbol(currencySymbol == "?" ? std::string_view(settings.CurrencyString)
                                            : currencySymbol);
    WriteCurrency(cell, value, kind,
                  MakeCurrencyFormatString(kind, settings, decimals, posCurrencyFormat,
                                           negCurrencyFormat, currencySymbol));
}

// WriteCurrencyValue also lands here, after it has built the format text; the kind is checked
// again in this method.
void TsWorksheet::WriteCurrency(TCell* cell, double value, TsNumberFormat kind,
                                std::string_view formatText) {
    if (!IsCurrencyKind(kind))
        throw ESpreadsheet(std::string(kCurrencyKindOnly));
    if (!cell) return;
    TsCellFormat format = CopyCellFormatOf(cell);
    SetFormatNumberFormat(format, kind, formatText, Workbook->RegisterNumberFormat(formatText));
    StoreWithFormat(*this, cell, TCellContentType::cctNumber, value, format);
}

// ---------------------------------------------------------------------------
// Date-times

TCell* TsWorksheet::SetDateTimeAt(std::uint32_t row, std::uint32_t col, runtime::TDateTime value) {
    return internal::SetAt(*this, row, col, [&](TCell* cell) { SetDateTimeInCell(cell, value); });
}

void TsWorksheet::SetDateTimeInCell(TCell* cell, runtime::TDateTime value) {
    internal::StoreValue(*this, cell, TCellContentType::cctDateTime,
                         [&](TCell& target) { target.DateTimeValue = value; });
}

void TsWorksheet::SetDateTimeWithFormat(TCell* cell, runtime::TDateTime value, TsNumberFormat kind,
                                        std::string_view formatText) {
    if (!cell) return;
    const runtime::TFormatSettings& settings = Workbook->FormatSettings;
    // With nfGeneral the kind is picked from the value. A zero whole part (0.75, or 0 itself)
    // gives nfLongTime, a zero fraction (45000) gives nfShortDate, and a value with both parts
    // keeps nfGeneral.
    if (kind == TsNumberFormat::nfGeneral) {
        double whole;
        const double fraction = std::modf(value, &whole);
        if (whole == 0)
            kind = TsNumberFormat::nfLongTime;
        else if (fraction == 0)
            kind = TsNumberFormat::nfShortDate;
    }
    std::string text;
    // An empty text is built from the kind. For nfTimeInterval a given text is passed on to
    // MakeDateTimeFormatString, and for any other kind a given text is used as it stands.
    if (formatText.empty())
        text = MakeDateTimeFormatString(kind, settings);
    else if (kind == TsNumberFormat::nfTimeInterval)
        text = MakeDateTimeFormatString(kind, settings, formatText);
    else
        text = formatText;
    // An empty text skips validation. A non-empty one must parse as a date-time format.
    if (!text.empty()) {
        const TsNumFormatParser parser(text, settings);
        if (parser.Status() != psOK) throw ESpreadsheet(Format(kNoValidFormat, text));
        if (!parser.IsDateTimeFormat())
            throw ESpreadsheet(Format("Trying to use an incompatible date/time format (%s).", text));
        // nfCustom is replaced by the kind the parser reads from the text.
        if (kind == TsNumberFormat::nfCustom) kind = parser.NumFormatKind();
    }
    TsCellFormat format = CopyCellFormatOf(cell);
    // Unlike SetFormatNumberFormat, this always puts the number format in force, even when the
    // text is empty.
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffNumberFormat);
    format.NumberFormat = kind;
    format.NumberFormatText = text;
    format.NumberFormatIndex = Workbook->RegisterNumberFormat(text);
    StoreWithFormat(*this, cell, TCellContentType::cctDateTime, value, format);
}

// ---------------------------------------------------------------------------
// Number formats of a cell

void TsWorksheet::SetNumberFormat(TCell* cell, TsNumberFormat kind, std::string_view formatText) {
    if (!cell) return;
    TsCellFormat format = CopyCellFormatOf(cell);
    // This is read from the old format index, before the record changes, to know whether the cell
    // was text-formatted.
    const bool wasText = IsTextParams(Workbook->NumFormatParamsAt(format.NumberFormatIndex));
    std::string displayText;
    std::string text;
    if (kind != TsNumberFormat::nfGeneral) {
        // The shown text is taken under the old format, so it can be re-stored after the switch.
        displayText = CellText(cell);
        // An empty formatText builds the format from the kind, with -1 decimals and 1 minimum
        // integer digit.
        text = formatText.empty()
                   ? BuildNumberFormatString(kind, Workbook->FormatSettings, -1, 1)
                   : std::string(formatText);
        SetFormatNumberFormat(format, kind, text, Workbook->RegisterNumberFormat(text));
    } else {
        SetFormatNumberFormat(format, kind, {}, -1);
    }
    // Only the format index changes here; the value and any formula are left in place.
    cell->FormatIndex = Workbook->AddCellFormat(format);
    // Switching to "@" re-stores what the cell showed as text. Leaving a text format for any kind
    // but nfGeneral re-parses that text, so a stored "12" becomes a number. Going to nfGeneral
    // keeps text as text.
    if (text == "@")
        SetTextInCell(cell, displayText);
    else if (wasText && kind != TsNumberFormat::nfGeneral)
        SetValueFromText(cell, displayText);
    NotifyCellChanged(cell->Row, cell->Col);
}

void TsWorksheet::SetFractionFormat(TCell* cell, bool mixed, int numeratorDigits,
                                    int denominatorDigits) {
    if (!cell) return;
    // The numerator and denominator digit counts are passed separately, unlike in
    // SetValueFromText, which passes one count for both.
    const std::string text = MakeFractionFormatString(mixed, numeratorDigits, denominatorDigits);
    TsCellFormat format = CopyCellFormatOf(cell);
    SetFormatNumberFormat(format, TsNumberFormat::nfFraction, text,
                          Workbook->RegisterNumberFormat(text));
    cell->FormatIndex = Workbook->AddCellFormat(format);
    NotifyCellChanged(cell->Row, cell->Col);
}

// ---------------------------------------------------------------------------
// Typed-in text

void TsWorksheet::SetValueFromText(TCell* cell, std::string_view text) {
    // Typed text is read with the workbook's own format settings.
    SetValueFromText(cell, text, Workbook->FormatSettings);
}

void TsWorksheet::SetValueFromText(TCell* cell, std::string_view text,
                                   const runtime::TFormatSettings& settings) {
    if (!cell) return;
    // The formula goes first, on every path, including empty and quoted input.
    DropFormulaOf(cell);
    if (text.empty()) {
        SetTextInCell(cell, {});
        return;
    }
    // A leading apostrophe forces text and is removed: "'012" stores "012".
    if (text.front() == '\'') {
        SetTextInCell(cell, text.substr(1));
        return;
    }
    const TsCellFormat& cellFormat = *Workbook->GetPointerToCellFormat(EffectiveFormatIndex(cell));
    const TsNumFormatParams* params = Workbook->NumFormatParamsAt(cellFormat.NumberFormatIndex);
    const bool textFormat = IsTextParams(params);
    const bool autoDetect = Options.Contains(TsSheetOption::soAutoDetectCellType);
    // A text-formatted cell without auto-detection keeps the input exactly as typed.
    if (textFormat && !autoDetect) {
        SetTextInCell(cell, text);
        return;
    }

    std::string_view value = text;
    // The input counts as a percent only when its first '%' is its last character. "50%" becomes
    // "50", while "5%%" is left whole, since its first '%' is at index 1 and not 2.
    const bool percent = !value.empty() && value.find('%') == value.size() - 1;
    if (percent) value.remove_suffix(1);

    bool detected = true;
    double number = 0;
    std::string symbol;
    bool mixed = false;
    int digits = 0;
    // The attempts run in order: currency, fraction, plain number, date-time, then rich text. When
    // a text fits more than one reading, the earlier attempt wins. The '%' is stripped for every
    // attempt, but only the plain-number branch uses it.
    if (TryStrToCurrency(value, number, symbol, settings)) {
        // With auto-detection the cell gets nfCurrencyRed, -1 decimals and the symbol that was
        // parsed. Without it, only the number is stored.
        if (autoDetect)
            WriteCurrencyValue(cell, number, TsNumberFormat::nfCurrencyRed, -1, symbol);
        else
            SetNumberInCell(cell, number);
    } else if (TryFractionTextToFloat(value, number, mixed, digits)) {
        SetNumberInCell(cell, number);
        // The same digit count is used for the numerator and the denominator.
        if (autoDetect) SetFractionFormat(cell, mixed, digits, digits);
    } else if (runtime::TryStrToFloat(value, number, settings)) {
        // Without auto-detection "50%" stores 50. With it, 50 / 100 = 0.5 is stored under
        // nfPercentage with 2 decimals.
        if (!autoDetect)
            SetNumberInCell(cell, number);
        else if (percent)
            SetNumberWithKind(cell, number / 100, TsNumberFormat::nfPercentage, 2, 1);
        else if (IsDateOrTimeParams(params))
            SetNumberWithKind(cell, number, TsNumberFormat::nfGeneral, 2, 1);
        else
            SetNumberInCell(cell, number);
    } else if (TryTextToDateTime(value, settings, number)) {
        if (!autoDetect) {
            SetDateTimeInCell(cell, number);
        } else if (number >= 1) {
            if (!HasTimePart(number))
                SetDateTimeWithFormat(cell, number,
                                      value.find(' ') == std::string_view::npos
                                          ? TsNumberFormat::nfShortDate
                                          : TsNumberFormat::nfShortDateTime);
            else if (IsDateOrTimeParams(params))
                SetDateTimeInCell(cell, number);
            else
                SetDateTimeWithFormat(cell, number, TsNumberFormat::nfShortDateTime);
        } else if (IsTimeParams(params)) {
            SetDateTimeInCell(cell, number);
        } else {
            // An "AM" or "PM" anywhere in the text, in any case, picks an AM/PM kind. Exactly two
            // time separators mean seconds: with ':' as separator, "10:30:15" gives nfLongTime and
            // "10:30 pm" gives nfShortTimeAM.
            const std::string upper = runtime::AnsiUpperCase(value);
            const bool ampm =
                upper.find("AM") != std::string::npos || upper.find("PM") != std::string::npos;
            const bool seconds =
                std::count(value.begin(), value.end(), settings.TimeSeparator) == 2;
            SetDateTimeWithFormat(
                cell, number,
                ampm ? (seconds ? TsNumberFormat::nfLongTimeAM : TsNumberFormat::nfShortTimeAM)
                     : (seconds ? TsNumberFormat::nfLongTime : TsNumberFormat::nfShortTime));
        }
    } else {
        // Unrecognised input is read as HTML-style markup and split into plain text and rich-text
        // runs, based on the cell's font.
        detected = false;
        std::string plain;
        TsRichTextParams runs;
        Workbook->HTMLConverter->HTMLToRichText(*Workbook, *FontOfCell(cell), text, plain, runs);
        SetTextInCell(cell, plain, runs);
    }
    // With auto-detection in a text-formatted cell, a recognised value is stored only for
    // detection. The cell is then set to "@" and given the input as typed, '%' or apostrophe-free
    // text included.
    if (detected && autoDetect && textFormat) {
        SetNumberFormat(cell, TsNumberFormat::nfText, "@");
        SetTextInCell(cell, text);
    }
}

// ---------------------------------------------------------------------------
// Reading numbers

bool TsWorksheet::CellAsNumber(const TCell* cell, double& value) const {
    // NaN is set first, so every false return leaves NaN. A bool reads as 1 or 0.
    value = std::numeric_limits<double>::quiet_NaN();
    if (!cell) return false;
    switch (cell->ContentType) {
        case TCellContentType::cctNumber: value = cell->NumberValue; return true;
        case TCellContentType::cctDateTime: value = cell->DateTimeValue; return true;
        case TCellContentType::cctBool: value = cell->BoolValue ? 1 : 0; return true;
        case TCellContentType::cctUTF8String: {
            // Text cells are read with the run-time's default settings, not the workbook's.
            const runtime::TFormatSettings& defaults = runtime::FormatSettings();
            if (runtime::TryStrToFloat(cell->TextValue, value, defaults) ||
                TryTextToDateTime(cell->TextValue, defaults, value))
                return true;
            // This is reset because a failed conversion may already have written to `value`.
            value = std::numeric_limits<double>::quiet_NaN();
            return false;
        }
        default: return false;
    }
}

namespace internal {

std::string NumberCellText(const TsWorkbook& workbook, const TCell& cell,
                           const runtime::TFormatSettings& settings) {
    const TsCellFormat& format = *workbook.GetPointerToCellFormat(cell.FormatIndex);
    const TsNumFormatParams* params = workbook.NumFormatParamsAt(format.NumberFormatIndex);
    // Any cell that is not cctNumber is read as a date-time, so this expects a number or date-time
    // cell.
    if (cell.ContentType == TCellContentType::cctNumber)
        return FormatNumberText(params, settings, cell.NumberValue);
    const double value = cell.DateTimeValue;
    if (params) return FormatNumberText(params, settings, value);
    if (std::isnan(value)) return {};
    // With no format params, the kind follows the value: 0.5 gives nfLongTime, 45000 gives
    // nfShortDate and 45000.5 gives nfShortDateTime.
    TsNumberFormat kind = TsNumberFormat::nfShortDate;
    if (HasTimePart(value))
        kind = std::trunc(value) != 0 ? TsNumberFormat::nfShortDateTime : TsNumberFormat::nfLongTime;
    try {
        return runtime::FormatDateTime(MakeDateTimeFormatString(kind, settings), value, settings);
    } catch (const runtime::EConvertError&) {
        // A value beyond the calendar, which the run-time formatting refuses,
        // shows as a formatted cell shows it: the cell's text is asked for by
        // the writers too, and must not stop a save.
        return GeneralNumberText(settings, value);
    }
}

std::string NumberFormatItemText(const TsWorkbook& workbook, const TsCellFormat& format) {
    // The names must follow the enum's order. The static_assert checks only that the count matches
    // nfCustom + 1.
    static constexpr std::array<std::string_view, 20> kKindNames{
        "nfGeneral",   "nfFixed",      "nfFixedTh",      "nfExp",           "nfPercentage",
        "nfFraction",  "nfCurrency",   "nfCurrencyRed",  "nfShortDateTime", "nfShortDate",
        "nfLongDate",  "nfShortTime",  "nfLongTime",     "nfShortTimeAM",   "nfLongTimeAM",
        "nfDayMonth",  "nfMonthYear",  "nfTimeInterval", "nfText",          "nfCustom"};
    static_assert(kKindNames.size() == static_cast<std::size_t>(TsNumberFormat::nfCustom) + 1);
    const TsNumFormatParams* params = workbook.NumFormatParamsAt(format.NumberFormatIndex);
    // A format that is out of force, or that has no params, reads as plain "nfGeneral". Otherwise
    // the result is the kind's name followed by the composed format text in parentheses, and a
    // kind outside the table gives an empty name.
    if (!format.UsedFormattingFields.Contains(TsUsedFormattingField::uffNumberFormat) || !params)
        return "nfGeneral";
    const auto kind = static_cast<std::size_t>(params->NumFormatKind());
    return Format("%s (%s)", kind < kKindNames.size() ? kKindNames[kind] : "",
                  params->ComposeFormatString());
}

}  // namespace internal

}  // namespace spreadsheet::model

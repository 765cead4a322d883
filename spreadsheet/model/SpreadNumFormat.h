// Number formats: the workbook's list of parsed formats, the format parser and
// its Excel dialect, the builders of the standard format texts, Excel's built-in
// table, the Excel serial dates, the currency symbols, the number and date text
// conversions, and the display text of a number under a format.
//
// Every conversion takes its TFormatSettings explicitly; nothing reads the C
// locale. Texts are UTF-8.
//
// Errors (ESpreadsheet, exact messages):
//   TsNumFormatList::AddFormat(text)        "No valid number format string (%s)." (nothing added)
//   BuildNumberFormatString, date-time kind "BuildNumberFormatString: Use BuildDateTimeFormatSstring
//                                            to create a format string for date/time values."
//   ConvertDateTimeToExcelDateTime          "ConvertDateTimeToExcelDateTime: unknown datemode %d.
//                                            Please correct the spreadsheet source code. "
//   ConvertExcelDateTimeToDateTime          "[ConvertExcelDateTimeToDateTime] Unknown datemode %d.
//                                            Please correct the spreadsheet source code. "
//   ApproximateFraction                     "Range error"
//   HTMLLengthTextToPts                     "No valid number or units (%s)" (also for a pixel count
//                                            beyond the 64-bit integers), "Unknown length units"
//   ISO8601TextToDateTime                   the run-time EConvertError of a date or time that does
//                                            not read
// The parser never raises: its first error stays in Status with the sections
// parsed so far. The Try and Guess routines report failure by their result.
//
// Ownership: TsNumFormatList owns the params it creates when OwnsParams is set;
// pointers it hands out stay valid until the entry is deleted or the list freed.
// The currency-symbol list is module-wide, filled on first use.
#pragma once

#include "RunTime.h"
#include "SpreadNumTypes.h"
#include "SpreadTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet::model {

// ---- predicates over parsed formats (false for none and for no sections) ----

bool IsDateOrTimeParams(const TsNumFormatParams* params);   // first section: date or time flag
bool IsTimeParams(const TsNumFormatParams* params);         // time flag without date flag
bool IsTimeIntervalFormat(const TsNumFormatParams* params); // first section: elapsed time
bool IsTextParams(const TsNumFormatParams* params);         // first section's flags are text only

// ---- the workbook's list of distinct formats ----

class TsNumFormatList {
public:
    TsNumFormatList(const runtime::TFormatSettings& settings, bool ownsParams);
    virtual ~TsNumFormatList();
    TsNumFormatList(const TsNumFormatList&) = delete;
    TsNumFormatList& operator=(const TsNumFormatList&) = delete;

    bool OwnsParams;
    runtime::TFormatSettings FormatSettings;  // the settings texts are parsed with
    // Creates the params objects of new entries.
    std::function<std::unique_ptr<TsNumFormatParams>()> ParamsClass;

    virtual void AddDefaultFormats() {}

    // Parses the text with the list's settings and finds or adds its sections. A
    // text the parser rejects raises ESpreadsheet "No valid number format string
    // (%s)." and adds nothing.
    int AddFormat(std::string_view formatText);
    // The index of the first entry with equal sections, or a new entry.
    int AddFormat(const TsNumFormatSections& sections);
    int Find(const TsNumFormatSections& sections) const;  // -1 when none
    TsNumFormatParams* Items(int index) const;  // none when out of range
    int Count() const { return static_cast<int>(FItems.size()); }
    void Delete(int index);
    void Clear();

private:
    std::vector<std::unique_ptr<TsNumFormatParams>> FItems;
};

// ---- parser ----

// Status codes of the parser.
inline constexpr int psOK = 0;
inline constexpr int psErrNoValidColorIndex = 1;
inline constexpr int psErrNoValidBracket = 3;
inline constexpr int psErrNoValidDateTimeFormat = 7;
inline constexpr int psErrQuoteExpected = 8;
inline constexpr int psErrMultipleCurrSymbols = 9;
inline constexpr int psErrMultipleFracSymbols = 10;
inline constexpr int psErrMultipleExpChars = 11;
inline constexpr int psErrGeneralExpected = 12;

// Reads a format text (Excel's syntax, also the run-time letters such as "n" for
// minutes and "ampm") into sections of tokens and classifies them.
class TsNumFormatParser {
public:
    TsNumFormatParser(std::string_view formatText, const runtime::TFormatSettings& settings);
    virtual ~TsNumFormatParser() = default;

    int Status() const { return FStatus; }
    // The sections written back in this parser's dialect.
    std::string ResultFormatString() const { return AssembleFormatString(); }
    int SectionCount() const { return static_cast<int>(FSections.size()); }
    TsNumFormatSection SectionAt(int index) const { return FSections.at(static_cast<std::size_t>(index)); }
    const TsNumFormatSections& Sections() const { return FSections; }
    TsNumberFormat NumFormatKind() const;
    bool IsDateTimeFormat() const;  // some section has the date or the time flag
    bool IsTimeFormat() const;      // some section has the time flag

protected:
    // For dialects: parses nothing, so that the dialect's constructor can call
    // Parse once its own AssembleFormatString is in place (the analysis compares
    // written-back texts).
    explicit TsNumFormatParser(const runtime::TFormatSettings& settings);
    void Parse(std::string_view formatText);
    virtual std::string AssembleFormatString() const;

    runtime::TFormatSettings FFormatSettings;
    TsNumFormatSections FSections;
    int FStatus = psOK;

private:
    void Analyse();
    void ClassifySection(TsNumFormatSection& section);
};

// The Excel dialect. The base already writes Excel's text: a 12-hour marker
// "ampm" as "AM/PM", while a literal text keeps the letters it holds (a quoted
// "ampm" stays "ampm"), so the written form shows what the format shows.
class TsExcelNumFormatParser : public TsNumFormatParser {
public:
    TsExcelNumFormatParser(std::string_view formatText, const runtime::TFormatSettings& settings);
};

// The written-back text of one section and of a whole format; it parses again
// to the same elements. Literal texts are quoted, except that a double quote and
// a single-character currency symbol are written backslash-escaped, a digit
// stands bare before any fraction bar, a date's "," or "-" stands bare where the
// date-time scan must go on for what follows (a separator, fractional seconds)
// and an empty literal is written "\"\"". Not kept: a locale ("[$-409]"), which
// the parser reads as standing at the end of its section (a bracket without a
// symbol stands for nothing: "#,[$]##" reads as "#,##"), and a run-time "ampm"
// (written "AM/PM"); an empty literal is added between a 12-hour marker and a
// minute or month read from "n" ("An" gives "A\"\"m") and before a currency
// read from a quoted symbol that ended a date-time scan ("mm\"USD\".0" gives
// "mm\"\"[$USD].0"). These read back as other elements but show the same text.
std::string SectionFormatString(const TsNumFormatSection& section);
std::string SectionsFormatString(const TsNumFormatSections& sections);

// ---- builders ----

bool IsCurrencyKind(TsNumberFormat kind);  // nfCurrency, nfCurrencyRed
bool IsDateTimeKind(TsNumberFormat kind);  // nfShortDateTime .. nfTimeInterval

// decimals -1: the settings' currency decimals. A date-time kind raises.
std::string BuildNumberFormatString(TsNumberFormat kind, const runtime::TFormatSettings& settings,
                                    int decimals = -1, int minIntDigits = 1);
// Negative decimals, posCode or negCode: the settings' values; symbol "?": the
// settings' currency string.
std::string MakeCurrencyFormatString(TsNumberFormat kind, const runtime::TFormatSettings& settings,
                                     int decimals = -1, int posCode = -1, int negCode = -1,
                                     std::string_view symbol = "?", bool accounting = false);
std::string MakeDateTimeFormatString(TsNumberFormat kind, const runtime::TFormatSettings& settings,
                                     std::string_view intervalText = {});
// A negative denominatorDigits is the negated fixed denominator.
std::string MakeFractionFormatString(bool mixed, int numeratorDigits, int denominatorDigits);

// Clears the list and fills it with Excel's built-in texts 0 to 49, then empty
// entries up to lastIndex.
void AddExcelBuiltinNumFormats(std::vector<std::string>& list, const runtime::TFormatSettings& settings,
                               int lastIndex);

// ---- Excel serial dates (date mode 0: 1900 system, 1: 1904 system) ----

double ConvertDateTimeToExcelDateTime(double value, int dateMode);
double ConvertExcelDateTimeToDateTime(double value, int dateMode);

// ---- currency symbols ----

// The symbols recognised in texts: "USD", "$" and the user's currency string at
// first use, then those the workbook registers. Compared without letter case.
const std::vector<std::string>& CurrencySymbols();
void AddCurrencySymbol(std::string_view symbol);
bool CurrencySymbolExists(std::string_view symbol);
// Deletes the first occurrence of the symbol and trims; false when absent.
bool RemoveCurrencySymbol(std::string_view symbol, std::string& text);
// Removes parentheses, a leading or a trailing "-" and trims; false when none.
bool StripNegativeMarks(std::string& text);
bool TryStrToCurrency(std::string_view text, double& value, std::string& symbol,
                      const runtime::TFormatSettings& settings);

// ---- guessing and other predicates ----

bool IsDateTimeFormatText(std::string_view formatText);
bool GuessDateTimeKind(std::string_view text, const runtime::TFormatSettings& settings, double& value,
                       TsNumberFormat& kind);
// kindCode: 0 nfGeneral, 1 nfFixed, 2 nfFixedTh, 3 nfExp, 4 nfPercentage.
bool GuessNumberKind(std::string_view text, bool flexible, const runtime::TFormatSettings& settings,
                     std::string& warningText, std::string& symbol, int& decimals, int& kindCode,
                     double& value);
bool TryBoolText(std::string_view text, std::string_view trueText, std::string_view falseText,
                 bool& value);
bool CharOccursTwice(std::string_view text, char ch);

// Marks every field unset (codes and currency decimals 255, separators the zero
// character, texts and names empty, the two-digit-year window -1); Fill copies
// the defaults into every unset field.
void ClearFormatSettings(runtime::TFormatSettings& settings);
void FillFormatSettings(runtime::TFormatSettings& settings, const runtime::TFormatSettings& defaults);

// ---- Excel binary-format mappings ----

// 0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A and their error values; any other
// code errOK, any other value 0x00.
TsErrorValue ErrorValueFromExcelCode(std::uint8_t code);
std::uint8_t ExcelCodeFromErrorValue(TsErrorValue value);
// 65536 rows, 256 columns, 64 palette colours, 31-character sheet names and
// 32000-character cell texts.
void SetBinaryExcelLimits(TsFormatLimits& limits);

// ---- number and date texts ----

// The best fraction with a denominator below maxDenominator (continued
// fractions). A value beyond the signed 64-bit range raises "Range error".
void ApproximateFraction(double value, std::int64_t maxDenominator, std::int64_t& numerator,
                         std::int64_t& denominator);
// Reads a number whose decimal and thousands separators the text itself decides.
// The separators it decided ('\0' for one left open) and a warning when it had
// to assume a decimal separator.
bool TryTextToFloatAutoSeparators(std::string_view text, double& value, char& decimalSeparator,
                                  char& thousandSeparator, std::string& warning);
// "1 1/2", "3/16": the number, whether there was an integer part, the digits of
// the denominator. Only a whole number, blanks and a fraction, or a fraction
// alone, convert; blanks around the text are ignored.
bool TryFractionTextToFloat(std::string_view text, double& value, bool& isMixed,
                            int& denominatorDigits);
// "12pt", "1in", "2.5cm", "10mm", "16px" (at the screen resolution) or a bare
// number in defaultUnits; points.
double HTMLLengthTextToPts(std::string_view text, std::string_view defaultUnits = "pt");
// "yyyy-mm-ddThh:nn:ss[.fff][Z|+hh:mm|-hh:mm]" or a duration "PTnHnMnS". A UTC or
// offset time is given in local time. A text of neither form gives 0.
double ISO8601TextToDateTime(std::string_view text);

// ---- display ----

// The general float text with 15 significant digits under the settings.
std::string GeneralNumberText(const runtime::TFormatSettings& settings, double value);
// The text a cell shows for value under params (general without params); NaN
// gives an empty text. A date shows the day the value stands for as the
// unformatted cell does: before 30 December 1899 the day of its whole part
// towards zero, at the time of its fraction's magnitude ("yyyy" gives four
// digits, also before the year 1000). A value the format cannot show (a date
// before 1 January 0001 or after 31 December 9999, a fraction whose numerator
// no 64-bit integer holds) shows in the general form; the time of the
// calendar's first and last day rounds down rather than into a day beyond it.
// A 12-hour marker shows the morning or afternoon text by the value's fraction
// of the day, also without hour, minute or second letters.
std::string FormatNumberText(const TsNumFormatParams* params, const runtime::TFormatSettings& settings,
                             double value);

}  // namespace spreadsheet::model

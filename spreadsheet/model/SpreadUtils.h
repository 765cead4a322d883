// Free routines shared by the workbook, the worksheet, the containers and the
// file writers: record initialisation, comparison of borders and fonts,
// colours, length units, error-value texts, small text routines, and the
// cell address and range texts (A1, R1C1, sheet-qualified, OpenDocument).
//
// Contract:
// - No routine keeps state. Nothing raises, except: HTMLColorTextToColor on
//   "#" followed by something that is not a hexadecimal number, and
//   TextToRichTextParams on a bad number, raise runtime::EConvertError
//   ("\"%s\" is an invalid integer"); the R1C1 parsers raise the same for a
//   number text that is not an integer (such as a lone "-"); an R1C1 text
//   without its column part sets only the row, an empty one sets nothing.
//   An R1C1 integer that leads off the sheet, however long, fails the parse;
//   every text the R1C1 writers give (indexes 0 up to FFFFFFFE, and any
//   offset between two of them) reads back. An R1C1 text must begin with
//   its "R" ("2RC" fails).
// - Sheet names: the A1 and R1C1 writers enclose a name in apostrophes,
//   doubling any apostrophe inside, whenever SheetNameNeedsQuotes holds: the
//   name holds a quote, "!", ":", a blank or a control character, begins with
//   a digit or ".", or reads as an A1 address or an R1C1 reference ("R",
//   "RC", "R1C1", "C[-2]"). The sheet-qualified parsers take a name that
//   begins with an apostrophe or a double quote up to its closing quote, a
//   ":" or "!" inside included, and give it without its quotes (a doubled
//   apostrophe inside apostrophes as one), so every name the writers quote
//   reads back unchanged.
// - Parsers report failure through their result; their outputs then hold
//   whatever was set so far (often 0). A row text must denote a row 1 up to
//   FFFFFFFF (one-based), so no parse ever yields the "none" index.
// - Texts are UTF-8; rich-text runs count characters (code points) from 1.
// - Colour names are user-visible texts (English).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RunTime.h"
#include "SpreadTypes.h"

namespace spreadsheet::model {

class TStream;

// ---------------------------------------------------------------- records

// Every field zero or empty.
void InitCellRecord(TCell& cell);
void InitCellRecordAt(TCell& cell, TsWorksheet* worksheet, uint32_t row, uint32_t col);
// The initial cell format (see TsCellFormat).
void InitCellFormatRecord(TsCellFormat& format);
void InitCryptoInfo(TsCryptoInfo& info);
void InitImageRecord(TsImage& image, uint32_t row, uint32_t col, double offsetY, double offsetX,
                     double scaleX, double scaleY);
void InitImageIndex(int32_t& index);
// keyCount keys, key i on index i; with priority 1 every key has skTextFirst.
TsSortParams InitSortParams(bool keysAreColumns, int keyCount, int priority);
// The settings of formula expressions: the defaults with "." as decimal
// separator and "," as thousand and list separator; with the workbook's
// settings, their date and time separators and formats.
runtime::TFormatSettings ExpressionFormatSettings(const runtime::TFormatSettings* workbookSettings);

// ---------------------------------------------------------------- comparison

// A format without border (none, uffBorder not used, or an empty Border set)
// equals only another without border; else the sets and all six edge styles
// must be equal.
bool SameCellBorders(const TsCellFormat* format1, const TsCellFormat* format2);
// Name equal ignoring ASCII case, sizes within 0.001, equal style, colour
// and position; false for no font.
bool SameFont(const TsFont* font, std::string_view name, double size, TsFontStyleBits style,
              TsColor color, TsFontVertPosition position);
bool SameFonts(const TsFont* font1, const TsFont* font2);
bool CellHasFormula(const TCell* cell);
void EnsureOrder(int& a, int& b);
inline int IfThenInt(bool flag, int a, int b) { return flag ? a : b; }
inline char IfThenChar(bool flag, char a, char b) { return flag ? a : b; }

// ---------------------------------------------------------------- colours

std::string ColorName(TsColor color);
TsColor HTMLColorTextToColor(std::string_view text);
// "00RRGGBB" (alpha form) or "#RRGGBB", upper-case hexadecimal.
std::string ColorToHexText(TsColor color, bool alphaForm);
constexpr uint32_t SwapRedAndBlue(uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}
constexpr TsColor PaletteIndexColor(uint32_t index) {
    return (index & 0xFFFFFF) | scPaletteIndexMask;
}
constexpr bool IsPaletteIndexColor(TsColor color) { return (color & scPaletteIndexMask) != 0; }
// Lightness moved towards black (tint < 0) or white (tint > 0); tint -1..1.
TsColor TintedColor(TsColor color, double tint);

// ---------------------------------------------------------------- units

// The screen resolution the pixel conversions assume.
inline constexpr int ScreenPixelsPerInch = 96;

// Half away from zero: 2.5 gives 3, -2.5 gives -3. False (result untouched)
// for NaN and for a value whose rounding lies outside int64_t; converting such
// a value would be undefined, so a routine with a target of its own refuses it
// through this test with its own error.
constexpr bool TryRoundHalfAway(double x, int64_t& result) {
    // -2^63 is exact; every double below 2^63 rounds to at most 2^63 - 1.
    if (!(x >= -0x1p63 && x < 0x1p63)) return false;
    // The fraction is taken exactly (x + 0.5 would round 0.49999999999999994
    // up, and 2^53 - 1 to an even neighbour).
    const int64_t whole = static_cast<int64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    result = fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole;
    return true;
}
// As TryRoundHalfAway; beyond int64_t the nearest end of its range, NaN 0.
constexpr int64_t RoundHalfAway(double x) {
    int64_t result = 0;
    if (TryRoundHalfAway(x, result)) return result;
    if (x > 0) return INT64_MAX;
    return x < 0 ? INT64_MIN : 0;
}
constexpr double InToMM(double x) { return x * 25.4; }
constexpr double MMToIn(double x) { return x / 25.4; }
constexpr double PtsToIn(double x) { return x / 72; }
constexpr double MMToPts(double x) { return x * 72 / 25.4; }
constexpr double PtsToMM(double x) { return x * 0.35277777777777777777; }
constexpr double PxToPts(double pixels, double pixelsPerInch) { return pixels / pixelsPerInch * 72; }
constexpr int64_t PtsToPx(double points, double pixelsPerInch) {
    return RoundHalfAway(points / 72 * pixelsPerInch);
}

// ---------------------------------------------------------------- error values

// "#NULL!", "#DIV/0!", ...; empty for errOK; "#UNKNWON!" outside the type.
std::string_view ErrorValueText(TsErrorValue value);
// The exact texts of ErrorValueText; the empty text gives errOK.
bool TryErrorValueOfText(std::string_view text, TsErrorValue& value);

// ---------------------------------------------------------------- texts

// Comparison operators of AnalyzeCompareText.
enum class TsCompareOperation : uint32_t {
    coNone, coEqual, coNotEqual, coLess, coGreater, coLessEqual, coGreaterEqual
};
using enum TsCompareOperation;

std::string EnsureQuoted(std::string_view text);
std::string UnquoteText(std::string_view text);
// The parts between delimiters (blanks do not split; a part in double quotes
// may hold the delimiter, "" standing for one quote); no part for an empty text.
std::vector<std::string> SplitText(std::string_view text, char delimiter);
void SplitHyperlinkTarget(std::string_view target, std::string& location, std::string& bookmark);
std::string BackslashesToSlashes(std::string_view text);
// Drops a CR at the end and the CR of every CR LF, moving later runs back.
void RemoveCarriageReturns(std::string& text, TsRichTextParams& runs);
// "text|@|first,font,extra;first,font,extra..."; the text alone without runs.
std::string RichTextParamsToText(std::string_view text, const TsRichTextParams& runs);
void TextToRichTextParams(std::string_view text, std::string& plainText, TsRichTextParams& runs);
// A leading "=", "<>", "<", ">", "<=" or ">=" gives the operation and the
// rest the operand; any other text compares for equality with itself.
void AnalyzeCompareText(std::string_view text, std::string& operand,
                        TsCompareOperation& operation);
// "Arial; size 10.0; black; bold"...; empty for no font.
std::string FontDescription(const TsFont* font);
// The first four bytes are a zip local-header signature; the position is kept.
bool StreamIsZipArchive(TStream& stream);

template <typename A, typename... R>
constexpr A IgnoreArgs(A first, const R&...) { return first; }

// File order (little-endian) to machine order and back.
constexpr uint16_t WordLEToN(uint16_t v) {
    if constexpr (std::endian::native == std::endian::little) return v;
    else return static_cast<uint16_t>((v >> 8) | (v << 8));
}
constexpr uint16_t WordNToLE(uint16_t v) { return WordLEToN(v); }
constexpr uint32_t DWordLEToN(uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) return v;
    else return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}
constexpr uint32_t DWordNToLE(uint32_t v) { return DWordLEToN(v); }
std::u16string WideStringLEToN(std::u16string_view text);
std::u16string WideStringNToLE(std::u16string_view text);

// ---------------------------------------------------------------- addresses

// Indexed by a relative bit: 0 (absolute) "$", 1 (relative) empty.
inline constexpr std::array<std::string_view, 2> AbsoluteMarks{"$", ""};
inline constexpr TsAddressFlags rfRelCell{rfRelRow, rfRelCol};

std::string ColumnLetters(uint32_t col);
std::string RowNumberText(uint32_t row);
std::string CellAddressText(uint32_t row, uint32_t col, TsAddressFlags flags = rfRelCell);
std::string CellRangeText(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2,
                          TsAddressFlags flags = rfAllRel, bool compact = true);
std::string SheetCellRangeText(std::string_view sheet1, std::string_view sheet2, uint32_t row1,
                               uint32_t col1, uint32_t row2, uint32_t col2,
                               TsAddressFlags flags = rfAllRel, bool compact = true);
bool SheetNameNeedsQuotes(std::string_view name);
std::string CellAddressTextR1C1(uint32_t row, uint32_t col, TsAddressFlags flags, uint32_t baseRow,
                                uint32_t baseCol);
std::string CellRangeTextR1C1(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2,
                              TsAddressFlags flags, uint32_t baseRow, uint32_t baseCol);
std::string SheetCellRangeTextR1C1(std::string_view sheet1, std::string_view sheet2,
                                   uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2,
                                   TsAddressFlags flags, uint32_t baseRow, uint32_t baseCol);
std::string ODSCellRangeText(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2,
                             TsAddressFlags flags = rfAllRel, bool compact = true);
std::string ODSSheetCellRangeText(std::string_view sheet1, std::string_view sheet2, uint32_t row1,
                                  uint32_t col1, uint32_t row2, uint32_t col2,
                                  TsAddressFlags flags = rfAllRel);

bool ParseCellAddressWithFlags(std::string_view text, uint32_t& row, uint32_t& col,
                               TsAddressFlags& flags);
bool ParseCellAddress(std::string_view text, uint32_t& row, uint32_t& col);
bool ParseCellRange(std::string_view text, uint32_t& row1, uint32_t& col1, uint32_t& row2,
                    uint32_t& col2, TsAddressFlags& flags);
bool ParseCellRangeNoFlags(std::string_view text, uint32_t& row1, uint32_t& col1, uint32_t& row2,
                           uint32_t& col2);
bool ParseCellRangeRecord(std::string_view text, TsCellRange& range);
bool ParseRowText(std::string_view text, uint32_t& row);
bool ParseColumnLetters(std::string_view text, uint32_t& col);
bool ParseSheetCellAddress(std::string_view text, std::string& sheet, uint32_t& row,
                           uint32_t& col, char separator = '!');
// Without a second corner, row2 and col2 are RowColNone.
bool ParseSheetCellRange(std::string_view text, std::string& sheet1, std::string& sheet2,
                         uint32_t& row1, uint32_t& col1, uint32_t& row2, uint32_t& col2,
                         TsAddressFlags& flags);
bool ParseCellAddressR1C1(std::string_view text, uint32_t baseRow, uint32_t baseCol,
                          uint32_t& row, uint32_t& col, TsAddressFlags& flags);
bool ParseCellRangeR1C1(std::string_view text, uint32_t baseRow, uint32_t baseCol,
                        uint32_t& row1, uint32_t& col1, uint32_t& row2, uint32_t& col2,
                        TsAddressFlags& flags);
bool ParseSheetCellRangeR1C1(std::string_view text, uint32_t baseRow, uint32_t baseCol,
                             std::string& sheet1, std::string& sheet2, uint32_t& row1,
                             uint32_t& col1, uint32_t& row2, uint32_t& col2,
                             TsAddressFlags& flags);
bool ParseODSCellRange(std::string_view text, std::string& sheet1, std::string& sheet2,
                       TsAddressFlags& flags, uint32_t& row1, uint32_t& col1, uint32_t& row2,
                       uint32_t& col2);

TsCellRange NormalisedCellRange(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2);

}  // namespace spreadsheet::model

/*
 * Implements the stateless record initialisers, the format and font comparisons, the error-value
 * texts and the small text routines declared in SpreadUtils.h. RichTextParamsToText writes text
 * and runs as one "text|@|first,font,extra;..." string, and TextToRichTextParams reads that form
 * back, using SplitText both for the run list and for each run's numbers. RemoveCarriageReturns
 * edits a text and its runs together, so that run positions keep pointing at the same characters
 * of the shortened text. StreamIsZipArchive reads from the start of a stream but puts the stream
 * back at its earlier position on every exit path. The two wide-string converters share one helper
 * because swapping bytes is its own inverse.
 */
#include "SpreadUtils.h"

#include <cmath>

#include "SpreadFormat.h"
#include "SpreadStreams.h"
#include "SpreadUtils.Internal.h"

namespace spreadsheet::model {

using detail::SameTextAscii;

// ---------------------------------------------------------------- records

void InitCellRecord(TCell& cell) { cell = TCell{}; }

void InitCellRecordAt(TCell& cell, TsWorksheet* worksheet, uint32_t row, uint32_t col) {
    // Resets every field first, so nothing from an earlier use of the record survives besides the
    // three set here.
    InitCellRecord(cell);
    cell.Worksheet = worksheet;
    cell.Row = row;
    cell.Col = col;
}

void InitCellFormatRecord(TsCellFormat& format) { format = TsCellFormat{}; }

void InitCryptoInfo(TsCryptoInfo& info) { info = TsCryptoInfo{}; }

void InitImageRecord(TsImage& image, uint32_t row, uint32_t col, double offsetY, double offsetX,
                     double scaleX, double scaleY) {
    image = TsImage{};
    image.Row = row;
    image.Col = col;
    // Starts at -1, the same value InitImageIndex gives an index.
    image.Index = -1;
    image.OffsetY = offsetY;
    image.OffsetX = offsetX;
    image.ScaleX = scaleX;
    image.ScaleY = scaleY;
}

void InitImageIndex(int32_t& index) { index = -1; }

// For example, keyCount 2 with priority 1 gives keys on indexes 0 and 1, both with skTextFirst.
// Any other priority leaves each key's options at the TsSortKey defaults. A keyCount of zero or
// less gives no keys.
TsSortParams InitSortParams(bool keysAreColumns, int keyCount, int priority) {
    TsSortParams params;
    params.KeysAreColumns = keysAreColumns;
    params.Priority = priority;
    for (int i = 0; i < keyCount; ++i) {
        TsSortKey key;
        key.Index = i;
        if (priority == 1) key.Options = {skTextFirst};
        params.Keys.push_back(key);
    }
    return params;
}

runtime::TFormatSettings ExpressionFormatSettings(const runtime::TFormatSettings* workbookSettings) {
    runtime::TFormatSettings settings;
    settings.DecimalSeparator = '.';
    settings.ThousandSeparator = ',';
    // Without workbook settings, the date and time fields keep the TFormatSettings defaults.
    if (workbookSettings) {
        settings.DateSeparator = workbookSettings->DateSeparator;
        settings.TimeSeparator = workbookSettings->TimeSeparator;
        settings.ShortDateFormat = workbookSettings->ShortDateFormat;
        settings.ShortTimeFormat = workbookSettings->ShortTimeFormat;
        settings.LongTimeFormat = workbookSettings->LongTimeFormat;
    }
    return settings;
}

// ---------------------------------------------------------------- comparison

bool SameCellBorders(const TsCellFormat* format1, const TsCellFormat* format2) {
    auto noBorder = [](const TsCellFormat* f) {
        return !f || !f->UsedFormattingFields.Contains(uffBorder) || f->Border.Empty();
    };
    const bool none1 = noBorder(format1);
    const bool none2 = noBorder(format2);
    // If either side has no border, the two are equal only when both have none. This also keeps
    // the null pointers away from the comparison below.
    if (none1 || none2) return none1 && none2;
    return format1->Border == format2->Border && format1->BorderStyles == format2->BorderStyles;
}

bool SameFont(const TsFont* font, std::string_view name, double size, TsFontStyleBits style,
              TsColor color, TsFontVertPosition position) {
    // Sizes are compared with a tolerance so that values like 10 and 10.0004 from different
    // sources count as one size.
    return font && SameTextAscii(font->FontName, name) && std::fabs(font->Size - size) <= 0.001 &&
           font->Style == style && font->Color == color && font->Position == position;
}

bool SameFonts(const TsFont* font1, const TsFont* font2) {
    if (!font1 && !font2) return true;
    // A null font1 with a non-null font2 still reaches SameFont, which returns false for it.
    if (!font2) return false;
    return SameFont(font1, font2->FontName, font2->Size, font2->Style, font2->Color,
                    font2->Position);
}

bool CellHasFormula(const TCell* cell) { return cell && cell->Flags.Contains(cfHasFormula); }

void EnsureOrder(int& a, int& b) {
    if (b < a) std::swap(a, b);
}

// ---------------------------------------------------------------- error values

namespace {

constexpr std::array<std::string_view, 9> ErrorTexts{
    "", "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "<FMLA?>"};
// Ties the table length to the last enumerator, so the index of a text is its TsErrorValue.
static_assert(ErrorTexts.size() == static_cast<size_t>(errFormulaNotSupported) + 1);

}  // namespace

std::string_view ErrorValueText(TsErrorValue value) {
    auto i = static_cast<size_t>(value);
    return i < ErrorTexts.size() ? ErrorTexts[i] : std::string_view("#UNKNWON!");
}

bool TryErrorValueOfText(std::string_view text, TsErrorValue& value) {
    // Index 0 holds the empty text, so an empty input yields errOK.
    for (size_t i = 0; i < ErrorTexts.size(); ++i)
        if (ErrorTexts[i] == text) {
            value = static_cast<TsErrorValue>(i);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- texts

std::string EnsureQuoted(std::string_view text) {
    if (text.empty()) return "\"\"";
    // A single character is always wrapped. A lone quote therefore becomes three quotes instead of
    // counting as both its own opening and closing quote.
    if (text.size() == 1) return "\"" + std::string(text) + "\"";
    std::string result(text);
    if (result.front() != '"') result.insert(0, 1, '"');
    if (result.back() != '"') result.push_back('"');
    return result;
}

// Strips only a matching pair of outer quotes. Doubled quotes inside are left as they are.
std::string UnquoteText(std::string_view text) {
    if (text.size() >= 2 && ((text.front() == '\'' && text.back() == '\'') ||
                             (text.front() == '"' && text.back() == '"')))
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// For example, with delimiter ',' the text a,"b,""c", gives three parts: "a", then b,"c, then an
// empty last part. Characters after a closing quote and before the next delimiter are appended to
// the same part.
std::vector<std::string> SplitText(std::string_view text, char delimiter) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t i = 0;
    while (true) {
        std::string part;
        if (i < text.size() && text[i] == '"') {
            // A quoted part: "" inside stands for one quote.
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        part.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part.push_back(text[i++]);
            }
        }
        while (i < text.size() && text[i] != delimiter) part.push_back(text[i++]);
        parts.push_back(std::move(part));
        if (i >= text.size()) break;
        ++i;  // the delimiter; a delimiter at the end leaves one empty part
    }
    return parts;
}

void SplitHyperlinkTarget(std::string_view target, std::string& location, std::string& bookmark) {
    // Splits at the first '#'. For example, "book.xlsx#Sheet1!A1" gives location "book.xlsx" and
    // bookmark "Sheet1!A1". Any later '#' stays in the bookmark.
    size_t hash = target.find('#');
    if (hash == std::string_view::npos) {
        location = target;
        bookmark.clear();
    } else {
        location = target.substr(0, hash);
        bookmark = target.substr(hash + 1);
    }
}

std::string BackslashesToSlashes(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

void RemoveCarriageReturns(std::string& text, TsRichTextParams& runs) {
    // A trailing CR is dropped without moving any run. A CR elsewhere is removed only when an LF
    // follows it.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::string result;
    result.reserve(text.size());
    int32_t removed = 0;
    int32_t position = 0;  // character position (from 1) of the current byte
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes (10xxxxxx) do not advance the count, so positions count code
        // points.
        if ((c & 0xC0) != 0x80) ++position;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Its position in the text as it is after the earlier removals.
            const int32_t at = position - removed;
            // For example, "a\r\nb" with a run starting at 'b' (position 4): the CR is at 2, the
            // run moves to 3, and the text becomes "a\nb", where 'b' is indeed character 3.
            for (TsRichTextParam& run : runs)
                if (run.FirstIndex > at) --run.FirstIndex;
            ++removed;
            continue;
        }
        result.push_back(text[i]);
    }
    text = std::move(result);
}

std::string RichTextParamsToText(std::string_view text, const TsRichTextParams& runs) {
    if (runs.empty()) return std::string(text);
    // For example, "Hi" with one run {1,2,0} gives "Hi|@|1,2,0".
    std::string result =
        Format("%s|@|%d,%d,%d", text, runs[0].FirstIndex, runs[0].FontIndex, runs[0].Extra);
    for (size_t i = 1; i < runs.size(); ++i)
        result += Format(";%d,%d,%d", runs[i].FirstIndex, runs[i].FontIndex, runs[i].Extra);
    return result;
}

void TextToRichTextParams(std::string_view text, std::string& plainText, TsRichTextParams& runs) {
    runs.clear();
    // Splits at the first marker only. A text without the marker yields no runs.
    size_t mark = text.find("|@|");
    if (mark == std::string_view::npos) {
        plainText = text;
        return;
    }
    plainText = text.substr(0, mark);
    for (const std::string& piece : SplitText(text.substr(mark + 3), ';')) {
        std::vector<std::string> numbers = SplitText(piece, ',');
        // Any numbers beyond the third are dropped here as well.
        numbers.resize(3);  // a missing number is an empty, invalid one
        TsRichTextParam run;
        run.FirstIndex = runtime::StrToInt(numbers[0]);
        run.FontIndex = runtime::StrToInt(numbers[1]);
        run.Extra = runtime::StrToInt(numbers[2]);
        runs.push_back(run);
    }
}

void AnalyzeCompareText(std::string_view text, std::string& operand,
                        TsCompareOperation& operation) {
    struct Op { std::string_view mark; TsCompareOperation operation; };
    // Two-character operators first, so "<=" is not read as "<".
    static constexpr Op ops[] = {{"<=", coLessEqual}, {"<>", coNotEqual}, {">=", coGreaterEqual},
                                 {"<", coLess},       {"=", coEqual},     {">", coGreater}};
    // A text of one character, such as "<" alone, is not treated as an operator and compares for
    // equality with itself. For example, ">=5" gives coGreaterEqual with operand "5", while "="
    // alone gives operand "=".
    if (text.size() >= 2) {
        for (const Op& op : ops)
            if (text.starts_with(op.mark)) {
                operation = op.operation;
                operand = text.substr(op.mark.size());
                return;
            }
    }
    operation = coEqual;
    operand = text;
}

std::string FontDescription(const TsFont* font) {
    if (!font) return "";
    // A colour that ColorName cannot name leaves that field empty between its semicolons.
    std::string result = Format("%s; size %.1f; %s", font->FontName, font->Size, ColorName(font->Color));
    if (font->Style.Contains(fsbBold)) result += "; bold";
    if (font->Style.Contains(fsbItalic)) result += "; italic";
    if (font->Style.Contains(fsbUnderline)) result += "; underline";
    if (font->Style.Contains(fsbStrikeout)) result += "; strikeout";
    if (font->Position == fvpSubscript) result += "; subscript";
    else if (font->Position == fvpSuperscript) result += "; superscript";
    return result;
}

bool StreamIsZipArchive(TStream& stream) {
    // Its destructor puts the stream back at its earlier position on every return and on any
    // exception, and it swallows errors so that it cannot throw during unwinding.
    struct Restore {
        TStream& s;
        int64_t position;
        ~Restore() {
            try {
                s.SetPosition(position);
            } catch (...) {
            }
        }
    } restore{stream, stream.CurrentPosition()};
    unsigned char head[4] = {};
    try {
        stream.SetPosition(0);
        // A stream shorter than four bytes, or one that raises runtime::Exception while seeking or
        // reading, counts as not a zip archive. Other exceptions pass through after the position
        // is restored.
        if (stream.ReadData(head, 4) != 4) return false;
    } catch (const runtime::Exception&) {
        return false;
    }
    return head[0] == 0x50 && head[1] == 0x4B && head[2] == 0x03 && head[3] == 0x04;
}

namespace {

// On a little-endian machine this is a plain copy. On other machines it swaps the two bytes of
// each code unit, which serves both directions.
std::u16string SwapWide(std::u16string_view text) {
    std::u16string result(text);
    if constexpr (std::endian::native != std::endian::little)
        for (char16_t& c : result) c = static_cast<char16_t>(WordLEToN(static_cast<uint16_t>(c)));
    return result;
}

}  // namespace

std::u16string WideStringLEToN(std::u16string_view text) { return SwapWide(text); }
std::u16string WideStringNToLE(std::u16string_view text) { return SwapWide(text); }

}  // namespace spreadsheet::model

/*
 * Converts between zero-based cell positions and their address text in three notations: A1 (with
 * "$" marks), R1C1 (absolute numbers or bracketed offsets from a base cell) and the bracketed
 * OpenDocument form, each optionally prefixed by one or two sheet names. The writers build every
 * corner through CornerText from ColumnLetters and RowNumberText, choosing marks by the relative
 * bits of TsAddressFlags. The parsers run the other way: SplitSheetPart first peels off a sheet
 * prefix, then ParseCellAddressWithFlags or ParseCellAddressR1C1 reads each corner. For ranges,
 * AsSecondCorner moves the second corner's bits into rfRelRow2 and rfRelCol2 of the shared flag
 * set.
 */
#include <algorithm>

#include "SpreadFormat.h"
#include "SpreadUtils.Internal.h"
#include "SpreadUtils.h"

namespace spreadsheet::model {

namespace {

// The letters' value may not reach this.
constexpr uint32_t ColumnLimit = 65535;
// Largest one-based row number: its index must stay below RowColNone.
constexpr uint64_t MaxRowNumber = 0xFFFFFFFFull;

// A set bit, meaning that part is relative, selects entry 1 of AbsoluteMarks; a clear bit selects
// entry 0.
std::string_view Mark(TsAddressFlags flags, TsAddressFlag bit) {
    return AbsoluteMarks[flags.Contains(bit) ? 1 : 0];
}

// Mark, letters, mark, row number: one corner of a range.
std::string CornerText(uint32_t row, uint32_t col, TsAddressFlags flags, TsAddressFlag rowBit,
                       TsAddressFlag colBit) {
    // The mark for the column goes before the letters and the mark for the row before the number.
    // For example, row 4 and column 2 give the letters "C" and the number "5".
    return Format("%s%s%s%s", Mark(flags, colBit), ColumnLetters(col), Mark(flags, rowBit),
                  RowNumberText(row));
}

// Bits 0 and 1 of a second address become bits 2 and 3.
TsAddressFlags AsSecondCorner(TsAddressFlags flags) {
    // Every other bit is dropped, so the result can be merged into the first corner's flags
    // without touching rfRelRow or rfRelCol.
    TsAddressFlags result;
    if (flags.Contains(rfRelRow)) result.Include(rfRelRow2);
    if (flags.Contains(rfRelCol)) result.Include(rfRelCol2);
    return result;
}

// An empty name, or one that reads back unchanged, is returned as it is. Otherwise the name is
// wrapped in apostrophes and each apostrophe inside is doubled, so it's becomes 'it''s'.
std::string QuotedSheetName(std::string_view name) {
    if (!SheetNameNeedsQuotes(name)) return std::string(name);
    std::string result = "'";
    for (char c : name) {
        if (c == '\'') result.push_back('\'');
        result.push_back(c);
    }
    result.push_back('\'');
    return result;
}

// Reverse of QuotedSheetName, also accepting double quotes.
std::string UnquotedSheetName(std::string_view name) {
    // This is checked before unquoting, because only an apostrophe-quoted name has its doubled
    // apostrophes collapsed.
    const bool apostrophes = name.size() >= 2 && name.front() == '\'' && name.back() == '\'';
    std::string result = UnquoteText(name);
    if (apostrophes)
        for (size_t at = result.find("''"); at != std::string::npos; at = result.find("''", at + 1))
            result.erase(at, 1);
    return result;
}

// The first of the stop characters at or after from that ends the sheet name
// starting there. A name opened by an apostrophe or a double quote runs to
// its closing quote (the quote doubled stands for itself), so a ":" or "!"
// inside it belongs to the name; a quote that is never closed quotes nothing.
size_t SheetNameEnd(std::string_view text, size_t from, std::string_view stops) {
    // With no quote, or a quote that never closes, the search starts at from, so stop characters
    // inside count. For "'a!b'!A1" with stop "!", the quote closes at 4, so the search starts at 5
    // and finds the "!" there.
    size_t plainFrom = from;
    if (from < text.size() && (text[from] == '\'' || text[from] == '"')) {
        const char quote = text[from];
        for (size_t i = from + 1; i < text.size(); ++i) {
            if (text[i] != quote) continue;
            if (i + 1 < text.size() && text[i + 1] == quote) {
                ++i;
                continue;
            }
            plainFrom = i + 1;
            break;
        }
    }
    return text.find_first_of(stops, plainFrom);
}

// Splits "sheet1[:sheet2]!cells" at the first "!" outside a quoted name;
// false when there is none.
bool SplitSheetPart(std::string_view text, std::string& sheet1, std::string& sheet2,
                    std::string_view& cells) {
    // Both sheet outputs are cleared even when the result is false, so a caller sees empty names
    // for text without a prefix.
    sheet1.clear();
    sheet2.clear();
    const size_t end1 = SheetNameEnd(text, 0, "!:");
    const bool colon = end1 != std::string_view::npos && text[end1] == ':';
    // The "!" is searched for only after a second sheet name. For "Sheet1:Sheet3!A1:B2", end1 is
    // the ":" at 6 and bang is at 13. For the plain range "A1:B2", the ":" at 2 is followed by no
    // "!", so bang is npos and the whole text stays as cells.
    const size_t bang = colon ? SheetNameEnd(text, end1 + 1, "!") : end1;
    if (bang == std::string_view::npos) {
        cells = text;
        return false;
    }
    cells = text.substr(bang + 1);
    if (colon) {
        sheet1 = UnquotedSheetName(text.substr(0, end1));
        sheet2 = UnquotedSheetName(text.substr(end1 + 1, bang - end1 - 1));
    } else {
        sheet1 = UnquotedSheetName(text.substr(0, bang));
    }
    return true;
}

// "R", "R12" or "R[-3]", then "C" the same way, either part optional but not
// both: what an R1C1 reader takes for a cell or a whole row or column.
bool LooksLikeR1C1Reference(std::string_view name) {
    // Each part returns false only when its letter is missing. An unfinished bracket rewinds i, so
    // the unread rest keeps i short of the end. So "RC", "R1C" and "C[2]" match, while "Rate"
    // stops with i at 1 and does not.
    size_t i = 0;
    auto part = [&](char letter) {
        if (i >= name.size() || detail::AsciiUpper(name[i]) != letter) return false;
        ++i;
        auto digits = [&] {
            const size_t from = i;
            while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
            return i > from;
        };
        if (i < name.size() && name[i] == '[') {
            const size_t open = i++;
            if (i < name.size() && name[i] == '-') ++i;
            if (!digits() || i >= name.size() || name[i] != ']') {
                i = open;  // no offset: left unread, so the name is no reference
                return true;
            }
            ++i;
        } else {
            digits();
        }
        return true;
    };
    const bool row = part('R');
    const bool column = part('C');
    return (row || column) && i == name.size();
}

}  // namespace

// ---------------------------------------------------------------- writers

std::string ColumnLetters(uint32_t col) {
    // Bijective base 26: column 0 is "A", 25 is "Z" and 26 is "AA". Tracing column 27: n = 28, c =
    // 1 gives "B", n = 1, c = 0 gives "A", so the result is "AB". The 64-bit n keeps RowColNone +
    // 1 from wrapping to 0.
    std::string letters;
    uint64_t n = uint64_t{col} + 1;
    while (n > 0) {
        const uint64_t c = (n - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + c));
        n = (n - c) / 26;
    }
    return letters;
}

// The one-based number is computed in 64 bits, so even row index RowColNone is written without
// wrapping to 0.
std::string RowNumberText(uint32_t row) { return Format("%u", uint64_t{row} + 1); }

std::string CellAddressText(uint32_t row, uint32_t col, TsAddressFlags flags) {
    return CornerText(row, col, flags, rfRelRow, rfRelCol);
}

std::string CellRangeText(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2,
                          TsAddressFlags flags, bool compact) {
    // Only a compact call collapses a single-cell range to one address. Otherwise "A1:A1" is
    // written out in full, and the second corner takes its marks from bits rfRelRow2 and
    // rfRelCol2.
    if (compact && row1 == row2 && col1 == col2) return CellAddressText(row1, col1, flags);
    return CornerText(row1, col1, flags, rfRelRow, rfRelCol) + ":" +
           CornerText(row2, col2, flags, rfRelRow2, rfRelCol2);
}

// Whenever the name unquoted would read back as something else: quotes would
// be taken off, ":" and "!" would split it, a blank or control character,
// a leading digit or "." or the look of a cell reference would be read as
// part of a formula.
bool SheetNameNeedsQuotes(std::string_view name) {
    // An empty name never needs quotes. Bytes of 0x80 and above count as above the blank, so UTF-8
    // letters alone do not force quotes.
    if (name.empty()) return false;
    if (name.front() == '.' || (name.front() >= '0' && name.front() <= '9')) return true;
    for (char c : name)
        if (c == '\'' || c == '"' || c == '!' || c == ':' || static_cast<unsigned char>(c) <= ' ' ||
            c == '\x7f')
            return true;
    // A name that parses as an A1 address, such as "AB12", or that looks like an R1C1 reference,
    // such as "RC" or "R1C1", would be read as a cell.
    uint32_t row, col;
    return ParseCellAddress(name, row, col) || LooksLikeR1C1Reference(name);
}

std::string SheetCellRangeText(std::string_view sheet1, std::string_view sheet2, uint32_t row1,
                               uint32_t col1, uint32_t row2, uint32_t col2, TsAddressFlags flags,
                               bool compact) {
    std::string range = CellRangeText(row1, col1, row2, col2, flags, compact);
    // With no sheet names there is no prefix. With only sheet1, the output is "name!range". Both
    // names are written unless compact is set and they are equal.
    if (sheet1.empty() && sheet2.empty()) return range;
    const std::string s1 = QuotedSheetName(sheet1);
    const std::string s2 = QuotedSheetName(sheet2);
    if (sheet2.empty()) return Format("%s!%s", s1, range);
    if (!compact || sheet1 != sheet2) return Format("%s:%s!%s", s1, s2, range);
    return Format("%s!%s", s1, range);
}

std::string CellAddressTextR1C1(uint32_t row, uint32_t col, TsAddressFlags flags, uint32_t baseRow,
                                uint32_t baseCol) {
    // An absolute part writes the one-based number. A relative part writes the signed offset from
    // the base in brackets, and leaves it out when the offset is zero. Row 5 from base 2 gives
    // "R[3]", row 2 from base 5 gives "R[-3]", and row 5 from base 5 gives "R". The 64-bit
    // subtraction keeps negative offsets from wrapping.
    auto part = [](std::string_view letter, bool relative, uint32_t index, uint32_t base) {
        std::string text(letter);
        if (!relative) return text + RowNumberText(index);
        if (index != base)
            text += Format("[%d]", static_cast<int64_t>(index) - static_cast<int64_t>(base));
        return text;
    };
    return part("R", flags.Contains(rfRelRow), row, baseRow) +
           part("C", flags.Contains(rfRelCol), col, baseCol);
}

std::string CellRangeTextR1C1(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2,
                              TsAddressFlags flags, uint32_t baseRow, uint32_t baseCol) {
    std::string first = CellAddressTextR1C1(row1, col1, flags, baseRow, baseCol);
    std::string second = CellAddressTextR1C1(row2, col2, flags, baseRow, baseCol);
    // Equal corners always collapse to one address, with no compact switch as in the A1 writer.
    return first == second ? first : Format("%s:%s", first, second);
}

std::string SheetCellRangeTextR1C1(std::string_view sheet1, std::string_view sheet2,
                                   uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2,
                                   TsAddressFlags flags, uint32_t baseRow, uint32_t baseCol) {
    std::string range = CellRangeTextR1C1(row1, col1, row2, col2, flags, baseRow, baseCol);
    if (sheet1.empty() && sheet2.empty()) return range;
    const std::string s1 = QuotedSheetName(sheet1);
    // Equal sheet names are always written once here, while the A1 writer writes both unless
    // compact is set.
    if (!sheet2.empty() && sheet2 != sheet1)
        return Format("%s:%s!%s", s1, QuotedSheetName(sheet2), range);
    return Format("%s!%s", s1, range);
}

std::string ODSCellRangeText(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2,
                             TsAddressFlags flags, bool compact) {
    // This form carries no sheet name: the leading "." stands in for the current sheet, as in
    // "[.A1]" or "[.A1:.B2]".
    if (compact && row1 == row2 && col1 == col2)
        return Format("[.%s]", CellAddressText(row1, col1, flags));
    return Format("[.%s:.%s]", CornerText(row1, col1, flags, rfRelRow, rfRelCol),
                  CornerText(row2, col2, flags, rfRelRow2, rfRelCol2));
}

std::string ODSSheetCellRangeText(std::string_view sheet1, std::string_view sheet2, uint32_t row1,
                                  uint32_t col1, uint32_t row2, uint32_t col2,
                                  TsAddressFlags flags) {
    // Sheet names are written without quoting. Corners are compared as text, so a single cell
    // collapses whatever the flags. When sheet1 is empty, sheet2 is not written.
    const std::string first = CornerText(row1, col1, flags, rfRelRow, rfRelCol);
    const std::string second = CornerText(row2, col2, flags, rfRelRow2, rfRelCol2);
    if (!sheet1.empty()) {
        if (!sheet2.empty() && sheet2 != sheet1)
            return Format("[%s.%s:%s.%s]", sheet1, first, sheet2, second);
        if (first != second) return Format("[%s.%s:.%s]", sheet1, first, second);
        return Format("[%s.%s]", sheet1, first);
    }
    if (first != second) return Format("[.%s:.%s]", first, second);
    return "[." + first + "]";
}

// ---------------------------------------------------------------- A1 parsers

bool ParseCellAddressWithFlags(std::string_view text, uint32_t& row, uint32_t& col,
                               TsAddressFlags& flags) {
    // The outputs are reset first. Only a true result guarantees zero-based row and col values.
    // Letters are read case-insensitively, so "$B$3" gives row 2, col 1 with no relative bit, and
    // "b3" gives the same cell with rfRelRow and rfRelCol.
    row = 0;
    col = 0;
    flags = {};
    if (text.empty()) return false;
    size_t i = 0;
    const bool absoluteCol = text[0] == '$';
    if (absoluteCol) ++i;
    uint32_t column = 0;
    for (; i < text.size(); ++i) {
        const char c = detail::AsciiUpper(text[i]);
        if (c >= 'A' && c <= 'Z') {
            column = column * 26 + static_cast<uint32_t>(c - 'A' + 1);
            // The column value is checked after each letter, so it can never grow past
            // ColumnLimit.
            if (column >= ColumnLimit) return false;
        } else if ((c >= '0' && c <= '9') || c == '$') {
            break;
        } else {
            return false;
        }
    }
    col = column;
    if (!absoluteCol) flags.Include(rfRelCol);
    // Letters with no row number, such as "AB", are not an address.
    if (i >= text.size()) return false;
    bool absoluteRow = false;
    if (text[i] == '$') {
        absoluteRow = true;
        if (++i >= text.size()) return false;
    }
    uint64_t number = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // The bound is tested right after each digit, so the 64-bit number never overflows. A row
        // of at most FFFFFFFF becomes an index of at most FFFFFFFE, below RowColNone.
        if (c < '0' || c > '9' || (number = number * 10 + static_cast<uint64_t>(c - '0')) > MaxRowNumber) {
            row = col = 0;
            flags = {};
            return false;
        }
    }
    row = static_cast<uint32_t>(number);
    // A column of 0 means the text had no letters, as in "12"; a row of 0 comes from text such as
    // "A0".
    if (col == 0 || row == 0) return false;
    --row;
    --col;
    if (!absoluteRow) flags.Include(rfRelRow);
    return true;
}

bool ParseCellAddress(std::string_view text, uint32_t& row, uint32_t& col) {
    TsAddressFlags flags;
    return ParseCellAddressWithFlags(text, row, col, flags);
}

bool ParseCellRange(std::string_view text, uint32_t& row1, uint32_t& col1, uint32_t& row2,
                    uint32_t& col2, TsAddressFlags& flags) {
    // The second corner is parsed first, and if it fails the first corner is not read at all. A
    // single address copies its own flags as the second corner's, so "B2" sets all four relative
    // bits, while "A1:$B$2" sets only rfRelRow and rfRelCol.
    size_t colon = text.find(':');
    bool ok;
    TsAddressFlags second;
    if (colon != std::string_view::npos) {
        if (!ParseCellAddressWithFlags(text.substr(colon + 1), row2, col2, second)) return false;
        ok = ParseCellAddressWithFlags(text.substr(0, colon), row1, col1, flags);
    } else {
        ok = ParseCellAddressWithFlags(text, row1, col1, flags);
        row2 = row1;
        col2 = col1;
        second = flags;
    }
    flags.Include(AsSecondCorner(second));
    return ok;
}

bool ParseCellRangeNoFlags(std::string_view text, uint32_t& row1, uint32_t& col1, uint32_t& row2,
                           uint32_t& col2) {
    TsAddressFlags flags;
    return ParseCellRange(text, row1, col1, row2, col2, flags);
}

bool ParseCellRangeRecord(std::string_view text, TsCellRange& range) {
    return ParseCellRangeNoFlags(text, range.Row1, range.Col1, range.Row2, range.Col2);
}

// One optional "$" and then digits only. "0" is rejected, and row is left untouched on any
// failure. For example, "$12" gives 11.
bool ParseRowText(std::string_view text, uint32_t& row) {
    if (!text.empty() && text.front() == '$') text.remove_prefix(1);
    if (text.empty()) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
        if (number > MaxRowNumber) return false;
    }
    if (number == 0) return false;
    row = static_cast<uint32_t>(number - 1);
    return true;
}

// "A" gives 0 and "AA" gives 26. Here the only bound is 32 bits, not ColumnLimit.
bool ParseColumnLetters(std::string_view text, uint32_t& col) {
    if (!text.empty() && text.front() == '$') text.remove_prefix(1);
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        c = detail::AsciiUpper(c);
        if (c < 'A' || c > 'Z') return false;
        value = value * 26 + static_cast<uint64_t>(c - 'A' + 1);
        if (value > 0xFFFFFFFFull) return false;  // the index must stay below none
    }
    col = static_cast<uint32_t>(value - 1);
    return true;
}

bool ParseSheetCellAddress(std::string_view text, std::string& sheet, uint32_t& row,
                           uint32_t& col, char separator) {
    // The text is split at the first separator with no regard for quotes, and the sheet name is
    // taken verbatim. With '!', "Sheet1!B2" gives sheet "Sheet1" and row 1, col 1.
    size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        sheet.clear();
        return ParseCellAddress(text, row, col);
    }
    sheet = text.substr(0, at);
    return ParseCellAddress(text.substr(at + 1), row, col);
}

bool ParseSheetCellRange(std::string_view text, std::string& sheet1, std::string& sheet2,
                         uint32_t& row1, uint32_t& col1, uint32_t& row2, uint32_t& col2,
                         TsAddressFlags& flags) {
    std::string_view cells;
    // The result is ignored: without a prefix, cells is the whole text and both sheet names are
    // empty. A single address sets the second corner to RowColNone instead of copying the first,
    // as ParseCellRange does.
    SplitSheetPart(text, sheet1, sheet2, cells);
    if (cells.find(':') != std::string_view::npos)
        return ParseCellRange(cells, row1, col1, row2, col2, flags);
    row2 = RowColNone;
    col2 = RowColNone;
    return ParseCellAddressWithFlags(cells, row1, col1, flags);
}

// ---------------------------------------------------------------- R1C1 parsers

bool ParseCellAddressR1C1(std::string_view text, uint32_t baseRow, uint32_t baseCol,
                          uint32_t& row, uint32_t& col, TsAddressFlags& flags) {
    // A small state machine. The row part starts at "R" and the column part at "C". Digits and "-"
    // are collected into number, and a "[" marks the current part relative before finish turns it
    // into an index.
    enum { stStart, stRow, stColumn } state = stStart;
    flags = {};
    std::string number;
    bool bracket = false;
    // Finishes the row or column part; false when the index leaves the sheet.
    // The numbers are read in 64 bits, so every index the writers give (up to
    // FFFFFFFE, and offsets between any two of them) reads back.
    auto finish = [&](TsAddressFlag bit, uint32_t base, uint32_t& out) {
        int64_t value;
        if (number.empty()) {
            // A bare letter means the base itself, read as relative: with base row 10, "R" gives
            // 10, "R[-2]" gives 8 and "R3" gives 2.
            value = base;
            flags.Include(bit);
        } else {
            // Only "-" and digits are collected; an integer is an optional
            // "-" and at least one digit.
            const size_t digitsFrom = number.front() == '-' ? 1 : 0;
            // A lone "-" or a "-" after digits, as in "R[-]" or "R1-2", throws EConvertError
            // instead of returning false, so a caller must be ready for both outcomes.
            if (number.size() == digitsFrom || number.find('-', digitsFrom) != std::string::npos)
                throw runtime::EConvertError(runtime::FormatMsg(runtime::SInvalidInteger, number));
            // An integer beyond 64 bits, like any beyond the sheet's size, is
            // off the sheet; the bound keeps the sums below from overflowing.
            if (!runtime::TryStrToInt64(number, value) || value > int64_t{RowColNone} ||
                value < -int64_t{RowColNone})
                return false;
            value = flags.Contains(bit) ? value + base : value - 1;
        }
        number.clear();
        // The index must fall in 0..FFFFFFFE. "R0" gives -1 and is rejected.
        if (value < 0 || value >= static_cast<int64_t>(RowColNone)) return false;
        out = static_cast<uint32_t>(value);
        return true;
    };
    for (char c : text) {
        // Nothing comes before the "R": "2RC" is no address.
        if (state == stStart && c != 'R' && c != 'r') return false;
        if (c == 'R' || c == 'r') {
            if (state != stStart) return false;
            state = stRow;
            number.clear();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            number.push_back(c);
        } else if (c == '[') {
            if (state == stRow) flags.Include(rfRelRow);
            else if (state == stColumn) flags.Include(rfRelCol);
            bracket = true;
        } else if (c == ']') {
            if (!bracket) return false;
            bracket = false;
        } else if (c == 'C' || c == 'c') {
            // A "C" inside brackets, a second "C", or a "C" before the row part ends the parse, so
            // "RC1C" is no address.
            if (bracket || state != stRow) return false;
            if (!finish(rfRelRow, baseRow, row)) return false;
            state = stColumn;
        } else {
            return false;
        }
    }
    if (bracket) return false;
    // A text without its column part still gives its row.
    if (state == stRow && !finish(rfRelRow, baseRow, row)) return false;
    if (state == stColumn && !finish(rfRelCol, baseCol, col)) return false;
    return true;
}

bool ParseCellRangeR1C1(std::string_view text, uint32_t baseRow, uint32_t baseCol,
                        uint32_t& row1, uint32_t& col1, uint32_t& row2, uint32_t& col2,
                        TsAddressFlags& flags) {
    // Unlike the A1 version, a text without ":" is not accepted as a one-cell range.
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    TsAddressFlags second;
    if (!ParseCellAddressR1C1(text.substr(0, colon), baseRow, baseCol, row1, col1, flags))
        return false;
    if (!ParseCellAddressR1C1(text.substr(colon + 1), baseRow, baseCol, row2, col2, second))
        return false;
    flags.Include(AsSecondCorner(second));
    return true;
}

bool ParseSheetCellRangeR1C1(std::string_view text, uint32_t baseRow, uint32_t baseCol,
                             std::string& sheet1, std::string& sheet2, uint32_t& row1,
                             uint32_t& col1, uint32_t& row2, uint32_t& col2,
                             TsAddressFlags& flags) {
    std::string_view cells;
    // The sheet prefix is handled as in ParseSheetCellRange, and a single address again marks the
    // second corner RowColNone.
    SplitSheetPart(text, sheet1, sheet2, cells);
    if (cells.find(':') != std::string_view::npos)
        return ParseCellRangeR1C1(cells, baseRow, baseCol, row1, col1, row2, col2, flags);
    row2 = RowColNone;
    col2 = RowColNone;
    return ParseCellAddressR1C1(cells, baseRow, baseCol, row1, col1, flags);
}

// ---------------------------------------------------------------- OpenDocument

bool ParseODSCellRange(std::string_view text, std::string& sheet1, std::string& sheet2,
                       TsAddressFlags& flags, uint32_t& row1, uint32_t& col1, uint32_t& row2,
                       uint32_t& col2) {
    // The sheet name is everything before the first "." and is kept verbatim; no quotes or
    // brackets are removed here. ".A1" gives an empty sheet and "Sheet1.A1" gives "Sheet1".
    auto parsePart = [](std::string_view part, std::string& sheet, uint32_t& row, uint32_t& col,
                        TsAddressFlags& partFlags) {
        size_t dot = part.find('.');
        if (dot == std::string_view::npos) {
            sheet.clear();
        } else {
            sheet = part.substr(0, dot);
            part = part.substr(dot + 1);
        }
        return ParseCellAddressWithFlags(part, row, col, partFlags);
    };
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        bool ok = parsePart(text, sheet1, row1, col1, flags);
        // A single address is mirrored into the second corner: the same sheet, the same cell, and
        // its relative bits shifted into bits 2 and 3.
        sheet2 = sheet1;
        row2 = row1;
        col2 = col1;
        flags.Include(AsSecondCorner(flags));
        return ok;
    }
    if (!parsePart(text.substr(0, colon), sheet1, row1, col1, flags)) return false;
    TsAddressFlags second;
    if (!parsePart(text.substr(colon + 1), sheet2, row2, col2, second)) return false;
    flags.Include(AsSecondCorner(second));
    return true;
}

// Each axis is ordered on its own, so corners (5,1) and (2,3) give rows 2 to 5 and columns 1 to 3.
TsCellRange NormalisedCellRange(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2) {
    return TsCellRange{std::min(row1, row2), std::min(col1, col2), std::max(row1, row2),
                       std::max(col1, col2)};
}

}  // namespace spreadsheet::model

/*
 * Exercises the address helpers from SpreadUtils.h: column letters, the A1, R1C1 and OpenDocument
 * writers, and the parsers that read them back. It covers sheet-name quoting, flags and limits.
 * Rows and columns are zero-based. Index 0xFFFFFFFE is the last one accepted, and RowColNone marks
 * a second corner that was not given. Flags are built from raw bits through F, so each case states
 * exactly which parts are relative. Parsed outputs are prefilled with marker values where the
 * tests need to see whether a parser wrote them.
 */
#include <gtest/gtest.h>

#include "SpreadUtils.h"

using namespace spreadsheet::model;

namespace {
// In these tests, bit 0 marks the first row as relative and bit 1 the first column. Bits 2 and 3
// do the same for the second corner, so 0 is all absolute and 15 all relative.
TsAddressFlags F(uint32_t raw) { return TsAddressFlags::FromRaw(raw); }
}  // namespace

TEST(SpreadAddresses, ColumnLettersBothWays) {
    struct Case { uint32_t col; const char* letters; };
    // Letters count in base 26 with no zero digit: 0 is A, 25 is Z, 26 is AA, and 701 is ZZ.
    // 0xFFFFFFFE is the last column, MWLQKWU.
    const Case cases[] = {{0, "A"},     {25, "Z"},     {26, "AA"},     {51, "AZ"},
                          {52, "BA"},   {701, "ZZ"},   {702, "AAA"},   {16383, "XFD"},
                          {18277, "ZZZ"}, {18278, "AAAA"}, {0xFFFFFFFEu, "MWLQKWU"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnLetters(c.col), c.letters);
        uint32_t back = 0;
        EXPECT_TRUE(ParseColumnLetters(c.letters, back)) << c.letters;
        EXPECT_EQ(back, c.col);
    }
    uint32_t col = 0;
    // A leading "$" is skipped and lowercase is accepted, so "ab" is AB, column 27.
    EXPECT_TRUE(ParseColumnLetters("$ab", col));
    EXPECT_EQ(col, 27u);
    // The list holds an empty string, a lone "$", digits or other characters, and MWLQKWV, the
    // letters one past the last column.
    for (const char* bad : {"", "$", "A1", "A-", "MWLQKWV"}) EXPECT_FALSE(ParseColumnLetters(bad, col)) << bad;
    // Row text is the index plus one, done without wrapping: 0xFFFFFFFF prints as 4294967296.
    EXPECT_EQ(RowNumberText(0), "1");
    EXPECT_EQ(RowNumberText(0xFFFFFFFFu), "4294967296");
}

TEST(SpreadAddresses, A1Writers) {
    EXPECT_EQ(CellAddressText(0, 0), "A1");
    // Unset bits mean absolute, so F(0) puts "$" on both parts. F(1) leaves only the row relative.
    EXPECT_EQ(CellAddressText(0, 0, F(0)), "$A$1");
    EXPECT_EQ(CellAddressText(0, 0, F(1)), "$A1");
    EXPECT_EQ(CellAddressText(0, 0, F(2)), "A$1");
    EXPECT_EQ(CellAddressText(2, 1, F(3)), "B3");
    EXPECT_EQ(CellAddressText(0xFFFFFFFEu, 16383), "XFD4294967295");

    // The last argument collapses a range whose corners coincide into a single address when true.
    EXPECT_EQ(CellRangeText(0, 0, 0, 0, rfAllRel, true), "A1");
    EXPECT_EQ(CellRangeText(0, 0, 0, 0, rfAllRel, false), "A1:A1");
    EXPECT_EQ(CellRangeText(0, 0, 9, 2), "A1:C10");
    EXPECT_EQ(CellRangeText(0, 0, 9, 2, F(0)), "$A$1:$C$10");
    // F(3) sets only the first corner's bits, leaving the second absolute. F(4) frees just the
    // second row.
    EXPECT_EQ(CellRangeText(0, 0, 9, 2, F(3)), "A1:$C$10");
    EXPECT_EQ(CellRangeText(0, 0, 9, 2, F(4)), "$A$1:$C10");
    EXPECT_EQ(CellRangeText(9, 2, 0, 0), "C10:A1");  // corners kept in the order given

    struct Sheet { const char* s1; const char* s2; bool compact; const char* expected; };
    // Each row gives the two sheet names, the compact flag, and the expected text. The second name
    // appears only when it is non-empty and either differs from the first or compact is false.
    // Quoting applies to each name on its own, and an apostrophe inside a name is doubled.
    const Sheet sheets[] = {
        {"", "", true, "A1:B2"},
        {"Plan1", "", true, "Plan1!A1:B2"},
        {"My Sheet", "", true, "'My Sheet'!A1:B2"},
        {"S", "S", false, "S:S!A1:B2"},
        {"S", "S", true, "S!A1:B2"},
        {"S", "T", true, "S:T!A1:B2"},
        {"Bob's x", "", true, "'Bob''s x'!A1:B2"},
        {"1st", "2nd", true, "'1st':'2nd'!A1:B2"},
    };
    for (const Sheet& s : sheets)
        EXPECT_EQ(SheetCellRangeText(s.s1, s.s2, 0, 0, 1, 1, rfAllRel, s.compact), s.expected);

    struct Quote { const char* name; bool needs; };
    // In these cases a name needs quotes when it starts with a digit or ".", holds a space, tab,
    // quote, "!" or ":", or could read as an A1 or R1C1 address. "R", "rc" and "R[-1]C[2]" need
    // them, while "r2d2" and "R[x]" do not.
    const Quote quotes[] = {
        {"", false},          {"Plan1", false},    {"Sheet1", false},  {"Dados_Exportados", false},
        {"r2d2", false},      {"R[x]", false},     {"Relatorio", false},
        {".x", true},         {"2024", true},      {"a b", true},      {"a\tb", true},
        {"'a'", true},        {"a'", true},        {"\"x\"", true},    {"a!b", true},
        {"a:b", true},        {"A1", true},        {"$B$3", true},     {"xfd1048576", true},
        {"R", true},          {"rc", true},        {"R1C1", true},     {"R[-1]C[2]", true},
        {"C[-2]", true},      {"R12", true},
    };
    for (const Quote& q : quotes) EXPECT_EQ(SheetNameNeedsQuotes(q.name), q.needs) << q.name;
}

// Every name the writers give, A1 and R1C1, one sheet or two, reads back as
// it was; a quoted name keeps the ":" and "!" inside it.
TEST(SpreadAddresses, SheetNamesSurviveARoundTrip) {
    // Apostrophes inside the name are doubled and the whole name is then wrapped, so 'a' becomes
    // '''a'''.
    EXPECT_EQ(SheetCellRangeText("'a'", "", 0, 0, 0, 0), "'''a'''!A1");
    EXPECT_EQ(SheetCellRangeText("\"x\"", "", 0, 0, 0, 0), "'\"x\"'!A1");
    EXPECT_EQ(SheetCellRangeText("A1", "", 0, 0, 0, 0), "'A1'!A1");
    // Each name of a pair is quoted separately before the ":" joins them.
    EXPECT_EQ(SheetCellRangeTextR1C1("'a", "my sheet", 0, 0, 0, 0, F(0), 0, 0),
              "'''a':'my sheet'!R1C1");

    const char* names[] = {"'a'", "\"x\"", "'a", "a'", "'", "''", "\"", "a:b", "a!b", "x'!'y",
                           "my sheet", "1st", ".x", "A1", "R1C1", "RC", "Plan1", "Bob's x"};
    // Every name is paired with no second sheet, a plain one, and one holding both separators. It
    // must come back unchanged through both the A1 and the R1C1 writer and parser.
    for (const char* name : names)
        for (const char* other : {"", "S", "a:b!c"}) {
            SCOPED_TRACE(std::string(name) + " / " + other);
            // Prefilled with "?" so that a parser leaving a name untouched fails the comparison.
            std::string s1 = "?", s2 = "?";
            uint32_t r1, c1, r2, c2;
            TsAddressFlags flags;
            const std::string a1 = SheetCellRangeText(name, other, 1, 2, 3, 4, rfAllRel, true);
            ASSERT_TRUE(ParseSheetCellRange(a1, s1, s2, r1, c1, r2, c2, flags)) << a1;
            EXPECT_EQ(s1, name);
            EXPECT_EQ(s2, other);
            EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{1, 2, 3, 4}));
            const std::string r1c1 = SheetCellRangeTextR1C1(name, other, 1, 2, 3, 4, F(0), 0, 0);
            s1 = s2 = "?";
            ASSERT_TRUE(ParseSheetCellRangeR1C1(r1c1, 0, 0, s1, s2, r1, c1, r2, c2, flags)) << r1c1;
            EXPECT_EQ(s1, name);
            EXPECT_EQ(s2, other);
            EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{1, 2, 3, 4}));
        }

    struct Read { const char* text; const char* sheet1; const char* sheet2; };
    // Reading also accepts double quotes. A name in quotes may contain ":" and "!". A lone opening
    // quote is kept as an ordinary character.
    const Read reads[] = {
        {"'a:b'!A1", "a:b", ""},
        {"\"a:b\"!A1", "a:b", ""},
        {"'a!b':'c:d'!A1", "a!b", "c:d"},
        {"a:'b!c'!A1", "a", "b!c"},
        {"'it''s'!A1", "it's", ""},
        {"'open:x!A1", "'open", "x"},  // a quote never closed quotes nothing
    };
    for (const Read& r : reads) {
        std::string s1, s2;
        uint32_t r1, c1, r2, c2;
        TsAddressFlags flags;
        EXPECT_TRUE(ParseSheetCellRange(r.text, s1, s2, r1, c1, r2, c2, flags)) << r.text;
        EXPECT_EQ(s1, r.sheet1) << r.text;
        EXPECT_EQ(s2, r.sheet2) << r.text;
    }
}

TEST(SpreadAddresses, R1C1AndOpenDocumentWriters) {
    // Relative parts are offsets from the base cell (5, 5). Row 6 becomes R[1], column 3 becomes
    // C[-2], and a zero offset drops its brackets, giving "RC".
    EXPECT_EQ(CellAddressTextR1C1(6, 3, F(3), 5, 5), "R[1]C[-2]");
    EXPECT_EQ(CellAddressTextR1C1(1, 2, F(0), 5, 5), "R2C3");
    EXPECT_EQ(CellAddressTextR1C1(5, 5, F(3), 5, 5), "RC");
    EXPECT_EQ(CellAddressTextR1C1(5, 0, F(1), 5, 5), "RC1");
    EXPECT_EQ(CellRangeTextR1C1(0, 0, 1, 1, F(0), 0, 0), "R1C1:R2C2");
    // Equal corners produce a single address.
    EXPECT_EQ(CellRangeTextR1C1(0, 0, 0, 0, F(0), 0, 0), "R1C1");
    EXPECT_EQ(SheetCellRangeTextR1C1("My S", "", 0, 0, 0, 0, F(0), 0, 0), "'My S'!R1C1");
    EXPECT_EQ(SheetCellRangeTextR1C1("A", "B", 0, 0, 0, 0, F(0), 0, 0), "A:B!R1C1");
    EXPECT_EQ(SheetCellRangeTextR1C1("A", "A", 0, 0, 0, 0, F(0), 0, 0), "A!R1C1");
    // With no sheet names there is no prefix at all.
    EXPECT_EQ(SheetCellRangeTextR1C1("", "", 0, 0, 0, 0, F(0), 0, 0), "R1C1");

    // OpenDocument ranges are bracketed, and each address starts with ".". A single cell collapses
    // unless the compact argument is false.
    EXPECT_EQ(ODSCellRangeText(0, 0, 0, 0), "[.A1]");
    EXPECT_EQ(ODSCellRangeText(0, 0, 0, 0, rfAllRel, false), "[.A1:.A1]");
    EXPECT_EQ(ODSCellRangeText(0, 0, 1, 1, F(0)), "[.$A$1:.$B$2]");
    // The second sheet is written only when it is given and differs from the first.
    EXPECT_EQ(ODSSheetCellRangeText("S1", "", 0, 0, 1, 1), "[S1.A1:.B2]");
    EXPECT_EQ(ODSSheetCellRangeText("S1", "S2", 0, 0, 1, 1), "[S1.A1:S2.B2]");
    EXPECT_EQ(ODSSheetCellRangeText("S1", "S1", 0, 0, 0, 0), "[S1.A1]");
    EXPECT_EQ(ODSSheetCellRangeText("", "", 0, 0, 1, 1, F(0)), "[.$A$1:.$B$2]");
    EXPECT_EQ(ODSSheetCellRangeText("", "", 0, 0, 0, 0), "[.A1]");
}

TEST(SpreadAddresses, ParseA1Addresses) {
    struct Case { const char* text; bool ok; uint32_t row, col, flags; };
    // Flags are raw bits as described above, so 3 means both parts are relative. CRXN is the last
    // column this parser accepts; CRXO, the next one, fails. Row 4294967296 would be 0xFFFFFFFF
    // and is rejected.
    const Case cases[] = {
        {"B3", true, 2, 1, 3},     {"$B$3", true, 2, 1, 0},   {"b3", true, 2, 1, 3},
        {"$B3", true, 2, 1, 1},    {"B$3", true, 2, 1, 2},    {"A1", true, 0, 0, 3},
        {"CRXN1", true, 0, 65533, 3},
        {"A4294967295", true, 0xFFFFFFFEu, 0, 3},  // the last row that is not "none"
        {"", false, 0, 0, 0},      {"B", false, 0, 0, 0},     {"3", false, 0, 0, 0},
        {"B0", false, 0, 0, 0},    {"B3x", false, 0, 0, 0},   {"$", false, 0, 0, 0},
        {"B$", false, 0, 0, 0},    {"B-3", false, 0, 0, 0},   {"CRXO1", false, 0, 0, 0},
        {"A4294967296", false, 0, 0, 0}, {"A99999999999", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Prefilled with 99 so that failing cases show whether outputs were written.
        uint32_t row = 99, col = 99;
        TsAddressFlags flags;
        EXPECT_EQ(ParseCellAddressWithFlags(c.text, row, col, flags), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(col, c.col) << c.text;
        EXPECT_EQ(flags.Raw(), c.flags) << c.text;
    }
    uint32_t row, col;
    EXPECT_TRUE(ParseCellAddress("XFD1048576", row, col));
    EXPECT_EQ(row, 1048575u);
    EXPECT_EQ(col, 16383u);
}

TEST(SpreadAddresses, ParseA1Ranges) {
    uint32_t r1, c1, r2, c2;
    TsAddressFlags flags;
    // Corners are kept in the order read, and a single address fills both corners. "$A$1:B2"
    // leaves only the second corner relative, giving bits 2 and 3, which is 12.
    ASSERT_TRUE(ParseCellRange("B2:A1", r1, c1, r2, c2, flags));
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{1, 1, 0, 0}));
    EXPECT_EQ(flags.Raw(), 15u);
    ASSERT_TRUE(ParseCellRange("A1", r1, c1, r2, c2, flags));
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{0, 0, 0, 0}));
    EXPECT_EQ(flags.Raw(), 15u);
    ASSERT_TRUE(ParseCellRange("$A$1:B2", r1, c1, r2, c2, flags));
    EXPECT_EQ(flags.Raw(), 12u);
    ASSERT_TRUE(ParseCellRange("A1:$B$2", r1, c1, r2, c2, flags));
    EXPECT_EQ(flags.Raw(), 3u);
    ASSERT_TRUE(ParseCellRange("$A$1", r1, c1, r2, c2, flags));
    EXPECT_EQ(flags.Raw(), 0u);
    // An empty side, a missing row, or row 0 makes the whole range fail.
    for (const char* bad : {"A1:", ":A1", "A1:B", "A0:B2", ""})
        EXPECT_FALSE(ParseCellRange(bad, r1, c1, r2, c2, flags)) << bad;
    TsCellRange range;
    ASSERT_TRUE(ParseCellRangeRecord("C3:D10", range));
    EXPECT_EQ(range, (TsCellRange{2, 2, 9, 3}));
    EXPECT_TRUE(ParseCellRangeNoFlags("A1:A1", r1, c1, r2, c2));
    // Each coordinate is ordered independently: (5, 3)-(1, 0) becomes (1, 0)-(5, 3).
    EXPECT_EQ(NormalisedCellRange(5, 3, 1, 0), (TsCellRange{1, 0, 5, 3}));
}

TEST(SpreadAddresses, ParseRowText) {
    struct Case { const char* text; bool ok; uint32_t row; };
    // Row text is one-based and may carry "$"; the result is zero-based. "0", signs, trailing
    // characters, and values past 4294967295 fail.
    const Case cases[] = {{"$12", true, 11},      {"12", true, 11},       {"1", true, 0},
                          {"4294967295", true, 0xFFFFFFFEu},
                          {"0", false, 0},        {"$0", false, 0},       {"", false, 0},
                          {"$", false, 0},        {"-1", false, 0},       {"1a", false, 0},
                          {"4294967296", false, 0}, {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        uint32_t row = 7;
        EXPECT_EQ(ParseRowText(c.text, row), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(row, c.row) << c.text;
        }
    }
}

TEST(SpreadAddresses, ParseSheetQualifiedTexts) {
    std::string sheet, sheet2;
    uint32_t r1, c1, r2, c2;
    TsAddressFlags flags;
    ASSERT_TRUE(ParseSheetCellAddress("Sheet1!B2", sheet, r1, c1));
    EXPECT_EQ(sheet, "Sheet1");
    EXPECT_EQ(r1, 1u);
    ASSERT_TRUE(ParseSheetCellAddress("C3", sheet, r1, c1));
    EXPECT_EQ(sheet, "");
    // An optional last argument changes the sheet separator, here ".".
    ASSERT_TRUE(ParseSheetCellAddress("Plan.D4", sheet, r1, c1, '.'));
    EXPECT_EQ(sheet, "Plan");
    EXPECT_EQ(c1, 3u);

    ASSERT_TRUE(ParseSheetCellRange("Sheet1!B2", sheet, sheet2, r1, c1, r2, c2, flags));
    EXPECT_EQ(sheet, "Sheet1");
    EXPECT_EQ(sheet2, "");
    // Unlike ParseCellRange, a single address here leaves the second corner RowColNone and sets
    // only the first corner's flags, 3.
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{1, 1, RowColNone, RowColNone}));
    EXPECT_EQ(flags.Raw(), 3u);
    ASSERT_TRUE(ParseSheetCellRange("'My Sheet':\"S3\"!A1:B2", sheet, sheet2, r1, c1, r2, c2, flags));
    EXPECT_EQ(sheet, "My Sheet");
    EXPECT_EQ(sheet2, "S3");
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{0, 0, 1, 1}));
    // A quoted name comes back as the writer had it.
    const std::string text = SheetCellRangeText("Bob's x", "", 0, 0, 0, 0);
    ASSERT_TRUE(ParseSheetCellRange(text, sheet, sheet2, r1, c1, r2, c2, flags));
    EXPECT_EQ(sheet, "Bob's x");
    ASSERT_TRUE(ParseSheetCellRange("A1:B2", sheet, sheet2, r1, c1, r2, c2, flags));
    EXPECT_EQ(sheet, "");
    // A sheet name with nothing after the "!" fails.
    EXPECT_FALSE(ParseSheetCellRange("S!", sheet, sheet2, r1, c1, r2, c2, flags));
}

TEST(SpreadAddresses, ParseR1C1) {
    struct Case { const char* text; bool ok; uint32_t row, col, flags; };
    const Case cases[] = {
        {"R[1]C[-2]", true, 6, 3, 3}, {"R2C3", true, 1, 2, 0},   {"RC", true, 5, 5, 3},
        {"rc[1]", true, 5, 6, 3},     {"R[-5]C1", true, 0, 0, 1}, {"RC[-5]", true, 5, 0, 3},
        {"R[-6]C", false, 0, 0, 0},   {"RC[-6]", false, 0, 0, 0}, {"R0C1", false, 0, 0, 0},
        {"R1C0", false, 0, 0, 0},     {"C1", false, 0, 0, 0},     {"R1C1x", false, 0, 0, 0},
        {"R[1C1", false, 0, 0, 0},    {"R1]C1", false, 0, 0, 0},  {"RR1C1", false, 0, 0, 0},
        {"R[1]C[1", false, 0, 0, 0},  {"R2147483647C1", true, 2147483646, 0, 0},
        // Nothing may come before the "R".
        {"2RC", false, 0, 0, 0},      {"-1RC", false, 0, 0, 0},   {"[1]RC", false, 0, 0, 0},
        {"[R]C", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t row = 77, col = 77;
        TsAddressFlags flags;
        bool ok = false;
        // Malformed structure returns false and must not throw.
        EXPECT_NO_THROW(ok = ParseCellAddressR1C1(c.text, 5, 5, row, col, flags)) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(col, c.col) << c.text;
        EXPECT_EQ(flags.Raw(), c.flags) << c.text;
    }
    uint32_t row = 77, col = 77;
    TsAddressFlags flags;
    // A sign or digits the number reader cannot parse throw EConvertError instead of returning
    // false.
    EXPECT_THROW(ParseCellAddressR1C1("R-C1", 5, 5, row, col, flags), runtime::EConvertError);
    EXPECT_THROW(ParseCellAddressR1C1("R1-2C1", 5, 5, row, col, flags), runtime::EConvertError);
    EXPECT_THROW(ParseCellAddressR1C1("RC[--1]", 5, 5, row, col, flags), runtime::EConvertError);
    row = 77;
    // Empty text succeeds and writes nothing. "R3" sets only the row, leaving col at 77.
    EXPECT_TRUE(ParseCellAddressR1C1("", 5, 5, row, col, flags));  // sets nothing
    EXPECT_EQ(row, 77u);
    EXPECT_TRUE(ParseCellAddressR1C1("R3", 5, 5, row, col, flags));  // no column part
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(col, 77u);

    uint32_t r1, c1, r2, c2;
    // The first corner is absolute and the second relative, giving bits 2 and 3, which is 12. This
    // parser needs both corners, so a single address fails.
    ASSERT_TRUE(ParseCellRangeR1C1("R1C1:R[1]C[1]", 0, 0, r1, c1, r2, c2, flags));
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{0, 0, 1, 1}));
    EXPECT_EQ(flags.Raw(), 12u);
    EXPECT_FALSE(ParseCellRangeR1C1("R1C1", 0, 0, r1, c1, r2, c2, flags));
    std::string s1, s2;
    ASSERT_TRUE(ParseSheetCellRangeR1C1("S1:S2!R1C1:R2C2", 0, 0, s1, s2, r1, c1, r2, c2, flags));
    EXPECT_EQ(s1, "S1");
    EXPECT_EQ(s2, "S2");
    EXPECT_EQ(r2, 1u);
    // The sheet-qualified form accepts a single address. With base (3, 4), "RC" resolves to (3, 4)
    // and the second corner stays RowColNone.
    ASSERT_TRUE(ParseSheetCellRangeR1C1("S1!RC", 3, 4, s1, s2, r1, c1, r2, c2, flags));
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{3, 4, RowColNone, RowColNone}));
}

// The R1C1 writers and parsers agree on every row and column of the sheet,
// beyond 2^31 too; integers off the sheet fail however long they are.
TEST(SpreadAddresses, R1C1RoundTripOverTheWholeSheet) {
    const uint32_t indexes[] = {0, 5, 2147483646u, 2147483647u, 2147483648u, 3000000000u, 0xFFFFFFFEu};
    const uint32_t bases[] = {0, 5, 2147483648u, 0xFFFFFFFEu};
    for (uint32_t flagsRaw = 0; flagsRaw < 4; ++flagsRaw)
        for (uint32_t index : indexes)
            for (uint32_t base : bases) {
                // The column is 0xFFFFFFFE minus the row, so small rows are paired with the
                // largest columns. Each of the four flag combinations is tried against bases at
                // both ends of the range.
                const std::string text = CellAddressTextR1C1(index, 0xFFFFFFFEu - index, F(flagsRaw), base, base);
                SCOPED_TRACE(text);
                uint32_t row = 77, col = 77;
                TsAddressFlags flags;
                ASSERT_TRUE(ParseCellAddressR1C1(text, base, base, row, col, flags));
                EXPECT_EQ(row, index);
                EXPECT_EQ(col, 0xFFFFFFFEu - index);
                EXPECT_EQ(flags.Raw(), flagsRaw);
            }
    // Absolute numbers are one-based across the whole unsigned range. Relative offsets span up to
    // ±4294967294, from index 0 to 0xFFFFFFFE or back.
    EXPECT_EQ(CellAddressTextR1C1(3000000000u, 0, F(0), 0, 0), "R3000000001C1");
    EXPECT_EQ(CellAddressTextR1C1(0xFFFFFFFEu, 0, F(1), 0, 0), "R[4294967294]C1");
    EXPECT_EQ(CellAddressTextR1C1(0, 0, F(1), 0xFFFFFFFEu, 0), "R[-4294967294]C1");
    uint32_t r1, c1, r2, c2;
    TsAddressFlags flags;
    ASSERT_TRUE(ParseCellRangeR1C1("R3000000001C1:R4294967295C2", 0, 0, r1, c1, r2, c2, flags));
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{3000000000u, 0, 0xFFFFFFFEu, 1}));

    // Each text points off the sheet: past 0xFFFFFFFE, below zero from base 0, or an integer too
    // long for any type. Each must return false without throwing.
    for (const char* off : {"R4294967296C1", "R[4294967295]C1", "R[-4294967296]C1", "R[-1]C1",
                            "R99999999999999999999C1", "R[-99999999999999999999]C1",
                            "R1C[9223372036854775807]", "R1C-9223372036854775808"}) {
        uint32_t row = 77, col = 77;
        bool ok = true;
        EXPECT_NO_THROW(ok = ParseCellAddressR1C1(off, 0, 0, row, col, flags)) << off;
        EXPECT_FALSE(ok) << off;
    }
}

TEST(SpreadAddresses, ParseOpenDocumentRanges) {
    std::string s1, s2;
    uint32_t r1, c1, r2, c2;
    TsAddressFlags flags;
    // A single OpenDocument address fills both corners, repeats the sheet name in s2, and reports
    // all four parts relative, 15.
    ASSERT_TRUE(ParseODSCellRange("Sheet1.B2", s1, s2, flags, r1, c1, r2, c2));
    EXPECT_EQ(s1, "Sheet1");
    EXPECT_EQ(s2, "Sheet1");
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{1, 1, 1, 1}));
    EXPECT_EQ(flags.Raw(), 15u);
    ASSERT_TRUE(ParseODSCellRange("S1.A1:S2.$B$2", s1, s2, flags, r1, c1, r2, c2));
    EXPECT_EQ(s2, "S2");
    EXPECT_EQ(flags.Raw(), 3u);
    ASSERT_TRUE(ParseODSCellRange("A1:B2", s1, s2, flags, r1, c1, r2, c2));
    EXPECT_EQ(s1, "");
    EXPECT_EQ(r2, 1u);
    // A second part with no row and a sheet with no address after "." both fail.
    EXPECT_FALSE(ParseODSCellRange("S1.A1:.ZZ", s1, s2, flags, r1, c1, r2, c2));
    EXPECT_FALSE(ParseODSCellRange("S1.", s1, s2, flags, r1, c1, r2, c2));
}

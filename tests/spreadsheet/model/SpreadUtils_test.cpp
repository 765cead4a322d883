/*
 * Checks the free helpers of the model: record initialisers, border and font comparison, colour
 * naming, parsing and tinting, unit conversion and rounding, error texts, quoting and splitting,
 * rich-text packing, compare-text parsing and font descriptions. Colours are held as 0x00BBGGRR,
 * so 0x0000FF is red. A top byte of 0x80 marks a palette index, and the low bits hold that index.
 */
#include <gtest/gtest.h>

#include <limits>

#include "SpreadClasses.h"
#include "SpreadUtils.h"

using namespace spreadsheet::model;

TEST(SpreadUtils, Initialisers) {
    TsCellFormat fmt;
    fmt.FontIndex = 3;
    fmt.UsedFormattingFields.Include(uffBorder);
    // InitCellFormatRecord resets a used record to the defaults shown earlier, clearing FontIndex
    // and the used fields even though they were set just before the call.
    InitCellFormatRecord(fmt);
    EXPECT_EQ(fmt.FontIndex, 0);
    EXPECT_EQ(fmt.NumberFormatIndex, -1);
    EXPECT_TRUE(fmt.Protection.Contains(cpLockCell));
    EXPECT_TRUE(fmt.UsedFormattingFields.Empty());
    TsCellFormatList empty(false);
    // A list with no entries reports -1 for any record.
    EXPECT_EQ(empty.PositionOf(fmt), -1);

    TCell cell;
    cell.TextValue = "x";
    cell.ContentType = cctNumber;
    // InitCellRecordAt drops the old text and content type and stores the given row and column.
    InitCellRecordAt(cell, nullptr, 4, 5);
    EXPECT_EQ(cell.TextValue, "");
    EXPECT_EQ(cell.ContentType, cctEmpty);
    EXPECT_EQ(cell.Row, 4u);
    EXPECT_EQ(cell.Col, 5u);

    TsImage image;
    // The third argument becomes OffsetY and the fourth becomes OffsetX, the scales keep their
    // order, and Index starts at -1.
    InitImageRecord(image, 1, 2, 3.0, 4.0, 0.5, 2.0);
    EXPECT_EQ(image.Index, -1);
    EXPECT_EQ(image.OffsetY, 3.0);
    EXPECT_EQ(image.OffsetX, 4.0);
    EXPECT_EQ(image.ScaleX, 0.5);
    EXPECT_EQ(image.ScaleY, 2.0);

    // Three keys are made and each gets its position as Index; with the first argument true the
    // third key's options are raw 4, and with false the sole key has no options.
    TsSortParams sort = InitSortParams(true, 3, 1);
    ASSERT_EQ(sort.Keys.size(), 3u);
    EXPECT_EQ(sort.Keys[2].Index, 2);
    EXPECT_EQ(sort.Keys[2].Options.Raw(), 4u);
    EXPECT_TRUE(InitSortParams(false, 1, 0).Keys[0].Options.Empty());

    TsCryptoInfo crypto{"hash", caSHA1, "salt", 100};
    // InitCryptoInfo clears the stored hash and the spin count.
    InitCryptoInfo(crypto);
    EXPECT_EQ(crypto.PasswordHash, "");
    EXPECT_EQ(crypto.SpinCount, 0u);

    runtime::TFormatSettings book;
    book.DecimalSeparator = ',';
    book.DateSeparator = '.';
    book.ShortDateFormat = "dd.mm.yyyy";
    // The expression settings keep the book's date separator and short date format but always use
    // '.' for decimals and ',' for thousands, even when no book is given.
    runtime::TFormatSettings expr = ExpressionFormatSettings(&book);
    EXPECT_EQ(expr.DecimalSeparator, '.');
    EXPECT_EQ(expr.ThousandSeparator, ',');
    EXPECT_EQ(expr.DateSeparator, '.');
    EXPECT_EQ(expr.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(ExpressionFormatSettings(nullptr).DecimalSeparator, '.');
}

// Edge styles count only once uffBorder is in force on a format; a null format matches a default
// one.
TEST(SpreadUtils, BordersAndFonts) {
    TsCellFormat a, b;
    a.BorderStyles[0].LineStyle = lsThick;  // no border in force on either
    EXPECT_TRUE(SameCellBorders(&a, &b));
    EXPECT_TRUE(SameCellBorders(nullptr, &b));
    a.UsedFormattingFields.Include(uffBorder);
    a.Border = {cbNorth};
    EXPECT_FALSE(SameCellBorders(&a, &b));
    // After the copy, both formats hold the same border set and the same edge styles.
    b = a;
    EXPECT_TRUE(SameCellBorders(&a, &b));
    b.BorderStyles[static_cast<size_t>(cbDiagDown)].Color = scRed;  // an edge outside the set
    // Edge styles are compared for every edge, so a colour change on cbDiagDown, which is not in
    // the Border set, still makes the formats differ.
    EXPECT_FALSE(SameCellBorders(&a, &b));

    TsFont font("Arial", 10, {fsbBold}, scBlack, fvpNormal);
    // Font names are compared ignoring case, and sizes are compared within a tolerance: 10.001
    // matches 10, but 10.0011 does not.
    EXPECT_TRUE(SameFont(&font, "ARIAL", 10.001, {fsbBold}, scBlack, fvpNormal));
    EXPECT_FALSE(SameFont(&font, "Arial", 10.0011, {fsbBold}, scBlack, fvpNormal));
    EXPECT_FALSE(SameFont(nullptr, "Arial", 10, {fsbBold}, scBlack, fvpNormal));
    TsFont other = font;
    EXPECT_TRUE(SameFonts(&font, &other));
    // Two null fonts count as the same, while a null font and a real one differ in either order.
    EXPECT_TRUE(SameFonts(nullptr, nullptr));
    EXPECT_FALSE(SameFonts(&font, nullptr));
    EXPECT_FALSE(SameFonts(nullptr, &font));

    TCell cell;
    EXPECT_FALSE(CellHasFormula(&cell));
    cell.Flags.Include(cfHasFormula);
    EXPECT_TRUE(CellHasFormula(&cell));
    EXPECT_FALSE(CellHasFormula(nullptr));
    int x = 5, y = 2;
    // EnsureOrder swaps its arguments when the first is larger, so 5 and 2 become 2 and 5.
    EnsureOrder(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 5);
}

TEST(SpreadUtils, ColourNamesAndTexts) {
    struct Case { TsColor color; const char* name; };
    const Case names[] = {
        {0x000000, "black"}, {0x0000FF, "red"}, {0xFF0000, "blue"}, {0x808000, "teal"},
        {0xFFFFFF, "white"}, {scTransparent, "transparent"}, {scNotDefined, "not defined"},
        {0x80000005, "Palette index 5"}, {0x123456, "R86 G52 B18"}, {0x01000000, ""},
    };
    // Plain colours without a name are shown as decimal components, so 0x123456 gives R86 G52 B18;
    // a top byte that is neither 0 nor the palette mark gives an empty name.
    for (const Case& c : names) EXPECT_EQ(ColorName(c.color), c.name) << c.color;

    struct Html { const char* text; TsColor color; };
    const Html html[] = {
        {"#FF0000", 0x0000FF}, {"#ff8000", 0x0080FF}, {"Lime", 0x00FF00}, {"GREY", 0x808080},
        {"maroon", 0x000080}, {"", scNotDefined}, {"00ff00", 0x00FF00}, {"nosuchname", scNotDefined},
    };
    // A leading '#' is optional, hex digits may be in either case, and the result is swapped into
    // BGR, so "#ff8000" gives 0x0080FF. Names are matched ignoring case, and an empty text or an
    // unknown name gives scNotDefined.
    for (const Html& c : html) EXPECT_EQ(HTMLColorTextToColor(c.text), c.color) << c.text;
    // Once '#' is present, missing or non-hex digits raise EConvertError instead of giving
    // scNotDefined.
    EXPECT_THROW(HTMLColorTextToColor("#zz"), runtime::EConvertError);
    EXPECT_THROW(HTMLColorTextToColor("#"), runtime::EConvertError);

    // Without the flag the text is "#RRGGBB"; with it the text is eight digits, "00RRGGBB", with
    // no '#'. For example, 0x0A0B0C gives "000C0B0A".
    EXPECT_EQ(ColorToHexText(0x0000FF, false), "#FF0000");
    EXPECT_EQ(ColorToHexText(0x0000FF, true), "00FF0000");
    EXPECT_EQ(ColorToHexText(0x0A0B0C, true), "000C0B0A");
    // SwapRedAndBlue exchanges the lowest and third bytes and clears the top byte.
    EXPECT_EQ(SwapRedAndBlue(0x11223344), 0x00443322u);
    // PaletteIndexColor keeps the low 24 bits and sets the top byte to 0x80, so 0x1234567 loses
    // its 0x01 and becomes 0x80234567.
    EXPECT_EQ(PaletteIndexColor(0x1234567), 0x80234567u);
    EXPECT_TRUE(IsPaletteIndexColor(PaletteIndexColor(3)));
    EXPECT_FALSE(IsPaletteIndexColor(scNotDefined));

    // A negative tint moves lightness toward 0 and a positive tint moves it toward 255, by tint
    // times the distance to that end: white at -0.5 gives about 128, or 0x808080, and red's 128
    // rises to about 192.
    EXPECT_EQ(TintedColor(scWhite, -0.5), 0x808080u);
    EXPECT_EQ(TintedColor(scWhite, 0), scWhite);
    EXPECT_EQ(TintedColor(scBlack, 0.5), 0x808080u);
    EXPECT_EQ(TintedColor(scRed, 0.5), 0x8080FFu);  // lightness 128 -> 192
    // Palette index colours are returned unchanged by TintedColor.
    EXPECT_EQ(TintedColor(PaletteIndexColor(2), 0.5), PaletteIndexColor(2));
}

TEST(SpreadUtils, UnitsAndRounding) {
    // The conversions use 25.4 mm and 72 pt per inch; ScreenPixelsPerInch is 96, since 96 px equal
    // 72 pt.
    EXPECT_DOUBLE_EQ(InToMM(0.7), 17.78);
    EXPECT_DOUBLE_EQ(MMToIn(25.4), 1.0);
    EXPECT_DOUBLE_EQ(PtsToIn(36), 0.5);
    EXPECT_DOUBLE_EQ(MMToPts(25.4), 72.0);
    EXPECT_NEAR(PtsToMM(72), 25.4, 1e-12);
    EXPECT_DOUBLE_EQ(PxToPts(96, ScreenPixelsPerInch), 72.0);
    EXPECT_EQ(PtsToPx(72, ScreenPixelsPerInch), 96);
    // PtsToPx rounds its result, so 10 pt, which is 13.33 px, gives 13.
    EXPECT_EQ(PtsToPx(10, ScreenPixelsPerInch), 13);  // 13.33
    struct Case { double x; int64_t r; };
    // Halves round away from zero in both directions. The last two rows are the exact ends of the
    // range: -2^63 is INT64_MIN, and 2^63 - 1024 is the largest double below 2^63.
    const Case cases[] = {{2.5, 3},
                          {-2.5, -3},
                          {0, 0},
                          {-0.5, -1},
                          {0.49, 0},
                          {1e10 + 0.5, 10000000001},
                          // Adding 0.5 first would give 1 and 2^53 here.
                          {0.49999999999999994, 0},
                          {9007199254740991.0, 9007199254740991},
                          {-0x1p63, INT64_MIN},
                          {0x1p63 - 1024, INT64_MAX - 1023}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfAway(c.x), c.r) << c.x;
        int64_t r = 0;
        // Inside the range, TryRoundHalfAway succeeds and agrees with RoundHalfAway.
        EXPECT_TRUE(TryRoundHalfAway(c.x, r)) << c.x;
        EXPECT_EQ(r, c.r) << c.x;
    }
    // RoundHalfAway is constexpr, so it can be checked at compile time.
    static_assert(RoundHalfAway(-1.5) == -2);
}

// A value beyond int64_t is refused by the test and never converted by either.
TEST(SpreadUtils, RoundingBeyondTheIntegerRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double x; int64_t saturated; };
    // 2^63 is already out of range because INT64_MAX is 2^63 - 1, and -2^63 - 2048 is the next
    // double below INT64_MIN. RoundHalfAway clamps to the nearer limit and turns NaN into 0.
    const Case cases[] = {{0x1p63, INT64_MAX}, {1e308, INT64_MAX},  {inf, INT64_MAX},
                          {-0x1p63 - 2048, INT64_MIN}, {-inf, INT64_MIN}, {nan, 0}};
    for (const Case& c : cases) {
        int64_t r = 42;
        EXPECT_FALSE(TryRoundHalfAway(c.x, r)) << c.x;
        // A refused value leaves the output argument as it was.
        EXPECT_EQ(r, 42) << c.x;
        EXPECT_EQ(RoundHalfAway(c.x), c.saturated) << c.x;
    }
    // PtsToPx clamps through the same rounding.
    EXPECT_EQ(PtsToPx(1e308, ScreenPixelsPerInch), INT64_MAX);
    // A tint outside -1..1 counts as its end; a NaN tint changes nothing.
    EXPECT_EQ(TintedColor(scRed, 1e308), TintedColor(scRed, 1));
    // A tint of -1 or below takes lightness to zero, so any colour becomes black.
    EXPECT_EQ(TintedColor(scRed, -1e308), scBlack);
    EXPECT_EQ(TintedColor(scRed, nan), scRed);
}

TEST(SpreadUtils, ErrorValueTexts) {
    struct Case { TsErrorValue value; const char* text; };
    const Case cases[] = {
        {errOK, ""}, {errEmptyIntersection, "#NULL!"}, {errDivideByZero, "#DIV/0!"},
        {errWrongType, "#VALUE!"}, {errIllegalRef, "#REF!"}, {errWrongName, "#NAME?"},
        {errOverflow, "#NUM!"}, {errArgError, "#N/A"}, {errFormulaNotSupported, "<FMLA?>"},
    };
    // Each error value converts to its text and back; errOK pairs with the empty text.
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorValueText(c.value), c.text);
        TsErrorValue back = errArgError;
        EXPECT_TRUE(TryErrorValueOfText(c.text, back));
        EXPECT_EQ(back, c.value);
    }
    // An ordinal with no error value gives "#UNKNWON!", which the reverse lookup does not accept.
    EXPECT_EQ(ErrorValueText(static_cast<TsErrorValue>(42)), "#UNKNWON!");
    TsErrorValue v;
    // The reverse lookup is case-sensitive, so "#ref!" is refused.
    EXPECT_FALSE(TryErrorValueOfText("#ref!", v));
    EXPECT_FALSE(TryErrorValueOfText("#UNKNWON!", v));
}

TEST(SpreadUtils, QuotingSplittingAndTargets) {
    struct Case { const char* in; const char* quoted; const char* unquoted; };
    const Case cases[] = {
        {"", "\"\"", ""}, {"x", "\"x\"", "x"}, {"\"abc", "\"abc\"", "\"abc"},
        {"abc\"", "\"abc\"", "abc\""}, {"\"ab\"", "\"ab\"", "ab"}, {"'ab'", "\"'ab'\"", "ab"},
        {"'ab\"", "\"'ab\"", "'ab\""},
    };
    // EnsureQuoted adds a double quote at each end that lacks one and does not treat single quotes
    // as quotes. UnquoteText strips a pair only when both ends carry the same quote character,
    // single or double, so mismatched ends stay.
    for (const Case& c : cases) {
        EXPECT_EQ(EnsureQuoted(c.in), c.quoted) << c.in;
        EXPECT_EQ(UnquoteText(c.in), c.unquoted) << c.in;
    }
    // A trailing separator yields an empty last item, separators inside double quotes do not split
    // and the quotes are removed, and an empty text yields no items at all.
    EXPECT_EQ(SplitText("Ana Maria;José;", ';'), (std::vector<std::string>{"Ana Maria", "José", ""}));
    EXPECT_EQ(SplitText("\"a;b\";c", ';'), (std::vector<std::string>{"a;b", "c"}));
    EXPECT_EQ(SplitText("one", ';'), (std::vector<std::string>{"one"}));
    EXPECT_TRUE(SplitText("", ';').empty());

    std::string location, bookmark;
    // The target is split at '#': the part before is the location and the part after is the
    // bookmark, so either part can come out empty.
    SplitHyperlinkTarget("file:///tmp/a.xlsx#Sheet2!A1", location, bookmark);
    EXPECT_EQ(location, "file:///tmp/a.xlsx");
    EXPECT_EQ(bookmark, "Sheet2!A1");
    SplitHyperlinkTarget("#Plan!B2", location, bookmark);
    EXPECT_EQ(location, "");
    EXPECT_EQ(bookmark, "Plan!B2");
    SplitHyperlinkTarget("http://x", location, bookmark);
    EXPECT_EQ(location, "http://x");
    EXPECT_EQ(bookmark, "");
    EXPECT_EQ(BackslashesToSlashes("C:\\a\\b"), "C:/a/b");
}

TEST(SpreadUtils, CarriageReturnsAndRichText) {
    TsRichTextParams none;
    std::string text = "line\r\n";
    // "\r\n" becomes "\n", and a lone '\r' is dropped.
    RemoveCarriageReturns(text, none);
    EXPECT_EQ(text, "line\n");
    text = "lone\r";
    RemoveCarriageReturns(text, none);
    EXPECT_EQ(text, "lone");
    // Runs count characters from 1: "çA\r\nB\r\nC" has runs at A (2), B (5), C (7).
    text = "\xC3\xA7" "A\r\nB\r\nC";
    TsRichTextParams runs{{2, 1, 0}, {5, 2, 0}, {7, 3, 0}};
    // The two-byte 'ç' counts as one position, and each removed '\r' before a run moves it back
    // one: B, with one '\r' before it, goes from 5 to 4, and C, with two, goes from 7 to 5.
    RemoveCarriageReturns(text, runs);
    EXPECT_EQ(text, "\xC3\xA7" "A\nB\nC");
    EXPECT_EQ(runs, (TsRichTextParams{{2, 1, 0}, {4, 2, 0}, {5, 3, 0}}));

    TsRichTextParams two{{1, 2, 0}, {4, 3, 7}};
    // Runs are packed after a "|@|" marker as three comma-separated numbers per run, with ';'
    // between runs; with no runs the text comes back unchanged.
    const std::string packed = RichTextParamsToText("abcdef", two);
    EXPECT_EQ(packed, "abcdef|@|1,2,0;4,3,7");
    EXPECT_EQ(RichTextParamsToText("plain", {}), "plain");
    std::string plain;
    TsRichTextParams back;
    // TextToRichTextParams splits at the marker; a text without the marker gives that text and an
    // empty run list.
    TextToRichTextParams(packed, plain, back);
    EXPECT_EQ(plain, "abcdef");
    EXPECT_EQ(back, two);
    TextToRichTextParams("no runs", plain, back);
    EXPECT_EQ(plain, "no runs");
    EXPECT_TRUE(back.empty());
    // A non-numeric field or a run with fewer than three numbers raises EConvertError.
    EXPECT_THROW(TextToRichTextParams("x|@|1,a,0", plain, back), runtime::EConvertError);
    EXPECT_THROW(TextToRichTextParams("x|@|1,2", plain, back), runtime::EConvertError);
}

TEST(SpreadUtils, CompareTexts) {
    struct Case { const char* text; TsCompareOperation op; const char* operand; };
    const Case cases[] = {
        {">=5", coGreaterEqual, "5"}, {"<=5", coLessEqual, "5"}, {"<>x", coNotEqual, "x"},
        {"<5", coLess, "5"}, {">5", coGreater, "5"}, {"=abc", coEqual, "abc"},
        {"5", coEqual, "5"}, {"<", coEqual, "<"}, {"", coEqual, ""}, {"abc", coEqual, "abc"},
        {"=>", coEqual, ">"},
    };
    // Two-character operators are tried before one-character ones, so ">=5" is coGreaterEqual with
    // "5". An operator with nothing after it is taken whole as an equality operand. Text with no
    // operator, including empty text, is coEqual with the whole text. In "=>" the '=' is the
    // operator and ">" is the operand.
    for (const Case& c : cases) {
        std::string operand;
        TsCompareOperation op = coNone;
        AnalyzeCompareText(c.text, operand, op);
        EXPECT_EQ(op, c.op) << c.text;
        EXPECT_EQ(operand, c.operand) << c.text;
    }
}

TEST(SpreadUtils, FontDescriptionAndByteOrder) {
    // A null font describes as an empty string.
    EXPECT_EQ(FontDescription(nullptr), "");
    TsFont font("Arial", 10, {fsbBold, fsbItalic, fsbUnderline, fsbStrikeout}, scBlue, fvpSubscript);
    // The parts are joined by "; " in this order: name, size with one decimal, the ColorName of
    // the colour, each style present, and then the position when it is not normal.
    EXPECT_EQ(FontDescription(&font),
              "Arial; size 10.0; blue; bold; italic; underline; strikeout; subscript");
    TsFont super("Calibri", 11.5, {}, 0x123456, fvpSuperscript);
    EXPECT_EQ(FontDescription(&super), "Calibri; size 11.5; R86 G52 B18; superscript");
    // The byte-order helpers are expected to return their input, as they do on a little-endian
    // host.
    EXPECT_EQ(WordLEToN(0x1234), 0x1234);
    EXPECT_EQ(DWordNToLE(0x12345678u), 0x12345678u);
    EXPECT_EQ(WideStringLEToN(u"ab"), u"ab");
    // IgnoreArgs returns its first argument; IfThenInt and IfThenChar pick the second argument
    // when the condition is true and the third when it is false.
    EXPECT_EQ(IgnoreArgs(7, "unused", 2.0), 7);
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
    EXPECT_EQ(IfThenChar(true, 'a', 'b'), 'a');
}

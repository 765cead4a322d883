/*
 * Tests the number-format parser, the format list and the parameter predicates. Each case parses a
 * text under `PointSettings` or `CommaSettings` with `TsNumFormatParser`, checks its status, and
 * only then checks its kind, first-section decimals and written-back text in the base dialect and
 * the Excel dialect (`TsExcelNumFormatParser`). The round-trip tests parse each written-back form
 * again and compare either the text or the elements, which `Described` flattens into one string
 * per format. `TsNumFormatList` tests add texts and compare the returned indices, so they depend
 * on the order of calls within each test.
 */
#include "SpreadErrors.h"
#include "SpreadNumFormat.h"
#include "SpreadNumFormatTestSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spreadsheet::model {
namespace {

using testing::PointSettings;
using Nf = TsNumberFormat;
using Tk = TsNumFormatToken;

// One row of `ParseCases`; `Kind`, `Decimals`, `Written` and `Excel` are read only when `Status`
// is `psOK`, so error rows leave them as `nfGeneral`, 0 and `nullptr` and those values are never
// compared.
struct TParseCase {
    const char* Text;
    int Status;
    Nf Kind;
    // Compared with the first section only, so "0.00;(0.00)" is expected to give 2 whatever the
    // later sections hold.
    int Decimals;
    const char* Written;  // base dialect
    const char* Excel;    // Excel dialect; nullptr: as written
};

// Kinds, decimals, status and both written-back forms of a table of texts
// covering every token family.
const TParseCase ParseCases[] = {
    {"", psOK, Nf::nfGeneral, 0, "General", nullptr},
    {"General", psOK, Nf::nfGeneral, 0, "General", nullptr},
    {"0", psOK, Nf::nfFixed, 0, "0", nullptr},
    {"0.00", psOK, Nf::nfFixed, 2, "0.00", nullptr},
    {"#,##0.00", psOK, Nf::nfFixedTh, 2, "#,##0.00", nullptr},
    {"#,###", psOK, Nf::nfCustom, 0, "#,###", nullptr},
    {"#,#00", psOK, Nf::nfCustom, 0, "#,#00", nullptr},
    {"#,##0,", psOK, Nf::nfCustom, 0, "#,##0,", nullptr},
    // Commas beside digit placeholders outside the thousands patterns keep
    // every placeholder.
    {"#,", psOK, Nf::nfCustom, 0, "#,", nullptr},
    {"#,#", psOK, Nf::nfCustom, 0, "#,#", nullptr},
    {"#,##", psOK, Nf::nfCustom, 0, "#,##", nullptr},
    {"#,0", psOK, Nf::nfCustom, 0, "#,0", nullptr},
    {"#,\"x\"", psOK, Nf::nfCustom, 0, "#,\"x\"", nullptr},
    {"0,00", psOK, Nf::nfCustom, 0, "0,00", nullptr},
    {"##,,#", psOK, Nf::nfCustom, 0, "##,,#", nullptr},
    {"#,###,##0.00", psOK, Nf::nfCustom, 2, "#,###,##0.00", nullptr},
    {"0%", psOK, Nf::nfPercentage, 0, "0%", nullptr},
    {"0.00%", psOK, Nf::nfPercentage, 2, "0.00%", nullptr},
    {"0.00E+00", psOK, Nf::nfExp, 2, "0.00E+00", nullptr},
    {"##0.0E+00", psOK, Nf::nfCustom, 1, "##0.0E+00", nullptr},
    {"# ?/?", psOK, Nf::nfFraction, 0, "# ?/?", nullptr},
    {"# ?\?/?\?", psOK, Nf::nfFraction, 0, "# ?\?/?\?", nullptr},
    {"?/16", psOK, Nf::nfFraction, 0, "?/16", nullptr},
    {"@", psOK, Nf::nfText, 0, "@", nullptr},
    {"0.00 \"kg\"", psOK, Nf::nfCustom, 2, "0.00 \"kg\"", nullptr},
    {"0_);(0)", psOK, Nf::nfCustom, 0, "0_);(0)", nullptr},
    {"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", psOK, Nf::nfCustom, 0,
     "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", nullptr},
    {"0.00;(0.00)", psOK, Nf::nfCustom, 2, "0.00;(0.00)", nullptr},
    {"* 0\\x", psOK, Nf::nfCustom, 0, "* 0\"x\"", nullptr},
    {"[Red]0.00", psOK, Nf::nfCustom, 2, "[red]0.00", nullptr},
    {"[Color12]0", psOK, Nf::nfCustom, 0, "[Color12]0", nullptr},
    {"[$€] #,##0.00", psOK, Nf::nfCurrency, 2, "[$€] #,##0.00", nullptr},
    {"[$€-407]0.00;[Red]-[$€-407]0.00", psOK, Nf::nfCurrencyRed, 2, "[$€]0.00;[red]-[$€]0.00", nullptr},
    // Conditions keep their comparison and are written back.
    {"[<100]0;0", psOK, Nf::nfCustom, 0, "[<100]0;0", nullptr},
    {"[>= 1.5]0.0;0", psOK, Nf::nfCustom, 1, "[>=1.5]0.0;0", nullptr},
    // Dates and times: run-time letters, month or minute by the neighbours.
    {"dd/mm/yyyy", psOK, Nf::nfShortDate, 0, "dd/mm/yyyy", nullptr},
    {"dd/mm/yyyy hh:nn", psOK, Nf::nfShortDateTime, 0, "dd/mm/yyyy hh:mm", nullptr},
    {"hh:nn", psOK, Nf::nfShortTime, 0, "hh:mm", nullptr},
    {"hh:mm:ss", psOK, Nf::nfLongTime, 0, "hh:mm:ss", nullptr},
    {"hh:mm AM/PM", psOK, Nf::nfShortTimeAM, 0, "hh:mm AM/PM", nullptr},
    {"hh:nn:ss ampm", psOK, Nf::nfLongTimeAM, 0, "hh:mm:ss AM/PM", nullptr},
    {"h:mm a/p", psOK, Nf::nfCustom, 0, "h:mm a/p", nullptr},
    {"D/M/YY", psOK, Nf::nfCustom, 0, "d/m/yy", nullptr},
    {"dd/mmm", psOK, Nf::nfDayMonth, 0, "dd/mmm", nullptr},
    {"mmm/yyyy", psOK, Nf::nfMonthYear, 0, "mmm/yyyy", nullptr},
    {"mm", psOK, Nf::nfCustom, 0, "mm", nullptr},
    {"yyyy-mm-dd", psOK, Nf::nfCustom, 0, "yyyy\"-\"mm\"-\"dd", nullptr},
    {"nn:ss.zz", psOK, Nf::nfCustom, 2, "mm:ss.00", nullptr},
    {"dd.mm.yy", psOK, Nf::nfCustom, 0, "dd.mm.yy", nullptr},
    {"[h]:nn:ss", psOK, Nf::nfTimeInterval, 0, "[h]:mm:ss", nullptr},
    {"[mm]:ss", psOK, Nf::nfTimeInterval, 0, "[mm]:ss", nullptr},
    {"[$-409]h:mm AM/PM", psOK, Nf::nfCustom, 0, "h:mm AM/PM", nullptr},
    {"hh\\h mm", psOK, Nf::nfCustom, 0, "hh\\h mm", nullptr},
    // A month-or-minute run is resolved after the check of what a date may not
    // mix with: defaulting to a month it makes the section a date section.
    {"mm%", psOK, Nf::nfCustom, 0, "mm%", nullptr},
    {"mm@", psOK, Nf::nfCustom, 0, "mm@", nullptr},
    // Literals that quotes would change stay escaped: a double quote, a
    // currency symbol (bare after date-time letters, where a backslash would
    // make it escaped date-time text); digits stay bare where quotes would end
    // the number scan the next element belongs to; an empty text stays.
    {"0.0\\\"", psOK, Nf::nfCustom, 1, "0.0\\\"", nullptr},
    {"\\$000", psOK, Nf::nfCustom, 0, "\\$000", nullptr},
    {"$100%$100", psOK, Nf::nfCustom, 0, "\\$100%\\$100", nullptr},
    {"hh$", psOK, Nf::nfCustom, 0, "hh$", nullptr},
    {"[<0.1234567891]0;0", psOK, Nf::nfCustom, 0, "[<0.1234567891]0;0", nullptr},
    {"0.0\"2\"+", psOK, Nf::nfCustom, 1, "0.02\"+\"", nullptr},
    {"0\\", psOK, Nf::nfCustom, 0, "0\"\"", nullptr},
    {"\\", psOK, Nf::nfCustom, 0, "\"\"", nullptr},
    // A quoted "ampm" is text in both dialects; only a 12-hour marker becomes "AM/PM".
    {"hh:mm \"ampm\" ss", psOK, Nf::nfCustom, 0, "hh:mm \"ampm\" ss", nullptr},
    {"hh:mm ampm", psOK, Nf::nfShortTimeAM, 0, "hh:mm AM/PM", nullptr},
    // Errors.
    {"[Color]0", psErrNoValidColorIndex, Nf::nfGeneral, 0, nullptr, nullptr},
    {"[Colorx]0", psErrNoValidColorIndex, Nf::nfGeneral, 0, nullptr, nullptr},
    {"[Purple]0", psErrNoValidBracket, Nf::nfGeneral, 0, nullptr, nullptr},
    {"[hh:mm]", psErrNoValidBracket, Nf::nfGeneral, 0, nullptr, nullptr},
    {"[<abc]0", psErrNoValidBracket, Nf::nfGeneral, 0, nullptr, nullptr},
    {"[<100 0", psErrNoValidBracket, Nf::nfGeneral, 0, nullptr, nullptr},
    {"hh:mm%", psErrNoValidDateTimeFormat, Nf::nfGeneral, 0, nullptr, nullptr},
    {"yyyy [$€]", psErrNoValidDateTimeFormat, Nf::nfGeneral, 0, nullptr, nullptr},
    {"0.00 \"kg", psErrQuoteExpected, Nf::nfGeneral, 0, nullptr, nullptr},
    {"[$€]0 [$$]", psErrMultipleCurrSymbols, Nf::nfGeneral, 0, nullptr, nullptr},
    {"# ?/?/?", psErrMultipleFracSymbols, Nf::nfGeneral, 0, nullptr, nullptr},
    {"0E+0E+0", psErrMultipleExpChars, Nf::nfGeneral, 0, nullptr, nullptr},
    {"Gxx", psErrGeneralExpected, Nf::nfGeneral, 0, nullptr, nullptr},
};

TEST(NumFormatParser, ClassifiesAndWritesBackEveryTokenFamily) {
    // `ASSERT_EQ` inside the loop returns from the whole test on a status mismatch, so every later
    // row goes unchecked until that row passes.
    for (const auto& c : ParseCases) {
        SCOPED_TRACE(c.Text);
        TsNumFormatParser parser(c.Text, PointSettings());
        ASSERT_EQ(parser.Status(), c.Status);
        // An error row stops after its status; the parser's kind and written forms are not looked
        // at for rejected texts.
        if (c.Status != psOK) continue;
        EXPECT_EQ(parser.NumFormatKind(), c.Kind);
        EXPECT_EQ(parser.SectionAt(0).Decimals, c.Decimals);
        EXPECT_EQ(parser.ResultFormatString(), c.Written);
        TsExcelNumFormatParser excel(c.Text, PointSettings());
        // A null `Excel` field stands for "same as `Written`", so only rows where the two dialects
        // differ need a second string.
        EXPECT_EQ(excel.ResultFormatString(), c.Excel ? c.Excel : c.Written);
        // What is written back reads back to the same text.
        EXPECT_EQ(TsNumFormatParser(parser.ResultFormatString(), PointSettings()).ResultFormatString(), c.Written);
    }
}

// Every element of every section, with each section's kind, as one text; a
// month or minute keeps the letter it was read from ("m" or "n"), which means
// nothing and is left out.
std::string Described(const TsNumFormatSections& sections) {
    // Builds one line per section as "[kind N]" followed by "token:int:text:float" for each
    // element, so two parses compare as plain strings and a failure prints the whole structure.
    std::string text;
    for (const auto& s : sections) {
        // The kind is included so that two sections with equal elements but a different
        // classification still differ.
        text += "[kind " + std::to_string(static_cast<int>(s.NumFormat)) + "]";
        for (const auto& e : s.Elements) {
            // Month and minute drop their `TextValue` because the written form turns "nn" into
            // "mm"; "hh:nn" and its rewrite "hh:mm" must describe equally.
            const bool letter = e.Token == Tk::tkMonth || e.Token == Tk::tkMinute;
            // `std::to_string` on `FloatValue` keeps six decimals, so a condition of 0.1234567891
            // shows as "0.123457" and differences past that digit are not seen here.
            text += " " + std::to_string(static_cast<int>(e.Token)) + ":" + std::to_string(e.IntValue) + ":" +
                    (letter ? std::string() : e.TextValue) + ":" + std::to_string(e.FloatValue);
        }
        // The newline keeps the sections apart, so elements cannot move between sections without
        // changing the text.
        text += "\n";
    }
    return text;
}

// A written-back format parses again to the same elements, in both dialects:
// Excel's built-in formats under both settings, and texts whose literals, once
// quoted, read back as something else or not at all.
TEST(NumFormatParser, WrittenBackFormatsParseToTheSameElements) {
    // Texts whose literals, once quoted, would read back as something else or would not parse:
    // escaped quotes, bare currency symbols, digits inside text, a trailing backslash and commas
    // beside digit placeholders.
    const std::vector<std::string> literals = {
        "0.0\\\"", "\\$000", "$100%$100", "hh$", "hh:mm\\\"", "\"a\"\\\"\"b\"", "0 \\€", "\\\\0",
        "\"USD\" 0", "[Red]\\$#,##0.00_);[Blue](\\$#,##0.00)", "[<0.1234567891]0;[>=-1234567.25]0.0;0",
        "[>100000000000000000000]0", "mm%", "mm@", "yyyy-mm-dd", "dd\\.mm hh\\h", "0.0\"2\"+", "01/4",
        "0.0 2+", "0\\", "\\", "#,", "#,#", "#,0", "0,0", "##,#", "#,\"x\"", "?,?", "#,##0,000"};
    for (const auto& fs : {PointSettings(), testing::CommaSettings()}) {
        std::vector<std::string> texts;
        // Appends Excel's built-in formats as produced for these settings, so the comma settings
        // exercise their own separators.
        AddExcelBuiltinNumFormats(texts, fs, 49);
        texts.insert(texts.end(), literals.begin(), literals.end());
        for (const auto& text : texts) {
            SCOPED_TRACE(text);
            const TsNumFormatParser first(text, fs);
            ASSERT_EQ(first.Status(), psOK);
            // Both the base and the Excel written form must parse to the same elements as the
            // original text.
            for (const std::string& written :
                 {first.ResultFormatString(), TsExcelNumFormatParser(text, fs).ResultFormatString()}) {
                const TsNumFormatParser again(written, fs);
                // Streaming `written` names which of the two dialect forms failed, since both run
                // under one trace.
                ASSERT_EQ(again.Status(), psOK) << written;
                EXPECT_EQ(Described(again.Sections()), Described(first.Sections())) << written;
            }
        }
    }
}

// Keeps only the token sequence, dropping counts and texts, so a section's shape compares as one
// vector.
std::vector<Tk> TokensOf(const TsNumFormatSection& s) {
    std::vector<Tk> tokens;
    for (const auto& e : s.Elements) tokens.push_back(e.Token);
    return tokens;
}

TEST(NumFormatParser, ElementsCarryTheirCountsAndTexts) {
    const auto fs = PointSettings();
    auto fixed = TsNumFormatParser("0.00", fs).SectionAt(0);
    // "0.00" gives three elements; the run of zeros after the point is one `tkDecZeroDigits`
    // element.
    EXPECT_EQ(TokensOf(fixed), (std::vector{Tk::tkZeroDigits, Tk::tkDecimalPoint, Tk::tkDecZeroDigits}));
    // `IntValue` counts the placeholders in the run: two zeros after the point give 2.
    EXPECT_EQ(fixed.Elements[2].IntValue, 2);
    EXPECT_EQ(fixed.MinIntDigits, 1);

    // The whole "#,##0" run becomes one `tkThousandsGroup` element, and the two trailing commas
    // become a `tkFactor`.
    auto group = TsNumFormatParser("#,##0.00,,", fs).SectionAt(0);
    EXPECT_EQ(group.Elements[0].Token, Tk::tkThousandsGroup);
    EXPECT_EQ(group.Elements[0].IntValue, 1);
    EXPECT_EQ(group.Elements.back().Token, Tk::tkFactor);
    // Each trailing comma divides by 1000, so two of them give 1/1000/1000 = 1e-6.
    EXPECT_DOUBLE_EQ(group.Factor, 1e-6);
    EXPECT_TRUE(group.Kind.Has(TsNumFormatKind::nfkHasThSep));

    auto ampm = TsNumFormatParser("hh:mm AM/PM", fs).SectionAt(0);
    EXPECT_EQ(TokensOf(ampm), (std::vector{Tk::tkHour, Tk::tkDateTimeSep, Tk::tkMinute, Tk::tkSpace, Tk::tkAmPm}));
    // The marker element's `TextValue` is "AM", the first half of the "AM/PM" pair as written.
    EXPECT_EQ(ampm.Elements[0].TextValue, "AM");

    auto elapsed = TsNumFormatParser("[h]:mm", fs).SectionAt(0);
    // An elapsed hour "[h]" is marked by `IntValue` -1 rather than by a count of letters.
    EXPECT_EQ(elapsed.Elements[0].IntValue, -1);
    EXPECT_TRUE(elapsed.Kind.Has(TsNumFormatKind::nfkTimeInterval));

    auto fraction = TsNumFormatParser("# ?\?/16", fs).SectionAt(0);
    EXPECT_EQ(fraction.FracInt, 1);
    EXPECT_EQ(fraction.FracNumerator, 2);
    EXPECT_EQ(fraction.FracDenominator, -16);

    auto condition = TsNumFormatParser("[<=-2.5]0", fs).SectionAt(0);
    EXPECT_EQ(condition.Elements[0].Token, Tk::tkCondition);
    // A condition keeps its operator in `TextValue` and its threshold in `FloatValue`, here "<="
    // and -2.5.
    EXPECT_EQ(condition.Elements[0].TextValue, "<=");
    EXPECT_DOUBLE_EQ(condition.Elements[0].FloatValue, -2.5);

    struct {
        const char* Text;
        // Named colours hold red in the low byte and blue in the high one (Red 0x0000FF, Blue
        // 0xFF0000); "[Color12]" stores the index 12 itself.
        std::uint32_t Color;
    } colors[] = {{"[Black]", 0x000000}, {"[RED]", 0x0000FF}, {"[Green]", 0x00FF00}, {"[Yellow]", 0x00FFFF},
                  {"[Blue]", 0xFF0000},  {"[Magenta]", 0xFF00FF}, {"[Cyan]", 0xFFFF00}, {"[white]", 0xFFFFFF},
                  {"[Color12]", 12}};
    for (const auto& c : colors) {
        // "0" is appended so that each colour bracket is followed by a number placeholder.
        auto s = TsNumFormatParser(std::string(c.Text) + "0", fs).SectionAt(0);
        EXPECT_EQ(s.Color, c.Color) << c.Text;
        EXPECT_TRUE(s.Kind.Has(TsNumFormatKind::nfkHasColor));
    }
}

TEST(NumFormatParser, QuotedKnownCurrencySymbolIsACurrency) {
    auto s = TsNumFormatParser("\"USD\" 0.00", PointSettings()).SectionAt(0);
    // A quoted "USD" is read as a currency, sets `CurrencySymbol` and turns the kind into
    // `nfCurrency`; a quoted "kg" stays plain text.
    EXPECT_EQ(s.Elements[0].Token, Tk::tkCurrency);
    EXPECT_EQ(s.CurrencySymbol, "USD");
    EXPECT_EQ(s.NumFormat, Nf::nfCurrency);
    auto plain = TsNumFormatParser("\"kg\" 0.00", PointSettings()).SectionAt(0);
    EXPECT_EQ(plain.Elements[0].Token, Tk::tkText);
}

TEST(NumFormatParser, KindsFollowTheSettingsSeparatorsAndDates) {
    auto fs = PointSettings();
    // With '-' and '.' as the settings' separators, the kind candidates are built from these
    // characters instead of '/' and ':'.
    fs.DateSeparator = '-';
    fs.TimeSeparator = '.';
    // The candidates' separators are the settings' ones.
    EXPECT_EQ(TsNumFormatParser("dd-mm-yyyy", fs).NumFormatKind(), Nf::nfCustom);  // "-" is a quoted text
    // '.' is now the time separator, so "hh.nn" matches the short-time pattern.
    EXPECT_EQ(TsNumFormatParser("hh.nn", fs).NumFormatKind(), Nf::nfShortTime);
    // Changing `ShortDateFormat` makes this exact text classify as `nfShortDate`, so the
    // candidates follow the settings' date format.
    fs.ShortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(TsNumFormatParser("yyyy/mm/dd", fs).NumFormatKind(), Nf::nfShortDate);
}

TEST(NumFormatList, SharesEqualFormatsAndKeepsConditionsApart) {
    TsNumFormatList list(PointSettings(), true);
    // `AddFormat` returns an index, and an equal format returns the index it was first given.
    const int fixed2 = list.AddFormat("0.00");
    EXPECT_EQ(list.AddFormat("0.00"), fixed2);
    EXPECT_NE(list.AddFormat("0.0"), fixed2);
    const int dmy = list.AddFormat("d/m/yy");
    // "D/M/YY" parses to the same sections as "d/m/yy" and shares its index; the stored item
    // composes the lowercase form.
    EXPECT_EQ(list.AddFormat("D/M/YY"), dmy);
    EXPECT_EQ(list.Items(dmy)->ComposeFormatString(), "d/m/yy");
    const int below = list.AddFormat("[<100]0;0");
    // Conditions take part in equality: a different operator or a different threshold gives a new
    // index, and an equal one reuses the old index.
    EXPECT_NE(list.AddFormat("[>100]0;0"), below);
    EXPECT_NE(list.AddFormat("[<200]0;0"), below);
    EXPECT_EQ(list.AddFormat("[<100]0;0"), below);
    EXPECT_EQ(list.Items(below)->ComposeFormatString(), "[<100]0;0");
    // `Find` takes parsed sections; a format that was never added gives -1.
    EXPECT_EQ(list.Find(TsNumFormatParser("0.000", PointSettings()).Sections()), -1);
    // `Items` returns `nullptr` for `Count()` and for -1, the first index above the range and the
    // first below it.
    EXPECT_EQ(list.Items(list.Count()), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    const int count = list.Count();
    // Deleting index 0 removes exactly one item.
    list.Delete(0);
    EXPECT_EQ(list.Count(), count - 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(NumFormatList, RefusesATextTheParserRejects) {
    TsNumFormatList list(PointSettings(), true);
    // One valid format is added first, so a count that stays 1 shows that a rejected text adds
    // nothing.
    list.AddFormat("0");
    for (const char* bad : {"[Purple]0.00", "0.00 \"kg", "0E+0E+0"}) {
        // The message quotes the rejected text inside "No valid number format string (...)."
        // whatever the parser's status was.
        EXPECT_EQ(MessageOf([&] { list.AddFormat(bad); }),
                  std::string("No valid number format string (") + bad + ").");
        EXPECT_THROW(list.AddFormat(bad), ESpreadsheet);
        EXPECT_EQ(list.Count(), 1) << bad;
    }
}

TEST(NumFormatParams, KindAndPredicates) {
    const auto fs = PointSettings();
    TsNumFormatList list(fs, true);
    // Adds the text and returns the list's stored params; equal texts reuse the same stored item.
    auto at = [&](const char* text) { return list.Items(list.AddFormat(text)); };
    // An empty text is stored and composed as "General".
    EXPECT_EQ(at("")->ComposeFormatString(), "General");
    EXPECT_EQ(at("")->NumFormatKind(), Nf::nfGeneral);
    // Both sections carry a symbol, the second red: the first turns red too.
    EXPECT_EQ(at("[$€]0.00;[Red]-[$€]0.00")->NumFormatKind(), Nf::nfCurrencyRed);
    // All three sections carry a symbol and none is red, so the whole format stays `nfCurrency`.
    EXPECT_EQ(at("[$€]0.00;-[$€]0.00;[$€]0")->NumFormatKind(), Nf::nfCurrency);
    // Two plain number sections with no symbol give `nfCustom`, not `nfFixed`.
    EXPECT_EQ(at("0.00;-0.00")->NumFormatKind(), Nf::nfCustom);
    EXPECT_EQ(TsNumFormatParams().NumFormatKind(), Nf::nfGeneral);

    EXPECT_TRUE(IsDateOrTimeParams(at("dd/mm/yyyy")));
    EXPECT_TRUE(IsDateOrTimeParams(at("hh:mm")));
    EXPECT_FALSE(IsDateOrTimeParams(at("0.00")));
    EXPECT_TRUE(IsTimeParams(at("hh:mm")));
    // A date and a time together are date-or-time params but not time params.
    EXPECT_FALSE(IsTimeParams(at("dd/mm/yyyy hh:mm")));
    EXPECT_TRUE(IsTimeIntervalFormat(at("[h]:mm")));
    EXPECT_FALSE(IsTimeIntervalFormat(at("h:mm")));
    EXPECT_TRUE(IsTextParams(at("@")));
    // A colour in front of "@" stops the section from counting as a text format.
    EXPECT_FALSE(IsTextParams(at("[Red]@")));
    TsNumFormatParams empty;
    const TsNumFormatParams* nothing = nullptr;
    // Null params and default-constructed params both answer false to every predicate.
    for (const TsNumFormatParams* none : {nothing, static_cast<const TsNumFormatParams*>(&empty)}) {
        EXPECT_FALSE(IsDateOrTimeParams(none));
        EXPECT_FALSE(IsTimeParams(none));
        EXPECT_FALSE(IsTimeIntervalFormat(none));
        EXPECT_FALSE(IsTextParams(none));
    }
    // Works on the text itself, with no list and no settings.
    EXPECT_TRUE(IsDateTimeFormatText("yyyy"));
    EXPECT_FALSE(IsDateTimeFormatText("0.00"));
}

}  // namespace
}  // namespace spreadsheet::model

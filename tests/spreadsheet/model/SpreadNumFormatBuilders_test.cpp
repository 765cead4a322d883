/*
 * Tests the number-format builders and text-guessing helpers against two fixed settings records,
 * PointSettings and CommaSettings; CommaSettings has currency "R$", thousand separator '.' and
 * negative currency code 9. Format strings are built for number, currency, date/time, interval and
 * fraction kinds, and for the Excel built-in table. The tests also cover date-mode conversion, the
 * currency symbol registry and currency text parsing, guessing a number or date kind from text,
 * small predicates, clearing and filling settings records, and the Excel binary error codes and
 * limits. The currency registry is global state, and the tests that add to it are written to pass
 * whether or not "€" was already present.
 */
#include "SpreadErrors.h"
#include "SpreadNumFormat.h"
#include "SpreadNumFormatTestSettings.h"

#include <gtest/gtest.h>

namespace spreadsheet::model {
namespace {

using testing::CommaSettings;
using testing::PointSettings;
using Nf = TsNumberFormat;

TEST(BuildNumberFormatString, EveryNumberKind) {
    struct {
        Nf Kind;
        int Decimals, MinInt;
        const char* Text;
    } cases[] = {
        {Nf::nfFixed, 2, 1, "0.00"},       {Nf::nfFixed, 0, 3, "000"},         {Nf::nfFixed, 0, 0, "#"},
        {Nf::nfFixed, -1, 1, "0.00"},      {Nf::nfFixedTh, 2, 1, "#,##0.00"},  {Nf::nfFixedTh, 0, 0, "#,###"},
        {Nf::nfFixedTh, 1, 4, "0,000.0"},  {Nf::nfExp, 2, 1, "0.00E+00"},      {Nf::nfExp, 0, 1, "0E+00"},
        {Nf::nfPercentage, 0, 1, "0%"},    {Nf::nfPercentage, 2, 1, "0.00%"}, {Nf::nfFraction, 0, 1, "# ?\?/?\?"},
        {Nf::nfFraction, 1, 1, "# ?/?"},   {Nf::nfFraction, 3, 1, "# ??\?/??\?"}, {Nf::nfText, 2, 1, "@"},
        {Nf::nfGeneral, 2, 1, ""},         {Nf::nfCustom, 2, 1, ""},
        {Nf::nfCurrency, 2, 1, "#,##0.00;(#,##0.00);0.00"},
    };
    auto fs = PointSettings();
    // With no currency string, nfCurrency produces the plain positive;negative;zero pattern with
    // parentheses for negatives.
    fs.CurrencyString = "";  // the plain currency pattern
    for (const auto& c : cases)
        EXPECT_EQ(BuildNumberFormatString(c.Kind, fs, c.Decimals, c.MinInt), c.Text)
            << static_cast<int>(c.Kind) << " " << c.Decimals;
    // Date and time kinds are refused with ESpreadsheet, and this checks its exact message.
    EXPECT_EQ(MessageOf([&] { BuildNumberFormatString(Nf::nfShortDate, fs, 2, 1); }),
              "BuildNumberFormatString: Use BuildDateTimeFormatSstring to create a format string for date/time "
              "values.");
    EXPECT_THROW(BuildNumberFormatString(Nf::nfTimeInterval, fs), ESpreadsheet);
}

TEST(MakeCurrencyFormatString, EveryPositiveAndNegativePattern) {
    const auto fs = PointSettings();
    // Positive codes 0 to 3 put the bracketed symbol before or after the number, without a space
    // and then with one. The negative section comes from code 1, "-[$€]#,##0".
    const char* positive[] = {"[$€]#,##0", "#,##0[$€]", "[$€] #,##0", "#,##0 [$€]"};
    const char* zero[] = {"[$€]0", "0[$€]", "[$€] 0", "0 [$€]"};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, fs, 0, p, 1, "€"),
                  std::string(positive[p]) + ";-[$€]#,##0;" + zero[p]);

    const char* negative[] = {
        "([$€]#,##0.00)", "-[$€]#,##0.00", "[$€]-#,##0.00", "[$€]#,##0.00-", "(#,##0.00[$€])", "-#,##0.00[$€]",
        "#,##0.00-[$€]", "#,##0.00[$€]-", "-#,##0.00 [$€]", "-[$€] #,##0.00", "#,##0.00 [$€]-", "[$€] #,##0.00-",
        "[$€] -#,##0.00", "#,##0.00- [$€]", "([$€] #,##0.00)", "(#,##0.00 [$€])"};
    // Without a symbol the negative part keeps only the sign's place.
    const char* plain[] = {"(#,##0.00)", "-#,##0.00", "-#,##0.00", "#,##0.00-", "#,##0.00-", "-#,##0.00",
                           "-#,##0.00",  "#,##0.00-", "-#,##0.00", "-#,##0.00", "#,##0.00-", "#,##0.00-",
                           "-#,##0.00",  "#,##0.00-", "(#,##0.00)", "(#,##0.00)"};
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, fs, 2, 0, n, "€"),
                  std::string("[$€]#,##0.00;") + negative[n] + ";[$€]0.00");
        EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrencyRed, fs, 2, 0, n, "€"),
                  std::string("[$€]#,##0.00;[red]") + negative[n] + ";[$€]0.00");
        EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, fs, 2, 0, n, ""),
                  std::string("#,##0.00;") + plain[n] + ";0.00");
    }
    // The red variant puts "[red]" in front of the negative section even when there is no symbol.
    EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrencyRed, fs, 0, 0, 1, ""), "#,##0;[red]-#,##0;0");
    // Settings with codes 2 and 8: three sections around the bracketed symbol.
    EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, fs, 2, 2, 8, "€"),
              "[$€] #,##0.00;-#,##0.00 [$€];[$€] 0.00");
    // Accounting pads the positive pattern by the negative code.
    EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, fs, 0, 0, 0, "€", true), "[$€]#,##0_);([$€]#,##0);[$€]0_)");
    EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, fs, 0, 0, 3, "€", true), "[$€]#,##0_-;[$€]#,##0-;[$€]0_-");
    EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, fs, 0, 0, 15, "€", true),
              "_([$€]#,##0;(#,##0 [$€]);_([$€]0");
    EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, fs, 0, 0, 8, "€", true), "_-[$€]#,##0;-#,##0 [$€];_-[$€]0");
    // Defaults come from the settings.
    EXPECT_EQ(MakeCurrencyFormatString(Nf::nfCurrency, CommaSettings()), "[$R$] #,##0.00;-[$R$] #,##0.00;[$R$] 0.00");
}

TEST(MakeDateTimeFormatString, EveryDateTimeKind) {
    const auto fs = PointSettings();
    struct {
        Nf Kind;
        const char* Interval;
        const char* Text;
    } cases[] = {
        {Nf::nfShortDateTime, "", "dd/mm/yyyy hh:nn"}, {Nf::nfShortDate, "", "dd/mm/yyyy"},
        {Nf::nfLongDate, "", "dd mmmm yyyy"},          {Nf::nfShortTime, "", "hh:nn"},
        {Nf::nfLongTime, "", "hh:nn:ss"},              {Nf::nfShortTimeAM, "", "hh:nn AM/PM"},
        {Nf::nfLongTimeAM, "", "hh:nn:ss AM/PM"},      {Nf::nfDayMonth, "", "dd/mmm"},
        {Nf::nfMonthYear, "", "mmm/yyyy"},             {Nf::nfTimeInterval, "", "[h]:nn:ss"},
        {Nf::nfTimeInterval, "h:nn", "[h]:nn"},        {Nf::nfTimeInterval, "[mm]:ss", "[mm]:ss"},
        {Nf::nfTimeInterval, "hh", "[hh]"},            {Nf::nfFixed, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeDateTimeFormatString(c.Kind, fs, c.Interval), c.Text) << static_cast<int>(c.Kind);

    auto us = fs;
    us.ShortDateFormat = "m/d/yy";
    us.ShortTimeFormat = "h:nn AM/PM";
    us.LongTimeFormat = "h:nn:ss ampm";
    // Kinds without AM/PM drop the settings' AM/PM or ampm marker but keep the space before it.
    // nfShortTimeAM keeps the marker.
    EXPECT_EQ(MakeDateTimeFormatString(Nf::nfShortTime, us), "h:nn ");
    EXPECT_EQ(MakeDateTimeFormatString(Nf::nfLongTime, us), "h:nn:ss ");
    EXPECT_EQ(MakeDateTimeFormatString(Nf::nfShortTimeAM, us), "h:nn AM/PM");
    // Day/month and month/year come from the short date format with the year or the day removed
    // and the month letters widened to three, keeping their case: "m/d/yy" gives "mmm/d" and
    // "yyyy-MM-dd" gives "yyyy-MMM".
    EXPECT_EQ(MakeDateTimeFormatString(Nf::nfDayMonth, us), "mmm/d");
    us.ShortDateFormat = "yyyy-MM-dd";
    EXPECT_EQ(MakeDateTimeFormatString(Nf::nfMonthYear, us), "yyyy-MMM");
    us.ShortDateFormat = "dd/yyyy";  // no month letter: the rest stands as it is
    EXPECT_EQ(MakeDateTimeFormatString(Nf::nfDayMonth, us), "dd");
}

TEST(MakeFractionFormatString, MixedPlainAndFixed) {
    // true adds the "# " whole-number part, and the second argument is the number of numerator
    // digits. A negative third argument fixes the denominator, so -16 gives "/16". A positive one
    // gives that many '?'.
    EXPECT_EQ(MakeFractionFormatString(true, 1, 1), "# ?/?");
    EXPECT_EQ(MakeFractionFormatString(false, 2, 2), "?\?/?\?");
    EXPECT_EQ(MakeFractionFormatString(false, 1, -16), "?/16");
    EXPECT_EQ(MakeFractionFormatString(true, 2, -100), "# ?\?/100");
}

TEST(AddExcelBuiltinNumFormats, TheBuiltInTableAndItsEmptyEntries) {
    std::vector<std::string> list{"stale"};
    // The list comes back with exactly ids 0 to 163, and the "stale" entry is replaced by the
    // general format "".
    AddExcelBuiltinNumFormats(list, CommaSettings(), 163);
    ASSERT_EQ(list.size(), 164u);
    const std::pair<int, const char*> fixed[] = {
        {0, ""},
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {5, "[$R$] #,##0;-[$R$] #,##0;[$R$] 0"},
        {6, "[$R$] #,##0;[red]-[$R$] #,##0;[$R$] 0"},
        {7, "[$R$] #,##0.00;-[$R$] #,##0.00;[$R$] 0.00"},
        {8, "[$R$] #,##0.00;[red]-[$R$] #,##0.00;[$R$] 0.00"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {12, "# ?/?"},
        {13, "# ?\?/?\?"},
        {14, "dd/mm/yyyy"},
        {15, "d \"de\" mmmm \"de\" yyyy"},
        {16, "dd/mmm"},
        {17, "mmm/yyyy"},
        {18, "hh:nn AM/PM"},
        {19, "hh:nn:ss AM/PM"},
        {20, "hh:nn"},
        {21, "hh:nn:ss"},
        {22, "dd/mm/yyyy hh:nn"},
        {37, "_(#,##0_);(#,##0)"},
        {38, "_(#,##0_);[Red](#,##0)"},
        {39, "_(#,##0.00_);(#,##0.00)"},
        {40, "_(#,##0.00_);[Red](#,##0.00)"},
        {41, "_(\"R$\"* #,##0_);_(\"R$\"* (#,##0);_(\"R$\"* \"-\"_);_(@_)"},
        {42, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
        {43, "_(\"R$\"* #,##0.00_);_(\"R$\"* (#,##0.00);_(\"R$\"* \"-\"?\?_);_(@_)"},
        {44, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)"},
        {45, "nn:ss"},
        {46, "[h]:nn:ss"},
        {47, "nn:ss.z"},
        {48, "##0.0E+00"},
        {49, "@"},
    };
    for (const auto& [id, text] : fixed) EXPECT_EQ(list[static_cast<std::size_t>(id)], text) << id;
    // Ids 23 to 36 and 50 upward are left as empty strings.
    for (int id = 23; id <= 36; ++id) EXPECT_EQ(list[static_cast<std::size_t>(id)], "") << id;
    for (int id = 50; id <= 163; ++id) EXPECT_EQ(list[static_cast<std::size_t>(id)], "") << id;
    // Every built-in text parses.
    for (const auto& text : list) EXPECT_EQ(TsNumFormatParser(text, CommaSettings()).Status(), psOK) << text;

    // A last id of 10 still gives 50 entries, ids 0 to 49. With PointSettings, id 5 uses "$" and
    // parentheses for negatives.
    AddExcelBuiltinNumFormats(list, PointSettings(), 10);
    EXPECT_EQ(list.size(), 50u);
    EXPECT_EQ(list[5], "[$$]#,##0;([$$]#,##0);[$$]0");
}

TEST(ExcelDateTime, BothDateModesAndTheUnknownOne) {
    EXPECT_DOUBLE_EQ(ConvertDateTimeToExcelDateTime(0.75, 0), 0.75);
    EXPECT_DOUBLE_EQ(ConvertDateTimeToExcelDateTime(0.75, 1), 0.75);
    EXPECT_DOUBLE_EQ(ConvertDateTimeToExcelDateTime(45000.5, 0), 45000.5);
    // Date mode 1 moves whole days by 1462 (45000.5 - 43538.5), and mode 0 leaves the value as it
    // is. Values of time only, such as 0.75 or 0.25, are not shifted in either direction.
    EXPECT_DOUBLE_EQ(ConvertDateTimeToExcelDateTime(45000.5, 1), 43538.5);
    EXPECT_DOUBLE_EQ(ConvertExcelDateTimeToDateTime(43538.5, 1), 45000.5);
    EXPECT_DOUBLE_EQ(ConvertExcelDateTimeToDateTime(0.25, 1), 0.25);
    EXPECT_DOUBLE_EQ(ConvertExcelDateTimeToDateTime(45000.5, 0), 45000.5);
    // Unknown date modes throw ESpreadsheet, and the two directions word their messages
    // differently.
    EXPECT_EQ(MessageOf([] { ConvertDateTimeToExcelDateTime(45000, 2); }),
              "ConvertDateTimeToExcelDateTime: unknown datemode 2. Please correct the spreadsheet source code. ");
    EXPECT_EQ(MessageOf([] { ConvertExcelDateTimeToDateTime(45000, -1); }),
              "[ConvertExcelDateTimeToDateTime] Unknown datemode -1. Please correct the spreadsheet source code. ");
    EXPECT_THROW(ConvertDateTimeToExcelDateTime(45000, 3), ESpreadsheet);
}

TEST(CurrencySymbols, RegistryAndCurrencyTexts) {
    // Codes match without regard to case, so "usd" finds "USD".
    EXPECT_TRUE(CurrencySymbolExists("USD"));
    EXPECT_TRUE(CurrencySymbolExists("usd"));
    EXPECT_TRUE(CurrencySymbolExists("$"));
    const std::size_t before = CurrencySymbols().size();
    const bool known = CurrencySymbolExists("€");
    AddCurrencySymbol("€");
    AddCurrencySymbol("€");
    AddCurrencySymbol("");
    // Adding the same symbol twice and adding an empty one raise the count by at most one,
    // whichever way "€" started.
    EXPECT_EQ(CurrencySymbols().size(), before + (known ? 0 : 1));
    EXPECT_TRUE(CurrencySymbolExists("€"));

    std::string text = " 12 € ";
    // The symbol and the spaces around it are removed: " 12 € " becomes "12".
    EXPECT_TRUE(RemoveCurrencySymbol("€", text));
    EXPECT_EQ(text, "12");
    EXPECT_FALSE(RemoveCurrencySymbol("£", text));

    struct {
        const char* In;
        bool Stripped;
        const char* Out;
    } marks[] = {{"( 12 )", true, "12"}, {"-12", true, "12"}, {"12 -", true, "12"}, {"12", false, "12"}};
    for (const auto& m : marks) {
        std::string t = m.In;
        EXPECT_EQ(StripNegativeMarks(t), m.Stripped) << m.In;
        EXPECT_EQ(t, m.Out) << m.In;
    }

    double value = 7;
    std::string symbol = "x";
    const auto fs = PointSettings();
    // Parentheses make the value negative, and the symbol found is returned. CommaSettings reads
    // "5,25" with a decimal comma.
    EXPECT_TRUE(TryStrToCurrency("(€ 12.50)", value, symbol, fs));
    EXPECT_DOUBLE_EQ(value, -12.5);
    EXPECT_EQ(symbol, "€");
    EXPECT_TRUE(TryStrToCurrency("USD 3", value, symbol, fs));
    EXPECT_DOUBLE_EQ(value, 3);
    EXPECT_EQ(symbol, "USD");
    EXPECT_TRUE(TryStrToCurrency("5,25 €", value, symbol, CommaSettings()));
    EXPECT_DOUBLE_EQ(value, 5.25);
    EXPECT_FALSE(TryStrToCurrency("12", value, symbol, fs));
    // On failure the value is reset to 0 and the symbol to "".
    EXPECT_DOUBLE_EQ(value, 0);
    EXPECT_EQ(symbol, "");
    EXPECT_FALSE(TryStrToCurrency("€ abc", value, symbol, fs));
}

TEST(GuessNumberKind, KindCodesDecimalsAndSymbol) {
    struct {
        const char* Text;
        bool Flexible;
        bool Ok;
        int Code, Decimals;
        double Value;
        const char* Symbol;
        bool Warned;
    } cases[] = {
        {"12", false, true, 0, 0, 12, "", false},
        {"12,50", false, true, 1, 2, 12.5, "", false},
        {"R$ 12,50", false, true, 1, 2, 12.5, "R$", false},
        {"(R$ 3,5)", false, true, 1, 1, -3.5, "R$", false},
        {"1,5E3", false, true, 3, 2, 1500, "", false},
        {"1.234,56", true, true, 2, 2, 1234.56, "", false},
        {"1,234", true, true, 1, 3, 1.234, "", true},
        {"12,5%", true, true, 4, 1, 0.125, "", false},
        {"12%", true, true, 4, 0, 0.12, "", false},
        {"abc", false, false, -1, -1, -1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string warning = "old", symbol = "old";
        int decimals = -1, code = -1;
        double value = -1;
        EXPECT_EQ(GuessNumberKind(c.Text, c.Flexible, CommaSettings(), warning, symbol, decimals, code, value), c.Ok);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(decimals, c.Decimals);
        EXPECT_DOUBLE_EQ(value, c.Value);
        EXPECT_EQ(symbol, c.Symbol);
        EXPECT_EQ(!warning.empty(), c.Warned);
    }
}

TEST(GuessDateTimeKind, TheFirstKindThatReproducesTheText) {
    const auto fs = PointSettings();
    struct {
        const char* Text;
        Nf Kind;
    } cases[] = {{"31/01/2024", Nf::nfShortDate},    {"31/01/2024 12:30", Nf::nfShortDateTime},
                 {"12:30", Nf::nfShortTime},         {"12:30:15", Nf::nfLongTime},
                 {"06:00 PM", Nf::nfShortTimeAM},    {"06:00:30 PM", Nf::nfLongTimeAM},
                 {"6:00 pm", Nf::nfCustom},          {"1/1/2024", Nf::nfCustom}};
    for (const auto& c : cases) {
        double value = 0;
        Nf kind = Nf::nfGeneral;
        EXPECT_TRUE(GuessDateTimeKind(c.Text, fs, value, kind)) << c.Text;
        EXPECT_EQ(kind, c.Kind) << c.Text;
    }
    double evening = 0;
    Nf eveningKind = Nf::nfGeneral;
    ASSERT_TRUE(GuessDateTimeKind("06:00 PM", fs, evening, eveningKind));
    // 6 PM is 18 / 24 = 0.75 of a day.
    EXPECT_DOUBLE_EQ(evening, 0.75);
    double value = 5;
    Nf kind = Nf::nfFixed;
    EXPECT_FALSE(GuessDateTimeKind("tomorrow", fs, value, kind));
    // Text that is not a date leaves both value and kind untouched.
    EXPECT_EQ(value, 5);
    EXPECT_EQ(kind, Nf::nfFixed);
}

TEST(SmallPredicates, KindsBooleansAndCharacters) {
    EXPECT_TRUE(IsCurrencyKind(Nf::nfCurrencyRed));
    EXPECT_FALSE(IsCurrencyKind(Nf::nfFraction));
    EXPECT_TRUE(IsDateTimeKind(Nf::nfShortDateTime));
    EXPECT_TRUE(IsDateTimeKind(Nf::nfTimeInterval));
    EXPECT_FALSE(IsDateTimeKind(Nf::nfText));
    bool value = false;
    // The text is matched against the true and false words without regard to case. No match
    // returns false and keeps the previous value.
    EXPECT_TRUE(TryBoolText("Sim", "SIM", "NÃO", value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(TryBoolText("false", "TRUE", "FALSE", value));
    EXPECT_FALSE(value);
    value = true;
    EXPECT_FALSE(TryBoolText("maybe", "TRUE", "FALSE", value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(CharOccursTwice("12:30:00", ':'));
    EXPECT_FALSE(CharOccursTwice("12:30", ':'));
}

TEST(FormatSettingsRecords, ClearMarksEveryFieldAndFillTakesTheDefaults) {
    runtime::TFormatSettings fs = CommaSettings();
    // Clearing writes marker values that FillFormatSettings treats as unset: '\0' separators, 255
    // for the currency codes, -1 for the century window and empty strings.
    ClearFormatSettings(fs);
    EXPECT_EQ(fs.DecimalSeparator, '\0');
    EXPECT_EQ(fs.CurrencyFormat, 255);
    EXPECT_EQ(fs.CurrencyDecimals, 255);
    EXPECT_EQ(fs.TwoDigitYearCenturyWindow, -1);
    EXPECT_EQ(fs.LongMonthNames[11], "");
    EXPECT_EQ(fs.ShortDateFormat, "");
    fs.DecimalSeparator = ';';
    fs.LongMonthNames[0] = "Jänner";
    // Only fields still at their marker are taken from the defaults, so ';' and "Jänner" stay.
    FillFormatSettings(fs, CommaSettings());
    EXPECT_EQ(fs.DecimalSeparator, ';');
    EXPECT_EQ(fs.LongMonthNames[0], "Jänner");
    EXPECT_EQ(fs.LongMonthNames[2], "março");
    EXPECT_EQ(fs.CurrencyString, "R$");
    EXPECT_EQ(fs.NegCurrFormat, 9);
    EXPECT_EQ(fs.TwoDigitYearCenturyWindow, 50);
    EXPECT_EQ(fs.ThousandSeparator, '.');
}

}  // namespace
}  // namespace spreadsheet::model

namespace spreadsheet::model {
namespace {

TEST(ExcelBinaryMappings, ErrorCodesBothWaysAndTheLimits) {
    const std::pair<std::uint8_t, TsErrorValue> codes[] = {
        {0x00, errEmptyIntersection}, {0x07, errDivideByZero}, {0x0F, errWrongType}, {0x17, errIllegalRef},
        {0x1D, errWrongName},         {0x24, errOverflow},     {0x2A, errArgError}};
    for (const auto& [code, value] : codes) {
        // These seven codes map both ways. An unmapped code such as 0x01 gives errOK, and values
        // without a code, including errOK, give 0x00.
        EXPECT_EQ(ErrorValueFromExcelCode(code), value) << int(code);
        EXPECT_EQ(ExcelCodeFromErrorValue(value), code) << int(code);
    }
    EXPECT_EQ(ErrorValueFromExcelCode(0x01), errOK);
    EXPECT_EQ(ExcelCodeFromErrorValue(errFormulaNotSupported), 0x00);
    EXPECT_EQ(ExcelCodeFromErrorValue(errOK), 0x00);
    TsFormatLimits limits;
    // The limits of the binary Excel format: 65536 rows, 256 columns, 64 palette colours,
    // 31-character sheet names and 32000-character text cells.
    SetBinaryExcelLimits(limits);
    EXPECT_EQ(limits.MaxRows, 65536);
    EXPECT_EQ(limits.MaxCols, 256);
    EXPECT_EQ(limits.MaxPaletteColors, 64);
    EXPECT_EQ(limits.MaxSheetNameChars, 31);
    EXPECT_EQ(limits.MaxTextCellChars, 32000);
}

}  // namespace
}  // namespace spreadsheet::model

/*
 * Checks the text conversions behind number formats with table-driven cases: rational
 * approximation of a float, number text whose decimal and thousands separators are inferred,
 * fraction text, HTML lengths converted to points, and ISO 8601 date, time and duration text. Each
 * row is passed to the function and every output is compared with the row. Most outputs start with
 * values no row expects, so an output the call leaves unwritten fails the row. Failures are
 * checked by exception type and by message text. One test switches the process time zone through a
 * scoped helper that restores TZ on exit.
 */
#include "SpreadErrors.h"
#include "SpreadNumFormat.h"
#include "SpreadNumFormatTestSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace spreadsheet::model {
namespace {

// Rows give the value, the largest denominator, and the expected numerator and denominator. A
// wider bound allows a closer fraction: 3.14159 gives 22/7 under 100 and 355/113 under 1000. The
// sign goes on the numerator, so -0.5 gives -1/2.
TEST(ApproximateFraction, ContinuedFractionsBelowTheBound) {
    struct {
        double Value;
        std::int64_t MaxDen, Num, Den;
    } cases[] = {
        {0.75, 10, 3, 4},      {0.333, 10, 1, 3},   {3.14159, 100, 22, 7}, {3.14159, 1000, 355, 113},
        {0.1, 10, 0, 1},       {0.0001, 10, 0, 10}, {2, 10, 2, 1},         {-0.5, 10, -1, 2},
        {0.5, 100, 1, 2},      {1.5, 10, 3, 2},
        // A bound of one or less gives the nearest integer.
        {2.6, 1, 3, 1},        {-2.4, 0, -2, 1},    {0.2, 1, 0, 1},
    };
    for (const auto& c : cases) {
        // Both outputs start at 99, so a row fails if the call leaves either one unwritten.
        std::int64_t num = 99, den = 99;
        ApproximateFraction(c.Value, c.MaxDen, num, den);
        EXPECT_EQ(num, c.Num) << c.Value << " / " << c.MaxDen;
        EXPECT_EQ(den, c.Den) << c.Value << " / " << c.MaxDen;
    }
    std::int64_t num = 0, den = 0;
    // 1e19 is past the largest 64-bit integer, about 9.22e18, so no numerator can hold it; both
    // signs raise ESpreadsheet.
    EXPECT_EQ(MessageOf([&] { ApproximateFraction(1e19, 10, num, den); }), "Range error");
    EXPECT_THROW(ApproximateFraction(-1e19, 10, num, den), ESpreadsheet);
}

// Rows give the result, the value, the decimal and thousands separators (0 where none was seen)
// and whether a warning is expected. One separator followed by exactly three digits, as in 1,234,
// is taken as a decimal and warned about. Four digits, as in 1.2345, leave no doubt. Two groups,
// as in 1,234,567, make it a thousands separator. A trailing % divides by 100.
TEST(TryTextToFloatAutoSeparators, SeparatorsDecidedByTheText) {
    struct {
        const char* Text;
        bool Ok;
        double Value;
        char Dec, Th;
        bool Warned;
    } cases[] = {
        {"1.234,56", true, 1234.56, ',', '.', false}, {"1,234.56", true, 1234.56, '.', ',', false},
        {"1,234", true, 1.234, ',', 0, true},         {"1.234", true, 1.234, '.', 0, true},
        {"1.2345", true, 1.2345, '.', 0, false},      {"1,234,567", true, 1234567, 0, ',', false},
        {"12,5 %", true, 0.125, ',', 0, false},       {"12%", true, 0.12, 0, 0, false},
        {"1e3", true, 1000, 0, 0, false},             {"-12", true, -12, 0, 0, false},
        {"1,23,4", false, 0, 0, 0, false},            {"1.23,4", false, 0, 0, 0, false},
        {"12a", false, 0, 0, 0, false},               {"a1,5", false, 0, 0, 0, false},
        {"", false, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        double value = 0;
        // The 'x' separators and the "old" warning must be overwritten; when a row expects no
        // warning, the warning must be cleared to an empty string.
        char dec = 'x', th = 'x';
        std::string warning = "old";
        ASSERT_EQ(TryTextToFloatAutoSeparators(c.Text, value, dec, th, warning), c.Ok);
        if (!c.Ok) continue;
        EXPECT_DOUBLE_EQ(value, c.Value);
        EXPECT_EQ(dec, c.Dec);
        EXPECT_EQ(th, c.Th);
        // The warning quotes the whole input text in double quotes.
        EXPECT_EQ(warning, c.Warned ? "Assuming usage of decimal separator in \"" + std::string(c.Text) + "\"." : "");
    }
}

// Only a whole number, blanks and a fraction, or a fraction alone, convert;
// every digit counts, and anything else is no fraction.
TEST(TryFractionTextToFloat, MixedPlainAndFailing) {
    // Digits counts the denominator's digits: 16 gives 2 and 100 gives 3. Mixed tells a whole part
    // plus a fraction from a lone fraction. Runs of blanks between the parts, and blanks around
    // the text, are accepted.
    const struct {
        const char* Text;
        double Value;
        bool Mixed;
        int Digits;
    } good[] = {
        {"1 1/2", 1.5, true, 1},
        {"3/16", 0.1875, false, 2},
        {"1  3/4", 1.75, true, 1},
        {"12 1/100", 12.01, true, 3},
        {" 3/4 ", 0.75, false, 1},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.Text);
        double value = 0;
        // mixed starts as the opposite of the expected flag, so the call must set it.
        bool mixed = !c.Mixed;
        int digits = 0;
        ASSERT_TRUE(TryFractionTextToFloat(c.Text, value, mixed, digits));
        EXPECT_DOUBLE_EQ(value, c.Value);
        EXPECT_EQ(mixed, c.Mixed);
        EXPECT_EQ(digits, c.Digits);
    }
    double value = 0;
    bool mixed = false;
    int digits = 0;
    // These are refused: a sign, a zero denominator, a second slash, an empty side of the slash,
    // blanks beside the slash, a whole number alone, and extra tokens before or after the
    // fraction.
    for (const char* bad : {"-1/2", "1/0", "1/2/3", "1/", "/2", "12", "1 x/2", "", "1/2 3", "1 2 3/4",
                            "1 /2", "1/ 2", "1 2", "1 1/2 x"})
        EXPECT_FALSE(TryFractionTextToFloat(bad, value, mixed, digits)) << bad;
}

TEST(HTMLLengthTextToPts, UnitsAndTheirErrors) {
    // Points are counted at 72 per inch. So 10px is 10 / 96 * 72 = 7.5, and 2.54cm and 25.4mm are
    // each one inch. A second argument gives the unit for a bare number. A comma decimal is not
    // read as a number.
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("1in"), 72);
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("10px"), 7.5);
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("12", "pt"), 12);
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("12pt"), 12);
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("2.54cm"), 72);
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("25.4mm"), 72);
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("2", "in"), 144);
    EXPECT_EQ(MessageOf([] { HTMLLengthTextToPts("5em"); }), "Unknown length units");
    EXPECT_EQ(MessageOf([] { HTMLLengthTextToPts("abc"); }), "No valid number or units (abc)");
    EXPECT_EQ(MessageOf([] { HTMLLengthTextToPts("1,5pt"); }), "No valid number or units (1,5pt)");
    EXPECT_THROW(HTMLLengthTextToPts("5em"), ESpreadsheet);
    // Pixels are counted whole: a count no 64-bit integer holds is refused, not rounded.
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("9e18px"), 9e18 / 96 * 72);
    // The limit lies between 9e18 and 9.3e18, on either side of the largest 64-bit integer (about
    // 9.22e18). The negative forms fail the same way.
    for (const char* huge : {"1e308px", "-1e308px", "9.3e18px", "-9.3e18px"})
        EXPECT_EQ(MessageOf([&] { HTMLLengthTextToPts(huge); }), std::string("No valid number or units (") + huge + ")");
    // Points are not counted whole, so even 1e308 is returned unchanged.
    EXPECT_DOUBLE_EQ(HTMLLengthTextToPts("1e308pt"), 1e308);
}

// Runs a check under a time zone of its own, restored afterwards.
class InTimeZone {
public:
    explicit InTimeZone(const char* zone) {
        // The old value is copied into a string before setenv runs, because setenv may replace the
        // storage that getenv's pointer refers to. FHad tells an unset TZ apart from one that was
        // set.
        if (const char* tz = std::getenv("TZ")) FSaved = tz, FHad = true;
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ; without it, local-time conversions would keep using
        // the old zone.
        tzset();
    }
    ~InTimeZone() {
        // Puts back exactly the earlier state: either the saved value or no TZ at all.
        if (FHad) setenv("TZ", FSaved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string FSaved;
    bool FHad = false;
};

TEST(ISO8601TextToDateTime, DatesTimesOffsetsAndDurations) {
    // EncodeDate gives whole days, so adding 0.5 gives noon. A second is 1 / 86400 of a day.
    const double noon = runtime::EncodeDate(2024, 1, 31) + 0.5;
    EXPECT_DOUBLE_EQ(ISO8601TextToDateTime("2024-01-31T12:00:00"), noon);
    EXPECT_NEAR(ISO8601TextToDateTime("2024-01-31T12:00:00.5"), noon + 0.5 / 86400, 1e-9);
    EXPECT_NEAR(ISO8601TextToDateTime("PT1H30M0S"), 1.5 / 24, 1e-12);
    // A duration is kept as a length in days, so 26 hours becomes 1 + 2/24 and does not wrap to 2
    // hours.
    EXPECT_NEAR(ISO8601TextToDateTime("PT26H"), 1 + 2.0 / 24, 1e-12);
    EXPECT_NEAR(ISO8601TextToDateTime("PT30M"), 0.5 / 24, 1e-12);
    EXPECT_NEAR(ISO8601TextToDateTime("PT1M30.5S"), 90.5 / 86400, 1e-12);
    // Empty text and a date with no time part both give 0 instead of raising.
    EXPECT_EQ(ISO8601TextToDateTime(""), 0);
    EXPECT_EQ(ISO8601TextToDateTime("2024-01-31"), 0);
    {
        // Brazil has kept UTC-3 all year since 2019.
        InTimeZone zone("America/Sao_Paulo");
        // Zoned times are converted to local time. 15:00 UTC is noon at UTC-3, and 17:30 at +02:30
        // is also 15:00 UTC, so every row gives the same local noon.
        EXPECT_NEAR(ISO8601TextToDateTime("2024-01-31T15:00:00Z"), noon, 1e-9);
        EXPECT_NEAR(ISO8601TextToDateTime("2024-01-31T15:00:00+00:00"), noon, 1e-9);
        EXPECT_NEAR(ISO8601TextToDateTime("2024-01-31T12:00:00-03:00"), noon, 1e-9);
        EXPECT_NEAR(ISO8601TextToDateTime("2024-01-31T17:30:00+0230"), noon, 1e-9);
        EXPECT_NEAR(ISO8601TextToDateTime("2024-01-31T12:00:00.25-03:00"), noon + 0.25 / 86400, 1e-9);
    }
    // An out-of-range month or hour, words in place of numbers, and an offset with seconds all
    // raise EConvertError.
    for (const char* bad : {"2024-13-01T12:00:00", "2024-01-31T25:00:00", "2024-01-31Tnoon", "PTxH",
                            "2024-01-31T12:00:00+3:0:0"})
        EXPECT_THROW(ISO8601TextToDateTime(bad), runtime::EConvertError) << bad;
}

}  // namespace
}  // namespace spreadsheet::model

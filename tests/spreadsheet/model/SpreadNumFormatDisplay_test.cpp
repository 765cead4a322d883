#include "SpreadNumFormat.h"
#include "SpreadNumFormatTestSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace spreadsheet::model {
namespace {

using testing::CommaSettings;
using testing::ParamsOf;
using testing::PointSettings;

struct TDisplayCase {
    const char* Format;
    double Value;
    const char* Point;  // under "." decimals and "," thousands
    const char* Comma;  // under "," decimals and "." thousands, Portuguese names
};

// 2024-01-31 is a Wednesday.
const double Jan31 = 45322;

const TDisplayCase DisplayCases[] = {
    // Sections, signs and rounding.
    {"0.00", 1.5, "1.50", "1,50"},
    {"0.00", -1.5, "-1.50", "-1,50"},
    {"0.00", -0.001, "0.00", "0,00"},
    {"0.00", 0.125, "0.13", "0,13"},
    {"0.00", 2.675, "2.68", "2,68"},
    {"0", 2.5, "3", "3"},
    {"0", -2.5, "-3", "-3"},
    {"0.00", 9.999, "10.00", "10,00"},
    {"0.00;(0.00)", -1.5, "(1.50)", "(1,50)"},
    {"0.00;(0.00)", 1.5, "1.50", "1,50"},
    {"0;-0;\"zero\"", 0, "zero", "zero"},
    {"0;-0;\"zero\"", -3, "-3", "-3"},
    {"000", 7, "007", "007"},
    {"#", 0, "", ""},
    {"#.##", 0.5, ".5", ",5"},
    {"#.##", 12, "12", "12"},
    {"0.0#", 1.5, "1.5", "1,5"},
    {"0.0#", 1.256, "1.26", "1,26"},
    {"0.0??", 1.5, "1.5  ", "1,5  "},
    {"???", 5, "  5", "  5"},
    {".00", 12.5, "12.50", "12,50"},
    // Thousands and factors.
    {"#,##0", 1234567, "1,234,567", "1.234.567"},
    {"#,##0.00", -1234.5, "-1,234.50", "-1.234,50"},
    {"#,##0", 0, "0", "0"},
    {"#,###", 0, "", ""},
    {"#,##0,", 1234567, "1,235", "1.235"},
    {"0.0,,", 1234567, "1.2", "1,2"},
    {"000-0000", 5551234, "555-1234", "555-1234"},
    // A comma between digit placeholders groups; after the last one it scales;
    // no placeholder is lost beside it.
    {"#,", 1234567, "1235", "1235"},
    {"0,", 1234567, "1235", "1235"},
    {"#,\"x\"", 1234567, "1235x", "1235x"},
    {"#,#", 1234567, "1,234,567", "1.234.567"},
    {"#,##", 1234567, "1,234,567", "1.234.567"},
    {"##,#", 1234567, "1,234,567", "1.234.567"},
    {"#,0", 1234567, "1,234,567", "1.234.567"},
    {"0,0", 1234567, "1,234,567", "1.234.567"},
    {"0,00", 1234567, "1,234,567", "1.234.567"},
    {"#,###,##0", 1234567, "1,234,567", "1.234.567"},
    {"#,#", 0, "", ""},
    {"0,0", 5, "05", "05"},
    {"#,##0,000", 5, "0,005", "0.005"},
    {"0,0.00,", 1234567, "1,234.57", "1.234,57"},
    {"??,", 1234567, "1235", "1235"},
    {"0.0?,", 1234567, "1234.57", "1234,57"},
    // Exponents.
    {"0.00E+00", 12345, "1.23E+04", "1,23E+04"},
    {"0.00E+00", 0.00012345, "1.23E-04", "1,23E-04"},
    {"0.00E-00", 12345, "1.23E04", "1,23E04"},
    {"0.00E+00", -12345, "-1.23E+04", "-1,23E+04"},
    {"0.00E+00", 9.999, "1.00E+01", "1,00E+01"},
    {"0.00E+00", 0, "0.00E+00", "0,00E+00"},
    {"00.0E+0", 12345, "12.3E+3", "12,3E+3"},
    // Fractions.
    {"# ?/?", 1.5, "1 1/2", "1 1/2"},
    {"# ?/?", 0.5, " 1/2", " 1/2"},
    {"# ?/?", -1.5, "-1 1/2", "-1 1/2"},
    {"# ?/?", 2, "2    ", "2    "},
    // Convergents only: the best below 100 would be 14/99.
    {"# ?\?/?\?", 3.14159, "3  1/7 ", "3  1/7 "},
    {"# ??\?/??\?", 3.14159, "3  16/113", "3  16/113"},
    {"?/?", 0.75, "3/4", "3/4"},
    {"?/?", 0, "0/1", "0/1"},
    {"# ?/?", 0, "0    ", "0    "},
    {"# ?/?", 0.999, "1    ", "1    "},
    {"# ?/16", 1.5, "1 8/16", "1 8/16"},
    {"?\?/?\?", 0.75, " 3/4 ", " 3/4 "},
    // Percent, literals, colours, currency.
    {"0%", 0.125, "13%", "13%"},
    {"0.00%", 0.5, "50.00%", "50,00%"},
    {"[Red]0.00", -2, "-2.00", "-2,00"},
    {"0.00 \"kg\"", 3, "3.00 kg", "3,00 kg"},
    {"[$R$] #,##0.00;-[$R$] #,##0.00", -1234.5, "-R$ 1,234.50", "-R$ 1.234,50"},
    {"0_)", 5, "5 ", "5 "},
    {"\\$0", 5, "$5", "$5"},
    {"General", 1.5, "1.5", "1,5"},
    {"General", -0.25, "-0.25", "-0,25"},
    {"@", 12.5, "12.5", "12,5"},
    // Dates and times.
    {"dd/mm/yyyy", Jan31, "31/01/2024", "31/01/2024"},
    {"d/m/yy", Jan31, "31/1/24", "31/1/24"},
    {"dd-mmm-yyyy", Jan31, "31-Jan-2024", "31-jan-2024"},
    {"dddd, d mmmm yyyy", Jan31, "Wednesday, 31 January 2024", "quarta-feira, 31 janeiro 2024"},
    {"ddd mmm", Jan31, "Wed Jan", "qua jan"},
    {"yyyy-mm-dd hh:nn:ss", Jan31 + 0.75, "2024-01-31 18:00:00", "2024-01-31 18:00:00"},
    // The calendar's last day; its last second has no next day to round into.
    {"dd/mm/yyyy", 2958465.5, "31/12/9999", "31/12/9999"},
    {"yyyy", 2958465.9999999, "9999", "9999"},
    {"dd/mm/yyyy hh:mm:ss", 2958465.9999999, "31/12/9999 23:59:59", "31/12/9999 23:59:59"},
    {"dd/mm/yyyy hh:mm:ss.000", 2958465.999999996, "31/12/9999 23:59:59.999", "31/12/9999 23:59:59,999"},
    {"dd/mm/yyyy hh:mm:ss", 2958464.9999999, "31/12/9999 00:00:00", "31/12/9999 00:00:00"},
    // Before 30 December 1899: the day of the whole part towards zero, the
    // time of the fraction's magnitude; before 1 January 0001 the general form.
    {"dd/mm/yyyy", -1.5, "29/12/1899", "29/12/1899"},
    {"dddd dd/mm/yyyy hh:mm", -1.5, "Friday 29/12/1899 12:00", "sexta-feira 29/12/1899 12:00"},
    {"dd/mm/yyyy;dd/mm/yyyy \"ago\"", -2.25, "28/12/1899 ago", "28/12/1899 ago"},
    {"dd/mm/yyyy hh:mm", -0.25, "30/12/1899 06:00", "30/12/1899 06:00"},
    {"dd/mm/yyyy hh:mm:ss", -693593.9999999, "01/01/0001 23:59:59", "01/01/0001 23:59:59"},
    {"d/m/yyyy", -657434, "1/1/0100", "1/1/0100"},
    {"dd/mm/yyyy", -693594, "-693594", "-693594"},
    {"dd/mm/yyyy", -1e300, "-1E300", "-1E300"},
    {"[h]:mm", -1.5, "36:00", "36:00"},
    {"hh:mm", 0.75, "18:00", "18:00"},
    {"h:mm", 0.25 + 1.0 / 1440, "6:01", "6:01"},
    {"hh:mm:ss", 0.5 + 0.4 / 86400, "12:00:00", "12:00:00"},
    {"hh:mm:ss", 0.5 + 0.6 / 86400, "12:00:01", "12:00:01"},
    {"hh:mm:ss.0", 0.5 + 1.26 / 86400, "12:00:01.3", "12:00:01,3"},
    {"nn:ss.zzz", 1.2345 / 86400, "00:01.235", "00:01,235"},
    {"hh:mm AM/PM", 0.75, "06:00 PM", "06:00 PM"},
    {"hh:mm AM/PM", 0, "12:00 AM", "12:00 AM"},
    {"h:mm a/p", 0.25, "6:00 a", "6:00 a"},
    {"h:mm ampm", 0.75, "6:00 PM", "6:00 PM"},
    {"[h]:mm", 1.5, "36:00", "36:00"},
    {"[mm]:ss", 1.5 / 24, "90:00", "90:00"},
    {"[ss]", 2.0 / 1440, "120", "120"},
    {"[hh]:mm", 0.25, "06:00", "06:00"},
    // A 12-hour marker without hour, minute or second letters still tells the
    // half of the day.
    {"AM/PM", 0.25, "AM", "AM"},
    {"AM/PM", 0.5, "PM", "PM"},
    {"AM/PM", 0.75, "PM", "PM"},
    {"AM/PM", Jan31 + 0.75, "PM", "PM"},
    {"\"x\" AM/PM", 0.75, "x PM", "x PM"},
    {"a/p", 0.6, "p", "p"},
    {"ampm", 0.2, "AM", "AM"},
    {"AM/PM", 1e300, "AM", "AM"},
    // Month or minute defaulting to a month does not count as a date beside
    // the percent.
    {"mm%", 0.3125, "01%", "01%"},
};

TEST(FormatNumberText, UnderPointAndCommaSettings) {
    for (const auto& c : DisplayCases) {
        SCOPED_TRACE(std::string(c.Format) + " / " + std::to_string(c.Value));
        const auto point = PointSettings();
        const auto comma = CommaSettings();
        ASSERT_EQ(TsNumFormatParser(c.Format, point).Status(), psOK);
        auto pointParams = ParamsOf(c.Format, point);
        auto commaParams = ParamsOf(c.Format, comma);
        EXPECT_EQ(FormatNumberText(&pointParams, point, c.Value), c.Point);
        EXPECT_EQ(FormatNumberText(&commaParams, comma, c.Value), c.Comma);
    }
}

TEST(FormatNumberText, NoFormatNaNAndValuesNoCalendarHolds) {
    const auto fs = CommaSettings();
    EXPECT_EQ(FormatNumberText(nullptr, fs, 1234.5), "1234,5");
    EXPECT_EQ(FormatNumberText(nullptr, fs, 1e20), "1E20");
    EXPECT_EQ(GeneralNumberText(PointSettings(), 0.1 + 0.2), "0.3");
    auto params = ParamsOf("0.00", fs);
    EXPECT_EQ(FormatNumberText(&params, fs, std::numeric_limits<double>::quiet_NaN()), "");
    auto date = ParamsOf("dd/mm/yyyy", fs);
    EXPECT_EQ(FormatNumberText(&date, fs, 1e12), "1000000000000");
    EXPECT_EQ(FormatNumberText(&date, fs, 2958466), "2958466");  // 1 January 10000
    auto huge = ParamsOf("0.00", fs);
    EXPECT_EQ(FormatNumberText(&huge, fs, 1e20), "100000000000000000000,00");
}

// What a format shows, its written form (base and Excel dialect) shows again:
// the written form parses with the same status and shows the same text, under
// both settings. Where the model's reading and the written form could not
// agree, the model reads the format as the written text reads: a bracket
// without a symbol stands for nothing ("#,[$]##" groups as "#,##" does).
TEST(FormatNumberText, WrittenFormsShowWhatTheFormatShows) {
    const struct {
        const char* Format;
        const char* Written;  // both dialects
        double Value;
        const char* Shown;    // under "." decimals and "," thousands
    } cases[] = {
        {"hh \"ampm\"", "hh \"ampm\"", 1, "00 ampm"},
        {"hh:mm ampm", "hh:mm AM/PM", 0.75, "06:00 PM"},
        {"#,[$]##", "#,##", 1234567, "1,234,567"},
        {"0,[$]0.0", "0,0.0", 1234567, "1,234,567.0"},
        {"#,[$-409]##", "#,##", 1234567, "1,234,567"},
        {"0[$],", "0,", 1234567, "1235"},
        {"0.0[$]?,", "0.0?,", 1234567, "1234.57"},
        {"yy[$]yy", "yyyy", 45322, "2024"},
        {"h:mm a[$]m", "h:mm am", 0.75, "6:00 PM"},
        {"[$]", "General", 1.5, "1.5"},
        {"h,.0", "h,.0", 1, "0,.0"},
        {"s,./", "s,./", 1, "0,./"},
        {",/n,./", ",/m,./", 1, ",/12,./"},
        {"h-:mm", "h-:mm", 0.75, "18-:00"},
        {"h,\\h", "h,\\h", 0.75, "18,h"},
        {"h\",\"0", "h\",\"0", 0.75, "18,1"},
        {"yyyy-mm-dd", "yyyy\"-\"mm\"-\"dd", 45322, "2024-01-31"},
        {"ss.0-.0", "ss.0-.0", 0.500015, "01.3-.3"},
        {"s,A.00", "s,A.00", 1.75, "0,PM.00"},
        {"m,[$€-407]A.@", "m,[$€]A.@", 1, "12,€AM.1"},
        // An empty literal keeps apart what would run together.
        {"hh:mm An", "hh:mm A\"\"m", 0.75, "06:00 PM12"},
        {"mm\"USD\".0", "mm\"\"[$USD].0", 1, "12USD1.0"},
    };
    const auto point = PointSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        const TsNumFormatParser parser(c.Format, point);
        ASSERT_EQ(parser.Status(), psOK);
        EXPECT_EQ(parser.ResultFormatString(), c.Written);
        EXPECT_EQ(TsExcelNumFormatParser(c.Format, point).ResultFormatString(), c.Written);
        auto params = ParamsOf(c.Format, point);
        EXPECT_EQ(FormatNumberText(&params, point, c.Value), c.Shown);
    }

    std::vector<std::string> formats;
    for (const auto& c : cases) formats.emplace_back(c.Format);
    for (const auto& c : DisplayCases) formats.emplace_back(c.Format);
    for (const char* f : {"#,", "#,\"x\"", "0,\"\"0", "?,?", "0.0?,,", "# ?/?", "?\?/?\?", "[Red]-0.0;[Blue]0",
                          "dd/mm/yyyy hh:mm:ss.00", "mm:ss.0", "[ss].00", "d-m", "d-/m", "hh:mm:ss a/p",
                          "\"ampm\" hh", "y\\y", "h-.00", "0[$-409]0", "[$-409]h:mm AM/PM", "[$€-407]0.00"})
        formats.emplace_back(f);
    const double values[] = {0, 1, -1.5, 0.75, 1234.567, 1234567, 45322.5125, -0.001};
    for (const auto& fs : {point, CommaSettings()}) {
        for (const std::string& format : formats) {
            SCOPED_TRACE(format);
            const TsNumFormatParser first(format, fs);
            ASSERT_EQ(first.Status(), psOK);
            const auto shown = ParamsOf(format, fs);
            for (const std::string& written :
                 {first.ResultFormatString(), TsExcelNumFormatParser(format, fs).ResultFormatString()}) {
                SCOPED_TRACE(written);
                const TsNumFormatParser again(written, fs);
                ASSERT_EQ(again.Status(), psOK);
                EXPECT_EQ(again.ResultFormatString(), written);
                const auto reread = ParamsOf(written, fs);
                for (double v : values)
                    EXPECT_EQ(FormatNumberText(&reread, fs, v), FormatNumberText(&shown, fs, v)) << v;
            }
        }
    }
}

// A date format shows a value before 30 December 1899 as the cell without a
// format does: its day and time as the run-time formatting decodes them.
TEST(FormatNumberText, NegativeDateTimesShowAsTheUnformattedCell) {
    const auto fs = PointSettings();
    auto params = ParamsOf("dd/mm/yyyy hh:mm:ss", fs);
    for (double value : {-1.5, -0.25, -1e-9, -1.75, -36525.75, -657434.5, -693593.5, -693593.9999999}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FormatNumberText(&params, fs, value),
                  runtime::FormatDateTime("dd/mm/yyyy hh:nn:ss", value, fs));
    }
}

// A plain fraction whose numerator no 64-bit integer holds shows the general
// form of the value; the mixed form and values just inside the range still show
// as fractions.
TEST(FormatNumberText, FractionsBeyondTheIntegersShowTheGeneralForm) {
    const auto fs = CommaSettings();
    const struct {
        const char* Format;
        double Value;
        const char* Text;
    } cases[] = {
        {"?/?", 1.5e19, "1,5E19"},
        {"?/?", -1.5e19, "-1,5E19"},
        {"?/#", 9.3e18, "9,3E18"},
        {"?\?/?\?", 1e308, "1E308"},
        {"?/?;(?/?)", -1e300, "-1E300"},
        {"?/16", 1e18, "1E18"},
        {"?/?", 9e18, "9000000000000000000/1"},
        {"?/16", 5e17, "8000000000000000000/16"},
        {"# ?/?", 1.5e19, "15000000000000000000    "},
        {"# ?/16", 1e19, "10000000000000000000     "},
    };
    for (const auto& c : cases) {
        auto params = ParamsOf(c.Format, fs);
        EXPECT_EQ(FormatNumberText(&params, fs, c.Value), c.Text) << c.Format << " " << c.Value;
    }
}

}  // namespace
}  // namespace spreadsheet::model

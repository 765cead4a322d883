/*
 * Tests the date-text helpers. DataTextoParaDataHora accepts the many shapes of date found in NFe
 * files, and TextoParaDataHora parses with an explicit format. ParseDataHora, AjustarData and
 * RemoverTimeZone normalise text before parsing, and the Br and compact formatters produce output.
 * Tests on DecimalSeparatorTest run once with "." and once with "," as the decimal separator, and
 * the fixture restores the global FormatSettings after each run.
 */
#include "DFeUtil.DateTime.h"
#include "DecimalSeparatorFixture.h"

#include <gtest/gtest.h>

using namespace nfe::model;

namespace {
// Builds an expected TDateTime with zero milliseconds.
runtime::TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return runtime::EncodeDateTime(y, m, d, h, n, s, 0); }
}  // namespace

class DateParsing : public DecimalSeparatorTest {};
// Instantiates DateParsing for both separators, naming the runs Point and Comma.
NFE_BOTH_DECIMAL_SEPARATORS(DateParsing);

TEST_P(DateParsing, AcceptsTheShapesNFeFilesWrite) {
    // The zone and any fraction of a second are dropped, so all four ISO texts give the same
    // value. Year-and-month shapes get day 1, month names in Portuguese or English are read, and
    // "", "0" and an all-zero dashed date give 0.
    struct { const char* text; const char* format; runtime::TDateTime value; } cases[] = {
        {"2024-05-01T10:20:30-03:00", "", DT(2024, 5, 1, 10, 20, 30)},
        {"2024-05-01T10:20:30+01:00", "", DT(2024, 5, 1, 10, 20, 30)},
        {"2024-05-01T10:20:30Z", "", DT(2024, 5, 1, 10, 20, 30)},
        {"2024-05-01T10:20:30.5-03:00", "", DT(2024, 5, 1, 10, 20, 30)},
        {"2024-05-01", "", DT(2024, 5, 1)},
        {"2024-05-01 10:20", "", DT(2024, 5, 1, 10, 20)},
        {"202405", "", DT(2024, 5, 1)},
        {"20240501", "", DT(2024, 5, 1)},
        {"2024/05", "", DT(2024, 5, 1)},
        {"05/2024", "DD/MM/YYYY", DT(2024, 5, 1)},
        {"1/5/24", "DD/MM/YYYY", DT(2024, 5, 1)},
        {"01/dez/2023", "DD/MM/YYYY", DT(2023, 12, 1)},
        {"01-Oct-2023", "DD/MM/YYYY", DT(2023, 10, 1)},
        {"", "", 0},
        {"0", "", 0},
        {"0000-00-00", "", 0},
    };
    for (auto c : cases) EXPECT_DOUBLE_EQ(DataTextoParaDataHora(c.text, c.format), c.value) << c.text;
    // The one-argument form parses an ISO date the same way.
    EXPECT_DOUBLE_EQ(DataTextoParaDataHora("2024-05-01"), DT(2024, 5, 1));
}

TEST_P(DateParsing, RejectsTextThatIsNoDate) {
    // These raise instead of giving 0: an all-zero slashed date (unlike the dashed one), a
    // non-digit month, month 13, 30 February and plain letters.
    for (const char* bad : {"00/00/0000", "2024/0A/01", "2024-13-01", "2024-02-30", "abc/def"})
        EXPECT_THROW(DataTextoParaDataHora(bad), runtime::EConvertError) << bad;
    try {
        // AjustarData itself rejects the non-digit month and names the bad field in the message.
        AjustarData("2024/0A/01");
        ADD_FAILURE();
    } catch (const runtime::EConvertError& e) {
        EXPECT_EQ(e.Message(), "\"0A\" is an invalid integer");
    }
}

// The format fixes the field order and separator; a trailing zone is dropped, and a day-first
// format against year-first text raises.
TEST_P(DateParsing, TextoParaDataHoraUsesTheFormatsOrderAndSeparator) {
    EXPECT_DOUBLE_EQ(TextoParaDataHora("2024-05-01", "YYYY-MM-DD"), DT(2024, 5, 1));
    EXPECT_DOUBLE_EQ(TextoParaDataHora("01.05.2024 10:20:30", "DD.MM.YYYY hh:nn:ss"), DT(2024, 5, 1, 10, 20, 30));
    EXPECT_DOUBLE_EQ(TextoParaDataHora("01/05/2024", "DD/MM/YYYY"), DT(2024, 5, 1));
    EXPECT_DOUBLE_EQ(TextoParaDataHora("2024/05/01 23:59:59-02:00", "YYYY/MM/DD"), DT(2024, 5, 1, 23, 59, 59));
    EXPECT_EQ(TextoParaDataHora("0", "YYYY-MM-DD"), 0);
    EXPECT_EQ(TextoParaDataHora("", "YYYY-MM-DD"), 0);
    EXPECT_THROW(TextoParaDataHora("2024-05-01", "DD-MM-YYYY"), runtime::EConvertError);
}

TEST(DateHelpers, Normalising) {
    // ISO text becomes slashes and a space, loses its fraction and keeps its zone; a padded,
    // month-named date is trimmed and turned into digits.
    EXPECT_EQ(ParseDataHora("2024-05-01T10:20:30.123-03:00"), "2024/05/01 10:20:30-03:00");
    EXPECT_EQ(ParseDataHora(" 1/mai/2024 "), "01/05/2024");
    // A year and month gain day 01 and a padded month.
    EXPECT_EQ(AjustarData("2024/5"), "2024/05/01");
    EXPECT_THROW(AjustarData("5/2024"), runtime::EConvertError);  // only 7 characters get a day
    // A seven-character text gets the day in front only when its first "/" is the third character.
    try {
        DataTextoParaDataHora("T/a/bcde");
        ADD_FAILURE();
    } catch (const runtime::EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid date : \"/A/BCDE/01\"");
    }
    // The two-digit year 99 becomes 2099.
    EXPECT_EQ(AjustarData("1/5/99"), "01/05/2099");
    EXPECT_EQ(AjustarData("20240501"), "20240501");
    EXPECT_EQ(RemoverTimeZone(" 10:20-03:00 "), "10:20");
    EXPECT_EQ(RemoverTimeZone("10:20z"), "10:20");
    // A zone written without a colon is not recognised and stays.
    EXPECT_EQ(RemoverTimeZone("10:20-0300"), "10:20-0300");
}

TEST_P(DateParsing, FormattingOut) {
    runtime::TDateTime v = DT(2024, 5, 1, 9, 8, 7);
    EXPECT_EQ(DateTimeTodh(v), "2024-05-01T09:08:07");
    EXPECT_EQ(DateTimeTodhUTC(v, "-03:00"), "2024-05-01T09:08:07-03:00");
    // The fixture's TearDown undoes these separator changes.
    runtime::FormatSettings().DateSeparator = '-';
    runtime::FormatSettings().TimeSeparator = '.';
    // The Br formatters write "/" and ":" whatever the separators are set to.
    EXPECT_EQ(FormatDateBr(v), "01/05/2024");
    // The time is not kept even when the format asks for hours and minutes.
    EXPECT_EQ(FormatDateBr(v, "DD/MM/YYYY hh:nn"), "01/05/2024 00:00");
    EXPECT_EQ(FormatDateTimeBr(v), "01/05/2024 09:08:07");
    EXPECT_EQ(DTtoS(v), "20240501090807");
    // Text is trimmed and may hold 8 or 14 digits; an invalid month or non-digits give 0 instead
    // of raising.
    EXPECT_DOUBLE_EQ(CompactoParaDataHora(" 20240501090807 "), v);
    EXPECT_DOUBLE_EQ(CompactoParaDataHora("20240501"), DT(2024, 5, 1));
    EXPECT_EQ(CompactoParaDataHora("20241301000000"), 0);
    EXPECT_EQ(CompactoParaDataHora("abc"), 0);
}

/*
 * Tests the runtime's text conversions against exact results and exact EConvertError messages:
 * integers, floats read and written with the settings' separators, day-count dates and their
 * calendar limits, dates and times read and written through a TFormatSettings, the quoting of long
 * input in messages, the escaping of non-UTF-8 bytes in messages, mask formatting and loading
 * settings from the locale. MessageOf turns a throw into a comparable string. The float tests run
 * once per decimal separator. The settings tests save the process-wide FormatSettings() and
 * restore it, because other tests read it.
 */
#include "DecimalSeparatorFixture.h"
#include "RunTime.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <gtest/gtest.h>
#include <vector>

using namespace runtime;

namespace {

// Runs f and returns the EConvertError message. It returns "<no error>" when nothing throws, so a
// missing throw shows as a readable mismatch. Other exception types pass through and fail the
// test.
template <class F>
std::string MessageOf(F f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "<no error>";
}

}  // namespace

TEST(StrToInt, AcceptsSignedDecimalAndRejectsTheRestWithTheRunTimeMessage) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("+0012"), 12);
    // The lowest 32-bit value is accepted, while one past the highest, 2147483648, is rejected
    // below.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483648LL);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    // The rejected inputs are: empty, a sign alone, trailing letters, a trailing blank, 32-bit
    // overflow, a hex prefix and a decimal point. Each gives the same message quoting the input.
    for (const char* bad : {"", "-", "12a", "1 ", "2147483648", "0x10", "1.0"})
        EXPECT_EQ(MessageOf([&] { StrToInt(bad); }), "\"" + std::string(bad) + "\" is an invalid integer") << bad;
    // StrToIntDef returns the default instead of throwing.
    EXPECT_EQ(StrToIntDef("x", -99), -99);
}

// Each instance gets its decimal separator as a char from GetParam(). The tests below treat it as
// either '.' or ','.
class StrToFloatTest : public DecimalSeparatorTest {};
NFE_BOTH_DECIMAL_SEPARATORS(StrToFloatTest);

TEST_P(StrToFloatTest, ReadsOnlyTheSettingsSeparatorWhateverTheCLocale) {
    const std::string ds(1, GetParam());
    EXPECT_DOUBLE_EQ(StrToFloat("1234" + ds + "56"), 1234.56);
    EXPECT_DOUBLE_EQ(StrToFloat("-0" + ds + "5"), -0.5);
    EXPECT_DOUBLE_EQ(StrToFloat(ds + "25"), 0.25);
    // The exponent form needs no separator.
    EXPECT_DOUBLE_EQ(StrToFloat("1E3"), 1000.0);
    // Rewrites '.' into the instance's separator, so one literal serves both instances.
    auto local = [&ds](std::string s) {
        for (char& c : s) c = c == '.' ? ds[0] : c;
        return s;
    };
    // Negative zero keeps its sign bit.
    EXPECT_TRUE(std::signbit(StrToFloat(local("-0.00"))));
    // A trailing separator with no digits is accepted, and leading and trailing zeros are ignored.
    EXPECT_EQ(StrToFloat(local("5.")), 5.0);
    EXPECT_EQ(StrToFloat(local("00012.3400")), 12.34);
    // The separator that is not the settings' one is refused, e.g. "1,5" when the separator is
    // '.'.
    const std::string other = GetParam() == '.' ? "1,5" : "1.5";
    for (const std::string& bad : {std::string(), other, std::string("abc"), std::string("inf"), std::string("nan"),
                                   std::string("1e"), ds, std::string("1 2")})
        EXPECT_EQ(MessageOf([&] { StrToFloat(bad); }), "\"" + bad + "\" is an invalid float") << bad;
}

TEST_P(StrToFloatTest, FormatsWithTheSettingsSeparators) {
    // ts is the other character, so local swaps both, e.g. with ds ',' "1,234,567.89" becomes
    // "1.234.567,89".
    const char ds = GetParam(), ts = GetParam() == ',' ? '.' : ',';
    auto local = [&](std::string s) {
        for (char& c : s) c = c == '.' ? ds : c == ',' ? ts : c;
        return s;
    };
    EXPECT_EQ(FloatToStr(1234.5), local("1234.5"));
    // Large values take the exponent form, which has no separator and so skips local.
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FormatFloat(",0.00", 1234567.891), local("1,234,567.89"));
    // -0.001 rounds to zero and prints without a minus sign.
    EXPECT_EQ(FormatFloat("0.00", -0.001), local("0.00"));
    // '#' digits are optional, so 0.5 loses its leading zero.
    EXPECT_EQ(FormatFloat("#.##", 0.5), local(".5"));
    EXPECT_EQ(FormatFloat("0.0#", 2.0), local("2.0"));
    // The section after ';' formats negatives from the absolute value: -3.5 gives "(3.50)".
    EXPECT_EQ(FormatFloat("0.00;(0.00)", -3.5), local("(3.50)"));
    EXPECT_EQ(FormatFloat("\"R$ \"0.00", 3), local("R$ 3.00"));
    // Halves round away from zero on the decimal digits, not on the binary value.
    struct { const char* format; double value; const char* text; } rounding[] = {
        {"0.00", 0.125, "0.13"}, {"0", 2.5, "3"},       {"0", 0.5, "1"},         {"0.00", 2.675, "2.68"},
        {"0.00", 1.005, "1.01"}, {"0.00", -1.005, "-1.01"}, {",0.00", 999999.995, "1,000,000.00"},
        {"0.00", 0.0049, "0.00"}, {"0.000", 1e-20, "0.000"},
    };
    // For example, 2.675 is stored slightly below 2.675 in binary yet gives "2.68". 999999.995
    // carries through every digit and gains a thousands group.
    for (auto r : rounding) EXPECT_EQ(FormatFloat(r.format, r.value), local(r.text)) << r.format << " " << r.value;
}

// Day 1 is 31 December 1899, so 1 January 1900 is 2, and earlier days go negative.
TEST(DateEncoding, CountsDaysFrom30December1899) {
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2024, 5, 1), 45413.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 29), -1.0);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    int y, m, d, h, n, s, z;
    // A round trip keeps a leap day and the last millisecond.
    DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), y, m, d, h, n, s, z);
    EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, z}), std::vector<int>({2024, 2, 29, 23, 59, 59, 999}));
    // A negative value's time is its absolute fraction.
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    // -1.25 gives day -1, which is 29 December 1899, and fraction 0.25, which is hour 6.
    EXPECT_EQ(std::vector<int>({y, m, d, h}), std::vector<int>({1899, 12, 29, 6}));
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 5, 5)), 1);  // a Sunday
    // DateOf drops the time fraction: 45413.75 gives 45413.
    EXPECT_DOUBLE_EQ(DateOf(45413.75), 45413.0);
}

TEST(DateEncoding, RejectsImpossibleDatesAndTimesWithTheRunTimeMessages) {
    // The message shows the numbers unpadded, and 2023 has no 29 February.
    EXPECT_EQ(MessageOf([] { EncodeDate(2023, 2, 29); }), "2023-2-29 is not a valid date");
    EXPECT_EQ(MessageOf([] { EncodeDate(2000, 0, 0); }), "2000-0-0 is not a valid date");
    // The time message reads h:m:s.ms, and hour 24 and minute 60 are both out of range.
    EXPECT_EQ(MessageOf([] { EncodeTime(24, 0, 0, 0); }), "24:0:0.0 is not a valid time");
    EXPECT_EQ(MessageOf([] { EncodeTime(10, 60, 0, 5); }), "10:60:0.5 is not a valid time");
    // On failure TryEncodeDate returns false and leaves v at 7.
    TDateTime v = 7;
    EXPECT_FALSE(TryEncodeDate(1900, 13, 1, v));
    EXPECT_EQ(v, 7);
}

// A value whose day the calendar does not hold is refused by every routine that
// decodes it, before its day count would become an integer; the last
// millisecond before either end still decodes, and a time of the first or last
// day that would round into the day beyond stops at that day's last millisecond.
TEST(DateEncoding, ValuesOutsideTheCalendarRaiseTheRangeError) {
    int y, m, d, h, n, s, z;
    // 2958465 is 31 December 9999. 0.9999 of a day is 86391.36 s, which is 23:59:51.
    DecodeDateTime(2958465.9999, y, m, d, h, n, s, z);
    EXPECT_EQ(std::vector<int>({y, m, d, h, n}), std::vector<int>({9999, 12, 31, 23, 59}));
    // -693593 is 1 January 0001, and the absolute fraction 0.5 gives hour 12.
    DecodeDateTime(-693593.5, y, m, d, h, n, s, z);
    EXPECT_EQ(std::vector<int>({y, m, d, h}), std::vector<int>({1, 1, 1, 12}));
    // 0.999999996 of a day is 86399999.65 ms, which rounds to a whole day. At either end of the
    // calendar it stops at 23:59:59.999 instead.
    for (const double edge : {2958465.999999996, -693593.999999996}) {
        SCOPED_TRACE(edge);
        DecodeDateTime(edge, y, m, d, h, n, s, z);
        EXPECT_EQ(std::vector<int>({y, h, n, s, z}), std::vector<int>({edge > 0 ? 9999 : 1, 23, 59, 59, 999}));
        EXPECT_EQ(FormatDateTime("dd/mm/yyyy", edge), edge > 0 ? "31/12/9999" : "01/01/0001");
    }
    DecodeDateTime(2958464.999999996, y, m, d, h, n, s, z);  // any other day rounds into the next
    EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, z}), std::vector<int>({9999, 12, 31, 0, 0, 0, 0}));

    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double Value;
        const char* Message;
    } outside[] = {
        {1e308, "Date-time value 1E308 is out of range"},
        {-1e308, "Date-time value -1E308 is out of range"},
        {1e19, "Date-time value 1E19 is out of range"},
        {2958466, "Date-time value 2958466 is out of range"},        // 1 January 10000
        {2958465.9999999999, "Date-time value 2958466 is out of range"},  // rounds up to it
        {-693594, "Date-time value -693594 is out of range"},        // 31 December 0000
        {infinity, "Date-time value inf is out of range"},
        {std::numeric_limits<double>::quiet_NaN(), "Date-time value nan is out of range"},
    };
    // Each value must raise the same message from all four decoding routines.
    for (const auto& o : outside) {
        SCOPED_TRACE(o.Message);
        EXPECT_EQ(MessageOf([&] { DecodeDateTime(o.Value, y, m, d, h, n, s, z); }), o.Message);
        EXPECT_EQ(MessageOf([&] { DecodeDate(o.Value, y, m, d); }), o.Message);
        EXPECT_EQ(MessageOf([&] { DayOfWeek(o.Value); }), o.Message);
        EXPECT_EQ(MessageOf([&] { FormatDateTime("dd/mm/yyyy", o.Value); }), o.Message);
    }
}

// A 12-hour marker after the time: the settings' own texts, "AM"/"PM" and
// "A"/"P" in any letter case, with or without a blank; the hour counts 1 to 12.
TEST(DateText, TimesWithATwelveHourMarker) {
    TFormatSettings fs;
    // The own markers are matched in any letter case, as "A.M." shows below.
    fs.TimeAMString = "a.m.";
    fs.TimePMString = "p.m.";
    const struct {
        const char* Text;
        int Hour, Minute, Second;
    } read[] = {
        {"09:30 PM", 21, 30, 0}, {"09:30:15 pm", 21, 30, 15}, {"9:30pM", 21, 30, 0}, {"09:30 AM", 9, 30, 0},
        {"12:00 AM", 0, 0, 0},   {"12:00 PM", 12, 0, 0},      {"12:59:59 am", 0, 59, 59}, {"1:05 a", 1, 5, 0},
        {"11:05P", 23, 5, 0},    {" 7:45  p ", 19, 45, 0},    {"7:45 p.m.", 19, 45, 0}, {"7:45 A.M.", 7, 45, 0},
    };
    // 12 AM reads as hour 0 and 12 PM as hour 12. Blanks around the text and the marker are
    // skipped.
    for (const auto& r : read)
        EXPECT_DOUBLE_EQ(StrToTime(r.Text, fs), EncodeTime(r.Hour, r.Minute, r.Second, 0)) << r.Text;
    // The refused inputs are: hour 13 or 00 with a marker, an unknown marker, a doubled marker, a
    // marker alone, letters after it, and a marker before the time.
    for (const char* bad : {"13:00 PM", "00:30 AM", "09:30 XM", "09:30 PM PM", "PM", "09:30 PMX", "am 09:30"})
        EXPECT_EQ(MessageOf([&] { StrToTime(bad, fs); }), std::string("Invalid time : \"") + bad + "\"") << bad;
    EXPECT_DOUBLE_EQ(StrToDateTime("01/05/2024 09:30 pm", fs), EncodeDateTime(2024, 5, 1, 21, 30, 0, 0));
    // A time alone read as a date-time has day part 0.
    EXPECT_DOUBLE_EQ(StrToDateTime("09:30:15 PM", fs), EncodeTime(21, 30, 15, 0));
}

TEST(DateText, FormatsAndReadsWithTheGivenSettings) {
    TFormatSettings fs;
    fs.DateSeparator = '-';
    fs.TimeSeparator = '.';
    fs.ShortDateFormat = "yyyy/mm/dd";
    TDateTime v = EncodeDateTime(2024, 5, 1, 10, 20, 30, 45);
    // '/' and ':' in the pattern print as the settings' separators, and "zzz" pads 45 to 045.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", v, fs), "01-05-2024 10.20.30.045");
    // Pattern letters ignore case, "mm" right after an hour means minutes, quoted text is copied,
    // and d/m/yy are unpadded.
    EXPECT_EQ(FormatDateTime("YYYY\"T\"HH:mm d/m/yy", v, fs), "2024T10.20 1-5-24");
    // Reading follows ShortDateFormat's order with the settings' separators, trims blanks and
    // accepts single digits.
    EXPECT_DOUBLE_EQ(StrToDateTime("2024-05-01 10.20.30", fs), EncodeDateTime(2024, 5, 1, 10, 20, 30, 0));
    EXPECT_DOUBLE_EQ(StrToDate(" 2024-5-1 ", fs), EncodeDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(StrToTime("10.20", fs), EncodeTime(10, 20, 0, 0));
    // A day-first format changes the order read, while '-' still separates.
    fs.ShortDateFormat = "dd/mm/yyyy";
    EXPECT_DOUBLE_EQ(StrToDate("01-05-2024", fs), EncodeDate(2024, 5, 1));
    for (const char* bad : {"2024-05", "01-05-2024x", "", "01-13-2024", "00-00-2000"})
        EXPECT_THROW(StrToDate(bad, fs), EConvertError) << bad;
    EXPECT_EQ(MessageOf([&] { StrToDate("a-b-c", fs); }), "Invalid date : \"a-b-c\"");
    EXPECT_THROW(StrToDateTime("01-05-2024 25.00.00", fs), EConvertError);
}

// A conversion message quotes at most MaxMessageQuote bytes of its text, never
// a part of a character, and marks the cut: a text of a megabyte gives a
// message of a few dozen bytes.
TEST(MessageQuote, QuotesAShortHeadOfALongTextMarkedAsCut) {
    // A 64-byte text is quoted whole. At 65 bytes only the first 64 remain, followed by "…".
    static_assert(MaxMessageQuote == 64);
    const std::string x63(63, 'x');
    EXPECT_EQ(MessageQuote(""), "");
    EXPECT_EQ(MessageQuote(x63 + "y"), x63 + "y");
    EXPECT_EQ(MessageQuote(x63 + "yz"), x63 + "y…");
    // A character across the 64th byte goes whole after the cut.
    EXPECT_EQ(MessageQuote(x63 + "éz"), x63 + "…");
    // With 62 x's the two-byte character ends exactly at byte 64, so it stays before the mark.
    EXPECT_EQ(MessageQuote(x63.substr(1) + "éz"), x63.substr(1) + "é…");
    // A four-byte character starting at byte 62 would cross the limit and is dropped whole.
    EXPECT_EQ(MessageQuote(x63.substr(2) + "\xF0\x9F\x98\x80z"), x63.substr(2) + "…");

    const std::string longo(1024 * 1024, '7');
    const std::string citado = "\"" + std::string(64, '7') + "…\"";
    TFormatSettings fs;
    EXPECT_EQ(MessageOf([&] { StrToInt(longo); }), citado + " is an invalid integer");
    EXPECT_EQ(MessageOf([&] { StrToInt64(longo); }), citado + " is an invalid integer");
    EXPECT_EQ(MessageOf([&] { StrToFloat(longo + "x"); }), citado + " is an invalid float");
    EXPECT_EQ(MessageOf([&] { StrToDate(longo, fs); }), "Invalid date : " + citado);
    // The time message quotes "1:" plus 62 sevens, 64 bytes in all.
    EXPECT_EQ(MessageOf([&] { StrToTime("1:" + longo, fs); }), "Invalid time : \"1:" + std::string(62, '7') + "…\"");
    // The date part reads, so the message is the time part's.
    EXPECT_EQ(MessageOf([&] { StrToDateTime("01/05/2024 1:" + longo, fs); }),
              "Invalid time : \"1:" + std::string(62, '7') + "…\"");
    EXPECT_EQ(MessageOf([&] { Currency::FromDouble(1e20, longo); }), "Invalid currency: " + citado);
}

// A head a library cut from a longer text is quoted as a cut: never ending
// inside a character, marked "…".
TEST(MessageQuote, QuotesAHeadCutElsewhereAsACut) {
    const std::string e = "\xC3\xA9";
    // The mark is always added, a trailing incomplete character is dropped, and the head is still
    // limited to 64 bytes.
    EXPECT_EQ(MessageQuoteHead("abc"), "abc…");
    EXPECT_EQ(MessageQuoteHead("ab" + e), "ab" + e + "…");
    EXPECT_EQ(MessageQuoteHead("ab\xC3"), "ab…");
    EXPECT_EQ(MessageQuoteHead("ab\xE2\x80"), "ab…");
    EXPECT_EQ(MessageQuoteHead("ab\xF0\x9F\x98"), "ab…");
    EXPECT_EQ(MessageQuoteHead("ab\xF0\x9F\x98\x80"), "ab\xF0\x9F\x98\x80…");
    EXPECT_EQ(MessageQuoteHead(std::string(100, 'x')), std::string(64, 'x') + "…");
}

// Every message of the program is UTF-8: a byte that is no part of a UTF-8
// character is written escaped, wherever the message was raised.
TEST(Exception, WritesTheBytesOfAMessageThatAreNoUtf8Escaped) {
    // Well-formed characters stay as they are. Each byte that is not part of one becomes \x with
    // two uppercase hex digits, in MessageInUtf8, Exception::Message and EConvertError::what
    // alike.
    const std::pair<std::string, std::string> casos[] = {
        {"caf\xE9", "caf\\xE9"},
        {"S\xC3\xA3o", "S\xC3\xA3o"},
        {"a\xC3", "a\\xC3"},
        {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \x80", "\\xC0\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \\x80"},
        {"fim\xE2\x80", "fim\\xE2\\x80"},
    };
    for (const auto& [bruta, escrita] : casos) {
        EXPECT_EQ(MessageInUtf8(bruta), escrita);
        EXPECT_EQ(Exception(bruta).Message(), escrita);
        EXPECT_STREQ(EConvertError(bruta).what(), escrita.c_str());
    }
}

TEST(FormatMaskText, InsertsTheDateMaskLiterals) {
    // With 0 in the second field the input holds only the digits. The escaped '/' is inserted and
    // missing positions show '_'. With 1, as in the last case, the input already carries the
    // literal.
    EXPECT_EQ(FormatMaskText("!0000\\/00;0;_", "202405"), "2024/05");
    EXPECT_EQ(FormatMaskText("!0000\\/00\\/00;0;_", "20240501"), "2024/05/01");
    EXPECT_EQ(FormatMaskText("!0000\\/00;0;_", "2024"), "2024/__");
    EXPECT_EQ(FormatMaskText("00\\-00;1;_", "12-34"), "12-34");
}

TEST(FormatSettings, LoadingFromTheLocaleLeavesTheProcessLocaleAlone) {
    // LoadFormatSettingsFromLocale overwrites the process-wide settings, so they are saved here
    // and restored at the end.
    TFormatSettings saved = FormatSettings();
    std::string before = std::setlocale(LC_ALL, nullptr);
    LoadFormatSettingsFromLocale();
    // setlocale with nullptr only queries, so this compares the process locale before and after
    // the load.
    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
    const TFormatSettings& fs = FormatSettings();
    EXPECT_NE(fs.DecimalSeparator, fs.ThousandSeparator);
    EXPECT_FALSE(fs.ShortDateFormat.empty());
    FormatSettings() = saved;
}

TEST(FormatSettings, BrazilianLocaleGivesItsCurrencyAndNames) {
    TFormatSettings saved = FormatSettings();
    const char* was = std::getenv("LC_ALL");
    std::string before = was ? was : "";
    // The locale comes from LC_ALL, and the settings are reset first so no earlier value survives.
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    FormatSettings() = TFormatSettings{};
    LoadFormatSettingsFromLocale();
    TFormatSettings fs = FormatSettings();
    // The copy taken above keeps the loaded values after the environment and settings are
    // restored.
    if (was) setenv("LC_ALL", before.c_str(), 1); else unsetenv("LC_ALL");
    FormatSettings() = saved;
    EXPECT_EQ(fs.CurrencyString, "R$");
    EXPECT_EQ(fs.CurrencyFormat, 2);   // "R$ 1"
    EXPECT_EQ(fs.NegCurrFormat, 9);    // "-R$ 1"
    EXPECT_EQ(fs.CurrencyDecimals, 2);
    // Names are indexed from 0: month 2 is the third month and day 0 is Sunday.
    EXPECT_EQ(fs.LongMonthNames[2], "março");
    EXPECT_EQ(fs.ShortDayNames[0], "dom");
    EXPECT_EQ(fs.DecimalSeparator, ',');
}

// The ground floor every other library stands on (NF-e model, database layer,
// spreadsheet): the general exception class, the conversion error, the date-time
// value, the four-decimal currency value and the user's format settings. Nothing
// here knows of NF-e or of any layer above.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace runtime {

// The general exception class: carries a UTF-8 message. Every exception class
// of the program derives from it, so its constructor is where each of their
// messages becomes valid UTF-8 whatever it quotes: each byte that is no part of a well-formed UTF-8
// character is written "\xNN" (MessageInUtf8), the rest kept as it is.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Raised by text-to-number and text-to-date conversions that do not convert.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Days counted from 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// Fixed-point amount with four decimal places, held as the scaled integer.
struct Currency {
    std::int64_t Scaled = 0;  // value * 10000

    static constexpr Currency FromScaled(std::int64_t scaled) { return Currency{scaled}; }
    double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
    // Rounds half away from zero to four decimals, as a currency assignment does.
    // A value the scaled integer cannot hold (beyond about 922337203685477.58
    // either way), NaN or an infinity raises EConvertError SInvalidCurrency with
    // `text`, the text the value was read from (the value's general form when
    // none is given; quoted by MessageQuote): a wrapped amount with its sign
    // flipped is never stored.
    static Currency FromDouble(double value, std::string_view text = {});

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr Currency operator+(Currency a, Currency b) { return {a.Scaled + b.Scaled}; }
    friend constexpr Currency operator-(Currency a, Currency b) { return {a.Scaled - b.Scaled}; }
};

// The user's date and number conventions, read from the operating system's locale
// at start-up; tests set them directly.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string ShortTimeFormat = "hh:nn";
    // The long date form; the locale has no such pattern, so it keeps this default.
    std::string LongDateFormat = "dd mmmm yyyy";
    // Currency: the symbol, where it stands for positive amounts (0 "$1", 1 "1$",
    // 2 "$ 1", 3 "1 $"), the negative form (0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-",
    // 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-",
    // 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)") and its decimals.
    std::string CurrencyString = "$";
    std::uint8_t CurrencyFormat = 0;
    std::uint8_t NegCurrFormat = 0;
    std::uint8_t CurrencyDecimals = 2;
    // Month names January first, day names Sunday first; UTF-8.
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                               "May",     "June",     "July",      "August",
                                               "September", "October", "November", "December"};
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    // Two-digit years fall within this many years either side of the current one.
    int TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings in force.
TFormatSettings& FormatSettings();
// Fills FormatSettings() from the operating system's locale.
void LoadFormatSettingsFromLocale();

// The run-time library's conversion messages; "%s" is the rejected text.
inline constexpr std::string_view SInvalidFloat = "\"%s\" is an invalid float";
inline constexpr std::string_view SInvalidInteger = "\"%s\" is an invalid integer";
inline constexpr std::string_view SInvalidCurrency = "Invalid currency: \"%s\"";
inline constexpr std::string_view SInvalidDate = "Invalid date : \"%s\"";
inline constexpr std::string_view SInvalidTime = "Invalid time : \"%s\"";
// Formatted with year-month-day and hour:minute:second.millisecond.
inline constexpr std::string_view SDateEncodeError = "%d-%d-%d is not a valid date";
inline constexpr std::string_view STimeEncodeError = "%d:%d:%d.%d is not a valid time";
// A value outside the calendar (before 1 January 0001, from 1 January 10000 on,
// NaN or an infinity) given to a decoding or formatting routine; "%s" is the
// value's general form.
inline constexpr std::string_view SDateTimeRangeError = "Date-time value %s is out of range";

// Text to number, never through the C locale. The text must be the whole
// number: optional sign, digits; for floats the settings' decimal separator and
// an optional exponent. Raise EConvertError with the messages above.
int StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
int StrToIntDef(std::string_view text, int defaultValue);
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
double StrToFloat(std::string_view text, const TFormatSettings& settings = FormatSettings());
bool TryStrToFloat(std::string_view text, double& value,
                   const TFormatSettings& settings = FormatSettings());

// Number to text. FloatToStr gives the general form with up to 15 significant
// digits; FormatFloat applies a "#,##0.00" style pattern ("0" digit, "#"
// optional digit, "," thousands, "." decimal point, quoted literals, up to three
// ";"-separated sections for positive, negative and zero).
std::string IntToStr(std::int64_t value);
std::string FloatToStr(double value, const TFormatSettings& settings = FormatSettings());
std::string FormatFloat(std::string_view format, double value,
                        const TFormatSettings& settings = FormatSettings());
// |value| with `decimals` places ("12.50", "0", no sign, "." as separator),
// rounded half away from zero on its 15 significant decimal digits: 0.125 gives
// "0.13" and 2.675 "2.68", where rounding the binary value would not.
std::string RoundedFixed(double value, int decimals);

// Date-time values. Encoding raises EConvertError (SDateEncodeError,
// STimeEncodeError) on an impossible date or time; the Try forms return false.
// Decoding (and DayOfWeek and FormatDateTime, which decode) raises EConvertError
// SDateTimeRangeError for a value whose day lies outside years 1 to 9999: its
// day count is never converted to an integer. On the first and the last day a
// time that would round into the day beyond stops at the day's last millisecond.
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);
// The whole-day part (Trunc of the value).
TDateTime DateOf(TDateTime value);
TDateTime Date();
TDateTime Now();

// Date-time text. FormatDateTime understands d, dd, m, mm, yy, yyyy, h, hh,
// n, nn, s, ss, z, zzz, "/" (date separator), ":"
// (time separator), "m" after an hour as minutes, and quoted literals; letters
// in any case. StrToDateTime reads a date in the order of the short date format
// with the settings' date separator, optionally followed by a blank and a time
// h:m[:s[.zzz]] with the time separator; a text holding only a time is a time.
// A time may end in a 12-hour marker, blanks before it allowed: the settings'
// TimeAMString or TimePMString, "AM" or "PM", "A" or "P", in any ASCII letter
// case; with a marker the hour must be 1 to 12 (12 AM is midnight, 12 PM noon).
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings = FormatSettings());
TDateTime StrToDate(std::string_view text, const TFormatSettings& settings = FormatSettings());
TDateTime StrToTime(std::string_view text, const TFormatSettings& settings = FormatSettings());
TDateTime StrToDateTime(std::string_view text,
                        const TFormatSettings& settings = FormatSettings());

// The class library's text-mask formatter, enough for date masks: "0" and "9"
// take the next character of the value, "\\" makes the next mask character a
// literal, other characters are literals; with the second section "0" the value
// holds no literals and they are inserted, with "1" the value holds them too;
// the third section is the blank that fills value characters that run out.
// A leading "!" is accepted and has no effect on a value that fills the mask.
std::string FormatMaskText(std::string_view mask, std::string_view value);

// The most bytes of a text that a message quotes. A message raised on a text
// read from a file is shown to the user whole: it must not grow with a text
// that may be megabytes long.
inline constexpr std::size_t MaxMessageQuote = 64;
// The text as a message quotes it: unchanged up to MaxMessageQuote bytes; a
// longer one is cut to its first bytes, at most that many and never inside a
// UTF-8 character, followed by "…" to mark the cut. Every conversion message
// above quotes its text so.
std::string MessageQuote(std::string_view text);
// A head already cut from a longer text (as a library that words its own
// message may cut what it quotes), as MessageQuote writes a cut: at most
// MaxMessageQuote bytes of it, a character left incomplete at its end dropped,
// then "…".
std::string MessageQuoteHead(std::string_view head);
// The message with every byte that is no part of a well-formed UTF-8 character
// (Utf8Next) written as "\x" and its two upper-case hexadecimal digits; a valid
// message is returned as it is.
std::string MessageInUtf8(std::string message);

// printf-style formatting of the messages above.
std::string FormatMsg(std::string_view format, std::string_view text);
std::string FormatMsg(std::string_view format, int a, int b, int c);
std::string FormatMsg(std::string_view format, int a, int b, int c, int d);

}  // namespace runtime

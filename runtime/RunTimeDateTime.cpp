// The date-time half of the run-time services: encoding and decoding of the
// day count, and the date-time text conversions.
#include "RunTime.h"

#include "CodePage.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace runtime {

namespace {

constexpr std::int64_t MSecsPerDay = 86400000;

// Days from 1 January 1970 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February are counted as months 10 and 11 of the year before, so each counted
    // year runs March to February and its leap day is the last day; the month step then needs no
    // leap test.
    y -= m <= 2;
    // Eras are 400-year cycles of 146097 days; subtracting 399 from a negative year makes the
    // division round down instead of toward zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The day within the March-first year: (153 * mp + 2) / 5 is the days before month mp, e.g.
    // April (mp 1) gives (153 + 2) / 5 = 31, the days of March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // The year's leap days are added as yoe / 4 - yoe / 100 with no 400 term, because yoe stays
    // below 400 inside an era.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The last offset moves day 0 from the start of era 0 to 1 January 1970.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: z is days from 1 January 1970, and the date comes back in the ordinary
// January-first calendar.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The correction terms take the era's leap days out of doe, so dividing by 365 gives the year
    // of the era, 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the year before, so they move one year on.
    year = static_cast<int>(y + (month <= 2));
}

// Days from 1970 to 30 December 1899, a negative count; subtracting it rebases a day count onto
// TDateTime's day 0.
constexpr std::int64_t DaysTo1899 = DaysFromCivil(1899, 12, 30);
// The days the calendar holds: 1 January 0001 to 31 December 9999.
constexpr std::int64_t FirstDay = DaysFromCivil(1, 1, 1) - DaysTo1899;
constexpr std::int64_t LastDay = DaysFromCivil(9999, 12, 31) - DaysTo1899;
// SplitValue's range test and DecodeDateTime's edge cases rely on these two bounds.
static_assert(FirstDay == -693593 && LastDay == 2958465);

[[noreturn]] void RaiseRange(TDateTime value) {
    throw EConvertError(FormatMsg(SDateTimeRangeError, FloatToStr(value)));
}

// The value as whole days and milliseconds of the day; the day part is the
// value truncated toward zero, the time the absolute fraction. The value is
// checked before its day part becomes an integer (a double beyond the integer's
// range has no integer value). A time that rounds up to a new day moves to it,
// except on the calendar's first and last day, which have no day beyond them:
// there it stops at the day's last millisecond.
void SplitValue(TDateTime value, std::int64_t& days, std::int64_t& msecs) {
    // The test is written negated so that NaN fails too, since every comparison with NaN is false;
    // -693593.9 passes because its day part is -693593, -693594.0 raises.
    if (!(value > static_cast<double>(FirstDay - 1) && value < static_cast<double>(LastDay + 1)))
        RaiseRange(value);
    double whole = std::trunc(value);
    // Before day 0 the fraction is still the time forward from midnight: -1.25 gives day -1 (29
    // December 1899) at 0.25, 06:00.
    double fraction = std::fabs(value - whole);
    days = static_cast<std::int64_t>(whole);
    // A fraction a hair below 1 rounds to MSecsPerDay here, which the next step moves into the
    // following day.
    msecs = std::llround(fraction * static_cast<double>(MSecsPerDay));
    if (msecs >= MSecsPerDay) {
        if (days == FirstDay || days == LastDay) {
            msecs = MSecsPerDay - 1;
        } else {
            msecs = 0;
            // The carry goes away from zero because the day was truncated toward zero:
            // -1.9999999999 becomes day -2 at midnight.
            days += value < 0 ? -1 : 1;
        }
    }
}

// A date and a time of day as one value: before the epoch the time is the
// absolute fraction, so it is taken away from the negative day count.
TDateTime Combine(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInAMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // A month outside 1 to 12 gives 0 days.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
    // Years 1 to 9999 are the span FirstDay to LastDay, so every date encoded here decodes again.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    value = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                DaysTo1899);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    // The largest count, 86399999, fits an int; dividing it by MSecsPerDay keeps the value below
    // 1.
    value = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) /
            static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value))
        throw EConvertError(FormatMsg(SDateEncodeError, year, month, day));
    return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    TDateTime value = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, value))
        throw EConvertError(FormatMsg(STimeEncodeError, hour, minute, second, millisecond));
    return value;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& value) {
    TDateTime d = 0, t = 0;
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, minute, second, millisecond, t))
        return false;
    // Combine is used so that a date before day 0 keeps its time on the same day: -1 and 0.25 give
    // -1.25, where adding would give -0.75, day 0 at 18:00.
    value = Combine(d, t);
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
    // The date is checked first: its error is the one an impossible pair raises.
    TDateTime d = EncodeDate(year, month, day);
    return Combine(d, EncodeTime(hour, minute, second, millisecond));
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond) {
    std::int64_t days = 0, msecs = 0;
    // SplitValue raises SDateTimeRangeError before anything is converted, so every decoding
    // routine below inherits the range check.
    SplitValue(value, days, msecs);
    CivilFromDays(days + DaysTo1899, year, month, day);
    // Milliseconds are peeled off from the smallest unit up: 45296789 gives 789 ms, then 56 s,
    // then 34 min, then 12 h.
    millisecond = static_cast<int>(msecs % 1000);
    msecs /= 1000;
    second = static_cast<int>(msecs % 60);
    msecs /= 60;
    minute = static_cast<int>(msecs % 60);
    hour = static_cast<int>(msecs / 60);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    int h, n, s, z;
    DecodeDateTime(value, year, month, day, h, n, s, z);
}

// Decodes the date as well, so a time of a value outside the calendar raises too.
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    int y, m, d;
    DecodeDateTime(value, y, m, d, hour, minute, second, millisecond);
}

int DayOfWeek(TDateTime value) {
    std::int64_t days = 0, msecs = 0;
    SplitValue(value, days, msecs);
    // 30 December 1899 was a Saturday.
    std::int64_t w = (days + 6) % 7;
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

// Truncates toward zero with no range check: -1.25 gives -1.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // Seconds come from the local calendar time; the milliseconds are read from the system clock.
    localtime_r(&t, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count() % 1000;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms));
}

TDateTime Date() { return DateOf(Now()); }

// ---- formatting ----

namespace {

// Pads with zeros and never cuts: Digits(7, 2) is "07", Digits(2024, 2) stays "2024".
std::string Digits(int value, int width) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

// ASCII only, so format letters match in any case without depending on the C locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings) {
    int year, month, day, hour, minute, second, msec;
    // Decoding comes first, so a value outside the calendar raises even with a format that holds
    // no date or time letters.
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    std::string result;
    bool afterHour = false;
    for (std::size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '"' || c == '\'') {
            std::size_t end = format.find(c, i + 1);
            // An unclosed quote takes the rest of the format as literal text; i then passes the
            // end and the loop stops.
            if (end == std::string_view::npos) end = format.size();
            result.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        char l = Lower(c);
        std::size_t run = 1;
        while (i + run < format.size() && Lower(format[i + run]) == l) ++run;
        switch (l) {
            case 'y':
                result += run <= 2 ? Digits(year % 100, 2) : Digits(year, 4);
                break;
            case 'm':
                // "m" right after an hour is minutes: in "hh:mm" the ":" keeps afterHour set,
                // while any letter other than h, as the "d" in "h dd/mm", clears it so "mm" is the
                // month.
                if (afterHour) result += Digits(minute, run >= 2 ? 2 : 1);
                else result += Digits(month, run >= 2 ? 2 : 1);
                break;
            case 'd': result += Digits(day, run >= 2 ? 2 : 1); break;
            case 'h': result += Digits(hour, run >= 2 ? 2 : 1); break;
            case 'n': result += Digits(minute, run >= 2 ? 2 : 1); break;
            case 's': result += Digits(second, run >= 2 ? 2 : 1); break;
            // "z" and "zz" give the milliseconds unpadded, "zzz" padded to three digits.
            case 'z': result += run >= 3 ? Digits(msec, 3) : Digits(msec, 1); break;
            case '/': result.append(run, settings.DateSeparator); break;
            case ':': result.append(run, settings.TimeSeparator); break;
            // Any other run, letters included, is copied unchanged.
            default: result.append(format.substr(i, run)); break;
        }
        if (l == 'h') afterHour = true;
        else if (l != ' ' && l != ':' && !(l >= '0' && l <= '9')) afterHour = false;
        i += run;
    }
    return result;
}

// ---- parsing ----

namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = s.find(sep, start);
        // Each piece is trimmed, so "5 / 3" reads as 5 and 3; empty pieces from doubled separators
        // are kept for AllDigits to reject.
        parts.push_back(TrimBlanks(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start)));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return parts;
}

bool AllDigits(std::string_view s) {
    // At most nine digits keeps ToInt's int from overflowing, since 999999999 is below 2^31.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

int ToInt(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

int CurrentYear() {
    int y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
}

bool TryStrToDatePart(std::string_view text, const TFormatSettings& settings, TDateTime& value) {
    auto parts = Split(TrimBlanks(text), settings.DateSeparator);
    if (parts.size() < 2 || parts.size() > 3) return false;
    for (auto p : parts)
        if (!AllDigits(p)) return false;
    // The order of day, month and year is the short date format's.
    std::string order;
    for (char c : settings.ShortDateFormat) {
        char l = Lower(c);
        // Only the first of each letter counts, so "dd/mm/yyyy" gives "dmy"; a format lacking any
        // of the three falls back to "dmy".
        if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
    }
    if (order.size() != 3) order = "dmy";
    int year = 0, month = 0, day = 0;
    bool yearGiven = true;
    std::string_view yearText;
    if (parts.size() == 2) {
        // Day and month only: the year is the current one.
        order.erase(order.find('y'), 1);
        yearGiven = false;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        int v = ToInt(parts[i]);
        if (order[i] == 'd') day = v;
        else if (order[i] == 'm') month = v;
        else { year = v; yearText = parts[i]; }
    }
    if (!yearGiven) {
        year = CurrentYear();
    } else if (yearText.size() <= 2) {
        // Two-digit years fall in the settings' window either side of now.
        int now = CurrentYear();
        // With now 2025 and a window of 50: "24" gives 2024; "80" gives 2080, beyond 2075, so
        // 1980; a text of three or more digits such as "024" is taken literally as year 24.
        year += (now / 100) * 100;
        int window = settings.TwoDigitYearCenturyWindow;
        if (year > now + window) year -= 100;
        else if (year <= now - window) year += 100;
    }
    // TryEncodeDate rejects what the text could still hold, such as 31/2 or year 0.
    return TryEncodeDate(year, month, day, value);
}

// Cuts a 12-hour marker off the end of a time, with the blanks before it: the
// settings' own texts first (they may be longer than the English ones), then
// "AM"/"PM", then "A"/"P", each in any letter case. -1 when there is none, 0 for
// a morning marker, 1 for an afternoon one.
int CutTwelveHourMarker(std::string_view& text, const TFormatSettings& settings) {
    struct TMarker {
        std::string_view Text;
        int Half;
    };
    const TMarker markers[] = {{settings.TimeAMString, 0}, {settings.TimePMString, 1}, {"AM", 0},
                               {"PM", 1},                  {"A", 0},                   {"P", 1}};
    for (const TMarker& m : markers) {
        // A marker must be shorter than the text, so a text that is only "PM" is not cut.
        if (m.Text.empty() || m.Text.size() >= text.size()) continue;
        // Both sides go through AnsiUpperCase before they are compared.
        if (AnsiUpperCase(text.substr(text.size() - m.Text.size())) != AnsiUpperCase(m.Text)) continue;
        text = TrimBlanks(text.substr(0, text.size() - m.Text.size()));
        return m.Half;
    }
    return -1;
}

bool TryStrToTimePart(std::string_view text, const TFormatSettings& settings, TDateTime& value) {
    std::string_view body = TrimBlanks(text);
    const int half = CutTwelveHourMarker(body, settings);
    auto parts = Split(body, settings.TimeSeparator);
    if (parts.size() < 2 || parts.size() > 3) return false;
    int msec = 0;
    if (parts.size() == 3) {
        std::string_view sec = parts[2];
        // Both "." and the settings' decimal separator start the fraction of the seconds.
        std::size_t dot = sec.find_first_of(std::string{'.', settings.DecimalSeparator});
        if (dot != std::string_view::npos) {
            std::string_view frac = sec.substr(dot + 1);
            sec = sec.substr(0, dot);
            if (!AllDigits(frac)) return false;
            // Only the first three fraction digits count, padded to three: ".5" gives 500 ms,
            // ".12345" gives 123.
            std::string three(frac.substr(0, 3));
            while (three.size() < 3) three += '0';
            msec = ToInt(three);
        }
        parts[2] = sec;
    }
    for (auto p : parts)
        if (!AllDigits(p)) return false;
    int hour = ToInt(parts[0]);
    if (half >= 0) {
        // A 12-hour clock counts 12, 1, ..., 11 in each half of the day.
        if (hour < 1 || hour > 12) return false;
        // 12 AM gives 0, 12 PM gives 12, 1 PM gives 13.
        hour = hour % 12 + 12 * half;
    }
    // Without a seconds part the seconds are 0; TryEncodeTime still rejects a minute or second of
    // 60.
    return TryEncodeTime(hour, ToInt(parts[1]), parts.size() == 3 ? ToInt(parts[2]) : 0, msec, value);
}

}  // namespace

TDateTime StrToDate(std::string_view text, const TFormatSettings& settings) {
    TDateTime value = 0;
    // The message quotes the text as given, untrimmed, through MessageQuote.
    if (!TryStrToDatePart(text, settings, value)) throw EConvertError(FormatMsg(SInvalidDate, MessageQuote(text)));
    return value;
}

TDateTime StrToTime(std::string_view text, const TFormatSettings& settings) {
    TDateTime value = 0;
    if (!TryStrToTimePart(text, settings, value)) throw EConvertError(FormatMsg(SInvalidTime, MessageQuote(text)));
    return value;
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings& settings) {
    std::string_view s = TrimBlanks(text);
    std::size_t t = s.find(settings.TimeSeparator);
    if (t == std::string_view::npos) return StrToDate(s, settings);
    // The last blank before the first time separator splits date from time: "25/12/2024 10:30"
    // splits at the blank after the year, while in "10:30 PM" the blank lies after the separator,
    // so the whole text is a time.
    std::size_t blank = s.rfind(' ', t);
    if (blank == std::string_view::npos) return StrToTime(s, settings);
    // The date is read first, so its error is the one raised when both halves are invalid.
    TDateTime d = StrToDate(s.substr(0, blank), settings);
    return Combine(d, StrToTime(s.substr(blank + 1), settings));
}

}  // namespace runtime

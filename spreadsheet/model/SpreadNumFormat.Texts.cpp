// Number and date texts: fractions, numbers with separators decided from the
// text, fraction texts, HTML/CSS lengths and ISO 8601 date-times and durations.
#include "SpreadNumFormat.Internal.h"
#include "SpreadUtils.h"

#include <cmath>
#include <ctime>

namespace spreadsheet::model {

using namespace numfmt;

// Fixes the decimal separator to '.', the thousands separator to ',' and the date and time to ISO
// order, so the readers below never depend on the user's settings; fields not set here keep their
// default-constructed values.
runtime::TFormatSettings numfmt::IsoFormatSettings() {
    runtime::TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.ShortDateFormat = "yyyy-mm-dd";
    fs.DateSeparator = '-';
    fs.LongTimeFormat = "hh:nn:ss";
    fs.TimeSeparator = ':';
    return fs;
}

void ApproximateFraction(double value, std::int64_t maxDenominator, std::int64_t& numerator,
                         std::int64_t& denominator) {
    constexpr double Int64Range = 9.223372036854775807e18;
    // A value outside the signed 64-bit range could not be held by the integer convergents, so it
    // is refused before any conversion.
    if (value > Int64Range || value < -Int64Range) throw ESpreadsheet("Range error");
    // No proper fraction fits: the nearest integer (the continued fraction would
    // answer with its starting pair 1/0).
    if (maxDenominator <= 1) {
        double nearest = std::round(value);
        numerator = std::fabs(nearest) >= Int64Range ? (nearest < 0 ? INT64_MIN : INT64_MAX)
                                                     : static_cast<std::int64_t>(nearest);
        denominator = 1;
        return;
    }
    // Even 1/maxDenominator is more than twice as far from the value as 0 is, so the answer is
    // zero over maxDenominator: 0.004 with a maximum of 100 gives 0/100, since 0.005 > 0.004.
    if (0.5 / static_cast<double>(maxDenominator) > std::fabs(value)) {
        numerator = 0;
        denominator = maxDenominator;
        return;
    }
    // h/k is the current convergent and h2/k2 the one before it, starting from the pairs 1/0 and
    // 0/1; ph/pk keep the last convergent that passed the checks.
    std::int64_t h = 1, h2 = 0, k = 0, k2 = 1, ph = 1, pk = 0;
    double prevError = 1e308;
    double b = value;
    auto floorOf = [&](double x) {
        double f = std::floor(x);
        return std::fabs(f) >= Int64Range ? (f < 0 ? INT64_MIN : INT64_MAX) : static_cast<std::int64_t>(f);
    };
    std::int64_t a = floorOf(b);
    for (;;) {
        // The overflow test below is made in doubles, which may round across the
        // bound: the integer step is checked as well, and an overflow there ends
        // the walk like the other one.
        std::int64_t nh = 0, nk = 0;
        // If the next convergent overflows, the walk stops with the current one, h/k.
        if (__builtin_mul_overflow(a, h, &nh) || __builtin_add_overflow(nh, h2, &nh) ||
            __builtin_mul_overflow(a, k, &nk) || __builtin_add_overflow(nk, k2, &nk)) {
            numerator = h;
            denominator = k;
            return;
        }
        h2 = h, h = nh;
        k2 = k, k = nk;
        double error = static_cast<double>(h) / static_cast<double>(k) - value;
        // Once the denominator reaches the maximum, or the error grows again, the previous
        // convergent ph/pk is the answer. The first pass never stops here: prevError starts at
        // 1e308, and k is 1 while maxDenominator is above 1.
        if (std::llabs(k) >= maxDenominator || std::fabs(error) > std::fabs(prevError)) {
            numerator = ph;
            denominator = pk;
            return;
        }
        // An exact remainder sets b to 1e30, which forces the overflow exit below. For 0.5 with a
        // maximum of 10, the first pass gives 0/1 and a = 2. The second pass gives 1/2 with no
        // remainder, so the function returns 1/2.
        b = std::fabs(b - static_cast<double>(a)) < 1e-30 ? 1e30 : 1 / (b - static_cast<double>(a));
        const bool overflow = std::fabs(b * static_cast<double>(h) + static_cast<double>(h2)) >= Int64Range ||
                              std::fabs(b * static_cast<double>(k) + static_cast<double>(k2)) >= Int64Range ||
                              std::fabs(b) >= Int64Range;
        // a is only taken from b when b fits in 64 bits; on overflow the loop returns h/k before
        // it would use a.
        if (!overflow) a = floorOf(b);
        ph = h, pk = k;
        prevError = error;
        if (overflow) {
            numerator = h;
            denominator = k;
            return;
        }
    }
}

bool TryTextToFloatAutoSeparators(std::string_view text, double& value, char& decimalSeparator,
                                  char& thousandSeparator, std::string& warning) {
    decimalSeparator = thousandSeparator = 0;
    warning.clear();
    if (text.empty()) return false;
    bool percent = false;
    std::ptrdiff_t lastDigit = -1;
    char decimal = 0, thousand = 0;  // what the text decides, reported or not
    // The scan runs from the end, remembers the rightmost digit and stops at the rightmost ',' or
    // '.'. A text without either leaves both separators open.
    for (auto i = static_cast<std::ptrdiff_t>(text.size()) - 1; i >= 0; --i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (c == '%') {
            percent = true;
            while (i > 0 && text[static_cast<std::size_t>(i - 1)] == ' ') --i;
        } else if (c == '+' || c == '-' || c == 'E' || c == 'e') {
        } else if (IsDigit(c)) {
            if (lastDigit < 0) lastDigit = i;
        } else if (c == ',' || c == '.') {
            const char other = c == ',' ? '.' : ',';
            bool single = true;
            // Looks left for another separator. It must stand exactly four places before this one,
            // with three digits between. In "1,234,567" both are ',', so ',' is the thousands
            // separator. In "1.234,56" the rightmost ',' is the decimal separator and '.'
            // separates thousands.
            for (auto q = i - 1; q >= 0 && single; --q) {
                const char d = text[static_cast<std::size_t>(q)];
                if (d == c || d == other) {
                    if (i - q != 4) return false;
                    single = false;
                    if (d == c) {
                        thousand = thousandSeparator = c;
                        decimal = other;
                    } else {
                        decimal = decimalSeparator = c;
                        thousand = thousandSeparator = other;
                    }
                } else if (!(IsDigit(d) || d == '+' || d == '-')) {
                    return false;
                }
            }
            if (single) {
                // A lone separator is taken as decimal. When exactly three digits follow it, as in
                // "1,234" (value 1.234), the choice is ambiguous, so a warning is set unless the
                // text is a percentage.
                if (lastDigit - i == 3 && !percent)
                    warning = Format("Assuming usage of decimal separator in \"%s\".", text);
                decimal = decimalSeparator = c;
                thousand = other;
            }
            break;
        } else {
            // Any character other than digits, signs, 'E', 'e', '%', ',' and '.' fails the text.
            return false;
        }
    }
    std::string number;
    for (char c : text)
        if (thousand == 0 || c != thousand) number += c;
    if (percent)
        while (!number.empty() && (number.back() == ' ' || number.back() == '%')) number.pop_back();
    runtime::TFormatSettings fs = IsoFormatSettings();
    if (decimal != 0) fs.DecimalSeparator = decimal;
    double v = 0;
    if (!runtime::TryStrToFloat(number, v, fs)) return false;
    // A percentage is scaled, so "50%" gives 0.5. The outputs value is set only on success.
    value = percent ? v * 0.01 : v;
    return true;
}

bool TryFractionTextToFloat(std::string_view text, double& value, bool& isMixed, int& denominatorDigits) {
    // Blanks around the text are trimmed first. There are no signs: only digit runs, blanks and
    // one '/' are read.
    const std::string_view s = TrimBlanks(text);
    std::size_t p = 0;
    const auto digits = [&] {
        const std::size_t start = p;
        while (p < s.size() && IsDigit(s[p])) ++p;
        return s.substr(start, p - start);
    };
    // "<whole> <numerator>/<denominator>" or "<numerator>/<denominator>"; the
    // blanks between whole and numerator count as one.
    std::string_view whole, numerator = digits();
    // A blank after the first digit run means that run was the whole part, and the next digits are
    // the numerator.
    if (p < s.size() && s[p] == ' ') {
        whole = numerator;
        while (p < s.size() && s[p] == ' ') ++p;
        numerator = digits();
    }
    if (p >= s.size() || s[p] != '/') return false;
    ++p;
    const std::string_view denominator = digits();
    std::int64_t w = 0, num = 0, den = 0;
    // Trailing characters, an empty numerator or denominator, a run that does not convert and a
    // zero denominator all fail the text, leaving the outputs untouched.
    if (p != s.size() || numerator.empty() || denominator.empty() ||
        (!whole.empty() && !runtime::TryStrToInt64(whole, w)) || !runtime::TryStrToInt64(numerator, num) ||
        !runtime::TryStrToInt64(denominator, den) || den == 0)
        return false;
    // "1 1/2" gives 1/2 + 1 = 1.5, isMixed true and one denominator digit.
    value = static_cast<double>(num) / static_cast<double>(den) + static_cast<double>(w);
    isMixed = !whole.empty();
    denominatorDigits = static_cast<int>(denominator.size());
    return true;
}

double HTMLLengthTextToPts(std::string_view text, std::string_view defaultUnits) {
    std::string units(defaultUnits);
    std::string_view number = text;
    const char last = text.empty() ? '\0' : text.back();
    // A trailing letter makes the last two characters the units: "2.5cm" splits into "cm" and
    // "2.5". Without a letter, defaultUnits apply.
    if (text.size() > 1 && ((last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z'))) {
        units = LowerAscii(text.substr(text.size() - 2));
        number = text.substr(0, text.size() - 2);
    }
    double v = 0;
    if (!runtime::TryStrToFloat(TrimBlanks(number), v, IsoFormatSettings()))
        throw ESpreadsheet(Format("No valid number or units (%s)", text));
    if (units.empty() || units == "pt") return v;
    if (units == "in") return v * 72;
    // 2.54cm gives 72 points.
    if (units == "cm") return v * 72 / 2.54;
    if (units == "mm") return v * 72 / 25.4;
    if (units == "px") {
        // Whole pixels: a count beyond the 64-bit integers is no length.
        std::int64_t pixels = 0;
        if (!TryRoundHalfAway(v, pixels)) throw ESpreadsheet(Format("No valid number or units (%s)", text));
        // Pixels are rounded half away from zero to a whole count, then converted at
        // ScreenPixelsPerInch.
        return static_cast<double>(pixels) / ScreenPixelsPerInch * 72;
    }
    // Any other units raise, including unknown defaultUnits given for a bare number.
    throw ESpreadsheet("Unknown length units");
}

namespace {

// "PTnHnMnS"; each part is read from the end of the one before it.
double IsoDuration(std::string_view text) {
    // Skips "PT". Hours and minutes are read as integers, seconds as a float.
    std::string_view rest = text.substr(2);
    double hours = 0, minutes = 0, seconds = 0;
    if (std::size_t h = rest.find('H'); h != std::string_view::npos) {
        hours = runtime::StrToInt(rest.substr(0, h));
        rest.remove_prefix(h + 1);
    }
    if (std::size_t m = rest.find('M'); m != std::string_view::npos) {
        minutes = runtime::StrToInt(rest.substr(0, m));
        rest.remove_prefix(m + 1);
    }
    if (std::size_t s = rest.find('S'); s != std::string_view::npos)
        seconds = runtime::StrToFloat(rest.substr(0, s), IsoFormatSettings());
    const double wholeDays = std::trunc(hours / 24);
    // The result is whole days plus a fraction of a day: "PT25H30M" gives 1 + (30/60 + 1)/24 =
    // 1.0625.
    return wholeDays + ((seconds / 60 + minutes) / 60 + (hours - wholeDays * 24)) / 24;
}

// "+hh:mm", "-hhmm", "+hh" in minutes east of UTC.
int IsoOffsetMinutes(std::string_view offset, std::string_view whole) {
    const int sign = offset.front() == '-' ? -1 : 1;
    std::string digits;
    // Colons are dropped, so "+05:30" and "+0530" both read as 330 minutes.
    for (char c : offset.substr(1))
        if (c != ':') digits += c;
    int hh = 0, mm = 0;
    bool ok = (digits.size() == 2 || digits.size() == 4) &&
              runtime::TryStrToInt(std::string_view(digits).substr(0, 2), hh) &&
              (digits.size() == 2 || runtime::TryStrToInt(std::string_view(digits).substr(2), mm)) && hh <= 23 &&
              mm <= 59 && std::all_of(digits.begin(), digits.end(), IsDigit);
    // The error names the whole text, not just the offset.
    if (!ok) throw runtime::EConvertError(runtime::FormatMsg(runtime::SInvalidTime, whole));
    return sign * (hh * 60 + mm);
}

// The local time of a UTC date-time, with the offset in force at that instant.
double UtcToLocal(double utc) {
    // Converts the day count to Unix seconds; 25569 days lie between 30 December 1899 and 1
    // January 1970.
    const auto seconds = static_cast<std::time_t>(std::llround((utc - 25569.0) * 86400.0));
    std::tm local{};
    // If localtime_r fails, the UTC value is returned unchanged.
    if (!localtime_r(&seconds, &local)) return utc;
    // tm_gmtoff is in seconds east of UTC and is added as a fraction of a day.
    return utc + static_cast<double>(local.tm_gmtoff) / 86400.0;
}

}  // namespace

double ISO8601TextToDateTime(std::string_view text) {
    bool utc = false;
    std::string_view s = text;
    // 'Z' is removed before the duration test, so "PT1HZ" still reads as a duration.
    if (!s.empty() && s.back() == 'Z') {
        utc = true;
        s.remove_suffix(1);
    }
    if (s.starts_with("PT")) return IsoDuration(s);
    const std::size_t t = s.find('T');
    if (t == std::string_view::npos) return 0;
    const runtime::TFormatSettings iso = IsoFormatSettings();
    std::string_view date = s.substr(0, t), time = s.substr(t + 1);
    // An offset names the zone the time is given in: it is applied like "Z".
    int offsetMinutes = 0;
    // The sign is searched only in the time part, so the date's '-' characters never count as an
    // offset.
    std::size_t sign = time.find('+');
    if (sign == std::string_view::npos) sign = time.find('-');
    if (sign != std::string_view::npos) {
        offsetMinutes = IsoOffsetMinutes(time.substr(sign), text);
        time = time.substr(0, sign);
        utc = true;
    }
    double fraction = 0;
    // The fraction of a second becomes days: ".25" gives 0.25/86400.
    if (std::size_t dot = time.find('.', 1); dot != std::string_view::npos) {
        fraction = runtime::StrToFloat("0" + std::string(time.substr(dot)), iso) / 86400;
        time = time.substr(0, dot);
    }
    double result = runtime::StrToDate(date, iso) + runtime::StrToTime(time, iso) + fraction;
    // Subtracting the offset yields UTC, which is then shifted to local time: "+02:00" subtracts
    // 120/1440 of a day.
    if (utc) result = UtcToLocal(result - offsetMinutes / 1440.0);
    return result;
}

}  // namespace spreadsheet::model

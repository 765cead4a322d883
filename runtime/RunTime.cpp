/*
 * Holds one process-wide format-settings object, which LoadFormatSettingsFromLocale fills from the
 * user's locale, and the conversions that read it: integer and float parsing, float and mask
 * formatting, and currency scaling. Failures raise EConvertError with messages built by FormatMsg
 * and shortened by MessageQuote. Every Exception stores its message as valid UTF-8. Float parsing
 * rewrites the text into the form from_chars reads, and pattern formatting rounds through
 * RoundedFixed on decimal digits.
 */
#include "RunTime.h"

#include "CodePage.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <vector>

namespace runtime {

// The amount is stored times 10000, rounded half away from zero: 1.23456 scales to 12345.6 and is
// stored as 12346. A given text is what the error message quotes in place of the double.
Currency Currency::FromDouble(double value, std::string_view text) {
    const double scaled = std::round(value * 10000.0);
    // Both bounds are powers of two, exact as doubles; NaN fails both tests.
    constexpr double lowest = -9223372036854775808.0;  // -2^63
    constexpr double beyond = 9223372036854775808.0;   // 2^63
    static_assert(lowest == static_cast<double>(std::numeric_limits<std::int64_t>::min()));
    // The upper test is strict because 2^63 does not fit in int64 while -2^63 does; casting an
    // out-of-range double would be undefined.
    if (!(scaled >= lowest && scaled < beyond))
        throw EConvertError(FormatMsg(SInvalidCurrency, text.empty() ? FloatToStr(value) : MessageQuote(text)));
    return Currency{static_cast<std::int64_t>(scaled)};
}

// One function-local object, built on first use; LoadFormatSettingsFromLocale and FormatMaskText
// work on this same instance.
TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

namespace {

// Walks a POSIX date or time pattern: each conversion, its "E" or "O"
// modifier dropped, goes to field and every other character to literal.
template <class Field, class Literal>
void WalkPosixFormat(std::string_view posix, Field field, Literal literal) {
    for (std::size_t i = 0; i < posix.size(); ++i) {
        char c = posix[i];
        if (c == '%' && i + 1 < posix.size()) {
            char f = posix[++i];
            if (f == 'E' || f == 'O') {
                // A modifier at the very end has nothing to modify, so the walk stops; a lone
                // final '%' goes to literal.
                if (i + 1 >= posix.size()) break;
                f = posix[++i];
            }
            field(f);
        } else {
            literal(c);
        }
    }
}

// "%d/%m/%Y" -> "dd/mm/yyyy"; the first non-letter between fields is the separator.
std::string DateFormatFromPosix(std::string_view posix, char& separator) {
    std::string result;
    separator = 0;
    WalkPosixFormat(
        posix,
        [&](char f) {
            switch (f) {
                case 'd': case 'e': result += "dd"; break;
                case 'm': result += "mm"; break;
                case 'Y': result += "yyyy"; break;
                case 'y': result += "yy"; break;
                case 'F': result += "yyyy-mm-dd"; if (!separator) separator = '-'; break;
                case 'D': result += "mm/dd/yy"; if (!separator) separator = '/'; break;
                default: break;
            }
        },
        [&](char c) {
            // The first literal seen becomes the separator, so "%d.%m.%Y" gives "dd.mm.yyyy" with
            // '.'.
            if (!separator) separator = c;
            result += c;
        });
    return result;
}

// "%H:%M:%S" -> "hh:nn:ss".
std::string TimeFormatFromPosix(std::string_view posix, char& separator) {
    std::string result;
    separator = 0;
    WalkPosixFormat(
        posix,
        [&](char f) {
            switch (f) {
                case 'H': case 'I': case 'k': case 'l': result += "hh"; break;
                case 'M': result += "nn"; break;
                case 'S': result += "ss"; break;
                case 'T': result += "hh:nn:ss"; if (!separator) separator = ':'; break;
                case 'R': result += "hh:nn"; if (!separator) separator = ':'; break;
                default: break;
            }
        },
        [&](char c) {
            // Leading spaces are dropped and a space is never the separator. "%I:%M:%S %p" builds
            // "hh:nn:ss ", and the loop below trims it to "hh:nn:ss".
            if (c == ' ' && result.empty()) return;
            if (!separator && c != ' ') separator = c;
            result += c;
        });
    while (!result.empty() && !std::isalpha(static_cast<unsigned char>(result.back()))) result.pop_back();
    return result;
}

// The negative currency form from the locale's symbol position, blank and sign
// position (0 parentheses, 1 before both, 2 after both, 3 before the symbol,
// 4 after the symbol), by [precedes][blank][sign position].
constexpr std::uint8_t NegCurrFormats[2][2][5] = {
    {{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}},
    {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}},
};

void LoadNamesAndCurrency(TFormatSettings& fs, locale_t loc) {
    for (int i = 0; i < 12; ++i) {
        std::string_view abbr = nl_langinfo_l(ABMON_1 + i, loc);
        std::string_view full = nl_langinfo_l(MON_1 + i, loc);
        // An empty answer keeps the name already held, so a locale lacking some names keeps the
        // defaults for those.
        if (!abbr.empty()) fs.ShortMonthNames[i] = abbr;
        if (!full.empty()) fs.LongMonthNames[i] = full;
    }
    for (int i = 0; i < 7; ++i) {
        std::string_view abbr = nl_langinfo_l(ABDAY_1 + i, loc);
        std::string_view full = nl_langinfo_l(DAY_1 + i, loc);
        if (!abbr.empty()) fs.ShortDayNames[i] = abbr;
        if (!full.empty()) fs.LongDayNames[i] = full;
    }
    std::string_view am = nl_langinfo_l(AM_STR, loc);
    std::string_view pm = nl_langinfo_l(PM_STR, loc);
    // AM and PM are replaced only as a pair.
    if (!am.empty() && !pm.empty()) {
        fs.TimeAMString = am;
        fs.TimePMString = pm;
    }
    std::string_view symbol = nl_langinfo_l(CURRENCY_SYMBOL, loc);
    if (symbol.empty()) return;
    fs.CurrencyString = symbol;
    // The C locale answers CHAR_MAX (unknown) for the positions: keep the defaults.
    auto flag = [&](nl_item item) { return static_cast<unsigned char>(*nl_langinfo_l(item, loc)); };
    unsigned char precedes = flag(P_CS_PRECEDES), blank = flag(P_SEP_BY_SPACE);
    // A flag out of range leaves the format as it was. Precedes 1 with blank 1 gives 0 + 2 = 2;
    // precedes 0 with blank 0 gives 1. Blank values 1 and 2 are treated alike.
    if (precedes <= 1 && blank <= 2)
        fs.CurrencyFormat = static_cast<std::uint8_t>((precedes ? 0 : 1) + (blank ? 2 : 0));
    unsigned char negPrecedes = flag(N_CS_PRECEDES), negBlank = flag(N_SEP_BY_SPACE),
                  signPos = flag(N_SIGN_POSN);
    if (negPrecedes <= 1 && negBlank <= 2 && signPos <= 4)
        fs.NegCurrFormat = NegCurrFormats[negPrecedes][negBlank ? 1 : 0][signPos];
    unsigned char decimals = flag(FRAC_DIGITS);
    if (decimals <= 9) fs.CurrencyDecimals = decimals;
}

}  // namespace

void LoadFormatSettingsFromLocale() {
    // A locale object of our own: the process's C locale is never switched.
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK | LC_MONETARY_MASK | LC_CTYPE_MASK, "",
                             static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return;
    TFormatSettings& fs = FormatSettings();
    std::string_view radix = nl_langinfo_l(RADIXCHAR, loc);
    std::string_view thousands = nl_langinfo_l(THOUSEP, loc);
    if (radix.size() == 1) fs.DecimalSeparator = radix[0];
    // The thousand separator must differ from the decimal one. A missing, multi-byte or equal
    // answer falls back to '.' after a ',' decimal and to ',' otherwise.
    if (thousands.size() == 1 && thousands[0] != fs.DecimalSeparator)
        fs.ThousandSeparator = thousands[0];
    else
        fs.ThousandSeparator = fs.DecimalSeparator == ',' ? '.' : ',';
    char dateSep = 0;
    std::string shortDate = DateFormatFromPosix(nl_langinfo_l(D_FMT, loc), dateSep);
    // The pattern is adopted only with a separator found; otherwise both settings keep their
    // previous values.
    if (!shortDate.empty() && dateSep) {
        fs.ShortDateFormat = shortDate;
        fs.DateSeparator = dateSep;
    }
    char timeSep = 0;
    std::string longTime = TimeFormatFromPosix(nl_langinfo_l(T_FMT, loc), timeSep);
    if (!longTime.empty() && timeSep) {
        fs.LongTimeFormat = longTime;
        fs.TimeSeparator = timeSep;
        std::string shortTime = longTime;
        // The short time is the long one without seconds, trimmed of trailing separators:
        // "hh:nn:ss" becomes "hh:nn:", then "hh:nn".
        auto p = shortTime.find("ss");
        if (p != std::string::npos) {
            shortTime.erase(p, 2);
            while (!shortTime.empty() && !std::isalpha(static_cast<unsigned char>(shortTime.back())))
                shortTime.pop_back();
        }
        fs.ShortTimeFormat = shortTime;
    }
    // Names and the currency symbol only from a UTF-8 locale: every text is UTF-8.
    if (std::string_view(nl_langinfo_l(CODESET, loc)) == "UTF-8") LoadNamesAndCurrency(fs, loc);
    // Reached on every path after newlocale succeeded, since LoadNamesAndCurrency only returns to
    // here.
    freelocale(loc);
}

// ---- messages ----

namespace {

// Replaces the conversions of format in order; each argument fills the next
// "%s" or "%d".
template <class F>
std::string FormatWith(std::string_view format, F next) {
    std::string result;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // next is called once per conversion, so each caller tracks its own arguments. A '%'
        // before any other character is copied, so "%%s" gives '%' followed by a conversion.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            result += next();
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

}  // namespace

Exception::Exception(std::string message) : FMessage(MessageInUtf8(std::move(message))) {}

std::string MessageQuote(std::string_view text) {
    if (text.size() <= MaxMessageQuote)
        return std::string(text);
    // Back off over continuation bytes, so the cut falls before a character.
    std::size_t cut = MaxMessageQuote;
    // A continuation byte at cut means the cut would split a character, and at most three steps
    // back reach its lead byte. With a limit of 10 and a two-byte character at bytes 9-10, cut
    // becomes 9.
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}

std::string MessageQuoteHead(std::string_view head) {
    // Unlike MessageQuote, this always appends the ellipsis and drops a final character whose
    // sequence is incomplete.
    if (head.size() > MaxMessageQuote)
        return MessageQuote(head);
    // The last character's lead byte, past at most three continuation bytes:
    // dropped with them when the sequence it starts is longer than what is left.
    std::size_t lead = head.size();
    for (int i = 0; i < 4 && lead > 0; ++i) {
        const auto c = static_cast<unsigned char>(head[--lead]);
        if ((c & 0xC0) != 0x80) {
            // If the head ends with E2 82, lead stops at E2; only 2 bytes remain for a 3-byte
            // sequence, so both are dropped. Four continuation bytes in a row end the loop with
            // nothing removed.
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (head.size() - lead < length)
                head = head.substr(0, lead);
            break;
        }
    }
    return std::string(head) + "…";
}

std::string MessageInUtf8(std::string message) {
    // Otherwise each byte Utf8Next rejects becomes an uppercase "\xHH" escape and decoding resumes
    // at the next byte: a lone 0xE9 becomes "\xE9".
    if (Utf8Valido(message))
        return message;
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string valid;
    valid.reserve(message.size() + 16);
    for (std::size_t pos = 0; pos < message.size();) {
        const std::size_t start = pos;
        char32_t ignored;
        if (Utf8Next(message, pos, ignored)) {
            valid.append(message, start, pos - start);
        } else {
            const auto c = static_cast<unsigned char>(message[pos++]);
            valid += "\\x";
            valid += Hex[c >> 4];
            valid += Hex[c & 0xF];
        }
    }
    return valid;
}

std::string FormatMsg(std::string_view format, std::string_view text) {
    bool used = false;
    // Only the first conversion gets the text; later ones become empty.
    return FormatWith(format, [&] {
        if (used) return std::string();
        used = true;
        return std::string(text);
    });
}

std::string FormatMsg(std::string_view format, int a, int b, int c) {
    return FormatMsg(format, a, b, c, 0);
}

std::string FormatMsg(std::string_view format, int a, int b, int c, int d) {
    const int values[] = {a, b, c, d};
    std::size_t n = 0;
    // The values fill the conversions in order; a fifth conversion is empty, and unused values are
    // ignored.
    return FormatWith(format, [&] { return n < 4 ? std::to_string(values[n++]) : std::string(); });
}

// ---- integers ----

namespace {

bool ParseInteger(std::string_view text, std::int64_t minValue, std::int64_t maxValue, std::int64_t& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Only leading spaces and tabs are skipped; an empty text or a bare sign fails, and trailing
    // blanks fail as non-digits.
    if (i >= text.size()) return false;
    // Accumulate as a negative number so the lowest value fits.
    std::int64_t acc = 0;
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        int digit = c - '0';
        // acc*10 - digit must stay at or above INT64_MIN. Division truncates toward zero, so for
        // digit 8 the bound is exactly -922337203685477580 and "-9223372036854775808" fits; digit
        // 9 there fails.
        if (acc < (lowest + digit) / 10) return false;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        // A positive 2^63 accumulates to INT64_MIN, which cannot be negated, so it is rejected.
        if (acc == lowest) return false;
        acc = -acc;
    }
    if (acc < minValue || acc > maxValue) return false;
    value = acc;
    return true;
}

}  // namespace

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
    return ParseInteger(text, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), value);
}

bool TryStrToInt(std::string_view text, int& value) {
    std::int64_t v = 0;
    if (!ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(std::string_view text) {
    int value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError(FormatMsg(SInvalidInteger, MessageQuote(text)));
    return value;
}

std::int64_t StrToInt64(std::string_view text) {
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value)) throw EConvertError(FormatMsg(SInvalidInteger, MessageQuote(text)));
    return value;
}

int StrToIntDef(std::string_view text, int defaultValue) {
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

// ---- floats ----

namespace {

// The text from_chars reads, built without the heap for the short texts that
// make up nearly every call: it is never longer than the text it comes from.
class TTextoCanonico {
public:
    explicit TTextoCanonico(std::size_t tamanhoMaximo) {
        if (tamanhoMaximo > sizeof FLocal) {
            FGrande.resize(tamanhoMaximo);
            FDados = FGrande.data();
        }
    }
    // FDados may point into the object's own FLocal, which a copy would still point at in the
    // source.
    TTextoCanonico(const TTextoCanonico&) = delete;
    TTextoCanonico& operator=(const TTextoCanonico&) = delete;

    TTextoCanonico& operator+=(char c) {
        FDados[FTamanho++] = c;
        return *this;
    }
    const char* begin() const { return FDados; }
    const char* end() const { return FDados + FTamanho; }

private:
    char FLocal[64];
    std::string FGrande;
    char* FDados = FLocal;
    std::size_t FTamanho = 0;
};

}  // namespace

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Rebuilt in the one form from_chars reads, whatever the settings' separator.
    TTextoCanonico canonical(text.size());
    // A '+' is dropped because from_chars does not accept one.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') canonical += '-';
        ++i;
    }
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) canonical += text[i];
    // Only the settings' separator is read, becoming '.': with ',' the text " 1,5e3" becomes
    // "1.5e3". A thousand separator makes the parse fail.
    if (i < text.size() && text[i] == settings.DecimalSeparator) {
        ++i;
        canonical += '.';
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) canonical += text[i];
    }
    // A digit on either side of the separator suffices: ".5" and "5." pass, "." fails.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        canonical += 'e';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) canonical += text[i++];
        std::size_t expDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) canonical += text[i];
        if (expDigits == 0) return false;
    }
    if (i != text.size()) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(canonical.begin(), canonical.end(), v);
    // A value out of double's range is reported by from_chars and fails the parse.
    if (ec != std::errc() || ptr != canonical.end()) return false;
    value = v;
    return true;
}

double StrToFloat(std::string_view text, const TFormatSettings& settings) {
    double value = 0;
    if (!TryStrToFloat(text, value, settings)) throw EConvertError(FormatMsg(SInvalidFloat, MessageQuote(text)));
    return value;
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
    char buf[64];
    // Gives 15 significant digits in general format; if to_chars fails, the text is empty.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string text(buf, ec == std::errc() ? ptr : buf);
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            result += settings.DecimalSeparator;
        } else if (c == 'e') {
            result += 'E';
            ++i;
            if (i < text.size() && text[i] == '-') result += '-';
            if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
            while (i + 1 < text.size() && text[i] == '0') ++i;
            result.append(text.substr(i));
            break;
        } else {
            result += c;
        }
    }
    return result;
}

// Rounds half up on decimal digits, not in binary, and drops the sign. 0.125 to 2 places:
// "1.25000000000000e-01", exponent -1, digits padded to "0125…", keep 3, the '5' rounds "012" up
// to "013", giving "0.13".
std::string RoundedFixed(double value, int decimals) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view sci(buf, ec == std::errc() ? static_cast<std::size_t>(ptr - buf) : 0);
    std::size_t e = sci.find('e');
    if (e == std::string_view::npos) return std::string(sci);  // inf, nan
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int intCount = exponent + 1;
    if (intCount < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - intCount), '0');
        intCount = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(intCount + decimals);
    if (digits.size() < keep + 1) digits.resize(keep + 1, '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        std::size_t i = keep;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        // A carry through all nines adds a leading digit: 9.995 to two places becomes "10.00".
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++intCount;
        } else {
            ++digits[i - 1];
        }
    }
    std::size_t lead = 0;
    while (lead + 1 < static_cast<std::size_t>(intCount) && digits[lead] == '0') ++lead;
    std::string result = digits.substr(lead, static_cast<std::size_t>(intCount) - lead);
    if (decimals > 0) result += '.' + digits.substr(static_cast<std::size_t>(intCount));
    return result;
}

namespace {

// Splits a pattern at ";" outside quotes.
std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            parts.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(format.substr(start));
    return parts;
}

std::string FormatSection(std::string_view section, double value, bool withSign,
                          const TFormatSettings& settings) {
    // First pass: the shape of the number.
    int intZeros = 0, fracZeros = 0, fracHashes = 0;
    bool thousands = false, seenPoint = false, anyPlaceholder = false;
    char quote = 0;
    for (char c : section) {
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') { quote = c; continue; }
        if (c == '.') {
            if (!seenPoint) seenPoint = true;
        } else if (c == ',') {
            if (!seenPoint) thousands = true;
        } else if (c == '0' || c == '#') {
            anyPlaceholder = true;
            if (seenPoint) {
                // A '#' before a later '0' becomes required too, so "0.#0" always shows two
                // decimals.
                if (c == '0') fracZeros += 1 + fracHashes, fracHashes = 0;
                else ++fracHashes;
            } else if (c == '0') {
                ++intZeros;
            }
        }
    }
    int decimals = fracZeros + fracHashes;
    std::string digits = RoundedFixed(value, decimals);
    std::string intPart = digits, fracPart;
    if (auto p = digits.find('.'); p != std::string::npos) {
        intPart = digits.substr(0, p);
        fracPart = digits.substr(p + 1);
    }
    // Rounding uses every decimal place, then unrequired trailing zeros go: "0.0#" with 1.5 gives
    // "1.50", trimmed to "1.5".
    while (static_cast<int>(fracPart.size()) > fracZeros && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    // Measured after rounding, so a small negative that rounds to zero prints no minus.
    bool allZero = intPart.find_first_not_of('0') == std::string::npos &&
                   fracPart.find_first_not_of('0') == std::string::npos;
    // With no '0' before the point, a zero integer part is omitted: "#.##" formats 0.5 as ".5".
    if (intPart == "0" && intZeros == 0) intPart.clear();
    while (static_cast<int>(intPart.size()) < intZeros) intPart.insert(intPart.begin(), '0');
    if (thousands && settings.ThousandSeparator) {
        std::string grouped;
        int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i) {
            grouped += intPart[i];
            int left = n - 1 - i;
            // Groups of three counted from the right: "1234567" becomes "1,234,567".
            if (left > 0 && left % 3 == 0) grouped += settings.ThousandSeparator;
        }
        intPart = grouped;
    }
    std::string number;
    // A negative section gets withSign false and shows its own sign as a literal: "0;(0)" formats
    // -5 as "(5)".
    if (withSign && value < 0 && !allZero) number += '-';
    number += intPart;
    if (!fracPart.empty()) {
        number += settings.DecimalSeparator;
        number += fracPart;
    }
    if (!anyPlaceholder) number.clear();

    // Second pass: literals around the number.
    std::string result;
    bool numberWritten = false;
    quote = 0;
    for (char c : section) {
        if (quote) {
            if (c == quote) quote = 0;
            else result += c;
            continue;
        }
        if (c == '"' || c == '\'') { quote = c; continue; }
        if (c == '0' || c == '#' || c == '.' || c == ',') {
            // The whole number goes where the first placeholder stands; later placeholders, points
            // and commas print nothing, so literals between them follow the number.
            if (!numberWritten && (c == '0' || c == '#')) {
                result += number;
                numberWritten = true;
            }
            continue;
        }
        result += c;
    }
    return result;
}

}  // namespace

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& settings) {
    if (format.empty()) return FloatToStr(value, settings);
    auto sections = SplitSections(format);
    // An empty second section leaves negatives to the first, with its minus.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return FormatSection(sections[1], value, false, settings);
    if (sections.size() >= 3 && !sections[2].empty()) {
        // The zero section applies to what the first section would round to zero.
        std::string first = FormatSection(sections[0], value, true, settings);
        // "0.0;-0.0;Zero" formats 0.04 as "Zero", because the first section gives "0.0".
        if (first.find_first_of("123456789") == std::string::npos)
            return FormatSection(sections[2], value, false, settings);
        return first;
    }
    return FormatSection(sections[0], value, true, settings);
}

// ---- text mask ----

std::string FormatMaskText(std::string_view mask, std::string_view value) {
    // Sections: the mask itself, whether literals are saved in the value, the blank.
    std::string_view body = mask;
    // Two optional fields follow the body: "0" means the value holds no literals, and the next
    // character is the blank for a value that runs out. "000-000;0;*" with "12345" gives
    // "123-45*".
    bool literalsInValue = true;
    char blank = '_';
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // An escaped ';' stays in the body.
        if (mask[i] == '\\') { ++i; continue; }
        if (mask[i] == ';') { cut = i; break; }
    }
    if (cut != std::string_view::npos) {
        body = mask.substr(0, cut);
        std::string_view rest = mask.substr(cut + 1);
        auto semi = rest.find(';');
        std::string_view save = rest.substr(0, semi);
        literalsInValue = !(save == "0");
        if (semi != std::string_view::npos && semi + 1 < rest.size()) blank = rest[semi + 1];
    }
    std::string result;
    std::size_t v = 0;
    auto nextValueChar = [&]() -> char { return v < value.size() ? value[v++] : blank; };
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        switch (c) {
            // These produce nothing and consume no value character.
            case '!': case '>': case '<':
                break;
            case '0': case '9': case '#': case 'A': case 'a': case 'L': case 'l': case 'C': case 'c':
                result += nextValueChar();
                break;
            default: {
                char literal = c;
                if (c == '\\' && i + 1 < body.size()) literal = body[++i];
                else if (c == '/') literal = FormatSettings().DateSeparator;
                else if (c == ':') literal = FormatSettings().TimeSeparator;
                result += literal;
                // When literals are saved in the value, each mask literal skips one value
                // character, unchecked.
                if (literalsInValue && v < value.size()) ++v;
                break;
            }
        }
    }
    return result;
}

}  // namespace runtime

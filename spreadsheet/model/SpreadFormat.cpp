/*
 * Expands a printf-like pattern into one string in a single left-to-right pass, copying literal
 * text and replacing each placeholder with the text of one TFormatArg. Each placeholder is read as
 * an optional index, alignment flag, width, precision and then a type letter. The argument cursor
 * `next` carries over from one placeholder to the next, so an explicit index also sets where later
 * placeholders without an index continue. Numbers are produced with std::to_chars, so the output
 * never depends on the locale. Every malformed placeholder, missing argument or kind mismatch ends
 * in Fail, which throws runtime::EConvertError.
 */
#include "SpreadFormat.h"

#include <charconv>
#include <cmath>

#include "RunTime.h"

namespace spreadsheet::model {

namespace {

[[noreturn]] void Fail(std::string_view pattern) {
    throw runtime::EConvertError("Format \"" + std::string(pattern) +
                                 "\" invalid or incompatible with argument");
}

// to_chars writes hex digits in lower case, so they are upper-cased here, then zero-filled to
// minDigits; for example 255 in base 16 with 4 digits gives "00FF". A negative minDigits (no
// precision given) adds no zeros.
std::string DigitsOf(uint64_t value, int base, int minDigits) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value, base);
    std::string digits(buf, res.ptr);
    for (char& c : digits)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    if (minDigits > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return digits;
}

// NaN and infinities get fixed spellings instead of whatever to_chars would produce.
std::string FloatText(double value, std::chars_format form, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, form, precision);
    return std::string(buf, res.ptr);
}

// Number of bytes of the first count code points of text.
size_t PrefixBytes(std::string_view text, size_t count) {
    // Each step passes one lead byte and all of its continuation bytes (bit pattern 10xxxxxx); for
    // example "äb" with count 1 gives 2.
    size_t i = 0;
    while (i < text.size() && count > 0) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        --count;
    }
    return i;
}

}  // namespace

std::string FormatArgs(std::string_view pattern, std::span<const TFormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    size_t next = 0;
    size_t i = 0;
    while (i < pattern.size()) {
        size_t pct = pattern.find('%', i);
        if (pct == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, pct - i));
        i = pct + 1;
        if (i >= pattern.size()) Fail(pattern);
        if (pattern[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // Returns whether any digit was read, so "%.f" (precision 0) can be told apart from a
        // missing precision. The cap of 100000 keeps the int from overflowing on a long run of
        // digits.
        auto readNumber = [&](int& value) {
            bool any = false;
            value = 0;
            while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
                value = value * 10 + (pattern[i] - '0');
                if (value > 100000) Fail(pattern);
                ++i;
                any = true;
            }
            return any;
        };
        int number = 0;
        // Digits that are not followed by ":" are a width, so the scan goes back and reads them
        // again below.
        size_t save = i;
        if (readNumber(number) && i < pattern.size() && pattern[i] == ':')
            next = static_cast<size_t>(number), ++i;
        else
            i = save;
        bool left = false;
        if (i < pattern.size() && pattern[i] == '-') left = true, ++i;
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            if (!readNumber(precision)) precision = 0;
        }
        if (i >= pattern.size() || next >= args.size()) Fail(pattern);
        // OR-ing 0x20 folds an ASCII upper-case letter to lower case, so "%X" and "%x" are the
        // same type.
        char type = static_cast<char>(pattern[i] | 0x20);
        ++i;
        const TFormatArg& arg = args[next++];
        using K = TFormatArg::TKind;
        std::string piece;
        switch (type) {
            case 'd':
            case 'u':
            case 'x': {
                if (arg.Kind() != K::Signed && arg.Kind() != K::Unsigned) Fail(pattern);
                uint64_t magnitude;
                bool negative = false;
                // With d, a signed argument prints as sign and magnitude. With u or x, a negative
                // value in the 32-bit range prints as its 32-bit two's complement (-1 with %x
                // gives FFFFFFFF), and anything lower prints as its full 64-bit pattern.
                if (arg.Kind() == K::Unsigned) {
                    magnitude = arg.Unsigned();
                } else if (type == 'd' || arg.Signed() >= 0) {
                    negative = arg.Signed() < 0;
                    // Negating in unsigned arithmetic keeps the magnitude of INT64_MIN,
                    // 9223372036854775808, which int64_t cannot hold.
                    magnitude = negative ? 0 - static_cast<uint64_t>(arg.Signed())
                                         : static_cast<uint64_t>(arg.Signed());
                } else if (arg.Signed() >= INT32_MIN) {
                    // A negative 32-bit value shows its 32-bit two's complement.
                    magnitude = static_cast<uint32_t>(static_cast<int32_t>(arg.Signed()));
                } else {
                    magnitude = static_cast<uint64_t>(arg.Signed());
                }
                piece = DigitsOf(magnitude, type == 'x' ? 16 : 10, precision);
                if (negative) piece.insert(0, 1, '-');
                break;
            }
            case 'f':
            case 'g': {
                double value;
                if (arg.Kind() == K::Float) value = arg.Float();
                else if (arg.Kind() == K::Signed) value = static_cast<double>(arg.Signed());
                else if (arg.Kind() == K::Unsigned) value = static_cast<double>(arg.Unsigned());
                else Fail(pattern);
                // Defaults: f uses 2 decimals, and g uses 17 significant digits, enough to give a
                // double back unchanged. A g precision of 0 is treated as 1.
                if (type == 'f')
                    piece = FloatText(value, std::chars_format::fixed, precision < 0 ? 2 : precision);
                else
                    piece = FloatText(value, std::chars_format::general,
                                      precision < 0 ? 17 : (precision == 0 ? 1 : precision));
                break;
            }
            case 's': {
                if (arg.Kind() != K::Text) Fail(pattern);
                std::string_view text = arg.Text();
                // Precision counts code points, not bytes, so a multi-byte character is never cut
                // in half.
                if (precision >= 0) text = text.substr(0, PrefixBytes(text, static_cast<size_t>(precision)));
                piece = text;
                break;
            }
            default:
                Fail(pattern);
        }
        size_t length = 0;
        // Width is measured in code points as well, by counting the bytes that are not
        // continuation bytes; "ä" (two bytes) counts as 1, so with width 3 it gets two blanks.
        for (char c : piece) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (length < static_cast<size_t>(width)) {
            size_t pad = static_cast<size_t>(width) - length;
            if (left) piece.append(pad, ' ');
            else piece.insert(0, pad, ' ');
        }
        out += piece;
    }
    return out;
}

}  // namespace spreadsheet::model

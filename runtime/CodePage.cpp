/*
 * Converts text between UTF-8 and two single-byte encodings, Windows-1252 and ISO-8859-1, choosing
 * between them once from the user locale's codeset. Also supplies UTF-8 length, prefix, validation
 * and Latin-1 case mapping. There are two decoders. NextCodePoint is lenient: it always advances
 * at least one byte and returns -1 on bad input, and the converters and counters use it. Utf8Next
 * is strict: it leaves the position on failure, and validation uses it. Native strings are already
 * UTF-8, so the native crossings only copy.
 */
#include "CodePage.h"

#include <cstdint>
#include <langinfo.h>
#include <locale.h>

namespace runtime {

namespace {

// Windows-1252's characters for 0x80-0x9F; 0 marks the five bytes without one.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t Cp1252ToCodePoint(unsigned char b) {
    // Bytes outside 0x80-0x9F, and the five unassigned ones inside it, are their own code point.
    if (b >= 0x80 && b <= 0x9F && Cp1252High[b - 0x80] != 0) return Cp1252High[b - 0x80];
    return b;
}

// The byte of a code point in Windows-1252, or -1.
int CodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == cp) return 0x80 + i;
    // An unassigned C1 byte maps back to itself, so what DFeStr produced for those five bytes
    // converts back to the same bytes.
    if (cp >= 0x80 && cp <= 0x9F && Cp1252High[cp - 0x80] == 0) return static_cast<int>(cp);
    return -1;
}

// Reads one UTF-8 character at text[i]; a malformed sequence yields one byte and -1.
std::int32_t NextCodePoint(std::string_view text, std::size_t& i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte's high bits (0xxxxxxx, 110xxxxx, 1110xxxx, 11110xxx). A
    // continuation byte or 0xF8 and above gives 0 and is treated as malformed.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
        ++i;
        return -1;
    }
    std::int32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length, this holds the smallest code point that needs that many bytes. C0 80
    // decodes to 0, which is below 0x80, so it is rejected and only one byte is skipped.
    static constexpr std::int32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += len;
    return cp;
}

enum class TAnsiKind { Cp1252, Latin1 };

TAnsiKind SystemAnsiKind() {
    // Decided on the first call and kept for the process; a later change of locale is not seen.
    static const TAnsiKind kind = GetSysANSIencoding() == "iso88591" ? TAnsiKind::Latin1 : TAnsiKind::Cp1252;
    return kind;
}

std::string Utf8ToLatin1(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        std::int32_t cp = NextCodePoint(text, i);
        result += (cp >= 0 && cp <= 0xFF) ? static_cast<char>(cp) : '?';
    }
    return result;
}

}  // namespace

std::string Utf8Encode(char32_t cp) {
    // This keeps the output well-formed: a value beyond U+10FFFF or a surrogate is written as EF
    // BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    // NextCodePoint always advances i, so the loop ends, and each malformed byte counts as one
    // character.
    for (std::size_t i = 0; i < text.size(); ++n) NextCodePoint(text, i);
    return n;
}

std::string Utf8Left(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    // A malformed byte counts as one character and is kept. The cut never splits a well-formed
    // sequence.
    for (std::size_t n = 0; n < count && i < text.size(); ++n) NextCodePoint(text, i);
    return std::string(text.substr(0, i));
}

std::string DFeStr(std::string_view AString) {
    std::string result;
    result.reserve(AString.size());
    for (unsigned char b : AString) result += Utf8Encode(Cp1252ToCodePoint(b));
    return result;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (unsigned char b : text) result += Utf8Encode(b);
    return result;
}

std::string DFeStrToAnsi(std::string_view AString) {
    std::string result;
    result.reserve(AString.size());
    for (std::size_t i = 0; i < AString.size();) {
        std::int32_t cp = NextCodePoint(AString, i);
        // A malformed byte and a character Windows-1252 cannot hold each become a single '?'.
        int b = cp < 0 ? -1 : CodePointToCp1252(static_cast<char32_t>(cp));
        result += b < 0 ? '?' : static_cast<char>(b);
    }
    return result;
}

std::string NativeStringToUTF8(std::string_view AString) { return std::string(AString); }
std::string UTF8ToNativeString(std::string_view AString) { return std::string(AString); }

std::string DFeUTF8ToAnsi(std::string_view AString) {
    // Latin-1 is used only when the codeset normalizes to "iso88591"; every other locale takes
    // Windows-1252.
    return SystemAnsiKind() == TAnsiKind::Latin1 ? Utf8ToLatin1(AString) : DFeStrToAnsi(AString);
}

std::string DFeAnsiToUTF8(std::string_view AString) {
    return SystemAnsiKind() == TAnsiKind::Latin1 ? Latin1ToUtf8(AString) : DFeStr(AString);
}

std::string NativeStringToAnsi(std::string_view AString) { return DFeUTF8ToAnsi(UTF8ToNativeString(AString)); }
std::string AnsiToNativeString(std::string_view AAnsiString) { return UTF8ToNativeString(DFeAnsiToUTF8(AAnsiString)); }

std::string GetSysANSIencoding() {
    // Only the single-byte code pages the converters know can be the ANSI
    // encoding; a UTF-8, ASCII or unknown locale gives Windows-1252.
    std::string name;
    // A private locale object built from the environment leaves the process locale untouched. If
    // it cannot be created, name stays empty and the result is cp1252.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc != static_cast<locale_t>(0)) {
        for (const char* p = nl_langinfo_l(CODESET, loc); *p; ++p) {
            char c = *p;
            if (c == '-' || c == '_') continue;
            // Dashes and underscores are dropped and ASCII is lowercased, so "ISO-8859-1" and
            // "iso_8859_1" both give "iso88591".
            name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        }
        freelocale(loc);
    }
    if (name == "iso88591") return name;
    return "cp1252";
}

std::string DecodeToString(std::string_view ABinaryString, bool StrIsUTF8) {
    return StrIsUTF8 ? UTF8ToNativeString(ABinaryString) : AnsiToNativeString(ABinaryString);
}

std::string AnsiUpperCase(std::string_view text) {
    std::string s(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The letters U+00E0-U+00FE are C3 A0-C3 BE, and their capitals lie 0x20 lower in the
        // second byte, for example C3 A9 to C3 89. C3 B7 is not a letter and is skipped. ++i steps
        // over the second byte.
        if (c >= 'a' && c <= 'z') {
            s[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) s[i + 1] = static_cast<char>(d - 0x20);
            ++i;
        }
    }
    return s;
}

std::string AnsiLowerCase(std::string_view text) {
    std::string s(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            s[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            // The reverse applies: C3 80-C3 9E gain 0x20 in the second byte, except C3 97, which
            // is not a letter.
            if (d >= 0x80 && d <= 0x9E && d != 0x97) s[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
    return s;
}

bool Utf8Next(std::string_view text, std::size_t& pos, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    std::size_t length;
    char32_t value;
    // C0 and C1 could only start overlong forms, and F5-FF would go beyond U+10FFFF, so they are
    // rejected at once, as are continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return false;
    }
    if (pos + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80) return false;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    codePoint = value;
    pos += length;
    return true;
}

bool Utf8Valido(std::string_view s) {
    // Stops at the first byte Utf8Next rejects; an empty text is valid.
    char32_t ignorado;
    for (std::size_t i = 0; i < s.size();)
        if (!Utf8Next(s, i, ignorado)) return false;
    return true;
}

}  // namespace runtime

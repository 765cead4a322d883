// Crossings between the program's native strings (UTF-8), Windows-1252 and the
// system ANSI code page, and the few UTF-8 character routines the text
// utilities count with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// Windows-1252 bytes to UTF-8; the five bytes without a character in the
// 0x80-0x9F block become the code point of the same number.
std::string DFeStr(std::string_view AString);
// UTF-8 to Windows-1252; a character outside it becomes "?".
std::string DFeStrToAnsi(std::string_view AString);
// ISO-8859-1 bytes to UTF-8: each byte is the code point of its number.
std::string Latin1ToUtf8(std::string_view text);

// Native strings are UTF-8: these return their input unchanged and only mark
// where a text crosses between the XML layer and the rest.
std::string NativeStringToUTF8(std::string_view AString);
std::string UTF8ToNativeString(std::string_view AString);

// Native text to and from the system ANSI encoding (GetSysANSIencoding).
std::string NativeStringToAnsi(std::string_view AString);
std::string AnsiToNativeString(std::string_view AAnsiString);
std::string DFeUTF8ToAnsi(std::string_view AString);
std::string DFeAnsiToUTF8(std::string_view AString);

// The default text encoding's name, never "utf8" or "ansi" (those become "cp1252").
std::string GetSysANSIencoding();

std::string DecodeToString(std::string_view ABinaryString, bool StrIsUTF8);

// UTF-8 form of a code point (U+FFFD for one outside Unicode or a surrogate).
std::string Utf8Encode(char32_t codePoint);
// Number of code points; a stray continuation or invalid byte counts as one.
std::size_t Utf8Length(std::string_view text);
// The first count code points.
std::string Utf8Left(std::string_view text, std::size_t count);

// The well-formed UTF-8 character at text[pos] (pos < text.size()): its code
// point, with pos moved past it. A stray continuation, an overlong form, a
// surrogate, a value beyond U+10FFFF or a cut sequence gives false and leaves pos.
bool Utf8Next(std::string_view text, std::size_t& pos, char32_t& codePoint);
// Well-formed UTF-8 throughout.
bool Utf8Valido(std::string_view s);

// Upper- and lower-casing that keeps every byte position: ASCII letters and the
// Latin-1 letters of UTF-8 (U+00C0-U+00FE), whose two-byte forms have equal length.
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

}  // namespace runtime

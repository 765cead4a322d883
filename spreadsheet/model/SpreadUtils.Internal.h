// Helpers shared by the files of SpreadUtils.
#pragma once

#include <cstdint>
#include <string_view>

namespace spreadsheet::model::detail {

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

constexpr bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Hexadecimal digits (either case) to a 32-bit value; false for an empty
// text, any other character or a value beyond 32 bits.
bool TryHexToUInt32(std::string_view text, uint32_t& value);

}  // namespace spreadsheet::model::detail

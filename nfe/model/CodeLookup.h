// The two mechanisms every code conversion follows, so each conversion pair is
// a table rather than hand-written code.
#pragma once

#include "DFeException.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace nfe::model {

namespace detail {
inline bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}
}  // namespace detail

// Lenient table: codes and member values paired by position.
template <class E>
struct TCodeTable {
    std::span<const std::string_view> Codes;
    std::span<const E> Values;
};

// The values 0 .. N-1 of an enumeration, for tables kept in member order.
template <class E, std::size_t N>
inline constexpr std::array<E, N> Ordinais = [] {
    std::array<E, N> values{};
    for (std::size_t i = 0; i < N; ++i) values[i] = static_cast<E>(i);
    return values;
}();

// A table whose codes are given in member order, position i holding member i.
template <class E, std::size_t N>
constexpr TCodeTable<E> TabelaOrdinal(const std::array<std::string_view, N>& codes) {
    return {codes, Ordinais<E, N>};
}

// A table with its positions written out; both arrays must have one entry per
// position, which the signature enforces.
template <class E, std::size_t N>
constexpr TCodeTable<E> Tabela(const std::array<std::string_view, N>& codes,
                               const std::array<E, N>& values) {
    return {codes, values};
}

// Lenient lookup: case-insensitive, the last matching code wins, a text that
// matches nothing gives the value at position 0; ok tells whether it matched.
template <class E>
E LenientCodeToMember(const TCodeTable<E>& table, std::string_view text, bool& ok) {
    ok = false;
    E result = table.Values[0];
    for (std::size_t i = 0; i < table.Codes.size(); ++i) {
        if (detail::SameTextAscii(table.Codes[i], text)) {
            result = table.Values[i];
            ok = true;
        }
    }
    return result;
}

// Member-to-code through a lenient table: the later code wins when a value
// occurs twice; a member absent from the table gives the empty text.
template <class E>
std::string LenientMemberToCode(const TCodeTable<E>& table, E value) {
    std::string result;
    for (std::size_t i = 0; i < table.Values.size(); ++i) {
        if (table.Values[i] == value) result = std::string(table.Codes[i]);
    }
    return result;
}

// Strict lookup: exact comparison, the first match wins, anything else raises
// EDFeException "Valor string inválido para <TypeName>: <text>", the text
// quoted by runtime::MessageQuote.
template <class E>
E StrictCodeToMember(const TCodeTable<E>& table, std::string_view text, std::string_view typeName) {
    for (std::size_t i = 0; i < table.Codes.size(); ++i) {
        if (table.Codes[i] == text) return table.Values[i];
    }
    throw EDFeException("Valor string inválido para " + std::string(typeName) + ": " + runtime::MessageQuote(text));
}

// Exact lookup that never raises: ok tells whether the text matched.
template <class E>
E TryCodeToMember(const TCodeTable<E>& table, std::string_view text, bool& ok) {
    for (std::size_t i = 0; i < table.Codes.size(); ++i) {
        if (table.Codes[i] == text) {
            ok = true;
            return table.Values[i];
        }
    }
    ok = false;
    return table.Values[0];
}

}  // namespace nfe::model

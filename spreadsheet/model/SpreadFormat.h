// The message and number formatter of the spreadsheet and its writers.
//
// Contract: Format(pattern, args...) replaces each placeholder
//   "%" [index ":"] ["-"] [width] ["." precision] type
// by the next argument (or the one at index; later placeholders without an
// index go on after it) and "%%" by "%". Types, in either letter case:
//   d  signed integer; precision = minimum digits, zero-filled
//   u  unsigned integer; likewise
//   x  hexadecimal in upper-case digits; precision = minimum digits
//   s  text; precision = most characters (UTF-8 code points) taken
//   f  fixed notation, precision decimals (2 when not given), rounded
//   g  general notation: at most precision significant digits (17 when not
//      given), trailing zeros and point dropped, scientific only for very
//      small or very large magnitudes
// Width right-aligns the result in blanks, "-" left-aligns it. The decimal
// separator is always "." and nothing depends on the C locale. f and g also
// take integer arguments. A placeholder that is malformed, lacks its argument
// or does not fit its argument's kind raises runtime::EConvertError
// "Format \"<pattern>\" invalid or incompatible with argument".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace spreadsheet::model {

class TFormatArg {
public:
    enum class TKind { Signed, Unsigned, Float, Text };

    TFormatArg(std::string_view text) : FKind(TKind::Text), FText(text) {}
    TFormatArg(const std::string& text) : FKind(TKind::Text), FText(text) {}
    TFormatArg(const char* text) : FKind(TKind::Text), FText(text) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    TFormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            FKind = TKind::Signed;
            FSigned = value;
        } else {
            FKind = TKind::Unsigned;
            FUnsigned = value;
        }
    }
    template <typename T>
        requires std::is_floating_point_v<T>
    TFormatArg(T value) : FKind(TKind::Float), FFloat(static_cast<double>(value)) {}
    template <typename E>
        requires std::is_enum_v<E>
    TFormatArg(E value) : TFormatArg(static_cast<std::underlying_type_t<E>>(value)) {}

    TKind Kind() const { return FKind; }
    int64_t Signed() const { return FSigned; }
    uint64_t Unsigned() const { return FUnsigned; }
    double Float() const { return FFloat; }
    std::string_view Text() const { return FText; }

private:
    TKind FKind = TKind::Signed;
    int64_t FSigned = 0;
    uint64_t FUnsigned = 0;
    double FFloat = 0;
    std::string_view FText;
};

std::string FormatArgs(std::string_view pattern, std::span<const TFormatArg> args);

template <typename... A>
std::string Format(std::string_view pattern, const A&... args) {
    const std::array<TFormatArg, sizeof...(A)> list{TFormatArg(args)...};
    return FormatArgs(pattern, list);
}

}  // namespace spreadsheet::model

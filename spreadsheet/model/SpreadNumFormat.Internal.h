// Helpers shared by the SpreadNumFormat.*.cpp files; not part of the model's
// interface.
#pragma once

#include "SpreadErrors.h"
#include "SpreadFormat.h"
#include "SpreadNumFormat.h"
#include "SpreadUtils.Internal.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace spreadsheet::model::numfmt {

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

inline std::string LowerAscii(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](char c) { return LowerAscii(c); });
    return r;
}

using detail::SameTextAscii;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks (and control characters) off both ends.
inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

inline bool HasKind(const TsNumFormatSection& s, TsNumFormatKind k) { return s.Kind.Has(k); }

inline bool IsDateOrTimeSection(const TsNumFormatSection& s) {
    return s.Kind.HasAny({TsNumFormatKind::nfkDate, TsNumFormatKind::nfkTime});
}

// The digit placeholders of a number's integer part.
inline bool IsIntegerDigitToken(TsNumFormatToken t) {
    return t == TsNumFormatToken::tkOptDigits || t == TsNumFormatToken::tkZeroDigits ||
           t == TsNumFormatToken::tkSpaceDigits || t == TsNumFormatToken::tkThousandsGroup;
}

// A comma among the integer digit placeholders ("0,0", "#,#", "##,,#") turns
// on thousands grouping and stands for no character of its own.
inline bool IsGroupingComma(const TsNumFormatElements& els, std::size_t i) {
    if (els[i].Token != TsNumFormatToken::tkComma) return false;
    std::size_t before = i, after = i;
    while (before > 0 && els[before - 1].Token == TsNumFormatToken::tkComma) --before;
    while (after + 1 < els.size() && els[after + 1].Token == TsNumFormatToken::tkComma) ++after;
    return before > 0 && after + 1 < els.size() && IsIntegerDigitToken(els[before - 1].Token) &&
           IsIntegerDigitToken(els[after + 1].Token);
}

// Settings for the ISO 8601 and other fixed-form readings: "." decimals,
// "yyyy-mm-dd" dates, "hh:nn:ss" times.
runtime::TFormatSettings IsoFormatSettings();

}  // namespace spreadsheet::model::numfmt

// Text comparisons and the file-URI conversion of the workbook model.
#include <algorithm>
#include <array>
#include <filesystem>

#include "Spreadsheet.Internal.h"

#include "CodePage.h"

namespace spreadsheet::model::internal {

namespace {

// Simple case folding (upper case to lower case) of the scripts a sheet name is
// likely to use. kOffset: every code point of the range moves by Delta.
// kPairs: the range alternates upper, lower, upper, ... starting at First.
enum FoldKind : std::uint8_t { kOffset, kPairs };

struct FoldRange {
    char32_t First;
    char32_t Last;
    std::int32_t Delta;
    FoldKind Kind;
};

constexpr std::array<FoldRange, 66> kFoldRanges{{
    {0x0041, 0x005A, 32, kOffset},     // Basic Latin
    {0x00B5, 0x00B5, 775, kOffset},    // micro sign -> Greek mu
    {0x00C0, 0x00D6, 32, kOffset},     // Latin-1
    {0x00D8, 0x00DE, 32, kOffset},
    {0x0100, 0x012F, 1, kPairs},       // Latin Extended-A
    {0x0132, 0x0137, 1, kPairs},
    {0x0139, 0x0148, 1, kPairs},
    {0x014A, 0x0177, 1, kPairs},
    {0x0178, 0x0178, -121, kOffset},   // Y with diaeresis -> U+00FF
    {0x0179, 0x017E, 1, kPairs},
    {0x017F, 0x017F, -268, kOffset},   // long s -> s
    {0x0182, 0x0185, 1, kPairs},       // Latin Extended-B (common letters)
    {0x01A0, 0x01A5, 1, kPairs},
    {0x01CD, 0x01DC, 1, kPairs},
    {0x01DE, 0x01EF, 1, kPairs},
    {0x01F8, 0x021F, 1, kPairs},
    {0x0222, 0x0233, 1, kPairs},
    {0x0386, 0x0386, 38, kOffset},     // Greek
    {0x0388, 0x038A, 37, kOffset},
    {0x038C, 0x038C, 64, kOffset},
    {0x038E, 0x038F, 63, kOffset},
    {0x0391, 0x03A1, 32, kOffset},
    {0x03A3, 0x03AB, 32, kOffset},
    {0x03C2, 0x03C2, 1, kOffset},      // final sigma -> sigma
    {0x03D8, 0x03EF, 1, kPairs},
    {0x0400, 0x040F, 80, kOffset},     // Cyrillic
    {0x0410, 0x042F, 32, kOffset},
    {0x0460, 0x0481, 1, kPairs},
    {0x048A, 0x04BF, 1, kPairs},
    {0x04C0, 0x04C0, 15, kOffset},
    {0x04C1, 0x04CE, 1, kPairs},
    {0x04D0, 0x052F, 1, kPairs},
    {0x0531, 0x0556, 48, kOffset},     // Armenian
    {0x10A0, 0x10C5, 7264, kOffset},   // Georgian
    {0x1E00, 0x1E95, 1, kPairs},       // Latin Extended Additional
    {0x1E9E, 0x1E9E, -7615, kOffset},  // capital sharp s -> U+00DF
    {0x1EA0, 0x1EFF, 1, kPairs},
    {0x1F08, 0x1F0F, -8, kOffset},     // Greek Extended
    {0x1F18, 0x1F1D, -8, kOffset},
    {0x1F28, 0x1F2F, -8, kOffset},
    {0x1F38, 0x1F3F, -8, kOffset},
    {0x1F48, 0x1F4D, -8, kOffset},
    {0x1F59, 0x1F59, -8, kOffset},
    {0x1F5B, 0x1F5B, -8, kOffset},
    {0x1F5D, 0x1F5D, -8, kOffset},
    {0x1F5F, 0x1F5F, -8, kOffset},
    {0x1F68, 0x1F6F, -8, kOffset},
    {0x2126, 0x2126, -7517, kOffset},  // ohm sign -> omega
    {0x212A, 0x212A, -8383, kOffset},  // kelvin sign -> k
    {0x212B, 0x212B, -8262, kOffset},  // angstrom sign -> U+00E5
    {0x2160, 0x216F, 16, kOffset},     // Roman numerals
    {0x24B6, 0x24CF, 26, kOffset},     // circled letters
    {0x2C00, 0x2C2F, 48, kOffset},     // Glagolitic
    {0x2C80, 0x2CE3, 1, kPairs},       // Coptic
    {0xA640, 0xA66D, 1, kPairs},       // Cyrillic Extended-B
    {0xA680, 0xA69B, 1, kPairs},
    {0xA722, 0xA72F, 1, kPairs},       // Latin Extended-D
    {0xA732, 0xA76F, 1, kPairs},
    {0xA779, 0xA77C, 1, kPairs},
    {0xA77E, 0xA787, 1, kPairs},
    {0xA790, 0xA793, 1, kPairs},
    {0xA796, 0xA7A9, 1, kPairs},
    {0xFF21, 0xFF3A, 32, kOffset},     // fullwidth Latin
    {0x10400, 0x10427, 40, kOffset},   // Deseret
    {0x104B0, 0x104D3, 40, kOffset},   // Osage
    {0x1E900, 0x1E921, 34, kOffset},   // Adlam
}};

constexpr bool FoldRangesOrdered() {
    for (std::size_t i = 0; i < kFoldRanges.size(); ++i) {
        if (kFoldRanges[i].First > kFoldRanges[i].Last) return false;
        if (i > 0 && kFoldRanges[i - 1].Last >= kFoldRanges[i].First) return false;
    }
    return true;
}
static_assert(FoldRangesOrdered(), "fold ranges must be sorted and disjoint");

char32_t FoldCodePoint(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    auto it = std::upper_bound(kFoldRanges.begin(), kFoldRanges.end(), c,
                               [](char32_t v, const FoldRange& r) { return v < r.First; });
    if (it == kFoldRanges.begin()) return c;
    const FoldRange& r = *(it - 1);
    if (c > r.Last) return c;
    if (r.Kind == kOffset) return static_cast<char32_t>(static_cast<std::int32_t>(c) + r.Delta);
    return ((c - r.First) % 2 == 0) ? c + 1 : c;
}

// The next code point of `text` at `pos`; a malformed sequence yields one byte
// mapped above the Unicode range, so it only equals the same byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    char32_t value;
    if (runtime::Utf8Next(text, pos, value)) return value;
    return static_cast<char32_t>(0x110000u + static_cast<unsigned char>(text[pos++]));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool SameTextFolded(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (FoldCodePoint(NextCodePoint(a, i)) != FoldCodePoint(NextCodePoint(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

std::string FileURIToLocalPath(std::string_view uri) {
    if (uri.size() >= 5 && SameTextAscii(uri.substr(0, 5), "file:")) uri.remove_prefix(5);
    uri = uri.substr(0, uri.find_first_of("?#"));
    std::string prefix;
    if (uri.substr(0, 2) == "//") {
        uri.remove_prefix(2);
        const std::size_t slash = uri.find('/');
        const std::string_view host = uri.substr(0, slash);
        uri = slash == std::string_view::npos ? std::string_view{} : uri.substr(slash);
        if (!host.empty() && !SameTextAscii(host, "localhost")) prefix = "//" + std::string(host);
    }
    std::string path = PercentDecoded(uri);
    if (prefix.empty() && path.size() >= 3 && path[0] == '/' && IsAsciiLetter(path[1]) &&
        path[2] == ':')
        path.erase(0, 1);
    path.insert(0, prefix);
    constexpr char kDelimiter = static_cast<char>(std::filesystem::path::preferred_separator);
    if constexpr (kDelimiter != '/') std::replace(path.begin(), path.end(), '/', kDelimiter);
    return path;
}

}  // namespace spreadsheet::model::internal

#include "XlsxText.h"

#include "RunTime.h"
#include "SpreadStreams.h"
#include "SpreadUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace spreadsheet::xlsx {

namespace {

// to_chars writes "1e+20"; the package takes the run-time library's "1E20".
void AppendExponentForm(std::string& out, const char* first, const char* last) {
    const char* e = std::find(first, last, 'e');
    out.append(first, e);
    if (e == last) return;
    out += 'E';
    const char* p = e + 1;
    if (p != last && *p == '-') out += '-';
    if (p != last && (*p == '-' || *p == '+')) ++p;
    while (p + 1 < last && *p == '0') ++p;
    out.append(p, last);
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// What the cleaning does with each ASCII byte: keep it, replace it by the mark,
// or write one of the entities.
enum TAsciiKind : std::uint8_t { akKeep, akReplace, akEntity };
constexpr std::string_view Entities[] = {"&quot;", "&#37;", "&amp;", "&apos;", "&lt;", "&gt;"};
constexpr std::string_view EntityChars = "\"%&'<>";
static_assert(std::size(Entities) == EntityChars.size());

constexpr std::array<std::uint8_t, 128> AsciiKinds = [] {
    std::array<std::uint8_t, 128> kinds{};
    for (unsigned c = 0; c < 32; ++c)
        if (c != 9 && c != 10 && c != 13) kinds[c] = akReplace;
    for (std::size_t k = 0; k < EntityChars.size(); ++k)
        kinds[static_cast<unsigned char>(EntityChars[k])] = static_cast<std::uint8_t>(akEntity + k);
    return kinds;
}();

}  // namespace

std::string IntText(std::int64_t value) { return runtime::IntToStr(value); }

void AppendInt(std::string& out, std::int64_t value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendGeneral(std::string& out, double value, int digits) {
    if (!std::isfinite(value)) value = 0;  // no spreadsheet value is infinite
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    AppendExponentForm(out, buf, r.ptr);
}

std::string GeneralText(double value) {
    std::string text;
    AppendGeneral(text, value, 17);
    return text;
}

std::string GeneralText(float value) {
    if (!std::isfinite(value)) value = 0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string text;
    AppendExponentForm(text, buf, r.ptr);
    return text;
}
std::string Fixed2Text(double value) { return Fixed(value, 2); }
std::string Fixed0Text(double value) { return Fixed(value, 0); }

bool AppendCleanText(std::string& out, std::string_view text) {
    bool clean = true;
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    const auto flush = [&] { out.append(text.data() + run, i - run); };
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            const std::uint8_t kind = AsciiKinds[b];
            if (kind == akKeep) {
                ++i;
                continue;
            }
            flush();
            if (kind == akReplace) {
                out += model::XMLReplacementMark;
                clean = false;
            } else {
                out += Entities[kind - akEntity];
            }
            run = ++i;
            continue;
        }
        std::size_t skip;
        if (const std::size_t length = model::AllowedXmlSequence(text, i, skip)) {
            i += length;
            continue;
        }
        flush();
        out += model::XMLReplacementMark;
        clean = false;
        i += skip;
        run = i;
    }
    flush();
    return clean;
}

std::size_t Utf16Prefix(std::string_view text, std::size_t limit) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t step = 1;
        std::size_t count = 1;
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            std::size_t skip;
            const std::size_t length = model::AllowedXmlSequence(text, i, skip);
            step = length ? length : skip;
            if (length == 4) count = 2;  // outside the Basic Multilingual Plane: a surrogate pair
        }
        if (units + count > limit) return i;
        units += count;
        i += step;
    }
    return i;
}

std::string ColorToARGBText(std::uint32_t colour) {
    // The model's alpha form is "00RRGGBB"; the package wants an opaque alpha.
    return "FF" + model::ColorToHexText(colour & 0xFFFFFF, true).substr(2);
}

void AppendAttr(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

}  // namespace spreadsheet::xlsx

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
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    // Near the largest double, rounding to fewer digits can pass it (DBL_MAX
    // to 15 digits is 1.79769313486232E308), and every reader would read
    // infinity: such a number takes its shortest form that reads back as itself.
    if (std::fabs(value) > 1e308) {
        double back = 0;
        if (std::from_chars(buf, r.ptr, back).ec == std::errc::result_out_of_range)
            r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general);
    }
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

std::string XmlText(std::string_view text, unsigned form) {
    std::string out;
    model::AppendXMLText(out, text, form);
    return out;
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

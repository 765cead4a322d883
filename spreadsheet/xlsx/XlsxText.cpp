#include "XlsxText.h"

#include "RunTime.h"
#include "SpreadUtils.h"

#include <charconv>
#include <cmath>

namespace spreadsheet::xlsx {

namespace {

// to_chars writes "1e+20"; the package takes the run-time library's "1E20".
std::string ExponentForm(const char* first, const char* last) {
    std::string result;
    for (const char* p = first; p != last; ++p) {
        if (*p != 'e') {
            result += *p;
            continue;
        }
        result += 'E';
        ++p;
        if (p != last && *p == '-') result += '-';
        if (p != last && (*p == '-' || *p == '+')) ++p;
        while (p + 1 < last && *p == '0') ++p;
        result.append(p, last);
        break;
    }
    return result;
}

std::string General(double value, int digits) {
    if (!std::isfinite(value)) value = 0;  // no spreadsheet value is infinite
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return ExponentForm(buf, r.ptr);
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string IntText(std::int64_t value) { return runtime::IntToStr(value); }

std::string GeneralText(double value) { return General(value, 17); }

std::string GeneralText(float value) {
    if (!std::isfinite(value)) value = 0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return ExponentForm(buf, r.ptr);
}
std::string Fixed2Text(double value) { return Fixed(value, 2); }
std::string Fixed0Text(double value) { return Fixed(value, 0); }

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

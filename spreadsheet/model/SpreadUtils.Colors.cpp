/*
 * Converts colours between the packed TsColor value, user-visible names, HTML colour texts and
 * hexadecimal texts, and lightens or darkens a colour. A plain TsColor keeps red in its low byte,
 * green in the next and blue in the third, with a zero top byte. ColorName reads a top byte of
 * 0x80 as a palette index. Name lookups scan two fixed tables in order. TintedColor converts a
 * colour with RGBToHLS, scales its lightness and rebuilds it with HLSToRGB, which calls HueValue
 * once per channel on a 0..255 hue circle.
 */
#include <algorithm>
#include <cmath>

#include "SpreadFormat.h"
#include "SpreadUtils.Internal.h"
#include "SpreadUtils.h"

namespace spreadsheet::model {

namespace {

struct TNamedColor {
    TsColor color;
    std::string_view name;
};

// ColorName scans this table before it makes any other test, so the two special values at its end
// get their names even if their bits would also match the palette or RGB forms.
constexpr TNamedColor ColorNames[] = {
    {0x000000, "black"},       {0x000080, "dark red"},   {0x0000FF, "red"},
    {0x008000, "dark green"},  {0x008080, "olive"},      {0x00FF00, "green"},
    {0x00FFFF, "yellow"},      {0x800000, "dark blue"},  {0x800080, "purple"},
    {0x808000, "teal"},        {0x808080, "gray"},       {0xC0C0C0, "silver"},
    {0xFF0000, "blue"},        {0xFF00FF, "magenta"},    {0xFFFF00, "cyan"},
    {0xFFFFFF, "white"},       {scTransparent, "transparent"}, {scNotDefined, "not defined"},
};

// Keys are lower case because the lookup lowercases its input first. Both spellings of gray map to
// the same value. The names follow HTML, so 0x00FF00 is "lime" here but "green" in ColorNames.
constexpr TNamedColor HTMLColorNames[] = {
    {0x0000FF, "red"},    {0xFFFF00, "cyan"},   {0xFF0000, "blue"},   {0x800080, "purple"},
    {0x00FFFF, "yellow"}, {0x00FF00, "lime"},   {0xFFFFFF, "white"},  {0x000000, "black"},
    {0x808080, "gray"},   {0x808080, "grey"},   {0xC0C0C0, "silver"}, {0x000080, "maroon"},
    {0x008000, "green"},  {0x008080, "olive"},
};

// Red is the low byte, so the value 0x0000FF is red, as both tables show.
uint8_t Red(TsColor c) { return static_cast<uint8_t>(c & 0xFF); }
uint8_t Green(TsColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
uint8_t Blue(TsColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

struct THLS {
    int h, l, s;
};

// Hue, lightness and saturation all use a 0..255 scale, with hue sectors 85 apart (43 is half a
// sector). For example, 255,0,0 gives l (255+0+1)/2 = 128, s 255*255/255 = 255 and h 0. Pure blue
// gives h 170.
THLS RGBToHLS(int r, int g, int b) {
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    THLS hls{0, (mx + mn + 1) / 2, 0};
    if (mx == mn) return hls;
    const int d = mx - mn;
    hls.s = hls.l <= 128 ? d * 255 / (mx + mn) : d * 255 / (510 - mx - mn);
    int h;
    if (r == mx) h = (g - b) * 43 / d;
    else if (g == mx) h = (b - r) * 43 / d + 85;
    else h = (r - g) * 43 / d + 170;
    // For example, 255,0,128 gives h (0-128)*43/255 = -21, which is stored as 235.
    hls.h = static_cast<uint8_t>(h);  // kept in one byte: negative values wrap
    return hls;
}

// Maps a hue to one channel's level by a piecewise linear ramp between m1 and m2. A single wrap by
// 255 brings the shifted hues h+85 and h-85 back into range.
int HueValue(int m1, int m2, int h) {
    if (h > 255) h -= 255;
    else if (h < 0) h += 255;
    if (h < 0) return m1;
    if (h <= 42) return m1 + (m2 - m1) * h / 43;
    if (h <= 127) return m2;
    if (h <= 169) return m1 + (m2 - m1) * (170 - h) / 43;
    return m1;
}

// For example, with h 0, l 128 and s 255: p is 128, m2 is 255 and m1 is 0. Red reads hue 85 and
// gives 255. Green reads hue 0 and gives 0. Blue reads -85, which wraps to 170 and gives 0.
TsColor HLSToRGB(int h, int l, int s) {
    int r, g, b;
    if (s == 0) {
        r = g = b = l;
    } else {
        const int p = l * s / 255;
        int m1, m2;
        if (l < 128) {
            m2 = l + p;
            m1 = 2 * l - m2;
        } else {
            m2 = l + s - p;
            m1 = 2 * l - m2 - 1;
        }
        r = HueValue(m1, m2, h + 85);
        g = HueValue(m1, m2, h);
        b = HueValue(m1, m2, h - 85);
    }
    return static_cast<uint8_t>(r) | (static_cast<uint32_t>(static_cast<uint8_t>(g)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16);
}

}  // namespace

bool detail::TryHexToUInt32(std::string_view text, uint32_t& value) {
    // At most eight digits, so v always fits in 32 bits.
    if (text.empty() || text.size() > 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * 16 + static_cast<uint32_t>(digit);
    }
    value = v;
    return true;
}

// An exact table match wins, then the palette form, then plain RGB. Any other top byte gives an
// empty text.
std::string ColorName(TsColor color) {
    for (const TNamedColor& c : ColorNames)
        if (c.color == color) return std::string(c.name);
    if ((color >> 24) == 0x80) return Format("Palette index %d", color & 0xFFFFFF);
    if ((color >> 24) == 0) return Format("R%d G%d B%d", Red(color), Green(color), Blue(color));
    return "";
}

TsColor HTMLColorTextToColor(std::string_view text) {
    if (text.empty()) return scNotDefined;
    uint32_t value;
    if (text.front() == '#') {
        std::string_view digits = text.substr(1);
        if (!detail::TryHexToUInt32(digits, value))
            throw runtime::EConvertError(
                Format(runtime::SInvalidInteger, "$" + std::string(digits)));
        // HTML writes red in the high byte, so for example "#FF8000" becomes 0x0080FF (red 255,
        // green 128).
        return SwapRedAndBlue(value);
    }
    std::string lower(text);
    for (char& c : lower) c = detail::AsciiLower(c);
    for (const TNamedColor& c : HTMLColorNames)
        if (c.name == lower) return c.color;
    // Names are tried before the bare hexadecimal form. A text that matches neither gives
    // scNotDefined instead of raising.
    if (detail::TryHexToUInt32(text, value)) return SwapRedAndBlue(value);
    return scNotDefined;
}

std::string ColorToHexText(TsColor color, bool alphaForm) {
    return Format(alphaForm ? "00%.2x%.2x%.2x" : "#%.2x%.2x%.2x", Red(color), Green(color),
                  Blue(color));
}

TsColor TintedColor(TsColor color, double tint) {
    // Palette and special colours, which have a nonzero top byte, come back unchanged, as do a
    // zero and a NaN tint.
    if (tint == 0 || std::isnan(tint) || (color >> 24) != 0) return color;
    // A tint beyond -1..1 would put the lightness outside 0..255.
    tint = std::clamp(tint, -1.0, 1.0);
    THLS hls = RGBToHLS(Red(color), Green(color), Blue(color));
    double l = hls.l;
    // Darkening scales towards 0 and lightening moves towards 255. For example, lightness 100 with
    // tint 0.5 gives 177.5, which rounds to 178, and with tint -0.5 gives 50.
    if (tint < 0) l = l * (1 + tint);
    else l = l * (1 - tint) + 255 * tint;
    const int lightness = static_cast<int>(std::min<int64_t>(RoundHalfAway(l), 255));
    return HLSToRGB(hls.h, lightness, hls.s);
}

}  // namespace spreadsheet::model

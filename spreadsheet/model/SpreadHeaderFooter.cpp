#include "SpreadHeaderFooter.h"

#include "SpreadErrors.h"
#include "SpreadUtils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace spreadsheet::model {

namespace {

constexpr std::array<char, 3> kSectionCodes{'L', 'C', 'R'};

// The field codes, indexed by token kind (text and line break have none).
constexpr std::string_view kFieldCodes{"\0\0AZFDTPNG", 10};
static_assert(kFieldCodes.size() == static_cast<std::size_t>(hftImage) + 1);
static_assert(kFieldCodes[static_cast<std::size_t>(hftSheetName)] == 'A');
static_assert(kFieldCodes[static_cast<std::size_t>(hftImage)] == 'G');

bool IsSizeChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsUpperHexChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameTextAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Equal within the run-time library's default relative tolerance for doubles,
// but never sizes a hundredth of a point apart: sizes that size codes write
// apart (whole points) read back apart, however large. The rebuild decides by
// the same comparison whether a size code is due.
bool SameSize(double a, double b) {
    constexpr double resolution = 1e-12;
    const double epsilon =
        std::min(std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution), 0.01);
    return std::fabs(a - b) <= epsilon;
}

bool SameFont(const TsHeaderFooterFont& a, const TsHeaderFooterFont& b) {
    return SameTextAscii(a.FontName, b.FontName) && SameSize(a.FontSize, b.FontSize) &&
           a.Style == b.Style && a.FontColor == b.FontColor;
}

// The whole points a size code carries: the size rounded half away from zero.
// A size that no such code carries (negative, NaN, infinite or beyond every
// integer) is refused with the conversion error naming it; it is never
// converted.
std::int64_t SizeCodePoints(double size) {
    std::int64_t points = 0;
    if (!TryRoundHalfAway(size, points) || points < 0)
        throw runtime::EConvertError(runtime::FormatMsg(runtime::SInvalidFloat, runtime::FloatToStr(size)));
    return points;
}

}  // namespace

void TsHeaderFooterFont::Assign(const TsFont* source) {
    if (!source)
        throw ESpreadsheet(
            "[TsHeaderFooterFont.Assign] Argument can only be a TsFont or a TsHeaderFooterFont");
    FontName = source->FontName;
    FontSize = source->Size;
    Style = {};
    if (source->Style.Contains(fsbBold)) Style.Include(hfsBold);
    if (source->Style.Contains(fsbItalic)) Style.Include(hfsItalic);
    if (source->Style.Contains(fsbUnderline)) Style.Include(hfsUnderline);
    if (source->Style.Contains(fsbStrikeout)) Style.Include(hfsStrikeout);
    FontColor = 0;
}

void TsHeaderFooterFont::Assign(const TsHeaderFooterFont* source) {
    if (!source)
        throw ESpreadsheet(
            "[TsHeaderFooterFont.Assign] Argument can only be a TsFont or a TsHeaderFooterFont");
    *this = *source;
}

TsHeaderFooterParser::TsHeaderFooterParser(std::string text) : FText(std::move(text)) {
    FPointSettings.DecimalSeparator = '.';
    Parse();
}

TsHeaderFooterParser::TsHeaderFooterParser(std::string text, TsHeaderFooterFontList* fontList,
                                           const TsHeaderFooterFont* defaultFont)
    : FText(std::move(text)), FPlainMode(false), FDefaultFont(defaultFont), FFontList(fontList) {
    if (!fontList) throw ESpreadsheet("[TsHeaderFooterParser.Create] FontList must not be nil.");
    if (!defaultFont) throw ESpreadsheet("[TsHeaderFooterParser.Create] DefaultFont must not be nil.");
    FPointSettings.DecimalSeparator = '.';
    FCurrFont = *defaultFont;
    Parse();
}

std::int32_t TsHeaderFooterParser::GetCurrentFontIndex() {
    if (FPlainMode) return -1;
    for (std::size_t i = 0; i < FFontList->size(); ++i)
        if (SameFont((*FFontList)[i], FCurrFont)) return static_cast<std::int32_t>(i);
    FFontList->push_back(FCurrFont);
    return static_cast<std::int32_t>(FFontList->size() - 1);
}

void TsHeaderFooterParser::SelectSection(int index) {
    FlushText();
    if (!FPlainMode) FCurrFont = *FDefaultFont;
    FCurrSection = index;
}

void TsHeaderFooterParser::AddElement(TsHeaderFooterToken token, std::string text) {
    const std::int32_t font = GetCurrentFontIndex();
    FSections[FCurrSection].push_back({token, std::move(text), font});
}

void TsHeaderFooterParser::FlushText() {
    if (FPendingText.empty()) return;
    AddElement(hftText, std::move(FPendingText));
    FPendingText.clear();
}

void TsHeaderFooterParser::Parse() {
    FCurrSection = 1;
    while (FPos < FText.size()) {
        const char c = FText[FPos++];
        if (c == '\r' || c == '\n') {
            FlushText();
            AddElement(hftNewLine);
            if (c == '\r' && FPos < FText.size() && FText[FPos] == '\n') ++FPos;
        } else if (c == '&') {
            ParseCode();
        } else {
            FPendingText += c;
        }
    }
    FlushText();
}

TsHeaderFooterCode ReadHeaderFooterCode(std::string_view text, std::size_t amp) {
    std::size_t pos = amp + 1;
    if (pos >= text.size()) return {hfcNone, 0, text.size()};
    const char code = text[pos];
    const auto run = [&](std::size_t from, bool (*accept)(char), std::size_t most) {
        std::size_t end = from;
        while (end < text.size() && end - from < most && accept(text[end])) ++end;
        return end;
    };
    if (code == '&') return {hfcAmpersand, 0, pos + 1};
    if (const auto* section = std::find(kSectionCodes.begin(), kSectionCodes.end(), code);
        section != kSectionCodes.end())
        return {hfcSection, static_cast<int>(section - kSectionCodes.begin()), pos + 1};
    if (const auto field = kFieldCodes.find(code); code != '\0' && field != std::string_view::npos)
        return {hfcField, static_cast<int>(field), pos + 1};
    if (const auto style = kHeaderFooterStyleCodes.find(code); style != std::string_view::npos)
        return {hfcStyle, static_cast<int>(style), pos + 1};
    if (code == '"') {
        std::size_t end = text.find_first_of("\",", pos + 1);
        if (end != std::string_view::npos && text[end] == ',') end = text.find('"', end);
        return {hfcFontName, 0, end == std::string_view::npos ? text.size() : end + 1};
    }
    if (IsSizeChar(code)) return {hfcSize, 0, run(pos, IsSizeChar, std::string_view::npos)};
    // A colour is six digits; reading on would swallow a text such as "Big"
    // that follows it.
    if (code == 'K') return {hfcColor, 0, run(pos + 1, IsUpperHexChar, 6)};
    return {hfcUnknown, 0, pos + 1};
}

// The code after an "&", with the scan at the code character.
void TsHeaderFooterParser::ParseCode() {
    const TsHeaderFooterCode code = ReadHeaderFooterCode(FText, FPos - 1);
    const std::string_view text(FText);
    const std::size_t start = FPos;
    FPos = code.End;
    if (code.Kind == hfcNone) return;
    if (code.Kind == hfcAmpersand) {
        FPendingText += '&';
        return;
    }
    FlushText();
    switch (code.Kind) {
        case hfcSection:
            SelectSection(code.Index);
            break;
        case hfcField:
            AddElement(static_cast<TsHeaderFooterToken>(code.Index));
            break;
        case hfcStyle:
            if (!FPlainMode) {
                const auto bit = static_cast<TsHeaderFooterFontStyle>(code.Index);
                if (FCurrFont.Style.Contains(bit))
                    FCurrFont.Style.Exclude(bit);
                else
                    FCurrFont.Style.Include(bit);
            }
            break;
        case hfcFontName: {
            // The name ends at its quote or at the "," before its style.
            const std::string_view quoted = text.substr(start + 1, code.End - start - 1);
            const std::string_view name = quoted.substr(0, quoted.find_first_of("\","));
            if (!FPlainMode) FCurrFont.FontName = std::string(name);
            break;
        }
        case hfcSize: {
            const double size = runtime::StrToFloat(text.substr(start, code.End - start), FPointSettings);
            if (!FPlainMode) FCurrFont.FontSize = size;
            break;
        }
        case hfcColor: {
            const TsColor color =
                HTMLColorTextToColor("#" + std::string(text.substr(start + 1, code.End - start - 1)));
            if (!FPlainMode) FCurrFont.FontColor = color;
            break;
        }
        default:
            break;  // unknown codes are dropped
    }
}

bool TsHeaderFooterParser::IsImageInSection(TsHeaderFooterSectionIndex section) const {
    const auto& elements = FSections[static_cast<std::size_t>(section)];
    return std::any_of(elements.begin(), elements.end(), [](const TsHeaderFooterElement& e) {
        return e.Token == hftImage;
    });
}

std::string TsHeaderFooterParser::BuildHeaderFooterText() const {
    std::string result;
    for (std::size_t s = 0; s < FSections.size(); ++s) {
        const auto& elements = FSections[s];
        if (elements.empty()) continue;
        // The font a reader of the text holds: the default font at the section
        // code. Its size is the default's until a size code is written, then
        // the whole points of that code (writtenPoints), not the size the code
        // was written for.
        TsHeaderFooterFont reference = FDefaultFont ? *FDefaultFont : TsHeaderFooterFont();
        std::optional<std::int64_t> writtenPoints;
        result += '&';
        result += kSectionCodes[s];
        for (const auto& element : elements) {
            // A size code reads every digit and "." after it: a text that
            // starts with one must not run into it.
            bool sizeCodeLast = false;
            if (FFontList && element.FontIndex >= 0 &&
                element.FontIndex < static_cast<std::int32_t>(FFontList->size())) {
                TsHeaderFooterFont font = (*FFontList)[element.FontIndex];
                if (font.FontName.empty() && FDefaultFont) font.FontName = FDefaultFont->FontName;
                if (!SameTextAscii(font.FontName, reference.FontName))
                    result += "&\"" + font.FontName + "\"";
                // Once a size code stands, the next one is due when its own
                // rounding differs: sizes either side of a rounding boundary
                // (10.5 and 10.49) are close but are written 11 and 10.
                const bool sizeChanged =
                    writtenPoints ? !SameSize(static_cast<double>(SizeCodePoints(font.FontSize)),
                                              static_cast<double>(*writtenPoints))
                                  : !(std::fabs(font.FontSize - reference.FontSize) <= 0.01);
                if (sizeChanged) {
                    writtenPoints = SizeCodePoints(font.FontSize);
                    result += "&" + std::to_string(*writtenPoints);
                    sizeCodeLast = true;
                }
                font.FontSize = reference.FontSize;  // writtenPoints holds the size from here
                for (std::size_t bit = 0; bit < kHeaderFooterStyleCodes.size(); ++bit) {
                    const auto style = static_cast<TsHeaderFooterFontStyle>(bit);
                    if (font.Style.Contains(style) != reference.Style.Contains(style)) {
                        result += '&';
                        result += kHeaderFooterStyleCodes[bit];
                        sizeCodeLast = false;
                    }
                }
                if (font.FontColor != reference.FontColor) {
                    result += "&K" + ColorToHexText(font.FontColor, true).substr(2);
                    sizeCodeLast = false;
                }
                reference = std::move(font);
            }
            switch (element.Token) {
                case hftText:
                    // Bold switched on and off again ends the size code and
                    // changes nothing; a blank would become part of the text.
                    if (sizeCodeLast && !element.TextValue.empty() && IsSizeChar(element.TextValue.front()))
                        result += "&B&B";
                    for (const char c : element.TextValue) {
                        result += c;
                        if (c == '&') result += '&';
                    }
                    break;
                case hftNewLine:
                    result += "\r\n";
                    break;
                default:
                    result += '&';
                    result += kFieldCodes[static_cast<std::size_t>(element.Token)];
            }
        }
    }
    return result;
}

}  // namespace spreadsheet::model

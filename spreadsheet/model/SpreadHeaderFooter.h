// Page header and footer texts: one string with ampersand codes for the three
// sections ("&L", "&C", "&R"), fields ("&A" sheet name, "&Z" path, "&F" file
// name, "&D" date, "&T" time, "&P" page, "&N" page count, "&G" image), style
// switches (the letters "BIUESHOYX"), font name ("&\"name,style\""), size
// ("&12") and colour ("&KFF0000", six hex digits red-green-blue). "&&" is one
// ampersand.
//
// TsHeaderFooterParser splits such a text into three sections of typed elements
// and composes a text from them again. Created on the text alone (plain mode)
// it tracks no font and every element's font index is -1; created with a font
// list and a default font it gives each element the index of its font in that
// list, appending the fonts it meets (a font in the list is met again when its
// name, ignoring ASCII case, style and colour are equal and its size lies
// within a relative 1e-12 of it, never more than 0.01 points, so sizes a
// point apart are two fonts however large). The list and the default font
// belong to the caller and must outlive the parser.
//
// Errors (all thrown by the constructors, which parse at once):
// - ESpreadsheet "[TsHeaderFooterParser.Create] FontList must not be nil." and
//   "[TsHeaderFooterParser.Create] DefaultFont must not be nil." (in that order);
// - a size code that is no number (a lone ".") or a colour code without hex
//   digits ends the parse with runtime::EConvertError, in plain mode too;
// - BuildHeaderFooterText raises runtime::EConvertError for a font size that
//   no size code can hold.
// TsHeaderFooterFont::Assign raises ESpreadsheet
// "[TsHeaderFooterFont.Assign] Argument can only be a TsFont or a TsHeaderFooterFont"
// when given no font.
#pragma once

#include "RunTime.h"
#include "SpreadTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet::model {

// Style bits of a header/footer font; the code letter of bit i is
// kHeaderFooterStyleCodes[i].
enum class TsHeaderFooterFontStyle : std::uint32_t {
    hfsBold,
    hfsItalic,
    hfsUnderline,
    hfsDblUnderline,
    hfsStrikeout,
    hfsShadow,
    hfsOutline,
    hfsSubscript,
    hfsSuperscript
};

using enum TsHeaderFooterFontStyle;
using TsHeaderFooterFontStyles = TSet<TsHeaderFooterFontStyle>;
inline constexpr std::string_view kHeaderFooterStyleCodes = "BIUESHOYX";
static_assert(kHeaderFooterStyleCodes.size() ==
              static_cast<std::size_t>(hfsSuperscript) + 1);

class TsHeaderFooterFont {
public:
    TsHeaderFooterFont() = default;
    TsHeaderFooterFont(std::string name, double size, TsHeaderFooterFontStyles style, TsColor color)
        : FontName(std::move(name)), FontSize(size), Style(style), FontColor(color) {}
    explicit TsHeaderFooterFont(const TsFont& font) { Assign(&font); }

    // From a workbook font: name and size, bold, italic, underline and
    // strikeout; the colour becomes black.
    void Assign(const TsFont* source);
    void Assign(const TsHeaderFooterFont* source);

    std::string FontName;
    double FontSize = 0;  // points
    TsHeaderFooterFontStyles Style;
    TsColor FontColor = 0;
};

using TsHeaderFooterFontList = std::vector<TsHeaderFooterFont>;

enum class TsHeaderFooterToken : std::uint32_t {
    hftText,
    hftNewLine,
    hftSheetName,
    hftPath,
    hftFileName,
    hftDate,
    hftTime,
    hftPage,
    hftPageCount,
    hftImage
};
using enum TsHeaderFooterToken;
static_assert(static_cast<std::uint32_t>(hftImage) == 9);

struct TsHeaderFooterElement {
    TsHeaderFooterToken Token = hftText;
    std::string TextValue;
    std::int32_t FontIndex = -1;  // into the parser's font list; -1 in plain mode
};

using TsHeaderFooterSections = std::array<std::vector<TsHeaderFooterElement>, 3>;

// One "&" code of a header or footer text as the parser reads it, so that
// what else splits such a text (the writer, putting each section in one
// place) finds the same codes: its kind, the section, field token or style bit
// it names (Index), and the position just past it (End). A font name runs to
// its closing quote (its ",style" part included), a size over its digits and
// points, a colour over at most six upper-case hex digits; every other code is
// one character, an unknown one dropped. A lone "&" at the end is hfcNone.
enum class TsHeaderFooterCodeKind {
    hfcNone,
    hfcAmpersand,
    hfcSection,
    hfcField,
    hfcStyle,
    hfcFontName,
    hfcSize,
    hfcColor,
    hfcUnknown
};
using enum TsHeaderFooterCodeKind;

struct TsHeaderFooterCode {
    TsHeaderFooterCodeKind Kind = hfcNone;
    int Index = 0;
    std::size_t End = 0;
};

// The code whose "&" stands at `amp`.
TsHeaderFooterCode ReadHeaderFooterCode(std::string_view text, std::size_t amp);

class TsHeaderFooterParser {
public:
    // Plain mode.
    explicit TsHeaderFooterParser(std::string text);
    TsHeaderFooterParser(std::string text, TsHeaderFooterFontList* fontList,
                         const TsHeaderFooterFont* defaultFont);
    virtual ~TsHeaderFooterParser() = default;

    TsHeaderFooterParser(const TsHeaderFooterParser&) = delete;
    TsHeaderFooterParser& operator=(const TsHeaderFooterParser&) = delete;

    bool IsImageInSection(TsHeaderFooterSectionIndex section) const;
    // A text that parses (with the same font list and default font) to the
    // same sections, texts and fonts; sizes are written rounded half away from
    // zero to whole points, and every element reads back at its own size so
    // rounded (at the default size, when that lies within 0.01 of its own and
    // no size code stands before it in its section), so "&10.5a&10.49b" is
    // rebuilt as "&11a&10b". A size code is never followed directly by a text
    // that starts with a digit or "." (which would read as part of the size):
    // "&B&B" (bold switched on and off again, which spreadsheet programs read
    // as no change, where a blank would become part of the text) stands
    // between them, as in "&14&B&B2024". A font size that no size code holds
    // (negative, NaN, infinite, beyond every integer) raises
    // runtime::EConvertError ("\"%s\" is an invalid float").
    std::string BuildHeaderFooterText() const;

    const TsHeaderFooterSections& Sections() const { return FSections; }

protected:
    virtual std::int32_t GetCurrentFontIndex();
    virtual void Parse();
    virtual void SelectSection(int index);

private:
    void AddElement(TsHeaderFooterToken token, std::string text = {});
    void FlushText();
    void ParseCode();

    std::string FText;
    std::size_t FPos = 0;
    TsHeaderFooterFont FCurrFont;
    bool FPlainMode = true;
    TsHeaderFooterSections FSections;
    const TsHeaderFooterFont* FDefaultFont = nullptr;
    int FCurrSection = 1;
    TsHeaderFooterFontList* FFontList = nullptr;
    runtime::TFormatSettings FPointSettings;
    std::string FPendingText;
};

}  // namespace spreadsheet::model

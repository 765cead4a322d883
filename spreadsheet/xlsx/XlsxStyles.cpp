// The styles part, xl/styles.xml: number formats, fonts, fills, borders, the
// cell-format records (xf) and the differential formats.
#include "XlsxWriter.h"

#include "SpreadNumFormat.h"
#include "SpreadStreams.h"
#include "XlsxText.h"

#include <array>

namespace spreadsheet::xlsx {

using namespace model;

namespace {

// Builds the elements of the styles part from the lists that the gather methods filled. Fills and
// borders are written in list order after their reserved leading entries, so a list index is the
// fillId or borderId that EmitXf writes. Number formats are written from FirstNumFormatId onward,
// with the list position as the id. Fonts keep the workbook's own order. Dxf records follow
// DiffFormatList. Enum-indexed name tables translate the model's fill patterns and line styles
// into schema names.
constexpr std::array<std::string_view, 19> FillPatternNames{
    "none",         "solid",          "darkGray",        "mediumGray",    "lightGray",
    "gray125",      "gray0625",       "darkHorizontal",  "darkVertical",  "darkUp",
    "darkDown",     "lightHorizontal", "lightVertical",  "lightUp",       "lightDown",
    "darkTrellis",  "lightTrellis",   "darkTrellis",     "lightGrid"};
// Ties the table's length to the enum's last member, so adding a pattern without a name fails to
// compile.
static_assert(FillPatternNames.size() == static_cast<std::size_t>(fsThinHatchHor) + 1);

constexpr std::array<std::string_view, 13> LineStyleNames{
    "thin",         "medium",        "dashed",           "dotted",     "thick",
    "double",       "hair",          "mediumDashed",     "dashDot",    "mediumDashDot",
    "dashDotDot",   "mediumDashDotDot", "slantDashDot"};
static_assert(LineStyleNames.size() == static_cast<std::size_t>(lsSlantDashDot) + 1);

// An out-of-range value falls back to the first name, "none" for fills and "thin" for lines.
template <std::size_t N, typename E>
std::string_view NameOf(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : names[0];
}

// The edges of a border element in the order the schema wants them.
constexpr std::array<std::pair<std::string_view, TsCellBorder>, 5> BorderEdges{{
    {"left", cbWest}, {"right", cbEast}, {"top", cbNorth}, {"bottom", cbSouth}, {"diagonal", cbDiagUp}}};

// A transparent colour is written as an automatic colour, and any other colour as ARGB text.
std::string ColorAttr(TsColor colour) {
    return colour == scTransparent ? std::string("auto=\"1\"")
                                   : "rgb=\"" + ColorToARGBText(colour) + "\"";
}

std::string BorderEdgeText(const TsCellFormat& format, std::string_view name, TsCellBorder edge) {
    std::string x = "<";
    x += name;
    // An edge that the format's border set lacks becomes an empty element, which the schema still
    // expects in its place.
    if (!format.Border.Contains(edge)) return x + " />";
    // BorderStyles is indexed by the edge's enum value.
    const TsCellBorderStyle& style = format.BorderStyles[static_cast<std::size_t>(edge)];
    x += " style=\"";
    x += NameOf(LineStyleNames, style.LineStyle);
    x += "\"><color rgb=\"" + ColorToARGBText(style.Color) + "\" /></";
    x += name;
    return x + ">";
}

std::string BorderStart(const TsCellFormat& format) {
    std::string x = "<border";
    // The diagonal element takes its style from the up diagonal, so these two flags only say which
    // diagonals to draw.
    if (format.Border.Contains(cbDiagUp)) x += " diagonalUp=\"1\"";
    if (format.Border.Contains(cbDiagDown)) x += " diagonalDown=\"1\"";
    return x + ">";
}

std::string FillElement(std::string_view pattern, const std::string& fg, const std::string& bg) {
    std::string x = "<fill><patternFill patternType=\"";
    x += pattern;
    x += "\"><fgColor " + fg + " /><bgColor " + bg + " /></patternFill></fill>";
    return x;
}

std::string NumFormatPlace(int id) { return "number format " + IntText(id); }

}  // namespace

// The position of a font of the workbook in its list, -1 for another font.
int TsSpreadOOXMLWriter::FontIndexOf(const TsFont& font) const {
    // Fonts are compared by address, so an equal copy that is not the workbook's own font yields
    // -1.
    for (int i = 0; i < Workbook.FontCount(); ++i)
        if (Workbook.FontAt(i) == &font) return i;
    return -1;
}

void TsSpreadOOXMLWriter::EmitNumFmts(TStream& stream) {
    std::string items;
    int count = 0;
    // Only positions from FirstNumFormatId upward are written; for example, a list of 166 entries
    // gives ids 164 and 165 and a count of 2. With no custom formats, the numFmts element is
    // omitted entirely.
    for (std::size_t i = static_cast<std::size_t>(FirstNumFormatId); i < NumFormatList.size(); ++i) {
        TsExcelNumFormatParser parser(NumFormatList[i], Workbook.FormatSettings);
        items += "<numFmt numFmtId=\"" + IntText(static_cast<std::int64_t>(i)) + "\" formatCode=\"" +
                 PartText(parser.ResultFormatString(), xrAttributeValue, [i] { return NumFormatPlace(static_cast<int>(i)); }) +
                 "\" />";
        ++count;
    }
    if (count > 0) stream.WriteText("<numFmts count=\"" + IntText(count) + "\">" + items + "</numFmts>");
}

void TsSpreadOOXMLWriter::EmitFonts(TStream& stream) {
    // Writes every workbook font in order, so a format's FontIndex is directly its fontId.
    std::string x = "<fonts count=\"" + IntText(Workbook.FontCount()) + "\">";
    for (int i = 0; i < Workbook.FontCount(); ++i) x += FontElement(*Workbook.FontAt(i), false);
    stream.WriteText(x + "</fonts>");
}

void TsSpreadOOXMLWriter::EmitFont(TStream& stream, const TsFont& font, bool richTextRun) {
    stream.WriteText(FontElement(font, richTextRun));
}

std::string TsSpreadOOXMLWriter::FontElement(const TsFont& font, bool richTextRun) const {
    // Rich-text runs use rPr and rFont, where the font list uses font and name.
    const std::string element = richTextRun ? "rPr" : "font";
    std::string x = "<" + element + ">";
    // A size is written only when it is positive, and a name only when it is not empty.
    if (font.Size > 0) x += "<sz val=\"" + GeneralText(font.Size) + "\" />";
    if (!font.FontName.empty())
        x += std::string(richTextRun ? "<rFont" : "<name") + " val=\"" +
             PartText(font.FontName, xrAttributeValue, [&] { return "the name of font " + IntText(FontIndexOf(font)); }) +
             "\" />";
    if (font.Style.Contains(fsbBold)) x += "<b />";
    if (font.Style.Contains(fsbItalic)) x += "<i />";
    if (font.Style.Contains(fsbUnderline)) x += "<u />";
    if (font.Style.Contains(fsbStrikeout)) x += "<strike />";
    // Black is treated as the default and gets no color element.
    if (font.Color != scBlack) x += "<color rgb=\"" + ColorToARGBText(font.Color) + "\" />";
    if (font.Position == fvpSuperscript) x += "<vertAlign val=\"superscript\" />";
    if (font.Position == fvpSubscript) x += "<vertAlign val=\"subscript\" />";
    return x + "</" + element + ">";
}

void TsSpreadOOXMLWriter::EmitFills(TStream& stream) {
    // The count includes the two reserved leading slots, which are null in FillList and are
    // written as fixed elements instead.
    std::string x = "<fills count=\"" + IntText(static_cast<std::int64_t>(FillList.size())) + "\">";
    x += "<fill><patternFill patternType=\"none\" /></fill>";
    x += "<fill><patternFill patternType=\"gray125\" /></fill>";
    // Starts at 2 because slots 0 and 1 hold no format.
    for (std::size_t i = 2; i < FillList.size(); ++i) {
        const TsFillPattern& fill = FillList[i]->Background;
        x += FillElement(NameOf(FillPatternNames, fill.Style), ColorAttr(fill.FgColor),
                         ColorAttr(fill.BgColor));
    }
    stream.WriteText(x + "</fills>");
}

void TsSpreadOOXMLWriter::EmitBorders(TStream& stream) {
    std::string x = "<borders count=\"" + IntText(static_cast<std::int64_t>(BorderList.size())) + "\">";
    // Border 0 is the fixed empty border that formats without a border point to.
    x += "<border><left /><right /><top /><bottom /><diagonal /></border>";
    stream.WriteText(x);
    // Starts at 1 because slot 0 is null.
    for (std::size_t i = 1; i < BorderList.size(); ++i) {
        stream.WriteText(BorderStart(*BorderList[i]));
        for (const auto& [name, edge] : BorderEdges) EmitBorderEdge(stream, *BorderList[i], std::string(name), edge);
        stream.WriteText("</border>");
    }
    stream.WriteText("</borders>");
}

void TsSpreadOOXMLWriter::EmitBorderEdge(TStream& stream, const TsCellFormat& format,
                                         const std::string& edgeName, TsCellBorder edge) {
    stream.WriteText(BorderEdgeText(format, edgeName, edge));
}

void TsSpreadOOXMLWriter::EmitDxfBorderEdge(TStream& stream, const TsCellFormat& format,
                                            const std::string& edgeName, TsCellBorder edge) {
    stream.WriteText(BorderEdgeText(format, edgeName, edge));
}

void TsSpreadOOXMLWriter::EmitXfList(TStream& stream, const std::string& tag) {
    // Writes every cell format in workbook order, so a format's index is its xf index in cellXfs.
    stream.WriteText("<" + tag + " count=\"" + IntText(Workbook.CellFormatCount()) + "\">");
    for (int i = 0; i < Workbook.CellFormatCount(); ++i)
        EmitXf(stream, "xf", *Workbook.GetPointerToCellFormat(i));
    stream.WriteText("</" + tag + ">");
}

void TsSpreadOOXMLWriter::EmitXf(TStream& stream, const std::string& tag, const TsCellFormat& format) {
    const TsUsedFormattingFields used = format.UsedFormattingFields;
    std::string attrs;
    if (used.Contains(uffNumberFormat)) {
        const TsNumFormatParams* params = Workbook.NumFormatParamsAt(format.NumberFormatIndex);
        // A number format missing from the list, or missing parameters, falls back to id 0.
        const int id = params ? std::max(0, NumFormatPosition(params->ComposeFormatString())) : 0;
        attrs += "numFmtId=\"" + IntText(id) + "\" applyNumberFormat=\"1\" ";
    } else {
        attrs += "numFmtId=\"0\" ";
    }
    // When the format does not use its font, font 0 is written, and applyFont is left out.
    const int fontId = used.Contains(uffFont) ? format.FontIndex : 0;
    attrs += "fontId=\"" + IntText(fontId) + "\" ";
    if (fontId > 0) attrs += "applyFont=\"1\" ";
    // Only records in the cellXfs list refer to the single cell-style record, xfId 0.
    if (tag == "xf") attrs += "xfId=\"0\" ";

    std::string align;
    if (used.Contains(uffTextRotation)) {
        switch (format.TextRotation) {
        // The schema counts 91 to 180 as clockwise angles plus 90, so 180 is a quarter turn
        // clockwise. 90 is a quarter turn counter-clockwise, and 255 means stacked text.
        case rt90DegreeClockwiseRotation: align += "textRotation=\"180\" "; break;
        case rt90DegreeCounterClockwiseRotation: align += "textRotation=\"90\" "; break;
        case rtStacked: align += "textRotation=\"255\" "; break;
        default: break;
        }
    }
    if (used.Contains(uffHorAlign)) {
        switch (format.HorAlignment) {
        case haLeft: align += "horizontal=\"left\" "; break;
        case haCenter: align += "horizontal=\"center\" "; break;
        case haRight: align += "horizontal=\"right\" "; break;
        default: break;
        }
    }
    if (used.Contains(uffVertAlign)) {
        switch (format.VertAlignment) {
        case vaTop: align += "vertical=\"top\" "; break;
        case vaCenter: align += "vertical=\"center\" "; break;
        case vaBottom: align += "vertical=\"bottom\" "; break;
        default: break;
        }
    }
    if (used.Contains(uffWordWrap)) align += "wrapText=\"1\" ";
    if (used.Contains(uffBiDi) && format.BiDiMode != bdDefault)
        align += "readingOrder=\"" + IntText(static_cast<int>(format.BiDiMode)) + "\" ";
    std::string children;
    // Any alignment setting adds both the apply flag and the alignment child.
    if (!align.empty()) {
        attrs += "applyAlignment=\"1\" ";
        children += "<alignment " + align + "/>";
    }
    if (used.Contains(uffBackground))
        attrs += "fillId=\"" + IntText(std::max(0, FillPosition(format))) + "\" applyFill=\"1\" ";
    if (used.Contains(uffBorder))
        attrs += "borderId=\"" + IntText(std::max(0, BorderPosition(format))) + "\" applyBorder=\"1\" ";
    std::string protection;
    // Cells are locked by default, so locked is written only to unlock. Hidden is written only
    // when it is set.
    if (!format.Protection.Contains(cpLockCell)) protection += "locked=\"0\" ";
    if (format.Protection.Contains(cpHideFormulas)) protection += "hidden=\"1\" ";
    if (!protection.empty()) {
        attrs += "applyProtection=\"1\" ";
        children += "<protection " + protection + "/>";
    }
    // A record with no alignment or protection child is written as a self-closing element.
    if (children.empty())
        stream.WriteText("<" + tag + " " + attrs + " />");
    else
        stream.WriteText("<" + tag + " " + attrs + ">" + children + "</" + tag + ">");
}

void TsSpreadOOXMLWriter::EmitDxfList(TStream& stream) {
    // An empty list still writes the dxfs element, with a count of 0.
    if (DiffFormatList.empty()) {
        stream.WriteText("<dxfs count=\"0\" />");
        return;
    }
    stream.WriteText("<dxfs count=\"" + IntText(static_cast<std::int64_t>(DiffFormatList.size())) + "\">");
    // Each entry is an index into the workbook's cell formats, written in the order
    // GatherDiffFormats collected them.
    for (const std::int32_t index : DiffFormatList) EmitDxf(stream, *Workbook.GetPointerToCellFormat(index));
    stream.WriteText("</dxfs>");
}

void TsSpreadOOXMLWriter::EmitDxf(TStream& stream, const TsCellFormat& format) {
    const TsUsedFormattingFields used = format.UsedFormattingFields;
    std::string x = "<dxf>";
    if (used.Contains(uffFont)) {
        // A font that FontAt does not return adds nothing. Only colour, bold, italic and strikeout
        // are carried into the dxf.
        if (const TsFont* font = Workbook.FontAt(format.FontIndex)) {
            x += "<font>";
            if (font->Color != scNotDefined) x += "<color rgb=\"" + ColorToARGBText(font->Color) + "\" />";
            if (font->Style.Contains(fsbBold)) x += "<b />";
            if (font->Style.Contains(fsbItalic)) x += "<i />";
            if (font->Style.Contains(fsbStrikeout)) x += "<strike />";
            x += "</font>";
        }
    }
    if (used.Contains(uffNumberFormat)) {
        const TsNumFormatParams* params = Workbook.NumFormatParamsAt(format.NumberFormatIndex);
        const std::string text = params ? params->ComposeFormatString() : std::string();
        const int id = NumFormatPosition(text);
        // The numFmtId attribute is left out when the format is not in the list, and then only the
        // format code is written.
        x += "<numFmt " + (id >= 0 ? "numFmtId=\"" + IntText(id) + "\" " : std::string()) +
             "formatCode=\"" +
             PartText(text, xrAttributeValue, [&] {
                 return id >= 0 ? NumFormatPlace(id) : std::string("the number format of a conditional format");
             }) +
             "\" />";
    }
    if (used.Contains(uffBackground)) {
        const TsFillPattern& fill = format.Background;
        const std::string fg =
            fill.FgColor == scTransparent ? std::string() : "rgb=\"" + ColorToARGBText(fill.FgColor) + "\"";
        x += FillElement(NameOf(FillPatternNames, fill.Style), fg, ColorAttr(fill.BgColor));
    }
    stream.WriteText(x);
    // The border goes after the font, number format and fill text, which is written out just
    // before it.
    if (used.Contains(uffBorder)) {
        stream.WriteText(BorderStart(format));
        for (const auto& [name, edge] : BorderEdges) EmitDxfBorderEdge(stream, format, std::string(name), edge);
        stream.WriteText("</border>");
    }
    stream.WriteText("</dxf>");
}

}  // namespace spreadsheet::xlsx

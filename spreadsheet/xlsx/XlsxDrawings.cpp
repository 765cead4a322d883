// The drawings of a sheet: the VML note shapes of its comments, the VML
// drawing of its header and footer pictures with that drawing's
// relationships, the DrawingML drawing of its placed pictures with that
// drawing's relationships, and the media entries of the workbook's pictures.
//
// Pictures whose embedded object does not exist are left out of every part,
// so no relationship points at media the package lacks. File names, picture
// hyperlink targets and tooltips come from the user and are cleaned and escaped.
#include "XlsxWriter.h"

#include "SpreadImages.h"
#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "XlsxText.h"
#include "XlsxZip.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace spreadsheet::xlsx {

using namespace model;

// Converts at 36000 EMU per millimetre, so 2.5 mm gives 90000. NaN gives 0, and other values are
// clamped to the schema's range before rounding half away from zero.
std::int64_t Emu(double millimetres) {
    constexpr double Largest = 27273042316900.0;  // the schema's largest coordinate
    const double emu = millimetres * 36000;
    if (std::isnan(emu)) return 0;
    return RoundHalfAway(std::clamp(emu, -Largest, Largest));
}

namespace {

// The name part of a path, with '/' or '\' as folder separator.
std::string NamePart(const std::string& path) {
    // C:\pics\logo.png gives logo.png, and a path without a separator is returned whole.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path without the extension of its name part.
std::string WithoutExtension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.rfind('.');
    // A dot before the last separator belongs to a folder name, so my.dir/logo stays unchanged,
    // while pics/logo.png gives pics/logo.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// A scheme (a letter, then letters, digits, "+", "-" or ".") followed by ":".
bool StartsWithUriScheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':') return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

// One header or footer section: its picture, placement character ("L", "C",
// "R", "x" for images in several texts, blank for none), letter and kind.
struct THeaderFooterPicture {
    std::int32_t ImageIndex;
    char Placement;
    char Letter;
    const char* Kind;
    // Only a written picture gets a shape and a relationship. EmitHeaderFooterImageShape and
    // BuildVmlRelsPart skip the same three cases, so their rId numbers agree.
    bool Written() const { return ImageIndex != -1 && Placement != 'x' && Placement != ' '; }
};

// Header sections left, centre, right, then the footer sections.
std::array<THeaderFooterPicture, 6> HeaderFooterPictures(const TsPageLayout& layout,
                                                         const TsWorkbook& workbook) {
    std::string headerCodes, footerCodes;
    layout.ImagePlacementCodes(headerCodes, footerCodes);
    std::array<THeaderFooterPicture, 6> result{};
    // Index s is 0 for left, 1 for centre and 2 for right, and the placement code at the same
    // position goes with that section's picture.
    for (int s = 0; s < 3; ++s) {
        result[s] = {layout.HeaderImages[s], headerCodes[s], 'H', "Header"};
        result[s + 3] = {layout.FooterImages[s], footerCodes[s], 'F', "Footer"};
    }
    // A picture the workbook does not hold is no picture.
    for (auto& p : result)
        if (!workbook.EmbeddedObjAt(p.ImageIndex)) p.ImageIndex = -1;
    return result;
}

// The log's name of the sheet's picture at position i.
std::string PicturePlace(const TsWorksheet& sheet, std::size_t i) {
    return "picture " + IntText(static_cast<std::int64_t>(i) + 1) + " on " +
           TsSpreadOOXMLWriter::SheetPlace(sheet);
}

// The package's sheet ends at the format's last column and row. A picture
// anchored past them (or past the far edge of the last one) is moved to that
// edge, the last column's right or the last row's bottom edge; one that starts
// on the sheet and reaches past it is cut there. Each is logged, as every other
// item past the sheet is.
void KeepPictureOnSheet(const TsWorksheet& sheet, const TsFormatLimits& limits, std::size_t i,
                        TsImageExtent& extent) {
    // The edges are the width of the last column in the workbook's units and the height of the
    // last row; offsets are compared against them.
    const auto lastCol = static_cast<std::uint32_t>(limits.MaxCols - 1);
    const auto lastRow = static_cast<std::uint32_t>(limits.MaxRows - 1);
    const double right = sheet.ColWidthIn(lastCol, sheet.Workbook->Units);
    const double bottom = sheet.RowHeightOrAuto(lastRow);
    const auto startsPast = [](std::uint32_t index, double offset, std::uint32_t last, double edge) {
        // A start lies past the sheet when it is in a later column or row, or on the last one with
        // an offset beyond its far edge.
        return index > last || (index == last && offset > edge);
    };
    // An end on the left edge of the column after the last one is the sheet's edge.
    const auto endsPast = [](std::uint32_t index, double offset, std::uint32_t last, double edge) {
        // An end at column last+1 with offset 0 is accepted as the sheet's edge. Any offset in
        // that column, or any later column, counts as past.
        return index > last + 1 || (index == last + 1 && offset > 0) || (index == last && offset > edge);
    };
    const bool moved = startsPast(extent.Col, extent.OffsetX, lastCol, right) ||
                       startsPast(extent.Row, extent.OffsetY, lastRow, bottom);
    // Moving takes precedence: a cut is only checked when the start lies on the sheet, so each
    // picture logs at most one message.
    const bool cut = !moved && (endsPast(extent.EndCol, extent.EndOffsetX, lastCol, right) ||
                                endsPast(extent.EndRow, extent.EndOffsetY, lastRow, bottom));
    // The anchor text is taken before any adjustment, so the message shows both the old and the
    // new place.
    const std::string anchor = CellAddressText(extent.Row, extent.Col);
    const auto keep = [](std::uint32_t& index, double& offset, std::uint32_t last, double edge) {
        // An index past the last one is set to the last with the offset at its edge, and an offset
        // on the last one is capped at the edge. So an end at last+1 with offset 0 becomes the
        // same point, the last index at its edge.
        if (index > last) {
            index = last;
            offset = edge;
        } else if (index == last) {
            offset = std::min(offset, edge);
        }
    };
    keep(extent.Col, extent.OffsetX, lastCol, right);
    keep(extent.EndCol, extent.EndOffsetX, lastCol, right);
    keep(extent.Row, extent.OffsetY, lastRow, bottom);
    keep(extent.EndRow, extent.EndOffsetY, lastRow, bottom);
    const auto number = static_cast<std::int64_t>(i) + 1;
    if (moved)
        sheet.Workbook->AddLogMessageFmt(
            "The picture %d at %s on sheet \"%s\" lies past the sheet's last row or column and has been "
            "moved to %s.",
            number, anchor, sheet.Name, CellAddressText(extent.Row, extent.Col));
    else if (cut)
        sheet.Workbook->AddLogMessageFmt(
            "The picture %d at %s on sheet \"%s\" reaches past the sheet's last row or column and has been "
            "cut to %s.",
            number, anchor, sheet.Name, CellRangeText(extent.Row, extent.Col, extent.EndRow, extent.EndCol));
}

std::string RelationshipsHead(std::string_view declaration) {
    // The result is the given declaration, a line end, then the opening Relationships element
    // followed by another line end.
    return std::string(declaration) + std::string(LineEnd) + "<Relationships xmlns=\"" +
           std::string(NsPackageRelationships) + "\">" + std::string(LineEnd);
}

}  // namespace

TStream& TsSpreadOOXMLWriter::NewSheetPart(std::vector<TPartStream>& list,
                                           const std::string& baseName) {
    // The list is indexed by sheet index and grows as needed. The part is named base plus sheet
    // index, so sheet index 2 gives spsD2, and any stream already in that slot is replaced.
    const auto index = static_cast<std::size_t>(CurSheetIndex);
    if (list.size() <= index) list.resize(index + 1);
    list[index] = CreatePartStream(baseName + IntText(CurSheetIndex));
    return *list[index];
}

void TsSpreadOOXMLWriter::BuildVmlParts(TsWorksheet& sheet) {
    // The order matters: BuildVmlRelsPart takes the last appended VML stream to be the
    // header/footer drawing.
    BuildCommentVmlPart(sheet);
    BuildHeaderFooterVmlPart(sheet);
}

void TsSpreadOOXMLWriter::BuildCommentVmlPart(TsWorksheet& sheet) {
    const std::vector<const TsComment*> comments = SheetComments(sheet);
    // A sheet without comments adds no stream, so the VML part numbers count only parts actually
    // created.
    if (comments.empty()) return;
    // The name counts VML parts across the whole workbook, starting at 1.
    VmlStreams.push_back(CreatePartStream("spsVMLD" + IntText(static_cast<std::int64_t>(VmlStreams.size()) + 1)));
    std::string x;
    const auto line = [&x](const std::string& item) {
        x += item;
        x += LineEnd;
    };
    line("<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">");
    line("  <o:shapelayout v:ext=\"edit\">");
    line("    <o:idmap v:ext=\"edit\" data=\"1\" />");
    line("  </o:shapelayout>");
    line("  <v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">");
    line("    <v:stroke joinstyle=\"miter\"/>");
    line("    <v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>");
    line("  </v:shapetype>");
    int k = 0;
    for (const TsComment* comment : comments) {
        ++k;
        // The shape id is (CurSheetIndex+1)*1024+k, so the third comment on sheet index 1 gives
        // 2051. The z-index k follows the comment order.
        line("  <v:shape id=\"_x0000_s" + IntText((CurSheetIndex + 1) * 1024 + k) +
             "\" type=\"#_x0000_t202\" ");
        line("       style=\"position:absolute; width:108pt; height:52.5pt; z-index:" + IntText(k) +
             "; visibility:hidden\" ");
        line("       fillcolor=\"#ffffe1\" o:insetmode=\"auto\"> ");
        line("    <v:fill color2=\"#ffffe1\" />");
        line("    <v:shadow on=\"t\" color=\"black\" obscured=\"t\" />");
        line("    <v:path o:connecttype=\"none\" />");
        line("    <v:textbox style=\"mso-direction-alt:auto\">");
        line("      <div style=\"text-align:left\"></div>");
        line("    </v:textbox>");
        line("    <x:ClientData ObjectType=\"Note\">");
        line("      <x:MoveWithCells />");
        line("      <x:SizeWithCells />");
        // Every note box gets the same fixed anchor and stays hidden. The shape carries no comment
        // text, only the comment's row and column.
        line("      <x:Anchor> 1, 15, 0, 2, 2, 79, 4, 4</x:Anchor>");
        line("      <x:AutoFill>False</x:AutoFill>");
        line("      <x:Row>" + IntText(comment->Row) + "</x:Row>");
        line("      <x:Column>" + IntText(comment->Col) + "</x:Column>");
        line("    </x:ClientData>");
        line("  </v:shape>");
    }
    x += "</xml>";
    VmlStreams.back()->WriteText(x);
}

void TsSpreadOOXMLWriter::BuildHeaderFooterVmlPart(TsWorksheet& sheet) {
    const TsPageLayout& layout = *sheet.PageLayout;
    // A sheet without header or footer pictures gets no stream here and no relationships part
    // later.
    if (!layout.HasHeaderFooterImages()) return;
    VmlStreams.push_back(CreatePartStream("spsVMLD" + IntText(static_cast<std::int64_t>(VmlStreams.size()) + 1)));
    TStream& s = *VmlStreams.back();
    std::string x;
    for (const char* item : {
             "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" ",
             "     xmlns:o=\"urn:schemas-microsoft-com:office:office\" ",
             "     xmlns:x=\"urn:schemas-microsoft-com:office:excel\"> ",
             "  <o:shapelayout v:ext=\"edit\">",
             "    <o:idmap v:ext=\"edit\" data=\"1\"/>",
             "  </o:shapelayout>",
             "  <v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\" ",
             "               o:spt=\"75\" o:preferrelative=\"t\" ",
             "               path=\"m@4@5l@4@11@9@11@9@5xe\" filled=\"f\" stroked=\"f\">",
             "    <v:stroke joinstyle=\"miter\"/>",
             "    <v:formulas>",
             "      <v:f eqn=\"if lineDrawn pixelLineWidth 0\"/>",
             "      <v:f eqn=\"sum @0 1 0\"/>",
             "      <v:f eqn=\"sum 0 0 @1\"/>",
             "      <v:f eqn=\"prod @2 1 2\"/>",
             "      <v:f eqn=\"prod @3 21600 pixelWidth\"/>",
             "      <v:f eqn=\"prod @3 21600 pixelHeight\"/>",
             "      <v:f eqn=\"sum @0 0 1\"/>",
             "      <v:f eqn=\"prod @6 1 2\"/>",
             "      <v:f eqn=\"prod @7 21600 pixelWidth\"/>",
             "      <v:f eqn=\"sum @8 21600 0\"/>",
             "      <v:f eqn=\"prod @7 21600 pixelHeight\"/>",
             "      <v:f eqn=\"sum @10 21600 0\"/>",
             "    </v:formulas>",
             "    <v:path o:extrusionok=\"f\" gradientshapeok=\"t\" o:connecttype=\"rect\"/>",
             "    <o:lock v:ext=\"edit\" aspectratio=\"t\"/>",
             " </v:shapetype>"}) {
        x += item;
        x += LineEnd;
    }
    s.WriteText(x);
    int number = 1;
    // On sheet index 0 the first spid is 1025. Number and spid are passed by reference and advance
    // only when a shape is written.
    int spid = CurSheetIndex * 1024 + 1025;
    for (const THeaderFooterPicture& p : HeaderFooterPictures(layout, Workbook))
        EmitHeaderFooterImageShape(s, p.ImageIndex, p.Placement, p.Letter, p.Kind, number, spid);
    s.WriteText("</xml>");
}

void TsSpreadOOXMLWriter::EmitHeaderFooterImageShape(TStream& stream, int imageIndex,
                                                     char placement, char letter,
                                                     const std::string& kindName, int& number,
                                                     int& spid) {
    // These are the same three cases Written() excludes: no picture is skipped silently, while "x"
    // and blank placements are logged and skipped.
    if (imageIndex == -1) return;
    if (placement == 'x') {
        Workbook.AddLogMessageFmt("Only one image per %s section allowed.", kindName);
        return;
    }
    if (placement == ' ') {
        Workbook.AddLogMessageFmt("Incorrect position of %%G code in %s", kindName);
        return;
    }
    // The entries come from HeaderFooterPictures, which has already turned a picture without an
    // embedded object into -1. The title is the object's file name without its extension, or
    // "image" when that is empty.
    std::string title = WithoutExtension(Workbook.EmbeddedObjAt(imageIndex)->FileName);
    if (title.empty()) title = "image";
    std::string x;
    // The shape id is the placement character followed by the letter, so LH is the left header and
    // RF the right footer.
    x += " <v:shape id=\"" + std::string{placement, letter} + "\" o:spid=\"_x0000_s" + IntText(spid) +
         "\" type=\"#_x0000_t75\"";
    x += LineEnd;
    x += "   style='position:absolute;margin-left:0;margin-top:0;width:12pt;height:12pt;z-index:" +
         IntText(number) + "'>";
    x += LineEnd;
    const auto place = [&] {
        return std::string(placement == 'L' ? "the left " : placement == 'C' ? "the centre " : "the right ") +
               (letter == 'H' ? "header" : "footer") + " picture" +
               (Worksheet ? " of " + SheetPlace(*Worksheet) : std::string());
    };
    // rId number is matched by n in BuildVmlRelsPart, which counts the same written pictures in
    // the same section order.
    x += "   <v:imagedata o:relid=\"rId" + IntText(number) + "\" o:title=\"" + PartText(title, xrAttributeValue, place) +
         "\"/>";
    x += LineEnd;
    x += "   <o:lock v:ext=\"edit\" rotation=\"t\" />";
    x += LineEnd;
    x += " </v:shape>";
    x += LineEnd;
    stream.WriteText(x);
    ++number;
    ++spid;
}

void TsSpreadOOXMLWriter::BuildVmlRelsPart(TsWorksheet& sheet) {
    const TsPageLayout& layout = *sheet.PageLayout;
    if (!layout.HasHeaderFooterImages()) return;
    // The header/footer drawing is the last one BuildVmlParts appended.
    const std::size_t index = VmlStreams.size() - 1;
    if (VmlRelsStreams.size() <= index) VmlRelsStreams.resize(index + 1);
    VmlRelsStreams[index] = CreatePartStream("spsVMSDR" + IntText(static_cast<std::int64_t>(index)));
    std::string x = RelationshipsHead("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    int n = 1;
    for (const THeaderFooterPicture& p : HeaderFooterPictures(layout, Workbook)) {
        // Skipping the same pictures as the shapes keeps rId1, rId2 and so on aligned with each
        // shape's o:relid.
        if (!p.Written()) continue;
        // The target image<index+1>.<extension> is the same name AddMediaToZip gives that object.
        x += "  <Relationship Id=\"rId" + IntText(n) + "\" Target=\"../media/image" +
             IntText(p.ImageIndex + 1) + "." +
             ImageTypeExtension(Workbook.EmbeddedObjAt(p.ImageIndex)->ImageType) + "\" Type=\"" +
             std::string(RelTypeImage) + "\" />";
        if (p.Letter == 'H') x += LineEnd;
        ++n;
    }
    x += "</Relationships>";
    VmlRelsStreams[index]->WriteText(x);
}

void TsSpreadOOXMLWriter::BuildDrawingPart(TsWorksheet& sheet) {
    if (sheet.Images.empty()) return;
    TStream& s = NewSheetPart(DrawingStreams, "spsD");
    // Lengths in the workbook's units are converted to millimetres first, then to EMU.
    const auto emu = [this](double length) {
        return IntText(Emu(Workbook.ConvertLength(length, Workbook.Units, suMillimeters)));
    };
    const std::string rNs = "xmlns:r=\"" + std::string(NsOfficeRelationships) + "\"";
    std::string x(XmlHeader);
    x += "<xdr:wsDr xmlns:xdr=\"" + std::string(NsSpreadsheetDrawing) + "\" xmlns:a=\"" +
         std::string(NsDrawingMLMain) + "\">";
    int rel = 1;
    // Pictures without an embedded object are skipped here and in BuildDrawingRelsPart alike, so
    // both walk the same pictures in the same order.
    for (std::size_t i = 0; i < sheet.Images.size(); ++i) {
        const TsImage& image = *sheet.Images[i];
        const TsEmbeddedObj* obj = Workbook.EmbeddedObjAt(image.Index);
        if (!obj) continue;
        // Placing refuses a negative size, but a record can be changed after
        // it; the schema holds no negative extent, so such a picture has none.
        TsImageExtent e = sheet.ComputeImageExtent(static_cast<int>(i), true);
        // The extent is kept on the sheet before any anchor or offset below is written from it.
        KeepPictureOnSheet(sheet, Limits, i, e);
        std::string descr = NamePart(obj->FileName);
        if (descr.empty()) descr = "image";
        const auto place = [&] { return PicturePlace(sheet, i); };
        // The id and name come from the position i, which also counts pictures that were skipped.
        const std::string properties = "id=\"" + IntText(static_cast<std::int64_t>(i) + 3) +
                                       "\" name=\"Graphic " + IntText(static_cast<std::int64_t>(i) + 2) +
                                       "\" descr=\"" + PartText(descr, xrAttributeValue, place) + "\"";
        std::string nv;
        // Each picture uses a hyperlink rId first, if it has a target, then an image rId, the same
        // order BuildDrawingRelsPart numbers them. A linked first picture gets rId1 and rId2, and
        // an unlinked second gets rId3.
        if (!image.HyperlinkTarget.empty()) {
            std::string link = "<a:hlinkClick " + rNs + " r:id=\"rId" + IntText(rel) + "\" ";
            ++rel;
            if (!image.Tooltip.empty()) link += "tooltip=\"" + PartText(image.Tooltip, xrAttributeValue, place) + "\" ";
            link += "/>";
            nv = "<xdr:cNvPr " + properties + ">" + link + "</xdr:cNvPr>";
        } else {
            nv = "<xdr:cNvPr " + properties + " />";
        }
        // The from and to anchors use cell indices plus EMU offsets, and the xfrm offset and size
        // repeat the position in EMU.
        x += "<xdr:twoCellAnchor editAs=\"oneCell\">";
        x += "<xdr:from><xdr:col>" + IntText(e.Col) + "</xdr:col><xdr:colOff>" + emu(e.OffsetX) +
             "</xdr:colOff><xdr:row>" + IntText(e.Row) + "</xdr:row><xdr:rowOff>" + emu(e.OffsetY) +
             "</xdr:rowOff></xdr:from>";
        x += "<xdr:to><xdr:col>" + IntText(e.EndCol) + "</xdr:col><xdr:colOff>" + emu(e.EndOffsetX) +
             "</xdr:colOff><xdr:row>" + IntText(e.EndRow) + "</xdr:row><xdr:rowOff>" +
             emu(e.EndOffsetY) + "</xdr:rowOff></xdr:to>";
        x += "<xdr:pic><xdr:nvPicPr>" + nv +
             "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>";
        x += "<xdr:blipFill><a:blip " + rNs + " r:embed=\"rId" + IntText(rel) +
             "\" cstate=\"print\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>";
        x += "<xdr:spPr><a:xfrm><a:off x=\"" + emu(e.Left) + "\" y=\"" + emu(e.Top) +
             "\"/><a:ext cx=\"" + emu(std::max(e.Width, 0.0)) + "\" cy=\"" + emu(std::max(e.Height, 0.0)) +
             "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>";
        x += "</xdr:pic><xdr:clientData/></xdr:twoCellAnchor>";
        ++rel;
    }
    x += "</xdr:wsDr>";
    s.WriteText(x);
}

void TsSpreadOOXMLWriter::BuildDrawingRelsPart(TsWorksheet& sheet) {
    if (sheet.Images.empty()) return;
    TStream& s = NewSheetPart(DrawingRelsStreams, "spsDR");
    std::string x = RelationshipsHead(XmlHeader);
    int rel = 1;
    for (std::size_t i = 0; i < sheet.Images.size(); ++i) {
        const TsImage* image = sheet.Images[i].get();
        const TsEmbeddedObj* obj = Workbook.EmbeddedObjAt(image->Index);
        if (!obj) continue;
        if (!image->HyperlinkTarget.empty()) {
            std::string external, bookmark;
            SplitHyperlinkTarget(image->HyperlinkTarget, external, bookmark);
            // A relative target gets a "../" prefix, while one containing "file:" or starting with
            // a scheme is kept: docs/a.xlsx becomes ../docs/a.xlsx.
            if (!external.empty() && external.find("file:") == std::string::npos &&
                !StartsWithUriScheme(external))
                external = "../" + external;
            // The bookmark follows a "#": ../docs/a.xlsx#Sheet1!A1. A bookmark without a file
            // gives just #Sheet1!A1.
            const std::string target = bookmark.empty() ? external : external + "#" + bookmark;
            x += "  <Relationship Id=\"rId" + IntText(rel) + "\" Type=\"" +
                 std::string(RelTypeHyperlink) + "\" Target=\"" +
                 PartText(target, xrAttributeValue, [&] { return PicturePlace(sheet, i); }) +
                 "\" TargetMode=\"External\"/>";
            x += LineEnd;
            ++rel;
        }
        x += "  <Relationship Id=\"rId" + IntText(rel) + "\" Type=\"" + std::string(RelTypeImage) +
             "\" Target=\"../media/image" + IntText(image->Index + 1) + "." +
             ImageTypeExtension(obj->ImageType) + "\"/>";
        x += LineEnd;
        ++rel;
    }
    x += "</Relationships>";
    s.WriteText(x);
}

void TsSpreadOOXMLWriter::AddMediaToZip(TZipPackage& zip) {
    // Every embedded object in the workbook is added, whether or not a sheet or a header uses it.
    for (int i = 0; i < Workbook.EmbeddedObjCount(); ++i) {
        TsEmbeddedObj* obj = Workbook.EmbeddedObjAt(i);
        // The stream is rewound so the entry gets the whole object, wherever earlier reads left
        // its position.
        obj->Stream->SetPosition(0);
        zip.AddEntry("xl/media/image" + IntText(i + 1) + "." + ImageTypeExtension(obj->ImageType),
                     *obj->Stream);
    }
}

}  // namespace spreadsheet::xlsx

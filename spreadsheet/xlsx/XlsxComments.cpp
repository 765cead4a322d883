// The comments part of a sheet: the texts of its cell comments in tree order
// (row, then column), one line, written in the note font applications show
// (9-point Arial, black as the ARGB value FF000000).
#include "XlsxWriter.h"

#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "XlsxText.h"

namespace spreadsheet::xlsx {

using namespace model;

void TsSpreadOOXMLWriter::BuildCommentsPart(TsWorksheet& sheet) {
    if (sheet.Comments.Empty()) return;
    // A comment past the last row or column is left out here, and so of the
    // note drawing and the relationships, which ask SheetComments too.
    const std::vector<const TsComment*> comments = SheetComments(sheet, true);
    if (comments.empty()) return;
    TStream& s = NewSheetPart(CommentsStreams, "spsCMNT");

    std::string x(XmlHeader);
    x += "<comments xmlns=\"" + std::string(NsSpreadsheetML) + "\">";
    x += "<authors><author /></authors><commentList>";
    for (const TsComment* comment : comments) {
        const std::string text = PartText(comment->Text, xrElementText, [&] {
            return "the comment of " + CellPlace(sheet, comment->Row, comment->Col);
        });
        x += "<comment ref=\"" + CellAddressText(comment->Row, comment->Col) + "\" authorId=\"0\">";
        x += "<text><r><rPr><sz val=\"9\"/><color rgb=\"FF000000\" /><rFont val=\"Arial\" />"
             "<charset val=\"1\" /></rPr><t xml:space=\"preserve\">";
        x += text;
        x += "</t></r></text></comment>";
    }
    x += "</commentList></comments>";
    s.WriteText(x);
}

}  // namespace spreadsheet::xlsx

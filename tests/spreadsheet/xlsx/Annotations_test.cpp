// Comments, drawings, pictures and conditional formats in the package: the
// parts and relationships as written, each part well formed, and the file as
// openpyxl and LibreOffice read it.
#include "Spreadsheet.h"
#include "XlsxPictureSupport.h"
#include "XlsxTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace spreadsheet::model;
using xlsxtest::Crlf;
using xlsxtest::NsPackageRels;
using xlsxtest::TTempDir;

namespace {

// Builds workbooks with cell notes, placed and header pictures, picture hyperlinks and conditional
// formats, writes each to an xlsx file in a temporary directory, unzips it and checks the parts
// byte for byte or by substring, then has openpyxl and LibreOffice read the fixture's file. The
// AnnotatedPackage fixture builds, writes and unzips in SetUp, so every TEST_F starts from its own
// workbook and entry list. The plain TESTs each build a small book for one rule of the writer.
// RelBase, the office relationships namespace with a trailing slash, prefixes each relationship
// type expected below.
const std::string RelBase = xlsxtest::NsOfficeRels + "/";

// Two sheets with a comment each (the first with two), a PNG with a hyperlink
// whose target and tooltip hold "&" and quotes, a JPEG without link, a header
// picture and one rule of each conditional-format kind.
void BuildBook(TsWorkbook& book) {
    // Sheet one gets notes at A1 and C3, with row and column zero-based, a number at B2, two
    // pictures, a header picture and seven rules. Every later expectation on sheet1.xml,
    // comments1.xml and drawing1.xml comes from these calls.
    TsWorksheet* a = book.NewWorksheet("Notas", false);
    a->SetTextAt(0, 0, "valor");
    xlsxtest::SetNumber(*a, 1, 1, 5);
    // The text holds <, >, & and double quotes, so the comments part must show them as &lt;, &gt;,
    // &amp; and &quot;, while openpyxl must read back the original string.
    a->SetCommentAt(0, 0, "Nota <1> & \"x\"");
    a->SetCommentAt(2, 2, "segunda");
    // Media are numbered in the order pictures are added: the PNG becomes xl/media/image1.png and
    // the JPEG image2.jpg. The drawing description uses only the last path element, logo.png,
    // while the header shape's title keeps fotos/logo without the extension.
    const int png = xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "fotos/logo.png");
    const int jpg = xlsxtest::AddPicture(book, xlsxtest::TinyJpeg(), "foto.jpg");
    // Placed at row 1, column 1 (B2) with scale 20 both ways; the returned reference lets the link
    // fields be set after placing.
    TsImage& linked = xlsxtest::PlacePicture(*a, 1, 1, png, 20, 20);
    // The & in the target must come out as &amp; in drawing1.xml.rels and as a plain & through
    // openpyxl.
    linked.HyperlinkTarget = "https://example.com/?a=1&b=2";
    linked.Tooltip = "ver \"site\" & mais";
    // The JPEG at row 5, column 0 has no link, so its anchor gets no hlinkClick and openpyxl
    // reports its link as null.
    xlsxtest::PlacePicture(*a, 5, 0, jpg, 30, 30);
    a->PageLayout->SetHeaders(1, "&LTitulo");
    // The PNG in the left section of header 1 makes the writer emit a second VML part,
    // vmlDrawing2.vml, with shape LH and its own relationships file. The sheet references that
    // part through legacyDrawingHF, and the error log stays empty.
    a->PageLayout->AddHeaderImage(1, hfsLeft, png);

    // The seven rules are written in the order added but with falling priority: this first rule
    // gets 7 and the icon set added last gets 1. Only this cell rule has a differential format,
    // which becomes dxf 0, the single entry of the styles part's dxfs.
    a->AddCellRuleFormat1(xlsxtest::Range(0, 0, 4, 0), cfcEqual, TsCFOperand("abc"),
                          xlsxtest::HighlightFormat(book));
    // Min and max cfvo entries carry no val attribute, so the zeros passed with vkMin and vkMax do
    // not appear. The colours are written after all cfvo entries.
    a->AddColorScale2Format(xlsxtest::Range(0, 1, 4, 1), scRed, vkMin, 0, scBlue, vkMax, 0);
    a->AddColorScale3Format(xlsxtest::Range(0, 2, 4, 2), scRed, vkMin, 0, scYellow, vkPercentile, 50,
                            scGreen, vkMax, 0);
    a->AddDataBarFormat(xlsxtest::Range(0, 3, 4, 3), scBlue, vkMin, 0, vkMax, 0);
    // Three icons take two thresholds. The writer adds a leading percent 0 cfvo, so 33 and 67
    // become the second and third of three entries. The four and five icon sets below work the
    // same way.
    a->AddIconSet3Format(xlsxtest::Range(0, 4, 4, 4), is3TrafficLights1, vkPercent, 33, vkPercent, 67);
    a->AddIconSet4Format(xlsxtest::Range(0, 5, 4, 5), is4Arrows, vkPercent, 25, vkPercent, 50,
                         vkPercent, 75);
    // vkValue thresholds are written as type num, yet the added first entry is still percent 0.
    a->AddIconSet5Format(xlsxtest::Range(0, 6, 4, 6), is5Rating, vkValue, 1, vkValue, 2, vkValue, 3,
                         vkValue, 4);

    // Sheet two has only a note at B2. Its relationships therefore list just comments2.xml and its
    // note drawing, and it gets no picture drawing, header drawing or conditional formats.
    TsWorksheet* b = book.NewWorksheet("Itens", false);
    b->SetTextAt(0, 0, "item");
    b->SetCommentAt(1, 1, "no segundo");
}

// Returns the bytes of the part at this full archive path. For an absent part it returns a text
// naming it, so EXPECT_EQ fails with a readable message and the starts_with or find checks fail
// without dereferencing null.
std::string Entry(const std::vector<xlsxtest::TEntry>& entries, const std::string& name) {
    const xlsxtest::TEntry* e = xlsxtest::FindEntry(entries, name);
    return e ? e->Data : "(missing " + name + ")";
}

// QJsonDocument::fromJson gives a null document for invalid text, and object() of that is empty.
// Malformed script output therefore shows up as empty arrays and failed size checks rather than as
// an exception.
QJsonObject ParseJson(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

class AnnotatedPackage : public ::testing::Test {
protected:
    // Build, write and unzip happen once per test, since gtest makes a new fixture object for each
    // TEST_F. File lies in Dir, which the LibreOffice test reuses for its conversions.
    void SetUp() override {
        BuildBook(Book);
        File = Dir.File("notas.xlsx");
        // Errors during writing go to Book.ErrorLog rather than failing here; the first test
        // checks that this log is empty.
        Book.WriteToFile(File, 4, true, {});
        // Entries keep the archive order, which the first test compares in full.
        Entries = xlsxtest::ReadZip(File);
    }
    TTempDir Dir;
    TsWorkbook Book;
    std::string File;
    std::vector<xlsxtest::TEntry> Entries;
};

}  // namespace

TEST_F(AnnotatedPackage, EntriesInPackageOrderAndWellFormed) {
    EXPECT_TRUE(Book.ErrorLog.empty()) << Book.LogText();
    std::vector<std::string> names;
    for (const auto& e : Entries) names.push_back(e.Name);
    // The order is fixed: package and workbook parts, media, sheets, comments by sheet, sheet
    // relationships, the picture drawing, the three VML drawings, then drawing relationships. The
    // note drawings vmlDrawing1 and vmlDrawing3 have no relationships part; only the picture
    // drawing and the header drawing vmlDrawing2 have one.
    const std::vector<std::string> expected{
        "[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml",
        "xl/styles.xml", "xl/sharedStrings.xml", "docProps/core.xml", "xl/media/image1.png",
        "xl/media/image2.jpg", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
        "xl/comments1.xml", "xl/comments2.xml", "xl/worksheets/_rels/sheet1.xml.rels",
        "xl/worksheets/_rels/sheet2.xml.rels", "xl/drawings/drawing1.xml",
        "xl/drawings/vmlDrawing1.vml", "xl/drawings/vmlDrawing2.vml", "xl/drawings/vmlDrawing3.vml",
        "xl/drawings/_rels/drawing1.xml.rels", "xl/drawings/_rels/vmlDrawing2.vml.rels"};
    EXPECT_EQ(names, expected);
    for (const auto& e : Entries) {
        // Media are binary, so only the XML and VML parts go through the well-formedness check.
        if (e.Name.starts_with("xl/media/")) continue;
        EXPECT_TRUE(xlsxtest::WellFormed(e.Data)) << e.Name;
    }
    // The pictures must be stored byte for byte as added.
    EXPECT_EQ(Entry(Entries, "xl/media/image1.png"), xlsxtest::TinyPng());
    EXPECT_EQ(Entry(Entries, "xl/media/image2.jpg"), xlsxtest::TinyJpeg());
}

TEST_F(AnnotatedPackage, ContentTypesNameImagesAndDrawings) {
    const std::string ct = Entry(Entries, "[Content_Types].xml");
    // The block is matched as one contiguous string with CRLF line ends, so it fixes the order:
    // defaults for vml, png and jpg, then the workbook, sheet1 followed by its drawing override,
    // sheet2, and the comments overrides after all sheets. The drawing1 override has no space
    // before />, and the expectation copies that exactly. VML parts rely on the vml default and
    // get no override.
    const std::string expected =
        "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\" />" + Crlf +
        "<Default Extension=\"png\" ContentType=\"image/png\" />" + Crlf +
        "<Default Extension=\"jpg\" ContentType=\"image/jpeg\" />" + Crlf +
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\" />" + Crlf +
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\" />" + Crlf +
        "<Override PartName=\"/xl/drawings/drawing1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>" + Crlf +
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\" />" + Crlf +
        "<Override PartName=\"/xl/comments1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml\" />" + Crlf +
        "<Override PartName=\"/xl/comments2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml\" />" + Crlf;
    EXPECT_NE(ct.find(expected), std::string::npos) << ct;
}

TEST_F(AnnotatedPackage, CommentsPartsAndNoteDrawings) {
    // These are the exact bytes of the comments part. A single empty author is shared by every
    // comment through authorId 0, and the comments appear in the order they were set. Each text is
    // one run with fixed size, colour, font and charset, and is marked to preserve spaces.
    EXPECT_EQ(Entry(Entries, "xl/comments1.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>"
              "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<authors><author /></authors><commentList>"
              "<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><sz val=\"9\"/><color rgb=\"FF000000\" />"
              "<rFont val=\"Arial\" /><charset val=\"1\" /></rPr>"
              "<t xml:space=\"preserve\">Nota &lt;1&gt; &amp; &quot;x&quot;</t></r></text></comment>"
              "<comment ref=\"C3\" authorId=\"0\"><text><r><rPr><sz val=\"9\"/><color rgb=\"FF000000\" />"
              "<rFont val=\"Arial\" /><charset val=\"1\" /></rPr>"
              "<t xml:space=\"preserve\">segunda</t></r></text></comment>"
              "</commentList></comments>");

    const std::string vml1 = Entry(Entries, "xl/drawings/vmlDrawing1.vml");
    // Note VML uses CRLF line ends and this exact namespace line and indentation.
    EXPECT_TRUE(vml1.starts_with(
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">" + Crlf +
        "  <o:shapelayout v:ext=\"edit\">" + Crlf));
    // The first note's shape is _x0000_s1025. It is hidden, has a fixed 108 by 52.5 point box and
    // z-index 1; the second note gets the next id and z-index 2.
    EXPECT_NE(vml1.find("  <v:shape id=\"_x0000_s1025\" type=\"#_x0000_t202\" " + Crlf +
                        "       style=\"position:absolute; width:108pt; height:52.5pt; z-index:1; visibility:hidden\" " + Crlf),
              std::string::npos);
    EXPECT_NE(vml1.find("_x0000_s1026\""), std::string::npos);
    EXPECT_NE(vml1.find("z-index:2;"), std::string::npos);
    // Row and column are zero-based in the VML, so the note at C3 writes 2 and 2.
    EXPECT_NE(vml1.find("      <x:Row>2</x:Row>" + Crlf + "      <x:Column>2</x:Column>" + Crlf),
              std::string::npos);
    // The part ends right after the last shape, with no line end after </xml>.
    EXPECT_TRUE(vml1.ends_with("  </v:shape>" + Crlf + "</xml>"));
    // The second sheet's notes count from 2049.
    EXPECT_NE(Entry(Entries, "xl/drawings/vmlDrawing3.vml").find("id=\"_x0000_s2049\""), std::string::npos);
}

TEST_F(AnnotatedPackage, SheetRelationshipsAndReferences) {
    // The ids are not in listed order. The note drawing holds rId1 and the comments part rId2,
    // though comments is listed first. Then come the picture drawing as rId3 and the header
    // drawing as rId4, and the sheet XML must use these same ids.
    EXPECT_EQ(Entry(Entries, "xl/worksheets/_rels/sheet1.xml.rels"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>" + Crlf + "<Relationships xmlns=\"" + NsPackageRels + "\">" + Crlf +
              "  <Relationship Id=\"rId2\" Target=\"../comments1.xml\" Type=\"" + RelBase + "comments\" />" + Crlf +
              "  <Relationship Id=\"rId1\" Target=\"../drawings/vmlDrawing1.vml\" Type=\"" + RelBase + "vmlDrawing\" />" + Crlf +
              "  <Relationship Id=\"rId3\" Target=\"../drawings/drawing1.xml\" Type=\"" + RelBase + "drawing\" />" + Crlf +
              "  <Relationship Id=\"rId4\" Target=\"../drawings/vmlDrawing2.vml\" Type=\"" + RelBase + "vmlDrawing\" />" + Crlf +
              "</Relationships>");
    EXPECT_EQ(Entry(Entries, "xl/worksheets/_rels/sheet2.xml.rels"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>" + Crlf + "<Relationships xmlns=\"" + NsPackageRels + "\">" + Crlf +
              "  <Relationship Id=\"rId2\" Target=\"../comments2.xml\" Type=\"" + RelBase + "comments\" />" + Crlf +
              "  <Relationship Id=\"rId1\" Target=\"../drawings/vmlDrawing3.vml\" Type=\"" + RelBase + "vmlDrawing\" />" + Crlf +
              "</Relationships>");
    // The references close the sheet in the order drawing, legacyDrawing, legacyDrawingHF, each
    // with the id from the relationships part above.
    EXPECT_TRUE(Entry(Entries, "xl/worksheets/sheet1.xml")
                    .ends_with("<drawing r:id=\"rId3\" /><legacyDrawing r:id=\"rId1\" /><legacyDrawingHF r:id=\"rId4\" /></worksheet>"));
    // Sheet two also gives its note drawing rId1, with comments2.xml as rId2, and has no other
    // reference.
    EXPECT_TRUE(Entry(Entries, "xl/worksheets/sheet2.xml").ends_with("<legacyDrawing r:id=\"rId1\" /></worksheet>"));
}

TEST_F(AnnotatedPackage, DrawingWithAnchorsPicturesAndLink) {
    const std::string drawing = Entry(Entries, "xl/drawings/drawing1.xml");
    // Each picture is a twoCellAnchor marked oneCell; the first one starts exactly at the top left
    // corner of B2.
    EXPECT_TRUE(drawing.starts_with(
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?><xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:twoCellAnchor editAs=\"oneCell\">"
        "<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"));
    // The first picture is cNvPr id 3 named Graphic 2 and the second id 4 named Graphic 3. The
    // hlinkClick declares the r namespace itself, formed from RelBase without its slash, and
    // carries the escaped tooltip.
    EXPECT_NE(drawing.find("<xdr:cNvPr id=\"3\" name=\"Graphic 2\" descr=\"logo.png\">"
                           "<a:hlinkClick xmlns:r=\"" + RelBase.substr(0, RelBase.size() - 1) +
                           "\" r:id=\"rId1\" tooltip=\"ver &quot;site&quot; &amp; mais\" /></xdr:cNvPr>"),
              std::string::npos) << drawing;
    // In drawing1.xml.rels the link takes rId1, so the two images follow as rId2 and rId3 in
    // placement order.
    EXPECT_NE(drawing.find("r:embed=\"rId2\" cstate=\"print\"/>"), std::string::npos);
    EXPECT_NE(drawing.find("<xdr:cNvPr id=\"4\" name=\"Graphic 3\" descr=\"foto.jpg\" />"), std::string::npos);
    EXPECT_NE(drawing.find("r:embed=\"rId3\" cstate=\"print\"/>"), std::string::npos);
    // A 2 x 2 pixel picture at 96 dpi scaled 20 times is 40 px = 10.583 mm wide.
    EXPECT_NE(drawing.find("<a:ext cx=\"381000\" cy=\"381000\"/>"), std::string::npos) << drawing;
    EXPECT_TRUE(drawing.ends_with("</xdr:twoCellAnchor></xdr:wsDr>"));

    // These are the exact relationships of the picture drawing. The hyperlink is External with its
    // & escaped, and the image targets climb out of xl/drawings into xl/media.
    EXPECT_EQ(Entry(Entries, "xl/drawings/_rels/drawing1.xml.rels"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>" + Crlf + "<Relationships xmlns=\"" + NsPackageRels + "\">" + Crlf +
              "  <Relationship Id=\"rId1\" Type=\"" + RelBase + "hyperlink\" Target=\"https://example.com/?a=1&amp;b=2\" TargetMode=\"External\"/>" + Crlf +
              "  <Relationship Id=\"rId2\" Type=\"" + RelBase + "image\" Target=\"../media/image1.png\"/>" + Crlf +
              "  <Relationship Id=\"rId3\" Type=\"" + RelBase + "image\" Target=\"../media/image2.jpg\"/>" + Crlf +
              "</Relationships>");
}

TEST_F(AnnotatedPackage, HeaderPictureDrawingAndItsRelationships) {
    const std::string vml = Entry(Entries, "xl/drawings/vmlDrawing2.vml");
    // The header VML has its own layout, with each namespace declaration on its own CRLF line,
    // unlike the note drawings.
    EXPECT_TRUE(vml.starts_with("<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" " + Crlf +
                                "     xmlns:o=\"urn:schemas-microsoft-com:office:office\" " + Crlf));
    // The shape id LH stands for the left header section, and o:spid starts again at _x0000_s1025
    // in this part. The image is referenced as rId1 of the VML's own relationships and titled with
    // the picture path minus its extension.
    EXPECT_NE(vml.find(" </v:shapetype>" + Crlf +
                       " <v:shape id=\"LH\" o:spid=\"_x0000_s1025\" type=\"#_x0000_t75\"" + Crlf +
                       "   style='position:absolute;margin-left:0;margin-top:0;width:12pt;height:12pt;z-index:1'>" + Crlf +
                       "   <v:imagedata o:relid=\"rId1\" o:title=\"fotos/logo\"/>" + Crlf +
                       "   <o:lock v:ext=\"edit\" rotation=\"t\" />" + Crlf +
                       " </v:shape>" + Crlf + "</xml>"),
              std::string::npos) << vml;
    // This relationships part has its own XML declaration, upper case UTF-8 with standalone, and
    // the comparison is exact.
    EXPECT_EQ(Entry(Entries, "xl/drawings/_rels/vmlDrawing2.vml.rels"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + Crlf + "<Relationships xmlns=\"" + NsPackageRels + "\">" + Crlf +
              "  <Relationship Id=\"rId1\" Target=\"../media/image1.png\" Type=\"" + RelBase + "image\" />" + Crlf +
              "</Relationships>");
}

TEST_F(AnnotatedPackage, ConditionalFormatsAndTheirDifferentialFormat) {
    const std::string sheet = Entry(Entries, "xl/worksheets/sheet1.xml");
    // The seven blocks must follow </sheetData> directly and keep the order added. The text
    // operand becomes a formula in quotes, escaped as &quot;. Each iconSet block starts with a
    // percent 0 cfvo ahead of the given thresholds.
    const std::string expected =
        "<conditionalFormatting sqref=\"A1:A5\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"7\" operator=\"equal\">"
        "<formula>&quot;abc&quot;</formula></cfRule></conditionalFormatting>"
        "<conditionalFormatting sqref=\"B1:B5\"><cfRule type=\"colorScale\" priority=\"6\"><colorScale>"
        "<cfvo type=\"min\" /><cfvo type=\"max\" /><color rgb=\"FFFF0000\" /><color rgb=\"FF0000FF\" />"
        "</colorScale></cfRule></conditionalFormatting>"
        "<conditionalFormatting sqref=\"C1:C5\"><cfRule type=\"colorScale\" priority=\"5\"><colorScale>"
        "<cfvo type=\"min\" /><cfvo type=\"percentile\" val=\"50\" /><cfvo type=\"max\" />"
        "<color rgb=\"FFFF0000\" /><color rgb=\"FFFFFF00\" /><color rgb=\"FF00FF00\" />"
        "</colorScale></cfRule></conditionalFormatting>"
        "<conditionalFormatting sqref=\"D1:D5\"><cfRule type=\"dataBar\" priority=\"4\"><dataBar>"
        "<cfvo type=\"min\" /><cfvo type=\"max\" /><color rgb=\"FF0000FF\" /></dataBar></cfRule></conditionalFormatting>"
        "<conditionalFormatting sqref=\"E1:E5\"><cfRule type=\"iconSet\" priority=\"3\"><iconSet iconSet=\"3TrafficLights1\">"
        "<cfvo type=\"percent\" val=\"0\" /><cfvo type=\"percent\" val=\"33\" /><cfvo type=\"percent\" val=\"67\" />"
        "</iconSet></cfRule></conditionalFormatting>"
        "<conditionalFormatting sqref=\"F1:F5\"><cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"4Arrows\">"
        "<cfvo type=\"percent\" val=\"0\" /><cfvo type=\"percent\" val=\"25\" /><cfvo type=\"percent\" val=\"50\" />"
        "<cfvo type=\"percent\" val=\"75\" /></iconSet></cfRule></conditionalFormatting>"
        "<conditionalFormatting sqref=\"G1:G5\"><cfRule type=\"iconSet\" priority=\"1\"><iconSet iconSet=\"5Rating\">"
        "<cfvo type=\"percent\" val=\"0\" /><cfvo type=\"num\" val=\"1\" /><cfvo type=\"num\" val=\"2\" />"
        "<cfvo type=\"num\" val=\"3\" /><cfvo type=\"num\" val=\"4\" /></iconSet></cfRule></conditionalFormatting>";
    EXPECT_NE(sheet.find("</sheetData>" + expected), std::string::npos) << sheet;
    // The rule's format is the one differential format of the styles part.
    const std::string styles = Entry(Entries, "xl/styles.xml");
    // HighlightFormat shows as a red bold font. The count of 1 confirms that no other rule added a
    // format.
    EXPECT_NE(styles.find("<dxfs count=\"1\"><dxf><font><color rgb=\"FFFF0000\" /><b />"), std::string::npos)
        << styles;
    // No rule from sheet one spills into the second sheet.
    EXPECT_EQ(Entry(Entries, "xl/worksheets/sheet2.xml").find("conditionalFormatting"), std::string::npos);
}

TEST_F(AnnotatedPackage, OpenpyxlReadsCommentsAnchorsAndRules) {
    // The script lives in the source tree, found through NFE_SOURCE_DIR, and is run with the
    // test's Python on the written file. It prints one JSON object whose sheets array holds the
    // comments, anchors and rules of each sheet.
    const xlsxtest::TRun run = xlsxtest::Run(
        {xlsxtest::Python(), std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/read_xlsx_extras.py", File});
    // A non-zero status means openpyxl failed on the package, and its error output is printed.
    ASSERT_EQ(run.Status, 0) << "openpyxl could not read the file:\n" << run.Errors;
    const QJsonArray sheets = ParseJson(run.Output)["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject a = sheets[0].toObject();
    const QJsonObject b = sheets[1].toObject();

    const QJsonArray comments = a["comments"].toArray();
    ASSERT_EQ(comments.size(), 2);
    // Each comment is a pair of cell reference and text, and the text must come back unescaped.
    EXPECT_EQ(comments[0].toArray()[0].toString(), "A1");
    EXPECT_EQ(comments[0].toArray()[1].toString().toStdString(), "Nota <1> & \"x\"");
    EXPECT_EQ(comments[1].toArray()[0].toString(), "C3");
    ASSERT_EQ(b["comments"].toArray().size(), 1);
    EXPECT_EQ(b["comments"].toArray()[0].toArray()[1].toString(), "no segundo");

    const QJsonArray anchors = a["anchors"].toArray();
    ASSERT_EQ(anchors.size(), 2);
    const QJsonObject first = anchors[0].toObject();
    // from is read as column, column offset, row, row offset, so index 0 is the column and index 2
    // the row. That gives B2 for the first picture and A6 for the second.
    EXPECT_EQ(first["from"].toArray()[0].toInt(), 1);
    EXPECT_EQ(first["from"].toArray()[2].toInt(), 1);
    EXPECT_EQ(first["descr"].toString(), "logo.png");
    // embed is the image target reached through the drawing's relationships, not the rId.
    EXPECT_EQ(first["embed"].toString(), "../media/image1.png");
    EXPECT_EQ(first["link"].toString().toStdString(), "https://example.com/?a=1&b=2");
    EXPECT_EQ(first["tooltip"].toString().toStdString(), "ver \"site\" & mais");
    const QJsonObject second = anchors[1].toObject();
    EXPECT_EQ(second["from"].toArray()[0].toInt(), 0);
    EXPECT_EQ(second["from"].toArray()[2].toInt(), 5);
    EXPECT_EQ(second["embed"].toString(), "../media/image2.jpg");
    EXPECT_TRUE(second["link"].isNull());

    struct TExpected {
        const char* Range;
        const char* Type;
        int Priority;
    };
    // Expected in sheet order with priorities counting down from 7, as in the XML checked by the
    // previous test.
    const TExpected rules[] = {{"A1:A5", "cellIs", 7},  {"B1:B5", "colorScale", 6},
                               {"C1:C5", "colorScale", 5}, {"D1:D5", "dataBar", 4},
                               {"E1:E5", "iconSet", 3},  {"F1:F5", "iconSet", 2},
                               {"G1:G5", "iconSet", 1}};
    const QJsonArray read = a["rules"].toArray();
    ASSERT_EQ(read.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const QJsonObject r = read[i].toObject();
        EXPECT_EQ(r["range"].toString(), rules[i].Range) << i;
        EXPECT_EQ(r["type"].toString(), rules[i].Type) << i;
        EXPECT_EQ(r["priority"].toInt(), rules[i].Priority) << i;
    }
    EXPECT_EQ(read[0].toObject()["operator"].toString(), "equal");
    // The formula keeps the double quotes of the text operand.
    EXPECT_EQ(read[0].toObject()["formula"].toArray()[0].toString(), "\"abc\"");
    EXPECT_EQ(read[0].toObject()["dxfId"].toInt(), 0);
    EXPECT_EQ(read[4].toObject()["iconSet"].toString(), "3TrafficLights1");
    // Five icons give five cfvo entries, the added percent 0 included.
    EXPECT_EQ(read[6].toObject()["cfvo"].toArray().size(), 5);
    EXPECT_TRUE(b["rules"].toArray().isEmpty());
}

TEST_F(AnnotatedPackage, LibreOfficeConvertsBothSheets) {
    // SofficeCsv converts sheet 1, and below sheet 2, of the file to CSV through LibreOffice.
    // Finding the texts and the number shows both sheets open despite the notes, pictures and
    // rules.
    const std::string first = xlsxtest::SofficeCsv(Dir, File, 1);
    EXPECT_NE(first.find("valor"), std::string::npos) << first;
    EXPECT_NE(first.find("5"), std::string::npos) << first;
    EXPECT_NE(xlsxtest::SofficeCsv(Dir, File, 2).find("item"), std::string::npos);
}

// Header and footer pictures whose section holds no image code, or whose
// section holds one in two texts, are logged and left out; a section with a
// code but no picture is no problem.
TEST(HeaderFooterPictures, MisplacedPicturesAreLoggedAndLeftOut) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("A", false);
    sheet->SetTextAt(0, 0, "x");
    const int png = xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "a.png");
    TsPageLayout& layout = *sheet->PageLayout;
    // The left and centre sections of this header text each contain &G, and the right section has
    // none.
    layout.SetHeaders(1, "&LTexto&G&CCentro&G");
    layout.HeaderImages[0] = png;          // left: placed as its code says
    layout.HeaderImages[2] = png;          // right: no "&G" there
    layout.SetFooters(0, "&CPrimeira&G");  // the centre code in two footer texts
    layout.SetFooters(1, "&CImpar&G");
    // The centre footer picture meets &G in both footer texts, 0 and 1, which raises the footer
    // message.
    layout.FooterImages[1] = png;
    const std::string file = dir.File("hf.xlsx");
    // The write goes on in spite of these problems; they only go to ErrorLog.
    book.WriteToFile(file, 4, true, {});

    // Exactly two messages are logged, the header one first: for the right picture with no code,
    // then for the centre footer picture. The centre header code with no picture logs nothing.
    ASSERT_EQ(book.ErrorLog.size(), 2u) << book.LogText();
    EXPECT_EQ(book.ErrorLog[0], "Incorrect position of %G code in Header");
    EXPECT_EQ(book.ErrorLog[1], "Only one image per Footer section allowed.");
    const auto entries = xlsxtest::ReadZip(file);
    // With no notes in the book, the header drawing is the package's first VML part.
    const std::string vml = Entry(entries, "xl/drawings/vmlDrawing1.vml");
    // Only the left header shape is kept. CH is absent because that section has no picture, and RH
    // and CF because their pictures were dropped.
    EXPECT_NE(vml.find("<v:shape id=\"LH\""), std::string::npos);
    EXPECT_EQ(vml.find("<v:shape id=\"CH\""), std::string::npos);
    EXPECT_EQ(vml.find("RH"), std::string::npos);
    EXPECT_EQ(vml.find("CF"), std::string::npos);
    const std::string rels = Entry(entries, "xl/drawings/_rels/vmlDrawing1.vml.rels");
    // Only the kept shape's image is related.
    EXPECT_NE(rels.find("Id=\"rId1\""), std::string::npos);
    EXPECT_EQ(rels.find("Id=\"rId2\""), std::string::npos);
    // With no notes or placed pictures, the header drawing takes rId1 and is the sheet's only
    // relationship.
    EXPECT_EQ(Entry(entries, "xl/worksheets/_rels/sheet1.xml.rels"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>" + Crlf + "<Relationships xmlns=\"" + NsPackageRels + "\">" + Crlf +
              "  <Relationship Id=\"rId1\" Target=\"../drawings/vmlDrawing1.vml\" Type=\"" + RelBase + "vmlDrawing\" />" + Crlf +
              "</Relationships>");
    EXPECT_TRUE(Entry(entries, "xl/worksheets/sheet1.xml").ends_with("<legacyDrawingHF r:id=\"rId1\" /></worksheet>"));
}

// Picture hyperlinks: web and file addresses stay, a relative file is taken
// from beside the workbook, a bookmark is kept after "#".
TEST(PictureLinks, TargetsOfTheDrawingRelationships) {
    struct TCase {
        const char* Target;
        const char* Written;
    };
    // Web, file and mailto targets are written as given apart from XML escaping of &. A bare file
    // name, with or without a #bookmark, gets ../ in front.
    const TCase cases[] = {
        {"https://example.com/x", "https://example.com/x"},
        {"data.xlsx", "../data.xlsx"},
        {"data.xlsx#Plan1!A1", "../data.xlsx#Plan1!A1"},
        {"file:///home/u/a&b.xlsx", "file:///home/u/a&amp;b.xlsx"},
        {"mailto:a@b.com", "mailto:a@b.com"},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh directory and workbook, so each file holds exactly one picture
        // and one link.
        TTempDir dir;
        TsWorkbook book;
        TsWorksheet* sheet = book.NewWorksheet("A", false);
        // An empty file name is passed so the description falls back to image.
        const int png = xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "");
        xlsxtest::PlacePicture(*sheet, 0, 0, png).HyperlinkTarget = c.Target;
        const std::string file = dir.File("links.xlsx");
        book.WriteToFile(file, 4, true, {});
        const auto entries = xlsxtest::ReadZip(file);
        const std::string rels = Entry(entries, "xl/drawings/_rels/drawing1.xml.rels");
        // Every case must come out as an External relationship that closes right after TargetMode.
        EXPECT_NE(rels.find("Target=\"" + std::string(c.Written) + "\" TargetMode=\"External\"/>"),
                  std::string::npos) << c.Target << "\n" << rels;
        // A picture without a file name is described as "image".
        EXPECT_NE(Entry(entries, "xl/drawings/drawing1.xml").find("descr=\"image\""), std::string::npos);
    }
}

// A picture slightly narrower than three default columns, anchored in the
// third column, ends near the right edge of the fifth.
TEST(PictureAnchors, EndCellFollowsTheColumnWidths) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("A", false);
    const int png = xlsxtest::AddPicture(book, xlsxtest::TinyPng(1, 1), "p.png");
    const double column = sheet->ColWidthIn(0, book.Units);
    // The scale makes ImageWidth times scale equal to three first-column widths less 0.5.
    const double scale = (3 * column - 0.5) / book.EmbeddedObjAt(png)->ImageWidth;
    // The picture is anchored at row 0, column 2 (C), and columns C and D take two widths. The
    // right edge therefore lands in column E, index 4, one width less 0.5 from its left edge. If a
    // column were 20 wide, the picture would span 59.5 and end 19.5 into E.
    xlsxtest::PlacePicture(*sheet, 0, 2, png, scale, 1);
    const std::string file = dir.File("anchor.xlsx");
    book.WriteToFile(file, 4, true, {});
    const std::string drawing = Entry(xlsxtest::ReadZip(file), "xl/drawings/drawing1.xml");
    const std::string endCell = "<xdr:to><xdr:col>4</xdr:col><xdr:colOff>";
    const auto to = drawing.find(endCell);
    ASSERT_NE(to, std::string::npos) << drawing;
    // stoll reads the digits right after colOff and stops at the closing tag.
    const long long offset = std::stoll(drawing.substr(to + endCell.size()));
    // About one column less half a millimetre, give or take a pixel.
    EXPECT_NEAR(offset, (column - 0.5) * 36000, 0.3 * 36000);
}

// Parts kept at sheet positions leave gaps: only the second sheet has a
// comment, so only xl/comments2.xml exists, and only it has a content type.
TEST(SheetPositions, OnlyTheSecondSheetHasComments) {
    TTempDir dir;
    TsWorkbook book;
    book.NewWorksheet("A", false)->SetTextAt(0, 0, "a");
    // Only sheet B, the second, gets a note.
    book.NewWorksheet("B", false)->SetCommentAt(0, 0, "b");
    const std::string file = dir.File("gap.xlsx");
    book.WriteToFile(file, 4, true, {});
    const auto entries = xlsxtest::ReadZip(file);
    // Comment parts take their sheet's position as their number, so there is no comments1.xml.
    // Sheet one, with nothing to relate, gets no relationships part.
    EXPECT_EQ(xlsxtest::FindEntry(entries, "xl/comments1.xml"), nullptr);
    EXPECT_NE(xlsxtest::FindEntry(entries, "xl/comments2.xml"), nullptr);
    EXPECT_EQ(xlsxtest::FindEntry(entries, "xl/worksheets/_rels/sheet1.xml.rels"), nullptr);
    // The one note drawing is the package's first, its shape counted from the second sheet.
    EXPECT_NE(Entry(entries, "xl/drawings/vmlDrawing1.vml").find("_x0000_s2049"), std::string::npos);
    // Sheet two points at vmlDrawing1.vml, so VML drawings are numbered across the package, not by
    // sheet position.
    EXPECT_NE(Entry(entries, "xl/worksheets/_rels/sheet2.xml.rels").find("Target=\"../drawings/vmlDrawing1.vml\""),
              std::string::npos);
    const std::string ct = Entry(entries, "[Content_Types].xml");
    // Content types list only the parts actually written.
    EXPECT_EQ(ct.find("/xl/comments1.xml"), std::string::npos);
    EXPECT_NE(ct.find("/xl/comments2.xml"), std::string::npos);
}

// A placed picture whose embedded object the workbook does not hold is left
// out, so no relationship names media the package lacks.
TEST(PictureAnchors, PictureWithoutEmbeddedObjectIsLeftOut) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("A", false);
    const int png = xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "p.png");
    // png + 5 is an index for which the book holds no embedded object. This placement comes first
    // in the sheet's list and the valid one second.
    xlsxtest::PlacePicture(*sheet, 0, 0, png + 5);
    xlsxtest::PlacePicture(*sheet, 2, 2, png);
    const std::string file = dir.File("missing.xlsx");
    book.WriteToFile(file, 4, true, {});
    const auto entries = xlsxtest::ReadZip(file);
    const std::string drawing = Entry(entries, "xl/drawings/drawing1.xml");
    // Leaving the placement out must still give well-formed XML.
    EXPECT_TRUE(xlsxtest::WellFormed(drawing));
    // No anchor mentions column 0, so the first placement left no element behind.
    EXPECT_EQ(drawing.find("<xdr:col>0</xdr:col>"), std::string::npos);
    // The kept picture is still id 4, Graphic 3, the numbers of the second position, so a dropped
    // placement keeps its number unused.
    EXPECT_NE(drawing.find("<xdr:cNvPr id=\"4\" name=\"Graphic 3\" descr=\"p.png\" />"), std::string::npos);
    // Only the kept picture's image is related, as rId1.
    EXPECT_EQ(Entry(entries, "xl/drawings/_rels/drawing1.xml.rels"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>" + Crlf + "<Relationships xmlns=\"" + NsPackageRels + "\">" + Crlf +
              "  <Relationship Id=\"rId1\" Type=\"" + RelBase + "image\" Target=\"../media/image1.png\"/>" + Crlf +
              "</Relationships>");
}

// The package of a workbook shaped as the grid export builds it, read back
// with libzip: entries, compression and the exact texts of its parts.
#include "Spreadsheet.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

using namespace spreadsheet::model;
using xlsxtest::NsMain;
using xlsxtest::NsOfficeRels;
using xlsxtest::NsPackageRels;
using xlsxtest::TTempDir;
using xlsxtest::XmlDecl;

namespace {


// One sheet "Dados_Exportados", a bold header row, text body cells.
std::unique_ptr<TsWorkbook> ExportBook(int cols, int rows) {
    auto book = std::make_unique<TsWorkbook>();
    TsWorksheet* sheet = book->NewWorksheet("Dados_Exportados", false);
    for (int c = 0; c < cols; ++c) {
        sheet->SetTextAt(0, c, "Col" + std::to_string(c));
        // The bold header gets its own cell format. The sheet refers to it as s="1", backed by the
        // second cellXfs entry with fontId 2.
        sheet->SetFontStyleAt(0, c, TsFontStyles{fsbBold});
    }
    // Each body text "v<row>.<col>" is distinct. The shared-string count therefore equals
    // uniqueCount.
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < cols; ++c)
            sheet->SetTextAt(r, c, "v" + std::to_string(r) + "." + std::to_string(c));
    return book;
}

// A missing entry yields a readable placeholder instead of a null dereference. An EXPECT_EQ
// against the expected text then fails and prints which part was absent.
std::string Part(const std::vector<xlsxtest::TEntry>& entries, const std::string& name) {
    const xlsxtest::TEntry* e = xlsxtest::FindEntry(entries, name);
    return e ? e->Data : "(missing " + name + ")";
}

}  // namespace

TEST(Package, ExportWorkbookEntriesAndFixedParts) {
    TTempDir dir;
    auto book = ExportBook(3, 2);
    const std::string file = dir.File("export.xlsx");
    // The book is saved with sfOOXML. After the save the book reports FormatId 4 and its file
    // name, and its state is idle again.
    book->WriteToFile(file, sfOOXML, true);
    EXPECT_EQ(book->IOState, iosIdle);
    EXPECT_EQ(book->FormatId, 4);
    EXPECT_EQ(book->FileName, file);
    EXPECT_TRUE(book->ErrorLog.empty());

    const auto entries = xlsxtest::ReadZip(file);
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e.Name);
        // Every entry must be deflated and must parse as XML.
        EXPECT_EQ(e.Method, ZIP_CM_DEFLATE) << e.Name;
        EXPECT_TRUE(xlsxtest::WellFormed(e.Data)) << e.Name;
    }
    // The entry order is fixed, and the worksheet comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels",
                                               "xl/_rels/workbook.xml.rels", "xl/workbook.xml",
                                               "xl/styles.xml", "xl/sharedStrings.xml",
                                               "docProps/core.xml", "xl/worksheets/sheet1.xml"}));

    // The content types of the spreadsheet parts share this prefix.
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // Each line ends in CRLF except the last Override, which runs straight into </Types>. The vml
    // default is listed even though the book has no drawings.
    EXPECT_EQ(Part(entries, "[Content_Types].xml"),
              XmlDecl + "\r\n" +
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\r\n"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\" />\r\n"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\" />\r\n"
                  "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\" />\r\n"
                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct + "sheet.main+xml\" />\r\n"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + ct + "worksheet+xml\" />\r\n"
                  "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + ct + "styles+xml\" />\r\n"
                  "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct + "sharedStrings+xml\" />\r\n"
                  "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\" />"
                  "</Types>");
    EXPECT_EQ(Part(entries, "_rels/.rels"),
              XmlDecl + "\r\n<Relationships xmlns=\"" + NsPackageRels + "\">\r\n" +
                  "<Relationship Id=\"rId1\" Target=\"xl/workbook.xml\" Type=\"" + NsOfficeRels + "/officeDocument\" />\r\n" +
                  "<Relationship Id=\"rId2\" Target=\"docProps/core.xml\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" />\r\n" +
                  "</Relationships>");
    // The workbook relationships are indented by two spaces, unlike the package relationships
    // above.
    EXPECT_EQ(Part(entries, "xl/_rels/workbook.xml.rels"),
              XmlDecl + "\r\n<Relationships xmlns=\"" + NsPackageRels + "\">\r\n" +
                  "  <Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"" + NsOfficeRels + "/worksheet\" />\r\n" +
                  "  <Relationship Id=\"rId2\" Target=\"styles.xml\" Type=\"" + NsOfficeRels + "/styles\" />\r\n" +
                  "  <Relationship Id=\"rId3\" Target=\"sharedStrings.xml\" Type=\"" + NsOfficeRels + "/sharedStrings\" />\r\n" +
                  "</Relationships>");
    EXPECT_EQ(Part(entries, "xl/workbook.xml"),
              XmlDecl + "<workbook xmlns=\"" + NsMain + "\" xmlns:r=\"" + NsOfficeRels + "\">" +
                  "<fileVersion appName=\"spreadsheet\" /><workbookPr defaultThemeVersion=\"124226\" />"
                  "<bookViews><workbookView xWindow=\"480\" yWindow=\"90\" windowWidth=\"15195\" windowHeight=\"12525\" activeTab=\"0\"/></bookViews>"
                  "<sheets><sheet name=\"Dados_Exportados\" sheetId=\"1\" r:id=\"rId1\" /></sheets>"
                  "<calcPr calcId=\"114210\" /></workbook>");
    EXPECT_EQ(Part(entries, "docProps/core.xml"),
              XmlDecl + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                     "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                     "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                     "</cp:coreProperties>");
    // Every font starts with Arial 10. The four fonts are plain, underlined blue, bold and italic,
    // and the bold header's cell format uses fontId 2.
    const std::string font = "<sz val=\"10\" /><name val=\"Arial\" />";
    // dxfs count is 0 because the book has no conditional formats.
    EXPECT_EQ(Part(entries, "xl/styles.xml"),
              XmlDecl + "<styleSheet xmlns=\"" + NsMain + "\">" +
                  "<fonts count=\"4\"><font>" + font + "</font><font>" + font +
                  "<u /><color rgb=\"FF0000FF\" /></font><font>" + font + "<b /></font><font>" + font +
                  "<i /></font></fonts>"
                  "<fills count=\"2\"><fill><patternFill patternType=\"none\" /></fill><fill><patternFill patternType=\"gray125\" /></fill></fills>"
                  "<borders count=\"1\"><border><left /><right /><top /><bottom /><diagonal /></border></borders>"
                  "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" /></cellStyleXfs>"
                  "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" xfId=\"0\"  />"
                  "<xf numFmtId=\"0\" fontId=\"2\" applyFont=\"1\" xfId=\"0\"  /></cellXfs>"
                  "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\" /></cellStyles>"
                  "<dxfs count=\"0\" />"
                  "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\" />"
                  "</styleSheet>");
    // There are three rows, the header and two body rows, each spanning columns 1 to 3. Cells
    // reference shared strings 0 to 8 in row-major order, and only the header row uses style 1.
    std::string rows;
    int item = 0;
    for (int r = 1; r <= 3; ++r) {
        rows += "<row r=\"" + std::to_string(r) + "\" spans=\"1:3\">";
        for (char c = 'A'; c <= 'C'; ++c)
            rows += std::string("<c r=\"") + c + std::to_string(r) + "\" s=\"" + (r == 1 ? "1" : "0") +
                    "\" t=\"s\"><v>" + std::to_string(item++) + "</v></c>";
        rows += "</row>";
    }
    // Each of the three columns gets its own col element at the default width of 13.13.
    const std::string col = "width=\"13.13\"  />";
    EXPECT_EQ(Part(entries, "xl/worksheets/sheet1.xml"),
              XmlDecl + "<worksheet xmlns=\"" + NsMain + "\" xmlns:r=\"" + NsOfficeRels + "\">" +
                  "<dimension ref=\"A1:C3\" />"
                  "<sheetViews><sheetView workbookViewId=\"0\" tabSelected=\"1\"><selection activeCell=\"A1\" sqref=\"A1\" /></sheetView></sheetViews>"
                  "<sheetFormatPr baseColWidth=\"10\" defaultColWidth=\"13.13\" defaultRowHeight=\"15.00\" customHeight=\"true\" />"
                  "<cols><col min=\"1\" max=\"1\" " + col + "<col min=\"2\" max=\"2\" " + col +
                  "<col min=\"3\" max=\"3\" " + col + "</cols>"
                  "<sheetData>" + rows + "</sheetData>"
                  "<pageMargins left=\"0.69999999999999996\" right=\"0.69999999999999996\" top=\"0.78740157499999996\" "
                  "bottom=\"0.78740157499999996\" header=\"0.29999999999999999\" footer=\"0.29999999999999999\" />"
                  "<pageSetup paperSize=\"9\" scale=\"100\" orientation=\"portrait\" firstPageNumber=\"1\" />"
                  "</worksheet>");
    // Shared strings appear in order of first use: the three headers, then the body texts row by
    // row. That makes 9 items, all distinct.
    std::string items;
    for (int c = 0; c < 3; ++c) items += "<si><t xml:space=\"preserve\">Col" + std::to_string(c) + "</t></si>";
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 3; ++c)
            items += "<si><t xml:space=\"preserve\">v" + std::to_string(r) + "." + std::to_string(c) + "</t></si>";
    EXPECT_EQ(Part(entries, "xl/sharedStrings.xml"),
              XmlDecl + "<sst xmlns=\"" + NsMain + "\" count=\"9\" uniqueCount=\"9\">" + items + "</sst>");
}

// openpyxl refuses a package whose content types name a part it lacks. The
// last day a serial date can stand for is still read as a date.
TEST(Package, WithoutTextCellsThereIsNoSharedStringsPartNorItsContentType) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Numbers", false);
    xlsxtest::SetNumber(*sheet, 0, 0, 1.5);
    // This is the last day of the calendar, given a date format. openpyxl must read it back as a
    // date, not as a number.
    xlsxtest::SetDate(*sheet, 1, 0, runtime::EncodeDate(9999, 12, 31), "dd/mm/yyyy");
    const std::string file = dir.File("n.xlsx");
    book.WriteToFile(file, 4, true, {});
    const auto entries = xlsxtest::ReadZip(file);
    // With no text cells, the part is absent. Its relationship and its content type must be absent
    // too.
    EXPECT_EQ(xlsxtest::FindEntry(entries, "xl/sharedStrings.xml"), nullptr);
    const std::string rels = Part(entries, "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(rels.find("sharedStrings"), std::string::npos);
    // The styles relationship must directly precede the closing tag, so nothing is left in place
    // of the shared-strings entry.
    EXPECT_NE(rels.find("Target=\"styles.xml\" Type=\"" + NsOfficeRels + "/styles\" />\r\n</Relationships>"),
              std::string::npos);
    EXPECT_EQ(Part(entries, "[Content_Types].xml").find("sharedStrings"), std::string::npos);
    const std::string read = xlsxtest::OpenpyxlRead(file);
    EXPECT_NE(read.find("\"value\": 1.5"), std::string::npos) << read;
    EXPECT_NE(read.find("\"value\": \"9999-12-31T00:00:00\", \"type\": \"d\""), std::string::npos) << read;
}

// One writer instance saves twice. Any state it keeps from the first save must not change the
// parts of the second.
TEST(Package, SavingTwiceWithOneWriterGivesTheSameParts) {
    TTempDir dir;
    auto book = ExportBook(2, 3);
    auto writer = spreadsheet::xlsx::OOXMLWriterClass.Create(*book);
    for (const char* name : {"a.xlsx", "b.xlsx"}) {
        TMemoryStream stream;
        // Each save goes to its own memory stream and is then written out as a file, so the two
        // packages can be compared entry by entry.
        writer->SaveToStream(stream, {});
        xlsxtest::WriteFile(dir.File(name), std::string(stream.Text()));
    }
    const auto a = xlsxtest::ReadZip(dir.File("a.xlsx"));
    const auto b = xlsxtest::ReadZip(dir.File("b.xlsx"));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Name, b[i].Name);
        EXPECT_EQ(a[i].Data, b[i].Data) << a[i].Name;
    }
}

TEST(Package, ToAStreamAndWritingStateInsideTheWriter) {
    TsWorkbook book;
    book.Options.Include(boVirtualMode);
    TsWorksheet* sheet = book.NewWorksheet("V", false);
    sheet->VirtualRowCount = 2;
    sheet->VirtualColCount = 2;
    std::vector<TsWorkbookIOState> states;
    // The callback runs once for each cell of the 2 by 2 virtual sheet. A cell whose value it
    // leaves unset is not written, so only A1 and B2 appear.
    sheet->OnWriteCellData = [&](TsWorksheet*, std::uint32_t row, std::uint32_t col, TsVirtualCellValue& value,
                                 TCell*&) {
        // The state is recorded during the callbacks, to show the workbook is in iosWriting while
        // cells are being pulled.
        states.push_back(book.IOState);
        if (row == 0 && col == 0) value = std::string("a");
        if (row == 1 && col == 1) value = 2.5;
    };
    TMemoryStream stream;
    // Writing to a stream leaves FileName empty and returns the state to idle.
    book.WriteToStream(stream, 4);
    EXPECT_EQ(book.IOState, iosIdle);
    EXPECT_EQ(book.FileName, "");
    ASSERT_EQ(states.size(), 4u);
    for (TsWorkbookIOState s : states) EXPECT_EQ(s, iosWriting);

    TTempDir dir;
    xlsxtest::WriteFile(dir.File("s.xlsx"), std::string(stream.Text()));
    const auto entries = xlsxtest::ReadZip(dir.File("s.xlsx"));
    // The text "a" becomes shared string 0 with t="s". The number 2.5 is written inline with
    // t="n".
    EXPECT_NE(Part(entries, "xl/worksheets/sheet1.xml").find(
                  "<sheetData><row r=\"1\" spans=\"1:2\"><c r=\"A1\" s=\"0\" t=\"s\"><v>0</v></c></row>"
                  "<row r=\"2\" spans=\"1:2\"><c r=\"B2\" s=\"0\" t=\"n\"><v>2.5</v></c></row></sheetData>"),
              std::string::npos)
        << Part(entries, "xl/worksheets/sheet1.xml");
}

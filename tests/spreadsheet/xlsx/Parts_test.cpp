// Single elements of the styles and worksheet parts, each from the smallest
// workbook that shows it.
#include "SpreadHeaderFooter.h"
#include "Spreadsheet.h"
#include "SpreadStreams.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <random>

using namespace spreadsheet::model;
using namespace spreadsheet::xlsx;

namespace {

// Bench for one part element at a time: a workbook with a single sheet named "S", and a writer
// that is built from it once and then reused.
struct TPartBench {
    TsWorkbook Book;
    // Members initialise in declaration order, so Book exists before this initialiser calls
    // NewWorksheet on it; placing Sheet above Book would call into an unconstructed workbook.
    TsWorksheet* Sheet = Book.NewWorksheet("S", false);
    // Holds the writer through its base type; Writer() casts it back, so it relies on
    // OOXMLWriterClass.Create returning a TsSpreadOOXMLWriter for this workbook.
    std::unique_ptr<TsBasicSpreadWriter> Owner;

    TsSpreadOOXMLWriter& Writer() {
        // Made when first asked, so the workbook is complete by then.
        if (!Owner) {
            // The Gather and Open steps below run only inside this branch, on the first call. Any
            // test that needs a format in the gathered lists must add it before its first Text or
            // Writer call.
            Owner = OOXMLWriterClass.Create(Book);
            auto& w = static_cast<TsSpreadOOXMLWriter&>(*Owner);
            w.GatherNumFormats();
            w.GatherFills();
            w.GatherBorders();
            w.GatherDiffFormats();
            // Part streams are opened here, before any Build call writes into them.
            w.OpenPartStreams();
            // Points the writer at the bench's sheet before any emit is asked for.
            w.Worksheet = Sheet;
        }
        return static_cast<TsSpreadOOXMLWriter&>(*Owner);
    }
    // Runs one emit step on a new memory stream and returns what it wrote. Each call starts empty,
    // so outputs never pile up across calls. Lambdas with auto parameters reach the writer's
    // members through the template.
    template <class TEmit>
    std::string Text(TEmit emit) {
        TMemoryStream s;
        emit(Writer(), s);
        return std::string(s.Text());
    }
    // Builds a new cell format from a copy of format 0, changes it and adds it to the book.
    // Returns the index that AddCellFormat gives back.
    int Format(const std::function<void(TsCellFormat&)>& change) {
        TsCellFormat f = *Book.GetPointerToCellFormat(0);
        change(f);
        return Book.AddCellFormat(f);
    }
};

}  // namespace

// The fill list always opens with the two entries "none" and "gray125". Two formats with the same
// red background then share the third entry, and a format that differs only in protection still
// gets its own xf children.
TEST(StylesPart, FillsAreSharedAndProtectionAloneMakesAnElement) {
    TPartBench b;
    const int red = b.Format([](TsCellFormat& f) { SetFormatBackgroundColor(f, scRed); });
    const int bold = b.Format([](TsCellFormat& f) {
        SetFormatBackgroundColor(f, scRed);
        SetFormatFont(f, 2);
    });
    // Emptying the protection set makes the cell unlocked. That one difference from format 0 gives
    // applyProtection and a protection child with locked="0".
    const int open = b.Format([](TsCellFormat& f) { f.Protection = {}; });
    EXPECT_EQ(b.Text([](auto& w, auto& s) { w.EmitFills(s); }),
              "<fills count=\"3\"><fill><patternFill patternType=\"none\" /></fill>"
              "<fill><patternFill patternType=\"gray125\" /></fill>"
              "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\" /><bgColor rgb=\"FFFF0000\" /></patternFill></fill>"
              "</fills>");
    // Both red formats map to position 2, the shared solid fill after the two leading entries. The
    // added font does not make a second fill.
    EXPECT_EQ(b.Writer().FillPosition(*b.Book.GetPointerToCellFormat(red)), 2);
    EXPECT_EQ(b.Writer().FillPosition(*b.Book.GetPointerToCellFormat(bold)), 2);
    // The unlocked format keeps the default fill, so its xf has no fillId or applyFill, only the
    // protection parts.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitXf(s, "xf", *b.Book.GetPointerToCellFormat(open)); }),
              "<xf numFmtId=\"0\" fontId=\"0\" xfId=\"0\" applyProtection=\"1\" ><protection locked=\"0\" /></xf>");
    // The red and bold format carries both its font index 2 and the shared fill index 2, each with
    // its apply flag.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitXf(s, "xf", *b.Book.GetPointerToCellFormat(bold)); }),
              "<xf numFmtId=\"0\" fontId=\"2\" applyFont=\"1\" xfId=\"0\" fillId=\"2\" applyFill=\"1\"  />");
}

// Only the chosen edges and the rising diagonal carry the style and colour. Left and right stay
// empty elements, and the diagonal direction becomes the diagonalUp attribute of the border, not
// of an edge.
TEST(StylesPart, BordersAndAlignment) {
    TPartBench b;
    const int framed = b.Format([](TsCellFormat& f) {
        SetFormatBorders(f, {cbNorth, cbSouth, cbDiagUp}, scBlue, lsDashed);
        f.UsedFormattingFields.Include(uffHorAlign);
        f.HorAlignment = haCenter;
        // Including uffWordWrap alone, with no other field set, is enough to produce wrapText="1".
        f.UsedFormattingFields.Include(uffWordWrap);
        f.UsedFormattingFields.Include(uffTextRotation);
        f.TextRotation = rtStacked;
    });
    // Border 0 is the empty default, so the framed format's border is at index 1, as its xf's
    // borderId shows.
    EXPECT_EQ(b.Text([](auto& w, auto& s) { w.EmitBorders(s); }),
              "<borders count=\"2\"><border><left /><right /><top /><bottom /><diagonal /></border>"
              "<border diagonalUp=\"1\"><left /><right /><top style=\"dashed\"><color rgb=\"FF0000FF\" /></top>"
              "<bottom style=\"dashed\"><color rgb=\"FF0000FF\" /></bottom>"
              "<diagonal style=\"dashed\"><color rgb=\"FF0000FF\" /></diagonal></border></borders>");
    // Stacked text is written as textRotation 255. The alignment element gathers rotation,
    // horizontal alignment and wrapping into one element.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitXf(s, "xf", *b.Book.GetPointerToCellFormat(framed)); }),
              "<xf numFmtId=\"0\" fontId=\"0\" xfId=\"0\" applyAlignment=\"1\" borderId=\"1\" applyBorder=\"1\" >"
              "<alignment textRotation=\"255\" horizontal=\"center\" wrapText=\"1\" /></xf>");
}

// "0.00" maps to a built-in id and is left out of numFmts. The other three get ids 164, 165 and
// 166 in the order they were registered. "kg" and "KG" stay two entries, so the matching is
// case-sensitive.
TEST(StylesPart, NumberFormatsTakeIdsFrom164AndKeepTheirLetterCase) {
    TPartBench b;
    // Registers the text as a number format and returns the index of a new cell format that uses
    // it.
    auto withFormat = [&](const char* text) {
        return b.Format([&](TsCellFormat& f) {
            f.UsedFormattingFields.Include(uffNumberFormat);
            f.NumberFormatIndex = b.Book.RegisterNumberFormat(text);
        });
    };
    const int builtin = withFormat("0.00");
    const int kg = withFormat("0 \"kg\"");
    const int KG = withFormat("0 \"KG\"");
    const int custom = withFormat("0.000");
    // Quote marks inside a format code are escaped as &quot; in the formatCode attribute.
    EXPECT_EQ(b.Text([](auto& w, auto& s) { w.EmitNumFmts(s); }),
              "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"0 &quot;kg&quot;\" />"
              "<numFmt numFmtId=\"165\" formatCode=\"0 &quot;KG&quot;\" />"
              "<numFmt numFmtId=\"166\" formatCode=\"0.000\" /></numFmts>");
    auto xf = [&](int index) {
        return b.Text([&](auto& w, auto& s) { w.EmitXf(s, "xf", *b.Book.GetPointerToCellFormat(index)); });
    };
    // The built-in format is referred to by its own id 2 and needs no numFmt entry.
    EXPECT_EQ(xf(builtin), "<xf numFmtId=\"2\" applyNumberFormat=\"1\" fontId=\"0\" xfId=\"0\"  />");
    EXPECT_EQ(xf(kg), "<xf numFmtId=\"164\" applyNumberFormat=\"1\" fontId=\"0\" xfId=\"0\"  />");
    EXPECT_EQ(xf(KG), "<xf numFmtId=\"165\" applyNumberFormat=\"1\" fontId=\"0\" xfId=\"0\"  />");
    EXPECT_EQ(xf(custom), "<xf numFmtId=\"166\" applyNumberFormat=\"1\" fontId=\"0\" xfId=\"0\"  />");
}

// A font with an empty name, size 0 and no style writes no child elements at all. A named one
// writes size, escaped name, strike-through, colour and vertical alignment in that order.
TEST(StylesPart, FontsWithoutSizeOrColourAndWithEscapedNames) {
    TPartBench b;
    b.Book.AddFont("", 0, {}, scBlack);
    b.Book.AddFont("A&B", 11.5f, {fsbStrikeout}, scRed, fvpSubscript);
    // The test takes the two fonts it added to land at indices 4 and 5, after the fonts the book
    // already holds.
    TsFont* plain = b.Book.FontAt(4);
    TsFont* named = b.Book.FontAt(5);
    // Black and size 0 produce no color or sz element here, so the element is empty.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitFont(s, *plain, false); }), "<font></font>");
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitFont(s, *named, false); }),
              "<font><sz val=\"11.5\" /><name val=\"A&amp;B\" /><strike /><color rgb=\"FFFF0000\" />"
              "<vertAlign val=\"subscript\" /></font>");
}

// An empty sheet still writes a dimension of A1, one default column and one empty row 1. Later,
// rows without cells are written only when they carry a format or a custom height.
TEST(WorksheetPart, EmptySheetAndRowsBetweenUsedRows) {
    TPartBench b;
    const std::string col = "<cols><col min=\"1\" max=\"1\" width=\"13.13\"  /></cols>";
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitDimension(s, *b.Sheet); }), "<dimension ref=\"A1\" />");
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitCols(s, *b.Sheet); }), col);
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitSheetData(s, *b.Sheet); }),
              "<sheetData><row r=\"1\" spans=\"1:1\"></row></sheetData>");

    // Rows and columns are zero-based in the model. Row 5, column 1 is cell B6, and row 7, column
    // 2 below is C8.
    b.Sheet->SetTextAt(5, 1, "x");
    b.Sheet->SetTextAt(7, 2, "y");
    const int styled = b.Format([](TsCellFormat& f) { SetFormatFont(f, 3); });
    // Zero-based row 6 is row 7, which lies between the two used rows and holds no cell. It is
    // written only because of this row format.
    b.Sheet->SetRowFormatIndex(6, styled);
    b.Sheet->SetRowHeight(7, 30, suPoints, rhtCustom);
    b.Sheet->SetColWidth(2, 20, suChars, cwtCustom);
    b.Sheet->SetColHidden(1);
    // The range runs from B6 to C8. The same spans "2:3", taken from the first and last used
    // columns, is put on every row.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitDimension(s, *b.Sheet); }), "<dimension ref=\"B6:C8\" />");
    // Shared-string indices 0 and 1 follow the order in which the two texts were set.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitSheetData(s, *b.Sheet); }),
              "<sheetData><row r=\"6\" spans=\"2:3\"><c r=\"B6\" s=\"0\" t=\"s\"><v>0</v></c></row>"
              "<row r=\"7\" spans=\"2:3\" ht=\"15.00\" s=\"" + std::to_string(styled) + "\" customFormat=\"1\"></row>"
              "<row r=\"8\" spans=\"2:3\" ht=\"30.00\" customHeight=\"1\"><c r=\"C8\" s=\"0\" t=\"s\"><v>1</v></c></row>"
              "</sheetData>");
    // The width 20 in characters comes out as 20.00 with customWidth. The hidden column keeps the
    // default width and gains hidden="1".
    const std::string cols = b.Text([&](auto& w, auto& s) { w.EmitCols(s, *b.Sheet); });
    EXPECT_NE(cols.find("<col min=\"2\" max=\"2\" width=\"13.13\"  hidden=\"1\" />"), std::string::npos) << cols;
    EXPECT_NE(cols.find("<col min=\"3\" max=\"3\" width=\"20.00\" customWidth=\"1\"  />"), std::string::npos) << cols;
}

// Each row of the table sets frozen columns and rows and expects the pane split, the top-left
// cell, the active pane and one selection per pane.
TEST(WorksheetPart, FrozenPanesAndViews) {
    struct TRow {
        int Cols, Rows;
        std::string Expected;
    };
    // Two frozen columns put the top-left cell at C1 with the top-right pane active. One frozen
    // row gives A2 with the bottom-left pane active. One of each gives B2, three selections and
    // the bottom-right pane active.
    const std::vector<TRow> rows = {
        {2, 0, "<sheetViews><sheetView workbookViewId=\"0\" tabSelected=\"1\"><pane xSplit=\"2\" topLeftCell=\"C1\" "
               "activePane=\"topRight\" state=\"frozen\" /><selection pane=\"topRight\" activeCell=\"A1\" sqref=\"A1\" />"
               "</sheetView></sheetViews>"},
        {0, 1, "<sheetViews><sheetView workbookViewId=\"0\" tabSelected=\"1\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
               "activePane=\"bottomLeft\" state=\"frozen\" /><selection pane=\"bottomLeft\" activeCell=\"A1\" sqref=\"A1\" />"
               "</sheetView></sheetViews>"},
        {1, 1, "<sheetViews><sheetView workbookViewId=\"0\" tabSelected=\"1\"><pane xSplit=\"1\" ySplit=\"1\" "
               "topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\" />"
               "<selection pane=\"topRight\" activeCell=\"B1\" sqref=\"B1\" />"
               "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\" />"
               "<selection pane=\"bottomRight\" activeCell=\"A1\" sqref=\"A1\" /></sheetView></sheetViews>"},
    };
    for (const TRow& r : rows) {
        TPartBench b;
        b.Sheet->Options.Include(soHasFrozenPanes);
        b.Sheet->FrozenCols = r.Cols;
        b.Sheet->FrozenRows = r.Rows;
        EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitSheetViews(s, *b.Sheet); }), r.Expected);
    }
    TPartBench b;
    b.Sheet->Options.Exclude(soShowGridLines);
    // Zero-based row 4 and column 27 make cell AB5: columns 0 to 25 are A to Z, 26 is AA and 27 is
    // AB.
    b.Sheet->ActiveCellRow = 4;
    b.Sheet->ActiveCellCol = 27;
    b.Book.NewWorksheet("T", false);
    // With the second sheet selected, S's view loses tabSelected and the workbook reports tab 1 as
    // active.
    b.Book.SelectSheet(b.Book.WorksheetAt(1));
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitSheetViews(s, *b.Sheet); }),
              "<sheetViews><sheetView workbookViewId=\"0\" showGridLines=\"0\"><selection activeCell=\"AB5\" "
              "sqref=\"AB5\" /></sheetView></sheetViews>");
    EXPECT_EQ(b.Writer().ActiveTabAttr(), " activeTab=\"1\"");
}

// A link to a URL gets a relationship id, while a "#" link stays inside the workbook as a
// location. A URL with a fragment is split into a relationship target without the fragment and a
// location.
TEST(WorksheetPart, MergesHyperlinksAndTheirRelationships) {
    TPartBench b;
    b.Sheet->SetTextAt(0, 0, "link");
    // The URL's "&" and the tooltip's angle brackets check escaping in both the rels part and the
    // sheet part.
    b.Sheet->SetHyperlinkAt(0, 0, "https://a.example/?q=1&r=2", "tip <1>");
    // A leading "#" makes this an in-workbook link. It gets no r:id, and its display falls back to
    // the location because A2 holds no text.
    b.Sheet->SetHyperlinkAt(1, 0, "#S!B2");
    b.Sheet->SetHyperlinkAt(2, 0, "https://b.example/#frag");
    b.Sheet->MergeRange(3, 0, 4, 1);
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitMergeCells(s, *b.Sheet); }),
              "<mergeCells count=\"1\"><mergeCell ref=\"A4:B5\" /></mergeCells>");
    // No other relationships exist on this sheet, so the first hyperlink id is 1.
    EXPECT_EQ(b.Writer().SheetRelIds(*b.Sheet).FirstHyperlinkId, 1);
    // Only the two external links use ids, rId1 and rId2. The internal link in between takes no
    // number.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitHyperlinks(s, *b.Sheet, 1); }),
              "<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\" display=\"link\" tooltip=\"tip &lt;1&gt;\" />"
              "<hyperlink ref=\"A2\" location=\"S!B2\" display=\"S!B2\" />"
              "<hyperlink ref=\"A3\" r:id=\"rId2\" location=\"frag\" /></hyperlinks>");
    // Builds the worksheet part and then its relationships part, and expects one relationships
    // stream for the one sheet.
    b.Writer().BuildWorksheetPart(*b.Sheet);
    b.Writer().BuildSheetRelsPart(*b.Sheet);
    ASSERT_EQ(b.Writer().SheetRelsStreams.size(), 1u);
    // dynamic_cast checks that the stored stream is a TStream. The ASSERT ends the test before the
    // null pointer is used.
    auto* rels = dynamic_cast<TStream*>(b.Writer().SheetRelsStreams[0].get());
    ASSERT_NE(rels, nullptr);
    // The buffer is sized to the whole stream and the position is set to 0 before reading, so the
    // read covers every byte from the start.
    std::string text(static_cast<std::size_t>(rels->TotalSize()), '\0');
    rels->SetPosition(0);
    rels->ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\r\n"
              "  <Relationship Id=\"rId1\" Target=\"https://a.example/?q=1&amp;r=2\" TargetMode=\"External\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" />\r\n"
              "  <Relationship Id=\"rId2\" Target=\"https://b.example/\" TargetMode=\"External\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" />\r\n"
              "</Relationships>");
    // Checks that the text parses as XML, apart from the exact comparison above.
    EXPECT_TRUE(xlsxtest::WellFormed(text));
}

// Sheet names are escaped in the sheets list, sheetId and rId count up in sheet order, and a
// hidden sheet adds state="hidden".
TEST(WorkbookPart, EscapedSheetNamesAndProperties) {
    TPartBench b;
    b.Sheet->Rename("P&L");
    b.Book.NewWorksheet("Hidden", false)->Options.Include(soHidden);
    EXPECT_EQ(b.Text([](auto& w, auto& s) { w.EmitSheetEntries(s); }),
              "<sheets><sheet name=\"P&amp;L\" sheetId=\"1\" r:id=\"rId1\" />"
              "<sheet name=\"Hidden\" sheetId=\"2\" r:id=\"rId2\" state=\"hidden\" /></sheets>");
    b.Book.MetaData->Title = "Vendas & compras";
    b.Book.MetaData->Comments = {"a", "b"};
    // Keywords are joined with commas. The one with a space comes out in escaped quotes, and the
    // other comes out bare.
    b.Book.MetaData->Keywords = {"nfe", "livro fiscal"};
    b.Book.MetaData->SetCustomProperty("Origem", "x&y");
    const std::string core = b.Text([](auto& w, auto& s) { w.BuildCorePropsPart(s); });
    EXPECT_NE(core.find("<dc:title>Vendas &amp; compras</dc:title>"), std::string::npos) << core;
    EXPECT_NE(core.find("<cp:keywords>nfe,&quot;livro fiscal&quot;</cp:keywords>"), std::string::npos) << core;
    // The two comment lines are joined by _x000d_, the escaped form of a carriage return in these
    // parts.
    EXPECT_NE(core.find("<dc:description>a_x000d_b</dc:description>"), std::string::npos) << core;
    EXPECT_TRUE(xlsxtest::WellFormed(core));
    // The only custom property gets pid 2, with its value escaped inside vt:lpwstr.
    EXPECT_EQ(b.Text([](auto& w, auto& s) { w.BuildCustomPropsPart(s); }),
              "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
              "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
              "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"Origem\">"
              "<vt:lpwstr>x&amp;y</vt:lpwstr></property></Properties>");
}

// A width and height the writer recognises give a paperSize code. The same pair swapped under
// landscape gives the same code, and an unmatched 100 by 100 page leaves paperSize out.
TEST(WorksheetPart, PageSetupPaperSizesAndHeaderFooter) {
    struct TRow {
        double Width, Height;
        TsPageOrientation Orientation;
        std::string Expected;
    };
    const std::vector<TRow> rows = {
        {210, 297, spoPortrait, "<pageSetup paperSize=\"9\" scale=\"100\" orientation=\"portrait\" firstPageNumber=\"1\" />"},
        {297, 210, spoLandscape, "<pageSetup paperSize=\"9\" scale=\"100\" orientation=\"landscape\" firstPageNumber=\"1\" />"},
        {215.9, 279.4, spoPortrait, "<pageSetup paperSize=\"1\" scale=\"100\" orientation=\"portrait\" firstPageNumber=\"1\" />"},
        {100, 100, spoPortrait, "<pageSetup scale=\"100\" orientation=\"portrait\" firstPageNumber=\"1\" />"},
    };
    for (const TRow& r : rows) {
        TPartBench b;
        b.Sheet->PageLayout->PageWidth = r.Width;
        b.Sheet->PageLayout->PageHeight = r.Height;
        b.Sheet->PageLayout->Orientation = r.Orientation;
        EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitPageSetup(s, *b.Sheet); }), r.Expected);
    }
    TPartBench b;
    TsPageLayout& l = *b.Sheet->PageLayout;
    // Fitting to pages replaces the scale attribute with fitToWidth and fitToHeight and adds
    // fitToPage in sheetPr.
    l.SetFitWidthToPages(1);
    l.SetFitHeightToPages(2);
    l.SetStartPageNumber(3);
    l.Options.Include(poDifferentOddEven);
    l.Options.Include(poDifferentFirst);
    // A text that already starts with a section code is kept but escaped; "first" has none and
    // comes out as "&Cfirst", placed in the centre.
    l.SetHeaders(1, "&CA & B");
    l.SetHeaders(0, "first");
    // A start page number other than the default adds useFirstPageNumber next to firstPageNumber.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitPageSetup(s, *b.Sheet); }),
              "<pageSetup paperSize=\"9\" fitToWidth=\"1\" fitToHeight=\"2\" orientation=\"portrait\" "
              "useFirstPageNumber=\"1\" firstPageNumber=\"3\" />");
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitSheetPr(s, *b.Sheet); }),
              "<sheetPr><pageSetUpPr fitToPage=\"1\" /></sheetPr>");
    // With differentOddEven, the even header and footer are written even when empty. With
    // differentFirst, only the first header that was set appears.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitHeaderFooter(s, *b.Sheet); }),
              "<headerFooter differentFirst=\"1\" differentOddEven=\"1\"><oddHeader>&amp;CA &amp; B</oddHeader>"
              "<evenHeader></evenHeader><evenFooter></evenFooter><firstHeader>&amp;Cfirst</firstHeader></headerFooter>");
    // The tab colour goes before pageSetUpPr inside sheetPr.
    b.Sheet->TabColor = scRed;
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitSheetPr(s, *b.Sheet); }),
              "<sheetPr><tabColor rgb=\"FFFF0000\" /><pageSetUpPr fitToPage=\"1\" /></sheetPr>");
    // Zero-based row 4 and column 2 become break ids 4 and 2. A row break reaches to column index
    // 16383 and a column break to row index 1048575, as the expected text shows.
    b.Sheet->AddRowPageBreak(4);
    b.Sheet->AddColPageBreak(2);
    b.Writer().BuildWorksheetPart(*b.Sheet);
    TStream& part = *b.Writer().SheetStreams.back();
    std::string text(static_cast<std::size_t>(part.TotalSize()), '\0');
    part.SetPosition(0);
    part.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    // The schema's order: header and footer, then the breaks.
    EXPECT_NE(text.find("</headerFooter><rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"4\" max=\"16383\" man=\"1\" />"
                        "</rowBreaks><colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"2\" max=\"1048575\" man=\"1\" />"
                        "</colBreaks></worksheet>"),
              std::string::npos)
        << text;

    // Breaks past the last row or column are left out, each with one line.
    b.Sheet->AddRowPageBreak(1048576);
    b.Sheet->AddColPageBreak(16384);
    // Cleared so that the comparison below sees only what these two emits log.
    b.Book.ErrorLog.clear();
    EXPECT_EQ(b.Text([&](auto& w, auto& s) {
                  w.EmitRowBreaks(s, *b.Sheet);
                  w.EmitColBreaks(s, *b.Sheet);
              }),
              "<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"4\" max=\"16383\" man=\"1\" /></rowBreaks>"
              "<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"2\" max=\"1048575\" man=\"1\" /></colBreaks>");
    // The log names the row one-based (index 1048576 as row 1048577) and the column by its
    // letters, so index 16384 is XFE.
    const std::string past = " on sheet \"S\" lies past the sheet's last row or column and has been left out.";
    EXPECT_EQ(b.Book.ErrorLog, (std::vector<std::string>{"The page break at row 1048577" + past,
                                                         "The page break at column XFE" + past}));
}

namespace {

// A header or footer text as the model's parser reads it with the given font:
// per section its elements, "t:" and the text or "c:" and the token's number,
// each with its font's index in the shared list, or, without sizes, with its
// font's name, style and colour alone. A run of texts of one font is one text,
// as joining two pieces may make it. None: the parser refuses the text.
using TReadSections = std::array<std::vector<std::string>, 3>;
// The parser is built inside an optional because its constructor throws EConvertError for a text
// it refuses. Only that exception is turned into nullopt; any other kind still fails the test.
std::optional<TReadSections> ReadSections(const std::string& text, TsHeaderFooterFontList& fonts,
                                          const TsHeaderFooterFont& font, bool sizes = true) {
    std::optional<TsHeaderFooterParser> parser;
    try {
        parser.emplace(text, &fonts, &font);
    } catch (const runtime::EConvertError&) {
        return std::nullopt;
    }
    // Every tag this returns starts with "@", so it never equals the empty string used for "no
    // text yet".
    const auto fontOf = [&](const TsHeaderFooterElement& e) {
        if (sizes) return "@" + std::to_string(e.FontIndex);
        const TsHeaderFooterFont& f = fonts[static_cast<std::size_t>(e.FontIndex)];
        std::string name = f.FontName;  // as the parser compares names
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return "@" + name + "/" + std::to_string(f.Style.Raw()) + "/" + std::to_string(f.FontColor);
    };
    TReadSections read;
    // Per section, the font tag of the last entry if that entry was a text, else empty. A code in
    // between therefore always starts a new text entry.
    std::array<std::string, 3> lastTextFont;
    for (std::size_t s = 0; s < 3; ++s)
        for (const TsHeaderFooterElement& e : parser->Sections()[s]) {
            const std::string font = fontOf(e);
            if (e.Token == hftText && lastTextFont[s] == font) {
                std::string& joined = read[s].back();
                // Inserts the new text just before the font tag at the end. For example, "t:ab@0"
                // followed by text "c" with tag "@0" becomes "t:abc@0".
                joined.insert(joined.size() - font.size(), e.TextValue);
                continue;
            }
            // Reset on a code, so that text, code and text give three entries, not a joined text
            // around the code.
            lastTextFont[s] = e.Token == hftText ? font : "";
            read[s].push_back(e.Token == hftText ? "t:" + e.TextValue + font
                                                 : "c:" + std::to_string(static_cast<int>(e.Token)) + font);
        }
    return read;
}

}  // namespace

// Whatever pieces a header or footer text holds and wherever they go, the
// text the writer puts in the part, read by the model's parser with the
// workbook's default font, gives each section the same texts, codes and fonts
// as the text that was set, and is itself a text the writer leaves as it is.
// Random texts of fragments that run into each other (a lone "&", an unclosed
// font name, sizes before digits and points, CR and LF at the ends of pieces,
// sections repeated and out of order), under default fonts whose size is a
// whole number, a float with no short decimal form and one that "%g" writes
// with an exponent; and under a negative, a NaN and an infinite one, which no
// size code sets back, so that there only the sizes may differ.
TEST(WorksheetPart, HeaderFooterTextsReadBackWithTheirSectionsAsSet) {
    // Hand-picked texts kept in front of the random ones. Each places a piece's end right against
    // the next section's code or size digits.
    const std::vector<std::string> fixed = {
        "&Ra&Lb&", "&Rx&Ly&\"", "&L&20a&Cx&L1b", "&L&14a&Cx&L..b",
        "&Ra\r&Ca&R\nb", "&R&Ba&Cx&R7", "&R&\"Courier\"a&Cx&R.5", "&R&KFF0000a&Cx&R0b",
        // A piece that ends in its own size code, where the default size is
        // not written after it.
        "&La&12&Rx&L3", "&La&12&Rx&L.5b",
        // A piece's closing CR with a style code set back after it, so that
        // the next piece's LF is a break of its own already.
        "&Ra&B\r&Cx&R\nb",
    };
    // The section codes stand twice, so that many texts hold several.
    const std::vector<std::string> fragments = {
        "a", "b", "1", "2", ".", " ", "L", "K", "F", "\"", ",", "&", "&&", "&L", "&C", "&R", "&L", "&C",
        "&R", "&\"", "&\"Courier\"", "&\"Times,Bold\"", "&\"Ti", "&12", "&10.5", "&1", "&.5", "&9.",
        "&B", "&I", "&U", "&S", "&K", "&KFF0000", "&K12", "&A", "&P", "&N", "&G", "&l", "&x", "&-",
        "\r", "\n", "\r\n", "&\r",
    };
    // A fixed seed gives the same 20000 texts on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::vector<std::string> texts = fixed;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        // Between 1 and 12 fragments per text, drawn with repeats allowed.
        for (int k = std::uniform_int_distribution<int>(1, 12)(random); k > 0; --k)
            text += fragments[std::uniform_int_distribution<std::size_t>(0, fragments.size() - 1)(random)];
        texts.push_back(std::move(text));
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The second value of each pair says whether the default size is written back after a size
    // code. Only when it is written back are font indices compared; otherwise only the name, style
    // and colour are.
    for (const auto& [size, setBack] : {std::pair{10.0f, true}, {10.1f, true}, {1e-5f, true}, {-1.0f, false},
                                       {std::numeric_limits<float>::quiet_NaN(), false}, {inf, false}}) {
        TPartBench b;
        b.Book.SetDefaultFont("Arial", size);
        const TsHeaderFooterFont font(*b.Book.DefaultFont());
        // Fonts of a size that equals none (NaN) would pile up in a shared list.
        TsHeaderFooterFontList shared;
        std::size_t accepted = 0;
        for (const std::string& text : texts) {
            TsHeaderFooterFontList own;
            // Without sizes each text gets a fresh list. With sizes, all texts share one list, so
            // equal fonts get equal indices.
            TsHeaderFooterFontList& fonts = setBack ? shared : own;
            const std::optional<TReadSections> set = ReadSections(text, fonts, font, setBack);
            if (!set) continue;
            ++accepted;
            const std::string written = b.Writer().HeaderFooterText(text);
            SCOPED_TRACE("size " + std::to_string(size) + ", \"" + text + "\" written \"" + written + "\"");
            // The written text must read back to the same sections as the text that was set, under
            // the same font list and mode.
            EXPECT_EQ(ReadSections(written, fonts, font, setBack), set);
            // Writing must not change a text the writer has already written.
            EXPECT_EQ(b.Writer().HeaderFooterText(written), written);
        }
        // More than half of the texts must be accepted, so that a parser refusing nearly
        // everything cannot pass the test trivially.
        EXPECT_GT(accepted, texts.size() / 2);
    }
    // The default size in its shortest digits; one that no size code holds is
    // not set back, rather than written as a code whose sign or letters would
    // read as text.
    for (const auto& [size, expected] : {std::pair{10.0f, "&L&12a&10b&Rx"}, {10.5f, "&L&12a&10.5b&Rx"},
                                          {-1.0f, "&L&12ab&Rx"}, {-0.0f, "&L&12ab&Rx"},
                                          {std::numeric_limits<float>::quiet_NaN(), "&L&12ab&Rx"},
                                          {inf, "&L&12ab&Rx"}}) {
        TPartBench b;
        b.Book.SetDefaultFont("Arial", size);
        // The input lists right first and left twice. The output merges the two left pieces into
        // one left section ahead of the right one, and after "&12a" writes the default size back
        // before "b" only when it is a finite, non-negative number.
        EXPECT_EQ(b.Writer().HeaderFooterText("&Rx&L&12a&Lb"), expected) << size;
    }
}

// A sheet name with an apostrophe is quoted, its apostrophe doubled and then XML-escaped. Print
// ranges become absolute references joined by commas, and titles list the columns before the rows.
TEST(WorkbookPart, PrintRangesAndTitlesAsDefinedNames) {
    TPartBench b;
    b.Sheet->Rename("O'Brien & Co");
    // Zero-based rows 0 to 19 and columns 0 to 3 give $A$1:$D$20. The single cell below stays a
    // range, $B$31:$B$31.
    b.Sheet->PageLayout->AddPrintRange(0, 0, 19, 3);
    b.Sheet->PageLayout->AddPrintRange(30, 1, 30, 1);
    b.Sheet->PageLayout->SetRepeatedRows(0, 1);
    b.Sheet->PageLayout->SetRepeatedCols(2, 2);
    // Repeated columns 2 to 2 give $C:$C and rows 0 to 1 give $1:$2, both under localSheetId 0.
    EXPECT_EQ(b.Text([](auto& w, auto& s) { w.EmitDefinedNames(s); }),
              "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">"
              "'O&apos;&apos;Brien &amp; Co'!$A$1:$D$20,'O&apos;&apos;Brien &amp; Co'!$B$31:$B$31</definedName>"
              "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
              "'O&apos;&apos;Brien &amp; Co'!$C:$C,'O&apos;&apos;Brien &amp; Co'!$1:$2</definedName></definedNames>");
}

// Two rules share the format warn, and it is listed once. DiffFormatList keeps cell-format indices
// in order of first use, and each dxf holds only the parts its format sets.
TEST(StylesPart, DifferentialFormatsOfCellRules) {
    TPartBench b;
    const int warn = b.Format([](TsCellFormat& f) {
        SetFormatFont(f, 2);
        SetFormatBackground(f, fsSolidFill, scTransparent, scYellow);
    });
    const int other = b.Format([](TsCellFormat& f) { SetFormatFont(f, 3); });
    b.Book.ConditionalFormats->AddCellRule(b.Sheet, {0, 0, 9, 0}, TsCFCondition::cfcAboveAverage, warn);
    b.Book.ConditionalFormats->AddCellRule(b.Sheet, {0, 1, 9, 1}, TsCFCondition::cfcBelowAverage, warn);
    b.Book.ConditionalFormats->AddCellRule(b.Sheet, {0, 2, 9, 2}, TsCFCondition::cfcAboveAverage, other);
    EXPECT_EQ(b.Writer().DiffFormatList, (std::vector<std::int32_t>{warn, other}));
    // The transparent foreground writes an empty fgColor. The book's font 2 comes out as bold and
    // font 3 as italic, each with a black colour.
    EXPECT_EQ(b.Text([](auto& w, auto& s) { w.EmitDxfList(s); }),
              "<dxfs count=\"2\"><dxf><font><color rgb=\"FF000000\" /><b /></font>"
              "<fill><patternFill patternType=\"solid\"><fgColor  /><bgColor rgb=\"FFFFFF00\" /></patternFill></fill></dxf>"
              "<dxf><font><color rgb=\"FF000000\" /><i /></font></dxf></dxfs>");
}

// With a comment on the sheet, the comments get relationship 1 and the first hyperlink moves to 3,
// leaving 2 between. The legacyDrawing element at the end of the part refers to rId1.
TEST(WorksheetPart, CommentsReferToTheirNoteDrawing) {
    TPartBench b;
    b.Sheet->SetCommentAt(0, 0, "note");
    b.Sheet->SetHyperlinkAt(1, 0, "https://a.example/");
    const TsSheetRelIds ids = b.Writer().SheetRelIds(*b.Sheet);
    EXPECT_EQ(ids.CommentsId, 1);
    EXPECT_EQ(ids.FirstHyperlinkId, 3);
    b.Writer().BuildWorksheetPart(*b.Sheet);
    TStream& part = *b.Writer().SheetStreams.back();
    std::string text(static_cast<std::size_t>(part.TotalSize()), '\0');
    part.SetPosition(0);
    part.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    // legacyDrawing must be the last element, right before the closing worksheet tag.
    EXPECT_TRUE(text.ends_with("<legacyDrawing r:id=\"rId1\" /></worksheet>")) << text;
    EXPECT_NE(text.find("<hyperlink ref=\"A2\" r:id=\"rId3\" />"), std::string::npos) << text;
}

TEST(WorkbookPart, ProtectionOfWorkbookAndSheet) {
    TPartBench b;
    b.Book.Protection = {bpLockStructure, bpLockWindows};
    // With a hash algorithm, the workbook element carries the hash, algorithm name, salt and spin
    // count, followed by the lock flags.
    b.Book.CryptoInfo = {"Q1w=", caSHA512, "c2FsdA==", 100000};
    EXPECT_EQ(b.Text([](auto& w, auto& s) { w.EmitWorkbookProtection(s); }),
              "<workbookProtection workbookHashValue=\"Q1w=\" workbookAlgorithmName=\"SHA-512\" "
              "workbookSaltValue=\"c2FsdA==\" workbookSpinCount=\"100000\" lockStructure=\"1\" lockWindows=\"1\" />");
    b.Sheet->SetProtected(true);
    // The caExcel kind, with an empty salt and a spin count of 0, is written as a single password
    // attribute.
    b.Sheet->CryptoInfo = {"CC1A", caExcel, "", 0};
    b.Sheet->Protection = {spObjects, spSelectLockedCells, spDeleteRows, spFormatCells, spFormatColumns,
                           spFormatRows, spInsertColumns, spInsertHyperlinks, spInsertRows, spSort};
    // The expected element has sheet and scenarios, the password, objects and selectLockedCells,
    // and deleteColumns="0" for the one option the set leaves out. The other listed options give
    // no attribute.
    EXPECT_EQ(b.Text([&](auto& w, auto& s) { w.EmitSheetProtection(s, *b.Sheet); }),
              "<sheetProtection sheet=\"1\" scenarios=\"1\" password=\"CC1A\" objects=\"1\" selectLockedCells=\"1\" "
              "deleteColumns=\"0\" />");
}

// Details no other test held: a hidden row, a clockwise rotation and a
// formula whose result is a text.
TEST(WorksheetPart, HiddenRowsRotationsAndTextResultsOfFormulas) {
    // Zero-based row 3 is row 4, and it must carry hidden="1" in its own start tag.
    TPartBench b;
    b.Sheet->SetTextAt(3, 0, "hidden");
    b.Sheet->SetRowHidden(3);
    TCell* formula = b.Sheet->SetFormulaAt(4, 0, "=\"a\"&\"b\"");
    // Gives the formula a cached text result. The cell is then written with t="str", the formula
    // without its "=", and "ab" as its value.
    formula->ContentType = cctUTF8String;
    formula->TextValue = "ab";
    const std::string data = b.Text([&](auto& w, auto& s) { w.EmitSheetData(s, *b.Sheet); });
    const std::size_t row = data.find("<row r=\"4\"");
    ASSERT_NE(row, std::string::npos) << data;
    // Takes the text from this row's start to its first ">", so that hidden is searched for in the
    // row tag only.
    EXPECT_NE(data.substr(row, data.find('>', row) - row).find(" hidden=\"1\""), std::string::npos) << data;
    EXPECT_NE(data.find(" t=\"str\"><f>&quot;a&quot;&amp;&quot;b&quot;</f><v>ab</v></c>"), std::string::npos)
        << data;

    // Clockwise rotation is written as 180, counter-clockwise as 90 and stacked as 255.
    const std::pair<TsTextRotation, const char*> rotations[] = {
        {rt90DegreeClockwiseRotation, "textRotation=\"180\""},
        {rt90DegreeCounterClockwiseRotation, "textRotation=\"90\""},
        {rtStacked, "textRotation=\"255\""}};
    for (const auto& [rotation, attr] : rotations) {
        const int index = b.Format([&](TsCellFormat& f) {
            f.UsedFormattingFields.Include(uffTextRotation);
            f.TextRotation = rotation;
        });
        const std::string xf =
            b.Text([&](auto& w, auto& s) { w.EmitXf(s, "xf", *b.Book.GetPointerToCellFormat(index)); });
        EXPECT_NE(xf.find(std::string("<alignment ") + attr + " />"), std::string::npos) << xf;
    }
}

// One column element per column up to the last used one, and never past the
// last column the format has.
TEST(WorksheetPart, ColumnsStopAtTheLastColumn) {
    // Counts each occurrence of "<col ", searching again one character past the last hit.
    const auto count = [](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t p = 0; (p = text.find("<col ", p)) != std::string::npos; ++p) ++n;
        return n;
    };
    TPartBench b;
    // Text in zero-based column 2 gives one element each for columns 1 to 3.
    b.Sheet->SetTextAt(0, 2, "c");
    std::string cols = b.Text([&](auto& w, auto& s) { w.EmitCols(s, *b.Sheet); });
    EXPECT_EQ(count(cols), 3u);
    EXPECT_NE(cols.find("<col min=\"3\" max=\"3\""), std::string::npos) << cols;

    TPartBench wide;
    // Column 20000 lies past the format's last column. The elements stop at column 16384 and none
    // is written for 16385.
    wide.Sheet->SetTextAt(0, 20000, "past the last column");
    cols = wide.Text([&](auto& w, auto& s) { w.EmitCols(s, *wide.Sheet); });
    EXPECT_EQ(count(cols), 16384u);
    EXPECT_NE(cols.find("<col min=\"16384\" max=\"16384\""), std::string::npos);
    EXPECT_EQ(cols.find("min=\"16385\""), std::string::npos);
}

// A used range whose first row lies after its last holds no cell: the walk
// writes nothing instead of counting up through every row index there is.
TEST(WorksheetPart, ARangeTheWrongWayRoundWritesNoRows) {
    // A writer whose used range claims first row 5 and last row 2, the wrong way round.
    struct TInvertedRangeWriter : TsSpreadOOXMLWriter {
        using TsSpreadOOXMLWriter::TsSpreadOOXMLWriter;
        void UsedRange(TsWorksheet&, std::uint32_t& firstRow, std::uint32_t& lastRow,
                       std::uint32_t& firstCol, std::uint32_t& lastCol) override {
            // The indices are unsigned. A walk counting up from 5 until it passed 2 would wrap
            // around through every index there is.
            firstRow = 5;
            lastRow = 2;
            firstCol = 0;
            lastCol = 0;
        }
    };
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("S", false);
    // Row 3 lies between the two bounds, yet the expected output holds no row at all.
    xlsxtest::SetNumber(*sheet, 3, 0, 1);
    TInvertedRangeWriter writer(book);
    TMemoryStream s;
    writer.EmitSheetData(s, *sheet);
    EXPECT_EQ(s.Text(), "<sheetData></sheetData>");
}

// Lengths in English metric units: a huge picture scale stops at the schema's
// bound rather than overflowing the 64-bit conversion.
TEST(DrawingPart, EmuStaysInsideTheSchemasCoordinates) {
    // One unit becomes 36000. A value of -2.5 units therefore becomes -2.5 and rounds away from
    // zero to -3.
    EXPECT_EQ(Emu(1), 36000);
    EXPECT_EQ(Emu(-2.5 / 36000), -3);
    // Huge values of either sign and infinity are clamped to the same bound. NaN gives 0.
    EXPECT_EQ(Emu(1e300), 27273042316900);
    EXPECT_EQ(Emu(-1e300), -27273042316900);
    EXPECT_EQ(Emu(std::numeric_limits<double>::infinity()), 27273042316900);
    EXPECT_EQ(Emu(std::numeric_limits<double>::quiet_NaN()), 0);
}

// Cell content and what a cell carries besides it: text, Boolean, error, blank
// and formula cells, display texts, comments, hyperlinks and merged ranges.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Spreadsheet.h"
#include "SpreadsheetTestSupport.h"

using namespace spreadsheet::model;

namespace {

// Each test gets a fresh workbook holding sheet "Plan1"; changes counts OnCellChanged calls, so
// tests can check which writes fire an event.
struct ContentTest : ::testing::Test {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Plan1", false);
    int changes = 0;
    void SetUp() override {
        sheet->OnCellChanged = [this](TsWorksheet*, std::uint32_t, std::uint32_t) { ++changes; };
    }
};


// The local form of a path written with '/' (the platform's delimiter).
std::string Local(std::string path) {
    // make_preferred turns '/' into the platform's separator, so expected paths match what
    // HyperlinkDisplayText returns on each platform.
    return std::filesystem::path(path).make_preferred().string();
}

}  // namespace

TEST_F(ContentTest, TextCells) {
    // A new text cell gets format index 0 and no runs, and the write fires one change event.
    TCell* cell = sheet->SetTextAt(0, 0, "Olá");
    EXPECT_EQ(cell->ContentType, TCellContentType::cctUTF8String);
    EXPECT_EQ(cell->FormatIndex, 0);
    EXPECT_TRUE(cell->RichText.empty());
    EXPECT_EQ(changes, 1);

    // An empty text empties the cell but keeps it in place, so LookupCell still returns the same
    // pointer.
    sheet->SetTextAt(0, 0, "");
    EXPECT_EQ(sheet->LookupCell(0, 0), cell);
    EXPECT_EQ(cell->ContentType, TCellContentType::cctEmpty);
    EXPECT_EQ(sheet->CellText(cell), "");
    EXPECT_EQ(changes, 2);

    // A null cell is ignored and no event fires.
    sheet->SetTextInCell(nullptr, "x");
    EXPECT_EQ(changes, 2);
}

TEST_F(ContentTest, RichTextRunsAreKeptInCodePoints) {
    // "Ação rápida": run 2 starts at the sixth code point ('r'), byte 8.
    const TsRichTextParams runs{{1, 2, 0}, {6, 3, 77}};
    // The runs are stored as given, alongside the UTF-8 text.
    TCell* cell = sheet->SetTextAt(1, 1, "Ação rápida", runs);
    EXPECT_EQ(cell->RichText, runs);
    EXPECT_EQ(cell->TextValue, "Ação rápida");
    // An empty text leaves the runs as they were; a new text replaces them.
    sheet->SetTextInCell(cell, "");
    EXPECT_EQ(cell->RichText, runs);
    sheet->SetTextInCell(cell, "simples");
    EXPECT_TRUE(cell->RichText.empty());
}

TEST_F(ContentTest, BooleanErrorAndBlankCellsAndTheirTexts) {
    // The process-wide format settings are saved here and restored at the end, so later tests see
    // them unchanged.
    const runtime::TFormatSettings saved = runtime::FormatSettings();
    TCell* yes = sheet->SetBoolAt(0, 0, true);
    TCell* no = sheet->SetBoolAt(0, 1, false);
    TCell* error = sheet->SetErrorAt(0, 2, TsErrorValue::errDivideByZero);
    book.FormatSettings.DecimalSeparator = ',';
    // Boolean and error texts are fixed words and do not depend on the decimal separator set on
    // the book.
    EXPECT_EQ(sheet->CellText(yes), "TRUE");
    EXPECT_EQ(sheet->CellText(no), "FALSE");
    EXPECT_EQ(sheet->CellText(error), "#DIV/0!");
    EXPECT_EQ(yes->ContentType, TCellContentType::cctBool);
    EXPECT_EQ(error->ContentType, TCellContentType::cctError);
    EXPECT_EQ(sheet->CellTextAt(7, 7), "");
    EXPECT_EQ(sheet->CellText(nullptr), "");

    sheet->SetBlankInCell(yes);
    EXPECT_EQ(yes->ContentType, TCellContentType::cctEmpty);
    EXPECT_EQ(sheet->SetBlankAt(3, 3)->ContentType, TCellContentType::cctEmpty);
    // Three writes plus the two blank writes give five events.
    EXPECT_EQ(changes, 5);
    runtime::FormatSettings() = saved;
}

TEST_F(ContentTest, FormulasAreKeptAsText) {
    // The leading '=' is stripped before storing; the default engine sets no cf3dFormula and
    // yields no R1C1 text.
    TCell* cell = sheet->SetFormulaAt(0, 0, "=A1+1");
    EXPECT_TRUE(cell->Flags.Contains(TsCellFlag::cfHasFormula));
    EXPECT_FALSE(cell->Flags.Contains(TsCellFlag::cf3dFormula));
    EXPECT_EQ(sheet->FormulaTextOfCell(cell), "A1+1");
    EXPECT_EQ(sheet->FormulaTextOf(cell), "A1+1");
    EXPECT_EQ(sheet->FormulaTextInDialect(cell, TsFormulaDialect::fdExcelR1C1), "");
    EXPECT_EQ(changes, 1);

    // A value written while a formula is calculated keeps the formula.
    {
        // While FormulaLock is held, a written value is treated as the formula's result, so the
        // formula stays.
        TsCounterLock lock(book.FormulaLock);
        sheet->SetTextInCell(cell, "2");
    }
    EXPECT_TRUE(cell->Flags.Contains(TsCellFlag::cfHasFormula));
    // Passing true keeps the formula when blanking; the Boolean write below has no lock and no
    // such flag, so it drops the formula and its entry in Formulas.
    sheet->SetBlankInCell(cell, true);
    EXPECT_EQ(sheet->FormulaTextOfCell(cell), "A1+1");
    sheet->SetBoolInCell(cell, true);
    EXPECT_FALSE(cell->Flags.Contains(TsCellFlag::cfHasFormula));
    EXPECT_EQ(sheet->FormulaTextOfCell(cell), "");
    EXPECT_EQ(sheet->Formulas.Count(), 0u);

    sheet->SetFormulaInCell(cell, "SUM(B1:B3)");
    // An empty formula text removes the formula set just before.
    sheet->SetFormulaInCell(cell, "");
    EXPECT_FALSE(cell->Flags.Contains(TsCellFlag::cfHasFormula));
    EXPECT_EQ(sheet->Formulas.Count(), 0u);

    // With formulas ignored, the text is still stored, but under boAutoCalc a change only triggers
    // OnCalculateWorkbook once formulas are no longer ignored; CalcLock is back at 0 afterwards.
    book.Options.Include(TsWorkbookOption::boIgnoreFormulas);
    sheet->SetFormulaAt(1, 0, "=B2");
    EXPECT_EQ(sheet->FormulaTextOfCell(sheet->LookupCell(1, 0)), "B2");
    book.Options.Include(TsWorkbookOption::boAutoCalc);
    int calculations = 0;
    book.OnCalculateWorkbook = [&](TsWorkbook*) { ++calculations; };
    sheet->SetTextAt(5, 5, "x");
    EXPECT_EQ(calculations, 0);  // formulas ignored
    book.Options.Exclude(TsWorkbookOption::boIgnoreFormulas);
    sheet->SetTextAt(5, 5, "y");
    EXPECT_EQ(calculations, 1);
    EXPECT_EQ(book.CalcLock, 0);
}

namespace {

// Parses formulas that begin with "BAD" as errors and knows no other.
class RefusingEngine : public TsFormulaEngine {
public:
    // Parse throws for any text starting with "BAD" and accepts everything else.
    std::unique_ptr<TsFormulaParser> Parse(TsWorksheet&, std::string_view text, TsFormulaDialect,
                                           std::uint32_t, std::uint32_t) override {
        if (text.starts_with("BAD")) throw runtime::Exception("unexpected end");
        return std::make_unique<TsFormulaParser>();
    }
    std::string Render(const TsFormulaParser&, TsFormulaDialect dialect, std::uint32_t row,
                       std::uint32_t col) override {
        // At row 2, column 3 this renders "Sheet2!A1+5", the same text the test stores, so
        // rendered and stored texts compare equal.
        return dialect == TsFormulaDialect::fdExcelR1C1 ? "RC" : "Sheet2!A1+" + std::to_string(row + col);
    }
    // Returning true makes every parsed formula get cf3dFormula.
    bool RefersToOtherSheets(const TsFormulaParser&) override { return true; }
};

}  // namespace

TEST_F(ContentTest, FormulaEngineParsesAndFailuresAreLoggedWhileSaving) {
    RefusingEngine engine;
    book.FormulaEngine = &engine;
    TCell* cell = sheet->SetFormulaAt(2, 3, "=Sheet2!A1+5");
    EXPECT_TRUE(cell->Flags.Contains(TsCellFlag::cf3dFormula));
    EXPECT_EQ(sheet->FormulaTextOfCell(cell), "Sheet2!A1+5");
    EXPECT_EQ(sheet->FormulaTextInDialect(cell, TsFormulaDialect::fdExcelR1C1), "RC");

    // Outside saving, a parse failure propagates; here it is rethrown as ESpreadsheet with the
    // same message, and the cell keeps its earlier formula.
    EXPECT_EQ(MessageOf([&] {
                  try {
                      sheet->SetFormulaInCell(cell, "BAD(");
                  } catch (const runtime::Exception& error) {
                      throw ESpreadsheet(error.Message());
                  }
              }),
              "unexpected end");
    EXPECT_EQ(sheet->FormulaTextOfCell(cell), "Sheet2!A1+5");

    // While the book is writing, a parse failure is logged instead of thrown, with the cell named
    // in A1 form (row 2, column 3 gives D3), and no change event fires.
    book.IOState = TsWorkbookIOState::iosWriting;
    const int before = changes;
    sheet->SetFormulaInCell(cell, "BAD(");
    book.IOState = TsWorkbookIOState::iosIdle;
    EXPECT_EQ(changes, before);
    EXPECT_EQ(book.LogText(), "Formula error in cell \"Plan1!D3\": unexpected end\n");
    EXPECT_EQ(sheet->FormulaTextOfCell(cell), "Sheet2!A1+5");

    // Renaming a sheet rebuilds the texts from the parsed forms; naming a new
    // sheet does not.
    sheet->Formulas.LookupFormula(2, 3)->Text = "stale";
    // Adding a sheet leaves stored texts alone, while Rename re-renders each formula through the
    // engine, replacing "stale".
    book.NewWorksheet("Sheet2", false);
    EXPECT_EQ(sheet->FormulaTextOfCell(cell), "stale");
    sheet->Rename("Dados");
    EXPECT_EQ(sheet->FormulaTextOfCell(cell), "Sheet2!A1+5");
    // The default engine is put back so the book no longer points at the local engine once the
    // test body ends.
    book.FormulaEngine = &DefaultFormulaEngine();
}

TEST(DefaultHTMLConverter, PlainTextWithoutRuns) {
    TsWorkbook book;
    std::string text;
    TsRichTextParams runs{{1, 1, 0}};
    // Tags are dropped, named and decimal or hex numeric entities are decoded, <br/> becomes a
    // newline, and an unknown entity or a bare '<' stays as text. The run list passed in is
    // cleared, and the <b> adds no run.
    DefaultHTMLConverter().HTMLToRichText(book, *book.DefaultFont(),
                                          "<b>P&amp;G</b> &lt;3<br/>A&#231;&#xE3;o &bogus; 5 < 6",
                                          text, runs);
    EXPECT_EQ(text, "P&G <3\nAção &bogus; 5 < 6");
    EXPECT_TRUE(runs.empty());
}

// ---------------------------------------------------------------------------
// Comments

TEST_F(ContentTest, Comments) {
    // ObtainCell fires no event, and removing a comment the cell does not have changes nothing.
    TCell* cell = sheet->ObtainCell(0, 0);
    sheet->SetCommentInCell(cell, "");
    EXPECT_FALSE(TsWorksheet::CellHasComment(cell));
    EXPECT_EQ(changes, 0);

    EXPECT_EQ(sheet->SetCommentAt(0, 0, "primeira"), cell);
    // Replacing a comment keeps a single entry in Comments.
    sheet->SetCommentInCell(cell, "segunda");
    EXPECT_TRUE(TsWorksheet::CellHasComment(cell));
    EXPECT_EQ(sheet->CommentTextOf(cell), "segunda");
    EXPECT_EQ(sheet->Comments.Count(), 1u);
    EXPECT_EQ(sheet->LookupComment(cell)->Text, "segunda");
    EXPECT_EQ(changes, 2);

    // Removing the comment deletes its entry but fires no change event, so the count stays at 2.
    sheet->SetCommentInCell(cell, "");
    EXPECT_FALSE(TsWorksheet::CellHasComment(cell));
    EXPECT_EQ(sheet->CommentTextOf(cell), "");
    EXPECT_EQ(sheet->Comments.Count(), 0u);
    EXPECT_EQ(changes, 2);
}

// ---------------------------------------------------------------------------
// Hyperlinks

TEST(HyperlinkDisplayText, Targets) {
    struct Case {
        std::string target;
        std::string text;
    };
    // Non-file targets are shown as written, including fragments and percent escapes, and a lone
    // '#' prefix is dropped. For file URLs the scheme matches in any case, escapes are decoded and
    // a bookmark stays after '#'. A drive path loses its leading slash, another host becomes
    // "//host/…", and localhost is dropped.
    const Case cases[] = {
        {"https://www.nfe.fazenda.gov.br/portal", "https://www.nfe.fazenda.gov.br/portal"},
        {"#Sheet2!A1", "Sheet2!A1"},
        {"https://example.com/a#part", "https://example.com/a#part"},
        {"file:///home/ana/notas/maio.xml", Local("/home/ana/notas/maio.xml")},
        {"FILE:///home/ana/Relat%C3%B3rio%20final.xlsx#Plan1!B2",
         Local("/home/ana/Relatório final.xlsx") + "#Plan1!B2"},
        {"file:///C:/Notas/a%20b.xml", Local("C:/Notas/a b.xml")},
        {"file://servidor/compartilhado/x.xml", Local("//servidor/compartilhado/x.xml")},
        {"file://localhost/tmp/x.xml", Local("/tmp/x.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(TsWorksheet::HyperlinkDisplayText(c.target), c.text);
    }
}

TEST_F(ContentTest, HyperlinkOnEmptyCellShowsAndFollowsItsTarget) {
    // Linking an empty cell writes the target as its text, switches it to font 1 and stores the
    // tooltip.
    TCell* cell = sheet->SetHyperlinkAt(0, 0, "https://a.example", "tip");
    EXPECT_TRUE(TsWorksheet::CellHasHyperlink(cell));
    EXPECT_EQ(cell->ContentType, TCellContentType::cctUTF8String);
    EXPECT_EQ(cell->TextValue, "https://a.example");
    EXPECT_EQ(sheet->FontIndexOfCell(cell), 1);
    EXPECT_EQ(sheet->HyperlinkOf(cell).Tooltip, "tip");

    // The text only showed the old link, so it follows the new one.
    sheet->SetHyperlinkInCell(cell, "https://b.example");
    EXPECT_EQ(cell->TextValue, "https://b.example");
    // Changing the target replaces the cell's link rather than adding a second one.
    EXPECT_EQ(sheet->Hyperlinks.Count(), 1u);

    // A text of its own stays.
    sheet->SetTextInCell(cell, "Portal");
    sheet->SetHyperlinkInCell(cell, "https://c.example");
    EXPECT_EQ(cell->TextValue, "Portal");
    EXPECT_EQ(sheet->CellText(cell), "Portal");
    EXPECT_EQ(sheet->LookupHyperlink(cell)->Target, "https://c.example");

    // Removing the link gives the default font back.
    int fontEvents = 0;
    // Removing the link puts back font 0 and fires one font event; HyperlinkOf on an unlinked cell
    // returns an empty record whose Row is 0.
    sheet->OnCellFontChanged = [&](TsWorksheet*, std::uint32_t, std::uint32_t) { ++fontEvents; };
    sheet->SetHyperlinkInCell(cell, "");
    EXPECT_FALSE(TsWorksheet::CellHasHyperlink(cell));
    EXPECT_EQ(sheet->FontIndexOfCell(cell), 0);
    EXPECT_EQ(fontEvents, 1);
    EXPECT_EQ(sheet->Hyperlinks.Count(), 0u);
    EXPECT_EQ(sheet->HyperlinkOf(cell).Target, "");
    EXPECT_EQ(sheet->HyperlinkOf(cell).Row, 0u);
}

TEST_F(ContentTest, HyperlinkKeepsNumbersAndOtherFonts) {
    // A link leaves non-text content as it is, and a cell in the default font still moves to font
    // 1.
    TCell* boolean = sheet->SetBoolAt(0, 0, true);
    sheet->SetHyperlinkInCell(boolean, "#Plan1!B2");
    EXPECT_EQ(boolean->ContentType, TCellContentType::cctBool);
    EXPECT_EQ(sheet->FontIndexOfCell(boolean), 1);

    TCell* bold = sheet->SetTextAt(1, 0, "negrito");
    sheet->SetFontStyleOfCell(bold, TsFontStyles{TsFontStyle::fsbBold});
    // A cell that already has its own font, index 2 here, keeps it both when the link is added and
    // when it is removed.
    sheet->SetHyperlinkInCell(bold, "https://x.example");
    EXPECT_EQ(sheet->FontIndexOfCell(bold), 2);
    sheet->SetHyperlinkInCell(bold, "");
    EXPECT_EQ(sheet->FontIndexOfCell(bold), 2);
}

TEST_F(ContentTest, EmptiedLinkCellShowsItsTarget) {
    TCell* file = sheet->SetHyperlinkAt(0, 0, "file:///home/ana/nota%201.xml");
    // Emptying a linked cell refills it with the target's display text: the file URL becomes a
    // decoded local path.
    sheet->SetTextInCell(file, "");
    EXPECT_EQ(file->TextValue, Local("/home/ana/nota 1.xml"));
    EXPECT_EQ(file->ContentType, TCellContentType::cctUTF8String);

    TCell* web = sheet->SetHyperlinkAt(1, 0, "https://a.example/x%20y");
    sheet->SetTextInCell(web, "Texto");
    // A web target is kept as written, escapes included, and blanking also refills the cell.
    sheet->SetBlankInCell(web);
    EXPECT_EQ(web->TextValue, "https://a.example/x%20y");
    EXPECT_EQ(web->ContentType, TCellContentType::cctUTF8String);
}

// ---------------------------------------------------------------------------
// Merged ranges

TEST_F(ContentTest, MergeAndUnmerge) {
    // A one-cell range is not merged and creates no cells.
    sheet->MergeRange(0, 0, 0, 0);
    EXPECT_EQ(sheet->CellCount(), 0u);
    EXPECT_EQ(sheet->MergedCells.Count(), 0u);

    // Merging creates every cell of the block, 2 × 3 = 6, and marks each one merged; the top-left
    // cell is the base.
    sheet->MergeRange(0, 0, 1, 2);
    EXPECT_EQ(sheet->CellCount(), 6u);
    for (TCell* cell : sheet->Cells.EnumerateAll()) EXPECT_TRUE(TsWorksheet::CellIsMerged(cell));
    TCell* base = sheet->LookupCell(0, 0);
    TCell* corner = sheet->LookupCell(1, 2);
    EXPECT_TRUE(sheet->CellIsMergeBase(base));
    EXPECT_FALSE(sheet->CellIsMergeBase(corner));
    EXPECT_EQ(sheet->MergeBaseOf(corner), base);
    EXPECT_TRUE(sheet->ShareMergedRange(base, corner));
    std::uint32_t r1, c1, r2, c2;
    ASSERT_TRUE(sheet->MergedRangeOf(corner, r1, c1, r2, c2));
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{0, 0, 1, 2}));

    // The same anchor re-sizes the range.
    sheet->MergeRange(0, 0, 0, 1);
    // Re-sizing from the same anchor keeps the cells outside the new range but clears their merged
    // mark, so only A1 and B1 remain merged.
    int merged = 0;
    for (TCell* cell : sheet->Cells.EnumerateAll()) merged += TsWorksheet::CellIsMerged(cell);
    EXPECT_EQ(merged, 2);
    EXPECT_TRUE(TsWorksheet::CellIsMerged(sheet->LookupCell(0, 1)));
    EXPECT_FALSE(TsWorksheet::CellIsMerged(corner));
    EXPECT_EQ(sheet->CellCount(), 6u);
    EXPECT_FALSE(sheet->MergedRangeOf(corner, r1, c1, r2, c2));
    EXPECT_EQ(sheet->MergeBaseOf(corner), nullptr);

    const int before = changes;
    // A cell outside any merge still fires one change event; any cell of a range, not only the
    // base, unmerges it.
    sheet->UnmergeRangeAt(5, 5);
    EXPECT_EQ(changes, before + 1);
    sheet->UnmergeRangeAt(0, 1);
    EXPECT_EQ(sheet->MergedCells.Count(), 0u);
    EXPECT_FALSE(TsWorksheet::CellIsMerged(base));

    // "B2:C4" is read in A1 form, rows 1 to 3 and columns 1 to 2, while text that is not a range
    // is ignored without an error.
    sheet->MergeRangeText("B2:C4");
    EXPECT_TRUE(TsWorksheet::CellIsMerged(sheet->LookupCell(3, 2)));
    sheet->MergeRangeText("not a range");
    EXPECT_EQ(sheet->MergedCells.Count(), 1u);
}

TEST_F(ContentTest, OverlappingMergesAreRefusedAndLeaveTheSheetAlone) {
    sheet->MergeRange(1, 1, 2, 2);  // B2:C3
    const std::size_t cells = sheet->CellCount();
    const int before = changes;
    struct Case {
        std::uint32_t r1, c1, r2, c2;
        std::string message;
    };
    const Case cases[] = {
        {0, 0, 1, 1, "Merged range A1:B2 overlaps the merged range B2:C3."},
        {2, 2, 4, 4, "Merged range C3:E5 overlaps the merged range B2:C3."},
        {0, 2, 5, 2, "Merged range C1:C6 overlaps the merged range B2:C3."},
        {0, 0, 9, 9, "Merged range A1:J10 overlaps the merged range B2:C3."},
        {2, 1, 2, 3, "Merged range B3:D3 overlaps the merged range B2:C3."},
    };
    // Each refused merge leaves the cells, the merges, the events and A1's merged mark as they
    // were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(MessageOf([&] { sheet->MergeRange(c.r1, c.c1, c.r2, c.c2); }), c.message);
        EXPECT_EQ(sheet->CellCount(), cells);
        EXPECT_EQ(sheet->MergedCells.Count(), 1u);
        EXPECT_EQ(changes, before);
        EXPECT_FALSE(TsWorksheet::CellIsMerged(sheet->LookupCell(0, 0)));
    }
    // The same range again changes nothing; neighbours are fine.
    sheet->MergeRange(1, 1, 2, 2);
    EXPECT_EQ(changes, before);
    // D1:E3 covers columns D to E and B4:C4 lies below row 3, so both only touch B2:C3 and are
    // accepted.
    sheet->MergeRange(0, 3, 2, 4);
    sheet->MergeRange(3, 1, 3, 2);
    // Bounds (5, 5, 2, 4) are put in order as rows 2 to 5 and columns 4 to 5, which is E3:F6, and
    // that shares E3 with D1:E3.
    EXPECT_EQ(sheet->MergedCells.Count(), 3u);
    // Bounds given the other way round name the same block.
    EXPECT_EQ(MessageOf([&] { sheet->MergeRange(5, 5, 2, 4); }),
              "Merged range E3:F6 overlaps the merged range D1:E3.");
}

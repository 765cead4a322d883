/*
 * Tests how a worksheet copies whole cells, values, formats and formulas, and how it clears,
 * discards and selects cells. The SpreadsheetCopy fixture gives each test a source workbook with
 * sheet Origem and a separate target workbook with sheet Destino. A copy into `to` therefore
 * crosses workbooks, while a copy to a new sheet of `source` stays inside one. Cross-workbook
 * copies are checked for fonts, number formats and rich-text run fonts being found or added in the
 * target rather than shared by index. A merge base brings its merge, comment and hyperlink along,
 * and a block that would overlap a destination merge is refused before anything changes. A small
 * formula engine defined here lets moved references and sheet lookups by name be checked.
 */
#include "Spreadsheet.h"
#include "SpreadsheetTestSupport.h"

#include <gtest/gtest.h>

namespace spreadsheet::model {
namespace {

// Each test gets two independent workbooks. `from` and `to` point at sheets owned by those fixture
// members, so they stay valid for the whole test body.
struct SpreadsheetCopy : ::testing::Test {
    TsWorkbook source;
    TsWorksheet* from = source.NewWorksheet("Origem", false);
    TsWorkbook target;
    TsWorksheet* to = target.NewWorksheet("Destino", false);

    // A text cell in Courier 12 bold red with the number format "0.000".
    TCell* StyledCell(std::uint32_t row, std::uint32_t col) {
        // The number and its format text are set before the font, so the format the cell ends up
        // with carries both the "0.000" number format and the bold red Courier font.
        TCell* cell = from->ObtainCell(row, col);
        from->SetNumberWithFormatText(cell, 1.25, TsNumberFormat::nfFixed, "0.000");
        from->SetCellFont(cell, "Courier", 12, {fsbBold}, scRed);
        return cell;
    }

    // A FormatIndex only means something in the workbook whose sheet holds the cell, so callers
    // pass `target` for cells of `to` and `source` for cells of `from`.
    const TsCellFormat& FormatOf(const TsWorkbook& book, const TCell* cell) {
        return *book.GetPointerToCellFormat(cell->FormatIndex);
    }
};

TEST_F(SpreadsheetCopy, IntoAnotherWorkbookFontsAndNumberFormatsAreRemapped) {
    // Give the target fonts and formats of its own first, so that sharing by
    // index would show.
    to->SetCellFont(to->ObtainCell(9, 9), "Times", 8, {}, scBlue);
    to->SetNumberWithFormatText(to->ObtainCell(9, 8), 1, TsNumberFormat::nfFixed, "0.0");

    TCell* cell = StyledCell(0, 0);
    TCell* copy = to->ObtainCell(3, 4);
    // The method is called on the destination sheet with the source cell. The copy takes content
    // and formatting but keeps its own position and sheet, as the next checks show.
    to->CloneCellInto(cell, copy);

    EXPECT_EQ(copy->Row, 3u);
    EXPECT_EQ(copy->Col, 4u);
    EXPECT_EQ(copy->Worksheet, to);
    EXPECT_EQ(copy->ContentType, cctNumber);
    EXPECT_EQ(copy->NumberValue, 1.25);
    // Font and number format are compared by content, not by index, because the target already
    // holds its own Times font and "0.0" format, so the source's indexes would point at other
    // entries there.
    const TsFont* font = to->FontOfCell(copy);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FontName, "Courier");
    EXPECT_EQ(font->Size, 12);
    EXPECT_EQ(font->Style, TsFontStyles{fsbBold});
    EXPECT_EQ(font->Color, scRed);
    const TsCellFormat& format = FormatOf(target, copy);
    const TsNumFormatParams* params = target.NumFormatParamsAt(format.NumberFormatIndex);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->ComposeFormatString(), "0.000");

    // A second copy finds what the first one added.
    const int fonts = target.FontCount();
    const int numFormats = target.NumFormatCount();
    to->CloneCellInto(cell, to->ObtainCell(4, 4));
    EXPECT_EQ(target.FontCount(), fonts);
    EXPECT_EQ(target.NumFormatCount(), numFormats);
    EXPECT_EQ(to->LookupCell(4, 4)->FormatIndex, copy->FormatIndex);
}

// Inside one workbook the format list is shared, so both a full clone and CloneFormatOnly keep the
// source's FormatIndex unchanged.
TEST_F(SpreadsheetCopy, WithinOneWorkbookTheFormatIndexIsKept) {
    TCell* cell = StyledCell(0, 0);
    TsWorksheet* other = source.NewWorksheet("Outra", false);
    TCell* copy = other->ObtainCell(1, 1);
    other->CloneCellInto(cell, copy);
    EXPECT_EQ(copy->FormatIndex, cell->FormatIndex);

    TCell* formatOnly = other->ObtainCell(2, 2);
    other->SetTextInCell(formatOnly, "keep");
    // CloneFormatOnly takes only the format, so the "keep" text already in the destination
    // survives.
    other->CloneFormatOnly(cell, formatOnly);
    EXPECT_EQ(formatOnly->FormatIndex, cell->FormatIndex);
    EXPECT_EQ(formatOnly->TextValue, "keep");
}

TEST_F(SpreadsheetCopy, CommentsLinksMergesAndRichText) {
    TCell* cell = from->SetTextAt(0, 0, "ab", {});
    // This font exists only in the source. After the copy, the run's FontIndex must resolve in the
    // target to a font with the same name and colour.
    const int sourceOnly = source.AddFont("Verdana", 14, {fsbItalic}, scGreen);
    cell->RichText = {{1, sourceOnly, 5}};
    from->SetCommentInCell(cell, "note");
    from->SetHyperlinkInCell(cell, "https://example.com/", "tip");
    // The block spans rows 0–1 and columns 0–2, so copied to (5,5) it keeps its size and covers
    // rows 5–6 and columns 5–7.
    from->MergeRange(0, 0, 1, 2);

    TCell* copy = to->ObtainCell(5, 5);
    to->CloneCellInto(cell, copy);
    EXPECT_EQ(copy->TextValue, "ab");
    EXPECT_EQ(to->CommentTextOf(copy), "note");
    EXPECT_EQ(to->HyperlinkOf(copy).Target, "https://example.com/");
    EXPECT_EQ(to->HyperlinkOf(copy).Tooltip, "tip");
    std::uint32_t r1, c1, r2, c2;
    ASSERT_TRUE(to->MergedRangeOf(copy, r1, c1, r2, c2));
    EXPECT_EQ((std::vector<std::uint32_t>{r1, c1, r2, c2}), (std::vector<std::uint32_t>{5, 5, 6, 7}));
    ASSERT_EQ(copy->RichText.size(), 1u);
    EXPECT_EQ(copy->RichText[0].FirstIndex, 1);
    EXPECT_EQ(copy->RichText[0].Extra, 5);
    const TsFont* runFont = target.FontAt(copy->RichText[0].FontIndex);
    ASSERT_NE(runFont, nullptr);
    EXPECT_EQ(runFont->FontName, "Verdana");
    EXPECT_EQ(runFont->Color, scGreen);

    // What the destination held of its own does not outlive the copy.
    TCell* busy = to->SetFormulaAt(8, 8, "=B2");
    to->SetCommentInCell(busy, "old");
    to->CloneCellInto(from->SetNumberAt(3, 3, 1), busy);
    EXPECT_FALSE(busy->Flags.Contains(cfHasFormula));
    EXPECT_EQ(to->Formulas.Count(), 0u);
    EXPECT_EQ(to->CommentTextOf(busy), "");
    EXPECT_EQ(to->Comments.Count(), 1u);  // the comment copied to (5, 5)

    // A cell inside the merged block (not its base) does not take the merge along.
    TCell* inner = from->ObtainCell(1, 1);
    TCell* innerCopy = to->ObtainCell(9, 0);
    to->CloneCellInto(inner, innerCopy);
    EXPECT_FALSE(innerCopy->Flags.Contains(cfMerged));
}

// A merge base whose block would overlap a merged range of the destination
// sheet is refused before anything of the destination changes, and no
// notification is sent.
TEST_F(SpreadsheetCopy, AMergedBlockOverAnOverlappingMergeIsRefusedWhole) {
    TCell* base = from->SetTextAt(0, 0, "new", {});
    from->SetCommentInCell(base, "new note");
    from->SetHyperlinkInCell(base, "https://example.com/new", "");
    // The 2×2 block copied to C3 would become C3:D4, which shares D4 with the existing D4:E5.
    from->MergeRange(0, 0, 1, 1);  // A1:B2

    to->MergeRange(3, 3, 4, 4);  // D4:E5
    TCell* busy = to->SetTextAt(2, 2, "old", {});  // C3: the block C3:D4 overlaps
    const int boldFont = target.AddFont("Courier", 9, {fsbBold}, scBlue);
    busy->RichText = {{2, boldFont, 0}};
    to->SetCellFont(busy, "Times", 11, {}, scRed);
    to->SetCommentInCell(busy, "old note");
    to->SetHyperlinkInCell(busy, "https://example.com/old", "tip");
    TCell* formula = to->SetFormulaAt(2, 3, "=1+1");  // D3 also inside the block

    // Both change events feed one counter, and the cell is snapshotted, so the checks can show
    // that the refusal left the events, the cell count and every part of the cell untouched.
    int changes = 0;
    to->OnCellChanged = [&](TsWorksheet*, std::uint32_t, std::uint32_t) { ++changes; };
    to->OnCellFontChanged = [&](TsWorksheet*, std::uint32_t, std::uint32_t) { ++changes; };
    const TCell before = *busy;
    const std::size_t cells = to->CellCount();

    // The message names both the block the copy would have made and the destination range it
    // overlaps.
    EXPECT_EQ(MessageOf([&] { to->CloneCellInto(base, busy); }),
              "Merged range C3:D4 overlaps the merged range D4:E5.");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(to->CellCount(), cells);
    EXPECT_EQ(busy->TextValue, "old");
    EXPECT_EQ(busy->ContentType, before.ContentType);
    EXPECT_EQ(busy->FormatIndex, before.FormatIndex);
    EXPECT_EQ(busy->Flags, before.Flags);
    ASSERT_EQ(busy->RichText.size(), 1u);
    EXPECT_EQ(busy->RichText[0].FontIndex, boldFont);
    EXPECT_EQ(to->CommentTextOf(busy), "old note");
    EXPECT_EQ(to->HyperlinkOf(busy).Target, "https://example.com/old");
    EXPECT_EQ(to->MergedCells.Count(), 1u);
    EXPECT_FALSE(TsWorksheet::CellIsMerged(busy));
    EXPECT_TRUE(formula->Flags.Contains(cfHasFormula));
    // A lock count of zero after the refused copy shows that notifications are not left locked.
    EXPECT_EQ(to->Workbook->NotificationLock, 0);

    // Where the block fits, the same copy goes through and merges there.
    TCell* room = to->ObtainCell(6, 0);
    to->CloneCellInto(base, room);
    EXPECT_EQ(room->TextValue, "new");
    EXPECT_EQ(to->CommentTextOf(room), "new note");
    EXPECT_TRUE(to->CellIsMergeBase(room));
    EXPECT_TRUE(TsWorksheet::CellIsMerged(to->LookupCell(7, 1)));
    EXPECT_EQ(changes, 2);
}

TEST_F(SpreadsheetCopy, AMergedBlockCopiedNearTheSheetsEndStopsAtItsLastRowAndColumn) {
    TCell* base = from->SetTextAt(0, 0, "block", {});
    from->MergeRange(0, 0, 2, 2);  // A1:C3
    // Last is the highest usable row or column index, one below RowColNone.
    constexpr std::uint32_t Last = RowColNone - 1;
    const struct {
        std::uint32_t row, col, row2, col2;
    } cases[] = {
        {Last, 0, Last, 2},              // on the last row: one row high
        {Last - 1, 5, Last, 7},          // one row short of the block's height
        {10, Last, 12, Last},            // on the last column
        {Last - 1, Last - 1, Last, Last},  // in the corner
    };
    for (const auto& c : cases) {
        // Each case gets a fresh sheet, so blocks from earlier cases cannot overlap; the name is
        // built from the coordinates.
        TsWorksheet* sheet = target.NewWorksheet("End" + std::to_string(c.row % 100) + "_" +
                                                 std::to_string(c.col % 100), false);
        TCell* destination = sheet->ObtainCell(c.row, c.col);
        sheet->CloneCellInto(base, destination);
        std::uint32_t r1, c1, r2, c2;
        ASSERT_TRUE(sheet->MergedRangeOf(destination, r1, c1, r2, c2)) << c.row << "," << c.col;
        EXPECT_EQ(r1, c.row);
        EXPECT_EQ(c1, c.col);
        EXPECT_EQ(r2, c.row2);
        EXPECT_EQ(c2, c.col2);
        // Nine cells is the full 3×3 block. A range whose end had wrapped round to small indexes
        // would cover far more.
        EXPECT_LE(sheet->CellCount(), 9u);  // never the cells of a wrapped range
    }
}

TEST_F(SpreadsheetCopy, ValuesAndFormulas) {
    TCell* number = from->SetNumberAt(0, 0, 7);
    TCell* copy = to->SetTextAt(0, 0, "old");
    to->CloneValueInto(number, copy);
    EXPECT_EQ(copy->ContentType, cctNumber);
    EXPECT_EQ(copy->NumberValue, 7);
    // A null source empties the destination cell.
    to->CloneValueInto(nullptr, copy);
    EXPECT_EQ(copy->ContentType, cctEmpty);

    // The default engine keeps formulas as text: the copy is the same text.
    TCell* formula = from->SetFormulaAt(2, 0, "=A1+1");
    // CloneFormulaTo creates the cell at row 5, column 1 of `to`. The text reads back without its
    // leading "=".
    TCell* formulaCopy = to->CloneFormulaTo(formula, 5, 1);
    EXPECT_TRUE(formulaCopy->Flags.Contains(cfHasFormula));
    EXPECT_EQ(to->FormulaTextOfCell(formulaCopy), "A1+1");
    to->CloneValueInto(number, formulaCopy);  // a value replaces the formula
    EXPECT_FALSE(formulaCopy->Flags.Contains(cfHasFormula));
    EXPECT_EQ(to->Formulas.Count(), 0u);
}

TEST_F(SpreadsheetCopy, ClearingAndDiscarding) {
    TCell* cell = StyledCell(0, 0);
    from->SetTextInCell(cell, "text");
    from->SetCommentInCell(cell, "c");
    const int format = cell->FormatIndex;
    // With true, the format and even the stored TextValue are kept, but the content type becomes
    // empty and the comment goes, so CellText reads as empty.
    from->ClearCell(cell, true);
    EXPECT_EQ(cell->ContentType, cctEmpty);
    EXPECT_EQ(cell->FormatIndex, format);
    EXPECT_EQ(cell->TextValue, "text");
    EXPECT_FALSE(TsWorksheet::CellHasComment(cell));
    EXPECT_EQ(from->CellText(cell), "");

    // With false, the same cell object stays at its position and sheet, but its format returns to
    // 0 and its text is wiped.
    from->ClearCell(cell, false);
    EXPECT_EQ(from->LookupCell(0, 0), cell);
    EXPECT_EQ(cell->FormatIndex, 0);
    EXPECT_EQ(cell->TextValue, "");
    EXPECT_EQ(cell->Row, 0u);
    EXPECT_EQ(cell->Worksheet, from);

    // A merged cell is cleared, not deleted; the block stays merged for a
    // cell inside it but goes when its base is cleared without the format.
    from->SetTextAt(4, 4, "base");
    TCell* inside = from->SetTextAt(4, 5, "in");
    from->MergeRange(4, 4, 4, 5);
    // DiscardCell on a cell inside a merge only clears it: the lookup still finds the same object,
    // still flagged as merged.
    from->DiscardCell(inside);
    ASSERT_EQ(from->LookupCell(4, 5), inside);
    EXPECT_TRUE(inside->Flags.Contains(cfMerged));
    EXPECT_EQ(inside->ContentType, cctEmpty);
    // Clearing the base without keeping its format removes the merge, so (4,5) loses its merged
    // flag.
    from->ClearCell(from->LookupCell(4, 4), false);
    EXPECT_FALSE(from->LookupCell(4, 5)->Flags.Contains(cfMerged));

    TCell* plain = from->SetTextAt(7, 7, "x");
    from->SetHyperlinkInCell(plain, "https://a.example/");
    // An unmerged cell is removed from the sheet, and its hyperlink goes with it.
    from->DiscardCell(plain);
    EXPECT_EQ(from->LookupCell(7, 7), nullptr);
    EXPECT_EQ(from->Hyperlinks.Count(), 0u);
}

TEST_F(SpreadsheetCopy, SelectionAndActiveCell) {
    from->SetTextAt(1, 1, "a");
    from->SetTextAt(1, 2, "b");
    from->MergeRange(1, 1, 2, 2);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> selected;
    from->OnCellSelected = [&](TsWorksheet*, std::uint32_t r, std::uint32_t c) { selected.emplace_back(r, c); };
    from->SetActiveCell(1, 2);  // inside the merged block: its base
    EXPECT_EQ(from->ActiveCellRow, 1u);
    EXPECT_EQ(from->ActiveCellCol, 1u);
    // While notifications are locked, moving the active cell raises no OnCellSelected, so only the
    // first move, to the block's base (1,1), is recorded.
    source.LockNotifications();
    from->SetActiveCell(5, 5);
    source.UnlockNotifications();
    EXPECT_EQ(selected, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 1}}));

    // Each range is row1, col1, row2, col2: A1:B2 and the single cell C5, which is written without
    // a colon.
    from->ReplaceSelection({{0, 0, 1, 1}, {4, 2, 4, 2}});
    EXPECT_EQ(from->SelectionCount(), 2);
    EXPECT_EQ(from->SelectionText(), "A1:B2,C5");
    // The active cell (5,5) lies in neither range, hence -1. After the move to C5 it is in range
    // 1.
    EXPECT_EQ(from->SelectionIndexOfActiveCell(), -1);
    from->SetActiveCell(4, 2);
    EXPECT_EQ(from->SelectionIndexOfActiveCell(), 1);
    // With a comma as the decimal separator, the ranges are joined with ";" instead of ",".
    source.FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(from->SelectionText(), "A1:B2;C5");

    from->SetTextAt(0, 0, "x");
    TCell* kept = from->SetTextAt(4, 2, "y");
    from->SetTextAt(9, 9, "outside");
    // Erasing empties the cells in the selection but keeps them, leaves cells outside alone, and
    // clears the selection itself.
    from->EraseCellsInSelection(true);
    EXPECT_EQ(from->SelectionCount(), 0);
    EXPECT_EQ(kept->ContentType, cctEmpty);
    EXPECT_EQ(from->LookupCell(9, 9)->TextValue, "outside");

    from->ReplaceSelection({{0, 0, 1, 1}, {4, 2, 4, 2}});
    // Unmerged cells in the selection are removed from the sheet. (1,1), the base of the merge
    // B2:C3 made at the start, is only cleared and stays.
    from->DeleteCellsInSelection();
    EXPECT_EQ(from->LookupCell(0, 0), nullptr);
    EXPECT_EQ(from->LookupCell(4, 2), nullptr);
    EXPECT_NE(from->LookupCell(1, 1), nullptr);  // merged: cleared, kept
    EXPECT_NE(from->LookupCell(9, 9), nullptr);
}

// An engine whose formulas are "Sheet!row,col": one reference token naming
// its sheet by position, moved by the copy mode.
class TokenEngine : public TsFormulaEngine {
public:
    // Book is the workbook the tokens were imported into, so Render can turn the sheet index back
    // into a name. Tokens holds the single reference.
    struct Parsed : TsFormulaParser {
        TsWorkbook* Book = nullptr;
        TsFormulaTokens Tokens;
    };
    // The text is split at the first "!" and ",", and the name before "!" becomes a sheet index in
    // the parsing sheet's workbook. The token is passed through ImportTokens, so every parser
    // returned here is a Parsed.
    std::unique_ptr<TsFormulaParser> Parse(TsWorksheet& sheet, std::string_view text, TsFormulaDialect,
                                           std::uint32_t, std::uint32_t) override {
        const std::size_t bang = text.find('!');
        const std::size_t comma = text.find(',');
        TsFormulaToken token;
        token.Kind = 1;
        token.Sheet = sheet.Workbook->WorksheetIndexOfName(text.substr(0, bang));
        token.Row = std::stoi(std::string(text.substr(bang + 1, comma - bang - 1)));
        token.Col = std::stoi(std::string(text.substr(comma + 1)));
        return ImportTokens(sheet, {token});
    }
    // Rendering reverses Parse and takes the name from the workbook the tokens were imported into,
    // so a copied formula names whatever sheet sits at that index in the target book.
    std::string Render(const TsFormulaParser& parsed, TsFormulaDialect, std::uint32_t, std::uint32_t) override {
        const auto& p = static_cast<const Parsed&>(parsed);
        const TsFormulaToken& t = p.Tokens.at(0);
        return p.Book->WorksheetAt(t.Sheet)->Name + "!" + std::to_string(t.Row) + "," + std::to_string(t.Col);
    }
    bool RefersToOtherSheets(const TsFormulaParser&) override { return true; }
    // The copy offset is added to each token's row and column; for example, 5,6 moved by (2,3)
    // becomes 7,9.
    TsFormulaTokens ExportTokens(const TsFormulaParser& parsed, std::int64_t rowOffset,
                                 std::int64_t colOffset) override {
        TsFormulaTokens tokens = static_cast<const Parsed&>(parsed).Tokens;
        for (auto& t : tokens) {
            t.Row += static_cast<std::int32_t>(rowOffset);
            t.Col += static_cast<std::int32_t>(colOffset);
        }
        return tokens;
    }
    // The tokens are bound to the workbook of the sheet they are imported into.
    std::unique_ptr<TsFormulaParser> ImportTokens(TsWorksheet& sheet, const TsFormulaTokens& tokens) override {
        auto parsed = std::make_unique<Parsed>();
        parsed->Book = sheet.Workbook;
        parsed->Tokens = tokens;
        return parsed;
    }
};

TEST_F(SpreadsheetCopy, FormulaReferencesMoveAndFindTheirSheetByName) {
    TokenEngine engine;
    source.FormulaEngine = &engine;
    target.FormulaEngine = &engine;
    target.NewWorksheet("Outra", false);  // at position 1 here, 2 in the source
    source.NewWorksheet("Meio", false);
    source.NewWorksheet("Outra", false);
    source.NewWorksheet("Longe", false);
    TCell* near = from->SetFormulaAt(0, 0, "Outra!5,6");
    TCell* far = from->SetFormulaAt(1, 0, "Longe!0,0");

    // From (0,0) to (2,3) the offset is (+2,+3), so 5,6 becomes 7,9. Outra, at index 2 in the
    // source, is found by name at index 1 in the target, so no sheet is added.
    TCell* copy = to->CloneFormulaTo(near, 2, 3);
    EXPECT_EQ(to->FormulaTextOfCell(copy), "Outra!7,9");
    EXPECT_TRUE(copy->Flags.Contains(cf3dFormula));
    EXPECT_EQ(target.WorksheetCount(), 2);

    // A sheet the target lacks is made there.
    TCell* farCopy = to->CloneFormulaTo(far, 1, 0);
    // `far` sits at (1,0) and is copied to (1,0), so the offset is zero and the reference is
    // unchanged.
    EXPECT_EQ(to->FormulaTextOfCell(farCopy), "Longe!0,0");
    ASSERT_EQ(target.WorksheetCount(), 3);
    EXPECT_EQ(target.WorksheetAt(2)->Name, "Longe");

    // With a second cell, the tokens come back as if moved to it: from (0,0) to (1,0) adds one
    // row, so 5,6 becomes 6,6, and the sheet index stays the source's 2.
    const TsFormulaTokens tokens = from->FormulaTokensOf(near, from->LookupCell(1, 0));
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].Row, 6);
    EXPECT_EQ(tokens[0].Col, 6);
    EXPECT_EQ(tokens[0].Sheet, 2);
    // (5,5) holds no cell, so there are no tokens.
    EXPECT_EQ(from->FormulaTokensOf(from->LookupCell(5, 5)).size(), 0u);

    // The engine is a local of this test, so both workbooks are pointed back at the default engine
    // before it goes out of scope; otherwise they would still refer to it afterwards.
    source.FormulaEngine = &DefaultFormulaEngine();
    target.FormulaEngine = &DefaultFormulaEngine();
}

}  // namespace
}  // namespace spreadsheet::model

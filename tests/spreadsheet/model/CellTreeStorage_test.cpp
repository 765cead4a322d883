// The cell tree's own bookkeeping: cells kept inside the tree's nodes, the
// column span it knows without a walk, and the compact arrays of a cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "SpreadClasses.h"
#include "Spreadsheet.h"

using namespace spreadsheet::model;

namespace {

// The span as a walk over every cell finds it.
std::pair<uint32_t, uint32_t> WalkedSpan(const TsCells& cells) {
    uint32_t first = RowColNone, last = 0;
    for (TCell* cell : cells.EnumerateAll()) {
        first = std::min(first, cell->Col);
        last = std::max(last, cell->Col);
    }
    return {first, last};
}

std::pair<uint32_t, uint32_t> KnownSpan(const TsCells& cells) {
    uint32_t first = 0, last = 0;
    cells.ColumnSpan(first, last);
    return {first, last};
}

}  // namespace

// Every operation that adds, removes or moves cells, in a long random mix on a
// small grid so that columns are often shared, emptied and refilled; after
// each one the span equals a full walk and every cell sits at its own key.
TEST(CellTreeStorage, ColumnSpanFollowsEveryChange) {
    TsCells cells(nullptr);
    EXPECT_EQ(KnownSpan(cells), (std::pair<uint32_t, uint32_t>{RowColNone, 0}));
    std::mt19937 random(20261215);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    for (int step = 0; step < 4000; ++step) {
        const uint32_t r = pick(6), c = pick(8), r2 = pick(6), c2 = pick(8);
        switch (pick(9)) {
        case 0: case 1: case 2: cells.AddCell(r, c); break;
        case 3: case 4: cells.DeleteCell(r, c); break;
        case 5: cells.Exchange(r, c, r2, c2); break;
        case 6: cells.MoveAlongRow(r, c, c2); break;
        case 7: cells.DeleteRowOrCol(c, r % 2 == 0); break;
        default:
            if (pick(20) == 0) cells.Clear();
            else cells.AddCell(r, 8 + pick(3));  // beyond the usual columns
        }
        ASSERT_EQ(KnownSpan(cells), WalkedSpan(cells)) << "after step " << step;
        for (TCell* cell : cells.EnumerateAll())
            ASSERT_EQ(cells.FindCell(cell->Row, cell->Col), cell) << "after step " << step;
    }
}

TEST(CellTreeStorage, ACellKeepsItsAddressWhereverItMoves) {
    TsCells cells(nullptr);
    TCell* a = cells.AddCell(0, 0);
    TCell* b = cells.AddCell(5, 5);
    a->TextValue = "a";
    b->TextValue = "b";
    cells.Exchange(0, 0, 5, 5);  // both present
    EXPECT_EQ(cells.FindCell(5, 5), a);
    EXPECT_EQ(cells.FindCell(0, 0), b);
    EXPECT_EQ(a->Row, 5u);
    EXPECT_EQ(b->Col, 0u);
    cells.Exchange(5, 5, 9, 1);  // only one present
    EXPECT_EQ(cells.FindCell(9, 1), a);
    cells.DeleteRowOrCol(3, true);
    EXPECT_EQ(cells.FindCell(8, 1), a);
    EXPECT_EQ(a->TextValue, "a");
    // A cell added again at an occupied position starts afresh.
    TCell* again = cells.AddCell(0, 0);
    EXPECT_TRUE(again->TextValue.empty());
    EXPECT_EQ(cells.Count(), 2u);
}

// What the writer asks before a save: the exact extent after removals and moves.
TEST(CellTreeStorage, RefreshedUsedRangeAfterRemovalsAndMoves) {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Plan1", false);
    for (uint32_t col : {2u, 5u, 9u, 9u}) sheet->ObtainCell(col == 9 ? 4 : col, col);
    sheet->ObtainCell(7, 9);
    struct Step { const char* what; void (*apply)(TsWorksheet&); uint32_t first, last; };
    const Step steps[] = {
        {"start", [](TsWorksheet&) {}, 2, 9},
        {"inner column gone", [](TsWorksheet& s) { s.DeleteCellRecord(5, 5); }, 2, 9},
        {"one of two last gone", [](TsWorksheet& s) { s.DeleteCellRecord(4, 9); }, 2, 9},
        {"last gone", [](TsWorksheet& s) { s.DeleteCellRecord(7, 9); }, 2, 2},
        {"moved right", [](TsWorksheet& s) { s.SwapCellPositions(2, 2, 3, 6); }, 6, 6},
        {"column record", [](TsWorksheet& s) { s.ObtainColRecord(1); }, 1, 6},
        {"column deleted", [](TsWorksheet& s) { s.Cells.DeleteRowOrCol(0, false); }, 1, 5},
        {"record dropped", [](TsWorksheet& s) { s.DropColRecord(1); }, 5, 5},
        {"cleared", [](TsWorksheet& s) { s.Cells.Clear(); }, RowColNone, 0},
    };
    for (const Step& step : steps) {
        step.apply(*sheet);
        sheet->RefreshUsedRange();
        EXPECT_EQ(sheet->FirstUsedColumn(), step.first) << step.what;
        EXPECT_EQ(sheet->LastUsedColumn(), step.last) << step.what;
    }
}

TEST(CellTreeStorage, CellArraysCopyDeeplyAndReadAsVectors) {
    TCell cell;
    EXPECT_TRUE(cell.RichText.empty());
    EXPECT_EQ(cell.RichText, TsRichTextParams{});
    const TsRichTextParams runs{{1, 2, 3}, {4, 5, 6}};
    cell.RichText = runs;
    cell.CondFormatIndexes.push_back(7);
    TCell copy = cell;
    copy.RichText[0].FontIndex = 9;
    copy.CondFormatIndexes.push_back(8);
    EXPECT_EQ(cell.RichText, runs);
    EXPECT_EQ(cell.CondFormatIndexes, (std::vector<int32_t>{7}));
    EXPECT_EQ(copy.CondFormatIndexes, (std::vector<int32_t>{7, 8}));
    const TsRichTextParams read = copy.RichText;
    EXPECT_EQ(read.front().FontIndex, 9);
    int sum = 0;
    for (TsRichTextParam& run : copy.RichText) sum += run.FirstIndex;
    EXPECT_EQ(sum, 5);
    copy.RichText = {{2, 0, 0}};
    EXPECT_EQ(copy.RichText.size(), 1u);
    copy.RichText = TsRichTextParams{};
    EXPECT_TRUE(copy.RichText.empty());
    EXPECT_EQ(copy.RichText.begin(), copy.RichText.end());
}

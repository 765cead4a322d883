/*
 * Exercises the model's sorted record trees (cells, comments, hyperlinks, formulas, merged ranges,
 * row and column records), the cell-format list, the font lookup and the integer stack. Most tests
 * fill a TsCells tree with AddCell and read it back through enumerators. The Walk helper drains an
 * enumerator's Advance/Current pair into (row, column) pairs, so a whole order can be compared as
 * one vector. Other tests change a tree in place with DeleteRowOrCol, Exchange and MoveAlongRow.
 * They check that the same record pointers are re-keyed, and that owned records and parsers are
 * freed when replaced or when the tree goes.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "SpreadClasses.h"

using namespace spreadsheet::model;

namespace {

using Pos = std::pair<uint32_t, uint32_t>;

// Advance must come before the first Current, and the loop ends at the first false, so an empty
// range gives an empty vector; taking the enumerator by value lets a temporary from EnumerateRange
// be passed straight in.
template <typename TEnum>
std::vector<Pos> Walk(TEnum e) {
    std::vector<Pos> out;
    while (e.Advance()) out.emplace_back(e.Current()->Row, e.Current()->Col);
    return out;
}

// Adds every position of a rows-by-cols block from (0,0), row by row; FillGrid(cells, 10, 10)
// gives 100 cells with rows and columns 0..9.
void FillGrid(TsCells& cells, uint32_t rows, uint32_t cols) {
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c) cells.AddCell(r, c);
}

}  // namespace

// CompareRowCol orders by row first and by column only when rows tie, answering -1, 0 or 1; cases
// 3 and 4 are mirror images so both signs are checked near 2^31, and the column cases do the same
// for the second key.
TEST(SpreadClasses, CompareRowColIsExactForEveryIndex) {
    struct Case { uint32_t r1, c1, r2, c2; int expected; };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {1, 0, 0, 5, 1},
        {0x80000001u, 0, 1, 0, 1},  // 2^31 apart: a 32-bit difference would flip the sign
        {1, 0, 0x80000001u, 0, -1},
        {0, 0xFFFFFFFEu, 0, 0, 1},
        {5, 0, 5, 0x80000000u, -1},
        {0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareRowCol(c.r1, c.c1, c.r2, c.c2), c.expected) << c.r1 << "," << c.c1;
}

// An empty tree answers every lookup with nullptr and every enumerator's first Advance with false,
// including a reverse row walk and the typed comments tree.
TEST(SpreadClasses, EmptyTree) {
    TsCells cells(nullptr);
    EXPECT_EQ(cells.LookupNode(0, 0), nullptr);
    EXPECT_EQ(cells.FirstCell(), nullptr);
    EXPECT_EQ(cells.FirstCellOfRow(0), nullptr);
    EXPECT_EQ(cells.LastCellOfRow(0), nullptr);
    EXPECT_FALSE(cells.EnumerateAll().Advance());
    EXPECT_FALSE(cells.EnumerateRowReverse(0, 0, 5).Advance());
    TsComments comments;
    EXPECT_FALSE(comments.EnumerateAll().Advance());
}

TEST(SpreadClasses, EnumeratorOrdersItsRectangle) {
    TsCells cells(nullptr);
    // The corners come in as rows 5 and 2 and columns 7 and 3, and the enumerator stores them
    // sorted, so StartRow <= EndRow and StartCol <= EndCol hold before any cell exists.
    TsCellEnumerator e(cells, 5, 7, 2, 3, false);
    EXPECT_EQ(e.StartRow, 2u);
    EXPECT_EQ(e.EndRow, 5u);
    EXPECT_EQ(e.StartCol, 3u);
    EXPECT_EQ(e.EndCol, 7u);

    FillGrid(cells, 10, 10);
    // Forward order is row-major inside the rectangle: rows 2..4 times columns 3..5 give nine
    // cells, each row left to right.
    EXPECT_EQ(Walk(cells.EnumerateRange(2, 3, 4, 5)),
              (std::vector<Pos>{{2, 3}, {2, 4}, {2, 5}, {3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}}));
    EXPECT_EQ(Walk(cells.EnumerateRowReverse(4, 3, 5)), (std::vector<Pos>{{4, 5}, {4, 4}, {4, 3}}));
    // A reverse rectangle walk starts at the bottom-right corner (4,5) and goes back to (3,3),
    // with rows descending and columns descending inside each row.
    EXPECT_EQ(Walk(TsCellEnumerator(cells, 4, 5, 3, 3, true)),
              (std::vector<Pos>{{4, 5}, {4, 4}, {4, 3}, {3, 5}, {3, 4}, {3, 3}}));
    // The arguments are column 9 and rows 8..20; only existing cells are yielded, so the 10-row
    // grid stops the walk at row 9.
    EXPECT_EQ(Walk(cells.EnumerateColumn(9, 8, 20)), (std::vector<Pos>{{8, 9}, {9, 9}}));
    EXPECT_EQ(cells.FirstCellOfRow(3)->Col, 0u);
    EXPECT_EQ(cells.LastCellOfRow(3)->Col, 9u);

    std::vector<Pos> viaFor;
    // The enumerator also serves a range-based for; columns 8..30 are clipped to the existing 8
    // and 9.
    for (TCell* cell : cells.EnumerateRow(7, 8, 30)) viaFor.emplace_back(cell->Row, cell->Col);
    EXPECT_EQ(viaFor, (std::vector<Pos>{{7, 8}, {7, 9}}));
}

TEST(SpreadClasses, OpenEndNarrowsToTheLastRow) {
    TsCells cells(nullptr);
    // r takes only the values 0 and 7, so rows 1..6 hold no cells.
    for (uint32_t r = 0; r <= 7; r += 7)
        for (uint32_t c = 0; c < 3; ++c) cells.AddCell(r, c);
    // An open end is narrowed to the last existing row, here 7.
    EXPECT_EQ(cells.EnumerateAll().EndRow, 7u);
    // A reverse walk over the open rectangle starts from the last cell, (7,2).
    TsCellEnumerator reverse(cells, 0, 0, MaxEnumIndex, MaxEnumIndex, true);
    ASSERT_TRUE(reverse.Advance());
    EXPECT_EQ(reverse.CurrentCell()->Row, 7u);
    EXPECT_EQ(reverse.CurrentCell()->Col, 2u);
}

TEST(SpreadClasses, EnumeratorJumpsRowsOnAWideSparseSheet) {
    // 200 rows of 500 cells; a 3-column window must cost a few nodes per row.
    TsCells cells(nullptr);
    FillGrid(cells, 200, 500);
    auto window = cells.EnumerateRange(0, 250, 199, 252);
    size_t count = 0;
    while (window.Advance()) ++count;
    EXPECT_EQ(count, 600u);
    // VisitCount counts the tree nodes touched; 1000 visits for 100000 cells means the walk must
    // jump from one row's window to the next instead of stepping through columns 253..499 and
    // 0..249.
    EXPECT_LE(window.VisitCount(), 200u * 5);

    auto reverse = TsCellEnumerator(cells, 0, 250, 199, 252, true);
    count = 0;
    while (reverse.Advance()) ++count;
    EXPECT_EQ(count, 600u);
    // The reverse walk is held to the same bound of five nodes per row.
    EXPECT_LE(reverse.VisitCount(), 200u * 5);

    // Leaving the row span ends the walk at once, whatever lies behind.
    auto row = cells.EnumerateRow(5, 498, 499);
    count = 0;
    while (row.Advance()) ++count;
    EXPECT_EQ(count, 2u);
    // Two cells at columns 498..499 of row 5 within four visits, although rows 6..199 follow in
    // the tree.
    EXPECT_LE(row.VisitCount(), 4u);
    // The earlier walks left the tree intact.
    EXPECT_NE(cells.FirstCellOfRow(100), nullptr);
}

TEST(SpreadClasses, RowsAndColumnsAtTheBoundaries) {
    TsCells cells(nullptr);
    // Positions are inserted out of order and include indices of 0x80000000 and above.
    const std::vector<Pos> positions{{0xFFFFFFFEu, 0xFFFFFFFEu}, {0, 0}, {0x80000000u, 5},
                                     {1, 0x80000001u}, {0xFFFFFFFEu, 0}, {0, 1}};
    for (const Pos& p : positions) cells.AddCell(p.first, p.second);
    // Sorted by row, then column: (1, 0x80000001) comes before (0x80000000, 5) because row 1 is
    // smaller.
    EXPECT_EQ(Walk(TsCellEnumerator(cells, 0, 0, 0xFFFFFFFEu, 0xFFFFFFFEu, false)),
              (std::vector<Pos>{{0, 0}, {0, 1}, {1, 0x80000001u}, {0x80000000u, 5},
                                {0xFFFFFFFEu, 0}, {0xFFFFFFFEu, 0xFFFFFFFEu}}));
    EXPECT_EQ(cells.LastCell()->Row, 0xFFFFFFFEu);
    EXPECT_EQ(cells.FindCell(0x80000000u, 5)->Row, 0x80000000u);
    // Columns outside the span at the first and last rows end the walk
    // instead of stepping past row 0 or row FFFFFFFF.
    cells.AddCell(0xFFFFFFFFu, 0xFFFFFFFFu);
    // Row FFFFFFFE holds only columns 0 and FFFFFFFE and row FFFFFFFF only column FFFFFFFF, so
    // columns 1..2 hold nothing.
    EXPECT_EQ(Walk(TsCellEnumerator(cells, 0xFFFFFFFEu, 1, 0xFFFFFFFFu, 2, false)),
              std::vector<Pos>{});
    // Row 0 holds columns 0 and 1 only, so its columns 2..3 are empty.
    EXPECT_EQ(Walk(TsCellEnumerator(cells, 0, 2, 0, 3, true)), std::vector<Pos>{});
    // The cell at the last possible position is still reached by a reverse walk.
    EXPECT_EQ(Walk(TsCellEnumerator(cells, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, true)),
              (std::vector<Pos>{{0xFFFFFFFFu, 0xFFFFFFFFu}}));
}

TEST(SpreadClasses, DeleteRowMovesTheRecordsBehind) {
    TsCells cells(nullptr);
    for (uint32_t r = 2; r <= 4; ++r)
        for (uint32_t c = 0; c < 3; ++c) cells.AddCell(r, c)->TextValue = std::to_string(r);
    TCell* moving = cells.FindCell(4, 1);
    // Removes the three cells of row 3 and moves row 4 down by one, so the count goes from 9 to 6.
    cells.DeleteRowOrCol(3, true);
    EXPECT_EQ(cells.Count(), 6u);
    EXPECT_EQ(cells.FindCell(2, 1)->TextValue, "2");
    // The pointer taken at (4,1) before the delete stays valid and is now found at (3,1).
    EXPECT_EQ(cells.FindCell(3, 1), moving);  // the same record, re-keyed
    EXPECT_EQ(moving->Row, 3u);
    EXPECT_EQ(moving->TextValue, "4");
    EXPECT_EQ(cells.FindCell(4, 1), nullptr);

    // Deleting column 0 drops (2,0) and (3,0) and shifts columns 1 and 2 left, so (3,0) now holds
    // the record first added at (4,1).
    cells.DeleteRowOrCol(0, false);
    EXPECT_EQ(Walk(cells.EnumerateAll()), (std::vector<Pos>{{2, 0}, {2, 1}, {3, 0}, {3, 1}}));
    EXPECT_EQ(cells.FindCell(3, 0), moving);
}

TEST(SpreadClasses, DeleteRowShrinksOrMovesMergedRanges) {
    TsMergedCells merged;
    merged.AddRange(3, 0, 3, 2);
    merged.AddRange(2, 0, 5, 0);
    merged.AddRange(6, 1, 7, 1);
    // Row 3 affects each range differently: {3,0,3,2} lies only in it and goes, {2,0,5,0} spans it
    // and shrinks to {2,0,4,0}, and {6,1,7,1} lies below and moves up to {5,1,6,1}.
    merged.DeleteRowOrCol(3, true);
    std::vector<TsCellRange> ranges;
    for (TsCellRange* r : merged.EnumerateAll()) ranges.push_back(*r);
    EXPECT_EQ(ranges, (std::vector<TsCellRange>{{2, 0, 4, 0}, {5, 1, 6, 1}}));

    merged.DeleteRowOrCol(1, false);  // column 1: the one-column range goes
    ranges.clear();
    for (TsCellRange* r : merged.EnumerateAll()) ranges.push_back(*r);
    EXPECT_EQ(ranges, (std::vector<TsCellRange>{{2, 0, 4, 0}}));

    // Overlapping ranges meeting at one anchor leave one range, no leak.
    TsMergedCells overlap;
    overlap.AddRange(1, 0, 3, 0);
    overlap.AddRange(2, 0, 4, 0);
    // {1,0,3,0} shrinks to {1,0,2,0} and {2,0,4,0} moves up to {1,0,3,0}, so both now start at
    // (1,0).
    overlap.DeleteRowOrCol(1, true);
    ASSERT_EQ(overlap.Count(), 1u);
    // The surviving range is the moved one, {1,0,3,0}, not the shrunk {1,0,2,0}.
    EXPECT_EQ(*overlap.FirstRecord(), (TsCellRange{1, 0, 3, 0}));
    EXPECT_EQ(overlap.FindRangeWithCell(3, 0), overlap.FirstRecord());
    // Row 4 is no longer covered by any range.
    EXPECT_EQ(overlap.FindRangeWithCell(4, 0), nullptr);
}

TEST(SpreadClasses, ExchangeAndMoveAlongRow) {
    TsCells cells(nullptr);
    cells.AddCell(0, 0)->TextValue = "a";
    cells.Exchange(0, 0, 5, 5);  // only the first position holds a record
    EXPECT_EQ(cells.FindCell(0, 0), nullptr);
    EXPECT_EQ(cells.FindCell(5, 5)->TextValue, "a");
    cells.Exchange(1, 1, 2, 2);  // neither does
    EXPECT_EQ(cells.Count(), 1u);
    cells.AddCell(0, 0)->TextValue = "b";
    // With both positions occupied the records swap, and each record's Row and Col are rewritten
    // to its new position.
    cells.Exchange(5, 5, 0, 0);
    EXPECT_EQ(cells.FindCell(0, 0)->TextValue, "a");
    EXPECT_EQ(cells.FindCell(5, 5)->TextValue, "b");
    EXPECT_EQ(cells.FindCell(5, 5)->Row, 5u);

    TsCells row(nullptr);
    for (uint32_t c = 0; c < 5; ++c) row.AddCell(1, c)->TextValue = std::string(1, char('a' + c));
    // Takes the record at column 1 ('b') to column 3 and shifts 'c' and 'd' left, so "abcde"
    // becomes "acdbe".
    row.MoveAlongRow(1, 1, 3);
    auto texts = [&] {
        std::string s;
        for (TCell* cell : row.EnumerateRow(1, 0, 9)) s += cell->TextValue;
        return s;
    };
    EXPECT_EQ(texts(), "acdbe");
    // Moving column 4 to column 0 shifts the others right: "acdbe" becomes "eacdb".
    row.MoveAlongRow(1, 4, 0);
    EXPECT_EQ(texts(), "eacdb");
    row.MoveAlongRow(2, 0, 4);  // a row without records: nothing
    EXPECT_EQ(row.Count(), 5u);

    TsMergedCells merged;
    merged.AddRange(0, 0, 1, 2);
    merged.AddRange(5, 5, 5, 6);
    // Exchanging anchors moves the ranges but keeps their shapes: the 2x3 range lands at rows
    // 5..6, columns 5..7, and the 1x2 range at row 0, columns 0..1.
    merged.Exchange(0, 0, 5, 5);
    EXPECT_EQ(*merged.LookupNode(5, 5), (TsCellRange{5, 5, 6, 7}));
    EXPECT_EQ(*merged.LookupNode(0, 0), (TsCellRange{0, 0, 0, 1}));
}

TEST(SpreadClasses, TypedTreesReplaceOnAdd) {
    TsComments comments;
    TsComment* c = comments.AddComment(1, 1, "first");
    // An add at an occupied position returns the existing record with its fields overwritten; it
    // never adds a second record.
    EXPECT_EQ(comments.AddComment(1, 1, "second"), c);
    EXPECT_EQ(c->Text, "second");
    comments.DeleteComment(1, 1);
    EXPECT_EQ(comments.Count(), 0u);

    TsHyperlinks links;
    links.AddHyperlink(0, 0, "http://a", "tip");
    links.AddHyperlink(3, 3, "#Sheet2!A1", "");
    EXPECT_EQ(links.AddHyperlink(0, 0, "http://b", "")->Target, "http://b");
    // Only the link at (3,3) lies inside rows and columns 2..4.
    EXPECT_EQ(Walk(links.EnumerateRange(2, 2, 4, 4)), (std::vector<Pos>{{3, 3}}));

    // Counts its own destructions, so the test sees when TsFormulas frees a formula's parser.
    struct CountingParser : TsFormulaParser {
        int* freed;
        explicit CountingParser(int* f) : freed(f) {}
        ~CountingParser() override { ++*freed; }
    };
    int freed = 0;
    {
        TsFormulas formulas;
        TsFormula* f = formulas.AddFormula(2, 3, "A1+1", std::make_unique<CountingParser>(&freed));
        f->CalcState = csCalculated;
        // Replacing the formula at (2,3) frees the first parser at once and resets CalcState to
        // csNotCalculated.
        formulas.AddFormula(2, 3, "A1+2", std::make_unique<CountingParser>(&freed));
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(f->CalcState, csNotCalculated);
        TCell cell;
        cell.Row = 2;
        cell.Col = 3;
        // FindFormula looks up by the cell's Row and Col.
        EXPECT_EQ(formulas.FindFormula(&cell)->Text, "A1+2");
        EXPECT_EQ(formulas.FindFormula(nullptr), nullptr);
        formulas.AddFormula(0, 0, "1", std::make_unique<CountingParser>(&freed));
    }
    // Destroying the tree frees the two remaining parsers: 1 + 2 = 3.
    EXPECT_EQ(freed, 3);
}

TEST(SpreadClasses, TreeWithoutOwnershipReleasesItsRecords) {
    std::unique_ptr<TsComment> kept;
    {
        // With false the tree does not delete its records, so the test takes them into unique_ptrs
        // that outlive both DeleteAt and the tree.
        TsComments comments(false);
        kept.reset(comments.AddComment(0, 0, "mine"));
        comments.AddComment(0, 1, "also");
        std::unique_ptr<TsComment> second(comments.LookupNode(0, 1));
        comments.DeleteAt(0, 1);
        EXPECT_EQ(second->Text, "also");
    }
    EXPECT_EQ(kept->Text, "mine");
}

TEST(SpreadClasses, CellTreeFillsTheWorksheet) {
    // The address is only compared, never read; it checks that AddCell copies the tree's worksheet
    // into each new cell.
    auto* sheet = reinterpret_cast<TsWorksheet*>(0x1000);
    TsCells cells(sheet);
    TCell* cell = cells.AddCell(3, 4);
    EXPECT_EQ(cell->Worksheet, sheet);
    EXPECT_EQ(cell->Row, 3u);
    EXPECT_EQ(cell->Col, 4u);
    EXPECT_EQ(cell->ContentType, cctEmpty);
    // Pointers stay put across many inserts.
    for (uint32_t r = 0; r < 1000; ++r) cells.AddCell(r, 0);
    // Row 3 also got (3,0) and the tree grew by about 1000 nodes, yet the first record did not
    // move.
    EXPECT_EQ(cells.FindCell(3, 4), cell);
}

TEST(SpreadClasses, RowAndColumnRecordTrees) {
    TsRowRecords rows;
    // Rows are the only key, and 0x80000001 must sort after 1.
    rows.Add(0x80000001u)->Height = 2;
    rows.Add(1)->Height = 1;
    TsRowRecord* r = rows.Lookup(1);
    EXPECT_EQ(r->Row, 1u);
    EXPECT_EQ(r->FormatIndex, 0);
    EXPECT_EQ(rows.First(), r);
    EXPECT_EQ(rows.Last()->Row, 0x80000001u);
    std::vector<uint32_t> order;
    for (TsRowRecord* rec : rows) order.push_back(rec->Row);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 0x80000001u}));
    // Delete reports whether a record was there, so a second delete of row 1 gives false.
    EXPECT_TRUE(rows.Delete(1));
    EXPECT_FALSE(rows.Delete(1));
    TsColRecords cols;
    EXPECT_EQ(cols.Add(7)->Col, 7u);
    EXPECT_EQ(cols.Count(), 1u);
}

TEST(SpreadClasses, CellFormatListFindsByItsEqualityRule) {
    TsCellFormatList list(false);
    TsCellFormat base;
    EXPECT_EQ(list.PositionOf(base), -1);
    // PositionOf gives -1 on an empty list; AddOrFind appends and returns the new index, 0.
    EXPECT_EQ(list.AddOrFind(base), 0);

    TsCellFormat bold = base;
    bold.UsedFormattingFields.Include(uffFont);
    bold.FontIndex = 2;
    bold.Name = "Bold";
    EXPECT_EQ(list.AddOrFind(bold), 1);

    TsCellFormat same = bold;
    same.Name = "Other name";
    same.ID = 99;
    same.HorAlignment = haRight;  // not marked as used: ignored
    // same differs from bold only in Name, ID and an alignment that is not marked as used, so it
    // matches index 1, and the stored entry keeps haDefault.
    EXPECT_EQ(list.AddOrFind(same), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1)->HorAlignment, haDefault);

    TsCellFormat edge = base;  // an edge outside the border set still counts
    edge.BorderStyles[static_cast<size_t>(cbSouth)].LineStyle = lsThick;
    EXPECT_EQ(list.AddOrFind(edge), 2);

    TsCellFormat unlocked = base;
    unlocked.Protection = {};
    // Clearing Protection makes a new entry, index 3.
    EXPECT_EQ(list.AddOrFind(unlocked), 3);

    TsCellFormat numbered = base;
    numbered.UsedFormattingFields.Include(uffNumberFormat);
    numbered.NumberFormatText = "0.00";
    EXPECT_EQ(list.AddOrFind(numbered), 4);
    numbered.NumberFormatText = "0.0";
    // The number format text is compared exactly, so "0.00" and "0.0" become entries 4 and 5.
    EXPECT_EQ(list.AddOrFind(numbered), 5);

    TsCellFormat filled = base;
    filled.UsedFormattingFields.Include(uffBackground);
    filled.Background = {fsSolidFill, scRed, scRed};
    EXPECT_EQ(list.AddOrFind(filled), 6);
    filled.Background.BgColor = scBlue;
    // Changing only the background colour also gives a new entry.
    EXPECT_EQ(list.AddOrFind(filled), 7);

    EXPECT_EQ(list.FindIndexOfName("Bold"), 1);
    // Names are matched case-sensitively.
    EXPECT_EQ(list.FindIndexOfName("bold"), -1);
    list.Items(3)->ID = 42;
    EXPECT_EQ(list.FindIndexOfID(42), 3);
    // Items checks its index: with 8 entries (0..7), both 8 and -1 throw.
    EXPECT_THROW(list.Items(8), runtime::Exception);
    EXPECT_THROW(list.Items(-1), runtime::Exception);

    list.Delete(1);
    EXPECT_EQ(list.Count(), 7);
    // Delete shifts the later entries down, so ID 42 moves from 3 to 2.
    EXPECT_EQ(list.FindIndexOfID(42), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);

    TsCellFormatList dup(true);
    dup.AddOrFind(base);
    // The new entry must equal its source, although that source lives in the list being grown.
    EXPECT_EQ(dup.AddOrFind(*dup.Items(0)), 1);  // copying an entry of the list itself
    EXPECT_EQ(dup.Items(1)->Protection, base.Protection);
}

TEST(SpreadClasses, FindFontInListAndIntegerStack) {
    std::vector<std::unique_ptr<TsFont>> fonts;
    fonts.push_back(TsFont::CreateWith("Arial", 10, {}, scBlack, fvpNormal));
    fonts.push_back(TsFont::CreateWith("Arial", 10, {fsbBold}, scBlack, fvpNormal));
    // Names match regardless of case and sizes within a small tolerance: 10.0005 matches 10 but
    // 10.002 does not; the style and the vertical position must match exactly.
    EXPECT_EQ(FindFontInList(fonts, "arial", 10.0005, {fsbBold}, scBlack, fvpNormal), 1);
    EXPECT_EQ(FindFontInList(fonts, "ARIAL", 10.002, {fsbBold}, scBlack, fvpNormal), -1);
    EXPECT_EQ(FindFontInList(fonts, "Arial", 10, {}, scBlack, fvpSubscript), -1);
    std::vector<TsFont*> raw{fonts[0].get()};
    // The same lookup works on a vector of raw pointers.
    EXPECT_EQ(FindFontInList(raw, "Arial", 10, {}, scBlack, fvpNormal), 0);

    TsIntegerStack stack;
    // Pop on an empty stack returns -1 instead of throwing; pushed values come back last-in
    // first-out.
    EXPECT_EQ(stack.Pop(), -1);
    stack.Push(3);
    stack.Push(-7);
    EXPECT_EQ(stack.Pop(), -7);
    EXPECT_EQ(stack.Pop(), 3);
    EXPECT_EQ(stack.Pop(), -1);
}

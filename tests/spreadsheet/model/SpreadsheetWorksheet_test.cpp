// The worksheet: cell access with the inherited format, the used range the
// writer relies on, row and column records, sizes and length units.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SpreadFormat.h"
#include "Spreadsheet.h"

using namespace spreadsheet::model;

namespace {

// All bits set: the value FirstUsedRow and FirstUsedColumn give when nothing is used. It is also
// passed as a row to check that no record is made for it.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Each test gets a fresh workbook with one sheet, "Plan1"; book is built first because it is
// declared first.
struct SheetTest : ::testing::Test {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Plan1", false);
};

}  // namespace

// The default column width is 25.4 mm, which is 72 pt. The default row height is 15 pt, that is 15
// * 25.4 / 72 ≈ 5.2917 mm.
TEST_F(SheetTest, DefaultsOfANewSheet) {
    EXPECT_EQ(sheet->Options.Raw(), 0x43u);
    EXPECT_EQ(sheet->Protection.Raw(), 2047u);
    EXPECT_EQ(sheet->TabColor, scNotDefined);
    EXPECT_EQ(sheet->ZoomFactor, 1.0);
    EXPECT_EQ(sheet->BiDiMode, TsBiDiMode::bdDefault);
    ASSERT_NE(sheet->PageLayout, nullptr);
    EXPECT_FLOAT_EQ(sheet->DefaultColWidth, 25.4f);
    EXPECT_EQ(sheet->DefaultRowHeight, static_cast<float>(15 * 25.4 / 72));
    // One char is 10 * 0.5484375 * 25.4 / 72 ≈ 1.9347 mm for the default font, so 25.4 mm reads as
    // 13.13 chars.
    EXPECT_EQ(Format("%.2f", sheet->ColWidthIn(0, TsSizeUnits::suChars)), "13.13");
    EXPECT_EQ(Format("%.2f", sheet->RowHeightIn(0, TsSizeUnits::suPoints)), "15.00");
    EXPECT_NEAR(sheet->DefaultColWidthIn(TsSizeUnits::suPoints), 72, 1e-5);
    EXPECT_NEAR(sheet->DefaultRowHeightIn(TsSizeUnits::suMillimeters), 5.2917, 1e-4);
}

// On an empty sheet the first row and column are kNone and the last ones are 0. Cells and row and
// column records widen the range at once. Deletions do not shrink it until RefreshUsedRange
// recomputes it from what is left, here the single cell at row 0, column 3.
TEST_F(SheetTest, UsedRangeWidensUntilRefreshed) {
    EXPECT_EQ(sheet->FirstUsedRow(), kNone);
    EXPECT_EQ(sheet->FirstUsedColumn(), kNone);
    EXPECT_EQ(sheet->LastUsedRow(), 0u);
    EXPECT_EQ(sheet->LastUsedColumn(), 0u);

    sheet->ObtainCell(0, 3);
    EXPECT_EQ(sheet->FirstUsedRow(), 0u);
    EXPECT_EQ(sheet->FirstUsedColumn(), 3u);
    EXPECT_EQ(sheet->LastUsedRow(), 0u);
    EXPECT_EQ(sheet->LastUsedColumn(), 3u);
    sheet->ObtainCell(5, 1);
    EXPECT_EQ(sheet->FirstUsedColumn(), 1u);
    EXPECT_EQ(sheet->LastUsedRow(), 5u);

    // Records count too.
    sheet->ObtainRowRecord(9);
    sheet->ObtainColRecord(7);
    EXPECT_EQ(sheet->LastUsedRow(), 9u);
    EXPECT_EQ(sheet->LastUsedColumn(), 7u);

    // Removing never narrows until the refresh.
    sheet->DropRowRecord(9);
    sheet->DropColRecord(7);
    sheet->DeleteCellRecord(5, 1);
    EXPECT_EQ(sheet->LastUsedRow(), 9u);
    EXPECT_EQ(sheet->FirstUsedColumn(), 1u);
    sheet->RefreshUsedRange();
    EXPECT_EQ(sheet->FirstUsedRow(), 0u);
    EXPECT_EQ(sheet->FirstUsedColumn(), 3u);
    EXPECT_EQ(sheet->LastUsedRow(), 0u);
    EXPECT_EQ(sheet->LastUsedColumn(), 3u);

    sheet->DeleteCellRecord(0, 3);
    // RefreshAllUsedRanges refreshes this sheet too, so with no cell left the range is back to the
    // empty values.
    book.RefreshAllUsedRanges();
    EXPECT_EQ(sheet->FirstUsedRow(), kNone);
    EXPECT_EQ(sheet->LastUsedColumn(), 0u);
    // A record alone is a used row.
    sheet->SetRowHeight(4, 20, TsSizeUnits::suPoints);
    EXPECT_EQ(sheet->FirstUsedRow(), 4u);
    EXPECT_EQ(sheet->LastUsedRow(), 4u);
    // FirstUsedColumn(true) stays kNone even though row 4 now counts as used.
    EXPECT_EQ(sheet->FirstUsedColumn(true), kNone);
}

// A new cell takes its row's format when the row has one, otherwise its column's, otherwise 0. So
// (2,4) gets 7, (3,4) gets 9 and (3,5) gets 0.
TEST_F(SheetTest, NewCellsInheritTheRowFormatBeforeTheColumnFormat) {
    sheet->SetRowFormatIndex(2, 7);
    sheet->SetColFormatIndex(4, 9);
    EXPECT_EQ(sheet->ObtainCell(2, 4)->FormatIndex, 7);
    EXPECT_EQ(sheet->ObtainCell(3, 4)->FormatIndex, 9);
    EXPECT_EQ(sheet->ObtainCell(3, 5)->FormatIndex, 0);
    // A row without a record reads format 0.
    EXPECT_EQ(sheet->RowFormatIndex(99), 0);
    EXPECT_TRUE(sheet->AnyRowFormatted());
    EXPECT_TRUE(sheet->AnyColFormatted());
    // Row kNone gets no record from SetRowFormatIndex.
    sheet->SetRowFormatIndex(kNone, 3);
    EXPECT_EQ(sheet->LookupRowRecord(kNone), nullptr);
}

// LookupCell never creates a cell. ObtainCell creates one only the first time and then returns the
// same pointer, which FindCell also finds. The Next… methods return the next existing cell in the
// column or row, or nullptr past the last one or in an empty line.
TEST_F(SheetTest, LookupObtainAndNeighbours) {
    EXPECT_EQ(sheet->LookupCell(0, 0), nullptr);
    TCell* cell = sheet->ObtainCell(1, 1);
    EXPECT_EQ(sheet->ObtainCell(1, 1), cell);
    EXPECT_EQ(sheet->FindCell(1, 1), cell);
    EXPECT_EQ(cell->Worksheet, sheet);
    EXPECT_EQ(cell->ContentType, TCellContentType::cctEmpty);
    sheet->ObtainCell(4, 1);
    sheet->ObtainCell(1, 6);

    EXPECT_EQ(sheet->NextCellDownInColumn(1, 1), sheet->LookupCell(4, 1));
    EXPECT_EQ(sheet->NextCellDownInColumn(4, 1), nullptr);  // at the last used row
    EXPECT_EQ(sheet->NextCellDownInColumn(9, 1), nullptr);
    EXPECT_EQ(sheet->NextCellDownInColumn(0, 2), nullptr);
    EXPECT_EQ(sheet->NextCellRightInRow(1, 1), sheet->LookupCell(1, 6));
    EXPECT_EQ(sheet->NextCellRightInRow(1, 6), nullptr);
    EXPECT_EQ(sheet->NextCellRightInRow(4, 1), nullptr);

    EXPECT_FALSE(sheet->RowHasNoCells(1));
    EXPECT_TRUE(sheet->RowHasNoCells(2));
    sheet->ObtainColRecord(3);
    EXPECT_EQ(sheet->CellCountInRow(1), 3u);  // two cells and the column record
    // Row 2 is the third row. Column 27 comes after A to Z (0 to 25) and AA (26), so the reference
    // is "AB3".
    EXPECT_EQ(TsWorksheet::CellRefText(2, 27), "AB3");
}

// SwapCellPositions exchanges two cells along with their comments, so the row reads c, b, a.
// RelocateColumn(2, 0) moves column 2 to 0 and shifts the others right, giving a, c, b. It fires
// no OnCellChanged and leaves the notification lock at 0. The moved cell's Col and its comment
// follow.
TEST_F(SheetTest, SwapAndRelocateMoveCellsCommentsAndLinks) {
    sheet->SetTextAt(0, 0, "a");
    sheet->SetCommentAt(0, 0, "note");
    sheet->SetTextAt(0, 1, "b");
    sheet->SetTextAt(0, 2, "c");
    sheet->SwapCellPositions(0, 0, 0, 2);
    EXPECT_EQ(sheet->CellTextAt(0, 0), "c");
    EXPECT_EQ(sheet->CellTextAt(0, 2), "a");
    EXPECT_EQ(sheet->CommentTextOf(sheet->LookupCell(0, 2)), "note");

    int changes = 0;
    sheet->OnCellChanged = [&](TsWorksheet*, std::uint32_t, std::uint32_t) { ++changes; };
    sheet->RelocateColumn(2, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(book.NotificationLock, 0);
    EXPECT_EQ(sheet->CellTextAt(0, 0), "a");
    EXPECT_EQ(sheet->CellTextAt(0, 1), "c");
    EXPECT_EQ(sheet->CellTextAt(0, 2), "b");
    EXPECT_EQ(sheet->LookupCell(0, 0)->Col, 0u);
    EXPECT_EQ(sheet->CommentTextOf(sheet->LookupCell(0, 0)), "note");
}

// ---------------------------------------------------------------------------
// Lengths

TEST(WorkbookLengths, ConvertLengthEveryUnitBothWays) {
    // Each case gives a length in one unit and the same length in millimetres, worked by hand. One
    // char is 10 * 0.5484375 pt, so 72 pt (25.4 mm) is about 13.128 chars. Points convert at 72
    // per 25.4 mm.
    TsWorkbook book;  // font 0 is Arial 10
    struct Case {
        TsSizeUnits unit;
        double value;  // in `unit`
        double mm;     // the same length in millimetres, by hand
    };
    const Case cases[] = {
        {TsSizeUnits::suChars, 1, 10 * 0.5484375 * 25.4 / 72},
        {TsSizeUnits::suChars, 13.128205128205128, 25.4},
        {TsSizeUnits::suLines, 1, 13 * 25.4 / 72},
        {TsSizeUnits::suLines, 6.9, 25.4},
        {TsSizeUnits::suMillimeters, 3.5, 3.5},
        {TsSizeUnits::suCentimeters, 1, 10},
        {TsSizeUnits::suPoints, 72, 25.4},
        {TsSizeUnits::suInches, 1, 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        EXPECT_NEAR(book.ConvertLength(c.value, c.unit, TsSizeUnits::suMillimeters), c.mm, 1e-9);
        EXPECT_NEAR(book.ConvertLength(c.mm, TsSizeUnits::suMillimeters, c.unit), c.value, 1e-9);
        // Converting to the same unit returns the value exactly, not just within the tolerance.
        EXPECT_EQ(book.ConvertLength(c.value, c.unit, c.unit), c.value);
    }
    // 2.54 cm is one inch, which is 72 pt.
    EXPECT_NEAR(book.ConvertLength(2.54, TsSizeUnits::suCentimeters, TsSizeUnits::suPoints), 72,
                1e-9);

    // 42 is outside the enum. A bad source unit and a bad target unit both throw "Unit not
    // supported.". ADD_FAILURE lets the loop go on to the second pair.
    const auto bad = static_cast<TsSizeUnits>(42);
    for (auto [from, to] : {std::pair{bad, TsSizeUnits::suPoints}, std::pair{TsSizeUnits::suPoints, bad}}) {
        try {
            book.ConvertLength(1, from, to);
            ADD_FAILURE() << "no error";
        } catch (const ESpreadsheet& error) {
            EXPECT_EQ(error.Message(), "Unit not supported.");
        }
    }
}

// Setting a width or height makes that record custom and reads back the value in the unit it was
// given.
TEST_F(SheetTest, RowHeightsAndColumnWidths) {
    sheet->SetColWidth(2, 20, TsSizeUnits::suChars);
    EXPECT_NEAR(sheet->ColWidthIn(2, TsSizeUnits::suChars), 20, 1e-5);
    EXPECT_EQ(sheet->LookupColRecord(2)->WidthType, TsColWidthType::cwtCustom);
    sheet->SetRowHeight(3, 30, TsSizeUnits::suPoints, TsRowHeightType::rhtCustom);
    EXPECT_NEAR(sheet->RowHeightIn(3, TsSizeUnits::suPoints), 30, 1e-5);

    // A record of the default type reads the sheet default.
    sheet->SetRowFormatIndex(6, 1);
    EXPECT_NEAR(sheet->RowHeightIn(6, TsSizeUnits::suPoints), 15, 1e-5);
    // Row 6 has a record carrying format 1, so it is not a default record. Row 7 has none:
    // IsDefaultRecord accepts the nullptr LookupRowRecord returns and reports true.
    EXPECT_FALSE(TsWorksheet::IsDefaultRecord(sheet->LookupRowRecord(6)));
    EXPECT_TRUE(TsWorksheet::IsDefaultRecord(sheet->LookupRowRecord(7)));

    // Hidden rows and columns keep their size.
    int rowEvents = 0;
    sheet->OnRowChanged = [&](TsWorksheet*, std::uint32_t) { ++rowEvents; };
    sheet->SetRowHidden(3);
    EXPECT_TRUE(sheet->RowIsHidden(3));
    sheet->SetRowHeight(3, 50, TsSizeUnits::suPoints);
    EXPECT_NEAR(sheet->RowHeightIn(3, TsSizeUnits::suPoints), 30, 1e-5);
    // Hiding and then resizing the hidden row give one row event between them, and the height
    // stays 30 pt.
    EXPECT_EQ(rowEvents, 1);
    sheet->SetColHidden(2);
    sheet->SetColWidth(2, 5, TsSizeUnits::suChars);
    EXPECT_NEAR(sheet->ColWidthIn(2, TsSizeUnits::suChars), 20, 1e-5);
    EXPECT_TRUE(sheet->ColIsHidden(2));
    EXPECT_FALSE(sheet->ColIsHidden(3));

    sheet->SetDefaultColWidth(10, TsSizeUnits::suChars);
    EXPECT_NEAR(sheet->DefaultColWidthIn(TsSizeUnits::suChars), 10, 1e-5);
    // Row 0 has no record, so it follows the new default height.
    sheet->SetDefaultRowHeight(20, TsSizeUnits::suPoints);
    EXPECT_NEAR(sheet->RowHeightIn(0, TsSizeUnits::suPoints), 20, 1e-5);

    TsRowRecord record;
    record.Height = 12;
    record.HeightType = TsRowHeightType::rhtCustom;
    record.FormatIndex = 0;
    // SetRowRecord stores the given record with its Row set to 8.
    sheet->SetRowRecord(8, record);
    EXPECT_FLOAT_EQ(sheet->LookupRowRecord(8)->Height, 12);
    EXPECT_EQ(sheet->LookupRowRecord(8)->Row, 8u);

    // A row page break is kept as an option on the row's record. Column 2 is still the lowest
    // column record, below the break's column 4.
    sheet->AddRowPageBreak(10);
    sheet->AddColPageBreak(4);
    EXPECT_TRUE(sheet->LookupRowRecord(10)->Options.Contains(TsRowColOption::rcoPageBreak));
    EXPECT_TRUE(sheet->IsColPageBreak(4));
    EXPECT_FALSE(sheet->IsColPageBreak(5));
    EXPECT_EQ(sheet->FirstColRecord()->Col, 2u);
    sheet->DropAllColRecords();
    EXPECT_EQ(sheet->FirstColRecord(), nullptr);
}

// A row with no cells has a font height of 0, so its automatic height falls back to the default 15
// pt. With an 18 pt cell next to a default-font cell, both the font height and the automatic
// height become 18 pt in mm. A custom 40 pt height then wins over the font.
TEST_F(SheetTest, FontRowHeightAndAutomaticHeight) {
    EXPECT_EQ(sheet->FontRowHeight(0), 0);
    EXPECT_NEAR(sheet->RowHeightOrAuto(0), 15 * 25.4 / 72, 1e-5);
    sheet->SetTextAt(0, 0, "a");
    sheet->SetCellFont(sheet->SetTextAt(0, 1, "b"), "Arial", 18, {}, scBlack);
    EXPECT_NEAR(sheet->FontRowHeight(0), 18 * 25.4 / 72, 1e-9);
    EXPECT_NEAR(sheet->RowHeightOrAuto(0), 18 * 25.4 / 72, 1e-9);
    sheet->SetRowHeight(0, 40, TsSizeUnits::suPoints, TsRowHeightType::rhtCustom);
    EXPECT_NEAR(sheet->RowHeightOrAuto(0), 40 * 25.4 / 72, 1e-5);
}

TEST_F(SheetTest, SheetPropertiesAndCellNotifications) {
    int zooms = 0;
    sheet->OnZoomChanged = [&](TsWorksheet*) { ++zooms; };
    sheet->ChangeZoom(1.0);
    sheet->ChangeZoom(1.5);
    sheet->ChangeZoom(NAN);
    EXPECT_EQ(zooms, 2);
    // The arguments are the top row, then the left column.
    sheet->SetTopLeftVisible(3, 4);
    EXPECT_EQ(sheet->TopRow, 3u);
    EXPECT_EQ(sheet->LeftCol, 4u);
    EXPECT_EQ(sheet->FormatSettingsCopy().ShortDateFormat, book.FormatSettings.ShortDateFormat);

    std::vector<std::pair<std::uint32_t, std::uint32_t>> changed;
    // Cell changes are reported as (row, column). Setting text while reading fires nothing. Hiding
    // row 5 is reported as a change at column 0 of that row.
    sheet->OnCellChanged = [&](TsWorksheet*, std::uint32_t r, std::uint32_t c) {
        changed.emplace_back(r, c);
    };
    sheet->SetTextAt(2, 3, "x");
    book.IOState = TsWorkbookIOState::iosReading;
    sheet->SetTextAt(2, 4, "quiet while reading");
    book.IOState = TsWorkbookIOState::iosIdle;
    sheet->SetRowHidden(5);
    EXPECT_EQ(changed, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, 3}, {5, 0}}));
}

#include "Spreadsheet.h"

#include "ThreadCpuTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace spreadsheet::model {
namespace {

// A GIF header of w by h pixels (96 dpi).
TMemoryStream GifStream(unsigned w, unsigned h) {
    const std::uint8_t bytes[] = {'G', 'I', 'F', '8', '9', 'a', std::uint8_t(w), std::uint8_t(w >> 8),
                                  std::uint8_t(h), std::uint8_t(h >> 8), 0, 0, 0,
                                  ',', 0, 0, 0, 0, std::uint8_t(w), std::uint8_t(w >> 8),
                                  std::uint8_t(h), std::uint8_t(h >> 8), 0};
    TMemoryStream stream;
    stream.WriteBuffer(bytes, sizeof bytes);
    return stream;
}

struct SheetFixture : ::testing::Test {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Plan", false);
};

using SpreadsheetImages = SheetFixture;

// A picture whose header gives an impossible size is refused like any other
// damaged picture: the workbook logs its message and keeps nothing.
TEST_F(SpreadsheetImages, PicturesOfImpossibleSizeAreNotSupported) {
    const char* pictures[] = {"<svg width=\"1e30\" height=\"1\">", "<svg width=\"-5in\" height=\"1in\">"};
    for (const char* svg : pictures) {
        SCOPED_TRACE(svg);
        book.ErrorLog.clear();
        TMemoryStream stream;
        stream.WriteText(svg);
        EXPECT_EQ(book.LoadEmbeddedObject(stream, "picture.svg"), -1);
        EXPECT_EQ(book.EmbeddedObjCount(), 0);
        EXPECT_EQ(book.LogText(), "Image format not supported.\n");
    }
    TMemoryStream gif = GifStream(0, 16);
    EXPECT_EQ(book.LoadEmbeddedObject(gif, "empty.gif"), -1);
    TMemoryStream svg;
    svg.WriteText("<svg width=\"1in\" height=\"2in\">");
    EXPECT_EQ(book.LoadEmbeddedObject(svg, "ok.svg"), 0);
}

// Offsets and scaled sizes must be lengths a drawing can hold: not negative,
// numbers, and no longer than its largest coordinate; without its embedded
// object the scales must be finite factors, not negative.
TEST_F(SpreadsheetImages, PicturesNoDrawingCanHoldAreRefusedWhenPlaced) {
    TMemoryStream gif = GifStream(96, 48);  // 25.4 by 12.7 mm
    ASSERT_EQ(book.LoadEmbeddedObject(gif, "p.gif"), 0);
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const double largestScale = ImageLargestLength / 25.4;
    const struct {
        double offsetX, offsetY, scaleX, scaleY;
        int index;
    } refused[] = {
        {0, 0, inf, 1, 0},   {0, 0, 1, -inf, 0}, {0, 0, nan, 1, 0}, {0, 0, 1, nan, 0},
        {inf, 0, 1, 1, 0},   {0, nan, 1, 1, 0},
        {0, 0, 1e308, 1, 0},  // a finite scale whose width is not
        {0, 0, inf, 1, 7},    // no such picture
        {0, 0, -1, 1, 7},
        {0, 0, -5, 1, 0},     {0, 0, 1, -1e-9, 0}, {-1, 0, 1, 1, 0}, {0, -1e-300, 1, 1, 0},
        {1e19, 0, -1e19, 1, 0}, {-1e19, 0, 1e19, 1, 0}, {0, 1e19, 1, -1e19, 0}, {0, -1e19, 1, 1e19, 0},
        {ImageLargestLength * 1.000001, 0, 1, 1, 0}, {0, 0, largestScale * 1.000001, 1, 0},
        {0, 0, 1, 2 * largestScale * 1.000001, 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.offsetX << " " << c.offsetY << " " << c.scaleX << " "
                                        << c.scaleY << " " << c.index);
        book.ErrorLog.clear();
        EXPECT_EQ(sheet->PlaceImage(1, 1, c.offsetX, c.offsetY, c.scaleX, c.scaleY, c.index), -1);
        EXPECT_EQ(sheet->ImageCount(), 0);
        EXPECT_EQ(book.LogText(), "Image size not supported.\n");
    }
    book.ErrorLog.clear();
    EXPECT_EQ(sheet->PlaceImage(0, 0, 0, 0, 1e7, 1e7, 0), 0);
    EXPECT_EQ(sheet->PlaceImage(0, 0, 0, 0, 1e300, 0, 7), 1);
    EXPECT_EQ(sheet->PlaceImage(0, 0, ImageLargestLength, ImageLargestLength, largestScale * 0.999999,
                                2 * largestScale * 0.999999, 0),
              2);
    EXPECT_EQ(sheet->PlaceImage(0, 0, 0, -0.0, 0, 0, 0), 3);
    EXPECT_TRUE(book.ErrorLog.empty()) << book.LogText();
}

TEST_F(SpreadsheetImages, ImageRecordsArePlacedCopiedAndDropped) {
    EXPECT_EQ(sheet->PlaceImage(2, 3, 1.5, 2.5, 2, 3, 0), 0);
    EXPECT_EQ(sheet->PlaceImage(0, 0, 0, 0, 1, 1, 7), 1);
    EXPECT_TRUE(book.AnySheetHasImages());
    const TsImage copy = sheet->CopyImageAt(0);
    EXPECT_EQ(copy.Row, 2u);
    EXPECT_EQ(copy.Col, 3u);
    EXPECT_EQ(copy.OffsetX, 1.5);
    EXPECT_EQ(copy.OffsetY, 2.5);
    EXPECT_EQ(copy.ScaleX, 2);
    EXPECT_EQ(copy.ScaleY, 3);
    EXPECT_EQ(copy.Index, 0);
    EXPECT_EQ(sheet->ImageRecordAt(1)->Index, 7);
    EXPECT_EQ(sheet->ImageRecordAt(2), nullptr);
    sheet->DropImageAt(0);
    ASSERT_EQ(sheet->ImageCount(), 1);
    EXPECT_EQ(sheet->ImageRecordAt(0)->Index, 7);
    sheet->DropImageAt(5);  // outside the list: nothing
    sheet->DropAllImages();
    EXPECT_EQ(sheet->ImageCount(), 0);
    EXPECT_FALSE(book.AnySheetHasImages());
}

// Columns 0 and 1 are 20 and 30 mm wide, the others 25.4 mm (72 pt); row 0 is
// 10 mm high, the others 15 pt. The picture is 1 by 0.5 inches.
struct SpreadsheetImageExtent : SheetFixture {
    void SetUp() override {
        sheet->SetColWidth(0, 20, TsSizeUnits::suMillimeters);
        sheet->SetColWidth(1, 30, TsSizeUnits::suMillimeters);
        sheet->SetRowHeight(0, 10, TsSizeUnits::suMillimeters);
        TMemoryStream gif = GifStream(96, 48);
        ASSERT_EQ(book.LoadEmbeddedObject(gif, "p.gif"), 0);
    }
};

TEST_F(SpreadsheetImageExtent, EndCellFromWidthsAndHeights) {
    sheet->PlaceImage(0, 1, 10, 2, 2, 1, 0);  // 50.8 by 12.7 mm from 10 mm into column 1
    const TsImageExtent e = sheet->ComputeImageExtent(0, false);
    EXPECT_EQ(e.Row, 0u);
    EXPECT_EQ(e.Col, 1u);
    EXPECT_NEAR(e.Width, 50.8, 1e-9);
    EXPECT_NEAR(e.Height, 12.7, 1e-9);
    EXPECT_NEAR(e.Left, 30, 1e-9);
    EXPECT_NEAR(e.Top, 2, 1e-9);
    EXPECT_EQ(e.EndCol, 3u);  // -10 + 30 + 25.4 = 45.4 < 50.8 <= 70.8
    EXPECT_NEAR(e.EndOffsetX, 5.4, 1e-6);
    EXPECT_EQ(e.EndRow, 1u);  // -2 + 10 = 8 < 12.7 <= 8 + 5.2917
    EXPECT_NEAR(e.EndOffsetY, 4.7, 1e-6);

    // In whole pixels at 96 dpi: 192 px wide from 38 px in; columns of 113 and 96 px.
    const TsImageExtent p = sheet->ComputeImageExtent(0, true);
    EXPECT_EQ(p.EndCol, 3u);
    EXPECT_NEAR(p.EndOffsetX, 21 / 96.0 * 25.4, 1e-6);
    EXPECT_EQ(p.EndRow, 1u);
}

TEST_F(SpreadsheetImageExtent, NarrowerThanThreeDefaultColumns) {
    // 3 x 25.4 mm less a little, from the left edge of column 2.
    sheet->PlaceImage(3, 2, 0, 0, 2.99, 1, 0);
    for (bool pixels : {false, true}) {
        const TsImageExtent e = sheet->ComputeImageExtent(0, pixels);
        EXPECT_EQ(e.EndCol, 4u) << pixels;
        EXPECT_GT(e.EndOffsetX, 24.0) << pixels;
        EXPECT_LE(e.EndOffsetX, 25.4) << pixels;
    }
    // Exactly three columns end at the left edge of the next one.
    sheet->PlaceImage(3, 2, 0, 0, 3, 1, 0);
    const TsImageExtent exact = sheet->ComputeImageExtent(1, false);
    EXPECT_EQ(exact.EndCol, 5u);
    EXPECT_NEAR(exact.EndOffsetX, 0, 1e-5);  // widths are held as 32-bit floats
}

TEST_F(SpreadsheetImageExtent, AnchorForAPoint) {
    std::uint32_t row = 0, col = 0;
    double rowOffset = 0, colOffset = 0, sx = 0, sy = 0;
    sheet->ImageAnchorFor(0, 45, 12, 50.8, 6.35, row, col, rowOffset, colOffset, sx, sy);
    EXPECT_EQ(col, 1u);
    EXPECT_NEAR(colOffset, 25, 1e-9);
    EXPECT_EQ(row, 1u);
    EXPECT_NEAR(rowOffset, 2, 1e-9);
    EXPECT_NEAR(sx, 2, 1e-9);
    EXPECT_NEAR(sy, 0.5, 1e-9);
    // A point on a column's right edge still belongs to that column.
    sheet->ImageAnchorFor(0, 20, 0, 1, 1, row, col, rowOffset, colOffset, sx, sy);
    EXPECT_EQ(col, 0u);
    EXPECT_NEAR(colOffset, 20, 1e-9);
    // No such picture: the scale stays 1.
    sheet->ImageAnchorFor(9, 0, 0, 5, 5, row, col, rowOffset, colOffset, sx, sy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
}

// Pictures far out or of enormous size end at once at the end of the largest
// sheet a package holds, column 16384 and row 1048576, the rest of their
// length beyond its edge, instead of after a walk over billions of columns.
// Records whose offsets and scales were changed after placing them to lengths
// no picture may be placed with end there too.
TEST_F(SpreadsheetImageExtent, HugePicturesEndAtTheSheetsEndAtOnce) {
    const double column = sheet->DefaultColWidthIn(book.Units);
    const double sheetWidth = 50 + (PackageSheetCols - 2.0) * column;  // columns 0 and 1: 20 and 30 mm
    const double largest = ImageLargestLength / 25.4 * 0.999;
    const struct {
        std::uint32_t row, col;
        double scale;
        std::uint32_t endRow, endCol;
    } cases[] = {
        {0, 0, largest, PackageSheetRows, PackageSheetCols},       // 757 km across
        // three inches from the corner
        {PackageSheetRows - 2, PackageSheetCols - 2, 3, PackageSheetRows, PackageSheetCols},
        {PackageSheetRows - 1, PackageSheetCols - 1, 0.001, PackageSheetRows - 1, PackageSheetCols - 1},
        {5, 10000000, 0.3, 5, 10000000},                       // anchored past the sheet: ends there
        {10000000, 5, 0.3, 10000000, 5},
    };
    const nfe::test::TThreadCpuTimer cpu;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " x" << c.scale);
        sheet->DropAllImages();
        ASSERT_EQ(sheet->PlaceImage(c.row, c.col, 0, 0, c.scale, c.scale, 0), 0);
        for (bool pixels : {false, true}) {
            const TsImageExtent e = sheet->ComputeImageExtent(0, pixels);
            EXPECT_EQ(e.EndCol, c.endCol) << pixels;
            EXPECT_EQ(e.EndRow, c.endRow) << pixels;
            EXPECT_TRUE(std::isfinite(e.EndOffsetX) && std::isfinite(e.EndOffsetY)) << pixels;
            if (c.endCol == PackageSheetCols && c.col == 0) {
                EXPECT_NEAR(e.EndOffsetX, e.Width - sheetWidth, 1e-6 * e.Width) << pixels;
            }
            if (c.col > 1) {
                EXPECT_NEAR(e.Left, 50 + (std::min<double>(c.col, PackageSheetCols) - 2.0) * column,
                            1e-6 * e.Left);
            }
        }
    }
    const double inf = std::numeric_limits<double>::infinity();
    std::uint32_t row = 0, col = 0;
    double rowOffset = 0, colOffset = 0, sx = 0, sy = 0;
    sheet->ImageAnchorFor(0, 1e300, inf, 1, 1, row, col, rowOffset, colOffset, sx, sy);
    EXPECT_EQ(col, PackageSheetCols);
    EXPECT_EQ(row, PackageSheetRows);
    EXPECT_NEAR(colOffset, 1e300, 1e285);
    // Crossing every column and row up to the sheet's end costs a plain build
    // some seven times this bound; a sanitizer build on a busy machine spends
    // about a thirtieth of it.
    EXPECT_LT(cpu.Elapsed(), std::chrono::milliseconds(50));

    // Records changed after placing: every walk ends, nowhere past the sheet's
    // end. Two of them, offsets of 1e19 mm that adding a cell's pixels leaves
    // unchanged, still cross the columns and rows one by one up to that end,
    // so this bound stands for a walk that goes on past it: that costs a plain
    // build over ten times the bound, while a sanitizer build on a busy
    // machine spends under a fifth of it.
    const nfe::test::TThreadCpuTimer changedCpu;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::uint32_t row, col;
        double offsetX, offsetY, scaleX, scaleY;
    } changed[] = {
        {0, 0, 1e19, 1e19, -1e19, -1e19}, {0, 0, -1e19, -1e19, 1e19, 1e19},
        {7, 3, 0, 0, inf, nan},           {7, 3, inf, -inf, 1, 1},
        {7, 3, 1e300, 1e300, 1e300, 1e300},
    };
    for (const auto& c : changed) {
        SCOPED_TRACE(testing::Message() << c.offsetX << " " << c.offsetY << " " << c.scaleX << " "
                                        << c.scaleY);
        sheet->DropAllImages();
        ASSERT_EQ(sheet->PlaceImage(c.row, c.col, 0, 0, 1, 1, 0), 0);
        TsImage& image = *sheet->ImageRecordAt(0);
        image.OffsetX = c.offsetX;
        image.OffsetY = c.offsetY;
        image.ScaleX = c.scaleX;
        image.ScaleY = c.scaleY;
        for (bool pixels : {false, true}) {
            const TsImageExtent e = sheet->ComputeImageExtent(0, pixels);
            EXPECT_GE(e.EndCol, c.col) << pixels;
            EXPECT_LE(e.EndCol, PackageSheetCols) << pixels;
            EXPECT_GE(e.EndRow, c.row) << pixels;
            EXPECT_LE(e.EndRow, PackageSheetRows) << pixels;
        }
    }
    EXPECT_LT(changedCpu.Elapsed(), std::chrono::seconds(30));
}

// Where a picture ends over long runs of default columns and rows broken by
// records of other sizes (a zero-width one among them) and by a row whose
// large font sets its height: the same cell and offset as adding every column
// and row one by one.
TEST_F(SpreadsheetImageExtent, LongRunsEndWhereAddingEveryCellEnds) {
    sheet->SetColWidth(1000, 50, TsSizeUnits::suMillimeters);
    sheet->SetColWidth(1001, 0, TsSizeUnits::suMillimeters);
    sheet->SetColWidth(12000, 80, TsSizeUnits::suMillimeters);
    sheet->SetColFormatIndex(7000, 0);  // a record of default width
    sheet->SetFontIndexOfCell(sheet->SetTextAt(300, 4, "big"),
                              book.AddFont("Arial", 40, {}, scBlack));
    sheet->SetRowHeight(9000, 30, TsSizeUnits::suMillimeters);
    ASSERT_GT(sheet->RowHeightOrAuto(300), sheet->RowHeightOrAuto(301));

    const TsSizeUnits units = book.Units;
    const auto mm = [](double length) { return length; };
    const auto px = [&](double length) {
        return static_cast<double>(
            PtsToPx(book.ConvertLength(length, units, TsSizeUnits::suPoints), ScreenPixelsPerInch));
    };
    // The cell in which `length` from `start` at index `first` ends, adding every cell.
    const auto walk = [](auto size, double length, std::uint32_t first, double start, bool passEdge) {
        std::uint32_t index = first;
        double edge = start;
        while (passEdge ? edge + size(index) <= length : edge + size(index) < length)
            edge += size(index++);
        return std::pair{index, length - edge};
    };

    sheet->PlaceImage(20, 7, 3, 2, 3.5e5 / 25.4, 2e6 / 12.7, 0);  // 350 m by 2 km
    for (bool pixels : {false, true}) {
        SCOPED_TRACE(pixels);
        const auto len = [&](double length) { return pixels ? px(length) : mm(length); };
        const auto colSize = [&](std::uint32_t c) { return len(sheet->ColWidthIn(c, units)); };
        const auto rowSize = [&](std::uint32_t r) { return len(sheet->RowHeightOrAuto(r)); };
        const TsImageExtent e = sheet->ComputeImageExtent(0, pixels);
        const auto [endCol, restX] = walk(colSize, len(e.Width), 7, -len(3), true);
        const auto [endRow, restY] = walk(rowSize, len(e.Height), 20, -len(2), true);
        ASSERT_GT(endCol, 12000u);
        ASSERT_GT(endRow, 9000u);
        EXPECT_EQ(e.EndCol, endCol);
        EXPECT_EQ(e.EndRow, endRow);
        const double backX = pixels ? book.ConvertLength(PxToPts(restX, ScreenPixelsPerInch),
                                                         TsSizeUnits::suPoints, units)
                                    : restX;
        const double backY = pixels ? book.ConvertLength(PxToPts(restY, ScreenPixelsPerInch),
                                                         TsSizeUnits::suPoints, units)
                                    : restY;
        EXPECT_NEAR(e.EndOffsetX, backX, 1e-6);
        EXPECT_NEAR(e.EndOffsetY, backY, 1e-6);
    }

    // Anchored at a point beyond the records, the same way.
    std::uint32_t row = 0, col = 0;
    double rowOffset = 0, colOffset = 0, sx = 0, sy = 0;
    sheet->ImageAnchorFor(0, 4e5, 1e6, 1, 1, row, col, rowOffset, colOffset, sx, sy);
    const auto colMM = [&](std::uint32_t c) { return sheet->ColWidthIn(c, units); };
    const auto rowMM = [&](std::uint32_t r) { return sheet->RowHeightOrAuto(r); };
    const auto [anchorCol, inCol] = walk(colMM, 4e5, 0, 0, false);
    const auto [anchorRow, inRow] = walk(rowMM, 1e6, 0, 0, false);
    EXPECT_EQ(col, anchorCol);
    EXPECT_NEAR(colOffset, inCol, 1e-6);
    EXPECT_EQ(row, anchorRow);
    EXPECT_NEAR(rowOffset, inRow, 1e-6);

    // A picture left of an anchor far out: every column before it counts.
    sheet->PlaceImage(9500, 16000, 0, 0, 1, 1, 0);
    double left = 0, top = 0;
    for (std::uint32_t c = 0; c < 16000; ++c) left += colMM(c);
    for (std::uint32_t r = 0; r < 9500; ++r) top += rowMM(r);
    const TsImageExtent far = sheet->ComputeImageExtent(1, true);
    EXPECT_NEAR(far.Left, left, 1e-9 * left);
    EXPECT_NEAR(far.Top, top, 1e-9 * top);

    // With no default width the walk stops at the first column without a record.
    sheet->SetDefaultColWidth(0, TsSizeUnits::suMillimeters);
    sheet->PlaceImage(0, 0, 0, 0, 4, 1, 0);  // 101.6 mm
    const TsImageExtent stopped = sheet->ComputeImageExtent(2, false);
    EXPECT_EQ(stopped.EndCol, 2u);
    EXPECT_NEAR(stopped.EndOffsetX, 101.6 - 50, 1e-5);
}

using SpreadsheetConditionalFormats = SheetFixture;

TEST_F(SpreadsheetConditionalFormats, CellsListTheFormatsThatCoverThem) {
    const TsCellRange b2c3{1, 1, 2, 2};
    EXPECT_EQ(sheet->AddCellRuleFormat1(b2c3, cfcGreaterThan, 5.0, 0), 0);
    EXPECT_EQ(sheet->AddDataBarFormat({2, 2, 4, 2}, scBlue, vkMin, 0, vkMax, 0), 1);
    EXPECT_EQ(sheet->AddColorScale3Format({0, 0, 0, 0}, scRed, vkMin, 0, scYellow, vkPercent, 50,
                                          scGreen, vkMax, 0),
              2);
    EXPECT_EQ(sheet->AddCellRuleFormat(b2c3, cfcDuplicate, 0), 0);  // same range, same format
    ASSERT_EQ(book.ConditionalFormatCount(), 3);
    EXPECT_EQ(book.ConditionalFormatAt(0)->RuleCount(), 2);
    EXPECT_EQ(book.ConditionalFormatAt(1)->Worksheet, sheet);

    EXPECT_EQ(sheet->LookupCell(1, 1)->CondFormatIndexes, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(sheet->LookupCell(2, 2)->CondFormatIndexes, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(sheet->LookupCell(4, 2)->CondFormatIndexes, (std::vector<int32_t>{1}));
    EXPECT_EQ(sheet->LookupCell(0, 0)->CondFormatIndexes, (std::vector<int32_t>{2}));
    EXPECT_EQ(sheet->CellCount(), 7u);
}

TEST_F(SpreadsheetConditionalFormats, RefusedIconSetsAndEmptyRangesMarkNothing) {
    const TsCellRange range{0, 0, 3, 3};
    EXPECT_EQ(sheet->AddIconSet4Format(range, is3Arrows, vkPercent, 25, vkPercent, 50, vkPercent, 75), -1);
    EXPECT_EQ(sheet->AddIconSet3Format(range, is5Boxes, vkPercent, 25, vkPercent, 50), -1);
    EXPECT_EQ(sheet->CellCount(), 0u);
    EXPECT_EQ(book.ConditionalFormatCount(), 0);
    EXPECT_EQ(sheet->AddIconSet5Format(range, is5Boxes, vkPercent, 1, vkPercent, 2, vkPercent, 3,
                                       vkPercent, 4),
              0);
    EXPECT_EQ(sheet->CellCount(), 16u);

    sheet->MarkConditionalFormat(3, {5, 0, 4, 0});  // first row after the last
    EXPECT_EQ(sheet->CellCount(), 16u);
}

}  // namespace
}  // namespace spreadsheet::model

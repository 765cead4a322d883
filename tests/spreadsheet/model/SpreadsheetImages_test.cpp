#include "Spreadsheet.h"

#include <gtest/gtest.h>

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

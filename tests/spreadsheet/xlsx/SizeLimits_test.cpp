// The .xlsx limits: cells past the last row or column are logged and left
// out, long sheet names refused, names counted in UTF-16 units.
#include "Spreadsheet.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

using namespace spreadsheet::model;
using namespace spreadsheet::xlsx;
using xlsxtest::TTempDir;

// Row 1048576 and column 16384 are zero-based, so they are the 1048577th row and the 16385th
// column, one past each limit; the log names these counts, and the cell at A1 is still saved.
TEST(SizeLimits, CellsPastTheLastRowAndColumnAreLoggedAndTheSaveGoesOn) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Big", false);
    sheet->SetTextAt(1048576, 0, "past the last row");
    sheet->SetTextAt(0, 16384, "past the last column");
    sheet->SetTextAt(0, 0, "kept");
    const std::string file = dir.File("big.xlsx");
    book.WriteToFile(file, 4, true, {});
    // There is one log entry for each dimension, the row entry before the column entry.
    ASSERT_EQ(book.ErrorLog.size(), 2u);
    EXPECT_EQ(book.ErrorLog[0],
              "This workbook contains 1048577 rows, but the selected file format does not support more than 1048576 rows.");
    EXPECT_EQ(book.ErrorLog[1],
              "This workbook contains 16385 columns, but the selected file format does not support more than 16384 columns.");
    const auto entries = xlsxtest::ReadZip(file);
    const std::string sheetXml = xlsxtest::FindEntry(entries, "xl/worksheets/sheet1.xml")->Data;
    // The dimension and the last row's spans are clamped to the format's limits rather than shrunk
    // to the kept cells, so row 1048576 is written with no cells.
    EXPECT_NE(sheetXml.find("<dimension ref=\"A1:XFD1048576\" />"), std::string::npos);
    EXPECT_NE(sheetXml.find("<row r=\"1048576\" spans=\"1:16384\"></row></sheetData>"), std::string::npos);
    // Neither dropped text reaches the shared strings.
    EXPECT_EQ(xlsxtest::FindEntry(entries, "xl/sharedStrings.xml")->Data.find("past the"), std::string::npos);
}

// UsedRange gives zeros for an empty sheet. A cell at row 2000000 clamps the last row to 1048575,
// the last zero-based row, and the first column becomes 3, the only used column.
TEST(SizeLimits, UsedRangeClampsAndSheetNamesCountCharacters) {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("S", false);
    auto writer = OOXMLWriterClass.Create(book);
    auto& w = static_cast<TsSpreadOOXMLWriter&>(*writer);
    std::uint32_t r1, r2, c1, c2;
    w.UsedRange(*sheet, r1, r2, c1, c2);
    EXPECT_EQ((std::vector<std::uint32_t>{r1, r2, c1, c2}), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    sheet->SetTextAt(2000000, 3, "x");
    w.UsedRange(*sheet, r1, r2, c1, c2);
    EXPECT_EQ(r2, 1048575u);
    EXPECT_EQ(c1, 3u);

    // In virtual mode the range comes from VirtualRowCount and VirtualColCount, not from cells.
    // Counts of zero give zeros, and 3000000 rows and 6 columns give last indices 1048575 and 5.
    book.Options.Include(boVirtualMode);
    w.UsedRange(*sheet, r1, r2, c1, c2);
    EXPECT_EQ((std::vector<std::uint32_t>{r1, r2, c1, c2}), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    sheet->VirtualRowCount = 3000000;
    sheet->VirtualColCount = 6;
    w.UsedRange(*sheet, r1, r2, c1, c2);
    EXPECT_EQ((std::vector<std::uint32_t>{r1, r2, c1, c2}), (std::vector<std::uint32_t>{0, 1048575, 0, 5}));
    book.Options.Exclude(boVirtualMode);

    // The limit counts UTF-16 units, as the cell limit does: a character
    // outside the Basic Multilingual Plane takes two.
    auto times = [](const std::string& piece, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += piece;
        return text;
    };
    // Four UTF-8 bytes make one character that takes two UTF-16 units.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // The limit is 31 units. "ã" repeated 31 times is 31 units even though it is 62 bytes. Fifteen
    // emoji plus "a" is 31 units, while sixteen emoji, or fifteen plus "ab", is 32.
    const struct {
        std::string Name;
        bool Fits;
    } names[] = {
        {times("ã", 31), true},
        {times("ã", 31) + "x", false},
        {times(emoji, 15) + "a", true},
        {times(emoji, 16), false},
        {times(emoji, 15) + "ab", false},
    };
    // Each name replaces the previous one on the same sheet before the check runs.
    for (const auto& n : names) {
        SCOPED_TRACE(n.Name);
        sheet->Rename(n.Name);
        if (n.Fits) {
            EXPECT_NO_THROW(w.VerifySizeLimits());
        } else {
            EXPECT_THROW(w.VerifySizeLimits(), runtime::Exception);
        }
    }
}

// In virtual mode a sheet wider than the format is written to its last
// column: the spans of every row stop where its cells stop.
TEST(SizeLimits, VirtualSheetsWiderThanTheFormatStopAtTheLastColumn) {
    TsWorkbook book;
    book.Options.Include(boVirtualMode);
    TsWorksheet* sheet = book.NewWorksheet("V", false);
    sheet->VirtualRowCount = 2;
    sheet->VirtualColCount = 20000;
    // Only column 0 and columns from 16383 on get a value, so each row's last written cell is
    // decided by the clamp at index 16383, column XFD.
    sheet->OnWriteCellData = [](TsWorksheet*, std::uint32_t, std::uint32_t col, TsVirtualCellValue& value, TCell*&) {
        if (col == 0 || col >= 16383) value = 1.0;
    };
    TTempDir dir;
    const std::string file = dir.File("wide.xlsx");
    book.WriteToFile(file, 4, true, {});
    const std::string part = xlsxtest::FindEntry(xlsxtest::ReadZip(file), "xl/worksheets/sheet1.xml")->Data;
    EXPECT_NE(part.find("<row r=\"1\" spans=\"1:16384\"><c r=\"A1\""), std::string::npos);
    // Row 2 ends at XFD2, so the values in columns 16384 through 19999 are not written.
    EXPECT_NE(part.find("<c r=\"XFD2\" s=\"0\" t=\"n\"><v>1</v></c></row></sheetData>"), std::string::npos);
    EXPECT_EQ(part.find("spans=\"1:20000\""), std::string::npos);
}

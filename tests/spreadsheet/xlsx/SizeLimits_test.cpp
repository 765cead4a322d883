// The .xlsx limits: cells past the last row or column are logged and left
// out, long sheet names refused, multi-byte names counted in characters.
#include "Spreadsheet.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

using namespace spreadsheet::model;
using namespace spreadsheet::xlsx;
using xlsxtest::TTempDir;

TEST(SizeLimits, CellsPastTheLastRowAndColumnAreLoggedAndTheSaveGoesOn) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Big", false);
    sheet->SetTextAt(1048576, 0, "past the last row");
    sheet->SetTextAt(0, 16384, "past the last column");
    sheet->SetTextAt(0, 0, "kept");
    const std::string file = dir.File("big.xlsx");
    book.WriteToFile(file, 4, true, {});
    ASSERT_EQ(book.ErrorLog.size(), 2u);
    EXPECT_EQ(book.ErrorLog[0],
              "This workbook contains 1048577 rows, but the selected file format does not support more than 1048576 rows.");
    EXPECT_EQ(book.ErrorLog[1],
              "This workbook contains 16385 columns, but the selected file format does not support more than 16384 columns.");
    const auto entries = xlsxtest::ReadZip(file);
    const std::string sheetXml = xlsxtest::FindEntry(entries, "xl/worksheets/sheet1.xml")->Data;
    EXPECT_NE(sheetXml.find("<dimension ref=\"A1:XFD1048576\" />"), std::string::npos);
    EXPECT_NE(sheetXml.find("<row r=\"1048576\" spans=\"1:16384\"></row></sheetData>"), std::string::npos);
    EXPECT_EQ(xlsxtest::FindEntry(entries, "xl/sharedStrings.xml")->Data.find("past the"), std::string::npos);
}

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

    book.Options.Include(boVirtualMode);
    w.UsedRange(*sheet, r1, r2, c1, c2);
    EXPECT_EQ((std::vector<std::uint32_t>{r1, r2, c1, c2}), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    sheet->VirtualRowCount = 3000000;
    sheet->VirtualColCount = 6;
    w.UsedRange(*sheet, r1, r2, c1, c2);
    EXPECT_EQ((std::vector<std::uint32_t>{r1, r2, c1, c2}), (std::vector<std::uint32_t>{0, 1048575, 0, 5}));
    book.Options.Exclude(boVirtualMode);

    std::string name31;
    for (int i = 0; i < 31; ++i) name31 += "ã";
    sheet->Rename(name31);
    EXPECT_NO_THROW(w.VerifySizeLimits());
    sheet->Rename(name31 + "x");
    EXPECT_THROW(w.VerifySizeLimits(), runtime::Exception);
}

// The clipboard exchange of the spreadsheet model through the format registry:
// a selection copied as an .xlsx stream (judged by openpyxl), and a paste,
// which needs a reader the registry does not have.
#include "Spreadsheet.h"
#include "XlsxTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace spreadsheet::model;

namespace {

constexpr std::int32_t kXlsx = static_cast<std::int32_t>(TsSpreadsheetFormat::sfOOXML);

struct Clipboard : ::testing::Test {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Dados", false);
    TMemoryStream stream;
    std::size_t cellsBefore = 0;

    void SetUp() override {
        sheet->SetTextAt(0, 0, "outside");
        sheet->SetTextAt(1, 1, "inside");
        sheet->SetNumberAt(2, 1, 5);
        sheet->SetTextAt(2, 3, "merged");
        sheet->ObtainCell(3, 4);
        sheet->MergeRange(2, 3, 3, 4);
        sheet->SetTextAt(9, 9, "outside");
        sheet->ReplaceSelection({{1, 1, 2, 1}, {3, 4, 3, 4}});
        cellsBefore = sheet->CellCount();
        book.ExportSelectionToStream(&stream, kXlsx);
    }
};

TEST_F(Clipboard, TheSelectionIsWrittenAsAWorkbookOfItsOwn) {
    EXPECT_EQ(stream.CurrentPosition(), 0);
    xlsxtest::TTempDir dir;
    const std::string file = dir.File("clip.xlsx");
    stream.SaveToFile(file);
    const QJsonObject data =
        QJsonDocument::fromJson(QByteArray::fromStdString(xlsxtest::OpenpyxlRead(file))).object();
    const QJsonArray sheets = data["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject clip = sheets[0].toObject();
    EXPECT_EQ(clip["name"].toString(), "Dados");
    std::map<QString, QJsonValue> cells;
    for (const auto& v : clip["cells"].toArray()) cells[v.toObject()["ref"].toString()] = v.toObject()["value"];
    // The selected cells, and the merged block that the second range touches
    // as its merge base; nothing else.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells["B2"].toString(), "inside");
    EXPECT_EQ(cells["B3"].toDouble(), 5);
    EXPECT_EQ(cells["D3"].toString(), "merged");
    EXPECT_EQ(clip["merged"].toArray().first().toString(), "D3:E4");
    // The source workbook is as it was.
    EXPECT_EQ(book.WorksheetCount(), 1);
    EXPECT_EQ(sheet->CellCount(), cellsBefore);
}

TEST_F(Clipboard, PastingNeedsAReaderAndChangesNothing) {
    TsWorkbook target;
    TsWorksheet* to = target.NewWorksheet("Alvo", false);
    to->SetTextAt(0, 0, "keep");
    to->ReplaceSelection({{0, 0, 0, 0}});
    for (TsCopyOperation op : {cxCell, cxValue, cxFormat, cxFormula}) {
        stream.SetPosition(0);
        try {
            target.ImportFromStreamAtSelection(&stream, kXlsx, op);
            ADD_FAILURE() << "pasted without a reader";
        } catch (const runtime::Exception& e) {
            EXPECT_EQ(e.Message(), "Tried to read a spreadsheet using an unsupported format");
        }
    }
    EXPECT_EQ(to->CellCount(), 1u);
    EXPECT_EQ(to->CellTextAt(0, 0), "keep");
    EXPECT_EQ(target.WorksheetCount(), 1);
    // Nothing to paste from, or nothing asked for: not even the reader is asked.
    target.ImportFromStreamAtSelection(nullptr, kXlsx, cxCell);
    target.ImportFromStreamAtSelection(&stream, kXlsx, cxNone);
}

}  // namespace

// A hyperlink carries its cell's display text into the package, so a cell the
// display cannot show as a date must not stop the save: date-time cells beyond
// the calendar, with and without a format, and the calendar's last day.
#include "Spreadsheet.h"
#include "XlsxTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace spreadsheet::model;

TEST(DisplayEdges, LinkedDateTimesBeyondTheCalendarSave) {
    const struct {
        double Value;
        const char* Format;  // empty: none
        const char* Display;
        const char* Read;  // openpyxl's value: a date, or empty for a number
    } cases[] = {
        {1e308, "", "1E308", ""},
        {-1e308, "", "-1E308", ""},
        {2958466, "", "2958466", ""},  // 1 January 10000
        {2958465.5, "dd/mm/yyyy", "31/12/9999", "9999-12-31T12:00:00"},
    };
    xlsxtest::TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Datas", false);
    std::uint32_t row = 0;
    for (const auto& c : cases) {
        xlsxtest::SetDate(*sheet, row, 0, c.Value, c.Format);
        sheet->SetHyperlinkAt(row, 0, "https://example.com/" + std::to_string(row));
        ++row;
    }
    const std::string file = dir.File("datas.xlsx");
    ASSERT_NO_THROW(book.WriteToFile(file, 4, true, {}));
    ASSERT_TRUE(book.ErrorLog.empty()) << book.ErrorLog.front();

    const auto entries = xlsxtest::ReadZip(file);
    const xlsxtest::TEntry* part = xlsxtest::FindEntry(entries, "xl/worksheets/sheet1.xml");
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(xlsxtest::WellFormed(part->Data));

    const QJsonObject read =
        QJsonDocument::fromJson(QByteArray::fromStdString(xlsxtest::OpenpyxlRead(file))).object()["sheets"]
            .toArray()[0]
            .toObject();
    EXPECT_EQ(read["hyperlinks"].toArray().size(), static_cast<qsizetype>(std::size(cases)));
    const QJsonArray cells = read["cells"].toArray();
    ASSERT_EQ(cells.size(), static_cast<qsizetype>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.Display);
        EXPECT_NE(part->Data.find("display=\"" + std::string(c.Display) + "\""), std::string::npos);
        const QJsonObject cell = cells[static_cast<qsizetype>(i)].toObject();
        if (*c.Read)
            EXPECT_EQ(cell["value"].toString().toStdString(), c.Read);
        else
            EXPECT_DOUBLE_EQ(cell["value"].toDouble(), c.Value);
    }
}

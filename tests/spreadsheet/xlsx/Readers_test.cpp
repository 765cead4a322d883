// Independent readers judge the package: openpyxl reads sheets, values, types,
// fonts, merges and frozen cells; LibreOffice converts each sheet to CSV.
#include "Spreadsheet.h"
#include "XlsxTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace spreadsheet::model;
using xlsxtest::TTempDir;

namespace {

// Text that is not a JSON object yields an empty QJsonObject, so later lookups read as empty
// values and the expectations fail instead of crashing.
QJsonObject ParseJson(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// This is a linear search of the sheet's "cells" array by "ref". A missing cell gives an empty
// object, whose fields read as empty string, false or 0.
QJsonObject CellAt(const QJsonObject& sheet, const QString& ref) {
    for (const auto& v : sheet["cells"].toArray())
        if (v.toObject()["ref"].toString() == ref) return v.toObject();
    return {};
}

// Every cell kind, two sheets, merges, frozen panes, hyperlinks (one with "&"),
// column widths, row heights, print ranges, page setup and header/footer texts.
void BuildRichBook(TsWorkbook& book) {
    // The "&" in the sheet name must be escaped in the workbook XML and in the quoted references
    // used by the print area and the internal hyperlink.
    TsWorksheet* a = book.NewWorksheet("Notas & Itens", false);
    a->SetTextAt(0, 0, "Texto");
    a->SetFontStyleAt(0, 0, TsFontStyles{fsbBold});
    a->SetTextAt(0, 1, "Número");
    a->SetFontStyleAt(0, 1, TsFontStyles{fsbItalic});
    a->SetTextAt(0, 2, "Data");
    a->SetTextAt(0, 3, "Lógico");
    a->SetTextAt(0, 4, "Erro");
    a->SetTextAt(0, 5, "Fórmula");
    // This text carries XML special characters and quotes. Both readers must return it unchanged,
    // and LibreOffice doubles the quotes in its CSV.
    a->SetTextAt(1, 0, "ação <&> \"x\"");
    xlsxtest::SetNumber(*a, 1, 1, 1234.5);
    // Serial 45292 with this format is what openpyxl reports at C2 as 2024-01-01T00:00:00, and
    // LibreOffice prints it as 01/01/2024.
    xlsxtest::SetDate(*a, 1, 2, 45292.0, "dd/mm/yyyy");
    a->SetBoolInCell(a->ObtainCell(1, 3), true);
    a->SetErrorInCell(a->ObtainCell(1, 4), errDivideByZero);
    TCell* formula = a->SetFormulaAt(1, 5, "=B2*2");
    // The cached result is set by hand to 2469 (1234.5 × 2). LibreOffice prints it in the CSV,
    // while openpyxl reports the formula text with type "f".
    formula->ContentType = cctNumber;
    formula->NumberValue = 2469;
    a->SetTextAt(2, 0, "mesclado");
    // Indices are zero-based: row 2 and columns 0 to 2 give the merge A3:C3.
    a->MergeRange(2, 0, 2, 2);
    a->SetTextAt(3, 0, "site");
    a->SetHyperlinkAt(3, 0, "https://example.com/a?x=1&y=2", "dica");
    a->SetTextAt(3, 1, "interno");
    // The leading "#" marks a link inside the workbook. openpyxl reports its location without the
    // "#".
    a->SetHyperlinkAt(3, 1, "#'Notas & Itens'!A1");
    xlsxtest::SetNumber(*a, 4, 1, 0.1);
    a->Options.Include(soHasFrozenPanes);
    // One frozen row and one frozen column put the freeze cell at B2.
    a->FrozenRows = 1;
    a->FrozenCols = 1;
    a->SetColWidth(0, 30, suChars, cwtCustom);
    a->SetRowHeight(1, 25, suPoints, rhtCustom);
    // Rows and columns 0 to 4 become $A$1:$E$5, and repeated row 0 becomes the print titles $1:$1.
    a->PageLayout->AddPrintRange(0, 0, 4, 4);
    a->PageLayout->SetRepeatedRows(0, 0);
    a->PageLayout->Orientation = spoLandscape;
    // "&C" selects the centre section. openpyxl reports only the text after it, with the lone "&"
    // kept.
    a->PageLayout->SetHeaders(1, "&CRelatório & resumo");
    a->PageLayout->SetFooters(1, "&RPágina &P");

    TsWorksheet* b = book.NewWorksheet("Segunda", false);
    b->SetTextAt(0, 0, "só texto");
    b->SetTextAt(1, 0, "ação <&> \"x\"");
    xlsxtest::SetNumber(*b, 1, 1, -2.25);
}

}  // namespace

TEST(IndependentReaders, OpenpyxlReadsEveryKind) {
    TTempDir dir;
    TsWorkbook book;
    BuildRichBook(book);
    const std::string file = dir.File("rich.xlsx");
    // Id 4 is xlsx, and true allows overwriting.
    book.WriteToFile(file, 4, true, {});
    // The streamed front() is evaluated only when the assertion fails, that is, when the log has
    // entries.
    ASSERT_TRUE(book.ErrorLog.empty()) << book.ErrorLog.front();

    const QJsonObject data = ParseJson(xlsxtest::OpenpyxlRead(file));
    const QJsonArray sheets = data["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject a = sheets[0].toObject();
    EXPECT_EQ(a["name"].toString(), "Notas & Itens");
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), "Segunda");
    EXPECT_EQ(a["freeze"].toString(), "B2");
    EXPECT_EQ(a["merged"].toArray(), QJsonArray{"A3:C3"});

    EXPECT_EQ(CellAt(a, "A1")["value"].toString(), "Texto");
    EXPECT_TRUE(CellAt(a, "A1")["bold"].toBool());
    EXPECT_TRUE(CellAt(a, "B1")["italic"].toBool());
    EXPECT_EQ(CellAt(a, "A1")["font"].toString(), "Arial");
    EXPECT_EQ(CellAt(a, "A2")["value"].toString(), "ação <&> \"x\"");
    EXPECT_EQ(CellAt(a, "A2")["type"].toString(), "s");
    EXPECT_FALSE(CellAt(a, "A2")["bold"].toBool());
    EXPECT_EQ(CellAt(a, "B2")["value"].toDouble(), 1234.5);
    EXPECT_EQ(CellAt(a, "B2")["type"].toString(), "n");
    EXPECT_EQ(CellAt(a, "C2")["value"].toString(), "2024-01-01T00:00:00");
    EXPECT_EQ(CellAt(a, "D2")["value"].toBool(), true);
    EXPECT_EQ(CellAt(a, "D2")["type"].toString(), "b");
    EXPECT_EQ(CellAt(a, "E2")["value"].toString(), "#DIV/0!");
    EXPECT_EQ(CellAt(a, "E2")["type"].toString(), "e");
    EXPECT_EQ(CellAt(a, "B5")["value"].toDouble(), 0.1);
    EXPECT_EQ(CellAt(a, "F2")["value"].toString(), "=B2*2");
    EXPECT_EQ(CellAt(a, "F2")["type"].toString(), "f");

    const QJsonArray links = a["hyperlinks"].toArray();
    ASSERT_EQ(links.size(), 2);
    // The indices follow the array layout that OpenpyxlRead emits: 1 is the target, 2 the in-book
    // location and 3 the tooltip.
    EXPECT_EQ(links[0].toArray()[1].toString(), "https://example.com/a?x=1&y=2");
    EXPECT_EQ(links[0].toArray()[3].toString(), "dica");
    EXPECT_EQ(links[1].toArray()[2].toString(), "'Notas & Itens'!A1");
    // The width is set in characters and the height in points, each checked to within 0.01.
    EXPECT_NEAR(a["widths"].toObject()["A"].toDouble(), 30, 0.01);
    EXPECT_NEAR(a["heights"].toObject()["2"].toDouble(), 25, 0.01);
    // The sheet prefix is stripped, so only the cell range is compared.
    EXPECT_EQ(a["print_area"].toString().remove("'Notas & Itens'!"), "$A$1:$E$5");
    EXPECT_EQ(a["print_titles"].toString(), "$1:$1");
    EXPECT_EQ(a["header"].toString(), "Relatório & resumo");
}

TEST(IndependentReaders, LibreOfficeConvertsEachSheetToTheExpectedCsv) {
    TTempDir dir;
    TsWorkbook book;
    BuildRichBook(book);
    const std::string file = dir.File("rich.xlsx");
    book.WriteToFile(file, 4, true, {});
    // The merged row keeps its empty cells after "mesclado", and the hyperlink cells show only
    // their text.
    EXPECT_EQ(xlsxtest::SofficeCsv(dir, file, 1),
              "Texto,Número,Data,Lógico,Erro,Fórmula\n"
              "\"ação <&> \"\"x\"\"\",1234.5,01/01/2024,TRUE,#DIV/0!,2469\n"
              "mesclado,,,,,\n"
              "site,interno,,,,\n"
              ",0.1,,,,\n");
    // B2 holds -2.25, so the sheet is two columns wide and the first row ends in an empty field.
    EXPECT_EQ(xlsxtest::SofficeCsv(dir, file, 2), "só texto,\n\"ação <&> \"\"x\"\"\",-2.25\n");
}

TEST(IndependentReaders, InvalidCharactersStillOpenInBothReaders) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("S", false);
    sheet->SetTextAt(0, 0, "a\x01z");
    sheet->SetTextAt(1, 0, "bad \xff byte");
    const std::string file = dir.File("bad.xlsx");
    book.WriteToFile(file, 4, true, {});
    // Each of the two bad texts adds one log entry, yet the save still completes.
    EXPECT_EQ(book.ErrorLog.size(), 2u);
    const QJsonObject data = ParseJson(xlsxtest::OpenpyxlRead(file));
    const QJsonObject s = data["sheets"].toArray()[0].toObject();
    // Both the control character and the stray byte are written as the same replacement character.
    EXPECT_EQ(CellAt(s, "A1")["value"].toString(), QString::fromUtf8("a\u2395z"));
    EXPECT_EQ(xlsxtest::SofficeCsv(dir, file, 1), "a\u2395z\nbad \u2395 byte\n");
}

TEST(IndependentReaders, SharedStringNumbersRunOnOverSheets) {
    TTempDir dir;
    TsWorkbook book;
    for (int s = 0; s < 3; ++s) {
        TsWorksheet* sheet = book.NewWorksheet("P" + std::to_string(s), false);
        // Even rows get a unique text such as "t1.0" or "t1.2", and odd rows repeat "igual".
        for (int r = 0; r < 4; ++r) sheet->SetTextAt(r, 0, r % 2 ? "igual" : "t" + std::to_string(s) + "." + std::to_string(r));
    }
    const std::string file = dir.File("s.xlsx");
    book.WriteToFile(file, 4, true, {});
    const auto entries = xlsxtest::ReadZip(file);
    int next = 0;
    for (int s = 1; s <= 3; ++s) {
        const std::string sheet = xlsxtest::FindEntry(entries, "xl/worksheets/sheet" + std::to_string(s) + ".xml")->Data;
        // The shared-string indices must count up across sheets: sheet1 holds 0 to 3 and sheet2
        // holds 4 to 7. Repeated "igual" cells each get their own index, which uniqueCount="12"
        // confirms.
        for (std::size_t p = 0; (p = sheet.find("<v>", p)) != std::string::npos; ++p)
            EXPECT_EQ(std::stoi(sheet.substr(p + 3)), next++);
    }
    EXPECT_EQ(next, 12);
    EXPECT_NE(xlsxtest::FindEntry(entries, "xl/sharedStrings.xml")->Data.find("count=\"12\" uniqueCount=\"12\""),
              std::string::npos);
    const QJsonObject data = ParseJson(xlsxtest::OpenpyxlRead(file));
    // Sheet index 2 is "P2", and A3 is row 2, so the cell holds "t2.2".
    EXPECT_EQ(CellAt(data["sheets"].toArray()[2].toObject(), "A3")["value"].toString(), "t2.2");
    EXPECT_EQ(CellAt(data["sheets"].toArray()[2].toObject(), "A4")["value"].toString(), "igual");
}

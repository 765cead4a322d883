// The clipboard exchange of the spreadsheet model through the format registry:
// a selection copied as an .xlsx stream (judged by openpyxl), and a paste,
// which needs a reader the registry does not have.
#include "SpreadFormatRegistry.h"
#include "SpreadReaderWriter.h"
#include "Spreadsheet.h"
#include "XlsxTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sstream>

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

// A reader of a small text form, so that pasting can be followed where the
// program itself has no reader: after a first line "CLIPTEXT", "active R C",
// "select R1 C1 R2 C2" and "cell R C TEXT" lines make one sheet. Its probe
// accepts only that form, so other tests' detection never finds it.
class TTextClipReader : public spreadsheet::xlsx::TsBasicSpreadReader {
public:
    using TsBasicSpreadReader::TsBasicSpreadReader;
    void ReadFile(const std::string&, const std::string&, TsStreamParams) override {}
    void ReadStrings(const spreadsheet::xlsx::TsStrings&, TsStreamParams) override {}
    bool VerifyStream(TStream&) override { return true; }
    void ReadStream(TStream& stream, const std::string&, TsStreamParams) override {
        std::string text(static_cast<std::size_t>(stream.TotalSize()), '\0');
        stream.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
        TsWorksheet* sheet = Workbook.NewWorksheet("Clip", false);
        std::istringstream lines(text);
        std::string kind;
        lines >> kind;  // the form's mark
        while (lines >> kind) {
            std::uint32_t r = 0, c = 0, r2 = 0, c2 = 0;
            lines >> r >> c;
            if (kind == "active") {
                sheet->ActiveCellRow = r;
                sheet->ActiveCellCol = c;
            } else if (kind == "select") {
                lines >> r2 >> c2;
                sheet->Selection.push_back({r, c, r2, c2});
            } else {
                std::string value;
                lines >> value;
                sheet->SetTextAt(r, c, value);
            }
        }
    }
};

std::int32_t TextClipFormat() {
    static const spreadsheet::xlsx::TsSpreadReaderClass readerClass{
        [](TsWorkbook& book) -> std::unique_ptr<spreadsheet::xlsx::TsBasicSpreadReader> {
            return std::make_unique<TTextClipReader>(book);
        },
        [](TStream& stream) {
            char mark[8] = {};
            return stream.ReadData(mark, 8) == 8 && std::string_view(mark, 8) == "CLIPTEXT";
        }};
    static const std::int32_t id = spreadsheet::xlsx::RegisterSpreadFormat(
        spreadsheet::xlsx::sfidUser, &readerClass, nullptr, "Clipboard text", "CLIPTEXT", {".cliptext"});
    return id;
}

// The registry keeps every format for the life of the process, and other
// tests count on its readers; so each paste runs in a child process of its own
// (a death test) and reports what differed on its error output.
struct TPasteRun {
    TsWorkbook Target;
    TsWorksheet* To = Target.NewWorksheet("Alvo", false);
    std::string Errors;

    void Paste(TsCopyOperation operation) {
        TMemoryStream stream;
        // A block of two by two with one gap, its own selection and active cell.
        stream.WriteText("CLIPTEXT\nselect 0 0 1 1\nactive 1 1\ncell 0 0 a\ncell 0 1 b\ncell 1 0 c\n");
        Target.ImportFromStreamAtSelection(&stream, TextClipFormat(), operation);
    }
    void Expect(bool ok, const std::string& what) {
        if (!ok) Errors += what + "\n";
    }
    void ExpectText(std::uint32_t r, std::uint32_t c, const std::string& text) {
        const std::string got = To->CellTextAt(r, c);
        Expect(got == text, "cell " + std::to_string(r) + "," + std::to_string(c) + ": \"" + got +
                                "\" instead of \"" + text + "\"");
    }
    [[noreturn]] void Finish() {
        std::fputs(Errors.c_str(), stderr);
        std::_Exit(Errors.empty() ? 0 : 1);
    }
};

[[noreturn]] void PasteAtOneCell() {
    TPasteRun run;
    run.To->ReplaceSelection({{5, 5, 5, 5}});
    run.To->SetActiveCell(5, 5);
    run.Paste(cxCell);
    run.ExpectText(4, 4, "a");
    run.ExpectText(4, 5, "b");
    run.ExpectText(5, 4, "c");
    run.Expect(run.To->CellCount() == 3, "cell count");
    run.Expect(run.To->Selection == std::vector<TsCellRange>{{4, 4, 5, 5}}, "selection");
    run.Expect(run.To->ActiveCellRow == 5 && run.To->ActiveCellCol == 5, "active cell");
    run.Finish();
}

[[noreturn]] void PasteOverARange() {
    TPasteRun run;
    run.To->ReplaceSelection({{0, 0, 3, 2}});
    run.To->SetTextAt(0, 3, "beyond");
    run.To->SetTextAt(1, 1, "kept");
    run.Paste(cxValue);
    const std::vector<std::vector<std::string>> expected{
        {"a", "b", "a", "beyond"}, {"c", "kept", "c", ""}, {"a", "b", "a", ""}, {"c", "", "c", ""}};
    for (std::uint32_t r = 0; r < 4; ++r)
        for (std::uint32_t c = 0; c < 4; ++c) run.ExpectText(r, c, expected[r][c]);
    run.Finish();
}

TEST(PasteDeathTest, AtOneCellTheBlockMovesByTheActiveCells) {
    EXPECT_EXIT(PasteAtOneCell(), ::testing::ExitedWithCode(0), "");
}

TEST(PasteDeathTest, OverARangeTheBlockIsTiledAndCutAtItsEdge) {
    EXPECT_EXIT(PasteOverARange(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

// The memory a save needs beyond the model's own cells stays bounded: a
// virtual-mode sheet (no cells held at all) of a million rows is saved in a
// child process whose peak resident memory is measured. openpyxl judges the
// smaller package; the million-row one goes to a streaming reader of the
// standard library (zipfile and an incremental XML parse), as openpyxl would
// take minutes over it.
#include "Spreadsheet.h"
#include "TempFolder.h"
#include "XlsxTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>

#include <sys/resource.h>

using namespace spreadsheet::model;
using xlsxtest::TTempDir;

namespace {

// Peak resident memory of the whole save, in MiB; the parent process (this
// test program, a few MiB) is included, as the child starts as its copy.
constexpr long PeakBoundMiB = 64;
// How much more a million rows may cost than a hundred thousand.
constexpr long GrowthBoundMiB = 8;

void SaveVirtualSheet(const std::string& file, std::uint32_t rows) {
    TsWorkbook book;
    book.Options.Include(boVirtualMode);
    TsWorksheet* sheet = book.NewWorksheet("Dados_Exportados", false);
    sheet->VirtualRowCount = rows;
    sheet->VirtualColCount = 6;
    sheet->OnWriteCellData = [](TsWorksheet*, std::uint32_t row, std::uint32_t col,
                                TsVirtualCellValue& value, TCell*&) {
        value = row == 0 ? "Coluna " + std::to_string(col)
                         : "PRODUTO " + std::to_string(row) + " CAMPO " + std::to_string(col);
    };
    book.WriteToFile(file, 4, true, {});
}

// The streaming reader's JSON view of the package's first sheet.
QJsonObject StreamRead(const std::string& file) {
    const xlsxtest::TRun r = xlsxtest::Run(
        {xlsxtest::Python(), std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/stream_xlsx.py", file});
    if (r.Status != 0) throw std::runtime_error("the streaming reader could not read " + file + ":\n" + r.Errors);
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.Output)).object();
}

long PeakMiBOfSave(const std::string& file, std::uint32_t rows) {
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            SaveVirtualSheet(file, rows);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss / 1024;
}

}  // namespace

TEST(FlatMemory, AMillionRowsCostNoMoreThanAHundredThousand) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory and the freed blocks it holds back put the peak "
                    "far above what the save needs; the plain build measures it";
#endif
    TTempDir dir;
    // The large parts go to temporary files; all must be gone after the save.
    const std::string tmp = dir.File("tmp");
    std::filesystem::create_directory(tmp);
    std::optional<nfe::test::TTmpDirSet> tmpdir(std::in_place, tmp);
    const std::string small = dir.File("small.xlsx");
    const std::string large = dir.File("large.xlsx");
    const long peakSmall = PeakMiBOfSave(small, 100000);
    const long peakLarge = PeakMiBOfSave(large, 1000000);
    ASSERT_GT(peakSmall, 0) << "the save of 100,000 rows failed";
    ASSERT_GT(peakLarge, 0) << "the save of 1,000,000 rows failed";
    EXPECT_LE(peakLarge, PeakBoundMiB);
    EXPECT_LE(peakLarge - peakSmall, GrowthBoundMiB) << peakSmall << " MiB, then " << peakLarge << " MiB";
    tmpdir.reset();
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"large.xlsx", "small.xlsx", "tmp"}));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));

    // The two readers run side by side.
    auto smallRead = std::async(std::launch::async, [&] { return xlsxtest::OpenpyxlRead(small, true); });
    const QJsonObject streamed = StreamRead(large);
    const QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(smallRead.get())).object();
    const QJsonObject sheet = data["sheets"].toArray()[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "Dados_Exportados");
    EXPECT_EQ(sheet["rows"].toInt(), 100000);
    EXPECT_EQ(sheet["last"].toArray()[5].toString(), "PRODUTO 99999 CAMPO 5");

    EXPECT_EQ(streamed["name"].toString(), "Dados_Exportados");
    EXPECT_EQ(streamed["rows"].toInt(), 1000000);
    EXPECT_EQ(streamed["last_row"].toInt(), 1000000);
    const QJsonArray last = streamed["last"].toArray();
    ASSERT_EQ(last.size(), 6);
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(last[col].toString(), "PRODUTO 999999 CAMPO " + QString::number(col));
}

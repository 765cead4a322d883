// A save that is killed (SIGKILL: no handler, no unwinding) at any moment
// leaves the earlier file byte for byte, or the new complete one, and no file
// of its own: neither in the target's folder nor in the temporary folder. One
// moment, of a save that replaces its target, leaves a file: between the
// complete file's link to ".<name>.XXXXXX" and its rename over the target, a
// kill leaves that complete new file under that name beside the earlier one.
//
// The child is this program started again with only the test below; it saves
// a large workbook through a writer that kills its own process at the moment
// it is given: while the parts are built (their buffers spilled to temporary
// files), halfway through writing the archive, once the archive is complete
// but still without a name, once it has its temporary name (the tests' hook
// just before the rename), and after the save.
#include "ProgramaFilho.h"
#include "Spreadsheet.h"
#include "SpreadFormatRegistry.h"
#include "SpreadStreams.h"
#include "TempFolder.h"
#include "TestHooks.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace spreadsheet::model;
using namespace spreadsheet::xlsx;
using xlsxtest::TTempDir;

namespace {

const char* const VarMoment = "NFE_SAVE_KILLED_AT";
const char* const VarTarget = "NFE_SAVE_KILLED_TARGET";

constexpr std::uint32_t Rows = 40000;
constexpr std::uint32_t Cols = 5;

// About 7 MB of shared strings and 5 MB of sheet: far beyond the part buffers.
std::unique_ptr<TsWorkbook> LargeBook() {
    auto book = std::make_unique<TsWorkbook>();
    TsWorksheet* sheet = book->NewWorksheet("Dados_Exportados", false);
    for (std::uint32_t c = 0; c < Cols; ++c) {
        sheet->SetTextAt(0, c, "Coluna " + std::to_string(c));
        sheet->SetFontStyleAt(0, c, TsFontStyles{fsbBold});
    }
    for (std::uint32_t r = 1; r < Rows; ++r)
        for (std::uint32_t c = 0; c < Cols; ++c)
            sheet->SetTextAt(r, c, "DESCRICAO DO PRODUTO " + std::to_string(r) + " CAMPO " + std::to_string(c));
    return book;
}

// Writes down what the process holds, then dies as a kill -9 would end it.
[[noreturn]] void Die(const std::string& moment) {
    const std::string tmp = std::filesystem::temp_directory_path().string();
    const std::string folder = std::filesystem::path(std::getenv(VarTarget)).parent_path().string();
    std::printf("killed %s: part files %zu, target files %zu\n", moment.c_str(), nfe::test::OpenFilesIn(tmp),
                nfe::test::OpenFilesIn(folder));
    std::fflush(stdout);
    kill(getpid(), SIGKILL);
    std::abort();
}

// Forwards to the save's output and dies once enough of the archive is written.
class TDyingOutput : public TStream {
public:
    TDyingOutput(TStream& output, std::int64_t limit) : FOutput(output), FLimit(limit) {}
    std::int64_t ReadData(void* buffer, std::int64_t count) override { return FOutput.ReadData(buffer, count); }
    std::int64_t WriteData(const void* buffer, std::int64_t count) override {
        if ((FWritten += count) > FLimit) Die("zipping");
        return FOutput.WriteData(buffer, count);
    }
    std::int64_t SeekTo(std::int64_t offset, TSeekOrigin origin) override { return FOutput.SeekTo(offset, origin); }
    std::int64_t CurrentPosition() override { return FOutput.CurrentPosition(); }
    std::int64_t TotalSize() override { return FOutput.TotalSize(); }

private:
    TStream& FOutput;
    std::int64_t FLimit;
    std::int64_t FWritten = 0;
};

class TDyingWriter : public TsSpreadOOXMLWriter {
public:
    using TsSpreadOOXMLWriter::TsSpreadOOXMLWriter;
    void EmitTextCell(TStream& stream, std::uint32_t row, std::uint32_t col, const std::string& value,
                      TCell& cell) override {
        if (Moment() == "building" && row == Rows * 3 / 4) Die("building");
        TsSpreadOOXMLWriter::EmitTextCell(stream, row, col, value, cell);
    }
    void SaveToStream(TStream& stream, TsStreamParams params) override {
        if (Moment() == "zipping") {
            TDyingOutput output(stream, 512 * 1024);
            TsSpreadOOXMLWriter::SaveToStream(output, params);
        } else {
            TsSpreadOOXMLWriter::SaveToStream(stream, params);
        }
        if (Moment() == "zipped") Die("zipped");
    }

private:
    static std::string Moment() { return std::getenv(VarMoment); }
};
const TsSpreadWriterClass DyingWriterClass{&TsCustomSpreadWriter::Construct<TDyingWriter>};

}  // namespace

// The child of the test below.
TEST(SaveKilledChild, SavesUntilItKillsItself) {
    if (!std::getenv(VarMoment)) GTEST_SKIP() << "runs only as the child of SaveKilled.*";
    const TsSpreadFormatID id =
        RegisterSpreadFormat(sfidUser, nullptr, &DyingWriterClass, "Dying", "DIE", {".die"});
    const nfe::test::TOnTempNameComplete named([](const std::string&) {
        if (std::string(std::getenv(VarMoment)) == "named") Die("named");
    });
    LargeBook()->WriteToFileById(std::getenv(VarTarget), id, true, {});
    if (std::string(std::getenv(VarMoment)) == "saved") Die("saved");
    FAIL() << "the save ended without being killed";
}

TEST(SaveKilled, TheTargetIsTheEarlierOrTheNewFileAndNothingIsLeft) {
    {
        TTempDir probe;
        const int fd = OpenUnnamedFile(probe.Path.string());
        if (fd < 0) GTEST_SKIP() << "this file system refuses unnamed files: a kill leaves the named one";
        close(fd);
    }
    struct TMoment {
        std::string Name;
        bool NewFile;     // the target is the new file
        bool PartFiles;   // the part streams had reached their temporary files
        bool OpenOutput;  // the new file was still open (and without a name)
        bool TempName;    // the new file was left complete under its temporary name
    };
    const std::vector<TMoment> moments = {{"building", false, true, true, false},
                                          {"zipping", false, true, true, false},
                                          {"zipped", false, false, true, false},
                                          {"named", false, false, false, true},
                                          {"saved", true, false, false, false}};
    struct TChild {
        TTempDir Root;
        std::string Folder, Tmp, Target, Earlier;
        pid_t Pid = -1;
    };
    std::vector<TChild> children(moments.size());
    const std::string earlier = [] {
        TTempDir dir;
        auto book = std::make_unique<TsWorkbook>();
        book->NewWorksheet("Anterior", false)->SetTextAt(0, 0, "exportacao anterior");
        book->WriteToFile(dir.File("e.xlsx"), 4, true, {});
        return xlsxtest::ReadFile(dir.File("e.xlsx"));
    }();
    // The children run side by side, each with folders of its own.
    for (std::size_t i = 0; i < moments.size(); ++i) {
        TChild& child = children[i];
        child.Folder = child.Root.File("out");
        child.Tmp = child.Root.File("tmp");
        std::filesystem::create_directory(child.Folder);
        std::filesystem::create_directory(child.Tmp);
        child.Target = child.Folder + "/Relatorio_nota.xlsx";
        xlsxtest::WriteFile(child.Target, earlier);
        child.Pid = nfe::test::IniciarFilho(
            "SaveKilledChild.*",
            {std::string(VarMoment) + "=" + moments[i].Name, std::string(VarTarget) + "=" + child.Target,
             "TMPDIR=" + child.Tmp},
            {"TMPDIR"}, child.Root.File("child.out"));
    }
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const TMoment& moment = moments[i];
        TChild& child = children[i];
        SCOPED_TRACE(moment.Name);
        int status = 0;
        ASSERT_GT(child.Pid, 0);
        waitpid(child.Pid, &status, 0);
        const std::string output = xlsxtest::ReadFile(child.Root.File("child.out"));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << output;
        // The moment was reached with the files it is meant to test.
        const std::string line = "killed " + moment.Name + ": part files ";
        const auto at = output.find(line);
        ASSERT_NE(at, std::string::npos) << output;
        const int partFiles = std::atoi(output.c_str() + at + line.size());
        if (moment.PartFiles) {
            EXPECT_GE(partFiles, 1) << output;
        }
        EXPECT_NE(output.find(std::string("target files ") + (moment.OpenOutput ? "1" : "0")), std::string::npos)
            << output;

        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(child.Folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_TRUE(std::filesystem::is_empty(child.Tmp));
        // The new file, complete, wherever the kill left it.
        auto expectComplete = [](const std::string& file) {
            const auto entries = xlsxtest::ReadZip(file);
            ASSERT_EQ(entries.size(), 8u);
            const xlsxtest::TEntry* sheet = xlsxtest::FindEntry(entries, "xl/worksheets/sheet1.xml");
            ASSERT_NE(sheet, nullptr);
            EXPECT_NE(sheet->Data.find("<row r=\"" + std::to_string(Rows) + "\""), std::string::npos);
            EXPECT_TRUE(xlsxtest::WellFormed(sheet->Data));
        };
        if (moment.TempName) {
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[0].rfind(".Relatorio_nota.xlsx.", 0), 0u) << names[0];
            EXPECT_EQ(names[0].size(), std::string(".Relatorio_nota.xlsx.").size() + 6) << names[0];
            EXPECT_EQ(names[1], "Relatorio_nota.xlsx");
            expectComplete(child.Folder + "/" + names[0]);
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"Relatorio_nota.xlsx"});
        }
        if (moment.NewFile) {
            expectComplete(child.Target);
        } else {
            EXPECT_EQ(xlsxtest::ReadFile(child.Target), earlier) << "the earlier file changed";
        }
    }
}

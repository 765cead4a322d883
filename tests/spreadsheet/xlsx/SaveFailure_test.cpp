// Every way a save can fail: the right error, and nothing left behind: no new
// file, an existing target unchanged byte for byte, no temporary file in the
// target's folder or the temporary folder, the workbook idle and still good
// for the next save. Both roads to the temporary files are taken: unnamed
// files, and the named ones of a file system that refuses those.
#include "Spreadsheet.h"
#include "SpreadErrors.h"
#include "SpreadFormatRegistry.h"
#include "SpreadReaderWriter.h"
#include "TempFolder.h"
#include "TestHooks.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"
#include "XlsxZip.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace spreadsheet::model;
using namespace spreadsheet::xlsx;
using xlsxtest::TTempDir;

namespace {

// A writer whose text cells fail, as a part writer that meets an error would.
class TFailingWriter : public TsSpreadOOXMLWriter {
public:
    using TsSpreadOOXMLWriter::TsSpreadOOXMLWriter;
    void EmitTextCell(TStream&, std::uint32_t, std::uint32_t, const std::string&, TCell&) override {
        throw ESpreadsheet("part writer failed");
    }
};
const TsSpreadWriterClass FailingWriterClass{&TsCustomSpreadWriter::Construct<TFailingWriter>};

TsSpreadFormatID FailingFormatId() {
    static const TsSpreadFormatID id =
        RegisterSpreadFormat(sfidUser, nullptr, &FailingWriterClass, "Failing", "FAIL", {".fail"});
    return id;
}

struct TOutcome {
    std::string Kind;  // "EFCreateError", "ESpreadsheetWriter", "Exception" or "none"
    std::string Message;
};

TOutcome Attempt(const std::function<void()>& save) {
    try {
        save();
    } catch (const EFCreateError& e) {
        return {"EFCreateError", e.Message()};
    } catch (const ESpreadsheetWriter& e) {
        return {"ESpreadsheetWriter", e.Message()};
    } catch (const runtime::Exception& e) {
        return {"Exception", e.Message()};
    }
    return {"none", ""};
}

// Root may write anywhere: the read-only folder is tried by an unprivileged child.
TOutcome AttemptUnprivileged(const std::function<void()>& save) {
    if (geteuid() != 0) return Attempt(save);
    int fds[2];
    if (pipe(fds) != 0) return {"pipe failed", ""};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
        const TOutcome o = Attempt(save);
        const std::string text = o.Kind + "\n" + o.Message;
        if (write(fds[1], text.data(), text.size()) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto nl = text.find('\n');
    if (nl == std::string::npos) return {"child failed", text};
    return {text.substr(0, nl), text.substr(nl + 1)};
}

std::unique_ptr<TsWorkbook> SmallBook() {
    auto book = std::make_unique<TsWorkbook>();
    TsWorksheet* sheet = book->NewWorksheet("Dados_Exportados", false);
    sheet->SetTextAt(0, 0, "Header");
    sheet->SetFontStyleAt(0, 0, TsFontStyles{fsbBold});
    sheet->SetTextAt(1, 0, "value");
    return book;
}

struct TCase {
    const char* Name;
    // Prepares the folder and returns the target; may change the workbook.
    std::function<std::string(TTempDir&, TsWorkbook&)> Setup;
    std::function<TOutcome(TsWorkbook&, const std::string&)> Save;
    std::string Kind;
    // Expected message; "%s" stands for the target.
    std::string Message;
};

TOutcome SaveXlsx(TsWorkbook& book, const std::string& target, bool overwrite) {
    return Attempt([&] { book.WriteToFile(target, 4, overwrite, {}); });
}

// Runs body(dir, tmp) once on the unnamed road and once on the named one, each
// in a folder of its own whose "tmp" is the temporary folder meanwhile.
template <class TBody>
void OnEachRoad(const TBody& body) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named road" : "unnamed road");
        const nfe::test::TUnnamedFilesRefused road(named);
        TTempDir dir;
        const std::string tmp = dir.File("tmp");
        std::filesystem::create_directory(tmp);
        const nfe::test::TTmpDirSet tmpdir(tmp);
        body(dir, tmp);
    }
}

std::string Replace(std::string text, const std::string& target) {
    const auto p = text.find("%s");
    if (p != std::string::npos) text.replace(p, 2, target);
    return text;
}

}  // namespace

TEST(SaveFailure, EachFailureLeavesNothingBehind) {
    const std::vector<TCase> cases = {
        {"existing file, overwrite off",
         [](TTempDir& d, TsWorkbook&) {
             xlsxtest::WriteFile(d.File("t.xlsx"), "old content");
             return d.File("t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) { return SaveXlsx(b, t, false); }, "EFCreateError",
         "File \"%s\" already exists."},
        {"missing folder", [](TTempDir& d, TsWorkbook&) { return d.File("missing/t.xlsx"); },
         [](TsWorkbook& b, const std::string& t) { return SaveXlsx(b, t, true); }, "ESpreadsheetWriter",
         "Cannot create file \"%s\". No such file or directory"},
        {"read-only folder",
         [](TTempDir& d, TsWorkbook&) {
             std::filesystem::create_directory(d.Path / "ro");
             chmod((d.Path / "ro").c_str(), 0555);
             chmod(d.Path.c_str(), 0755);
             return d.File("ro/t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) {
             return AttemptUnprivileged([&] { b.WriteToFile(t, 4, true, {}); });
         },
         "ESpreadsheetWriter", "Cannot create file \"%s\". Permission denied"},
        {"target is a folder",
         [](TTempDir& d, TsWorkbook&) {
             std::filesystem::create_directory(d.Path / "t.xlsx");
             return d.File("t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) { return SaveXlsx(b, t, true); }, "ESpreadsheetWriter",
         "Cannot create file \"%s\". Is a directory"},
        {"sheet name too long",
         [](TTempDir& d, TsWorkbook& b) {
             b.WorksheetAt(0)->Rename("ÁÉÍÓÚáéíóúÁÉÍÓÚáéíóúÁÉÍÓÚáéíóúAB");  // 32 characters
             return d.File("t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) { return SaveXlsx(b, t, true); }, "Exception",
         "File cannot be written because the name of worksheet \"ÁÉÍÓÚáéíóúÁÉÍÓÚáéíóúÁÉÍÓÚáéíóúAB\" is too long (max 31 characters)."},
        {"names equal in other letter case",
         [](TTempDir& d, TsWorkbook& b) {
             b.NewWorksheet("Second", false)->Rename("DADOS_exportados");
             return d.File("t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) { return SaveXlsx(b, t, true); }, "ESpreadsheetWriter",
         "Duplicate worksheet \"DADOS_exportados\"."},
        {"invalid sheet name",
         [](TTempDir& d, TsWorkbook& b) {
             b.WorksheetAt(0)->Rename("a/b");
             return d.File("t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) { return SaveXlsx(b, t, true); }, "ESpreadsheetWriter",
         "\"a/b\" is not a valid worksheet name."},
        {"sheet name XML cannot hold, set past Rename",
         [](TTempDir& d, TsWorkbook& b) {
             b.WorksheetAt(0)->Name = "a\x01b";
             return d.File("t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) { return SaveXlsx(b, t, true); }, "ESpreadsheetWriter",
         "\"a\x01b\" is not a valid worksheet name."},
        {"part writer throws, existing target",
         [](TTempDir& d, TsWorkbook&) {
             xlsxtest::WriteFile(d.File("t.xlsx"), "old content");
             return d.File("t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) {
             return Attempt([&] { b.WriteToFileById(t, FailingFormatId(), true, {}); });
         },
         "Exception", "part writer failed"},
        {"libzip fails",
         [](TTempDir& d, TsWorkbook&) {
             xlsxtest::WriteFile(d.File("t.xlsx"), "old content");
             return d.File("t.xlsx");
         },
         [](TsWorkbook& b, const std::string& t) {
             const nfe::test::TZipEntryFails zip;
             return SaveXlsx(b, t, true);
         },
         "ESpreadsheetWriter", "Compression method not supported"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OnEachRoad([&](TTempDir& dir, const std::string& tmp) {
            auto book = SmallBook();
            const std::string target = c.Setup(dir, *book);
            const std::vector<std::string> before = dir.Names();
            const std::string old =
                std::filesystem::is_regular_file(target) ? xlsxtest::ReadFile(target) : "";

            const TOutcome o = c.Save(*book, target);
            EXPECT_EQ(o.Kind, c.Kind);
            EXPECT_EQ(o.Message, Replace(c.Message, target));

            EXPECT_EQ(dir.Names(), before) << "a file appeared or went in the target's folder";
            if (std::filesystem::is_regular_file(target)) {
                EXPECT_EQ(xlsxtest::ReadFile(target), old);
            }
            EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a temporary file was left";
            std::error_code ec;
            if (std::filesystem::is_directory(target.substr(0, target.rfind('/')), ec)) {
                for (const auto& e : std::filesystem::directory_iterator(target.substr(0, target.rfind('/')), ec))
                    EXPECT_EQ(e.path().filename().string().rfind(".t.xlsx", 0), std::string::npos) << e.path();
            }
            EXPECT_EQ(book->IOState, iosIdle);

            // The workbook is still good for a save.
            book->WorksheetAt(0)->Rename("Dados_Exportados");
            if (book->WorksheetCount() > 1) book->WorksheetAt(1)->Rename("Second");
            const std::string good = dir.File("good.xlsx");
            EXPECT_NO_THROW(book->WriteToFile(good, 4, true, {}));
            EXPECT_GE(xlsxtest::ReadZip(good).size(), 8u);
        });
    }
}

namespace {

// The names made in a folder (created, or renamed or linked into it) while it
// lives, in order: what the file system itself saw of a save.
class TFolderWatch {
public:
    explicit TFolderWatch(const std::string& folder) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (FFd >= 0) inotify_add_watch(FFd, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~TFolderWatch() {
        if (FFd >= 0) close(FFd);
    }
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;
    bool Works() const { return FFd >= 0; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[65536];
        for (ssize_t n; (n = read(FFd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    int FFd;
};

bool IsTempName(const std::string& name) { return name.rfind(".t.xlsx.", 0) == 0; }

}  // namespace

// What the folder sees of a save that succeeds. Without overwrite the
// complete file gets the target's name at once, so no other name exists even
// for a moment; with overwrite it has a name of its own beside the target
// just before the rename (all a kill there can leave: the whole new file).
TEST(SaveFailure, TheNamesASaveMakesBesideTheTarget) {
    OnEachRoad([](TTempDir& dir, const std::string&) {
        const int probe = OpenUnnamedFile(dir.Path.string());
        const bool named = probe < 0;
        if (probe >= 0) close(probe);
        const std::string target = dir.File("t.xlsx");
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(overwrite ? "overwrite" : "no overwrite");
            if (!overwrite) std::filesystem::remove(target);
            std::vector<std::string> seen;  // the names at the last moment before the target's
            std::size_t tempEntries = 0;
            const nfe::test::TOnTempNameComplete at([&](const std::string& tempName) {
                seen = dir.Names();
                tempEntries = xlsxtest::ReadZip(tempName).size();
            });
            const TFolderWatch watch(dir.Path.string());
            ASSERT_TRUE(watch.Works());
            SmallBook()->WriteToFile(target, 4, overwrite, {});
            const std::vector<std::string> made = watch.Names();
            EXPECT_EQ(xlsxtest::ReadZip(target).size(), 8u);
            EXPECT_EQ(dir.Names(), (std::vector<std::string>{"t.xlsx", "tmp"}));
            if (!overwrite && !named) {
                EXPECT_EQ(made, std::vector<std::string>{"t.xlsx"});
                EXPECT_TRUE(seen.empty()) << "a temporary name was complete before the target's";
                continue;
            }
            ASSERT_EQ(made.size(), 2u);
            EXPECT_TRUE(IsTempName(made[0])) << made[0];
            EXPECT_EQ(made[1], "t.xlsx");
            ASSERT_EQ(seen.size(), overwrite ? 3u : 2u);
            EXPECT_EQ(seen[0], made[0]);
            EXPECT_EQ(tempEntries, 8u) << "the temporary file was not complete";
        }
    });
}

TEST(SaveFailure, OverwriteReplacesTheTargetOnlyWhenComplete) {
    OnEachRoad([](TTempDir& dir, const std::string&) {
        const std::string target = dir.File("t.xlsx");
        xlsxtest::WriteFile(target, "old content");
        auto book = SmallBook();
        book->WriteToFile(target, 4, true, {});
        EXPECT_EQ(xlsxtest::ReadZip(target).size(), 8u);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"t.xlsx", "tmp"}));
    });
}

// The check for an existing target comes before the package is built; a file
// that someone else creates meanwhile must still win when overwrite is off,
// also where the file system offers only a plain rename (then the save looks
// once more just before it).
TEST(SaveFailure, ATargetCreatedDuringTheSaveIsNotOverwritten) {
    for (const bool plainRenameOnly : {false, true}) {
        SCOPED_TRACE(plainRenameOnly ? "plain rename only" : "no-replace rename or link");
        std::optional<nfe::test::TPlainRenameOnly> plain;
        if (plainRenameOnly) plain.emplace();
        OnEachRoad([](TTempDir& dir, const std::string&) {
            const std::string target = dir.File("t.xlsx");
            TsWorkbook book;
            book.Options.Include(boVirtualMode);
            TsWorksheet* sheet = book.NewWorksheet("Dados_Exportados", false);
            sheet->VirtualRowCount = 3;
            sheet->VirtualColCount = 2;
            sheet->OnWriteCellData = [&](TsWorksheet*, std::uint32_t row, std::uint32_t col,
                                         TsVirtualCellValue& value, TCell*&) {
                if (row == 1 && col == 1) xlsxtest::WriteFile(target, "someone else's");
                value = std::string("v");
            };
            const TOutcome o = SaveXlsx(book, target, false);
            EXPECT_EQ(o.Kind, "EFCreateError");
            EXPECT_EQ(o.Message, Replace("File \"%s\" already exists.", target));
            EXPECT_EQ(xlsxtest::ReadFile(target), "someone else's");
            EXPECT_EQ(dir.Names(), (std::vector<std::string>{"t.xlsx", "tmp"}));
            EXPECT_EQ(book.IOState, iosIdle);

            // With no one in the way, the last road places the file.
            std::filesystem::remove(target);
            sheet->OnWriteCellData = [](TsWorksheet*, std::uint32_t, std::uint32_t, TsVirtualCellValue& value,
                                        TCell*&) { value = std::string("v"); };
            EXPECT_EQ(SaveXlsx(book, target, false).Kind, "none");
            EXPECT_EQ(xlsxtest::ReadZip(target).size(), 8u);
            EXPECT_EQ(dir.Names(), (std::vector<std::string>{"t.xlsx", "tmp"}));
        });
    }
}

// Without overwrite the unnamed file is linked under the target's name and
// then closed. When that close fails, the save fails and the name is removed
// only while it is still this save's file: one another process has renamed
// over it meanwhile stays as it is.
TEST(SaveFailure, AFailedLastCloseRemovesOnlyTheSavesOwnFile) {
    const struct {
        const char* Name;
        bool RenamedOver;
    } cases[] = {{"the save's own file", false}, {"a file renamed over it", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        const std::string target = dir.File("t.xlsx");
        bool linked = false;
        const nfe::test::TOnTargetLinked at([&](const std::string& name) {
            linked = true;
            EXPECT_EQ(name, target);
            EXPECT_EQ(xlsxtest::ReadZip(target).size(), 8u);
            if (!c.RenamedOver) return;
            xlsxtest::WriteFile(dir.File("other"), "someone else's");
            std::filesystem::rename(dir.File("other"), target);
        });
        const nfe::test::TCloseFails fails(EIO);
        const TOutcome o = SaveXlsx(*SmallBook(), target, false);
        if (!linked) GTEST_SKIP() << "this file system refuses unnamed files: the save takes the named road";
        EXPECT_EQ(o.Kind, "ESpreadsheetWriter");
        EXPECT_EQ(o.Message, Replace("Cannot create file \"%s\". ", target) + std::strerror(EIO));
        if (c.RenamedOver) {
            EXPECT_EQ(xlsxtest::ReadFile(target), "someone else's");
            EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.xlsx"});
        } else {
            EXPECT_TRUE(dir.Names().empty());
        }
    }
}

namespace {

// A tmpfs of 2 MiB mounted on a folder while it lives; root only.
class TSmallFileSystem {
public:
    explicit TSmallFileSystem(const std::string& folder) : FFolder(folder) {
        std::filesystem::create_directories(folder);
        FMounted = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m") == 0;
    }
    ~TSmallFileSystem() {
        if (FMounted) umount2(FFolder.c_str(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;
    bool Mounted() const { return FMounted; }
    std::uint64_t FreeBlocks() const {
        struct statvfs st {};
        statvfs(FFolder.c_str(), &st);
        return st.f_bfree;
    }

private:
    std::string FFolder;
    bool FMounted = false;
};

// The export's own kind of workbook, large enough that its parts spill past
// their buffers into the temporary folder: about 2 MB of shared strings and
// 2 MB of sheet, built as the writer asks (virtual mode).
std::unique_ptr<TsWorkbook> SpillingBook() {
    auto book = std::make_unique<TsWorkbook>();
    book->Options.Include(boVirtualMode);
    TsWorksheet* sheet = book->NewWorksheet("Dados_Exportados", false);
    sheet->VirtualRowCount = 30000;
    sheet->VirtualColCount = 2;
    sheet->OnWriteCellData = [](TsWorksheet*, std::uint32_t row, std::uint32_t col, TsVirtualCellValue& value,
                                TCell*&) { value = "DESCRICAO DO PRODUTO " + std::to_string(row * 2 + col); };
    return book;
}

// A save over "old content" that the full temporary folder stops: the folder
// is named, the target is as it was and nothing is left or still held.
void ExpectFullTemporaryFolder(TTempDir& dir, const std::string& tmp, TsWorkbook& book) {
    const std::string target = dir.File("t.xlsx");
    xlsxtest::WriteFile(target, "old content");
    const TOutcome o = SaveXlsx(book, target, true);
    EXPECT_EQ(o.Kind, "Exception");
    EXPECT_EQ(o.Message, "Stream write error: No space left on device (temporary folder \"" + tmp + "\")");
    EXPECT_EQ(xlsxtest::ReadFile(target), "old content");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"t.xlsx", "tmp"}));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    EXPECT_EQ(nfe::test::OpenFilesIn(tmp), 0u) << "a temporary file is still held";
    EXPECT_EQ(book.IOState, iosIdle);
}

}  // namespace

// The user must learn that the temporary folder is full, not their own. The
// tests' hook makes every write to a temporary file fail as a full folder
// would: on the export's road (memory buffers that spill) and with every part
// in a temporary file of its own.
TEST(SaveFailure, AFullTemporaryFolderIsNamedAndNothingIsLeft) {
    OnEachRoad([](TTempDir& dir, const std::string& tmp) {
        const nfe::test::TTempFileWritesFail full(ENOSPC);
        {
            SCOPED_TRACE("export's road");
            ExpectFullTemporaryFolder(dir, tmp, *SpillingBook());
        }
        {
            SCOPED_TRACE("file part streams");
            auto book = SmallBook();
            book->Options.Include(boFileStream);
            ExpectFullTemporaryFolder(dir, tmp, *book);
        }
    });
}

// A real small file system as the temporary folder runs full the same way,
// and all its blocks come back. Mounting one needs root; elsewhere the test
// reports itself skipped.
TEST(SaveFailure, AFullSmallFileSystemIsNamedAndGivesBackItsBlocks) {
    {
        const TTempDir probe;
        if (!TSmallFileSystem(probe.File("fs")).Mounted())
            GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    }
    OnEachRoad([](TTempDir& dir, const std::string& tmp) {
        const TSmallFileSystem small(tmp);
        ASSERT_TRUE(small.Mounted());
        const std::uint64_t freeBefore = small.FreeBlocks();
        // About 6 MB of shared strings and 3 MB of sheet: more than the folder holds.
        auto book = SmallBook();
        TsWorksheet* sheet = book->WorksheetAt(0);
        for (std::uint32_t r = 2; r < 40000; ++r)
            for (std::uint32_t c = 0; c < 4; ++c)
                sheet->SetTextAt(r, c, "DESCRICAO DO PRODUTO " + std::to_string(r * 4 + c));
        ExpectFullTemporaryFolder(dir, tmp, *book);
        EXPECT_EQ(small.FreeBlocks(), freeBefore) << "a temporary file is still held";
    });
}

TEST(SaveFailure, WorkbookMessagesOfTheSave) {
    TTempDir dir;
    TsWorkbook book;
    book.NewWorksheet("A", false);
    const std::string target = dir.File("t.xlsx");
    EXPECT_EQ(Attempt([&] { book.WriteToFile(target, 10, true, {}); }).Message,
              "[TsWorkbook.WriteToFile] Don't call this method for user-provided file formats.");
    EXPECT_EQ(Attempt([&] { book.WriteToFile(target, 9, true, {}); }).Message,
              "Tried to write a spreadsheet using an unsupported format");
    EXPECT_EQ(book.FileName, "");
    EXPECT_FALSE(std::filesystem::exists(target));

    TMemoryStream stream;
    try {
        book.WriteToStream(stream, 10, {});
        ADD_FAILURE() << "no error";
    } catch (const ESpreadsheetWriter&) {
        ADD_FAILURE() << "the stream save raises the general class";
    } catch (const ESpreadsheet& e) {
        EXPECT_EQ(e.Message(), "[TsWorkbook.WriteToFile] Don't call this method for user-provided file formats.");
    }

    book.Options.Include(boVirtualMode);
    book.AddLogMessage("old entry");
    const TOutcome o = Attempt([&] { book.WriteToFile(target, 4, true, {}); });
    EXPECT_EQ(o.Message,
              "[TsWorkbook.PrepareBeforeWriting] At least one sheet must have an event handler \"OnWriteCellData\" for virtual mode.");
    EXPECT_TRUE(book.ErrorLog.empty());
    EXPECT_EQ(book.IOState, iosIdle);
}

TEST(SaveFailure, FileBackedPartStreamsLeaveNoTemporaryFile) {
    for (const TsWorkbookOption option : {boFileStream, boBufStream}) {
        SCOPED_TRACE(option == boFileStream ? "boFileStream" : "boBufStream");
        OnEachRoad([&](TTempDir& dir, const std::string& tmp) {
            auto book = SmallBook();
            book->Options.Include(option);
            book->WriteToFile(dir.File("good.xlsx"), 4, true, {});
            EXPECT_EQ(xlsxtest::ReadZip(dir.File("good.xlsx")).size(), 8u);
            EXPECT_TRUE(std::filesystem::is_empty(tmp));
            const TOutcome o =
                Attempt([&] { book->WriteToFileById(dir.File("bad.xlsx"), FailingFormatId(), true, {}); });
            EXPECT_EQ(o.Message, "part writer failed");
            EXPECT_TRUE(std::filesystem::is_empty(tmp));
            EXPECT_EQ(dir.Names(), (std::vector<std::string>{"good.xlsx", "tmp"}));
        });
    }
}

TEST(SaveFailure, AReplacedFileKeepsItsPermissions) {
    OnEachRoad([](TTempDir& dir, const std::string&) {
        const std::string target = dir.File("t.xlsx");
        xlsxtest::WriteFile(target, "old content");
        chmod(target.c_str(), 0640);
        SmallBook()->WriteToFile(target, 4, true, {});
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        const std::string fresh = dir.File("new.xlsx");
        const mode_t mask = umask(022);
        SmallBook()->WriteToFile(fresh, 4, true, {});
        umask(mask);
        ASSERT_EQ(stat(fresh.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    });
}

namespace {

// A memory stream that fails as a file stream would once a number of bytes
// have been read or written.
class TFailingStream : public TMemoryStream {
public:
    TFailingStream(std::int64_t readLimit, std::int64_t writeLimit)
        : FReadLimit(readLimit), FWriteLimit(writeLimit) {}
    std::int64_t ReadData(void* buffer, std::int64_t count) override {
        if ((FRead += count) > FReadLimit) throw EStreamError("Stream read error: Input/output error (file \"part\")");
        return TMemoryStream::ReadData(buffer, count);
    }
    std::int64_t WriteData(const void* buffer, std::int64_t count) override {
        if ((FWritten += count) > FWriteLimit) throw EStreamError("Stream write error: No space left on device (file \"out\")");
        return TMemoryStream::WriteData(buffer, count);
    }

private:
    std::int64_t FReadLimit, FWriteLimit, FRead = 0, FWritten = 0;
};

}  // namespace

// libzip reads the part streams and writes the archive while it closes; an
// error of a stream there is the caller's error, not libzip's own text.
TEST(SaveFailure, AStreamErrorWhileTheArchiveIsWrittenReachesTheCaller) {
    constexpr std::int64_t Unlimited = std::int64_t{1} << 40;
    struct TStreamCase {
        const char* Name;
        std::int64_t PartReads, OutputWrites;
        const char* Message;
    };
    const TStreamCase cases[] = {
        {"a part stream", 1000, Unlimited, "Stream read error: Input/output error (file \"part\")"},
        {"the output", Unlimited, 100, "Stream write error: No space left on device (file \"out\")"},
    };
    for (const TStreamCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFailingStream output(Unlimited, c.OutputWrites);
        TMemoryStream first;
        first.WriteText(std::string(5000, 'a'));
        TFailingStream part(c.PartReads, Unlimited);
        part.WriteText(std::string(50000, 'b'));
        TZipPackage zip(output);
        zip.AddEntry("first.xml", first);
        zip.AddEntry("part.xml", part);
        try {
            zip.Close();
            ADD_FAILURE() << "no error";
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        } catch (const runtime::Exception& e) {
            ADD_FAILURE() << "another error: " << e.Message();
        }
    }
}

// The read side: no reader is registered, so every read ends in its messages.
#include "Spreadsheet.h"
#include "SpreadErrors.h"
#include "SpreadFormatRegistry.h"
#include "SpreadReaderWriter.h"
#include "SpreadStreams.h"
#include "XlsxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace spreadsheet::model;
using xlsxtest::TTempDir;

namespace {

// A reader that accepts every file and reads none.
class TRefusingReader : public spreadsheet::xlsx::TsCustomSpreadReader {
public:
    using TsCustomSpreadReader::TsCustomSpreadReader;
    // Throwing here makes every read through this reader fail. Once the format is registered,
    // ReadFromFile with -1 tries this reader as a candidate and ends in the "not a valid
    // spreadsheet file" message.
    void ReadFile(const std::string&, const std::string&, TsStreamParams) override {
        throw ESpreadsheetReader("cannot read this");
    }
    // The cell readers stay empty because ReadFile throws before any cell is reached.
    void ReadBlank(TStream&) override {}
    void ReadBool(TStream&) override {}
    void ReadFormula(TStream&) override {}
    void ReadLabel(TStream&) override {}
    void ReadNumber(TStream&) override {}
};
// This is the factory stored in RefusingReaderClass; it hands the workbook to the inherited
// constructor.
std::unique_ptr<spreadsheet::xlsx::TsBasicSpreadReader> NewRefusingReader(TsWorkbook& book) {
    return std::make_unique<TRefusingReader>(book);
}
// The content test returns true for any stream. After registration, FormatIdsByContent therefore
// names this format even for a plain-text file.
const spreadsheet::xlsx::TsSpreadReaderClass RefusingReaderClass{&NewRefusingReader,
                                                                 [](TStream&) { return true; }};

// Reader errors give their bare message, while other ESpreadsheet errors get an "ESpreadsheet: "
// prefix, so each expected string also shows which class was raised. "(nothing raised)" turns a
// missing throw into a visible mismatch.
std::string ReaderMessage(const std::function<void()>& read) {
    try {
        read();
    } catch (const ESpreadsheetReader& e) {
        return e.Message();
    } catch (const ESpreadsheet& e) {
        return "ESpreadsheet: " + e.Message();
    }
    return "(nothing raised)";
}

}  // namespace

TEST(ReadSide, EveryMessageOfTheTable) {
    TTempDir dir;
    const std::string xlsx = dir.File("book.xlsx");
    const std::string other = dir.File("notes.txt");
    xlsxtest::WriteFile(xlsx, "PK\x03\x04 not really");
    xlsxtest::WriteFile(other, "plain text");
    const std::string missing = dir.File("missing.xlsx");
    TsWorkbook book;
    TMemoryStream stream;
    struct TRow {
        const char* Name;
        std::function<void()> Read;
        std::string Message;
    };
    // Id 4 is the xlsx format, -1 asks for detection, and id 10 triggers the user-format message.
    // Until a reader is registered, every row must fail.
    const std::vector<TRow> rows = {
        {"missing file", [&] { book.ReadFromFile(missing, 4, "", {}); }, "File \"" + missing + "\" not found."},
        {"missing file, detect", [&] { book.ReadFromFile(missing, -1, "", {}); },
         "File \"" + missing + "\" not found."},
        {"no reader for the id", [&] { book.ReadFromFile(xlsx, 4, "", {}); },
         "Tried to read a spreadsheet using an unsupported format"},
        {"user format from a stream", [&] { book.ReadFromStream(stream, 10, "", {}); },
         "[TsWorkbook.ReadFromFile] Don't call this method for user-provided file formats."},
        {"no reader for a stream", [&] { book.ReadFromStream(stream, 4, "", {}); },
         "Tried to read a spreadsheet using an unsupported format"},
        {"detection finds no reader", [&] { book.ReadFromFileDetect(xlsx, "", {}); },
         "Reader not found for file \"" + xlsx + "\""},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(ReaderMessage(r.Read), r.Message);
        // IOState returns to idle after each failed read, so the failed rows do not disturb the
        // ones that follow.
        EXPECT_EQ(book.IOState, iosIdle);
    }
    // No format claims the plain file yet, because no reader with a content test exists.
    EXPECT_TRUE(book.FormatIdsByContent(other).empty());

    // With a reader that fails, every candidate was tried and none read the file.
    const auto id = spreadsheet::xlsx::RegisterSpreadFormat(spreadsheet::xlsx::sfidUser,
                                                           &RefusingReaderClass, nullptr,
                                                           "Refusing", "REFUSE", {".refuse"});
    // The registration is process-wide and comes after the table on purpose. From here on the
    // always-true content test claims any file.
    EXPECT_EQ(book.FormatIdsByContent(other), TsSpreadFormatIDArray{id});
    EXPECT_EQ(ReaderMessage([&] { book.ReadFromFile(xlsx, -1, "", {}); }),
              "\"" + xlsx + "\" is not a valid spreadsheet file");
    EXPECT_EQ(book.IOState, iosIdle);
    // A failed detection must leave the notification lock count back at zero.
    EXPECT_EQ(book.NotificationLock, 0);

    TsWorkbook virtualBook;
    virtualBook.Options.Include(boVirtualMode);
    // Virtual mode without an OnReadCellData handler is refused with a general ESpreadsheet, hence
    // the prefix.
    EXPECT_EQ(ReaderMessage([&] { virtualBook.PrepareBeforeReading(); }),
              "ESpreadsheet: [TsWorkbook.PrepareBeforeReading] Event handler \"OnReadCellData\" required for virtual mode.");
}

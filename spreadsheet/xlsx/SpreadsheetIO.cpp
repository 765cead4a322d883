// The workbook's save and read operations. They live with the format registry:
// the model never includes the writers above it.
#include "Spreadsheet.h"

#include "CodePage.h"
#include "SpreadErrors.h"
#include "SpreadFormat.h"
#include "SpreadFormatRegistry.h"
#include "SpreadReaderWriter.h"
#include "SpreadStreams.h"

#include <algorithm>
#include <filesystem>

namespace spreadsheet::model {

using namespace spreadsheet::xlsx;

namespace {

// Raised for the sfUser id by WriteToFile (as ESpreadsheetWriter) and by WriteToStream (as
// ESpreadsheet); the ById variants do not test for it themselves.
constexpr std::string_view SUserFormatWrite =
    "[TsWorkbook.WriteToFile] Don't call this method for user-provided file formats.";
constexpr std::string_view SUserFormatRead =
    "[TsWorkbook.ReadFromFile] Don't call this method for user-provided file formats.";

// IOState back to idle on every way out of a save or read.
struct TIdleOnExit {
    TsWorkbook& Book;
    // The destructor runs on a normal return and during exception unwinding alike, so a save that
    // throws after this guard exists still leaves the workbook idle.
    ~TIdleOnExit() { Book.IOState = iosIdle; }
};

// The error_code overload never throws: a missing path, a directory or an inaccessible path all
// give false.
bool FileExists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

// The extension keeps its leading dot, e.g. "Book.XLSX" gives ".xlsx"; a name without a dot gives
// an empty string.
std::string LowerExtension(const std::string& fileName) {
    return runtime::AnsiLowerCase(std::filesystem::path(fileName).extension().string());
}

// Reading with the state the read needs, reset on every way out; the opened
// event fires only after a read that completed.
template <class TRead>
void RunReader(TsWorkbook& book, std::int32_t formatId, TRead read) {
    book.IOState = iosReading;
    book.LockNotifications();
    bool done = false;
    // Declared after IOState and the lock are set, so its destructor undoes both on every way out.
    // Done turns true only on the last line, so a throwing read skips OnWorkbookOpened. The
    // handler runs after the workbook is idle and unlocked.
    struct TAfterRead {
        TsWorkbook& Book;
        bool& Done;
        ~TAfterRead() {
            Book.IOState = iosIdle;
            Book.UnlockNotifications();
            if (Done && Book.OnWorkbookOpened) Book.OnWorkbookOpened(&Book);
        }
    } after{book, done};
    read();
    book.RefreshAllUsedRanges();
    if (book.Options.Contains(boAutoCalc)) book.CalculateAllFormulas();
    // FormatId changes only after the read and calculation succeeded.
    book.FormatId = formatId;
    done = true;
}

}  // namespace

void TsWorkbook::WriteToFile(const std::string& fileName, std::int32_t formatId, bool overwrite,
                             TsStreamParams params) {
    // Only the sfUser id is refused here; any other id without a writer class fails later in
    // CreateWriter.
    if (formatId == static_cast<TsSpreadFormatID>(sfUser))
        throw ESpreadsheetWriter(std::string(SUserFormatWrite));
    WriteToFileById(fileName, formatId, overwrite, params);
}

namespace {

// The save flow both targets share: the writer exists before anything of the
// workbook changes, and it is freed and the workbook idle on every way out.
template <class TSave>
void RunWriter(TsWorkbook& book, std::int32_t formatId, const std::string* fileName, TSave save) {
    // The writer is made first: for an unsupported format this throws before FileName, FormatId or
    // IOState change, and before the idle guard exists.
    std::unique_ptr<TsBasicSpreadWriter> writer = book.CreateWriter(formatId);
    TIdleOnExit idle{book};
    // Only a file save names the workbook; a stream save passes nullptr and keeps FileName.
    if (fileName) book.FileName = *fileName;
    book.FormatId = formatId;
    book.PrepareBeforeWriting();
    // Must follow PrepareBeforeWriting: that call clears ErrorLog and refreshes the used ranges,
    // and the size check logs into that log and reads those ranges.
    writer->VerifySizeLimits();
    // IOState becomes iosWriting only once every check passed; the guard still resets it if the
    // save throws.
    book.IOState = iosWriting;
    save(*writer);
}

}  // namespace

void TsWorkbook::WriteToFileById(const std::string& fileName, std::int32_t formatId,
                                 bool overwrite, TsStreamParams params) {
    RunWriter(*this, formatId, &fileName,
              [&](TsBasicSpreadWriter& writer) { writer.SaveToFile(fileName, overwrite, params); });
}

void TsWorkbook::WriteToStream(TStream& stream, std::int32_t formatId, TsStreamParams params) {
    if (formatId == static_cast<TsSpreadFormatID>(sfUser))
        throw ESpreadsheet(std::string(SUserFormatWrite));
    WriteToStreamById(stream, formatId, params);
}

void TsWorkbook::WriteToStreamById(TStream& stream, std::int32_t formatId,
                                   TsStreamParams params) {
    RunWriter(*this, formatId, nullptr,
              [&](TsBasicSpreadWriter& writer) { writer.SaveToStream(stream, params); });
}

std::unique_ptr<TsBasicSpreadWriter> TsWorkbook::CreateWriter(std::int32_t formatId) {
    const TsSpreadWriterClass* cls = SpreadWriterClassFor(formatId);
    std::unique_ptr<TsBasicSpreadWriter> writer = cls ? cls->Create(*this) : nullptr;
    if (!writer) throw ESpreadsheetWriter("Tried to write a spreadsheet using an unsupported format");
    return writer;
}

void TsWorkbook::PrepareBeforeWriting() {
    // Cleared first so the log after a save holds only that save's messages.
    ErrorLog.clear();
    RefreshAllUsedRanges();
    // One calculation for each worksheet in turn: a formula that depends on a
    // formula of a later sheet gets its pass after that one was calculated.
    if (Options.Contains(boCalcBeforeSaving))
        for (int i = 0; i < WorksheetCount(); ++i) WorksheetAt(i)->CalcSheet();
    if (Options.Contains(boVirtualMode)) {
        bool any = false;
        // One handler anywhere is enough: with three sheets and a handler only on the third, the
        // check passes.
        for (int i = 0; i < WorksheetCount(); ++i) any = any || bool(WorksheetAt(i)->OnWriteCellData);
        if (!any)
            throw ESpreadsheet(
                "[TsWorkbook.PrepareBeforeWriting] At least one sheet must have an event handler \"OnWriteCellData\" for virtual mode.");
    }
}

// Gives the largest 0-based last row and column over all sheets, or 0 when nothing is used. In
// virtual mode only sheets with OnWriteCellData count: VirtualRowCount 100 gives lastRow 99, and a
// count of 0 adds nothing.
void TsWorkbook::UsedExtentOfSheets(std::uint32_t& lastRow, std::uint32_t& lastCol) const {
    lastRow = 0;
    lastCol = 0;
    const bool virtualMode = Options.Contains(boVirtualMode);
    for (int i = 0; i < WorksheetCount(); ++i) {
        TsWorksheet* sheet = WorksheetAt(i);
        if (!virtualMode) {
            lastRow = std::max(lastRow, sheet->LastUsedRow(false));
            lastCol = std::max(lastCol, sheet->LastUsedColumn(false));
        } else if (sheet->OnWriteCellData) {
            if (sheet->VirtualRowCount > 0) lastRow = std::max(lastRow, sheet->VirtualRowCount - 1);
            if (sheet->VirtualColCount > 0) lastCol = std::max(lastCol, sheet->VirtualColCount - 1);
        }
    }
}

// ---- reading ----

std::unique_ptr<TsBasicSpreadReader> TsWorkbook::CreateReader(std::int32_t formatId) {
    const TsSpreadReaderClass* cls = SpreadReaderClassFor(formatId);
    std::unique_ptr<TsBasicSpreadReader> reader = cls ? cls->Create(*this) : nullptr;
    if (!reader) throw ESpreadsheetReader("Tried to read a spreadsheet using an unsupported format");
    return reader;
}

void TsWorkbook::PrepareBeforeReading() {
    // The reset runs before the virtual-mode check, so the workbook is already emptied when that
    // check throws. Both callers create the reader first, so an unsupported format leaves the
    // workbook untouched.
    ResetForReading();
    if (Options.Contains(boVirtualMode) && !OnReadCellData)
        throw ESpreadsheet(
            "[TsWorkbook.PrepareBeforeReading] Event handler \"OnReadCellData\" required for virtual mode.");
}

void TsWorkbook::ReadFromFile(const std::string& fileName, std::int32_t formatId,
                              const std::string& password, TsStreamParams params) {
    if (!FileExists(fileName)) throw ESpreadsheetReader(Format("File \"%s\" not found.", fileName));
    // -1 asks for detection. The existence check above runs first, so a missing file is reported
    // before any format is probed.
    if (formatId == -1) {
        ReadFromFileDetect(fileName, password, params);
        return;
    }
    std::unique_ptr<TsBasicSpreadReader> reader = CreateReader(formatId);
    FileName = fileName;
    PrepareBeforeReading();
    RunReader(*this, formatId, [&] { reader->ReadFile(fileName, password, params); });
}

void TsWorkbook::ReadFromFileDetect(const std::string& fileName, const std::string& password,
                                    TsStreamParams params) {
    if (!FileExists(fileName)) throw ESpreadsheetReader(Format("File \"%s\" not found.", fileName));
    // Candidates come first from content probes, then from the file name, then from all listed
    // formats.
    TsSpreadFormatIDArray candidates = FormatIdsByContent(fileName);
    if (candidates.empty()) candidates = SpreadFormatIdsForFile(0, fileName, -1);
    // Only formats that can be read are worth trying: one without a reader
    // would end every detection in "not a valid spreadsheet file".
    if (candidates.empty()) candidates = SpreadFormatIds(0);
    const std::string ext = LowerExtension(fileName);
    // Each candidate whose default extension matches is swapped to the front, so the last match
    // wins. With [A, B, C], where B and C match, the list becomes [B, A, C], then [C, A, B].
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (SpreadFormatDefaultExt(candidates[i]) == ext) std::swap(candidates[i], candidates[0]);
    if (candidates.empty())
        throw ESpreadsheetReader(Format("Reader not found for file \"%s\"", fileName));
    // Each attempt is a full ReadFromFile with a concrete id, so each one starts from
    // PrepareBeforeReading. The exception of a failed attempt is dropped, and only the generic
    // message below reaches the caller.
    for (const TsSpreadFormatID id : candidates) {
        try {
            ReadFromFile(fileName, id, password, params);
            return;
        } catch (const std::exception&) {
            // The next candidate may read it.
        }
    }
    throw ESpreadsheetReader(Format("\"%s\" is not a valid spreadsheet file", fileName));
}

void TsWorkbook::ReadFromStream(TStream& stream, std::int32_t formatId,
                                const std::string& password, TsStreamParams params) {
    if (formatId == static_cast<TsSpreadFormatID>(sfUser))
        throw ESpreadsheetReader(std::string(SUserFormatRead));
    std::unique_ptr<TsBasicSpreadReader> reader = CreateReader(formatId);
    PrepareBeforeReading();
    RunReader(*this, formatId, [&] {
        // The rewind runs inside the read, so the reader starts at the stream's beginning wherever
        // the caller left it.
        stream.SetPosition(0);
        reader->ReadStream(stream, password, params);
    });
}

TsSpreadFormatIDArray TsWorkbook::FormatIdsByContent(const std::string& fileName) {
    TsSpreadFormatIDArray result;
    TFileStream stream(fileName, fmOpenRead);
    // Formats without a reader class are skipped. The one stream is rewound before each probe, so
    // every AcceptsStream sees the file's start whatever the previous probe consumed.
    for (const TsSpreadFormatID id : SpreadFormatIds(2)) {
        const TsSpreadReaderClass* cls = SpreadReaderClassFor(id);
        if (!cls) continue;
        stream.SetPosition(0);
        if (cls->AcceptsStream(stream)) result.push_back(id);
    }
    return result;
}

}  // namespace spreadsheet::model

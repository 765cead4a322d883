/*
 * Holds the shared behaviour that concrete spreadsheet writers and readers override. A writer's
 * SaveToFile opens a TSafeFileStream, lets SaveToStream fill it and commits it only after the
 * whole workbook is out. SaveToStream writes the lines from SaveToStrings, and the base
 * SaveToStrings throws, so a writer must override one of the two. A reader runs the other way:
 * ReadFile loads the file into memory, ReadStream splits it into lines, and the base ReadStrings
 * throws. The reader also tidies column and row records whose sizes all agree.
 */
#include "SpreadReaderWriter.h"

#include "CodePage.h"
#include "SafeFile.h"
#include "SpreadErrors.h"
#include "SpreadFormat.h"
#include "SpreadNumFormat.h"
#include "SpreadStreams.h"
#include "XlsxText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace spreadsheet::xlsx {

using namespace model;

namespace {

// The workbook's own naming rule: not empty, none of * / : ? [ \ ], and text
// XML can hold.
bool ValidSheetName(const std::string& name) {
    return !name.empty() && name.find_first_of("*/:?[\\]") == std::string::npos && IsXMLText(name);
}

}  // namespace

TsBasicSpreadReaderWriter::TsBasicSpreadReaderWriter(TsWorkbook& workbook) : Workbook(workbook) {}

// ---- writer ----

void TsBasicSpreadWriter::VerifySizeLimits() {
    std::uint32_t lastRow = 0;
    std::uint32_t lastCol = 0;
    Workbook.UsedExtentOfSheets(lastRow, lastCol);
    // Too many rows or columns are only logged, and the save goes on. The last index is
    // zero-based, so one is added to give a count: with MaxRows 100 and lastRow 100, the message
    // reports 101.
    if (lastRow >= static_cast<std::uint32_t>(Limits.MaxRows))
        Workbook.AddLogMessage(Format(SMaxRowsExceeded,
            static_cast<std::int64_t>(lastRow) + 1, Limits.MaxRows));
    if (lastCol >= static_cast<std::uint32_t>(Limits.MaxCols))
        Workbook.AddLogMessage(Format(SMaxColsExceeded,
            static_cast<std::int64_t>(lastCol) + 1, Limits.MaxCols));
    for (int i = 0; i < Workbook.WorksheetCount(); ++i) {
        TsWorksheet* sheet = Workbook.WorksheetAt(i);
        const std::string& name = sheet->Name;
        // Rename checks nothing, and a package with such names is refused by Excel.
        if (!ValidSheetName(name))
            throw ESpreadsheetWriter(Format("\"%s\" is not a valid worksheet name.", name));
        // A name that leads FindWorksheet to a sheet other than this one counts as a duplicate.
        if (Workbook.FindWorksheet(name) != sheet)
            throw ESpreadsheetWriter(Format("Duplicate worksheet \"%s\".", name));
        // Counted in UTF-16 units, as the limit of the format and of cell texts is:
        // a character outside the Basic Multilingual Plane takes two.
        if (Utf16Prefix(name, static_cast<std::size_t>(Limits.MaxSheetNameChars)) < name.size())
            throw runtime::Exception(Format(
                "File cannot be written because the name of worksheet \"%0:s\" is too long (max %1:d characters).",
                name, Limits.MaxSheetNameChars));
    }
}

void TsCustomSpreadWriter::SaveToFile(const std::string& fileName, bool overwrite,
                                      TsStreamParams params) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status counts a dangling symbolic link as existing. With the error_code overload, a
    // failed check yields a status that exists() reports as false, so the save goes on and the
    // refusal in Commit remains. This early check spares writing the whole workbook before a
    // refusal.
    if (!overwrite && fs::exists(fs::symlink_status(fileName, ec)))
        throw EFCreateError(Format("File \"%s\" already exists.", fileName));
    // If SaveToStream throws, Commit is never reached, and the stream's destructor removes the
    // temporary file, so the target is untouched.
    TSafeFileStream output(fileName, overwrite);
    SaveToStream(output, params);
    output.Commit();
}

void TsCustomSpreadWriter::SaveToStream(TStream& stream, TsStreamParams params) {
    TsStrings strings;
    SaveToStrings(strings, params);
    // Every line, the last one included, is followed by a single "\n".
    for (const std::string& line : strings) {
        stream.WriteText(line);
        stream.WriteText("\n");
    }
}

void TsCustomSpreadWriter::SaveToStrings(TsStrings& /*strings*/, TsStreamParams /*params*/) {
    throw runtime::Exception("Tried to write a spreadsheet using an unsupported format");
}

int TsCustomSpreadWriter::NumFormatPosition(const std::string& text) const {
    for (std::size_t i = 0; i < NumFormatList.size(); ++i)
        if (NumFormatList[i] == text) return static_cast<int>(i);
    return -1;
}

// Collects the composed format strings in the order first seen. A text already present is not
// added again and a null entry is skipped, so once a duplicate or a gap occurs, NumFormatList
// positions differ from the workbook's indexes.
void TsCustomSpreadWriter::GatherNumFormats() {
    for (int i = 0; i < Workbook.NumFormatCount(); ++i) {
        const TsNumFormatParams* params = Workbook.NumFormatParamsAt(i);
        if (!params) continue;
        std::string text = params->ComposeFormatString();
        if (NumFormatPosition(text) < 0) NumFormatList.push_back(std::move(text));
    }
}

void TsCustomSpreadWriter::UsedRange(TsWorksheet& sheet, std::uint32_t& firstRow,
                                     std::uint32_t& lastRow, std::uint32_t& firstCol,
                                     std::uint32_t& lastCol) {
    // In virtual mode the extent comes from the virtual counts; otherwise the used ranges are
    // refreshed first, so the First/Last values below are current.
    if (Workbook.Options.Contains(boVirtualMode)) {
        firstRow = 0;
        firstCol = 0;
        // A sheet without virtual rows or columns has the extent of an empty sheet.
        lastRow = sheet.VirtualRowCount > 0 ? sheet.VirtualRowCount - 1 : 0;
        lastCol = sheet.VirtualColCount > 0 ? sheet.VirtualColCount - 1 : 0;
    } else {
        Workbook.RefreshAllUsedRanges();
        firstRow = sheet.FirstUsedRow(false);
        firstCol = sheet.FirstUsedColumn(false);
        // A sheet with no used row or column reports RowColNone, and the start is set to 0 then.
        if (firstRow == RowColNone) firstRow = 0;
        if (firstCol == RowColNone) firstCol = 0;
        lastRow = sheet.LastUsedRow(false);
        lastCol = sheet.LastUsedColumn(false);
    }
    const auto maxRows = static_cast<std::uint32_t>(Limits.MaxRows);
    const auto maxCols = static_cast<std::uint32_t>(Limits.MaxCols);
    // Every bound is clamped to the last index the format can hold: with MaxCols 256, a lastCol of
    // 300 becomes 255.
    for (std::uint32_t* col : {&firstCol, &lastCol})
        if (*col >= maxCols) *col = maxCols - 1;
    for (std::uint32_t* row : {&firstRow, &lastRow})
        if (*row >= maxRows) *row = maxRows - 1;
}

void TsCustomSpreadWriter::EmitCell(TStream& stream, TCell& cell) {
    // The formula flag wins over the content type, so a formula cell goes to EmitFormulaCell
    // whatever its stored value. cctFormula content without the flag emits nothing.
    if (cell.Flags.Contains(cfHasFormula)) {
        EmitFormulaCell(stream, cell.Row, cell.Col, cell);
    } else {
        switch (cell.ContentType) {
        case TCellContentType::cctEmpty:
            EmitBlankCell(stream, cell.Row, cell.Col, cell);
            break;
        case TCellContentType::cctNumber:
            EmitNumberCell(stream, cell.Row, cell.Col, cell.NumberValue, cell);
            break;
        case TCellContentType::cctUTF8String:
            EmitTextCell(stream, cell.Row, cell.Col, cell.TextValue, cell);
            break;
        case TCellContentType::cctDateTime:
            EmitDateTimeCell(stream, cell.Row, cell.Col, cell.DateTimeValue, cell);
            break;
        case TCellContentType::cctBool:
            EmitBoolCell(stream, cell.Row, cell.Col, cell.BoolValue, cell);
            break;
        case TCellContentType::cctError:
            EmitErrorCell(stream, cell.Row, cell.Col, cell.ErrorValue, cell);
            break;
        case TCellContentType::cctFormula:
            break;
        }
    }
    // A comment is written after its cell, only while a worksheet is set and the comment text is
    // not empty.
    if (Worksheet && TsWorksheet::CellHasComment(&cell) && !Worksheet->CommentTextOf(&cell).empty())
        EmitComment(stream, cell);
}

void TsCustomSpreadWriter::EmitComment(TStream& /*stream*/, TCell& /*cell*/) {}

void TsCustomSpreadWriter::EmitFormulaCell(TStream& /*stream*/, std::uint32_t /*row*/,
                                           std::uint32_t /*col*/, TCell& /*cell*/) {}

void TsCustomSpreadWriter::EmitCellTree(TStream& stream, TsWorksheet& sheet) {
    for (TCell* cell : sheet.Cells.EnumerateAll()) EmitCell(stream, *cell);
}

// ---- reader ----

TsCustomSpreadReader::TsCustomSpreadReader(TsWorkbook& workbook)
    : TsBasicSpreadReader(workbook) {
    // Virtual cell events are used only when virtual mode is on and a read handler is assigned;
    // either one alone is not enough.
    VirtualCellEvents =
        workbook.Options.Contains(boVirtualMode) && bool(workbook.OnReadCellData);
}

TsCustomSpreadReader::~TsCustomSpreadReader() = default;

bool TsCustomSpreadReader::AcceptsStream(TStream& stream) { return !StreamIsZipArchive(stream); }

void TsCustomSpreadReader::ReadFile(const std::string& fileName, const std::string& password,
                                        TsStreamParams params) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw ESpreadsheetReader(Format("File \"%s\" not found.", fileName));
    TMemoryStream stream;
    // The whole file is read into memory. The stream is then rewound to 0, because WriteText
    // leaves the position at the end and ReadStream reads from the current position.
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    stream.WriteText(bytes);
    stream.SetPosition(0);
    ReadStream(stream, password, params);
}

void TsCustomSpreadReader::ReadStream(TStream& stream, const std::string& /*password*/,
                                          TsStreamParams params) {
    std::string text;
    char buffer[65536];
    // Reads from the current position to the end in 64 KiB pieces, until ReadData returns 0 or
    // less.
    for (std::int64_t n; (n = stream.ReadData(buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    TsStrings strings;
    std::size_t start = 0;
    // Splits on "\n" and drops one trailing "\r", so CRLF files give the same lines. "a\r\nb\n"
    // gives "a" and "b" with no empty last line, "a\n\nb" keeps the empty middle line, and empty
    // input gives no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        strings.push_back(std::move(line));
        start = end + 1;
    }
    ReadStrings(strings, params);
}

void TsCustomSpreadReader::ReadStrings(const TsStrings& /*strings*/, TsStreamParams /*params*/) {
    throw runtime::Exception("Tried to read a spreadsheet using an unsupported format");
}

bool TsCustomSpreadReader::VerifyStream(TStream& /*stream*/) { return true; }

namespace {

// The run-time library's comparison of single-precision values.
bool SameSingle(double a, double b) {
    // The tolerance is 1e-4 times the smaller magnitude, but never below 1e-4: 10 against 10.0005
    // gives an epsilon of 0.001 and counts as equal.
    const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-4, 1e-4);
    return std::fabs(a - b) <= epsilon;
}

// Format 0, neither hidden nor a page break: the record says nothing but its size.
template <class TRecord>
bool OnlySize(const TRecord& record) {
    return record.FormatIndex == 0 && !record.Options.Contains(rcoHidden) &&
           !record.Options.Contains(rcoPageBreak);
}

}  // namespace

void TsCustomSpreadReader::TidyColRecords(TsWorksheet& sheet) {
    // When there is a record for every possible column, trailing records are deleted from the end
    // while each has the last record's width, no cells and no options; the first one that differs
    // ends the trim.
    if (sheet.Cols.Count() == static_cast<std::size_t>(Limits.MaxCols)) {
        const float lastWidth = sheet.Cols.Last()->Width;
        while (TsColRecord* rec = sheet.Cols.Last()) {
            auto cells = sheet.Cells.EnumerateColumn(rec->Col, 0, MaxEnumIndex);
            const bool empty = cells.begin() == cells.end();
            if (std::fabs(rec->Width - lastWidth) > 0.001 || !empty || !rec->Options.Empty()) break;
            sheet.Cols.Delete(rec->Col);
        }
    }
    if (sheet.Cols.Count() < 2) return;
    auto effective = [&sheet](const TsColRecord& rec) {
        return rec.WidthType == cwtCustom ? double(rec.Width) : double(sheet.DefaultColWidth);
    };
    const double width = effective(*sheet.Cols.First());
    // All effective widths must agree under SameSingle; a record without a custom width counts
    // with the default. That width then becomes the default, and records that say only their size
    // are collected first and deleted after the walk. Three custom widths of 12 with default 8.43
    // give default 12 and no records left, unless one is hidden, a page break or formatted.
    for (const TsColRecord* rec : sheet.Cols)
        if (!SameSingle(effective(*rec), width)) return;
    sheet.DefaultColWidth = static_cast<float>(width);
    std::vector<std::uint32_t> drop;
    for (const TsColRecord* rec : sheet.Cols)
        if (OnlySize(*rec)) drop.push_back(rec->Col);
    for (const std::uint32_t col : drop) sheet.Cols.Delete(col);
}

void TsCustomSpreadReader::TidyRowRecords(TsWorksheet& sheet) {
    if (sheet.Rows.Count() < 2) return;
    const float height = sheet.Rows.First()->Height;
    for (const TsRowRecord* rec : sheet.Rows)
        if (std::fabs(rec->Height - height) > 0.001) return;
    // All heights must match the first within 0.001. When the last record sits on the last used
    // row, the default may become that height; otherwise the default must already equal it, or
    // nothing changes.
    const bool lastOnLastRow = sheet.Rows.Last()->Row == sheet.LastUsedRow(false);
    if (!lastOnLastRow && std::fabs(sheet.DefaultRowHeight - height) > 0.001) return;
    sheet.DefaultRowHeight = height;
    std::vector<std::uint32_t> drop;
    for (const TsRowRecord* rec : sheet.Rows)
        if (OnlySize(*rec)) drop.push_back(rec->Row);
    // Records that say only their size are deleted after the walk, last row first.
    for (auto it = drop.rbegin(); it != drop.rend(); ++it) sheet.Rows.Delete(*it);
}

}  // namespace spreadsheet::xlsx

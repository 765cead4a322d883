// The root of every spreadsheet reader and writer, the writer bases with the
// save flow, and the reader bases.
//
// Contract:
// - A writer lives for one save: made through its class reference
//   (SpreadWriterClassFor), then VerifySizeLimits, then SaveToFile or
//   SaveToStream, then destroyed. It never owns the workbook.
// - Construction is two-phase: the class reference's Create constructs and then
//   calls SeedNumberFormats, so the concrete seeding runs (a virtual call inside
//   a C++ base constructor would reach the base version).
// - VerifySizeLimits logs too many rows or columns in the workbook's error log:
//     "This workbook contains %d rows, but the selected file format does not support more than %d rows."
//     "This workbook contains %d columns, but the selected file format does not support more than %d columns."
//   and raises, before any output is opened, ESpreadsheetWriter with
//     "Duplicate worksheet \"%s\"."            two sheet names equal without regard to case
//     "\"%s\" is not a valid worksheet name."  an empty name, one with * / : ? [ \ ],
//                                              or one XML cannot hold (control characters,
//                                              ill-formed UTF-8)
//   and runtime::Exception with
//     "File cannot be written because the name of worksheet \"%0:s\" is too long (max %1:d characters)."
//   for a name of more than MaxSheetNameChars UTF-16 units (a character
//   outside the Basic Multilingual Plane counts two, as in cell texts).
// - SaveToFile never touches the target until the package is complete: it writes
//   a new temporary file in the target's folder that has no name until
//   everything was written and flushed (where the file system allows files
//   without a name; TSafeFileStream tells the other road). Without overwrite
//   that file then gets the target's name in one step; with overwrite it is
//   linked to ".<name>.XXXXXX" beside the target and renamed over it. On any
//   failure nothing is left and the target is unchanged; so also after a kill,
//   except one between that link and the rename, which leaves the complete
//   new file as ".<name>.XXXXXX" beside the unchanged target.
//     overwrite off and the target exists (also when it appeared during the
//     save; on a file system with neither a no-replace rename nor hard links,
//     one that appears in the last moment is replaced):
//                                          EFCreateError "File \"%s\" already exists."
//     the target cannot be written:        ESpreadsheetWriter "Cannot create file \"%s\". " + the system's reason
// - SaveToStrings (reached by a writer without a package operation) raises
//   runtime::Exception "Tried to write a spreadsheet using an unsupported format".
#pragma once

#include "RunTime.h"
#include "SpreadFormatRegistry.h"
#include "Spreadsheet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace spreadsheet::xlsx {

using model::EFCreateError;
using model::TsFormatLimits;

using TsStrings = std::vector<std::string>;

// The size-limit texts, for callers that must refuse what the writer only logs.
inline constexpr const char* SMaxRowsExceeded =
    "This workbook contains %d rows, but the selected file format does not support more than %d rows.";
inline constexpr const char* SMaxColsExceeded =
    "This workbook contains %d columns, but the selected file format does not support more than %d columns.";

class TsBasicSpreadReaderWriter {
public:
    explicit TsBasicSpreadReaderWriter(model::TsWorkbook& workbook);
    virtual ~TsBasicSpreadReaderWriter() = default;
    TsBasicSpreadReaderWriter(const TsBasicSpreadReaderWriter&) = delete;
    TsBasicSpreadReaderWriter& operator=(const TsBasicSpreadReaderWriter&) = delete;

    TsFormatLimits SizeLimits() const { return Limits; }

    model::TsWorkbook& Workbook;
    model::TsWorksheet* Worksheet = nullptr;
    TsFormatLimits Limits;
};

class TsBasicSpreadWriter : public TsBasicSpreadReaderWriter {
public:
    using TsBasicSpreadReaderWriter::TsBasicSpreadReaderWriter;

    virtual void VerifySizeLimits();
    virtual void SaveToFile(const std::string& fileName, bool overwrite,
                            model::TsStreamParams params) = 0;
    virtual void SaveToStream(model::TStream& stream, model::TsStreamParams params) = 0;
    virtual void SaveToStrings(TsStrings& strings, model::TsStreamParams params) = 0;
};

class TsCustomSpreadWriter : public TsBasicSpreadWriter {
public:
    using TsBasicSpreadWriter::TsBasicSpreadWriter;

    void SaveToFile(const std::string& fileName, bool overwrite,
                    model::TsStreamParams params) override;
    void SaveToStream(model::TStream& stream, model::TsStreamParams params) override;
    void SaveToStrings(TsStrings& strings, model::TsStreamParams params) override;

    virtual void SeedNumberFormats() {}
    virtual void UsedRange(model::TsWorksheet& sheet, std::uint32_t& firstRow,
                           std::uint32_t& lastRow, std::uint32_t& firstCol,
                           std::uint32_t& lastCol);
    virtual void GatherNumFormats();
    virtual void EmitCell(model::TStream& stream, model::TCell& cell);
    virtual void EmitBlankCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                               model::TCell& cell) = 0;
    virtual void EmitBoolCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                              bool value, model::TCell& cell) = 0;
    virtual void EmitComment(model::TStream& stream, model::TCell& cell);
    virtual void EmitDateTimeCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                                  double value, model::TCell& cell) = 0;
    virtual void EmitErrorCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                               model::TsErrorValue value, model::TCell& cell) = 0;
    virtual void EmitFormulaCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                                 model::TCell& cell);
    virtual void EmitTextCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                              const std::string& value, model::TCell& cell) = 0;
    virtual void EmitNumberCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                                double value, model::TCell& cell) = 0;

    // Runs EmitCell over every cell of the current sheet in row, then column order.
    void EmitCellTree(model::TStream& stream, model::TsWorksheet& sheet);

    // Position of the first entry equal to text (exactly: "0 \"kg\"" and
    // "0 \"KG\"" are different formats); -1 when none.
    int NumFormatPosition(const std::string& text) const;

    // Number-format texts; an entry's position is its number-format id in the file.
    std::vector<std::string> NumFormatList;

    // The virtual constructor of a class reference: construct, then seed.
    template <class TWriter>
    static std::unique_ptr<TsBasicSpreadWriter> Construct(model::TsWorkbook& workbook) {
        auto writer = std::make_unique<TWriter>(workbook);
        writer->SeedNumberFormats();
        return writer;
    }
};

class TsBasicSpreadReader : public TsBasicSpreadReaderWriter {
public:
    using TsBasicSpreadReaderWriter::TsBasicSpreadReaderWriter;

    virtual void ReadFile(const std::string& fileName, const std::string& password,
                              model::TsStreamParams params) = 0;
    virtual void ReadStream(model::TStream& stream, const std::string& password,
                                model::TsStreamParams params) = 0;
    virtual void ReadStrings(const TsStrings& strings, model::TsStreamParams params) = 0;
    virtual bool VerifyStream(model::TStream& stream) = 0;
};

class TsCustomSpreadReader : public TsBasicSpreadReader {
public:
    explicit TsCustomSpreadReader(model::TsWorkbook& workbook);
    ~TsCustomSpreadReader() override;

    // Class-level probe: true when the stream does not start with a zip local header.
    static bool AcceptsStream(model::TStream& stream);

    void ReadFile(const std::string& fileName, const std::string& password,
                  model::TsStreamParams params) override;
    void ReadStream(model::TStream& stream, const std::string& password,
                    model::TsStreamParams params) override;
    void ReadStrings(const TsStrings& strings, model::TsStreamParams params) override;
    bool VerifyStream(model::TStream& stream) override;
    virtual void SeedNumberFormats() {}

    // What only concrete readers can do: read one record of each cell kind.
    virtual void ReadBlank(model::TStream& stream) = 0;
    virtual void ReadBool(model::TStream& stream) = 0;
    virtual void ReadFormula(model::TStream& stream) = 0;
    virtual void ReadLabel(model::TStream& stream) = 0;
    virtual void ReadNumber(model::TStream& stream) = 0;

    // After reading a sheet: records that only repeat one size become the
    // sheet's default size.
    void TidyColRecords(model::TsWorksheet& sheet);
    void TidyRowRecords(model::TsWorksheet& sheet);

    std::vector<std::unique_ptr<TsBasicSpreadReaderWriter>> OwnedObjects;
    bool VirtualCellEvents = false;
    TsStrings Strings;
};

}  // namespace spreadsheet::xlsx

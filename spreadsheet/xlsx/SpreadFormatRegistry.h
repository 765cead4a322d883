// The file-format registry: which reader and writer serve a format id, under
// which names and file extensions.
//
// Contract:
// - The registry is one process-wide table, filled on first use with the .xlsx
//   entry (id 4, "Excel 2007+ XML", "OOXML", ".xlsx" then ".xlsm", a writer and
//   no reader); later registrations append behind it. It owns its entries.
// - RegisterSpreadFormat raises runtime::Exception with
//     "[RegisterSpreadFormat] Spreadsheet format is already registered."
//     "[RegisterSpreadFormat] File extensions needed for registering a file format."
//     "[RegisterSpreadFormat] File format name is not specified."
//   and appends nothing then. sfUser registrations get a negative id of their own.
// - A "class" is a pointer to a static descriptor; nullptr means none.
// - Not thread-safe: formats are registered at start-up, before any save runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet::model {
class TsWorkbook;
class TStream;
}

namespace spreadsheet::xlsx {

class TsBasicSpreadReader;
class TsBasicSpreadWriter;

// A format id: 0..10 are the ordinals of TsSpreadsheetFormat, user formats are negative.
using TsSpreadFormatID = std::int32_t;
using TsSpreadFormatIDArray = std::vector<TsSpreadFormatID>;

inline constexpr TsSpreadFormatID sfidOOXML = 4;
inline constexpr TsSpreadFormatID sfidUser = 10;

// Class reference of a writer: its virtual constructor.
struct TsSpreadWriterClass {
    std::unique_ptr<TsBasicSpreadWriter> (*Create)(model::TsWorkbook& workbook);
};

// Class reference of a reader: its virtual constructor and the class-level probe.
struct TsSpreadReaderClass {
    std::unique_ptr<TsBasicSpreadReader> (*Create)(model::TsWorkbook& workbook);
    bool (*AcceptsStream)(model::TStream& stream);
};

class TsSpreadFormatData {
public:
    TsSpreadFormatData(TsSpreadFormatID id, const TsSpreadReaderClass* readerClass,
                       const TsSpreadWriterClass* writerClass, std::string displayName,
                       std::string technicalName, std::vector<std::string> extensions);

    TsSpreadFormatID FormatId;
    std::string DisplayName;
    std::string TechnicalName;
    std::vector<std::string> Extensions;  // each with its leading "."; never empty
    const TsSpreadReaderClass* ReaderClass;
    const TsSpreadWriterClass* WriterClass;

    const std::string& ExtensionAt(std::size_t i) const { return Extensions[i]; }
    std::size_t ExtensionCount() const { return Extensions.size(); }
};

class TsSpreadFormatRegistry {
public:
    // Returns the entry's list position.
    int Append(std::unique_ptr<TsSpreadFormatData> entry);
    int PositionOfId(TsSpreadFormatID id) const;
    TsSpreadFormatData* EntryOfId(TsSpreadFormatID id);
    const TsSpreadReaderClass* ReaderClassOfId(TsSpreadFormatID id);
    const TsSpreadWriterClass* WriterClassOfId(TsSpreadFormatID id);
    std::string TechNameOfId(TsSpreadFormatID id);
    std::string FirstExtensionOfId(TsSpreadFormatID id);
    // kind 0: readable, 1: writable, other: all.
    TsSpreadFormatIDArray CollectIds(int kind, const TsSpreadFormatIDArray& priorityIds);
    TsSpreadFormatIDArray CollectIdsForExtension(int kind, std::string_view fileName,
                                                 TsSpreadFormatID preferredId);
    std::size_t Count() const { return Entries.size(); }

    // The entry of the last id looked up; CachedId is -1 when nothing is cached.
    TsSpreadFormatData* CachedEntry = nullptr;
    TsSpreadFormatID CachedId = -1;

private:
    std::vector<std::unique_ptr<TsSpreadFormatData>> Entries;
};

// The process-wide registry, created on first use with the .xlsx entry in it.
TsSpreadFormatRegistry& FormatRegistry();

TsSpreadFormatID RegisterSpreadFormat(TsSpreadFormatID format,
                                      const TsSpreadReaderClass* readerClass,
                                      const TsSpreadWriterClass* writerClass,
                                      std::string_view displayName,
                                      std::string_view technicalName,
                                      std::initializer_list<std::string_view> extensions);

const TsSpreadWriterClass* SpreadWriterClassFor(TsSpreadFormatID id);
const TsSpreadReaderClass* SpreadReaderClassFor(TsSpreadFormatID id);
TsSpreadFormatIDArray SpreadFormatIds(int kind, const TsSpreadFormatIDArray& priorityIds = {});
TsSpreadFormatIDArray SpreadFormatIdsForFile(int kind, std::string_view fileName,
                                             TsSpreadFormatID preferredId = -1);
std::string SpreadFormatDefaultExt(TsSpreadFormatID id);
std::string SpreadFormatTechName(TsSpreadFormatID id);

}  // namespace spreadsheet::xlsx

/*
 * Keeps the process-wide list of spreadsheet formats and answers lookups by id and by file
 * extension. Every public function goes through FormatRegistry(), which builds the registry on
 * first use and seeds it with the OOXML entry before any caller sees it. RegisterInto checks its
 * arguments before it appends, then gives sfidUser entries a negative id derived from their list
 * position. Id lookups go through EntryOfId, which caches the last hit by entry pointer.
 * CollectIds reorders the list for good, while CollectIdsForExtension reorders it only while it
 * builds its answer.
 */
#include "SpreadFormatRegistry.h"

#include "RunTime.h"
#include "XlsxWriter.h"

#include <algorithm>

namespace spreadsheet::xlsx {

namespace {

// Only the bytes A to Z change, so UTF-8 sequences and other non-ASCII bytes pass through
// untouched; ".XLSX" becomes ".xlsx".
std::string AsciiLower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool FitsKind(const TsSpreadFormatData& entry, int kind) {
    if (kind == 0) return entry.ReaderClass != nullptr;
    if (kind == 1) return entry.WriterClass != nullptr;
    return true;
}

TsSpreadFormatID RegisterInto(TsSpreadFormatRegistry& registry, TsSpreadFormatID format,
                              const TsSpreadReaderClass* readerClass,
                              const TsSpreadWriterClass* writerClass,
                              std::string_view displayName, std::string_view technicalName,
                              std::initializer_list<std::string_view> extensions) {
    // sfidUser may be registered any number of times, since each such entry gets its own id below;
    // any other id may appear once. All three checks run before anything is built, so a refused
    // call leaves the registry as it was.
    if (format != sfidUser && registry.PositionOfId(format) >= 0)
        throw runtime::Exception("[RegisterSpreadFormat] Spreadsheet format is already registered.");
    if (extensions.size() == 0)
        throw runtime::Exception(
            "[RegisterSpreadFormat] File extensions needed for registering a file format.");
    if (displayName.empty() || technicalName.empty())
        throw runtime::Exception("[RegisterSpreadFormat] File format name is not specified.");
    auto entry = std::make_unique<TsSpreadFormatData>(
        format, readerClass, writerClass, std::string(displayName), std::string(technicalName),
        std::vector<std::string>(extensions.begin(), extensions.end()));
    // The reference is taken before the unique_ptr is moved into the list; the entry itself keeps
    // its heap address, so the reference stays valid after Append.
    TsSpreadFormatData& stored = *entry;
    const int p = registry.Append(std::move(entry));
    // A user id comes from the list position: p = 1 gives -(1 + 11) = -12, and a position above 10
    // gives -p. So every user id is -11 or lower and never meets -1, the empty-cache mark, or the
    // built-in ids 0 to 10.
    if (format == sfidUser) stored.FormatId = p <= 10 ? -(p + 11) : -p;
    return stored.FormatId;
}

}  // namespace

TsSpreadFormatData::TsSpreadFormatData(TsSpreadFormatID id, const TsSpreadReaderClass* readerClass,
                                       const TsSpreadWriterClass* writerClass,
                                       std::string displayName, std::string technicalName,
                                       std::vector<std::string> extensions)
    : FormatId(id),
      DisplayName(std::move(displayName)),
      TechnicalName(std::move(technicalName)),
      Extensions(std::move(extensions)),
      ReaderClass(readerClass),
      WriterClass(writerClass) {}

int TsSpreadFormatRegistry::Append(std::unique_ptr<TsSpreadFormatData> entry) {
    Entries.push_back(std::move(entry));
    return static_cast<int>(Entries.size()) - 1;
}

int TsSpreadFormatRegistry::PositionOfId(TsSpreadFormatID id) const {
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i]->FormatId == id) return static_cast<int>(i);
    return -1;
}

TsSpreadFormatData* TsSpreadFormatRegistry::EntryOfId(TsSpreadFormatID id) {
    // A hit compares the id only. The cached pointer survives reorders because the list moves
    // unique_ptrs, not the entries they own. A miss resets the cache to -1, and asking for -1
    // itself returns that cached nullptr without a search.
    if (id == CachedId) return CachedEntry;
    const int p = PositionOfId(id);
    if (p >= 0) {
        CachedEntry = Entries[static_cast<std::size_t>(p)].get();
        CachedId = id;
    } else {
        CachedEntry = nullptr;
        CachedId = -1;
    }
    return CachedEntry;
}

const TsSpreadReaderClass* TsSpreadFormatRegistry::ReaderClassOfId(TsSpreadFormatID id) {
    const TsSpreadFormatData* entry = EntryOfId(id);
    return entry ? entry->ReaderClass : nullptr;
}

const TsSpreadWriterClass* TsSpreadFormatRegistry::WriterClassOfId(TsSpreadFormatID id) {
    const TsSpreadFormatData* entry = EntryOfId(id);
    return entry ? entry->WriterClass : nullptr;
}

std::string TsSpreadFormatRegistry::TechNameOfId(TsSpreadFormatID id) {
    const TsSpreadFormatData* entry = EntryOfId(id);
    return entry ? entry->TechnicalName : std::string();
}

std::string TsSpreadFormatRegistry::FirstExtensionOfId(TsSpreadFormatID id) {
    const TsSpreadFormatData* entry = EntryOfId(id);
    return entry ? entry->ExtensionAt(0) : std::string();
}

TsSpreadFormatIDArray TsSpreadFormatRegistry::CollectIds(int kind,
                                                         const TsSpreadFormatIDArray& priorityIds) {
    // Priority ids move to the front from last to first, so they end up in the given order. For
    // {A, B}, B goes to the front first and A then goes before it, giving A, B and then the rest.
    // Unknown ids are skipped. The new order stays for all later calls.
    for (auto it = priorityIds.rbegin(); it != priorityIds.rend(); ++it) {
        const int p = PositionOfId(*it);
        if (p < 0) continue;
        auto moved = std::move(Entries[static_cast<std::size_t>(p)]);
        Entries.erase(Entries.begin() + p);
        Entries.insert(Entries.begin(), std::move(moved));
    }
    TsSpreadFormatIDArray result;
    for (const auto& entry : Entries)
        if (FitsKind(*entry, kind)) result.push_back(entry->FormatId);
    return result;
}

TsSpreadFormatIDArray TsSpreadFormatRegistry::CollectIdsForExtension(int kind,
                                                                     std::string_view fileName,
                                                                     TsSpreadFormatID preferredId) {
    // The extension runs from the last dot, dot included, and is lowercased: "Book.XLSX" gives
    // ".xlsx", which matches the OOXML entry. A name without a dot gives an empty extension that
    // matches nothing, so the result is empty.
    const auto dot = fileName.rfind('.');
    const std::string ext = dot == std::string_view::npos ? std::string() : AsciiLower(fileName.substr(dot));
    const int p = preferredId != -1 ? PositionOfId(preferredId) : -1;
    // The preferred entry is swapped to the front only while the result is built, so its ids come
    // first, and it is swapped back at the end. p = 0 needs no swap, and an unknown id gives -1.
    if (p > 0) std::swap(Entries[0], Entries[static_cast<std::size_t>(p)]);
    TsSpreadFormatIDArray result;
    for (const auto& entry : Entries) {
        if (!FitsKind(*entry, kind)) continue;
        for (const auto& candidate : entry->Extensions)
            if (!ext.empty() && AsciiLower(candidate) == ext) result.push_back(entry->FormatId);
    }
    if (p > 0) std::swap(Entries[0], Entries[static_cast<std::size_t>(p)]);
    return result;
}

TsSpreadFormatRegistry& FormatRegistry() {
    // Filled on first use: a static registrar object in a static library may never be linked.
    static TsSpreadFormatRegistry registry;
    // The comma expression runs RegisterOOXMLFormat exactly once, inside the thread-safe
    // initialisation of a function-local static, so the OOXML entry is in place before the
    // registry is first returned.
    static const bool seeded = (RegisterOOXMLFormat(registry), true);
    (void)seeded;
    return registry;
}

void RegisterOOXMLFormat(TsSpreadFormatRegistry& registry) {
    // Stores the id the registry hands back, here sfidOOXML itself, in the global OOXMLFormatId.
    OOXMLFormatId = RegisterInto(registry, sfidOOXML, nullptr, &OOXMLWriterClass, "Excel 2007+ XML",
                                 "OOXML", {".xlsx", ".xlsm"});
}

TsSpreadFormatID RegisterSpreadFormat(TsSpreadFormatID format,
                                      const TsSpreadReaderClass* readerClass,
                                      const TsSpreadWriterClass* writerClass,
                                      std::string_view displayName,
                                      std::string_view technicalName,
                                      std::initializer_list<std::string_view> extensions) {
    return RegisterInto(FormatRegistry(), format, readerClass, writerClass, displayName,
                        technicalName, extensions);
}

const TsSpreadWriterClass* SpreadWriterClassFor(TsSpreadFormatID id) {
    return FormatRegistry().WriterClassOfId(id);
}

const TsSpreadReaderClass* SpreadReaderClassFor(TsSpreadFormatID id) {
    return FormatRegistry().ReaderClassOfId(id);
}

TsSpreadFormatIDArray SpreadFormatIds(int kind, const TsSpreadFormatIDArray& priorityIds) {
    return FormatRegistry().CollectIds(kind, priorityIds);
}

TsSpreadFormatIDArray SpreadFormatIdsForFile(int kind, std::string_view fileName,
                                             TsSpreadFormatID preferredId) {
    return FormatRegistry().CollectIdsForExtension(kind, fileName, preferredId);
}

std::string SpreadFormatDefaultExt(TsSpreadFormatID id) {
    return FormatRegistry().FirstExtensionOfId(id);
}

std::string SpreadFormatTechName(TsSpreadFormatID id) {
    return FormatRegistry().TechNameOfId(id);
}

}  // namespace spreadsheet::xlsx

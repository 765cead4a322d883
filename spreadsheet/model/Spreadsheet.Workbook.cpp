// The workbook: creation, the worksheet list and its naming rules, the active
// sheet, notifications, the error log, document properties, lengths and the
// number-format, conditional-format and embedded-object lists.
#include <algorithm>
#include <cmath>

#include "SpreadFormat.h"
#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {


// ---------------------------------------------------------------------------
// Document properties

void TsMetaData::Clear() {
    // Times are reset to 0, which IsEmpty takes as unset.
    CreatedAt = 0;
    ModifiedAt = 0;
    LastModifiedBy.clear();
    Title.clear();
    Subject.clear();
    Authors.clear();
    Comments.clear();
    Keywords.clear();
    Custom.clear();
}

// True right after Clear; any set time, text or custom entry makes it false.
bool TsMetaData::IsEmpty() const {
    return CreatedAt == 0 && ModifiedAt == 0 && LastModifiedBy.empty() && Title.empty() &&
           Subject.empty() && Authors.empty() && Comments.empty() && Keywords.empty() &&
           Custom.empty();
}

std::string TsMetaData::AuthorsText() const {
    std::string text;
    for (std::size_t i = 0; i < Authors.size(); ++i) {
        // Joined with a bare ";": {"A", "B"} gives "A;B".
        if (i > 0) text += ';';
        text += Authors[i];
    }
    return text;
}

void TsMetaData::SetAuthorsText(std::string_view text) {
    Authors.clear();
    // Empty text leaves no authors; otherwise every piece counts, so "A;;B" gives three authors,
    // the middle one empty, and "A;" gives "A" and "".
    if (text.empty()) return;
    for (;;) {
        const std::size_t delimiter = text.find(';');
        Authors.emplace_back(text.substr(0, delimiter));
        if (delimiter == std::string_view::npos) break;
        text.remove_prefix(delimiter + 1);
    }
}

int TsMetaData::SetCustomProperty(std::string_view name, std::string_view value) {
    // Custom entries are stored as "name=value"; names match after case folding, and entries
    // without "=" are skipped.
    for (std::size_t i = 0; i < Custom.size(); ++i) {
        const std::string_view entry = Custom[i];
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos &&
            internal::SameTextFolded(entry.substr(0, equals), name)) {
            // The stored spelling of the name is kept and only the value replaced: {"Owner=x"}
            // with ("OWNER", "y") becomes "Owner=y" and returns 0.
            Custom[i] = std::string(entry.substr(0, equals + 1)).append(value);
            return static_cast<int>(i);
        }
    }
    // Without a match a new entry is appended and its index returned.
    Custom.push_back(std::string(name).append("=").append(value));
    return static_cast<int>(Custom.size()) - 1;
}

void InitWorkbookFormatSettings(runtime::TFormatSettings& settings) {
    // Replaces all settings with the runtime defaults.
    settings = runtime::FormatSettings();
}

// ---------------------------------------------------------------------------
// Base level

TsBasicWorkbook::TsBasicWorkbook() { InitWorkbookFormatSettings(FormatSettings); }

TsBasicWorkbook::~TsBasicWorkbook() = default;

void TsErrorLog::push_back(std::string_view line) {
    constexpr std::size_t FirstBlock = 1024;
    constexpr std::size_t LargestBlock = 64 * 1024;
    // A new block is started when the last one lacks room for the line.
    if (FBlocks.empty() || FBlocks.back().Size - FBlocks.back().Used < line.size()) {
        // Sizes double from 1024 up to 64 KiB: after a 1024-byte block the next is 2048, then
        // 4096.
        const std::size_t grown = FBlocks.empty() ? FirstBlock : std::min(FBlocks.back().Size * 2, LargestBlock);
        const std::size_t size = std::max(grown, line.size());
        // The characters live in heap arrays that do not move when FBlocks grows, so views from
        // operator[] stay valid until clear.
        FBlocks.push_back({std::make_unique_for_overwrite<char[]>(size), size, 0});
    }
    TBlock& block = FBlocks.back();
    std::copy(line.begin(), line.end(), block.Text.get() + block.Used);
    // A block holds a line longer than the largest block alone, from offset 0.
    FLines.push_back({static_cast<std::uint32_t>(FBlocks.size() - 1), static_cast<std::uint32_t>(block.Used)});
    block.Used += line.size();
}

// Frees all text; views handed out before no longer point at valid text.
void TsErrorLog::clear() {
    FLines.clear();
    FBlocks.clear();
}

std::string_view TsErrorLog::operator[](std::size_t i) const {
    // i must be below the line count; it is not checked.
    const TLine& line = FLines[i];
    const TBlock& block = FBlocks[line.Block];
    // A line ends where the next one of its block starts, or at the block's end.
    const std::size_t end =
        i + 1 < FLines.size() && FLines[i + 1].Block == line.Block ? FLines[i + 1].Start : block.Used;
    return {block.Text.get() + line.Start, end - line.Start};
}

bool operator==(const TsErrorLog& log, const std::vector<std::string>& lines) {
    // True when the counts match and each line equals its string.
    return std::equal(log.begin(), log.end(), lines.begin(), lines.end());
}

void TsBasicWorkbook::AddLogMessage(std::string_view text) { ErrorLog.push_back(text); }

std::string TsBasicWorkbook::LogText() const {
    std::size_t size = 0;
    // The first pass sizes the result, each line plus a newline, so the text is built with one
    // allocation.
    for (const std::string_view entry : ErrorLog) size += entry.size() + 1;
    std::string text;
    text.reserve(size);
    // Every line, the last included, ends in "\n".
    for (const std::string_view entry : ErrorLog) text.append(entry).append("\n");
    return text;
}

// ---------------------------------------------------------------------------
// Creation and destruction

TsWorkbook::TsWorkbook() {
    // The base class has already filled FormatSettings, which the number-format list below is
    // given.
    SetDefaultFont("Arial", 10);
    InitBuiltinFonts();
    NumFormats = std::make_unique<TsNumFormatList>(FormatSettings, true);
    CellFormats = std::make_unique<TsCellFormatList>(false);
    ConditionalFormats = std::make_unique<TsConditionalFormatList>();
    // The default format is added first, to the empty list; rows and columns treat format index 0
    // as unformatted.
    CellFormats->AddOrFind(TsCellFormat{});
    CryptoInfo = TsCryptoInfo{};
    MetaData = std::make_unique<TsMetaData>();
}

TsWorkbook::~TsWorkbook() {
    {
        // Sheets are dropped with NotificationLock raised and before ConditionalFormats is reset,
        // since DropAllWorksheets reads that list.
        TsCounterLock lock(NotificationLock);
        DropAllWorksheets();
    }
    MetaData.reset();
    ConditionalFormats.reset();
    CellFormats.reset();
    NumFormats.reset();
    DropAllFonts();
    DropAllEmbeddedObjects();
}

// ---------------------------------------------------------------------------
// Worksheets

TsWorksheet* TsWorkbook::NewWorksheet(std::string_view name, bool renameIfTaken) {
    // Names are compared after case folding, so "Sheet1" and "SHEET1" count as duplicates.
    if (!renameIfTaken && FindWorksheet(name))
        throw ESpreadsheet(Format("Duplicate worksheet \"%s\".", name));
    std::string sheetName(name);
    // With renameIfTaken, CheckSheetName may change sheetName to a numbered free name.
    if (!CheckSheetName(sheetName, renameIfTaken))
        throw ESpreadsheet(Format("\"%s\" is not a valid worksheet name.", name));

    // The sheet joins the list before it is named.
    Worksheets.push_back(std::make_unique<TsWorksheet>(*this));
    TsWorksheet* sheet = Worksheets.back().get();
    sheet->ActiveCellRow = 0;
    sheet->ActiveCellCol = 0;
    {
        // Naming a new sheet is no rename the program has to hear of.
        TsCounterLock notifications(NotificationLock);
        // RenameLock makes RebuildFormulaTexts return at once while the new sheet gets its name.
        TsCounterLock renames(RenameLock);
        sheet->Rename(sheetName);
    }
    if (NotificationsAllowed() && OnWorksheetAdded) OnWorksheetAdded(this, sheet);
    // The first sheet of a workbook without an active sheet becomes the active one.
    if (!ActiveWorksheet) SelectSheet(sheet);
    return sheet;
}

bool TsWorkbook::CheckSheetName(std::string& name, bool renameIfTaken) const {
    if (name.empty()) return false;
    if (name.find_first_of("*/:?[\\]") != std::string::npos) return false;
    // The name stands in parts and formulas as it is: it has to be text XML can hold.
    if (!IsXMLText(name)) return false;
    if (!FindWorksheet(name)) return true;
    if (!renameIfTaken) return false;
    // Tries name1, name2, and so on: with "Data" and "Data1" taken the result is "Data2".
    for (std::int64_t n = 1;; ++n) {
        std::string candidate = name + runtime::IntToStr(n);
        if (!FindWorksheet(candidate)) {
            name = std::move(candidate);
            return true;
        }
    }
}

TsWorksheet* TsWorkbook::FindWorksheet(std::string_view name) const {
    for (const auto& sheet : Worksheets)
        if (internal::SameTextFolded(sheet->Name, name)) return sheet.get();
    return nullptr;
}

int TsWorkbook::WorksheetIndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < Worksheets.size(); ++i)
        if (internal::SameTextAscii(Worksheets[i]->Name, name)) return static_cast<int>(i);
    return -1;
}

TsWorksheet* TsWorkbook::WorksheetAt(int index) const {
    // Out-of-range indices give null, so FirstWorksheet is null for a workbook without sheets.
    if (index < 0 || index >= WorksheetCount()) return nullptr;
    return Worksheets[static_cast<std::size_t>(index)].get();
}

TsWorksheet* TsWorkbook::FirstWorksheet() const { return WorksheetAt(0); }

int TsWorkbook::WorksheetPosition(const TsWorksheet* sheet) const {
    // Matched by address; a sheet of another workbook gives -1.
    for (std::size_t i = 0; i < Worksheets.size(); ++i)
        if (Worksheets[i].get() == sheet) return static_cast<int>(i);
    return -1;
}

void TsWorkbook::DropAllWorksheets() {
    ActiveWorksheet = nullptr;
    // A conditional format would outlive its sheet and point at freed memory,
    // or at a later sheet made at the same address.
    if (ConditionalFormats)
        std::erase_if(*ConditionalFormats, [this](const auto& format) {
            return WorksheetPosition(format->Worksheet) >= 0;
        });
    // Must follow the erase above, which removes each conditional format whose sheet
    // WorksheetPosition still finds; after the clear it would find none.
    Worksheets.clear();
    // -1 is passed in place of a sheet index.
    if (NotificationsAllowed() && OnWorksheetsRemoved) OnWorksheetsRemoved(this, -1);
}

void TsWorkbook::SelectSheet(TsWorksheet* sheet) {
    // Null is allowed and clears the active sheet; a sheet of another workbook throws.
    if (sheet && WorksheetPosition(sheet) < 0)
        throw ESpreadsheet("[TsWorkbook.SelectSheet] Worksheet does not belong to the workbook");
    ActiveWorksheet = sheet;
    // The event is held back only while reading, not by NotificationsAllowed.
    if (IOState != TsWorkbookIOState::iosReading && OnWorksheetSelected)
        OnWorksheetSelected(this, sheet);
}

void TsWorkbook::ResetForReading() {
    // Fonts, sheets, formats, embedded objects, CryptoInfo, the log and the properties are reset
    // before a file is read into the workbook.
    InitBuiltinFonts();
    DropAllWorksheets();
    DropCellFormats(true);
    NumFormats->Clear();
    DropAllEmbeddedObjects();
    CryptoInfo = TsCryptoInfo{};
    ErrorLog.clear();
    MetaData->Clear();
}

// ---------------------------------------------------------------------------
// Notifications and formulas

void TsWorkbook::NotifyWorksheetChanged(TsWorksheet* sheet) {
    // Silent while reading and while notifications are not allowed.
    if (IOState != TsWorkbookIOState::iosReading && NotificationsAllowed() &&
        OnWorksheetChanged)
        OnWorksheetChanged(this, sheet);
}

void TsWorkbook::CalculateAllFormulas() {
    if (Options.Contains(TsWorkbookOption::boIgnoreFormulas)) return;
    // CalcLock stays raised for the whole run, so NotifyCellChanged does not start another
    // recalculation while results are stored.
    TsCounterLock lock(CalcLock);
    // An installed handler replaces the built-in calculation entirely.
    if (OnCalculateWorkbook) {
        OnCalculateWorkbook(this);
        return;
    }
    // Every formula of every sheet is reset first, so no state from an earlier run lasts into the
    // second pass.
    for (const auto& sheet : Worksheets)
        for (TsFormula* formula : sheet->Formulas.EnumerateAll())
            formula->CalcState = TsCalcState::csNotCalculated;
    // Then formulas are calculated sheet by sheet in list order.
    for (const auto& sheet : Worksheets)
        for (TsFormula* formula : sheet->Formulas.EnumerateAll()) sheet->CalcFormula(formula);
}

void TsWorkbook::RebuildFormulaTexts() {
    // Skipped while RenameLock is raised, as during NewWorksheet.
    if (RenameLock != 0) return;
    for (const auto& sheet : Worksheets) {
        for (TsFormula* formula : sheet->Formulas.EnumerateAll()) {
            // Texts are rendered anew from the parsed form; formulas without one keep their text.
            if (formula->Parser)
                formula->Text = FormulaEngine->Render(*formula->Parser, TsFormulaDialect::fdExcelA1,
                                                      formula->Row, formula->Col);
        }
    }
}

// ---------------------------------------------------------------------------
// Lengths and extents

double TsWorkbook::ConvertLength(double value, TsSizeUnits fromUnits,
                                 TsSizeUnits toUnits) const {
    // The same unit returns the value untouched, with no rounding through millimetres.
    if (fromUnits == toUnits) return value;
    // Character and line units scale with the default font; a workbook whose
    // fonts were all dropped measures with the size it was created with.
    const TsFont* font0 = DefaultFont();
    const double fontSize = font0 ? font0->Size : 10.0;
    double mm;
    // Millimetres are the common unit between the two switches.
    switch (fromUnits) {
        // A character is 0.5484375 of the font size in points: at 10 pt, 10 characters are
        // 54.84375 pt.
        case TsSizeUnits::suChars: mm = PtsToMM(fontSize * 0.5484375 * value); break;
        // A line is the font size plus 0.3 of it: at 10 pt one line is 13 pt.
        case TsSizeUnits::suLines: mm = PtsToMM(fontSize * (value + 0.3)); break;
        case TsSizeUnits::suMillimeters: mm = value; break;
        case TsSizeUnits::suCentimeters: mm = value * 10; break;
        case TsSizeUnits::suPoints: mm = PtsToMM(value); break;
        case TsSizeUnits::suInches: mm = InToMM(value); break;
        default: throw ESpreadsheet("Unit not supported.");
    }
    switch (toUnits) {
        case TsSizeUnits::suChars: return MMToPts(mm) / (fontSize * 0.5484375);
        // Inverse of the line rule: 13 pt with a 10 pt font gives 1 line.
        case TsSizeUnits::suLines: return MMToPts(mm) / fontSize - 0.3;
        case TsSizeUnits::suMillimeters: return mm;
        case TsSizeUnits::suCentimeters: return mm * 0.1;
        case TsSizeUnits::suPoints: return MMToPts(mm);
        case TsSizeUnits::suInches: return MMToIn(mm);
        default: throw ESpreadsheet("Unit not supported.");
    }
}

void TsWorkbook::RefreshAllUsedRanges() {
    for (const auto& sheet : Worksheets) sheet->RefreshUsedRange();
}

// ---------------------------------------------------------------------------
// Number formats, conditional formats, embedded objects

TsNumFormatParams* TsWorkbook::NumFormatParamsAt(int index) const {
    if (index < 0 || index >= NumFormatCount()) return nullptr;
    return NumFormats->Items(index);
}

int TsWorkbook::NumFormatCount() const { return NumFormats->Count(); }

int TsWorkbook::RegisterNumberFormat(std::string_view formatText) {
    // An empty format text registers nothing and returns -1.
    if (formatText.empty()) return -1;
    return NumFormats->AddFormat(formatText);
}

TsConditionalFormat* TsWorkbook::ConditionalFormatAt(int index) const {
    if (index < 0 || index >= ConditionalFormatCount()) return nullptr;
    return ConditionalFormats->Items(index);
}

int TsWorkbook::LoadEmbeddedObject(TStream& stream, const std::string& name,
                                   std::int64_t byteCount) {
    auto object = std::make_unique<TsEmbeddedObj>();
    // A stream that cannot be loaded is logged and gives -1; the object is discarded.
    if (!object->LoadFromStream(stream, name, byteCount)) {
        AddLogMessage("Image format not supported.");
        return -1;
    }
    // The loaded size is taken as inches and stored in the workbook's units.
    object->ImageWidth = ConvertLength(object->ImageWidth, TsSizeUnits::suInches, Units);
    object->ImageHeight = ConvertLength(object->ImageHeight, TsSizeUnits::suInches, Units);
    EmbeddedObjects.push_back(std::move(object));
    // The index of the object just appended.
    return EmbeddedObjCount() - 1;
}

int TsWorkbook::EmbeddedObjectIndexOf(std::string_view name) const {
    // Exact, case-sensitive match on FileName; the first one wins.
    for (std::size_t i = 0; i < EmbeddedObjects.size(); ++i)
        if (EmbeddedObjects[i]->FileName == name) return static_cast<int>(i);
    return -1;
}

TsEmbeddedObj* TsWorkbook::EmbeddedObjAt(int index) const {
    if (index < 0 || index >= EmbeddedObjCount()) return nullptr;
    return EmbeddedObjects[static_cast<std::size_t>(index)].get();
}

bool TsWorkbook::AnySheetHasImages() const {
    return std::any_of(Worksheets.begin(), Worksheets.end(),
                       [](const auto& sheet) { return !sheet->Images.empty(); });
}

}  // namespace spreadsheet::model

// The spreadsheet document: a workbook with its worksheets, the cells they hold,
// and the fonts and cell formats the cells share.
//
// Ownership: the caller owns a TsWorkbook it creates; the workbook owns its
// worksheets, fonts, cell formats, number formats, conditional formats,
// embedded objects and metadata; a worksheet owns its cells, row and column
// records, comments, hyperlinks, merged ranges, formulas, images and page
// layout. Pointers to cells, records, fonts and sheets stay valid until the
// owner removes them (the trees keep their nodes in place). Format indexes are
// positions in the workbook's list; hold the index, never a reference to an
// entry across an append.
//
// Errors: ESpreadsheet with these messages, used exactly:
//   "Duplicate worksheet \"%s\"."                  NewWorksheet, name taken
//   "\"%s\" is not a valid worksheet name."        NewWorksheet, bad name; Rename,
//                                                  a name XML cannot hold
//   "[TsWorkbook.SelectSheet] Worksheet does not belong to the workbook"
//   "Unit not supported."                          ConvertLength
//   "Invalid font index"                           SetFontIndexOfCell
//   "[Worksheet.WriteCellFormat] Invalid cell format index."
//   "Merged range %s overlaps the merged range %s." MergeRange over another range
//   "Trying to use an incompatible number format."  number setters, date-time kind
//   "No valid number format string (%s)."           a format text the parser refuses
//   "Trying to use an incompatible date/time format (%s)."
//   "[TsWorksheet.WriteCurrency] ANumFormat can only be nfCurrency or nfCurrencyRed"
//   "The cell range cannot be sorted because it contains merged cells." SortRange
//   ECalcEngine "CalcFormula: no formula specified."  CalcFormula, empty formula
// and the general runtime::Exception
//   "[TsWorkbook.GetPointerToCellFormat]: No format items."
// A setter that raises leaves the cell and the workbook's lists as they were.
// Problems that must not stop a save or a read go to the workbook's ErrorLog,
// among them "Formula error in cell \"%s!%s\": %s" while a file is read or written.
// Calculation logs each evaluation error with its message and shows errIllegalRef
// in the cell; an engine that keeps formulas as text (the default) logs
// "Formula not evaluated: %s" with the formula for each.
//
// Notifications: every change of a cell ends with TsWorksheet::NotifyCellChanged;
// the events of workbook and sheets are std::function members that may be empty.
// Nothing here is thread-safe: one thread uses a workbook at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "RunTime.h"
#include "SpreadClasses.h"
#include "SpreadCondFormats.h"
#include "SpreadErrors.h"
#include "SpreadFormat.h"
#include "SpreadImages.h"
#include "SpreadNumFormat.h"
#include "SpreadPageLayout.h"
#include "SpreadStreams.h"
#include "SpreadTypes.h"

namespace spreadsheet::xlsx {
class TsBasicSpreadWriter;
class TsBasicSpreadReader;
}  // namespace spreadsheet::xlsx

namespace spreadsheet::model {

class TsWorkbook;
class TsWorksheet;

// The workbook's fonts; the list owns them.
using TsFontList = std::vector<std::unique_ptr<TsFont>>;

// Options a save or a read passes through unchanged to the writer or reader.
enum class TsStreamParam : std::uint32_t { spClipboard };
using TsStreamParams = TSet<TsStreamParam>;
using TsSpreadFormatIDArray = std::vector<std::int32_t>;

// ---------------------------------------------------------------------------
// Platform interfaces: the formula engine and the HTML-to-rich-text converter.
// The defaults keep what they are given: formulas stay unparsed text, HTML
// becomes its plain text without runs.

// Formula calculation and copying (Spreadsheet.Sort.cpp, Spreadsheet.Copy.cpp)

// The formula engine's exception class.
class ECalcEngine : public ESpreadsheet {
public:
    using ESpreadsheet::ESpreadsheet;
};

// What evaluating a formula gives: empty, a boolean, an integer, a number, a
// date-time, a text, a reference to a cell (of the named sheet, this sheet
// when the name is empty), a hyperlink text (target "|#@#|" display text), or
// an error value.
struct TsFormulaDateTime {
    runtime::TDateTime Value = 0;
};
struct TsFormulaCellRef {
    std::string SheetName;
    std::uint32_t Row = 0;
    std::uint32_t Col = 0;
};
struct TsFormulaHyperlink {
    std::string Text;
};
using TsFormulaResult =
    std::variant<std::monostate, bool, std::int64_t, double, TsFormulaDateTime, std::string,
                 TsFormulaCellRef, TsFormulaHyperlink, TsErrorValue>;

// One token of a parsed formula in postfix order. Kind, Text and the numbers
// belong to the engine; a reference to another sheet names it by its position
// in the workbook (Sheet, and Sheet2 for a range over sheets; -1 for none),
// which is all the model reads or changes.
struct TsFormulaToken {
    std::uint32_t Kind = 0;
    std::string Text;
    std::int32_t Row = 0;
    std::int32_t Col = 0;
    std::int32_t Row2 = 0;
    std::int32_t Col2 = 0;
    std::int32_t Sheet = -1;
    std::int32_t Sheet2 = -1;
};
using TsFormulaTokens = std::vector<TsFormulaToken>;

// What a paste copies of each source cell.
enum class TsCopyOperation : std::uint32_t { cxNone, cxFormat, cxValue, cxFormula, cxCell };
using enum TsCopyOperation;

enum class TsFormulaDialect : std::uint32_t { fdExcelA1, fdExcelR1C1, fdLocalized };

class TsFormulaEngine {
public:
    virtual ~TsFormulaEngine() = default;
    // The parsed form of `text` in `dialect`, relative to (row, col) of `sheet`,
    // or none when the engine keeps formulas as text. A parse error raises.
    virtual std::unique_ptr<TsFormulaParser> Parse(TsWorksheet& sheet, std::string_view text,
                                                   TsFormulaDialect dialect, std::uint32_t row,
                                                   std::uint32_t col) = 0;
    // A parsed form (made by this engine) as text in `dialect`, relative to (row, col).
    virtual std::string Render(const TsFormulaParser& parsed, TsFormulaDialect dialect,
                               std::uint32_t row, std::uint32_t col) = 0;
    // Whether the parsed form refers to cells of other sheets.
    virtual bool RefersToOtherSheets(const TsFormulaParser& parsed) = 0;
    // The value of a parsed form made by this engine for the cell (row, col)
    // of `sheet`; an error raises. The default refuses with ECalcEngine.
    virtual TsFormulaResult Evaluate(TsWorksheet& sheet, const TsFormulaParser& parsed,
                                     std::uint32_t row, std::uint32_t col);
    // The parsed form as postfix tokens, relative references moved by
    // (rowOffset, colOffset); empty when the engine has no token form.
    virtual TsFormulaTokens ExportTokens(const TsFormulaParser& parsed, std::int64_t rowOffset,
                                         std::int64_t colOffset);
    // A parsed form for `sheet` from tokens; none when the engine has no token form.
    virtual std::unique_ptr<TsFormulaParser> ImportTokens(TsWorksheet& sheet,
                                                          const TsFormulaTokens& tokens);
};

class TsHTMLConverter {
public:
    virtual ~TsHTMLConverter() = default;
    // `html` as plain text and rich-text runs over `baseFont`.
    virtual void HTMLToRichText(TsWorkbook& workbook, const TsFont& baseFont,
                                std::string_view html, std::string& plainText,
                                TsRichTextParams& runs) = 0;
};

// The built-in defaults (module-wide, stateless).
TsFormulaEngine& DefaultFormulaEngine();
TsHTMLConverter& DefaultHTMLConverter();

// ---------------------------------------------------------------------------
// Raises a counter for its lifetime, so every raise is lowered on every way out.
class TsCounterLock {
public:
    explicit TsCounterLock(std::int32_t& counter) : FCounter(counter) { ++FCounter; }
    ~TsCounterLock() { --FCounter; }
    TsCounterLock(const TsCounterLock&) = delete;
    TsCounterLock& operator=(const TsCounterLock&) = delete;

private:
    std::int32_t& FCounter;
};

// ---------------------------------------------------------------------------
// Document properties.
class TsMetaData {
public:
    runtime::TDateTime CreatedAt = 0;
    runtime::TDateTime ModifiedAt = 0;
    std::string LastModifiedBy;
    std::string Title;
    std::string Subject;
    std::vector<std::string> Authors;   // ';'-delimited in text, strictly
    std::vector<std::string> Comments;  // lines of the description
    std::vector<std::string> Keywords;
    std::vector<std::string> Custom;    // "name=value" entries

    void Clear();
    bool IsEmpty() const;
    // Only ';' separates; blanks stay part of the entries; an empty text is no author.
    std::string AuthorsText() const;
    void SetAuthorsText(std::string_view text);
    // The entry whose name equals `name` (compared without regard to case) gets
    // the value; else "name=value" is appended. Returns the entry's index.
    int SetCustomProperty(std::string_view name, std::string_view value);
};

// Operations on a cell-format record (a value; store it with AddCellFormat).
// SetFormatBorders: for each edge of `edges`, a transparent or not-defined
// colour removes the edge, any other colour adds it with that style and colour;
// uffBorder is in force exactly when some edge is.
void SetFormatBackground(TsCellFormat& format, TsFillStyle style, TsColor foreground,
                         TsColor background);
void SetFormatBackgroundColor(TsCellFormat& format, TsColor color);
void SetFormatBorders(TsCellFormat& format, TsCellBorders edges, TsColor color,
                      TsLineStyle lineStyle);
void SetFormatFont(TsCellFormat& format, int fontIndex);

// Copies the run-time core's format settings; they are UTF-8 already.
void InitWorkbookFormatSettings(runtime::TFormatSettings& settings);

// ---------------------------------------------------------------------------
// The workbook's error log: its lines in the order they were added. The lines
// lie end to end in blocks of text (from 1 KiB, doubling up to 64 KiB, or one
// line's own length), with the block and offset of each, so a line costs its
// bytes and eight more rather than a string of its own: a save may log one
// for each of a million cells. Read as a sequence of std::string_view (size,
// [], front, back, begin, end; no range checks); a view stays valid until
// clear(). A log equals a list of strings that holds the same lines.
class TsErrorLog {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TsErrorLog* log, std::size_t index) : FLog(log), FIndex(index) {}
        std::string_view operator*() const { return (*FLog)[FIndex]; }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++FIndex;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.FIndex == b.FIndex;
        }

    private:
        const TsErrorLog* FLog = nullptr;
        std::size_t FIndex = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    void push_back(std::string_view line);
    void clear();
    std::size_t size() const { return FLines.size(); }
    bool empty() const { return FLines.empty(); }
    std::string_view operator[](std::size_t i) const;
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const TsErrorLog& log, const std::vector<std::string>& lines);

private:
    struct TBlock {
        std::unique_ptr<char[]> Text;
        std::size_t Size;
        std::size_t Used;
    };
    struct TLine {
        std::uint32_t Block;
        std::uint32_t Start;
    };
    std::vector<TBlock> FBlocks;
    std::deque<TLine> FLines;
};

// ---------------------------------------------------------------------------
// Workbook, base level: what readers, writers and the sheet base need.
class TsBasicWorkbook {
public:
    TsBasicWorkbook();
    virtual ~TsBasicWorkbook();
    TsBasicWorkbook(const TsBasicWorkbook&) = delete;
    TsBasicWorkbook& operator=(const TsBasicWorkbook&) = delete;

    TsErrorLog ErrorLog;
    std::string FileName;
    std::int32_t FormatId = -1;
    TsWorkbookOptions Options{};
    TsWorkbookProtections Protection{};
    TsSizeUnits Units = TsSizeUnits::suMillimeters;
    runtime::TFormatSettings FormatSettings;

    void AddLogMessage(std::string_view text);
    // The spreadsheet formatter's placeholders ("%s", "%d", "%0:s", ...).
    template <typename... Args>
    void AddLogMessageFmt(std::string_view pattern, const Args&... args) {
        AddLogMessage(Format(pattern, args...));
    }
    // Every entry followed by a line break.
    std::string LogText() const;
    bool IsProtected() const { return !Protection.Empty(); }
};

// Workbook events.
using TsWorkbookEvent = std::function<void(TsWorkbook*)>;
using TsWorksheetEvent = std::function<void(TsWorkbook*, TsWorksheet*)>;
using TsRemoveWorksheetEvent = std::function<void(TsWorkbook*, int sheetIndex)>;
// Virtual mode, reading: the reader hands each cell it read to the program.
using TsWorkbookReadCellDataEvent =
    std::function<void(TsWorkbook*, TsWorksheet*, std::uint32_t row, std::uint32_t col,
                       const TCell* dataCell)>;

class TsWorkbook : public TsBasicWorkbook {
public:
    // A ready workbook: four built-in fonts, the default cell format, no sheet.
    TsWorkbook();
    ~TsWorkbook() override;

    std::vector<std::unique_ptr<TsWorksheet>> Worksheets;
    std::int32_t BuiltinFontCount = 0;
    TsWorkbookIOState IOState = TsWorkbookIOState::iosIdle;
    std::int32_t CalcLock = 0;
    std::int32_t FormulaLock = 0;
    std::int32_t NotificationLock = 0;
    std::int32_t RenameLock = 0;
    TsWorksheet* ActiveWorksheet = nullptr;

    TsWorkbookEvent OnWorkbookOpened;
    TsWorkbookEvent OnCalculateWorkbook;
    TsWorksheetEvent OnWorksheetChanged;
    TsWorksheetEvent OnWorksheetRenamed;
    TsWorksheetEvent OnWorksheetAdded;
    TsRemoveWorksheetEvent OnWorksheetsRemoved;
    TsWorksheetEvent OnWorksheetSelected;
    TsWorkbookReadCellDataEvent OnReadCellData;

    TsCryptoInfo CryptoInfo{};
    std::unique_ptr<TsMetaData> MetaData;
    TsFontList Fonts;
    std::unique_ptr<TsNumFormatList> NumFormats;
    std::unique_ptr<TsCellFormatList> CellFormats;
    std::unique_ptr<TsConditionalFormatList> ConditionalFormats;
    std::vector<std::unique_ptr<TsEmbeddedObj>> EmbeddedObjects;

    // The platform interfaces in use; not owned, the defaults after creation.
    TsFormulaEngine* FormulaEngine = &DefaultFormulaEngine();
    TsHTMLConverter* HTMLConverter = &DefaultHTMLConverter();

    // Worksheets.
    TsWorksheet* NewWorksheet(std::string_view name, bool renameIfTaken);
    bool CheckSheetName(std::string& name, bool renameIfTaken) const;
    TsWorksheet* FindWorksheet(std::string_view name) const;
    int WorksheetIndexOfName(std::string_view name) const;
    TsWorksheet* WorksheetAt(int index) const;
    TsWorksheet* FirstWorksheet() const;
    int WorksheetCount() const { return static_cast<int>(Worksheets.size()); }
    int WorksheetPosition(const TsWorksheet* sheet) const;
    void DropAllWorksheets();
    void SelectSheet(TsWorksheet* sheet);
    void ResetForReading();

    // Notifications.
    void LockNotifications() { ++NotificationLock; }
    void UnlockNotifications() { --NotificationLock; }
    bool NotificationsAllowed() const { return NotificationLock == 0; }
    void NotifyWorksheetChanged(TsWorksheet* sheet);

    // Formulas: calculation goes through the formula engine's parsed forms.
    void CalculateAllFormulas();
    void RebuildFormulaTexts();

    // Lengths and extents.
    double ConvertLength(double value, TsSizeUnits fromUnits, TsSizeUnits toUnits) const;
    void RefreshAllUsedRanges();

    // Fonts.
    int AddFont(std::string_view name, float size, TsFontStyles style, TsColor color,
                TsFontVertPosition position = TsFontVertPosition::fvpNormal);
    int AddFontObject(std::unique_ptr<TsFont> font);
    int FindFont(std::string_view name, float size, TsFontStyles style, TsColor color,
                 TsFontVertPosition position = TsFontVertPosition::fvpNormal) const;
    TsFont* FontAt(int index) const;
    TsFont* DefaultFont() const { return FontAt(0); }
    TsFont* LinkFont() const { return FontAt(1); }
    int FontCount() const { return static_cast<int>(Fonts.size()); }
    std::unique_ptr<TsFont> CopyOfFont(int index) const;
    std::string FontAsText(int index) const;
    void SetDefaultFont(std::string_view name, float size);
    void InitBuiltinFonts();
    void DropAllFonts();
    void RedefineBuiltinFont(int index, std::string_view name, float size, TsFontStyles style,
                             TsColor color, TsFontVertPosition position);

    // Cell formats.
    int AddCellFormat(const TsCellFormat& format);
    void CopyCellFormat(int index, TsCellFormat& format) const;
    TsCellFormat* GetPointerToCellFormat(int index) const;
    int CellFormatCount() const;
    void DropCellFormats(bool keepDefault);
    std::string CellFormatAsText(int index) const;

    // Number formats.
    TsNumFormatParams* NumFormatParamsAt(int index) const;
    int NumFormatCount() const;
    int RegisterNumberFormat(std::string_view formatText);

    // Conditional formats and embedded objects.
    TsConditionalFormat* ConditionalFormatAt(int index) const;
    int ConditionalFormatCount() const { return ConditionalFormats->Count(); }
    // The picture of `byteCount` bytes from the stream's position (-1: the whole
    // stream) as a new embedded object, its size in the workbook's units; -1 and
    // "Image format not supported." in the error log for an unknown picture.
    int LoadEmbeddedObject(TStream& stream, const std::string& name, std::int64_t byteCount = -1);
    int EmbeddedObjectIndexOf(std::string_view name) const;
    TsEmbeddedObj* EmbeddedObjAt(int index) const;
    int EmbeddedObjCount() const { return static_cast<int>(EmbeddedObjects.size()); }
    void DropAllEmbeddedObjects() { EmbeddedObjects.clear(); }
    bool AnySheetHasImages() const;

    // Clipboard exchange of the active sheet's selection through the format
    // registry (Spreadsheet.Clipboard.cpp); the writer's and reader's errors pass
    // through and leave the workbook unchanged.
    void ExportSelectionToStream(TStream* stream, std::int32_t formatId, TsStreamParams params = {});
    void ImportFromStreamAtSelection(TStream* stream, std::int32_t formatId,
                                     TsCopyOperation operation, TsStreamParams params = {},
                                     bool transposed = false);

    // Saving and reading: defined with the format registry in spreadsheet/xlsx
    // A save makes the writer registered for formatId, checks the workbook,
    // writes with IOState iosWriting and is idle again, the writer freed, on
    // every way out. A save to a file replaces its target only when complete
    // (nothing is left behind by a failed save). Errors:
    //   ESpreadsheetWriter "[TsWorkbook.WriteToFile] Don't call this method for user-provided file formats."
    //                      (ESpreadsheet from WriteToStream)
    //   ESpreadsheetWriter "Tried to write a spreadsheet using an unsupported format"
    //   ESpreadsheet       "[TsWorkbook.PrepareBeforeWriting] At least one sheet must have an event handler \"OnWriteCellData\" for virtual mode."
    //   and the writer's own (see SpreadReaderWriter.h). No reader is registered:
    //   ESpreadsheetReader "File \"%s\" not found.", "Tried to read a spreadsheet using an unsupported format",
    //                      "[TsWorkbook.ReadFromFile] Don't call this method for user-provided file formats.",
    //                      "Reader not found for file \"%s\"", "\"%s\" is not a valid spreadsheet file"
    //   ESpreadsheet       "[TsWorkbook.PrepareBeforeReading] Event handler \"OnReadCellData\" required for virtual mode."
    void WriteToFile(const std::string& fileName, std::int32_t formatId, bool overwrite,
                     TsStreamParams params = {});
    // The built-in formats by name, as the export says sfOOXML.
    void WriteToFile(const std::string& fileName, TsSpreadsheetFormat format, bool overwrite,
                     TsStreamParams params = {}) {
        WriteToFile(fileName, static_cast<std::int32_t>(format), overwrite, params);
    }
    void WriteToFileById(const std::string& fileName, std::int32_t formatId, bool overwrite,
                         TsStreamParams params = {});
    void WriteToStream(TStream& stream, std::int32_t formatId, TsStreamParams params = {});
    void WriteToStream(TStream& stream, TsSpreadsheetFormat format, TsStreamParams params = {}) {
        WriteToStream(stream, static_cast<std::int32_t>(format), params);
    }
    void WriteToStreamById(TStream& stream, std::int32_t formatId, TsStreamParams params = {});
    std::unique_ptr<xlsx::TsBasicSpreadWriter> CreateWriter(std::int32_t formatId);
    void PrepareBeforeWriting();
    void UsedExtentOfSheets(std::uint32_t& lastRow, std::uint32_t& lastCol) const;
    void ReadFromFile(const std::string& fileName, std::int32_t formatId,
                      const std::string& password = {}, TsStreamParams params = {});
    void ReadFromFileDetect(const std::string& fileName, const std::string& password = {},
                            TsStreamParams params = {});
    void ReadFromStream(TStream& stream, std::int32_t formatId,
                        const std::string& password = {}, TsStreamParams params = {});
    std::unique_ptr<xlsx::TsBasicSpreadReader> CreateReader(std::int32_t formatId);
    void PrepareBeforeReading();
    TsSpreadFormatIDArray FormatIdsByContent(const std::string& fileName);
};

// ---------------------------------------------------------------------------
// Worksheet, base level.
class TsBasicWorksheet {
public:
    TsBasicWorksheet();
    virtual ~TsBasicWorksheet() = default;
    TsBasicWorksheet(const TsBasicWorksheet&) = delete;
    TsBasicWorksheet& operator=(const TsBasicWorksheet&) = delete;

    std::string Name;
    TsSheetOptions Options{};
    TsWorksheetProtections Protection{};

    virtual void Rename(std::string_view name) { (void)name; }
    bool IsProtected() const;
    static bool CellHasHyperlink(const TCell* cell);
};

// Worksheet events.
using TsCellEvent = std::function<void(TsWorksheet*, std::uint32_t row, std::uint32_t col)>;
using TsColEvent = std::function<void(TsWorksheet*, std::uint32_t col)>;
using TsRowEvent = std::function<void(TsWorksheet*, std::uint32_t row)>;
using TsSheetEvent = std::function<void(TsWorksheet*)>;
using TsCompareCellValuesEvent =
    std::function<void(TsWorksheet*, const TCell* cell1, int& result, const TCell* cell2)>;
using TsCompareCellsByKeyEvent =
    std::function<void(TsWorksheet*, const TCell* cell1, int& result, const TsSortKey& key,
                       const TCell* cell2)>;
// Virtual mode, writing: the cell source fills `value` for (row, col) and may
// name a cell whose record supplies the format.
struct TsDateValue {
    runtime::TDateTime Value = 0;
};
using TsVirtualCellValue =
    std::variant<std::monostate, double, TsDateValue, std::string, bool>;
using TsWriteCellDataEvent =
    std::function<void(TsWorksheet*, std::uint32_t row, std::uint32_t col,
                       TsVirtualCellValue& value, TCell*& styleCell)>;

class TsWorksheet : public TsBasicWorksheet {
public:
    // Sheets are made by TsWorkbook::NewWorksheet only.
    explicit TsWorksheet(TsWorkbook& workbook);
    ~TsWorksheet() override;

    TsWorkbook* Workbook;
    TsCells Cells;
    TsComments Comments;
    TsMergedCells MergedCells;
    TsHyperlinks Hyperlinks;
    TsFormulas Formulas;
    std::vector<std::unique_ptr<TsImage>> Images;
    TsRowRecords Rows;
    TsColRecords Cols;
    std::uint32_t ActiveCellRow = RowColNone;
    std::uint32_t ActiveCellCol = RowColNone;
    std::uint32_t TopRow = 0;
    std::uint32_t LeftCol = 0;
    std::vector<TsCellRange> Selection;
    std::int32_t FrozenCols = 0;
    std::int32_t FrozenRows = 0;
    std::uint32_t FirstRowCache = RowColNone;
    std::uint32_t FirstColCache = RowColNone;
    std::uint32_t LastRowCache = RowColNone;
    std::uint32_t LastColCache = RowColNone;
    float DefaultColWidth;
    float DefaultRowHeight;
    TsSortParams SortParams{};
    TsBiDiMode BiDiMode = TsBiDiMode::bdDefault;
    TsCryptoInfo CryptoInfo{};
    std::unique_ptr<TsPageLayout> PageLayout;
    std::uint32_t VirtualColCount = 0;
    std::uint32_t VirtualRowCount = 0;
    double ZoomFactor = 1.0;
    TsColor TabColor = scNotDefined;

    TsCellEvent OnCellChanged;
    TsCellEvent OnCellFontChanged;
    TsColEvent OnColChanged;
    TsRowEvent OnRowChanged;
    TsSheetEvent OnZoomChanged;
    TsCompareCellValuesEvent OnCompareCellValues;
    TsCompareCellsByKeyEvent OnCompareCellsByKey;
    TsCellEvent OnCellSelected;
    TsWriteCellDataEvent OnWriteCellData;

    void Rename(std::string_view name) override;

    // Cells.
    TCell* LookupCell(std::uint32_t row, std::uint32_t col) const;
    TCell* FindCell(std::uint32_t row, std::uint32_t col) const { return LookupCell(row, col); }
    TCell* ObtainCell(std::uint32_t row, std::uint32_t col);
    TCell* AddCellAt(std::uint32_t row, std::uint32_t col);
    std::size_t CellCount() const;
    TCell* NextCellDownInColumn(std::uint32_t row, std::uint32_t col);
    TCell* NextCellRightInRow(std::uint32_t row, std::uint32_t col);
    void DeleteCellRecord(std::uint32_t row, std::uint32_t col);
    void SwapCellPositions(std::uint32_t row1, std::uint32_t col1, std::uint32_t row2,
                           std::uint32_t col2);
    void RelocateColumn(std::uint32_t sourceCol, std::uint32_t targetCol);
    static std::string CellRefText(std::uint32_t row, std::uint32_t col);

    // Used range: cells and row/column records both count.
    std::uint32_t FirstUsedRow(bool force = false);
    std::uint32_t FirstUsedColumn(bool force = false);
    std::uint32_t LastUsedRow(bool force = false);
    std::uint32_t LastUsedColumn(bool force = false);
    void RefreshUsedRange();
    bool RowHasNoCells(std::uint32_t row) const;
    std::uint32_t CellCountInRow(std::uint32_t row);

    // Rows and columns.
    TsRowRecord* LookupRowRecord(std::uint32_t row) const;
    TsColRecord* LookupColRecord(std::uint32_t col) const;
    TsRowRecord* ObtainRowRecord(std::uint32_t row);
    TsColRecord* ObtainColRecord(std::uint32_t col);
    TsRowRecord* AddRowRecord(std::uint32_t row);
    TsColRecord* AddColRecord(std::uint32_t col);
    TsColRecord* FirstColRecord() const;
    static bool IsDefaultRecord(const TsRowRecord* record);
    static bool IsDefaultRecord(const TsColRecord* record);
    int RowFormatIndex(std::uint32_t row) const;
    int ColFormatIndex(std::uint32_t col) const;
    double RowHeightIn(std::uint32_t row, TsSizeUnits units) const;
    double ColWidthIn(std::uint32_t col, TsSizeUnits units) const;
    double DefaultRowHeightIn(TsSizeUnits units) const;
    double DefaultColWidthIn(TsSizeUnits units) const;
    double FontRowHeight(std::uint32_t row) const;
    double RowHeightOrAuto(std::uint32_t row) const;
    void SetRowHeight(std::uint32_t row, double height, TsSizeUnits units,
                      TsRowHeightType heightType = TsRowHeightType::rhtCustom);
    void SetColWidth(std::uint32_t col, double width, TsSizeUnits units,
                     TsColWidthType widthType = TsColWidthType::cwtCustom);
    void SetRowFormatIndex(std::uint32_t row, int index);
    void SetColFormatIndex(std::uint32_t col, int index);
    void SetRowRecord(std::uint32_t row, const TsRowRecord& record);
    void SetColRecord(std::uint32_t col, const TsColRecord& record);
    void SetDefaultRowHeight(double value, TsSizeUnits units);
    void SetDefaultColWidth(double value, TsSizeUnits units);
    void SetRowHidden(std::uint32_t row);
    void SetColHidden(std::uint32_t col);
    bool RowIsHidden(std::uint32_t row) const;
    bool ColIsHidden(std::uint32_t col) const;
    void AddRowPageBreak(std::uint32_t row);
    void AddColPageBreak(std::uint32_t col);
    bool IsRowPageBreak(std::uint32_t row) const;
    bool IsColPageBreak(std::uint32_t col) const;
    bool AnyRowFormatted() const;
    bool AnyColFormatted() const;
    void DropRowRecord(std::uint32_t row);
    void DropColRecord(std::uint32_t col);
    void DropAllRowRecords();
    void DropAllColRecords();

    // Sheet properties.
    void ChangeBiDiMode(TsBiDiMode mode);
    void SetProtected(bool on);
    void ChangeTabColor(TsColor color);
    void ChangeZoom(double value);
    void SetTopLeftVisible(std::uint32_t row, std::uint32_t col);
    int SheetIndex() const;
    runtime::TFormatSettings FormatSettingsCopy() const;

    // Change notification.
    void NotifyCellChanged(std::uint32_t row, std::uint32_t col);
    void NotifyCellFontChanged(std::uint32_t row, std::uint32_t col);
    void NotifyColChanged(std::uint32_t col);
    void NotifyRowChanged(std::uint32_t row);

    // Cell content.
    TCell* SetTextAt(std::uint32_t row, std::uint32_t col, std::string_view text,
                     const TsRichTextParams& runs = {});
    void SetTextInCell(TCell* cell, std::string_view text, const TsRichTextParams& runs = {});
    TCell* SetNumberAt(std::uint32_t row, std::uint32_t col, double value);
    void SetNumberInCell(TCell* cell, double value);
    // A number with the format built for `kind`; a currency or date-time kind
    // raises "Trying to use an incompatible number format." before anything.
    void SetNumberWithKind(TCell* cell, double value, TsNumberFormat kind, int decimals = 2,
                           int minIntDigits = 1);
    // A number with a format text; a text the parser refuses raises
    // "No valid number format string (%s).", a date-time text "Trying to use an
    // incompatible number format.", both before the cell is changed.
    void SetNumberWithFormatText(TCell* cell, double value, TsNumberFormat kind,
                                 std::string_view formatText);
    // Defaults from the workbook's format settings: decimals, positive and
    // negative forms given as -1, the symbol given as "?".
    void WriteCurrencyValue(TCell* cell, double value, TsNumberFormat kind = TsNumberFormat::nfCurrency,
                            int decimals = -1, std::string_view currencySymbol = "?",
                            int posCurrencyFormat = -1, int negCurrencyFormat = -1);
    // "[TsWorksheet.WriteCurrency] ANumFormat can only be nfCurrency or nfCurrencyRed"
    // for another kind, before the cell is looked at.
    void WriteCurrency(TCell* cell, double value, TsNumberFormat kind, std::string_view formatText);
    TCell* SetDateTimeAt(std::uint32_t row, std::uint32_t col, runtime::TDateTime value);
    void SetDateTimeInCell(TCell* cell, runtime::TDateTime value);
    // Refusals, before the cell is changed: "No valid number format string (%s).",
    // "Trying to use an incompatible date/time format (%s).".
    void SetDateTimeWithFormat(TCell* cell, runtime::TDateTime value, TsNumberFormat kind,
                               std::string_view formatText = {});
    // A typed-in text turned into the value it denotes (the workbook's settings
    // in the first form).
    void SetValueFromText(TCell* cell, std::string_view text);
    void SetValueFromText(TCell* cell, std::string_view text,
                          const runtime::TFormatSettings& settings);
    // Numbers, date-times and Booleans; a text cell when its text reads as a
    // number or, failing that, as a date-time (default settings).
    bool CellAsNumber(const TCell* cell, double& value) const;
    TCell* SetBoolAt(std::uint32_t row, std::uint32_t col, bool value);
    void SetBoolInCell(TCell* cell, bool value);
    TCell* SetErrorAt(std::uint32_t row, std::uint32_t col, TsErrorValue value);
    void SetErrorInCell(TCell* cell, TsErrorValue value);
    TCell* SetBlankAt(std::uint32_t row, std::uint32_t col, bool keepFormula = false);
    void SetBlankInCell(TCell* cell, bool keepFormula = false);
    TCell* SetFormulaAt(std::uint32_t row, std::uint32_t col, std::string_view text,
                        bool r1c1 = false, bool localized = false);
    void SetFormulaInCell(TCell* cell, std::string_view text, bool r1c1 = false,
                          bool localized = false);
    void DropFormulaOf(TCell* cell);
    std::string FormulaTextOfCell(const TCell* cell) const;
    std::string FormulaTextOf(const TCell* cell, bool localized = false) const;
    std::string FormulaTextInDialect(const TCell* cell, TsFormulaDialect dialect) const;
    std::string CellTextAt(std::uint32_t row, std::uint32_t col) const;
    std::string CellText(const TCell* cell) const;
    std::string CellTextWith(const TCell* cell, const runtime::TFormatSettings& settings) const;

    // Formats of one cell: reading.
    TsCellFormat CopyCellFormatOf(const TCell* cell) const;
    int EffectiveFormatIndex(const TCell* cell) const;
    const TsCellFormat* EffectiveCellFormatAt(std::uint32_t row, std::uint32_t col) const;
    TsFont* FontOfCell(const TCell* cell) const;
    int FontIndexOfCell(const TCell* cell) const;
    TsTextRotation TextRotationOf(const TCell* cell) const;
    TsCellBorders BordersOf(const TCell* cell) const;
    TsCellBorderStyle BorderStyleOf(const TCell* cell, TsCellBorder edge) const;
    TsBiDiMode BiDiModeOf(const TCell* cell) const;
    TsCellProtections ProtectionOf(const TCell* cell) const;
    TsUsedFormattingFields UsedFormattingOf(const TCell* cell) const;

    // Formats of one cell: changing (find-or-add in the workbook's lists).
    int SetCellFont(TCell* cell, std::string_view name, float size, TsFontStyles style,
                    TsColor color, TsFontVertPosition position = TsFontVertPosition::fvpNormal);
    void SetFontIndexOfCell(TCell* cell, int fontIndex);
    int SetFontStyleAt(std::uint32_t row, std::uint32_t col, TsFontStyles style);
    int SetFontStyleOfCell(TCell* cell, TsFontStyles style);
    void SetBackground(TCell* cell, TsFillStyle style, TsColor foreground, TsColor background);
    TCell* SetBackgroundColorAt(std::uint32_t row, std::uint32_t col, TsColor color);
    void SetBackgroundColor(TCell* cell, TsColor color);
    void SetNumberFormat(TCell* cell, TsNumberFormat kind, std::string_view formatText = {});
    void SetFractionFormat(TCell* cell, bool mixed, int numeratorDigits, int denominatorDigits);
    void WriteCellFormat(TCell* cell, const TsCellFormat& format);
    void WriteCellFormat(TCell* cell, int index);

    // Comments.
    static bool CellHasComment(const TCell* cell);
    TsComment* LookupComment(const TCell* cell) const;
    std::string CommentTextOf(const TCell* cell) const;
    TCell* SetCommentAt(std::uint32_t row, std::uint32_t col, std::string_view text);
    void SetCommentInCell(TCell* cell, std::string_view text);
    void DropCommentOf(TCell* cell);

    // Hyperlinks.
    TsHyperlink* LookupHyperlink(const TCell* cell) const;
    TsHyperlink HyperlinkOf(const TCell* cell) const;
    TCell* SetHyperlinkAt(std::uint32_t row, std::uint32_t col, std::string_view target,
                          std::string_view tooltip = {});
    void SetHyperlinkInCell(TCell* cell, std::string_view target, std::string_view tooltip = {});
    void DropHyperlinkOf(TCell* cell);
    static std::string HyperlinkDisplayText(std::string_view target);

    // Merged ranges.
    void MergeRange(std::uint32_t row1, std::uint32_t col1, std::uint32_t row2,
                    std::uint32_t col2);
    void MergeRangeText(std::string_view rangeText);
    void UnmergeRangeAt(std::uint32_t row, std::uint32_t col);
    static bool CellIsMerged(const TCell* cell);
    bool MergedRangeOf(const TCell* cell, std::uint32_t& row1, std::uint32_t& col1,
                       std::uint32_t& row2, std::uint32_t& col2) const;
    TCell* MergeBaseOf(const TCell* cell) const;
    bool CellIsMergeBase(const TCell* cell) const;
    bool ShareMergedRange(const TCell* cell1, const TCell* cell2) const;

    // Images and conditional formats (Spreadsheet.Images.cpp). Lengths are in
    // the workbook's units; a position outside the image list is ignored.
    // PlaceImage answers the new record's position, or -1 with "Image size not
    // supported." in the error log when an offset or the scaled width or height
    // is negative, no number or longer than a drawing's largest coordinate
    // (ImageLargestLength); without the embedded object the scales must be
    // finite and not negative. ComputeImageExtent and ImageAnchorFor take runs
    // of default-sized columns and rows at once, so their time grows with the
    // records (and rows holding cells) crossed, not with the distance, and
    // whatever a record's offsets and scales have become. Their walks stop at
    // the end of the largest sheet a package holds (PackageSheetCols columns,
    // PackageSheetRows rows): a picture reaching past it ends, and a point past
    // it lies, in the column (row) just beyond, the offset there being the
    // part beyond the sheet's edge; a picture anchored past the sheet ends
    // where it starts, and its absolute left (top) edge counts no column (row)
    // past the sheet.
    int PlaceImage(std::uint32_t row, std::uint32_t col, double offsetX, double offsetY,
                   double scaleX, double scaleY, int embeddedObjIndex);
    int ImageCount() const { return static_cast<int>(Images.size()); }
    TsImage CopyImageAt(int position) const;
    TsImage* ImageRecordAt(int position) const;
    void DropImageAt(int position);
    void DropAllImages();
    void ImageAnchorFor(int embeddedObjIndex, double x, double y, double width, double height,
                        std::uint32_t& row, std::uint32_t& col, double& rowOffset,
                        double& colOffset, double& scaleX, double& scaleY) const;
    TsImageExtent ComputeImageExtent(int position, bool pixelRounding) const;
    void MarkConditionalFormat(int formatIndex, const TsCellRange& range);
    int AddCellRuleFormat(const TsCellRange& range, TsCFCondition condition, int cellFormatIndex);
    int AddCellRuleFormat1(const TsCellRange& range, TsCFCondition condition,
                           const TsCFOperand& operand, int cellFormatIndex);
    int AddCellRuleFormat2(const TsCellRange& range, TsCFCondition condition,
                           const TsCFOperand& operand1, const TsCFOperand& operand2,
                           int cellFormatIndex);
    int AddColorScale2Format(const TsCellRange& range, TsColor startColor,
                             TsCFValueKind startKind, double startValue, TsColor endColor,
                             TsCFValueKind endKind, double endValue);
    int AddColorScale3Format(const TsCellRange& range, TsColor startColor,
                             TsCFValueKind startKind, double startValue, TsColor centerColor,
                             TsCFValueKind centerKind, double centerValue, TsColor endColor,
                             TsCFValueKind endKind, double endValue);
    int AddDataBarFormat(const TsCellRange& range, TsColor barColor, TsCFValueKind startKind,
                         double startValue, TsCFValueKind endKind, double endValue);
    int AddIconSet3Format(const TsCellRange& range, TsCFIconSet iconSet, TsCFValueKind kind1,
                          double value1, TsCFValueKind kind2, double value2,
                          bool hideValue = false, bool reverse = false);
    int AddIconSet4Format(const TsCellRange& range, TsCFIconSet iconSet, TsCFValueKind kind1,
                          double value1, TsCFValueKind kind2, double value2,
                          TsCFValueKind kind3, double value3, bool hideValue = false,
                          bool reverse = false);
    int AddIconSet5Format(const TsCellRange& range, TsCFIconSet iconSet, TsCFValueKind kind1,
                          double value1, TsCFValueKind kind2, double value2,
                          TsCFValueKind kind3, double value3, TsCFValueKind kind4,
                          double value4, bool hideValue = false, bool reverse = false);

    // Copying, erasing, selection (Spreadsheet.Copy.cpp). Called on the
    // destination's sheet; the source may belong to another sheet or workbook.
    void CloneCellInto(const TCell* source, TCell* destination);
    TCell* CloneCellTo(std::uint32_t sourceRow, std::uint32_t sourceCol, TsWorksheet* sourceSheet,
                       std::uint32_t destRow, std::uint32_t destCol);
    void CloneFormatInto(const TCell* source, TCell* destination);
    void CloneFormatOnly(const TCell* source, TCell* destination);
    void CloneValueInto(const TCell* source, TCell* destination);
    void CloneFormulaInto(const TCell* source, TCell* destination);
    TCell* CloneFormulaTo(const TCell* source, std::uint32_t destRow, std::uint32_t destCol);
    void ClearCell(TCell* cell, bool keepFormat);
    void DiscardCell(TCell* cell);
    void SetActiveCell(std::uint32_t row, std::uint32_t col);
    void ReplaceSelection(const std::vector<TsCellRange>& ranges) { Selection = ranges; }
    std::vector<TsCellRange> SelectionRanges() const { return Selection; }
    int SelectionCount() const { return static_cast<int>(Selection.size()); }
    void ResetSelection() { Selection.clear(); }
    int SelectionIndexOfActiveCell() const;
    std::string SelectionText() const;
    void DeleteCellsInSelection();
    void EraseCellsInSelection(bool keepFormat);

    // Calculation and sorting (Spreadsheet.Sort.cpp). Calculation errors are
    // logged and show as errIllegalRef; SortRange refuses a range holding
    // merged cells with ESpreadsheet
    // "The cell range cannot be sorted because it contains merged cells.".
    void CalcFormula(TsFormula* formula);
    void CalcSheet();
    TsFormulaTokens FormulaTokensOf(const TCell* cell, const TCell* destination = nullptr) const;
    void SortRange(const TsSortParams& params, std::uint32_t row1, std::uint32_t col1,
                   std::uint32_t row2, std::uint32_t col2);
    int CompareByKeys(std::uint32_t index1, std::uint32_t index2);
    int CompareCells(const TCell* cell1, const TCell* cell2, const TsSortKey& key) const;
};

}  // namespace spreadsheet::model

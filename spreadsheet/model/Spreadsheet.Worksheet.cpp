// The worksheet: creation, renaming, cell access with the inherited format, the
// used range, row and column records, sheet properties and notifications.
#include <algorithm>
#include <cmath>
#include <set>

#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {


namespace {

// Widens a used-range cache to `index` (`pick` is min or max); a cache that
// holds none is recomputed instead, the new entry already counting.
template <typename Pick, typename Recompute>
void Widen(std::uint32_t& cache, std::uint32_t index, Pick pick, Recompute recompute) {
    // Example: with kMax a cache of 4 becomes 9 for index 9 and stays 4 for index 2.
    if (cache == RowColNone)
        recompute();
    else
        cache = pick(cache, index);
}

// The smallest and the largest column of the cells and column records; none
// and 0 for a sheet without either.
void ColumnExtent(const TsCells& cells, const TsColRecords& cols, std::uint32_t& first,
                  std::uint32_t& last) {
    // ColumnSpan sets both bounds from the cells alone.
    cells.ColumnSpan(first, last);
    // Column records are ordered by their index.
    if (!cols.Empty()) {
        // Records only widen the span, never narrow it.
        first = std::min(first, cols.First()->Col);
        last = std::max(last, cols.Last()->Col);
    }
}

constexpr auto kMin = [](std::uint32_t a, std::uint32_t b) { return std::min(a, b); };
constexpr auto kMax = [](std::uint32_t a, std::uint32_t b) { return std::max(a, b); };

template <typename TRecord>
bool HasOption(const TRecord* record, TsRowColOption option) {
    // A missing record has no options.
    return record && record->Options.Contains(option);
}

// Adds the option; false when the record had it already.
template <typename TRecord>
bool AddOption(TRecord* record, TsRowColOption option) {
    if (HasOption(record, option)) return false;
    record->Options.Include(option);
    return true;
}

// A hidden row or column keeps its size.
template <typename TRecord, typename TType>
void StoreSize(TRecord* record, float TRecord::*size, TType TRecord::*sizeType, float value,
               TType type) {
    // A hidden record ignores the call, size and type alike; callers still send their
    // notification.
    if (HasOption(record, TsRowColOption::rcoHidden)) return;
    record->*size = value;
    record->*sizeType = type;
}

}  // namespace

// ---------------------------------------------------------------------------
// Base level

TsBasicWorksheet::TsBasicWorksheet() {
    // Every protection but the two selection members.
    for (auto member : {TsWorksheetProtection::spFormatCells, TsWorksheetProtection::spFormatColumns,
                        TsWorksheetProtection::spFormatRows, TsWorksheetProtection::spDeleteColumns,
                        TsWorksheetProtection::spDeleteRows, TsWorksheetProtection::spInsertColumns,
                        TsWorksheetProtection::spInsertRows,
                        TsWorksheetProtection::spInsertHyperlinks, TsWorksheetProtection::spCells,
                        TsWorksheetProtection::spSort, TsWorksheetProtection::spObjects})
        Protection.Include(member);
}

bool TsBasicWorksheet::IsProtected() const {
    return Options.Contains(TsSheetOption::soProtected);
}

bool TsBasicWorksheet::CellHasHyperlink(const TCell* cell) {
    return cell && cell->Flags.Contains(TsCellFlag::cfHyperlink);
}

// ---------------------------------------------------------------------------
// Creation, naming, destruction

TsWorksheet::TsWorksheet(TsWorkbook& workbook)
    : Workbook(&workbook),
      Cells(this),
      Comments(true),
      MergedCells(true),
      Hyperlinks(true),
      Formulas(true),
      DefaultColWidth(static_cast<float>(PtsToMM(72))),
      DefaultRowHeight(static_cast<float>(PtsToMM(15))) {
    // The page layout is tied to this sheet.
    PageLayout = std::make_unique<TsPageLayout>(this);
    // New sheets show grid lines and headers and detect cell types.
    Options = TsSheetOptions{TsSheetOption::soShowGridLines, TsSheetOption::soShowHeaders,
                             TsSheetOption::soAutoDetectCellType};
}

TsWorksheet::~TsWorksheet() {
    Images.clear();
    Rows.Clear();
    Cols.Clear();
    PageLayout.reset();
    Cells.Clear();
    Comments.Clear();
    MergedCells.Clear();
    Hyperlinks.Clear();
    Formulas.Clear();
}

void TsWorksheet::Rename(std::string_view name) {
    // An unchanged name is a no-op; the comparison is exact, so a change only in case proceeds.
    if (name == Name || !Workbook) return;
    // A name is written into parts and formulas as it is, so one that XML
    // cannot hold (control characters, ill-formed UTF-8) is refused here.
    if (!IsXMLText(name))
        throw ESpreadsheet(Format("\"%s\" is not a valid worksheet name.", name));
    // The name is stored before the state check, so sheets named while reading or writing skip the
    // formula rebuild and the event.
    Name = name;
    if (Workbook->IOState != TsWorkbookIOState::iosIdle) return;
    // Formula texts of all sheets are rendered again after the name changed.
    Workbook->RebuildFormulaTexts();
    if (Workbook->NotificationsAllowed() && Workbook->OnWorksheetRenamed)
        Workbook->OnWorksheetRenamed(Workbook, this);
}

// ---------------------------------------------------------------------------
// Cells

TCell* TsWorksheet::LookupCell(std::uint32_t row, std::uint32_t col) const {
    return Cells.FindCell(row, col);
}

TCell* TsWorksheet::ObtainCell(std::uint32_t row, std::uint32_t col) {
    // Sheets are mostly filled in reading order: a cell after the last one is
    // new without a search.
    const TCell* last = Cells.LastCell();
    // Example: with (5, 3) the last cell, (5, 4) is added at once, while (2, 0) is looked up first
    // and only added when absent.
    if (last && CompareRowCol(row, col, last->Row, last->Col) <= 0)
        if (TCell* cell = LookupCell(row, col)) return cell;
    return AddCellAt(row, col);
}

TCell* TsWorksheet::AddCellAt(std::uint32_t row, std::uint32_t col) {
    TCell* cell = Cells.AddCell(row, col);
    // A new cell takes the row's format, else the column's: row format 3 and column format 7 give
    // 3.
    int format = RowFormatIndex(row);
    if (format == 0) format = ColFormatIndex(col);
    cell->FormatIndex = format;
    // The used-range caches are widened for the new cell.
    Widen(FirstColCache, col, kMin, [&] { FirstUsedColumn(true); });
    Widen(FirstRowCache, row, kMin, [&] { FirstUsedRow(true); });
    Widen(LastColCache, col, kMax, [&] { LastUsedColumn(true); });
    Widen(LastRowCache, row, kMax, [&] { LastUsedRow(true); });
    return cell;
}

std::size_t TsWorksheet::CellCount() const { return Cells.Count(); }

TCell* TsWorksheet::NextCellDownInColumn(std::uint32_t row, std::uint32_t col) {
    const std::uint32_t last = LastUsedRow();
    // Null when row is at or past the last used row; otherwise the first cell below it in this
    // column.
    if (row >= last) return nullptr;
    auto walk = Cells.EnumerateColumn(col, row + 1, last);
    return walk.Advance() ? walk.CurrentCell() : nullptr;
}

TCell* TsWorksheet::NextCellRightInRow(std::uint32_t row, std::uint32_t col) {
    const std::uint32_t last = LastUsedColumn();
    // Null when col is at or past the last used column; otherwise the first cell right of it in
    // this row.
    if (col >= last) return nullptr;
    auto walk = Cells.EnumerateRow(row, col + 1, last);
    return walk.Advance() ? walk.CurrentCell() : nullptr;
}

void TsWorksheet::DeleteCellRecord(std::uint32_t row, std::uint32_t col) {
    Cells.DeleteCell(row, col);
}

void TsWorksheet::SwapCellPositions(std::uint32_t row1, std::uint32_t col1, std::uint32_t row2,
                                    std::uint32_t col2) {
    // Content, comment and hyperlink of the two positions trade places together.
    Cells.Exchange(row1, col1, row2, col2);
    Comments.Exchange(row1, col1, row2, col2);
    Hyperlinks.Exchange(row1, col1, row2, col2);
}

void TsWorksheet::RelocateColumn(std::uint32_t sourceCol, std::uint32_t targetCol) {
    // Notifications are held for the whole move.
    TsCounterLock lock(Workbook->NotificationLock);
    // Only rows holding a record of one of the four trees can change.
    const std::uint32_t lastRow = LastUsedRow();
    // Rows are gathered before any move, since moving changes the trees being walked; the set also
    // merges duplicates.
    std::set<std::uint32_t> rows;
    const auto collect = [&](const auto& tree) {
        for (auto node = tree.LowestNode(); node != tree.NoNode(); ++node)
            if (node->first.Row <= lastRow) rows.insert(node->first.Row);
    };
    collect(Cells);
    collect(Comments);
    collect(Hyperlinks);
    collect(Formulas);
    // Each row is moved in all four trees, so a cell keeps its comment, hyperlink and formula.
    for (const std::uint32_t row : rows) {
        Cells.MoveAlongRow(row, sourceCol, targetCol);
        Comments.MoveAlongRow(row, sourceCol, targetCol);
        Hyperlinks.MoveAlongRow(row, sourceCol, targetCol);
        Formulas.MoveAlongRow(row, sourceCol, targetCol);
    }
}

std::string TsWorksheet::CellRefText(std::uint32_t row, std::uint32_t col) {
    return CellAddressText(row, col, rfRelCell);
}

// ---------------------------------------------------------------------------
// Used range

std::uint32_t TsWorksheet::FirstUsedRow(bool force) {
    if (!force && FirstRowCache != RowColNone) return FirstRowCache;
    const TCell* first = Cells.FirstCell();
    // RowColNone when the sheet has neither cells nor row records; that value leaves the cache
    // unknown for the next call.
    std::uint32_t result = first ? first->Row : RowColNone;
    // Row records only widen the range: a row record at row 2 makes row 2 the first used even when
    // cells start at row 10.
    if (!Rows.Empty()) result = std::min(result, Rows.First()->Row);
    return FirstRowCache = result;
}

std::uint32_t TsWorksheet::FirstUsedColumn(bool force) {
    if (!force && FirstColCache != RowColNone) return FirstColCache;
    std::uint32_t last;
    // The result is written straight into the cache.
    ColumnExtent(Cells, Cols, FirstColCache, last);
    return FirstColCache;
}

std::uint32_t TsWorksheet::LastUsedRow(bool force) {
    if (!force && LastRowCache != RowColNone) return LastRowCache;
    const TCell* last = Cells.LastCell();
    // An empty sheet reports 0, the same as a sheet used only in row 0.
    std::uint32_t result = last ? last->Row : 0;
    if (!Rows.Empty()) result = std::max(result, Rows.Last()->Row);
    return LastRowCache = result;
}

std::uint32_t TsWorksheet::LastUsedColumn(bool force) {
    if (!force && LastColCache != RowColNone) return LastColCache;
    std::uint32_t first;
    ColumnExtent(Cells, Cols, first, LastColCache);
    return LastColCache;
}

void TsWorksheet::RefreshUsedRange() {
    FirstUsedRow(true);
    LastUsedRow(true);
    // Both column bounds come from one ColumnExtent pass.
    ColumnExtent(Cells, Cols, FirstColCache, LastColCache);
}

// Checks cells only, not the row record.
bool TsWorksheet::RowHasNoCells(std::uint32_t row) const { return !Cells.FirstCellOfRow(row); }

std::uint32_t TsWorksheet::CellCountInRow(std::uint32_t row) {
    std::uint32_t count = 0;
    // Counts each column up to the last used one that holds a cell of this row or has a column
    // record: cells in columns 0 and 2 and a record at 5 give 3.
    const std::uint32_t lastCol = LastUsedColumn();
    for (std::uint32_t col = 0;; ++col) {
        if (LookupCell(row, col) || LookupColRecord(col)) ++count;
        // Breaking before ++col ends the loop even when lastCol is the largest value.
        if (col == lastCol) break;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Row and column records

TsRowRecord* TsWorksheet::LookupRowRecord(std::uint32_t row) const { return Rows.Lookup(row); }

TsColRecord* TsWorksheet::LookupColRecord(std::uint32_t col) const { return Cols.Lookup(col); }

TsRowRecord* TsWorksheet::ObtainRowRecord(std::uint32_t row) {
    TsRowRecord* record = LookupRowRecord(row);
    // Creates the record only when absent, so callers always get one.
    return record ? record : AddRowRecord(row);
}

TsColRecord* TsWorksheet::ObtainColRecord(std::uint32_t col) {
    TsColRecord* record = LookupColRecord(col);
    return record ? record : AddColRecord(col);
}

TsRowRecord* TsWorksheet::AddRowRecord(std::uint32_t row) {
    // Adding a record widens the used range just as a cell does.
    TsRowRecord* record = Rows.Add(row);
    Widen(FirstRowCache, row, kMin, [&] { FirstUsedRow(true); });
    Widen(LastRowCache, row, kMax, [&] { LastUsedRow(true); });
    return record;
}

TsColRecord* TsWorksheet::AddColRecord(std::uint32_t col) {
    TsColRecord* record = Cols.Add(col);
    Widen(FirstColCache, col, kMin, [&] { FirstUsedColumn(true); });
    Widen(LastColCache, col, kMax, [&] { LastUsedColumn(true); });
    return record;
}

TsColRecord* TsWorksheet::FirstColRecord() const { return Cols.First(); }

bool TsWorksheet::IsDefaultRecord(const TsRowRecord* record) {
    // A null record counts as default: no custom height, no format and no options.
    return !record || (record->HeightType == TsRowHeightType::rhtDefault &&
                       record->FormatIndex == 0 && record->Options.Empty());
}

bool TsWorksheet::IsDefaultRecord(const TsColRecord* record) {
    return !record || (record->WidthType == TsColWidthType::cwtDefault &&
                       record->FormatIndex == 0 && record->Options.Empty());
}

int TsWorksheet::RowFormatIndex(std::uint32_t row) const {
    const TsRowRecord* record = LookupRowRecord(row);
    // Only positive indices count; 0 or less gives 0, the unformatted index.
    return record && record->FormatIndex > 0 ? record->FormatIndex : 0;
}

int TsWorksheet::ColFormatIndex(std::uint32_t col) const {
    const TsColRecord* record = LookupColRecord(col);
    return record && record->FormatIndex > 0 ? record->FormatIndex : 0;
}

double TsWorksheet::RowHeightIn(std::uint32_t row, TsSizeUnits units) const {
    const TsRowRecord* record = LookupRowRecord(row);
    // A default-type record falls back to the sheet's default height; sizes are kept in workbook
    // units and converted on the way out.
    const float height = record && record->HeightType != TsRowHeightType::rhtDefault
                             ? record->Height
                             : DefaultRowHeight;
    return Workbook->ConvertLength(height, Workbook->Units, units);
}

double TsWorksheet::ColWidthIn(std::uint32_t col, TsSizeUnits units) const {
    const TsColRecord* record = LookupColRecord(col);
    const float width = record && record->WidthType != TsColWidthType::cwtDefault
                            ? record->Width
                            : DefaultColWidth;
    return Workbook->ConvertLength(width, Workbook->Units, units);
}

double TsWorksheet::DefaultRowHeightIn(TsSizeUnits units) const {
    return Workbook->ConvertLength(DefaultRowHeight, Workbook->Units, units);
}

double TsWorksheet::DefaultColWidthIn(TsSizeUnits units) const {
    return Workbook->ConvertLength(DefaultColWidth, Workbook->Units, units);
}

double TsWorksheet::FontRowHeight(std::uint32_t row) const {
    float largest = 0;
    // The largest font size in points among the row's cells; 0 when the row has none.
    auto walk = Cells.EnumerateRow(row, 0, MaxEnumIndex);
    while (walk.Advance()) largest = std::max(largest, FontOfCell(walk.CurrentCell())->Size);
    if (largest == 0) return 0;
    // Converted from points into the workbook's units.
    return Workbook->ConvertLength(largest, TsSizeUnits::suPoints, Workbook->Units);
}

double TsWorksheet::RowHeightOrAuto(std::uint32_t row) const {
    const TsRowRecord* record = LookupRowRecord(row);
    // Only a custom height stops the font-derived height; a row without cells falls back to
    // RowHeightIn.
    if (!record || record->HeightType != TsRowHeightType::rhtCustom) {
        const double height = FontRowHeight(row);
        if (height != 0) return height;
    }
    return RowHeightIn(row, Workbook->Units);
}

void TsWorksheet::SetRowHeight(std::uint32_t row, double height, TsSizeUnits units,
                               TsRowHeightType heightType) {
    // RowColNone is ignored.
    if (row == RowColNone) return;
    // Stored in the workbook's units.
    const auto converted = static_cast<float>(Workbook->ConvertLength(height, units, Workbook->Units));
    // The record is created even when StoreSize leaves it unchanged for a hidden row, and the
    // change is still notified.
    StoreSize(ObtainRowRecord(row), &TsRowRecord::Height, &TsRowRecord::HeightType, converted,
              heightType);
    NotifyRowChanged(row);
}

void TsWorksheet::SetColWidth(std::uint32_t col, double width, TsSizeUnits units,
                              TsColWidthType widthType) {
    if (col == RowColNone) return;
    const auto converted = static_cast<float>(Workbook->ConvertLength(width, units, Workbook->Units));
    StoreSize(ObtainColRecord(col), &TsColRecord::Width, &TsColRecord::WidthType, converted,
              widthType);
    NotifyColChanged(col);
}

void TsWorksheet::SetRowFormatIndex(std::uint32_t row, int index) {
    if (row == RowColNone) return;
    ObtainRowRecord(row)->FormatIndex = index;
    NotifyRowChanged(row);
}

void TsWorksheet::SetColFormatIndex(std::uint32_t col, int index) {
    if (col == RowColNone) return;
    ObtainColRecord(col)->FormatIndex = index;
    NotifyColChanged(col);
}

void TsWorksheet::SetRowRecord(std::uint32_t row, const TsRowRecord& source) {
    if (row == RowColNone) return;
    TsRowRecord* record = ObtainRowRecord(row);
    *record = source;
    // Example: a record taken from row 3 and set at row 8 keeps Row 8.
    record->Row = row;
    NotifyRowChanged(row);
}

void TsWorksheet::SetColRecord(std::uint32_t col, const TsColRecord& source) {
    if (col == RowColNone) return;
    TsColRecord* record = ObtainColRecord(col);
    *record = source;
    record->Col = col;
    NotifyColChanged(col);
}

void TsWorksheet::SetDefaultRowHeight(double value, TsSizeUnits units) {
    // Converted into workbook units; no notification is sent.
    DefaultRowHeight = static_cast<float>(Workbook->ConvertLength(value, units, Workbook->Units));
}

void TsWorksheet::SetDefaultColWidth(double value, TsSizeUnits units) {
    DefaultColWidth = static_cast<float>(Workbook->ConvertLength(value, units, Workbook->Units));
}

void TsWorksheet::SetRowHidden(std::uint32_t row) {
    // Notified only when the row was not hidden before, as a change of cell (row, 0).
    if (AddOption(ObtainRowRecord(row), TsRowColOption::rcoHidden)) NotifyCellChanged(row, 0);
}

void TsWorksheet::SetColHidden(std::uint32_t col) {
    // Notified only when the column was not hidden before, as a change of cell (0, col).
    if (AddOption(ObtainColRecord(col), TsRowColOption::rcoHidden)) NotifyCellChanged(0, col);
}

bool TsWorksheet::RowIsHidden(std::uint32_t row) const {
    return HasOption(LookupRowRecord(row), TsRowColOption::rcoHidden);
}

bool TsWorksheet::ColIsHidden(std::uint32_t col) const {
    return HasOption(LookupColRecord(col), TsRowColOption::rcoHidden);
}

void TsWorksheet::AddRowPageBreak(std::uint32_t row) {
    // The notification goes out even when the row had the break already.
    AddOption(ObtainRowRecord(row), TsRowColOption::rcoPageBreak);
    NotifyRowChanged(row);
}

void TsWorksheet::AddColPageBreak(std::uint32_t col) {
    AddOption(ObtainColRecord(col), TsRowColOption::rcoPageBreak);
    NotifyColChanged(col);
}

bool TsWorksheet::IsColPageBreak(std::uint32_t col) const {
    return HasOption(LookupColRecord(col), TsRowColOption::rcoPageBreak);
}

bool TsWorksheet::AnyRowFormatted() const {
    // Only positive format indices count as formatted.
    return std::any_of(Rows.begin(), Rows.end(),
                       [](const TsRowRecord* record) { return record->FormatIndex > 0; });
}

bool TsWorksheet::AnyColFormatted() const {
    return std::any_of(Cols.begin(), Cols.end(),
                       [](const TsColRecord* record) { return record->FormatIndex > 0; });
}

// The used-range caches keep their values; RefreshUsedRange recomputes them from what remains.
void TsWorksheet::DropRowRecord(std::uint32_t row) { Rows.Delete(row); }

void TsWorksheet::DropColRecord(std::uint32_t col) { Cols.Delete(col); }

void TsWorksheet::DropAllRowRecords() { Rows.Clear(); }

void TsWorksheet::DropAllColRecords() { Cols.Clear(); }

// ---------------------------------------------------------------------------
// Sheet properties

void TsWorksheet::ChangeBiDiMode(TsBiDiMode mode) {
    // No event when the mode is unchanged.
    if (mode == BiDiMode) return;
    BiDiMode = mode;
    Workbook->NotifyWorksheetChanged(this);
}

void TsWorksheet::SetProtected(bool on) {
    if (on)
        Options.Include(TsSheetOption::soProtected);
    else
        Options.Exclude(TsSheetOption::soProtected);
    // Notified even when the state did not change.
    Workbook->NotifyWorksheetChanged(this);
}

void TsWorksheet::ChangeTabColor(TsColor color) {
    if (color == TabColor) return;
    TabColor = color;
    Workbook->NotifyWorksheetChanged(this);
}

void TsWorksheet::ChangeZoom(double value) {
    // The event fires whenever the factor changes, and each time NaN is on either side.
    if (value == ZoomFactor && !std::isnan(value) && !std::isnan(ZoomFactor)) return;
    ZoomFactor = value;
    if (OnZoomChanged) OnZoomChanged(this);
}

// Sets the view position without notification.
void TsWorksheet::SetTopLeftVisible(std::uint32_t row, std::uint32_t col) {
    TopRow = row;
    LeftCol = col;
}

// -1 when the sheet is not in the workbook's list.
int TsWorksheet::SheetIndex() const { return Workbook->WorksheetPosition(this); }

runtime::TFormatSettings TsWorksheet::FormatSettingsCopy() const {
    // A copy: changes made to it do not reach the workbook.
    return Workbook->FormatSettings;
}

// ---------------------------------------------------------------------------
// Change notification

void TsWorksheet::NotifyCellChanged(std::uint32_t row, std::uint32_t col) {
    // Nothing happens while reading.
    if (Workbook->IOState == TsWorkbookIOState::iosReading) return;
    // Recalculates only when boAutoCalc is on and no calculation is running; CalcLock keeps
    // results stored during a run from starting another one.
    if (Workbook->CalcLock == 0 && Workbook->Options.Contains(TsWorkbookOption::boAutoCalc))
        Workbook->CalculateAllFormulas();
    // The event comes after the recalculation, so handlers see updated values.
    if (Workbook->NotificationsAllowed() && OnCellChanged) OnCellChanged(this, row, col);
}

void TsWorksheet::NotifyCellFontChanged(std::uint32_t row, std::uint32_t col) {
    // Font, column and row notifications share the reading and notification gates but never
    // recalculate.
    if (Workbook->IOState != TsWorkbookIOState::iosReading && Workbook->NotificationsAllowed() &&
        OnCellFontChanged)
        OnCellFontChanged(this, row, col);
}

void TsWorksheet::NotifyColChanged(std::uint32_t col) {
    if (Workbook->IOState != TsWorkbookIOState::iosReading && Workbook->NotificationsAllowed() &&
        OnColChanged)
        OnColChanged(this, col);
}

void TsWorksheet::NotifyRowChanged(std::uint32_t row) {
    if (Workbook->IOState != TsWorkbookIOState::iosReading && Workbook->NotificationsAllowed() &&
        OnRowChanged)
        OnRowChanged(this, row);
}

}  // namespace spreadsheet::model

/*
 * Presents a TDbQuery's open result as a Qt table model, and TDBGrid shows that model as a
 * read-only, row-selecting view. The model listens to the query and resets on open, close and
 * destruction. It refreshes all cells on a layout change and reads each cell by row and column
 * from the query. The grid reacts to the model's reset, header and data signals by fitting column
 * widths to content up to a cap, and shows a tooltip for cut text. The grid also keeps its current
 * row and the query's record number in step. An FSyncing flag stops the two from feeding back into
 * each other.
 */
#include "DbGridModel.h"

#include <algorithm>
#include <cmath>

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include "DbQuery.h"

namespace platform {

namespace {

// Returned by reference for out-of-range columns, so it must outlive every call.
const std::string kEmpty;

// Sums of a floating-point column are amounts of money.
const std::string kMoneyFormat = "#,##0.00";

// The cap: about sixty characters, so a 44-digit access key shows whole.
constexpr int kMaxColumnChars = 60;

// Rows measured one by one when a column is fitted; past them a row is measured
// only when its value can show a longer text than any before it, so fitting a
// long result costs little more than fitting its first rows.
constexpr int kRowsMeasuredWhole = 2000;

// Only these two kinds are aligned right.
bool IsNumericType(TFieldType type) { return type == TFieldType::ftInteger || type == TFieldType::ftFloat; }

// Counts integer digits by repeated division: 999 gives 3, 1000 gives 4, and anything below 10,
// 0.5 included, gives 1.
int DigitsOf(double magnitude) {
    int digits = 1;
    for (; magnitude >= 10; magnitude /= 10) ++digits;
    return digits;
}

// Grows with the length of the text a value shows (bytes of a text, digits and
// sign of a number); dates, times and Booleans always show the same length.
int TextSizeBound(const TDbValue& v) {
    switch (v.Kind) {
        case TFieldType::ftString: return static_cast<int>(v.Text.size());
        // For example, -120 gives 1 for the sign plus 3 digits, which is 4.
        case TFieldType::ftInteger: return (v.Integer < 0 ? 1 : 0) + DigitsOf(std::fabs(static_cast<double>(v.Integer)));
        case TFieldType::ftFloat:
            // Infinity and NaN would never fall below 10 in DigitsOf, so they count as 0.
            if (!std::isfinite(v.Float)) return 0;
            return (v.Float < 0 ? 1 : 0) + DigitsOf(std::fabs(v.Float));
        default: return 0;
    }
}

}  // namespace

// ---------------------------------------------------------------- TDbGridModel

TDbGridModel::TDbGridModel(QObject* parent) : QAbstractTableModel(parent) {}

TDbGridModel::~TDbGridModel() {
    // Unregisters so the query does not call back into a destroyed model.
    if (FQuery) FQuery->RemoveListener(FListener);
}

void TDbGridModel::SetDataSet(TDbQuery* query) {
    if (FQuery) FQuery->RemoveListener(FListener);
    FQuery = query;
    FListener = 0;
    // The listener id is kept so that it can be removed when the query changes or the model goes.
    if (FQuery) FListener = FQuery->AddListener([this](TDataEvent e) { DataEvent(e); });
    Rebuild();
}

void TDbGridModel::DataEvent(TDataEvent event) {
    switch (event) {
        case TDataEvent::Opened:
        case TDataEvent::Closed:
            Rebuild();
            break;
        case TDataEvent::LayoutChanged:
            // Signals every cell as changed, which makes the grid refit all columns. It is skipped
            // when there are no rows or columns, since index(-1, …) would be invalid.
            if (FRows > 0 && !FColumns.empty())
                Q_EMIT dataChanged(index(0, 0), index(FRows - 1, static_cast<int>(FColumns.size()) - 1));
            break;
        // The model's cells do not depend on the current record; the grid follows moves through
        // its own listener.
        case TDataEvent::RecordMoved:
            break;
        // The query is gone, so it is forgotten without calling RemoveListener on it.
        case TDataEvent::Destroyed:
            FQuery = nullptr;
            FListener = 0;
            Rebuild();
            break;
    }
}

// A newly opened result brings its own columns, titled with the field names.
void TDbGridModel::Rebuild() {
    beginResetModel();
    FColumns.clear();
    FRows = 0;
    if (FQuery && FQuery->Active()) {
        // Each column starts with its field name as the title.
        for (const auto& name : FQuery->FieldNames()) FColumns.push_back({name, name});
        FRows = FQuery->RecordCount();
    }
    endResetModel();
}

const std::string& TDbGridModel::ColumnTitle(int column) const {
    if (column < 0 || column >= ColumnCount()) return kEmpty;
    return FColumns[static_cast<size_t>(column)].Title;
}

void TDbGridModel::SetColumnTitle(int column, std::string title) {
    if (column < 0 || column >= ColumnCount()) return;
    FColumns[static_cast<size_t>(column)].Title = std::move(title);
    // The grid refits this column, since its header width may have changed.
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

const std::string& TDbGridModel::ColumnFieldName(int column) const {
    if (column < 0 || column >= ColumnCount()) return kEmpty;
    return FColumns[static_cast<size_t>(column)].FieldName;
}

QString TDbGridModel::DisplayText(int row, int column) const {
    if (!FQuery || !FQuery->Active() || row < 0 || row >= FRows || column < 0 || column >= ColumnCount())
        return {};
    const TDbField& field = FQuery->Fields(column);
    // A float field with no display format of its own is shown as money, for example 1234.5 as
    // "1,234.50".
    const std::string& format =
        field.DisplayFormat().empty() && field.DataType() == TFieldType::ftFloat ? kMoneyFormat : field.DisplayFormat();
    // Reads by row index, not by moving the query's current record.
    return QString::fromStdString(ValueDisplayText(FQuery->ValueAt(row, column), format));
}

bool TDbGridModel::IsNumeric(int column) const {
    return FQuery && FQuery->Active() && column >= 0 && column < ColumnCount() &&
           IsNumericType(FQuery->Fields(column).DataType());
}

int TDbGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int TDbGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDbGridModel::data(const QModelIndex& index, int role) const {
    if (!FQuery || !index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return DisplayText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return static_cast<int>((IsNumeric(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant TDbGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // The vertical header shows no text.
    if (orientation == Qt::Horizontal) return QString::fromStdString(ColumnTitle(section));
    return {};
}

// ---------------------------------------------------------------- TDBGrid

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), FModel(new TDbGridModel(this)) {
    setModel(FModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line per record: a text too long for its column is cut at its end.
    setWordWrap(false);
    // Rows are six pixels taller than a line of the font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        FollowDataSet();
        // With no columns, last is -1 and no column is fitted.
        FitColumns(0, FModel->columnCount() - 1);
    });
    connect(FModel, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal) FitColumns(first, last);
            });
    connect(FModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                FitColumns(topLeft.column(), bottomRight.column());
            });
}

TDBGrid::~TDBGrid() {
    if (DataSet()) DataSet()->RemoveListener(FListener);
}

void TDBGrid::SetDataSet(TDbQuery* query) {
    // The old listener is removed before the model changes query.
    if (DataSet()) DataSet()->RemoveListener(FListener);
    FListener = 0;
    FModel->SetDataSet(query);
    if (query)
        FListener = query->AddListener([this](TDataEvent e) {
            // Only record moves are followed here; the model handles the other events.
            if (e == TDataEvent::RecordMoved) FollowDataSet();
            if (e == TDataEvent::Destroyed) FListener = 0;
        });
}

// The item delegate keeps a margin of the focus frame plus one pixel on either
// side of the text, and the grid line takes one more.
int TDBGrid::MaxColumnWidth() const {
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(QString(kMaxColumnChars, u'0')) + 2 * margin + (showGrid() ? 1 : 0);
}

int TDBGrid::CellWidth(const QModelIndex& index) const {
    // Adds one pixel for the grid line, as MaxColumnWidth does.
    return sizeHintForIndex(index).width() + (showGrid() ? 1 : 0);
}

int TDBGrid::ContentWidth(int column) const {
    int widest = 0;
    int largest = 0;
    for (int row = 0; row < FModel->rowCount(); ++row) {
        const int bound = TextSizeBound(DataSet()->ValueAt(row, column));
        // Past row 2000, a row is measured only if its value can show a longer text than any so
        // far. For example, a 12-character text after a 15-character one is skipped. Dates and
        // Booleans bound at 0, so after the first 2000 rows they are never measured.
        if (row >= kRowsMeasuredWhole && bound <= largest) continue;
        largest = std::max(largest, bound);
        widest = std::max(widest, CellWidth(FModel->index(row, column)));
    }
    return widest;
}

void TDBGrid::FitColumns(int first, int last) {
    const int cap = MaxColumnWidth();
    last = std::min(last, FModel->columnCount() - 1);
    for (int column = std::max(first, 0); column <= last; ++column) {
        // The header's own width is the minimum, so a title is never cut by narrow content.
        const int width = std::max(horizontalHeader()->sectionSizeHint(column), ContentWidth(column));
        setColumnWidth(column, std::min(width, cap));
    }
}

QString TDBGrid::CellToolTip(const QModelIndex& index) const {
    // A tooltip appears only when the cell's text is wider than its column, that is, only for cut
    // text.
    if (!index.isValid() || CellWidth(index) <= columnWidth(index.column())) return {};
    return FModel->DisplayText(index.row(), index.column());
}

bool TDBGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString tip = CellToolTip(index);
    // Hides any tooltip left from a cell whose text was cut. The event is still reported as
    // handled.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
    }
    return true;
}

void TDBGrid::FollowDataSet() {
    TDbQuery* q = DataSet();
    const int row = q ? q->RecNo() : -1;
    if (row < 0 || row >= FModel->rowCount()) return;
    // FSyncing keeps currentChanged from writing this row back into the query as a record move.
    FSyncing = true;
    // Keeps the current column, or column 0 when there is none (currentIndex gives -1).
    setCurrentIndex(FModel->index(row, std::max(0, currentIndex().column())));
    FSyncing = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (FSyncing || !current.isValid()) return;
    // A row the user selects becomes the query's current record.
    if (TDbQuery* q = DataSet(); q && q->Active()) q->SetRecNo(current.row());
}

}  // namespace platform

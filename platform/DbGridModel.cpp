#include "DbGridModel.h"

#include <QHeaderView>

#include "DbQuery.h"

namespace platform {

namespace {

const std::string kEmpty;

}  // namespace

// ---------------------------------------------------------------- TDbGridModel

TDbGridModel::TDbGridModel(QObject* parent) : QAbstractTableModel(parent) {}

TDbGridModel::~TDbGridModel() {
    if (FQuery) FQuery->RemoveListener(FListener);
}

void TDbGridModel::SetDataSet(TDbQuery* query) {
    if (FQuery) FQuery->RemoveListener(FListener);
    FQuery = query;
    FListener = 0;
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
            if (FRows > 0 && !FColumns.empty())
                Q_EMIT dataChanged(index(0, 0), index(FRows - 1, static_cast<int>(FColumns.size()) - 1));
            break;
        case TDataEvent::RecordMoved:
            break;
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
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

const std::string& TDbGridModel::ColumnFieldName(int column) const {
    if (column < 0 || column >= ColumnCount()) return kEmpty;
    return FColumns[static_cast<size_t>(column)].FieldName;
}

int TDbGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int TDbGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDbGridModel::data(const QModelIndex& index, int role) const {
    if (!FQuery || !index.isValid() || role != Qt::DisplayRole) return {};
    TDbField* field = FQuery->FindField(ColumnFieldName(index.column()));
    if (!field) return {};
    const TDbValue& value = FQuery->ValueAt(index.row(), field->Index());
    return QString::fromStdString(ValueDisplayText(value, field->DisplayFormat()));
}

QVariant TDbGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return QString::fromStdString(ColumnTitle(section));
    return {};
}

// ---------------------------------------------------------------- TDBGrid

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), FModel(new TDbGridModel(this)) {
    setModel(FModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { FollowDataSet(); });
}

TDBGrid::~TDBGrid() {
    if (DataSet()) DataSet()->RemoveListener(FListener);
}

void TDBGrid::SetDataSet(TDbQuery* query) {
    if (DataSet()) DataSet()->RemoveListener(FListener);
    FListener = 0;
    FModel->SetDataSet(query);
    if (query)
        FListener = query->AddListener([this](TDataEvent e) {
            if (e == TDataEvent::RecordMoved) FollowDataSet();
            if (e == TDataEvent::Destroyed) FListener = 0;
        });
}

void TDBGrid::FollowDataSet() {
    TDbQuery* q = DataSet();
    const int row = q ? q->RecNo() : -1;
    if (row < 0 || row >= FModel->rowCount()) return;
    FSyncing = true;
    setCurrentIndex(FModel->index(row, std::max(0, currentIndex().column())));
    FSyncing = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (FSyncing || !current.isValid()) return;
    if (TDbQuery* q = DataSet(); q && q->Active()) q->SetRecNo(current.row());
}

}  // namespace platform

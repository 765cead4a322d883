// The data-aware grid: a Qt table model that shows a TDbQuery's open result, one
// column per field titled with the field name until a screen sets another title,
// and a table view that keeps the dataset's current record and the grid's current
// row together (a click moves the dataset before the click's handler runs).
#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QTableView>

namespace platform {

class TDbQuery;
enum class TDataEvent;

class TDbGridModel : public QAbstractTableModel {
public:
    explicit TDbGridModel(QObject* parent = nullptr);
    ~TDbGridModel() override;

    // The dataset shown (nullptr for none). Opening it rebuilds the columns.
    TDbQuery* DataSet() const { return FQuery; }
    void SetDataSet(TDbQuery* query);

    // Columns as the grid shows them.
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    const std::string& ColumnTitle(int column) const;
    void SetColumnTitle(int column, std::string title);
    // The field a column shows ("" for none).
    const std::string& ColumnFieldName(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct TColumn {
        std::string FieldName;
        std::string Title;
    };
    void DataEvent(TDataEvent event);
    void Rebuild();

    TDbQuery* FQuery = nullptr;
    int FListener = 0;
    std::vector<TColumn> FColumns;
    int FRows = 0;
};

class TDBGrid : public QTableView {
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDbGridModel& Columns() { return *FModel; }
    TDbQuery* DataSet() const { return FModel->DataSet(); }
    void SetDataSet(TDbQuery* query);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void FollowDataSet();
    TDbGridModel* FModel;
    int FListener = 0;
    bool FSyncing = false;
};

}  // namespace platform

// The data-aware grid: a Qt table model that shows a TDbQuery's open result, one
// column per field titled with the field name until a screen sets another title,
// and a table view that keeps the dataset's current record and the grid's current
// row together (a click moves the dataset before the click's handler runs).
//
// What a cell shows: the field's display format when a screen set one; otherwise
// a floating-point field shows money, "#,##0.00" under the user's separators, and
// every other field its plain text (TDbField::AsString, which is what the export
// reads and which the grid never changes). Numbers are right-aligned.
//
// Column widths: after every open, and whenever a title or a display format
// changes, each column is as wide as its title and its widest text, up to a cap of
// about sixty characters (an access key fits whole); a text that its column cuts
// has the whole text as its tooltip.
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
    // The text a cell shows ("" outside the result).
    QString DisplayText(int row, int column) const;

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
    bool IsNumeric(int column) const;

    TDbQuery* FQuery = nullptr;
    int FListener = 0;
    std::vector<TColumn> FColumns;  // column i shows field i of the result
    int FRows = 0;
};

class TDBGrid : public QTableView {
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDbGridModel& Columns() { return *FModel; }
    TDbQuery* DataSet() const { return FModel->DataSet(); }
    void SetDataSet(TDbQuery* query);

    // The widest a column is made to fit its contents.
    int MaxColumnWidth() const;
    // The width a cell needs to show its text whole (the item delegate's measure).
    int CellWidth(const QModelIndex& index) const;
    // The whole text of a cell that its column cuts; empty when it shows whole.
    QString CellToolTip(const QModelIndex& index) const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    void FollowDataSet();
    void FitColumns(int first, int last);
    int ContentWidth(int column) const;

    TDbGridModel* FModel;
    int FListener = 0;
    bool FSyncing = false;
};

}  // namespace platform

// The data-aware grid over a real result.
#include "DbGridModel.h"

#include <gtest/gtest.h>

#include "DbConnection.h"
#include "DbQuery.h"
#include "QtApp.h"
#include "TempDatabase.h"

namespace {

using nfe::test::TTempDatabase;

class DbGridTest : public ::testing::Test {
protected:
    DbGridTest() {
        Db.Configure(Conexao);
        for (const char* cfop : {"5102", "6102", "5102"})
            Db.Exec(std::string("INSERT INTO IMPORTACAO_NOTAS (CFOP, VALOR_LIQUIDO) VALUES ('") + cfop +
                    "', 1234.5)");
        Query.SQL().SetText("SELECT CFOP, SUM(VALOR_LIQUIDO) AS TOTAL FROM IMPORTACAO_NOTAS "
                            "WHERE CFOP LIKE :c GROUP BY CFOP ORDER BY CFOP");
        Query.ParamByName("c").SetAsString("%");
        runtime::FormatSettings().DecimalSeparator = ',';
        runtime::FormatSettings().ThousandSeparator = '.';
    }
    ~DbGridTest() override { runtime::FormatSettings() = runtime::TFormatSettings{}; }

    QString Cell(int row, int column) { return Grid.Columns().index(row, column).data().toString(); }
    QString Title(int column) { return Grid.Columns().headerData(column, Qt::Horizontal).toString(); }

    QApplication& App = nfe::test::EnsureQtApp();
    TTempDatabase Db;
    platform::TDbConnection Conexao;
    platform::TDbQuery Query{&Conexao};
    platform::TDBGrid Grid;
};

TEST_F(DbGridTest, ShowsTheResultWithFieldNamesUntilTitlesAreSet) {
    Grid.SetDataSet(&Query);
    EXPECT_EQ(Grid.Columns().columnCount(), 0);  // nothing before the first open
    Query.Open();
    ASSERT_EQ(Grid.Columns().columnCount(), 2);
    ASSERT_EQ(Grid.Columns().rowCount(), 2);
    EXPECT_EQ(Title(0), "CFOP");
    EXPECT_EQ(Title(1), "TOTAL");
    EXPECT_EQ(Cell(0, 0), "5102");
    EXPECT_EQ(Cell(0, 1), "2469");
    EXPECT_EQ(Cell(1, 1), "1234,5");

    Grid.Columns().SetColumnTitle(1, "Valor Total (R$)");
    EXPECT_EQ(Title(1), "Valor Total (R$)");
    EXPECT_EQ(Grid.Columns().ColumnFieldName(1), "TOTAL");

    Query.FieldByName("TOTAL").SetDisplayFormat("R$ #,##0.00");
    EXPECT_EQ(Cell(0, 1), "R$ 2.469,00");
    EXPECT_EQ(Query.FieldByName("TOTAL").AsString(), "2469");  // the plain text is unchanged

    // A new result brings its own columns again; an empty one keeps its titles.
    Query.Close();
    EXPECT_EQ(Grid.Columns().columnCount(), 0);
    Query.ParamByName("c").SetAsString("9%");
    Query.Open();
    EXPECT_EQ(Grid.Columns().rowCount(), 0);
    EXPECT_EQ(Title(1), "TOTAL");
}

TEST_F(DbGridTest, DisabledControlsCatchUpOnceAndKeepTheirTitles) {
    Grid.SetDataSet(&Query);
    Query.Open();
    Grid.Columns().SetColumnTitle(0, "CFOP do item");
    int resets = 0;
    QObject::connect(&Grid.Columns(), &QAbstractItemModel::modelReset, [&] { ++resets; });

    Query.DisableControls();
    Query.DisableControls();
    for (Query.First(); !Query.Eof(); Query.Next()) {
    }
    Query.EnableControls();
    EXPECT_TRUE(Query.ControlsDisabled());
    Query.EnableControls();
    EXPECT_FALSE(Query.ControlsDisabled());
    EXPECT_EQ(resets, 0);  // walking the records does not rebuild the grid
    EXPECT_EQ(Title(0), "CFOP do item");
    EXPECT_EQ(Grid.currentIndex().row(), 1);  // the grid follows the dataset

    // A click moves the dataset before the click's own handler runs.
    Grid.setCurrentIndex(Grid.Columns().index(0, 1));
    EXPECT_EQ(Query.RecNo(), 0);
    EXPECT_EQ(Query.FieldByName("CFOP").AsString(), "5102");
}

TEST_F(DbGridTest, GridForgetsADestroyedQuery) {
    {
        platform::TDbQuery local(&Conexao);
        local.SQL().SetText("SELECT 1 AS UM FROM RDB$DATABASE");
        Grid.SetDataSet(&local);
        local.Open();
        EXPECT_EQ(Grid.Columns().rowCount(), 1);
    }
    EXPECT_EQ(Grid.DataSet(), nullptr);
    EXPECT_EQ(Grid.Columns().rowCount(), 0);
}

}  // namespace

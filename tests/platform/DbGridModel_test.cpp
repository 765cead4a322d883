// The data-aware grid over a real result.
#include "DbGridModel.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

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
        runtime::FormatSettings() = runtime::TFormatSettings{};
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
    // A floating-point sum shows as money; its plain text is what it was.
    EXPECT_EQ(Cell(0, 1), "2.469,00");
    EXPECT_EQ(Cell(1, 1), "1.234,50");
    EXPECT_EQ(Query.FieldByName("TOTAL").AsString(), "2469");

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

// What each kind of field shows, how it is aligned, and that its plain text (what
// the export reads) stays as it was. The fixture's separators are "," and ".".
TEST_F(DbGridTest, FloatingPointFieldsShowAsMoneyAndNumbersAreRightAligned) {
    struct TCaso {
        const char* Expressao;
        const char* Exibido;
        const char* Texto;
        bool Direita;
    };
    const std::vector<TCaso> casos = {
        {"CAST(4582641.37000079 AS DOUBLE PRECISION)", "4.582.641,37", "4582641,37000079", true},
        {"CAST(84471.4 AS DOUBLE PRECISION)", "84.471,40", "84471,4", true},
        {"CAST(5780 AS DOUBLE PRECISION)", "5.780,00", "5780", true},
        {"CAST(-1234.5 AS DOUBLE PRECISION)", "-1.234,50", "-1234,5", true},
        {"CAST(0.004 AS DOUBLE PRECISION)", "0,00", "0,004", true},
        {"CAST(NULL AS DOUBLE PRECISION)", "", "", true},
        {"CAST(12.5 AS NUMERIC(9,2))", "12,50", "12,5", true},
        {"CAST(1234567 AS INTEGER)", "1234567", "1234567", true},  // numbers, not amounts
        {"CAST('5102' AS VARCHAR(4))", "5102", "5102", false},
        {"DATE '2026-02-07'", "07/02/2026", "07/02/2026", false},
    };
    std::string sql = "SELECT ";
    for (size_t i = 0; i < casos.size(); ++i)
        sql += (i ? ", " : "") + std::string(casos[i].Expressao) + " AS C" + std::to_string(i);
    platform::TDbQuery q(&Conexao);
    q.SQL().SetText(sql + " FROM RDB$DATABASE");
    Grid.SetDataSet(&q);
    q.Open();
    ASSERT_EQ(Grid.Columns().columnCount(), static_cast<int>(casos.size()));
    for (size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].Expressao);
        const int c = static_cast<int>(i);
        EXPECT_EQ(Cell(0, c).toStdString(), casos[i].Exibido);
        EXPECT_EQ(q.Fields(c).AsString(), casos[i].Texto);
        const auto alinhamento = Qt::Alignment(Grid.Columns().index(0, c).data(Qt::TextAlignmentRole).toInt());
        EXPECT_EQ(alinhamento, (casos[i].Direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }

    // A display format a screen sets wins over the money default.
    q.Fields(0).SetDisplayFormat("R$ #,##0.00");
    EXPECT_EQ(Cell(0, 0), "R$ 4.582.641,37");
    EXPECT_EQ(q.Fields(0).AsString(), "4582641,37000079");

    runtime::FormatSettings().DecimalSeparator = '.';
    runtime::FormatSettings().ThousandSeparator = ',';
    EXPECT_EQ(Cell(0, 1), "84,471.40");
}

// Every column shows its title and its texts whole, up to the cap; a text the cap
// cuts has the whole text as its tooltip. Widths follow each open, title and format.
TEST_F(DbGridTest, ColumnsFitTheirTitlesAndContentsUpToACap) {
    const std::string chave(44, '7');
    const std::string lei =
        "LEI No 10.485, DE 3 DE JULHO DE 2002. 1. Tubos de borracha vulcanizada nÃ£o endurecida da "
        "posiÃ§Ã£o 40.09, com acessÃ³rios, prÃ³prias para mÃ¡quinas e veÃ­"
        "culos autopropulsados";
    Db.Exec("INSERT INTO IMPORTACAO_NOTAS (CFOP, VALOR_LIQUIDO, CHAVE_ACESSO, LEI) VALUES ('5405', 1234567890.12, '" +
            chave + "', '" + lei + "')");
    platform::TDbQuery q(&Conexao);
    q.SQL().SetText("SELECT CFOP, VALOR_LIQUIDO, CHAVE_ACESSO, LEI, MONO FROM IMPORTACAO_NOTAS WHERE CFOP = :c");
    q.ParamByName("c").SetAsString("5405");
    Grid.SetDataSet(&q);
    q.Open();
    Grid.Columns().SetColumnTitle(0, "Valor Total (R$)");  // a title wider than its contents
    q.FieldByName("VALOR_LIQUIDO").SetDisplayFormat("R$ #,##0.00");

    const int cap = Grid.MaxColumnWidth();
    // Qt's own measure of what a column's contents need (public on the base view).
    auto precisa = [&](int c) { return static_cast<QAbstractItemView&>(Grid).sizeHintForColumn(c); };
    auto* header = Grid.horizontalHeader();
    auto mostraInteira = [&](int c) {
        SCOPED_TRACE(Grid.Columns().ColumnFieldName(c));
        EXPECT_GE(Grid.columnWidth(c), header->sectionSizeHint(c));
        EXPECT_GE(Grid.columnWidth(c), precisa(c));
        EXPECT_TRUE(Grid.CellToolTip(Grid.Columns().index(0, c)).isEmpty());
    };
    for (int c : {0, 1, 2, 4}) mostraInteira(c);
    EXPECT_EQ(Cell(0, 1), "R$ 1.234.567.890,12");
    EXPECT_LE(Grid.columnWidth(4), 60);  // a one-letter column stays narrow

    // The legal basis is capped and tells its whole text on hovering.
    EXPECT_EQ(Grid.columnWidth(3), cap);
    EXPECT_LT(cap, precisa(3));
    const QModelIndex celula = Grid.Columns().index(0, 3);
    EXPECT_EQ(Grid.CellToolTip(celula).toStdString(), lei);
    Grid.resize(2 * cap + 600, 300);
    Grid.show();
    const QRect area = Grid.visualRect(celula);
    QHelpEvent dica(QEvent::ToolTip, area.center(), Grid.viewport()->mapToGlobal(area.center()));
    QApplication::sendEvent(Grid.viewport(), &dica);
    EXPECT_EQ(QToolTip::text().toStdString(), lei);
    QToolTip::hideText();

    // A new result is measured again: wider and narrower alike.
    const int larguraChave = Grid.columnWidth(2);
    Db.Exec("INSERT INTO IMPORTACAO_NOTAS (CFOP, CHAVE_ACESSO) VALUES ('5406', 'K')");
    q.Close();
    q.ParamByName("c").SetAsString("5406");
    q.Open();
    EXPECT_LT(Grid.columnWidth(2), larguraChave);
    for (int c = 0; c < Grid.Columns().columnCount(); ++c) mostraInteira(c);
}

// Past the rows measured one by one, a longer value further down still widens its
// column: the widest amount and the longest text come last here.
TEST_F(DbGridTest, ALongResultIsFittedToItsWidestRow) {
    platform::TDbQuery insercao(&Conexao);
    insercao.SQL().SetText("INSERT INTO IMPORTACAO_NOTAS (CFOP, VALOR_LIQUIDO, DESCRICAO_PRODUTO) VALUES ('1999', :v, :d)");
    Conexao.StartTransaction();
    for (int i = 0; i < 2500; ++i) {
        insercao.ParamByName("v").SetAsFloat(i < 2499 ? 1.5 : 987654321.25);
        insercao.ParamByName("d").SetAsString(i < 2499 ? "Parafuso" : "Parafuso sextavado de aco inox M8");
        insercao.ExecSQL();
    }
    Conexao.Commit();
    Query.SQL().SetText("SELECT VALOR_LIQUIDO, DESCRICAO_PRODUTO FROM IMPORTACAO_NOTAS WHERE CFOP = '1999' ORDER BY VALOR_LIQUIDO");
    Grid.SetDataSet(&Query);
    Query.Open();
    ASSERT_EQ(Grid.Columns().rowCount(), 2500);
    for (int c = 0; c < 2; ++c) {
        const QModelIndex ultimo = Grid.Columns().index(2499, c);
        EXPECT_GT(Grid.columnWidth(c), Grid.sizeHintForIndex(ultimo).width()) << Cell(2499, c).toStdString();
        EXPECT_TRUE(Grid.CellToolTip(ultimo).isEmpty());
    }
    EXPECT_EQ(Cell(2499, 0), "987.654.321,25");
}

}  // namespace

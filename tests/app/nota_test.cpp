/*
 * Tests the note list form and the item-detail screen it opens, on the period fixture that
 * supplies the connection, the test database, the fake dialogs and helpers to insert items, run a
 * filter and read grid titles and rows. The list groups a period's items into one line per access
 * key with their summed net value. A grid click opens a modal detail of that key's items. Dates
 * reach the edits either as text in the user's short date format or from the calendar dialog,
 * whose answers the fake dialogs queue. Filter failures surface as a message prefixed "Erro ao
 * filtrar: ".
 */
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "TabelaMonofasica.h"
#include "TelaModal.h"
#include "TelasPeriodoFixture.h"
#include "nota.h"
#include "notadetalhada.h"

namespace nfe::test {
namespace {

using runtime::EncodeDate;
using Linha = std::vector<std::string>;

// What the detail screen showed while it was open.
struct TDetalheVisto {
    // Stays false when the click opened no screen, and the other fields then stay empty.
    bool Aberto = false;
    std::string Titulo;
    std::vector<std::string> Colunas;
    // The access key of every row in the detail query, in query order.
    std::vector<std::string> Chaves;
};

class NotaTest : public TelasPeriodo {
protected:
    void SetUp() override {
        // The base set-up runs first, so the database and connection exist before rows are
        // inserted.
        TelasPeriodo::SetUp();
        // Two notes share number 100; note 101 is issued on the period's last day,
        // note 102 the day after.
        Inserir({.Numero = 100, .Chave = "KA", .Data = runtime::EncodeDate(2026, 2, 1), .Valor = 10.0, .Sequencia = 1});
        // With the row above, key KA totals 10.0 + 5.5 = 15.50 on a single line.
        Inserir({.Numero = 100, .Chave = "KA", .Data = runtime::EncodeDate(2026, 2, 1), .Valor = 5.5, .Sequencia = 2});
        // This row has the same number as KA but another key, so it gets a line of its own.
        Inserir({.Numero = 100, .Chave = "KB", .Data = runtime::EncodeDate(2026, 2, 3), .Valor = 7.0, .Sequencia = 3});
        Inserir({.Numero = 101, .Chave = "KC", .Data = runtime::EncodeDate(2026, 2, 5), .Valor = 1.25});
        Inserir({.Numero = 102, .Chave = "KD", .Data = runtime::EncodeDate(2026, 2, 6), .Valor = 99.0});
    }

    // Clicks the grid and records the detail screen that opens, closing it.
    TDetalheVisto AbrirDetalhe(app::TFNota& form) {
        TDetalheVisto visto;
        // OlharTelaModal reports whether a screen of that type opened, and the inspecting callback
        // fills the fields while it is open.
        visto.Aberto = OlharTelaModal<app::TFNotaDetalhada>(
            [&] { form.DBGrid1CellClick(); },
            [&](app::TFNotaDetalhada& detalhe) {
                visto.Titulo = detalhe.windowTitle().toStdString();
                visto.Colunas = Titulos(*detalhe.DBGrid1);
                auto& q = detalhe.Query1;
                // Walks the detail query from its first row to the end, so every item is collected
                // whatever row was current.
                for (q.First(); !q.Eof(); q.Next()) visto.Chaves.push_back(q.FieldByName("CHAVE_ACESSO").AsString());
            });
        return visto;
    }
};

// KD on 06/02 falls outside the period, and KA's two items merge into one line of 15.50.
TEST_F(NotaTest, ListsTheNotesOfTheInclusivePeriodOneLinePerAccessKey) {
    app::TFNota form(conexao);
    Filtrar(form, "01/02/2026", "05/02/2026");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Titulos(*form.DBGrid1),
              (Linha{"MODELO", "DATA_EMISSAO", "CHAVE_ACESSO", "NUMERO_NOTA", "SERIE", "TOTAL_SOMA"}));
    EXPECT_EQ(Linhas(*form.DBGrid1), (std::vector<Linha>{
                                         {"55", "01/02/2026", "KA", "100", "1", "15.50"},
                                         {"55", "03/02/2026", "KB", "100", "1", "7.00"},
                                         {"55", "05/02/2026", "KC", "101", "1", "1.25"},
                                     }));
    // Pins the statement's layout: eleven lines, with each value cast to NUMERIC(18,4) before the
    // sum.
    EXPECT_EQ(form.Query1.SQL().Count(), 11);
    EXPECT_EQ(form.Query1.SQL()[0], "SELECT ");
    EXPECT_EQ(form.Query1.SQL()[6], "  SUM(CAST(VALOR_LIQUIDO AS NUMERIC(18,4))) AS TOTAL_SOMA");
}

// 60 items of 0.10, whose binary sum is 5.99999999999999 to fifteen digits: the
// note's total is the exact sum, still a floating-point field shown as money.
TEST_F(NotaTest, TheTotalOfANoteIsTheExactSumOfItsItemsCents) {
    // Sixty items of one note, each with its own sequence number.
    for (int i = 1; i <= 60; ++i)
        Inserir({.Numero = 400, .Chave = "KE", .Data = runtime::EncodeDate(2026, 3, 2), .Valor = 0.10, .Sequencia = i});
    app::TFNota form(conexao);
    Filtrar(form, "02/03/2026", "02/03/2026");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Linhas(*form.DBGrid1), (std::vector<Linha>{{"55", "02/03/2026", "KE", "400", "1", "6.00"}}));
    const platform::TDbField& total = form.Query1.FieldByName("TOTAL_SOMA");
    // The cast keeps the sum exact, yet the field still arrives as a float.
    EXPECT_EQ(total.DataType(), platform::TFieldType::ftFloat);
    // AsString drops the trailing zeros, giving "6" where the grid shows "6.00".
    EXPECT_EQ(total.AsString(), "6");  // what the export reads
}

// The format settings are global. Switching to year-month-day with '-' makes the edits parse
// 2026-02-03.
TEST_F(NotaTest, ReadsTheDatesInTheUsersShortDateFormat) {
    auto& fs = runtime::FormatSettings();
    fs.ShortDateFormat = "yyyy-mm-dd";
    fs.DateSeparator = '-';
    app::TFNota form(conexao);
    Filtrar(form, "2026-02-03", "2026-02-03");
    EXPECT_TRUE(dialogs.Messages.empty());
    ASSERT_EQ(Linhas(*form.DBGrid1).size(), 1u);
    // Column 2 is the access key, and only KB falls on that day.
    EXPECT_EQ(Linhas(*form.DBGrid1)[0][2], "KB");
}

// Covers a range with no items and one whose start follows its end. Each case builds a new form
// and clears earlier messages.
TEST_F(NotaTest, AnEmptyOrReversedPeriodSaysNoNoteWasFoundAndKeepsTheTitles) {
    for (auto [inicio, fim] : {std::pair{"10/03/2026", "20/03/2026"}, std::pair{"05/02/2026", "01/02/2026"}}) {
        SCOPED_TRACE(inicio);
        dialogs.Messages.clear();
        app::TFNota form(conexao);
        Filtrar(form, inicio, fim);
        EXPECT_EQ(dialogs.Messages, (Linha{"Nenhuma nota encontrada para este período."}));
        EXPECT_TRUE(Linhas(*form.DBGrid1).empty());
        // The six column titles survive an empty result.
        EXPECT_EQ(form.DBGrid1->Columns().ColumnCount(), 6);
    }
}

// Empty edits fail the date conversion before any query runs, so the query is left closed.
TEST_F(NotaTest, AConversionOrDatabaseErrorIsShownAsAFilterError) {
    app::TFNota form(conexao);
    Filtrar(form, "", "");
    EXPECT_EQ(dialogs.Messages, (Linha{"Erro ao filtrar: Invalid date : \"\""}));
    EXPECT_FALSE(form.Query1.Active());

    // A connection pointed at a missing file makes the same filter fail inside the database call.
    // Only the prefix and a non-empty reason are checked.
    platform::TDbConnection semBanco;
    semBanco.SetDatabase(db.MissingPath());
    app::TFNota outra(semBanco);
    dialogs.Messages.clear();
    Filtrar(outra, "01/02/2026", "05/02/2026");
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].rfind("Erro ao filtrar: ", 0), 0u) << dialogs.Messages[0];
    EXPECT_GT(dialogs.Messages[0].size(), std::string("Erro ao filtrar: ").size());
    // Neither failure reaches the error dialog.
    EXPECT_TRUE(dialogs.Errors.empty());
}

// First there is no open query, then an open but empty one, and neither click opens the detail.
TEST_F(NotaTest, AClickBeforeAnyFilterOpensNothing) {
    app::TFNota form(conexao);
    EXPECT_FALSE(AbrirDetalhe(form).Aberto);
    Filtrar(form, "10/03/2026", "20/03/2026");
    EXPECT_FALSE(AbrirDetalhe(form).Aberto);
}

// Row 0 is KA, so both its items appear and the detail lists all seventeen item columns.
TEST_F(NotaTest, AClickOpensTheItemsOfTheCurrentLinesNote) {
    app::TFNota form(conexao);
    Filtrar(form, "01/02/2026", "05/02/2026");

    form.DBGrid1->setCurrentIndex(form.DBGrid1->Columns().index(0, 0));
    TDetalheVisto a = AbrirDetalhe(form);
    ASSERT_TRUE(a.Aberto);
    EXPECT_EQ(a.Titulo, "Detalhes da Nota: 100");
    EXPECT_EQ(a.Chaves, (Linha{"KA", "KA"}));
    EXPECT_EQ(a.Colunas, (Linha{"ID", "NUMERO_NOTA", "SERIE", "DATA_EMISSAO", "CHAVE_ACESSO", "SEQUENCIA",
                                "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "NCM_PRODUTO", "EXTIPI_PRODUTO",
                                "VALOR_LIQUIDO", "CFOP", "MODELO", "MONO", "CST_E", "CST_S", "LEI"}));

    // The same number, another access key: its own items.
    form.DBGrid1->setCurrentIndex(form.DBGrid1->Columns().index(1, 0));
    TDetalheVisto b = AbrirDetalhe(form);
    EXPECT_EQ(b.Titulo, "Detalhes da Nota: 100");
    // Only KB appears, so the detail is chosen by access key and not by number.
    EXPECT_EQ(b.Chaves, (Linha{"KB"}));

    // Row 2 is clicked on its number column, and the clicked column does not change which note
    // opens.
    form.DBGrid1->setCurrentIndex(form.DBGrid1->Columns().index(2, 3));
    EXPECT_EQ(AbrirDetalhe(form).Titulo, "Detalhes da Nota: 101");
}

TEST_F(NotaTest, EachCalendarStartsOnTheStoredDateAndKeepsTheLastChoice) {
    app::TFNota form(conexao);
    const auto inicial = runtime::EncodeDate(2026, 2, 7);
    // The queued answers are taken in order: a date, a cancel, then a date.
    dialogs.Dates = {runtime::EncodeDate(2026, 3, 10), std::nullopt, runtime::EncodeDate(2026, 1, 2)};

    // A mouse click on the edit opens its calendar.
    const QPointF ponto(5, 5);
    // Only a button release is sent, and that is enough to open the calendar.
    QMouseEvent clique(QEvent::MouseButtonRelease, ponto, ponto, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.Edit_Data_I, &clique);
    EXPECT_EQ(form.Edit_Data_I->text().toStdString(), "10/03/2026");

    form.Edit_Data_IClick();  // cancelled
    EXPECT_EQ(form.Edit_Data_I->text().toStdString(), "10/03/2026");

    form.Edit_Data_FClick();
    EXPECT_EQ(form.Edit_Data_F->text().toStdString(), "02/01/2026");

    ASSERT_EQ(dialogs.CalendarRequests.size(), 3u);
    for (const auto& r : dialogs.CalendarRequests) {
        EXPECT_EQ(r.OKCaption, "&OK");
        EXPECT_EQ(r.CancelCaption, "Cancelar");
    }
    // The start edit's second request opens on its last choice, 10/03, while the end edit's first
    // request opens on inicial. Each edit therefore keeps its own last choice.
    EXPECT_EQ(dialogs.CalendarRequests[0].Date, inicial);
    EXPECT_EQ(dialogs.CalendarRequests[1].Date, runtime::EncodeDate(2026, 3, 10));
    EXPECT_EQ(dialogs.CalendarRequests[2].Date, inicial);

    // A fresh form starts over from the stored date.
    app::TFNota outra(conexao);
    outra.Edit_Data_IClick();
    // A new form's calendar starts from inicial again, not from the previous form's choices.
    EXPECT_EQ(dialogs.CalendarRequests.back().Date, inicial);
    EXPECT_TRUE(outra.Edit_Data_I->text().isEmpty());
}

// Under a two-digit year, "06/02/50" could read as 1950 or 2050. Picking days in 1950 and 2099 on
// the calendar checks that the filter uses the picked day with its full year.
TEST_F(NotaTest, ADayChosenOnTheCalendarIsTheDayFilteredUnderATwoDigitYearFormat) {
    auto& fs = runtime::FormatSettings();
    for (const char* formato : {"dd/mm/yy", "mm/dd/yy"}) {
        SCOPED_TRACE(formato);
        fs.ShortDateFormat = formato;
        Inserir({.Numero = 300, .Chave = "K1950", .Data = runtime::EncodeDate(1950, 2, 6), .Valor = 3.0});
        Inserir({.Numero = 301, .Chave = "K2099", .Data = runtime::EncodeDate(2099, 2, 6), .Valor = 4.0});
        for (int ano : {1950, 2099}) {
            SCOPED_TRACE(ano);
            app::TFNota form(conexao);
            // The same day goes to both edits, so the period is that single day.
            dialogs.Dates = {runtime::EncodeDate(ano, 2, 6), runtime::EncodeDate(ano, 2, 6)};
            form.Edit_Data_IClick();
            form.Edit_Data_FClick();
            dialogs.Messages.clear();
            form.Button1->click();
            EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.Messages.front();
            ASSERT_EQ(Linhas(*form.DBGrid1).size(), 1u);
            EXPECT_EQ(Linhas(*form.DBGrid1)[0][2], "K" + std::to_string(ano));
        }
        // Removing both rows lets the next format insert them again without duplicates.
        db.Exec("DELETE FROM IMPORTACAO_NOTAS WHERE NUMERO_NOTA IN (300, 301)");
    }
}

// A 44-character key is shown whole with no tooltip, and the large value gets a thousands
// separator and two decimals. Numeric columns align right, while date and text columns align left.
TEST_F(NotaTest, TheListShowsAccessKeysWholeAndTheDetailCapsALongLaw) {
    const std::string chave(44, '3');
    const std::string lei = app::TabelaMonofasica[51].Lei;  // the longest legal-basis text
    Inserir({.Numero = 200, .Chave = chave, .Data = runtime::EncodeDate(2026, 2, 4), .Valor = 84471.4});
    // The text is spliced into the statement, so it must hold no single quote.
    db.Exec("UPDATE IMPORTACAO_NOTAS SET LEI = '" + lei + "' WHERE CHAVE_ACESSO = '" + chave + "'");
    app::TFNota form(conexao);
    Filtrar(form, "01/02/2026", "05/02/2026");
    EsperarColunasLegiveis(*form.DBGrid1);
    ASSERT_EQ(Linhas(*form.DBGrid1)[2], (Linha{"55", "04/02/2026", chave, "200", "1", "84,471.40"}));
    EXPECT_TRUE(form.DBGrid1->CellToolTip(form.DBGrid1->Columns().index(2, 2)).isEmpty());
    for (int c : {0, 3, 5}) EXPECT_EQ(Alinhamento(*form.DBGrid1, c), Qt::AlignRight) << c;
    for (int c : {1, 2, 4}) EXPECT_EQ(Alinhamento(*form.DBGrid1, c), Qt::AlignLeft) << c;

    form.DBGrid1->setCurrentIndex(form.DBGrid1->Columns().index(2, 0));
    bool visto = false;
    OlharTelaModal<app::TFNotaDetalhada>([&] { form.DBGrid1CellClick(); }, [&](app::TFNotaDetalhada& detalhe) {
        visto = true;
        platform::TDBGrid& grid = *detalhe.DBGrid1;
        EsperarColunasLegiveis(grid);
        // LEI is the detail grid's last column, at index 16.
        const int coluna = 16;
        ASSERT_EQ(grid.Columns().ColumnFieldName(coluna), "LEI");
        // The long text makes the column reach the grid's width cap, and the full text is then
        // offered as a tooltip.
        EXPECT_EQ(grid.columnWidth(coluna), grid.MaxColumnWidth());
        EXPECT_EQ(grid.CellToolTip(grid.Columns().index(0, coluna)).toStdString(), lei);
        EXPECT_EQ(grid.Columns().DisplayText(0, 10).toStdString(), "84,471.40");  // VALOR_LIQUIDO
    });
    EXPECT_TRUE(visto);
}

// A connection that is never opened is enough to build both forms.
TEST(NotaForms, CaptionsAndComponents) {
    EnsureQtApp();
    platform::TDbConnection conexao;
    app::TFNota nota(conexao);
    EXPECT_EQ(nota.windowTitle().toStdString(), "FNota");
    EXPECT_EQ(nota.Button1->text().toStdString(), "Filtro");
    EXPECT_EQ(nota.BGeraExcel->text().toStdString(), "Exporta excel");
    EXPECT_TRUE(nota.Edit_Data_I->text().isEmpty());
    EXPECT_EQ(nota.DBGrid1->DataSet(), &nota.Query1);
    app::TFNotaDetalhada detalhe(conexao);
    EXPECT_EQ(detalhe.windowTitle().toStdString(), "FNotaDetalhada");
    EXPECT_EQ(detalhe.Button1->text().toStdString(), "Gerar Excel");
    EXPECT_EQ(detalhe.DBGrid1->DataSet(), &detalhe.Query1);
    // Both top bars, each with its own height, over a grid filling the rest.
    EXPECT_EQ(nota.Panel1->height(), 96);
    EXPECT_EQ(detalhe.Panel1->height(), 63);
    EXPECT_EQ(detalhe.Button1->parentWidget(), detalhe.Panel1);
    EXPECT_EQ(detalhe.Button1->geometry(), QRect(16, 8, 94, 47));
    // After a resize and a layout pass, the grid fills everything below the 63-pixel panel, 800 by
    // 537.
    detalhe.resize(800, 600);
    detalhe.layout()->activate();
    EXPECT_EQ(detalhe.DBGrid1->geometry(), QRect(0, 63, 800, 600 - 63));
}

}  // namespace
}  // namespace nfe::test

/*
 * Implements the note list on TFormRelatorio. Button1Click sets a grouped query over the period
 * from the two date edits and opens it. A grid click opens TFNotaDetalhada for the current note's
 * access key, using the connection kept in FConexao. The constructor configures both calendars,
 * and each date edit opens its own.
 */
#include "nota.h"

#include <exception>
#include <memory>

#include "DbGridModel.h"
#include "ErrorDialog.h"
#include "notadetalhada.h"

namespace app {

TFNota::TFNota(platform::TDbConnection& conexao)
    : TFormRelatorio(conexao, "FNota", true), FConexao(conexao) {
    ConfigurarCalendario(CalendarDialog1);
    ConfigurarCalendario(CalendarDialog2);
    AoClicar(Edit_Data_I, [this] { Edit_Data_IClick(); });
    AoClicar(Edit_Data_F, [this] { Edit_Data_FClick(); });
    connect(DBGrid1, &QAbstractItemView::clicked, this,
            platform::Guarded([this] { DBGrid1CellClick(); }));
}

void TFNota::Edit_Data_IClick() { EscolherData(CalendarDialog1, Edit_Data_I); }

void TFNota::Edit_Data_FClick() { EscolherData(CalendarDialog2, Edit_Data_F); }

void TFNota::Button1Click() {
    // Summed as exact decimals: each amount's double, cast to NUMERIC(18,4), is the
    // item's four-decimal value again, and the database sums NUMERIC(18,4) exactly
    // (a sum of the doubles carries their binary error into its text's last digits).
    DefinirSql(Query1, {"SELECT ",
                        "  MODELO, ",
                        "  DATA_EMISSAO, ",
                        "  CHAVE_ACESSO, ",
                        "  NUMERO_NOTA, ",
                        "  SERIE, ",
                        "  SUM(CAST(VALOR_LIQUIDO AS NUMERIC(18,4))) AS TOTAL_SOMA",
                        "FROM IMPORTACAO_NOTAS",
                        "WHERE DATA_EMISSAO BETWEEN :pDataIni AND :pDataFim",
                        "GROUP BY MODELO, DATA_EMISSAO, CHAVE_ACESSO, NUMERO_NOTA, SERIE",
                        "ORDER BY DATA_EMISSAO, NUMERO_NOTA"});
    try {
        {
            platform::TWaitCursor espera;
            Query1.ParamByName("pDataIni").SetAsDate(DataInicial());
            Query1.ParamByName("pDataFim").SetAsDate(DataFinal());
            Query1.Open();
        }
        // The inner block ends the wait cursor before any message box appears; an empty period
        // still opens the query and only adds the message.
        if (Query1.IsEmpty())
            platform::ShowMessage("Nenhuma nota encontrada para este período.");
    } catch (const std::exception& e) {
        platform::ShowMessage(std::string("Erro ao filtrar: ") + e.what());
    }
}

void TFNota::DBGrid1CellClick() {
    // Before the first filter Query1 is inactive, and an empty period has no current row, so a
    // click does nothing.
    if (!Query1.Active() || Query1.IsEmpty())
        return;
    // A new detail form for each click, freed by the unique_ptr once exec returns.
    auto detalhe = std::make_unique<TFNotaDetalhada>(FConexao);
    auto& q = detalhe->Query1;
    DefinirSql(q, {"SELECT * FROM IMPORTACAO_NOTAS WHERE CHAVE_ACESSO = :pChave"});
    // The access key and the caption's number come from Query1's current row.
    q.ParamByName("pChave").SetAsString(Query1.FieldByName("CHAVE_ACESSO").AsString());
    q.Open();
    detalhe->setWindowTitle(QString::fromStdString(
        "Detalhes da Nota: " + Query1.FieldByName("NUMERO_NOTA").AsString()));
    // exec is modal, so the list waits until the detail closes.
    detalhe->exec();
}

void TFNota::BGeraExcelClick() { ExportarGridParaExcel(DBGrid1, "Relatorio_nota.xlsx"); }

void AbrirFNota(platform::TDbConnection& conexao) { AbrirModal<TFNota>(conexao); }

}  // namespace app

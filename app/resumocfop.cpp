#include "resumocfop.h"

#include "DbGridModel.h"

namespace app {

TFResumoCfop::TFResumoCfop(platform::TDbConnection& conexao)
    : TFormRelatorio(conexao, "FResumoCfop", true) {}

void TFResumoCfop::Button1Click() {
    platform::TWaitCursor espera;
    // Summed as exact decimals: each amount's double, cast to NUMERIC(18,4), is the
    // item's four-decimal value again, and the database sums NUMERIC(18,4) exactly
    // (a sum of the doubles carries their binary error into its text's last digits).
    DefinirSql(Query1, {"SELECT cfop, SUM(CAST(valor_liquido AS NUMERIC(18,4))) AS total_por_cfop",
                        "FROM IMPORTACAO_NOTAS",
                        "WHERE data_emissao BETWEEN :data_inicio AND :data_fim",
                        "GROUP BY cfop",
                        "ORDER BY cfop ASC"});
    Query1.ParamByName("data_inicio").SetAsDate(DataInicial());
    Query1.ParamByName("data_fim").SetAsDate(DataFinal());
    Query1.Open();
    DBGrid1->Columns().SetColumnTitle(0, "CFOP");
    DBGrid1->Columns().SetColumnTitle(1, "Valor Total (R$)");
}

void TFResumoCfop::BGeraExcelClick() { ExportarGridParaExcel(DBGrid1, "Relatorio_resumoccfop .xlsx"); }

void AbrirFResumoCfop(platform::TDbConnection& conexao) { AbrirModal<TFResumoCfop>(conexao); }

}  // namespace app

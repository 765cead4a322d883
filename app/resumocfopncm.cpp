#include "resumocfopncm.h"

#include <exception>

#include "DbGridModel.h"

namespace app {

TFResumoCfopNcm::TFResumoCfopNcm(platform::TDbConnection& conexao)
    : TFormRelatorio(conexao, "FResumoCfopNcm", true) {}

void TFResumoCfopNcm::Button1Click() {
    // Summed as exact decimals: each amount's double, cast to NUMERIC(18,4), is the
    // item's four-decimal value again, and the database sums NUMERIC(18,4) exactly
    // (a sum of the doubles carries their binary error into its text's last digits).
    DefinirSql(Query1, {"SELECT NCM_PRODUTO, CFOP, SUM(CAST(valor_liquido AS NUMERIC(18,4))) AS TOTAL_AGRUPADO",
                        "FROM IMPORTACAO_NOTAS",
                        "WHERE DATA_EMISSAO BETWEEN :DATA_I AND :DATA_F",
                        "GROUP BY NCM_PRODUTO, CFOP",
                        "ORDER BY NCM_PRODUTO, CFOP"});
    try {
        platform::TWaitCursor espera;
        // The only screen that passes date-time values (time of day zero).
        Query1.ParamByName("DATA_I").SetAsDateTime(DataInicial());
        Query1.ParamByName("DATA_F").SetAsDateTime(DataFinal());
        Query1.Open();
        DBGrid1->Columns().SetColumnTitle(0, "NCM");
        DBGrid1->Columns().SetColumnTitle(1, "CFOP");
        DBGrid1->Columns().SetColumnTitle(2, "Valor Total");
    } catch (const std::exception& e) {
        platform::ShowMessage(std::string("Erro: ") + e.what());
    }
}

void TFResumoCfopNcm::BGeraExcelClick() { ExportarGridParaExcel(DBGrid1, "Relatorio_resumo_cfop_ncm.xlsx"); }

void AbrirFResumoCfopNcm(platform::TDbConnection& conexao) { AbrirModal<TFResumoCfopNcm>(conexao); }

}  // namespace app

#include "resumomononcmcfop.h"

#include <exception>

#include <QLabel>
#include <QLineEdit>

#include "DateText.h"

namespace app {

namespace {

runtime::TDateTime DataOuHoje(const QLineEdit* edit) {
    runtime::TDateTime data;
    if (platform::TryStrToDate(edit->text().toStdString(), data))
        return data;
    return runtime::Date();
}

}  // namespace

TFResumoMonoNcmCfop::TFResumoMonoNcmCfop(platform::TDbConnection& conexao)
    : TFormRelatorio(conexao, "FResumoMonoNcmCfop", false) {
    Label3 = new QLabel(QStringLiteral("Antes de Gerar este Relatório realize o processo"), Panel1);
    Label3->setGeometry(520, 42, 360, 20);
}

void TFResumoMonoNcmCfop::Button1Click() {
    try {
        AtualizarGridAgrupado();
    } catch (const std::exception& e) {
        platform::ShowMessage(std::string("Erro ao filtrar: ") + e.what());
    }
}

void TFResumoMonoNcmCfop::AtualizarGridAgrupado() {
    platform::TWaitCursor espera;
    // Summed as exact decimals: each amount's double, cast to NUMERIC(18,4), is the
    // item's four-decimal value again, and the database sums NUMERIC(18,4) exactly
    // (a sum of the doubles carries their binary error into its text's last digits).
    DefinirSql(Query1, {"SELECT NCM_PRODUTO, EXTIPI_PRODUTO, CFOP, MONO, LEI, ",
                        "SUM(CAST(VALOR_LIQUIDO AS NUMERIC(18,4))) AS TOTAL_VALOR ",
                        "FROM IMPORTACAO_NOTAS ",
                        "WHERE DATA_EMISSAO BETWEEN :pDataIni AND :pDataFim ",
                        "GROUP BY NCM_PRODUTO, EXTIPI_PRODUTO, CFOP, MONO, LEI ",
                        "ORDER BY NCM_PRODUTO, TOTAL_VALOR DESC"});
    Query1.ParamByName("pDataIni").SetAsDate(DataOuHoje(Edit_Data_I));
    Query1.ParamByName("pDataFim").SetAsDate(DataOuHoje(Edit_Data_F));
    Query1.Open();
    if (auto* total = Query1.FindField("TOTAL_VALOR"))
        total->SetDisplayFormat("R$ #,##0.00");
}

void TFResumoMonoNcmCfop::BGeraExcelClick() { ExportarGridParaExcel(DBGrid1, "Relatorio_monofasico_ncm_cfop_ex.xlsx"); }

void AbrirFResumoMonoNcmCfop(platform::TDbConnection& conexao) {
    AbrirModal<TFResumoMonoNcmCfop>(conexao);
}

}  // namespace app

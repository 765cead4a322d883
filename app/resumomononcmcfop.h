// Period summary per NCM, EXTIPI, CFOP, monophasic flag and legal basis: the
// result of the classification process, which must run first.
#pragma once

#include "FormPeriodo.h"

namespace app {

class TFResumoMonoNcmCfop : public TFormRelatorio {
public:
    explicit TFResumoMonoNcmCfop(platform::TDbConnection& conexao);

    QLabel* Label3;

    // Runs AtualizarGridAgrupado; errors end in "Erro ao filtrar: " + message.
    void Button1Click() override;
    // "Exporta excel": the grid goes to "Relatorio_monofasico_ncm_cfop_ex.xlsx".
    void BGeraExcelClick() override;
    // An empty or malformed date edit means today.
    void AtualizarGridAgrupado();
};

// The menu entry "Resumo Faturamento Monofasico/NCM/CFOP Périodo".
void AbrirFResumoMonoNcmCfop(platform::TDbConnection& conexao);

}  // namespace app

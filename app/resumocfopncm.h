// Period summary of the billed values per NCM and CFOP.
#pragma once

#include "FormPeriodo.h"

namespace app {

class TFResumoCfopNcm : public TFormRelatorio {
public:
    explicit TFResumoCfopNcm(platform::TDbConnection& conexao);

    // Errors end in the message "Erro: " + message.
    void Button1Click() override;
    // "Exporta excel": the grid goes to "Relatorio_resumo_cfop_ncm.xlsx".
    void BGeraExcelClick() override;
};

// The menu entry "Resumo Faturamento CFOP/NCM Périodo".
void AbrirFResumoCfopNcm(platform::TDbConnection& conexao);

}  // namespace app

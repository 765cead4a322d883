// Period summary of the billed values per CFOP.
#pragma once

#include "FormPeriodo.h"

namespace app {

class TFResumoCfop : public TFormRelatorio {
public:
    explicit TFResumoCfop(platform::TDbConnection& conexao);

    // No guard of its own: an error reaches the application's error dialog.
    void Button1Click() override;
    // "Exporta excel": the grid goes to "Relatorio_resumoccfop .xlsx".
    void BGeraExcelClick() override;
};

// The menu entry "Resumo CFOP Périodo".
void AbrirFResumoCfop(platform::TDbConnection& conexao);

}  // namespace app

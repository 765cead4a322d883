// Period summary of the billed values per CFOP.
#pragma once

#include "FormPeriodo.h"

namespace app {

class TFResumoCfop : public TFormRelatorio {
public:
    explicit TFResumoCfop(platform::TDbConnection& conexao);

    // No guard of its own: an error reaches the application's error dialog.
    void Button1Click() override;
    // The grid export is wired by the export work; until then it does nothing.
    void BGeraExcelClick() override;
};

// The menu entry "Resumo CFOP Périodo".
void AbrirFResumoCfop(platform::TDbConnection& conexao);

}  // namespace app

// The note detail: every stored row (item) of one note, in the table's column order.
// The note list fills its query and caption before showing it.
#pragma once

#include "FormPeriodo.h"

namespace app {

// Panel1 (height 63) holds the export button; Query1 is on the main form's connection.
class TFNotaDetalhada : public TFormBarra {
public:
    explicit TFNotaDetalhada(platform::TDbConnection& conexao);

    QPushButton* Button1;
    platform::TDBGrid* DBGrid1;

    // "Gerar Excel": the items go to "Relatorio_item_nota.xlsx".
    void Button1Click();
};

}  // namespace app

/*
 * Builds the note-detail dialog on TFormBarra with a 63-pixel bar: its Gerar Excel button sits in
 * Panel1 above a grid that fills the rest, and a click exports that grid.
 */
#include "notadetalhada.h"

#include <QPushButton>

#include "DbGridModel.h"
#include "ErrorDialog.h"

namespace app {

TFNotaDetalhada::TFNotaDetalhada(platform::TDbConnection& conexao)
    : TFormBarra(conexao, "FNotaDetalhada", true, 63) {
    Button1 = new QPushButton(QStringLiteral("Gerar Excel"), Panel1);
    Button1->setGeometry(16, 8, 94, 47);
    DBGrid1 = PreencherComGrade();
    connect(Button1, &QPushButton::clicked, this, platform::Guarded([this] { Button1Click(); }));
}

void TFNotaDetalhada::Button1Click() { ExportarGridParaExcel(DBGrid1, "Relatorio_item_nota.xlsx"); }

}  // namespace app

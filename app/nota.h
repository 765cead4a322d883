// The note list: one line per note issued in a period, with the sum of its item
// values; a click on a line opens the note's items.
#pragma once

#include "FormPeriodo.h"

namespace app {

class TFNota : public TFormRelatorio {
public:
    explicit TFNota(platform::TDbConnection& conexao);

    platform::TCalendarDialog CalendarDialog1;
    platform::TCalendarDialog CalendarDialog2;

    void Edit_Data_IClick();
    void Edit_Data_FClick();
    // Lists the notes of the period; errors end in "Erro ao filtrar: " + message.
    void Button1Click() override;
    // "Exporta excel": the grid goes to "Relatorio_nota.xlsx".
    void BGeraExcelClick() override;
    // Opens the detail of the current line; does nothing before a filter.
    void DBGrid1CellClick();

private:
    platform::TDbConnection& FConexao;
};

// The menu entry "Notas Tela": a fresh note list, shown modally and freed.
void AbrirFNota(platform::TDbConnection& conexao);

}  // namespace app

// The monophasic classification: applies every entry of TabelaMonofasica, in
// order, to the stored items issued in the period, logging progress in the memo.
#pragma once

#include "FormPeriodo.h"

class QPlainTextEdit;

namespace app {

class TFProcessos : public TFormPeriodo {
public:
    explicit TFProcessos(platform::TDbConnection& conexao);

    QPlainTextEdit* Memo1;
    platform::TCalendarDialog CalendarDialog1;
    platform::TCalendarDialog CalendarDialog2;

    // Runs the classification. No guard: an error reaches the application's error
    // dialog and stops the run at that entry, earlier entries staying applied.
    void Button1Click() override;
    // Calendar pickers as on the note list; no event is bound to them.
    void Edit_Data_IClick();
    void Edit_Data_FClick();
};

// The menu entry "Processo".
void AbrirFProcessos(platform::TDbConnection& conexao);

}  // namespace app

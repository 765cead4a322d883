// What the screens opened from the main form share: a dialog with a top bar over
// a body that fills the rest, and a query on the main form's connection. The
// period screens put the labelled start and end date edits and the "Filtro"
// button on the bar; report screens add the export button and the grid; the note
// detail has its export button and grid alone.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include <QDialog>

#include "DbQuery.h"
#include "Dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {
class TDbConnection;
class TDBGrid;
}  // namespace platform

namespace app {

// Title bar with only the system-menu button, centred, shown full screen; a fixed
// border unless the screen keeps the sizeable one.
void ConfigurarJanela(QDialog& form, const char* caption, bool bordaFixa);

// Runs the handler when the user clicks the edit (a line edit has no click signal).
void AoClicar(QLineEdit* edit, std::function<void()> handler);

// Calendar settings stored with the forms that pick dates.
void ConfigurarCalendario(platform::TCalendarDialog& dialog);
// Shows the calendar; on confirmation the edit receives the chosen date in the
// user's short date format with its year in four digits. The dialog keeps that
// date for its next showing.
void EscolherData(platform::TCalendarDialog& dialog, QLineEdit* edit);

// Closes the query and gives it the statement made of these lines, in order.
void DefinirSql(platform::TDbQuery& query, std::initializer_list<const char*> linhas);

// Creates a screen fresh, shows it modally and frees it, also when showing raised.
template <class TForm>
void AbrirModal(platform::TDbConnection& conexao) {
    auto form = std::make_unique<TForm>(conexao);
    form->exec();
}

class TFormBarra : public QDialog {
public:
    QWidget* Panel1;
    platform::TDbQuery Query1;

    // The grid as an .xlsx workbook in the working directory (see ExportacaoGrid.h);
    // the screens' export buttons call it with their grid and file name.
    void ExportarGridParaExcel(platform::TDBGrid* grid, const std::string& arquivo);

protected:
    TFormBarra(platform::TDbConnection& conexao, const char* caption, bool bordaFixa, int alturaPainel);
    // Puts the widget below the top bar, filling the rest of the form.
    void Preencher(QWidget* corpo);
    // A grid showing Query1, filling the rest of the form.
    platform::TDBGrid* PreencherComGrade();
};

class TFormPeriodo : public TFormBarra {
public:
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit_Data_I;
    QLineEdit* Edit_Data_F;
    QPushButton* Button1;

    // "Filtro"; an error it lets through reaches the application's error dialog.
    // Its query runs under the wait cursor; its message boxes come after the run,
    // with the normal cursor.
    virtual void Button1Click() = 0;

protected:
    TFormPeriodo(platform::TDbConnection& conexao, const char* caption, bool bordaFixa);
    // The edits' texts as dates in the user's short date format; raise
    // EConvertError on an empty or malformed text.
    runtime::TDateTime DataInicial() const;
    runtime::TDateTime DataFinal() const;
};

// A period screen whose result is shown in a grid that can be exported.
class TFormRelatorio : public TFormPeriodo {
public:
    QPushButton* BGeraExcel;
    platform::TDBGrid* DBGrid1;

    // "Exporta excel": each screen exports its grid under its own file name.
    virtual void BGeraExcelClick() = 0;

protected:
    TFormRelatorio(platform::TDbConnection& conexao, const char* caption, bool bordaFixa);
};

}  // namespace app

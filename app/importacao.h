// The main form: it owns what every screen shares (the database connection, the
// NF-e component with its document collection, the import query, the folder dialog
// and the log memo), writes the start-up log when it is created, starts the folder
// import from "Importar" and opens the other screens from its menu. It lives for
// the whole run; closing it ends the program.
#pragma once

#include <string>

#include <QMainWindow>

#include "DbConnection.h"
#include "DbQuery.h"
#include "Dialogs.h"
#include "NFeComponente.h"

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace app {

class TFImportacao : public QMainWindow {
public:
    // The database file the connection is stored with: dados/DADOS.FDB under the
    // working directory, with the platform's path separator.
    static std::string DefaultDatabase();

    // Creates the form with its components and runs FormCreate. The database path
    // is a setting of the form; tests point it at a database of their own.
    explicit TFImportacao(const std::string& database = DefaultDatabase(), QWidget* parent = nullptr);
    ~TFImportacao() override;

    // Components, in the order of their declaration.
    nfe::xml::TNFeComponente NFeComponente1;
    QPushButton* Button1;
    QMenuBar* MainMenu1;
    QAction* MenuItem1;  // "Notas Tela"
    QMenu* MenuItem2;    // "Relatorios"
    QAction* MenuItem3;  // "Resumo CFOP Périodo"
    QAction* MenuItem4;  // "Resumo Faturamento CFOP/NCM Périodo"
    QAction* MenuItem5;  // "Resumo Faturamento Monofasico/NCM/CFOP Périodo"
    QAction* MenuItem6;  // "Processo"
    QPlainTextEdit* Memo1;
    QWidget* Panel1;
    platform::TSelectDirectoryDialog SelectDirectoryDialog1;
    platform::TDbConnection conexao;
    platform::TDbQuery QueryImportacao;

    // Start-up log: the number of notes stored, or "Erro ao conectar ao banco: "
    // followed by the error's message when the count fails.
    void FormCreate();
    // "Importar": the folder import.
    void Button1Click();
    // Menu entries: each opens its screen fresh, modally, and frees it.
    void MenuItem1Click();
    void MenuItem3Click();
    void MenuItem4Click();
    void MenuItem5Click();
    void MenuItem6Click();

    // Appends one line to the log memo.
    void Log(const std::string& line);
};

}  // namespace app

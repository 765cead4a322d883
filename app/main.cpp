// The program: the main form on the embedded database, until it closes.
#include <csignal>
#include <iostream>

#include "ErrorDialog.h"
#include "LocaleInicial.h"
#include "importacao.h"

int main(int argc, char** argv) {
    // Module set-up (the spreadsheet format registry and the code tables) runs with
    // the static initialisation of their libraries; the user's conventions are read
    // here, before Qt reads the locale, and the application object loads Qt's
    // translations for it. Qt 6 scales forms to the screen's pixel density on its own.
    app::AdotarConvencoes(std::cerr);
    platform::TApplication application(argc, argv);
    application.setApplicationName("nfe-importacao");
    app::TFImportacao FImportacao;
    // The Firebird client takes over SIGINT and SIGTERM when it starts (the form's
    // start-up count started it) and then ignores them; a desktop program must
    // still end when the session asks it to.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    FImportacao.show();
    return application.exec();
}

/*
 * Sends every exception that escapes a guarded handler or a Qt event delivery to
 * Dialogs().ShowError, then lets the program go on. TApplication also loads Qt's translation
 * catalogue for the user's locale.
 */
#include "ErrorDialog.h"

#include <QLibraryInfo>
#include <QLocale>

#include "Dialogs.h"
#include "RunTime.h"

namespace platform {

void ShowCurrentException() {
    try {
        // Rethrows the exception in flight so each catch clause can pick its message; outside a
        // catch block there is none, and this throw ends the program.
        throw;
    } catch (const runtime::Exception& e) {
        Dialogs().ShowError(e.Message());
    } catch (const std::exception& e) {
        Dialogs().ShowError(e.what());
    } catch (...) {
        Dialogs().ShowError("Unknown error");
    }
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // "qt" is the catalogue that brings in the translations of every Qt module.
    if (FQtTranslations.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&FQtTranslations);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        // The event counts as handled once its error has been shown.
        return true;
    }
}

}  // namespace platform

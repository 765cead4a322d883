#include "ErrorDialog.h"

#include "Dialogs.h"
#include "RunTime.h"

namespace platform {

void ShowCurrentException() {
    try {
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

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return true;
    }
}

}  // namespace platform

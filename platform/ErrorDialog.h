// The application-wide error dialog: an error that escapes a form's handler is
// shown with its message through the dialog seam and the program goes on.
#pragma once

#include <exception>
#include <functional>

#include <QApplication>
#include <QTranslator>

namespace platform {

// Shows the message of the exception in flight (call inside a catch block).
void ShowCurrentException();

// Runs a handler, sending any error that escapes it to the default error dialog.
void RunGuarded(const std::function<void()>& handler);

// Wraps a handler for a signal connection: connect(b, &QPushButton::clicked, Guarded([&]{...})).
template <class F>
auto Guarded(F handler) {
    return [h = std::move(handler)](auto&&...) { RunGuarded(h); };
}

// The application object: an error escaping an event handler reaches the
// default error dialog instead of ending the program. Qt's own texts (the folder
// dialog, the message-box buttons, the calendar) speak the language of the user's
// locale when Qt's translations for it are installed, and English otherwise.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator FQtTranslations;
};

}  // namespace platform

#include "Dialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "DateText.h"

namespace platform {

namespace {

QString Title() { return QApplication::applicationName(); }

// The Qt dialogs; "&OK"-style captions mark the accelerator key as Qt expects.
class TQtDialogs final : public IDialogs {
public:
    void ShowMessage(const std::string& text) override {
        QMessageBox::information(QApplication::activeWindow(), Title(), QString::fromStdString(text));
    }
    void ShowError(const std::string& message) override {
        QMessageBox::critical(QApplication::activeWindow(), Title(), QString::fromStdString(message));
    }
    std::optional<std::string> SelectDirectory(const std::string& title, const std::string& initialDir) override {
        const QString dir = QFileDialog::getExistingDirectory(
            QApplication::activeWindow(), QString::fromStdString(title), QString::fromStdString(initialDir));
        if (dir.isEmpty()) return std::nullopt;
        return dir.toStdString();
    }
    std::optional<runtime::TDateTime> ExecuteCalendar(const TCalendarRequest& request) override {
        QDialog dialog(QApplication::activeWindow());
        auto* layout = new QVBoxLayout(&dialog);
        auto* calendar = new QCalendarWidget(&dialog);
        int y, m, d;
        runtime::DecodeDate(request.Date, y, m, d);
        calendar->setSelectedDate(QDate(y, m, d));
        layout->addWidget(calendar);
        auto* buttons = new QDialogButtonBox(&dialog);
        auto* ok = buttons->addButton(QString::fromStdString(request.OKCaption), QDialogButtonBox::AcceptRole);
        buttons->addButton(QString::fromStdString(request.CancelCaption), QDialogButtonBox::RejectRole);
        ok->setDefault(true);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QDate chosen = calendar->selectedDate();
        return runtime::EncodeDate(chosen.year(), chosen.month(), chosen.day());
    }
};

TQtDialogs& QtDialogs() {
    static TQtDialogs dialogs;
    return dialogs;
}

IDialogs*& Installed() {
    static IDialogs* installed = nullptr;
    return installed;
}

}  // namespace

IDialogs& Dialogs() { return Installed() ? *Installed() : QtDialogs(); }

IDialogs* SetDialogs(IDialogs* dialogs) {
    IDialogs* previous = Installed();
    Installed() = dialogs;
    return previous;
}

TWaitCursor::TWaitCursor() : FShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (FShown) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
    if (FShown) QGuiApplication::restoreOverrideCursor();
}

bool TSelectDirectoryDialog::Execute() {
    auto chosen = Dialogs().SelectDirectory(Title, InitialDir);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

bool TCalendarDialog::Execute() {
    auto chosen = Dialogs().ExecuteCalendar({OKCaption, CancelCaption, Date});
    if (!chosen) return false;
    Date = *chosen;
    return true;
}

}  // namespace platform

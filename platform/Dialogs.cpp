#include "Dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "DateText.h"

namespace platform {

namespace {

QString Title() { return QApplication::applicationName(); }

QDate ToQDate(runtime::TDateTime value) {
    int y, m, d;
    runtime::DecodeDate(value, y, m, d);
    return QDate(y, m, d);
}

runtime::TDateTime FromQDate(QDate date) { return runtime::EncodeDate(date.year(), date.month(), date.day()); }

// The date a calendar's edit stands for: a date in the user's short date format,
// or a day alone, that day of the month the calendar shows; nullopt for a text
// that is neither.
std::optional<runtime::TDateTime> TypedDate(const QString& text, const QCalendarWidget& calendar) {
    const std::string typed = text.trimmed().toStdString();
    runtime::TDateTime value = 0;
    if (!typed.empty() && typed.size() <= 2 &&
        std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (runtime::TryEncodeDate(calendar.yearShown(), calendar.monthShown(), std::stoi(typed), value))
            return value;
        return std::nullopt;
    }
    if (TryStrToDate(typed, value)) return value;
    return std::nullopt;
}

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
        // Typing goes to an edit read as the screens' date fields are read, not to
        // the calendar's own editor, whose date is not always the one typed.
        auto* edit = new QLineEdit(QString::fromStdString(DateToStr(request.Date)), &dialog);
        layout->addWidget(edit);
        auto* calendar = new QCalendarWidget(&dialog);
        calendar->setDateEditEnabled(false);
        // Only the days a date value holds, so no day chosen fails to encode.
        calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
        calendar->setSelectedDate(ToQDate(request.Date));
        layout->addWidget(calendar);
        auto* buttons = new QDialogButtonBox(&dialog);
        auto* ok = buttons->addButton(QString::fromStdString(request.OKCaption), QDialogButtonBox::AcceptRole);
        buttons->addButton(QString::fromStdString(request.CancelCaption), QDialogButtonBox::RejectRole);
        ok->setDefault(true);
        layout->addWidget(buttons);

        // The calendar's selection is the date chosen; a typed date moves it, and a
        // day picked on the calendar replaces the typing.
        bool typed = false, applying = false;
        QObject::connect(edit, &QLineEdit::textEdited, &dialog, [&] {
            typed = true;
            const auto date = TypedDate(edit->text(), *calendar);
            if (!date) return;
            applying = true;
            calendar->setSelectedDate(ToQDate(*date));
            applying = false;
        });
        auto showChosen = [&] {
            if (applying) return;
            edit->setText(QString::fromStdString(DateToStr(FromQDate(calendar->selectedDate()))));
            typed = false;
        };
        QObject::connect(calendar, &QCalendarWidget::selectionChanged, &dialog, showChosen);
        QObject::connect(calendar, &QCalendarWidget::clicked, &dialog, showChosen);

        // Typing that is no date does not close the dialog: it is selected to be
        // typed again, rather than some other date going into the field.
        auto confirm = [&] {
            if (typed && !TypedDate(edit->text(), *calendar)) {
                edit->setFocus();
                edit->selectAll();
                return;
            }
            dialog.accept();
        };
        QObject::connect(ok, &QPushButton::clicked, &dialog, confirm);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // The day activated is the one shown and chosen: nothing typed stands.
        QObject::connect(calendar, &QCalendarWidget::activated, &dialog, [&] {
            showChosen();
            dialog.accept();
        });

        edit->selectAll();
        edit->setFocus();
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return FromQDate(calendar->selectedDate());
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

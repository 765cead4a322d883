#include "Dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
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

// The date a calendar's field reads, blanks around it aside: a date in the user's
// short date format; a day and a month, of the year the calendar shows; or a day
// alone, of the month it shows; nullopt for any other text, the empty one included.
std::optional<runtime::TDateTime> FieldDate(const QString& text, const QCalendarWidget& calendar) {
    const std::string typed = text.trimmed().toStdString();
    if (typed.empty()) return std::nullopt;
    runtime::TDateTime value = 0;
    if (typed.size() <= 2 && std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (runtime::TryEncodeDate(calendar.yearShown(), calendar.monthShown(), std::stoi(typed), value))
            return value;
        return std::nullopt;
    }
    if (TryStrToDateInYear(typed, calendar.yearShown(), value)) return value;
    return std::nullopt;
}

// The calendar's window. Enter acts only where it is pressed: the field and the
// calendar's days take it themselves and a button with the focus is pressed; it
// is never handed on to a default button, so Enter in the calendar's year box
// sets the year shown and the dialog stays open.
class TCalendarWindow final : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
        else
            QDialog::keyPressEvent(event);
    }
};

// Gives the keyboard back to the widget that had it once the calendar's year box
// closes, where Qt's calendar would move it on by itself: Enter or Esc in the box
// hide it and the keyboard passes to the next button, and a click beside the box
// on nothing that takes the keyboard on a click (the header's arrows, the month,
// the days) is swallowed and hands it to the days. Such a press is swallowed here
// too, so a day clicked then is not picked. A click on what does take the
// keyboard (the field, a button) has moved it there before any filter sees the
// press: the box has closed, the keyboard goes back all the same, and the press
// goes on, so a button acts.
class TYearBoxReturn final : public QObject {
public:
    TYearBoxReturn(QWidget& box, QObject* parent) : QObject(parent), FBox(&box) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (now == FBox) {
                if (old && old->window() == FBox->window()) FBefore = old;
                // Ahead of the calendar's own filter, installed as the box opens.
                qApp->installEventFilter(this);
            } else if (old == FBox) {
                qApp->removeEventFilter(this);
                if (FBox->isHidden() && FBefore && now != FBefore) FBefore->setFocus(Qt::OtherFocusReason);
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !FBox->hasFocus() || !FBefore) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != FBox->window() || widget == FBox || FBox->isAncestorOf(widget))
            return false;
        // The press closes the box and does nothing else, as in Qt's calendar.
        FBefore->setFocus(Qt::MouseFocusReason);
        return true;
    }

private:
    QWidget* FBox;
    QPointer<QWidget> FBefore;
};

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
        TCalendarWindow dialog(QApplication::activeWindow());
        auto* layout = new QVBoxLayout(&dialog);
        // Typing goes to a field read as the screens' date fields are read, not to
        // the calendar's own editor, whose date is not always the one typed. Its
        // year has four digits, so a date written there reads back as itself.
        auto* edit = new QLineEdit(QString::fromStdString(DateToStrFullYear(request.Date)), &dialog);
        layout->addWidget(edit);
        auto* calendar = new QCalendarWidget(&dialog);
        calendar->setDateEditEnabled(false);
        // Only the days a date value holds, so no day picked fails to encode.
        calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
        calendar->setSelectedDate(ToQDate(request.Date));
        // Paging from the header (its arrows, month menu and year box) leaves the
        // keyboard where it was, in the field or on the days. The calendar, and
        // its days with it, take it by Tab alone, since it would take a click on
        // its header for the days; a click on a day leaves it where it was too.
        calendar->setFocusPolicy(Qt::TabFocus);
        if (auto* box = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")))
            new TYearBoxReturn(*box, &dialog);
        // A window system may leave the closed month menu the active window (the
        // offscreen one does), and the keyboard with it.
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        if (month && month->menu()) {
            QObject::connect(month->menu(), &QMenu::aboutToHide, &dialog, [&dialog] {
                QTimer::singleShot(0, &dialog, [&dialog] {
                    if (!dialog.isActiveWindow()) dialog.activateWindow();
                });
            });
        }
        layout->addWidget(calendar);
        auto* buttons = new QDialogButtonBox(&dialog);
        auto* ok = buttons->addButton(QString::fromStdString(request.OKCaption), QDialogButtonBox::AcceptRole);
        buttons->addButton(QString::fromStdString(request.CancelCaption), QDialogButtonBox::RejectRole);
        layout->addWidget(buttons);

        // Two ways to choose. The field is read once, when it is confirmed (Enter
        // in it, or OK), so nothing typed moves the calendar: a text that is no
        // date is selected to be typed again and the dialog stays open. A day
        // picked on the calendar is written into the field; activated (a double
        // click, Enter on the days), it is the date chosen.
        std::optional<runtime::TDateTime> chosen;
        auto confirmField = [&] {
            chosen = FieldDate(edit->text(), *calendar);
            if (chosen) {
                dialog.accept();
                return;
            }
            edit->setFocus();
            edit->selectAll();
        };
        QObject::connect(edit, &QLineEdit::returnPressed, &dialog, confirmField);
        QObject::connect(ok, &QPushButton::clicked, &dialog, confirmField);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto showPicked = [edit](QDate day) {
            edit->setText(QString::fromStdString(DateToStrFullYear(FromQDate(day))));
        };
        QObject::connect(calendar, &QCalendarWidget::selectionChanged, &dialog,
                         [=] { showPicked(calendar->selectedDate()); });
        QObject::connect(calendar, &QCalendarWidget::clicked, &dialog, showPicked);
        QObject::connect(calendar, &QCalendarWidget::activated, &dialog, [&](QDate day) {
            showPicked(day);
            chosen = FromQDate(day);
            dialog.accept();
        });

        edit->selectAll();
        edit->setFocus();
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return chosen;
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

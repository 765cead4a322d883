// The dialog seam and the application-wide error dialog.
#include "Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QCalendarWidget>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "DbError.h"
#include "ErrorDialog.h"
#include "FakeDialogs.h"
#include "ProgramaFilho.h"
#include "QtApp.h"

namespace {

using nfe::test::TFakeDialogs;

TEST(Dialogs, CalendarKeepsTheLastChosenDateAndCancelLeavesIt) {
    TFakeDialogs fake;
    platform::TCalendarDialog dialog;
    dialog.OKCaption = "&OK";
    dialog.CancelCaption = "Cancelar";
    dialog.Date = 46060;
    fake.Dates = {46100.0, std::nullopt};

    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Date, 46100.0);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Date, 46100.0);
    ASSERT_EQ(fake.CalendarRequests.size(), 2u);
    EXPECT_EQ(fake.CalendarRequests[0].Date, 46060.0);
    EXPECT_EQ(fake.CalendarRequests[1].Date, 46100.0);
    EXPECT_EQ(fake.CalendarRequests[0].OKCaption, "&OK");
    EXPECT_EQ(fake.CalendarRequests[0].CancelCaption, "Cancelar");
}

TEST(Dialogs, FolderChoiceAndCancel) {
    TFakeDialogs fake;
    fake.Directories = {"/tmp/notas"};
    platform::TSelectDirectoryDialog dialog;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/notas");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/notas");
}

TEST(Dialogs, FakeIsRemovedWithItsScope) {
    platform::IDialogs* before = &platform::Dialogs();
    {
        TFakeDialogs fake;
        EXPECT_EQ(&platform::Dialogs(), &fake);
        platform::ShowMessage("Processamento concluído!");
        EXPECT_EQ(fake.Messages, std::vector<std::string>{"Processamento concluído!"});
    }
    EXPECT_EQ(&platform::Dialogs(), before);
}

TEST(ErrorDialog, ErrorEscapingAHandlerShowsItsMessage) {
    nfe::test::EnsureQtApp();
    TFakeDialogs fake;
    QPushButton button;
    bool after = false;
    QObject::connect(&button, &QPushButton::clicked,
                     platform::Guarded([] { throw platform::EDatabaseError("Table unknown; X"); }));
    QObject::connect(&button, &QPushButton::clicked, [&] { after = true; });
    button.click();
    EXPECT_EQ(fake.Errors, std::vector<std::string>{"Table unknown; X"});
    EXPECT_TRUE(after);  // the program goes on

    platform::RunGuarded([] { throw std::runtime_error("falhou"); });
    EXPECT_EQ(fake.Errors.back(), "falhou");
    EXPECT_TRUE(fake.Messages.empty());
}

TEST(WaitCursor, NestsAndIsRestoredWhenAnErrorEscapes) {
    nfe::test::EnsureQtApp();
    EXPECT_THROW(
        {
            platform::TWaitCursor fora;
            {
                platform::TWaitCursor dentro;
                EXPECT_TRUE(nfe::test::WaitCursorShown());
            }
            EXPECT_TRUE(nfe::test::WaitCursorShown());
            throw std::runtime_error("falhou");
        },
        std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- the Qt calendar dialog, worked from the keyboard ----

// Brazilian date conventions for the program and for Qt, whatever the machine's.
class QtCalendar : public ::testing::Test {
protected:
    void SetUp() override {
        nfe::test::EnsureQtApp();
        FSettings = runtime::FormatSettings();
        runtime::FormatSettings().ShortDateFormat = "dd/mm/yyyy";
        runtime::FormatSettings().DateSeparator = '/';
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override {
        runtime::FormatSettings() = FSettings;
        QLocale::setDefault(FLocale);
    }

    // Opens the Qt calendar as the note list does, on 07/02/2026, hands it to
    // `work` once it is up and returns its answer. A dialog that `work` leaves open
    // is closed, and that and an error raised are failures.
    static std::optional<runtime::TDateTime> Execute(const std::function<void(QDialog&)>& work) {
        QTimer vigia;
        vigia.setInterval(0);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            vigia.stop();
            // Keys go to the focus widget, which the window has once it is active.
            if (QTest::qWaitForWindowActive(dialog))
                work(*dialog);
            else
                ADD_FAILURE() << "the dialog never became the active window";
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->reject();
            }
        });
        vigia.start();
        try {
            return platform::Dialogs().ExecuteCalendar({"&OK", "Cancelar", runtime::EncodeDate(2026, 2, 7)});
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised: " << e.what();
            return std::nullopt;
        }
    }

private:
    runtime::TFormatSettings FSettings;
    QLocale FLocale;
};

// What a person does in the calendar, one step at a time.
using TStep = std::function<void(QDialog&)>;

TStep Keys(const char* keys) {
    return [=](QDialog&) { QTest::keyClicks(QApplication::focusWidget(), keys); };
}
TStep Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    return [=](QDialog&) {
        for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
}
TStep Button(const char* caption) {
    return [=](QDialog& dialog) {
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QString::fromUtf8(caption)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption;
    };
}
// The calendar header's arrow to the next month, which takes the focus.
TStep NextMonth() {
    return [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QToolButton*>("qt_calendar_nextmonth"), Qt::LeftButton);
    };
}
// A click into the field, which leaves its text as it was.
TStep IntoField() {
    return [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<QLineEdit*>(), Qt::LeftButton); };
}
// The calendar's own year box: a click on the year in its header, the year typed, Enter.
TStep Year(const char* year) {
    return [=](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QToolButton*>("qt_calendar_yearbutton"), Qt::LeftButton);
        auto* box = dialog.findChild<QSpinBox*>("qt_calendar_yearedit");
        ASSERT_TRUE(box && box->hasFocus());
        QTest::keyClicks(box, year);
        QTest::keyClick(box, Qt::Key_Return);
    };
}
// The calendar's month menu, opened from the month in its header: Down highlights
// its first month, January, and Enter takes it.
TStep January() {
    return [](QDialog& dialog) {
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no month menu";
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.findChild<QToolButton*>("qt_calendar_monthbutton"), Qt::LeftButton);
        // The window system hands the activation back once the menu is gone.
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    };
}
// A click (or a double click) on the day before the one selected.
TStep DayBefore(bool twice) {
    return [=](QDialog& dialog) {
        auto* days = dialog.findChild<QTableView*>("qt_calendar_calendarview");
        const QModelIndex selected = days->currentIndex();
        const QPoint at = days->visualRect(selected.sibling(selected.row(), selected.column() - 1)).center();
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(days->viewport(), Qt::LeftButton, {}, at);
    };
}
// The dialog is open, its field reads `text` and, when `retype`, holds the focus
// with all of it selected, to be typed again.
TStep Open(const char* text, bool retype = false) {
    return [=](QDialog& dialog) {
        EXPECT_TRUE(dialog.isVisible());
        auto* field = dialog.findChild<QLineEdit*>();
        EXPECT_EQ(field->text().toStdString(), text);
        if (!retype) return;
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->selectedText(), field->text());
    };
}

TEST_F(QtCalendar, ReturnsTheDateItsFieldReadsOrTheDayPickedOrNone) {
    using runtime::EncodeDate;
    const TStep enter = Key(Qt::Key_Return), ok = Button("&OK");
    struct TCase {
        const char* Name;
        std::vector<TStep> Steps;
        std::optional<runtime::TDateTime> Expected;
        const char* Reads = nullptr;  // what the field reads when the dialog has closed
    };
    // The dialog opens on 07/02/2026, a Saturday, with its field focused and selected.
    const TCase cases[] = {
        {"a date, Enter", {Keys("01/01/2017"), enter}, EncodeDate(2017, 1, 1)},
        {"a date without its zeros", {Keys("1/1/2017"), enter}, EncodeDate(2017, 1, 1)},
        {"a day alone", {Keys("15"), enter}, EncodeDate(2026, 2, 15)},
        {"a day alone between blanks", {Keys(" 15 "), enter}, EncodeDate(2026, 2, 15)},
        {"a date between blanks", {Keys(" 1/1/2017 "), enter}, EncodeDate(2017, 1, 1)},
        {"nothing typed", {enter}, EncodeDate(2026, 2, 7)},
        {"a date, OK", {Keys("01/01/2017"), ok}, EncodeDate(2017, 1, 1)},
        {"a date, Cancelar", {Keys("01/01/2017"), Button("Cancelar")}, std::nullopt},
        {"a date, Esc", {Keys("01/01/2017"), Key(Qt::Key_Escape)}, std::nullopt},
        // A day alone falls in the month shown when the field is confirmed.
        {"next month, then a day alone",
         {NextMonth(), IntoField(), Key(Qt::Key_A, Qt::ControlModifier), Keys("15"), enter},
         EncodeDate(2026, 3, 15)},
        {"a day alone, then next month, Enter in the field",
         {Keys("15"), NextMonth(), IntoField(), enter},
         EncodeDate(2026, 3, 15)},
        {"a day alone, then next month, OK", {Keys("15"), NextMonth(), ok}, EncodeDate(2026, 3, 15)},
        // Nothing typed moves the calendar: Enter on it picks the day it had.
        {"no such day, then Enter on the calendar",
         {Keys("31/02/2026"), enter, Open("31/02/2026", true), Key(Qt::Key_Tab), enter},
         EncodeDate(2026, 2, 7), "07/02/2026"},
        {"year 0, then Enter on the calendar",
         {Keys("01/01/0000"), enter, Open("01/01/0000", true), Key(Qt::Key_Tab), enter},
         EncodeDate(2026, 2, 7), "07/02/2026"},
        {"the field emptied, Enter", {Key(Qt::Key_Backspace), enter, Open("", true), Keys("08/02/2026"), enter},
         EncodeDate(2026, 2, 8)},
        {"digits while the calendar has the focus", {Key(Qt::Key_Tab), Keys("15"), enter},
         EncodeDate(2026, 2, 7)},
        // Enter in the calendar's year box or month menu only changes what it shows.
        {"the year box, then OK", {Year("2019"), Open("07/02/2026"), ok}, EncodeDate(2026, 2, 7)},
        {"the year box, then a day alone",
         {Year("2019"), IntoField(), Key(Qt::Key_A, Qt::ControlModifier), Keys("15"), enter},
         EncodeDate(2019, 2, 15)},
        {"the month menu, then a day alone",
         {January(), Open("07/02/2026"), IntoField(), Key(Qt::Key_A, Qt::ControlModifier),
          Keys("15"), enter},
         EncodeDate(2026, 1, 15)},
        // A day picked on the calendar goes into the field; activated, it is chosen.
        {"a day clicked replaces the typing", {Keys("abc"), DayBefore(false), Open("06/02/2026"), ok},
         EncodeDate(2026, 2, 6)},
        {"a day double-clicked", {Keys("abc"), DayBefore(true)}, EncodeDate(2026, 2, 6), "06/02/2026"},
        {"the last day a date holds",
         // Enter in the year box leaves the focus on OK; Shift+Tab takes it to the days.
         {Year("9999"), Key(Qt::Key_Tab, Qt::ShiftModifier), Key(Qt::Key_PageDown, Qt::NoModifier, 10),
          Key(Qt::Key_End), enter},
         EncodeDate(9999, 12, 31), "31/12/9999"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto chosen = Execute([&](QDialog& dialog) {
            for (std::size_t i = 0; i < c.Steps.size(); ++i) {
                if (!dialog.isVisible()) {
                    ADD_FAILURE() << "closed before step " << i;
                    return;
                }
                c.Steps[i](dialog);
            }
            if (c.Reads) {
                EXPECT_EQ(dialog.findChild<QLineEdit*>()->text().toStdString(), c.Reads);
            }
        });
        EXPECT_EQ(chosen, c.Expected);
    }
}

TEST_F(QtCalendar, TypingThatIsNoDateKeepsTheDialogOpenForCorrection) {
    for (const char* keys : {"99/99/9999", "abc", "31/02/2026", "32", "01/01/10000", "01/01/0000"}) {
        SCOPED_TRACE(keys);
        const auto chosen = Execute([&](QDialog& dialog) {
            Keys(keys)(dialog);
            Key(Qt::Key_Return)(dialog);
            Button("&OK")(dialog);
            EXPECT_TRUE(dialog.isVisible());
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text().toStdString(), keys);
            EXPECT_EQ(edit->selectedText(), edit->text());
            // Typed again, it is the date returned.
            Keys("08/02/2026")(dialog);
            Key(Qt::Key_Return)(dialog);
        });
        EXPECT_EQ(chosen, runtime::EncodeDate(2026, 2, 8));
    }
}

TEST_F(QtCalendar, ADayPickedOnTheCalendarReplacesTheTyping) {
    const auto chosen = Execute([](QDialog& dialog) {
        Keys("abc")(dialog);
        auto* calendar = dialog.findChild<QCalendarWidget*>();
        auto* edit = dialog.findChild<QLineEdit*>();
        ASSERT_TRUE(calendar && edit);
        calendar->setFocus();
        Key(Qt::Key_Right)(dialog);
        EXPECT_EQ(edit->text().toStdString(), "08/02/2026");
        Key(Qt::Key_Return)(dialog);
    });
    EXPECT_EQ(chosen, runtime::EncodeDate(2026, 2, 8));
}

// ---- Qt's own dialogs under the Brazilian locale ----

const char* const VarTitulo = "NFE_DIALOGS_FILHO_TITULO";

// The child of the test below: the program's application object under the locale
// the child was started with shows the real folder dialog with the main form's
// settings (no title of its own, so Qt's) and writes down the title it had.
TEST(DialogsFilho, MostraODialogoDePastaDoQt) {
    const char* arquivo = std::getenv(VarTitulo);
    if (!arquivo) GTEST_SKIP() << "runs only as the child of QtsFolderDialogSpeaksPortugueseUnderPtBR";
    static int argc = 1;
    static char nome[] = "nfe-importacao";
    static char* argv[] = {nome, nullptr};
    platform::TApplication application(argc, argv);
    QString titulo;
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            vigia.stop();
            titulo = dialogo->windowTitle();
            dialogo->reject();
        }
    });
    vigia.start();
    QTimer::singleShot(20000, [] {
        if (QWidget* preso = QApplication::activeModalWidget()) preso->close();
    });
    platform::TSelectDirectoryDialog SelectDirectoryDialog1;
    EXPECT_FALSE(SelectDirectoryDialog1.Execute());
    std::ofstream(arquivo) << titulo.toStdString();
}

TEST(Dialogs, QtsFolderDialogSpeaksPortugueseUnderPtBR) {
    char modelo[] = "/tmp/nfe-dialogs-XXXXXX";
    const int fd = mkstemp(modelo);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string titulo = modelo, saida = titulo + ".out";
    const pid_t filho = nfe::test::IniciarFilho(
        "DialogsFilho.*", {std::string(VarTitulo) + "=" + titulo, "LC_ALL=pt_BR.UTF-8", "QT_QPA_PLATFORM=offscreen"},
        {"LC_ALL", "LANG", "LANGUAGE", "LC_MESSAGES", "QT_QPA_PLATFORM"}, saida);
    ASSERT_GT(filho, 0);
    int status = 0;
    waitpid(filho, &status, 0);
    std::ifstream saidaFilho(saida);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << std::string(std::istreambuf_iterator<char>(saidaFilho), {});
    std::ifstream lido(titulo);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}), "Localizar a pasta");
    std::remove(titulo.c_str());
    std::remove(saida.c_str());
}

}  // namespace

// The dialog seam and the application-wide error dialog.
#include "Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

#include <QCalendarWidget>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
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

    static void Type(const char* keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    static void Click(QDialog& dialog, const char* caption) {
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QString::fromUtf8(caption)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption;
    }

private:
    runtime::TFormatSettings FSettings;
    QLocale FLocale;
};

TEST_F(QtCalendar, ReturnsTheDateTypedOrNoneWhenCancelled) {
    enum TEnd { Enter, OK, Escape, Cancel };
    const char* const endNames[] = {"Enter", "&OK", "Esc", "Cancelar"};
    struct TCase {
        const char* Keys;
        TEnd End;
        std::optional<runtime::TDateTime> Expected;
        bool NextMonthFirst = false;
    };
    const TCase cases[] = {
        {"01/01/2017", Enter, runtime::EncodeDate(2017, 1, 1)},
        {"1/1/2017", Enter, runtime::EncodeDate(2017, 1, 1)},
        {"15", Enter, runtime::EncodeDate(2026, 2, 15)},
        {"", Enter, runtime::EncodeDate(2026, 2, 7)},
        {"01/01/2017", OK, runtime::EncodeDate(2017, 1, 1)},
        {"01/01/2017", Cancel, std::nullopt},
        {"01/01/2017", Escape, std::nullopt},
        // A day alone falls in the month shown, not that of the date selected.
        {"15", Enter, runtime::EncodeDate(2026, 3, 15), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.Keys + "\" then " + endNames[c.End]);
        const auto chosen = Execute([&](QDialog& dialog) {
            if (c.NextMonthFirst) {
                // The arrow takes the focus to the calendar: back to the edit, all of it.
                QTest::mouseClick(dialog.findChild<QToolButton*>("qt_calendar_nextmonth"), Qt::LeftButton);
                QTest::mouseClick(dialog.findChild<QLineEdit*>(), Qt::LeftButton);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            }
            Type(c.Keys);
            switch (c.End) {
                case Enter: Press(Qt::Key_Return); break;
                case OK: Click(dialog, "&OK"); break;
                case Escape: Press(Qt::Key_Escape); break;
                case Cancel: Click(dialog, "Cancelar"); break;
            }
        });
        EXPECT_EQ(chosen, c.Expected);
    }
}

TEST_F(QtCalendar, TypingThatIsNoDateKeepsTheDialogOpenForCorrection) {
    for (const char* keys : {"99/99/9999", "abc", "31/02/2026", "32", "01/01/10000", "01/01/0000"}) {
        SCOPED_TRACE(keys);
        const auto chosen = Execute([&](QDialog& dialog) {
            Type(keys);
            Press(Qt::Key_Return);
            Click(dialog, "&OK");
            EXPECT_TRUE(dialog.isVisible());
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text().toStdString(), keys);
            EXPECT_EQ(edit->selectedText(), edit->text());
            // Typed again, it is the date returned.
            Type("08/02/2026");
            Press(Qt::Key_Return);
        });
        EXPECT_EQ(chosen, runtime::EncodeDate(2026, 2, 8));
    }
}

TEST_F(QtCalendar, ADayPickedOnTheCalendarReplacesTheTyping) {
    const auto chosen = Execute([](QDialog& dialog) {
        Type("abc");
        auto* calendar = dialog.findChild<QCalendarWidget*>();
        auto* edit = dialog.findChild<QLineEdit*>();
        ASSERT_TRUE(calendar && edit);
        calendar->setFocus();
        Press(Qt::Key_Right);
        EXPECT_EQ(edit->text().toStdString(), "08/02/2026");
        Press(Qt::Key_Return);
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

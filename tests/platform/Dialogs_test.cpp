// The dialog seam and the application-wide error dialog.
#include "Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// Runs `abrir`, which opens a modal dialog of Qt's, and hands the dialog to
// `work` once it is up and the active window, as a person's keys need it; a
// dialog that `work` leaves open is closed, and that is a failure. Returns
// what `abrir` returns.
template <class TDialogo, class FAbrir>
auto NoDialogo(const std::function<void(TDialogo&)>& work, FAbrir&& abrir) {
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TDialogo*>(QApplication::activeModalWidget());
        if (!dialog) return;
        vigia.stop();
        // Keys go to the focus widget, which the window has once it is active.
        // The bound only ends a hang: a starved process may take seconds.
        if (QTest::qWaitForWindowActive(dialog, 60000))
            work(*dialog);
        else
            ADD_FAILURE() << "the dialog never became the active window";
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->reject();
        }
    });
    vigia.start();
    return abrir();
}

// ---- the Qt calendar dialog, worked as a person works it ----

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

public:
    // Opens the Qt calendar as the note list does, on `initial` (07/02/2026 unless
    // told), hands it to `work` once it is up and returns its answer. A dialog
    // that `work` leaves open is closed, and that and an error raised are failures.
    static std::optional<runtime::TDateTime> Execute(const std::function<void(QDialog&)>& work,
                                                     runtime::TDateTime initial = runtime::EncodeDate(2026, 2, 7)) {
        return NoDialogo<QDialog>(work, [&]() -> std::optional<runtime::TDateTime> {
            try {
                return platform::Dialogs().ExecuteCalendar({"&OK", "Cancelar", initial});
            } catch (const std::exception& e) {
                ADD_FAILURE() << "raised: " << e.what();
                return std::nullopt;
            }
        });
    }

private:
    runtime::TFormatSettings FSettings;
    QLocale FLocale;
};

// What a person does in the calendar, one step at a time.
using TStep = std::function<void(QDialog&)>;

// Keys go where the keyboard is, as a person's do.
QWidget* Keyboard() {
    QWidget* widget = QApplication::focusWidget();
    if (!widget) ADD_FAILURE() << "no widget has the keyboard";
    return widget;
}
TStep Keys(const char* keys) {
    return [=](QDialog&) {
        if (QWidget* widget = Keyboard()) QTest::keyClicks(widget, keys);
    };
}
TStep Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    return [=](QDialog&) {
        for (int i = 0; i < times; ++i)
            if (QWidget* widget = Keyboard()) QTest::keyClick(widget, key, modifiers);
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
// A click on one of the calendar header's arrows: "qt_calendar_nextmonth" or
// "qt_calendar_prevmonth".
TStep Arrow(const char* name) {
    return [=](QDialog& dialog) {
        auto* arrow = dialog.findChild<QToolButton*>(name);
        ASSERT_NE(arrow, nullptr) << name;
        QTest::mouseClick(arrow, Qt::LeftButton);
    };
}
const TStep NextMonth = Arrow("qt_calendar_nextmonth"), PrevMonth = Arrow("qt_calendar_prevmonth");
// A click into the field, which leaves its text as it was.
TStep IntoField() {
    return [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<QLineEdit*>(), Qt::LeftButton); };
}
// The calendar's own year box: a click on the year in its header, the year typed,
// then `end` (Return, the keypad's Enter, Esc) unless it is 0.
TStep Year(const char* year, Qt::Key end = Qt::Key_Return) {
    return [=](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QToolButton*>("qt_calendar_yearbutton"), Qt::LeftButton);
        auto* box = dialog.findChild<QSpinBox*>("qt_calendar_yearedit");
        ASSERT_TRUE(box && box->hasFocus());
        QTest::keyClicks(box, year);
        if (end == Qt::Key_Enter) QTest::keyClick(box, end, Qt::KeypadModifier);
        else if (end) QTest::keyClick(box, end);
    };
}
// A click into the open year box's own text, on the right half of its last
// digit, so what is typed next follows what was typed there.
TStep IntoYearBox() {
    return [](QDialog& dialog) {
        auto* box = dialog.findChild<QSpinBox*>("qt_calendar_yearedit");
        ASSERT_TRUE(box && box->isVisible()) << "the year box is not open";
        auto* text = box->findChild<QLineEdit*>();
        ASSERT_TRUE(text && !text->text().isEmpty());
        const QPoint end = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        const QPoint at(end.x() - text->fontMetrics().horizontalAdvance(text->text().back()) / 4, end.y());
        ASSERT_EQ(text->cursorPositionAt(at), text->text().size()) << "the point is not on the last digit";
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
    };
}
// The calendar's month menu, opened from the month in its header: Down `month`
// times highlights that month (the first Down, January), and Enter takes it.
TStep Month(int month) {
    return [=](QDialog& dialog) {
        QTimer::singleShot(0, [=] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no month menu";
            for (int i = 0; i < month; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.findChild<QToolButton*>("qt_calendar_monthbutton"), Qt::LeftButton);
        // The window system may leave the closed menu the active window for a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isActiveWindow(); }, 60000));
    };
}
// A click (or a double click) on the day `offset` days from the one selected,
// in the same week.
TStep Day(int offset, bool twice = false) {
    return [=](QDialog& dialog) {
        auto* days = dialog.findChild<QTableView*>("qt_calendar_calendarview");
        const QModelIndex selected = days->currentIndex();
        const QPoint at = days->visualRect(selected.sibling(selected.row(), selected.column() + offset)).center();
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

struct TCalendarCase {
    const char* Name;
    std::vector<TStep> Steps;
    std::optional<runtime::TDateTime> Expected;
    const char* Reads = nullptr;  // what the field reads when the dialog has closed
};

void RunCases(const std::vector<TCalendarCase>& cases,
              runtime::TDateTime initial = runtime::EncodeDate(2026, 2, 7)) {
    for (const TCalendarCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto chosen = QtCalendar::Execute(
            [&](QDialog& dialog) {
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
            },
            initial);
        EXPECT_EQ(chosen, c.Expected);
    }
}

TEST_F(QtCalendar, ReturnsTheDateItsFieldReadsOrTheDayPickedOrNone) {
    using runtime::EncodeDate;
    const TStep enter = Key(Qt::Key_Return), ok = Button("&OK"), all = Key(Qt::Key_A, Qt::ControlModifier);
    // The dialog opens on 07/02/2026, a Saturday, with its field focused and selected.
    RunCases({
        {"a date, Enter", {Keys("01/01/2017"), enter}, EncodeDate(2017, 1, 1)},
        {"a date without its zeros", {Keys("1/1/2017"), enter}, EncodeDate(2017, 1, 1)},
        {"a day alone", {Keys("15"), enter}, EncodeDate(2026, 2, 15)},
        {"a day alone between blanks", {Keys(" 15 "), enter}, EncodeDate(2026, 2, 15)},
        {"a date between blanks", {Keys(" 1/1/2017 "), enter}, EncodeDate(2017, 1, 1)},
        {"nothing typed", {enter}, EncodeDate(2026, 2, 7)},
        {"a date, OK", {Keys("01/01/2017"), ok}, EncodeDate(2017, 1, 1)},
        {"a date, Cancelar", {Keys("01/01/2017"), Button("Cancelar")}, std::nullopt},
        {"a date, Esc", {Keys("01/01/2017"), Key(Qt::Key_Escape)}, std::nullopt},
        // Paging from the header leaves the keyboard in the field: a day alone falls
        // in the month shown when the field is confirmed.
        {"next month, then a day alone", {NextMonth, Keys("15"), enter}, EncodeDate(2026, 3, 15)},
        {"a day alone, then next month, Enter", {Keys("15"), NextMonth, enter}, EncodeDate(2026, 3, 15)},
        {"a day alone, then the month before, Enter", {Keys("15"), PrevMonth, enter}, EncodeDate(2026, 1, 15)},
        {"a digit, next month, a digit, Enter", {Keys("1"), NextMonth, Keys("5"), enter}, EncodeDate(2026, 3, 15)},
        {"a day alone, then next month twice, OK", {Keys("15"), NextMonth, NextMonth, ok}, EncodeDate(2026, 4, 15)},
        {"a day alone, then a click into the field, Enter", {Keys("15"), NextMonth, IntoField(), enter},
         EncodeDate(2026, 3, 15)},
        {"a day alone, then April from the month menu, Enter", {Keys("15"), Month(4), enter},
         EncodeDate(2026, 4, 15)},
        {"the month menu, then a day alone", {Month(1), Open("07/02/2026"), all, Keys("15"), enter},
         EncodeDate(2026, 1, 15)},
        {"a day alone, then the year box, Enter", {Keys("15"), Year("2019"), enter}, EncodeDate(2019, 2, 15)},
        {"a digit, the year box, a digit, Enter", {Keys("1"), Year("2019"), Keys("5"), enter},
         EncodeDate(2019, 2, 15)},
        {"a day alone, then the year box ended with the keypad's Enter",
         {Keys("15"), Year("2019", Qt::Key_Enter), Open("15"), Key(Qt::Key_Enter, Qt::KeypadModifier)},
         EncodeDate(2019, 2, 15)},
        {"the year box, then OK", {Year("2019"), Open("07/02/2026"), ok}, EncodeDate(2026, 2, 7)},
        {"the year box, then a day alone", {Year("2019"), all, Keys("15"), enter}, EncodeDate(2019, 2, 15)},
        {"the year box left with Esc", {Keys("15"), Year("2019", Qt::Key_Escape), Open("15"), enter},
         EncodeDate(2026, 2, 15)},
        // A click beside the open year box closes it, setting the year. Anywhere but
        // on a button it does nothing else, as in Qt's calendar (a day clicked is not
        // picked), and the keyboard goes back where it was, in the field or on the
        // days; a button acts as well.
        {"the year box closed by a click on an arrow",
         {Keys("1"), Year("2019", Qt::Key(0)), NextMonth, Keys("5"), enter}, EncodeDate(2019, 2, 15)},
        {"the year box closed by a click on a day",
         {Keys("15"), Year("2019", Qt::Key(0)), Day(-1), Open("15"), enter}, EncodeDate(2019, 2, 15)},
        {"on the days, the year box closed by a click on a day",
         {Key(Qt::Key_Tab), Year("2019", Qt::Key(0)), Day(-1), Key(Qt::Key_Right), Open("08/02/2019"), enter},
         EncodeDate(2019, 2, 8)},
        {"on the days, the year box closed by a click into the field",
         {Key(Qt::Key_Tab), Year("2019", Qt::Key(0)), IntoField(), Key(Qt::Key_Right), Open("08/02/2019"), enter},
         EncodeDate(2019, 2, 8)},
        {"the year box closed by OK", {Keys("15"), Year("2019", Qt::Key(0)), ok}, EncodeDate(2019, 2, 15)},
        // A click into the box's own text is no click beside it: the box stays open
        // and goes on taking the typing.
        {"a click into the year box's text, then more of the year",
         {Keys("15"), Year("20", Qt::Key(0)), IntoYearBox(), Keys("19"), enter, Open("15"), enter},
         EncodeDate(2019, 2, 15)},
        {"a day and a month, of the year shown", {Year("2019"), all, Keys("01/03"), enter}, EncodeDate(2019, 3, 1)},
        {"the 29th of February of a leap year shown", {Year("2024"), all, Keys("29/02"), enter},
         EncodeDate(2024, 2, 29)},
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
        // On the days the keyboard stays there when the header pages.
        {"on the days, next month, then the arrow keys",
         {Key(Qt::Key_Tab), NextMonth, Key(Qt::Key_Right), Open("08/03/2026"), enter}, EncodeDate(2026, 3, 8)},
        // A day picked on the calendar goes into the field; activated, it is chosen.
        {"a day clicked replaces the typing", {Keys("abc"), Day(-1), Open("06/02/2026"), ok},
         EncodeDate(2026, 2, 6)},
        {"a day clicked leaves the keyboard in the field",
         {Keys("abc"), Day(-1), Key(Qt::Key_Right), Open("06/02/2026"), enter}, EncodeDate(2026, 2, 6)},
        {"the day selected clicked replaces the typing", {Keys("abc"), Day(0), Open("07/02/2026"), ok},
         EncodeDate(2026, 2, 7)},
        {"a day moved to with the arrow keys replaces the typing",
         {Keys("abc"), Key(Qt::Key_Tab), Key(Qt::Key_Right), Open("08/02/2026"), enter}, EncodeDate(2026, 2, 8)},
        {"a day double-clicked", {Keys("abc"), Day(-1, true)}, EncodeDate(2026, 2, 6), "06/02/2026"},
        // The calendar holds only the days a date value holds.
        {"the last day a date holds",
         {Year("9999"), Key(Qt::Key_Tab), Key(Qt::Key_PageDown, Qt::NoModifier, 10), Key(Qt::Key_End), enter},
         EncodeDate(9999, 12, 31), "31/12/9999"},
        {"the first day a date holds",
         {Year("1"), Key(Qt::Key_Tab), Key(Qt::Key_PageUp, Qt::NoModifier, 3), Key(Qt::Key_Home), enter},
         EncodeDate(1, 1, 1), "01/01/0001"},
    });
}
// The field writes the year in four digits, so a two-digit-year format reads back
// any day picked, or the initial date, as itself; a day and a month fall in the
// year shown, wherever the format puts the year.
TEST_F(QtCalendar, DaysComeBackAsTheyAreWhateverTheShortDateFormat) {
    using runtime::EncodeDate;
    struct TFormat {
        const char* Format;
        char Separator;
        const char* Initial;  // how the field writes 07/02/1950
        const char* Picked;   // and 06/02/1950
        const char* March1;   // 1 March without its year
    };
    const TFormat formats[] = {
        {"dd/mm/yy", '/', "07/02/1950", "06/02/1950", "01/03"},
        {"mm/dd/yy", '/', "02/07/1950", "02/06/1950", "03/01"},
        {"yyyy-mm-dd", '-', "1950-02-07", "1950-02-06", "03-01"},
    };
    const TStep ok = Button("&OK");
    for (const TFormat& f : formats) {
        SCOPED_TRACE(f.Format);
        runtime::FormatSettings().ShortDateFormat = f.Format;
        runtime::FormatSettings().DateSeparator = f.Separator;
        RunCases({{"an initial date of 1950, OK", {Open(f.Initial), ok}, EncodeDate(1950, 2, 7)}},
                 EncodeDate(1950, 2, 7));
        RunCases({{"an initial date of 2099, OK", {ok}, EncodeDate(2099, 2, 7)}}, EncodeDate(2099, 2, 7));
        // A year below 100 is written in four digits too, out of the century window.
        const auto march1 = [&](const char* name, const char* year, int y) -> TCalendarCase {
            return {name, {Year(year), Key(Qt::Key_A, Qt::ControlModifier), Keys(f.March1), Key(Qt::Key_Return)},
                    EncodeDate(y, 3, 1)};
        };
        RunCases({
            {"a day picked in 1950", {Year("1950"), Day(-1), Open(f.Picked), ok}, EncodeDate(1950, 2, 6)},
            {"a day picked in 2099", {Year("2099"), Day(-1), ok}, EncodeDate(2099, 2, 6)},
            {"a day picked in year 1", {Year("1"), Day(-1), ok}, EncodeDate(1, 2, 6)},
            march1("a day and a month, of the year shown", "2019", 2019),
            march1("a day and a month, of year 99 shown", "99", 99),
            march1("a day and a month, of year 50 shown", "50", 50),
            march1("a day and a month, of year 1 shown", "1", 1),
        });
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

// ---- Qt's own folder dialog, as Importar opens it ----

// Importar's dialog has no folder of its own to open in: Qt's opens in the
// working directory. Enter on its empty name field chooses that folder; a
// folder's name typed there, then Enter, chooses that one; Esc chooses none.
TEST(Dialogs, QtsFolderDialogOpensInTheWorkingDirectoryWhereEnterChoosesIt) {
    nfe::test::EnsureQtApp();
    char modelo[] = "/tmp/nfe-pasta-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    const std::filesystem::path trabalho = std::filesystem::canonical(modelo);
    std::filesystem::create_directory(trabalho / "notas");
    const std::filesystem::path antes = std::filesystem::current_path();
    std::filesystem::current_path(trabalho);
    struct TCaso {
        const char* nome;
        std::function<void()> passos;
        std::optional<std::string> escolhida;
    };
    const auto teclado = [] {
        QWidget* widget = QApplication::focusWidget();
        if (!widget) ADD_FAILURE() << "no widget has the keyboard";
        return widget;
    };
    const TCaso casos[] = {
        {"Enter on the empty field", [&] { QTest::keyClick(teclado(), Qt::Key_Return); }, trabalho.string()},
        {"a folder's name, Enter",
         [&] {
             QTest::keyClicks(teclado(), "notas");
             QTest::keyClick(teclado(), Qt::Key_Return);
         },
         (trabalho / "notas").string()},
        {"Esc", [&] { QTest::keyClick(teclado(), Qt::Key_Escape); }, std::nullopt},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        platform::TSelectDirectoryDialog dialog;
        const bool escolheu = NoDialogo<QFileDialog>(
            [&](QFileDialog& aberto) {
                EXPECT_EQ(std::filesystem::path(aberto.directory().absolutePath().toStdString()), trabalho);
                c.passos();
            },
            [&] { return dialog.Execute(); });
        EXPECT_EQ(escolheu ? std::optional<std::string>(dialog.FileName) : std::nullopt, c.escolhida);
    }
    std::filesystem::current_path(antes);
    std::filesystem::remove_all(trabalho);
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
    // Closes a dialog that stays up, long after a starved machine shows one.
    QTimer::singleShot(120000, [] {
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

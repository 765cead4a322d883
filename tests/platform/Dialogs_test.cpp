// The dialog seam and the application-wide error dialog.
#include "Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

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

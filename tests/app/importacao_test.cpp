// The main form: its layout and the start-up log over a real embedded database.
#include "importacao.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>

#include "DateText.h"
#include "FormPeriodo.h"
#include "FakeDialogs.h"
#include "QtApp.h"
#include "TelaModal.h"
#include "TempDatabase.h"

namespace {

using nfe::test::TTempDatabase;

// Splits the memo on newlines and keeps empty parts, so comparing with an exact vector also checks
// that no line break trails the text.
std::vector<std::string> MemoLines(const app::TFImportacao& form) {
    std::vector<std::string> lines;
    for (const QString& l : form.Memo1->toPlainText().split('\n')) lines.push_back(l.toStdString());
    return lines;
}

// The four lines the form writes after a successful start: banner, today's date through
// platform::DateToStr, the note count after two spaces, and a rule of 50 dashes. For example,
// StartupLog(2) ends its third line in "  2".
std::vector<std::string> StartupLog(int count) {
    return {"=== Sistema Iniciado ===", "Data: " + platform::DateToStr(runtime::Date()),
            "Registros encontrados  " + std::to_string(count), std::string(50, '-')};
}

// Writes one item row through a literal statement, so chave must hold no single quote. Rows
// sharing a chave form one note, and modelo 55 and MONO 'N' are fixed.
void InsertItem(const TTempDatabase& db, const std::string& chave, int numero, int seq) {
    db.Exec("INSERT INTO IMPORTACAO_NOTAS (NUMERO_NOTA, SERIE, CHAVE_ACESSO, SEQUENCIA, MODELO, MONO) VALUES (" +
            std::to_string(numero) + ", '1', '" + chave + "', " + std::to_string(seq) + ", 55, 'N')");
}

// Members are built in declaration order, so the Qt application exists before any widget. The fake
// dialogs capture what the form shows, and each test gets its own temporary database.
class FImportacaoTest : public ::testing::Test {
protected:
    QApplication& App = nfe::test::EnsureQtApp();
    nfe::test::TFakeDialogs Dialogs;
    TTempDatabase Db;
};

// An empty table still logs the full start-up block, with a count of zero and no dialog.
TEST_F(FImportacaoTest, StartupLogOfAnEmptyTable) {
    app::TFImportacao form(Db.Path());
    EXPECT_EQ(MemoLines(form), StartupLog(0));
    // The count is taken without leaving the form's query open.
    EXPECT_FALSE(form.QueryImportacao.Active());
    EXPECT_TRUE(form.conexao.Connected());  // the count connected it, and it stays
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_TRUE(Dialogs.Errors.empty());
}

// Four item rows under two access keys give a count of 2, not 4.
TEST_F(FImportacaoTest, StartupLogCountsNotesNotItems) {
    const std::string a(44, '1'), b(44, '2');
    InsertItem(Db, a, 10, 1);
    InsertItem(Db, a, 10, 2);
    InsertItem(Db, a, 10, 3);
    InsertItem(Db, b, 11, 1);
    app::TFImportacao form(Db.Path());
    EXPECT_EQ(MemoLines(form), StartupLog(2));
}

// When the connection fails, the banner, date and count are skipped. The error text, naming the
// cause and the path, is the memo's only line.
TEST_F(FImportacaoTest, MissingDatabaseLeavesOnlyTheErrorLine) {
    app::TFImportacao form(Db.MissingPath());
    const auto lines = MemoLines(form);
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "Erro ao conectar ao banco: ";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("I/O error"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(Db.MissingPath()), std::string::npos) << lines[0];
    EXPECT_TRUE(Dialogs.Errors.empty());  // no dialog: the program goes on
}

TEST_F(FImportacaoTest, DefaultDatabaseIsDadosUnderTheWorkingDirectory) {
    EXPECT_EQ(app::TFImportacao::DefaultDatabase(), "dados/DADOS.FDB");
    std::filesystem::create_directory(Db.Folder() / "dados");
    // The copy is made while the table is still empty. The row inserted afterwards exists only in
    // the original, so a count of zero proves the form opened the copy.
    std::filesystem::copy_file(Db.Path(), Db.Folder() / "dados" / "DADOS.FDB");
    InsertItem(Db, std::string(44, '9'), 1, 1);  // only in the original, not in dados/

    // The working directory is process-wide, so it is switched only around the inner scope. It is
    // restored after the form and its connection are destroyed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(Db.Folder());
    {
        app::TFImportacao form;
        EXPECT_EQ(form.conexao.Database(), "dados/DADOS.FDB");
        EXPECT_EQ(MemoLines(form), StartupLog(0));
    }
    std::filesystem::current_path(previous);
}

// Pins the fixed-size window, the button inside its top panel, the three-entry menu bar and the
// connection settings.
TEST_F(FImportacaoTest, FormComponentsAndMenu) {
    app::TFImportacao form(Db.Path());
    EXPECT_EQ(form.windowTitle(), "FImportacao");
    EXPECT_EQ(form.centralWidget()->size(), QSize(1283, 381));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());  // fixed border
    const auto flags = form.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    EXPECT_EQ(form.Button1->text(), "Importar");
    EXPECT_EQ(form.Button1->geometry(), QRect(16, 13, 94, 31));
    EXPECT_EQ(form.Button1->parentWidget(), form.Panel1);
    EXPECT_EQ(form.Panel1->height(), 63);

    // The first and last top entries are plain actions, and only the middle one carries a submenu.
    const auto top = form.MainMenu1->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0], form.MenuItem1);
    EXPECT_EQ(top[0]->text(), "Notas Tela");
    EXPECT_EQ(top[1]->text(), "Relatorios");
    EXPECT_EQ(top[1]->menu(), form.MenuItem2);
    EXPECT_EQ(top[2], form.MenuItem6);
    EXPECT_EQ(top[2]->text(), "Processo");
    const auto sub = form.MenuItem2->actions();
    ASSERT_EQ(sub.size(), 3);
    EXPECT_EQ(sub[0]->text(), "Resumo CFOP Périodo");
    EXPECT_EQ(sub[1]->text(), "Resumo Faturamento CFOP/NCM Périodo");
    EXPECT_EQ(sub[2]->text(), "Resumo Faturamento Monofasico/NCM/CFOP Périodo");

    EXPECT_EQ(form.conexao.Protocol(), "firebird");
    EXPECT_EQ(form.conexao.User(), "SYSDBA");
    EXPECT_FALSE(form.conexao.HasPassword());  // none is built in
    EXPECT_EQ(form.conexao.Properties(), std::vector<std::string>{"RawStringEncoding=DB_CP"});
}

}  // namespace

namespace {

// The button runs the folder import on the form's own connection, query and collection.
TEST_F(FImportacaoTest, ImportarButtonImportsTheChosenFolder) {
    // The fixture note is copied into a folder of its own, so the import sees only that file.
    const auto pasta = Db.Folder() / "entrada";
    std::filesystem::create_directory(pasta);
    std::filesystem::copy_file(std::filesystem::path(NFE_FIXTURE_DIR) / "import" / "formas" / "nfe.xml",
                               pasta / "nfe.xml");
    app::TFImportacao form(Db.Path());
    // Queued before the click, so the fake folder dialog answers the button's request with this
    // path.
    Dialogs.Directories.push_back(pasta.string());
    form.Button1->click();
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{"Processamento concluído!"});
    EXPECT_TRUE(Dialogs.Errors.empty());
    const auto lines = MemoLines(form);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4], pasta.string() + "/");
    EXPECT_EQ(lines[5], "Importando n-1");
    // The form's own query is closed and reused, so the count reads the same database the import
    // wrote to.
    form.QueryImportacao.Close();
    form.QueryImportacao.SQL().SetText("SELECT COUNT(*) AS N FROM IMPORTACAO_NOTAS");
    form.QueryImportacao.Open();
    EXPECT_GT(form.QueryImportacao.FieldByName("N").AsInteger(), 0);
}

}  // namespace

namespace {

// What the modal screen a menu entry opened showed while it was open.
struct TTelaAberta {
    std::string Titulo;
    std::string DataInicial;  // the start edit as the screen opened
};

// Triggers the action and records the modal screen it opens (closing it); after
// the first look, types into its start edit so a later opening can show whether
// it is a fresh instance.
std::vector<TTelaAberta> Abrir(QAction* acao, int vezes) {
    std::vector<TTelaAberta> vistas;
    for (int i = 0; i < vezes; ++i) {
        nfe::test::OlharTelaModal<app::TFormPeriodo>([&] { acao->trigger(); }, [&](app::TFormPeriodo& tela) {
            vistas.push_back({tela.windowTitle().toStdString(), tela.Edit_Data_I->text().toStdString()});
            // This is typed only after reading, so a reused instance would show this date on its
            // next opening.
            tela.Edit_Data_I->setText("01/02/2026");
        });
    }
    return vistas;
}

// Each of the five entries is opened twice, and the expected title tells which screen the entry
// built.
TEST_F(FImportacaoTest, EachMenuEntryOpensItsOwnScreenFreshEveryTime) {
    app::TFImportacao form(Db.Path());
    const std::vector<std::pair<QAction*, std::string>> entradas = {
        {form.MenuItem1, "FNota"},
        {form.MenuItem3, "FResumoCfop"},
        {form.MenuItem4, "FResumoCfopNcm"},
        {form.MenuItem5, "FResumoMonoNcmCfop"},
        {form.MenuItem6, "FProcessos"},
    };
    for (const auto& [acao, titulo] : entradas) {
        SCOPED_TRACE(titulo);
        const auto vistas = Abrir(acao, 2);
        ASSERT_EQ(vistas.size(), 2u);
        for (const auto& v : vistas) {
            EXPECT_EQ(v.Titulo, titulo);
            EXPECT_EQ(v.DataInicial, "");  // nothing typed in the first is seen in the second
        }
    }
    EXPECT_TRUE(Dialogs.Errors.empty());
    // Every screen was closed, so no modal window is left behind.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

// The wait cursor of the runs that hold the GUI thread: up while the import, the
// classification and every filter work, gone before their message boxes and
// error dialogs, also when an error escapes the run (the fixture's tear-down
// checks that no dialog came under the cursor and that none is left up).
#include <filesystem>
#include <fstream>
#include <utility>

// Before the Qt headers of the fixture: the NF-e model has a field named "emit".
#include "ImportacaoPasta.h"
#include "NFeComponente.h"

#include <QPlainTextEdit>

#include "TelasPeriodoFixture.h"
#include "nota.h"
#include "processos.h"
#include "resumocfop.h"
#include "resumocfopncm.h"
#include "resumomononcmcfop.h"

namespace nfe::test {
namespace {

namespace fs = std::filesystem;

class CursorEsperaTest : public TelasPeriodo {
protected:
    void SetUp() override {
        TelasPeriodo::SetUp();
        Inserir({.Data = runtime::EncodeDate(2026, 2, 3), .Ncm = "87089999"});
    }
};

// Whether the wait cursor was up each time the query opened a result.
class TAberturas {
public:
    explicit TAberturas(platform::TDbQuery& query)
        : FQuery(query), FId(query.AddListener([this](platform::TDataEvent e) {
              if (e == platform::TDataEvent::Opened) Vistas.push_back(WaitCursorShown());
          })) {}
    ~TAberturas() { FQuery.RemoveListener(FId); }
    std::vector<bool> Vistas;

private:
    platform::TDbQuery& FQuery;
    int FId;
};

TEST_F(CursorEsperaTest, EveryFilterOpensUnderTheWaitCursorAndShowsItsMessagesWithout) {
    app::TFNota nota(conexao);
    app::TFResumoCfop cfop(conexao);
    app::TFResumoCfopNcm ncm(conexao);
    app::TFResumoMonoNcmCfop mono(conexao);
    for (app::TFormRelatorio* form : std::initializer_list<app::TFormRelatorio*>{&nota, &cfop, &ncm, &mono}) {
        SCOPED_TRACE(form->windowTitle().toStdString());
        TAberturas aberturas(form->Query1);
        Filtrar(*form, "01/02/2026", "05/02/2026");
        Filtrar(*form, "10/03/2026", "20/03/2026");  // the note list says no note was found
        Filtrar(*form, "", "");                      // a conversion error, but on the monophasic summary
        EXPECT_EQ(aberturas.Vistas, std::vector<bool>(form == &mono ? 3 : 2, true));
        EXPECT_FALSE(WaitCursorShown());
    }
    EXPECT_EQ(dialogs.Messages, (std::vector<std::string>{"Nenhuma nota encontrada para este período.",
                                                          "Erro ao filtrar: Invalid date : \"\"",
                                                          "Erro: Invalid date : \"\""}));
    EXPECT_EQ(dialogs.Errors, (std::vector<std::string>{"Invalid date : \"\""}));
}

TEST_F(CursorEsperaTest, AFilterErrorFromTheDatabaseLeavesTheNormalCursor) {
    platform::TDbConnection semBanco;
    semBanco.SetDatabase(db.MissingPath());
    app::TFNota nota(semBanco);
    app::TFResumoCfop cfop(semBanco);
    app::TFResumoCfopNcm ncm(semBanco);
    app::TFResumoMonoNcmCfop mono(semBanco);
    for (app::TFormRelatorio* form : std::initializer_list<app::TFormRelatorio*>{&nota, &cfop, &ncm, &mono}) {
        Filtrar(*form, "01/02/2026", "05/02/2026");
        EXPECT_FALSE(WaitCursorShown());
    }
    EXPECT_EQ(dialogs.Messages.size(), 3u);
    EXPECT_EQ(dialogs.Errors.size(), 1u);  // the per-CFOP summary lets it through
}

TEST_F(CursorEsperaTest, TheClassificationRunsUnderTheWaitCursorAlsoWhenItFails) {
    // Whether the wait cursor was up as each progress line was written.
    auto executar = [](platform::TDbConnection& banco) {
        app::TFProcessos form(banco);
        std::vector<bool> vistas;
        QObject::connect(form.Memo1, &QPlainTextEdit::textChanged, [&] { vistas.push_back(WaitCursorShown()); });
        Filtrar(form, "01/02/2026", "05/02/2026");
        EXPECT_FALSE(WaitCursorShown());
        return vistas;
    };
    EXPECT_EQ(executar(conexao), std::vector<bool>(5, true));
    EXPECT_TRUE(dialogs.Errors.empty());

    platform::TDbConnection semBanco;
    semBanco.SetDatabase(db.MissingPath());
    EXPECT_EQ(executar(semBanco), std::vector<bool>{true});  // "Inicio", then the first update fails
    EXPECT_EQ(dialogs.Errors.size(), 1u);                    // and its error escapes to the error dialog
}

TEST_F(CursorEsperaTest, TheImportRunsUnderTheWaitCursorButNotItsDialogs) {
    const fs::path pasta = db.Folder() / "entrada";
    fs::create_directory(pasta);
    fs::copy_file(fs::path(NFE_FIXTURE_DIR) / "import" / "formas" / "nfe.xml", pasta / "nfe.xml");
    nfe::xml::TNFeComponente componente;
    platform::TDbQuery query(&conexao);
    platform::TSelectDirectoryDialog dialogo;
    std::vector<std::pair<std::string, bool>> linhas;
    auto log = [&](const std::string& linha) { linhas.emplace_back(linha, WaitCursorShown()); };

    const fs::path ruim = db.Folder() / "ruim";
    fs::create_directory(ruim);
    std::ofstream(ruim / "ruim.xml") << "<NFe><infNFe";

    dialogs.Directories = {pasta.string(), ruim.string()};
    app::ImportarPasta(dialogo, log, conexao, query, componente.NotasFiscais());
    app::ImportarPasta(dialogo, log, conexao, query, componente.NotasFiscais());

    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(dialogs.Messages[0], "Processamento concluído!");
    EXPECT_EQ(dialogs.Messages[1].rfind("Erro crítico. Operação abortada: ", 0), 0u) << dialogs.Messages[1];
    int sobEspera = 0;
    for (const auto& [linha, espera] : linhas) {
        EXPECT_EQ(espera, linha.rfind("Importando n-", 0) == 0) << linha;
        sobEspera += espera;
    }
    EXPECT_EQ(sobEspera, 2);
}

}  // namespace
}  // namespace nfe::test

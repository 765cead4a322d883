// The grid export of every report screen, judged by an independent reader
// (openpyxl, through Debian's python3) rather than by our own code.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>


#include "DbError.h"
#include "ExportacaoGrid.h"
#include "LeitorXlsx.h"
#include "SpreadErrors.h"
#include "SpreadFormat.h"
#include "Spreadsheet.h"
#include "TelasPeriodoFixture.h"
#include "nota.h"
#include "notadetalhada.h"
#include "resumocfop.h"
#include "resumocfopncm.h"
#include "resumomononcmcfop.h"

namespace nfe::test {
namespace {

namespace fs = std::filesystem;
using Linha = std::vector<std::string>;
using Tabela = std::vector<Linha>;

const std::string Vazio = "O Grid está vazio ou não possui fonte de dados.";

std::string Sucesso(const std::string& arquivo) { return "Arquivo Excel \"" + arquivo + "\" gerado com sucesso!"; }

std::string Conteudo(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExportacaoTest : public TelasExportacao {
protected:
    void SetUp() override {
        TelasExportacao::SetUp();
        Inserir({.Numero = 7, .Chave = "K7", .Data = runtime::EncodeDate(2026, 2, 1), .Ncm = "11111111",
                 .Cfop = "5102", .Valor = 10.25, .Sequencia = 1});
        Inserir({.Numero = 7, .Chave = "K7", .Data = runtime::EncodeDate(2026, 2, 1), .Ncm = "22222222",
                 .Cfop = "5405", .Valor = 1234.5, .Sequencia = 2, .Extipi = "01", .Mono = "S"});
        Inserir({.Numero = 8, .Chave = "K8", .Data = runtime::EncodeDate(2026, 2, 3), .Ncm = "11111111",
                 .Cfop = "5102", .Valor = 2, .Sequencia = 1});
    }
    // What the dataset behind a grid holds, each value in its plain text form.
    static Tabela TextosSimples(platform::TDBGrid& grid) {
        platform::TDbQuery& q = *grid.DataSet();
        Tabela t;
        for (int r = 0; r < q.RecordCount(); ++r) {
            q.SetRecNo(r);
            Linha l;
            for (int c = 0; c < grid.Columns().ColumnCount(); ++c)
                l.push_back(q.FieldByName(grid.Columns().ColumnFieldName(c)).AsString());
            t.push_back(l);
        }
        return t;
    }

    // A failed export leaves no file and no temporary file beside it.
    void EsperarPastaSemArquivosNovos(const std::vector<std::string>& esperados) {
        std::vector<std::string> nomes;
        for (const auto& e : fs::directory_iterator(Saida)) nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        EXPECT_EQ(nomes, esperados);
    }
};

// The export as a workbook built cell by cell gives it: a text cell per value
// of a column with a field, the header made bold, saved by the same writer.
void SalvarPeloModelo(platform::TDBGrid& grid, const fs::path& arquivo) {
    namespace ss = spreadsheet::model;
    ss::TsWorkbook livro;
    ss::TsWorksheet* folha = livro.NewWorksheet("Dados_Exportados", false);
    platform::TDbGridModel& colunas = grid.Columns();
    for (int c = 0; c < colunas.ColumnCount(); ++c) {
        folha->SetTextAt(0, static_cast<std::uint32_t>(c), colunas.ColumnTitle(c));
        folha->SetFontStyleAt(0, static_cast<std::uint32_t>(c), ss::TsFontStyles{ss::fsbBold});
    }
    platform::TDbQuery& q = *grid.DataSet();
    for (int r = 0; r < q.RecordCount(); ++r) {
        q.SetRecNo(r);
        for (int c = 0; c < colunas.ColumnCount(); ++c)
            if (!colunas.ColumnFieldName(c).empty())
                folha->SetTextAt(static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(c),
                                 q.FieldByName(colunas.ColumnFieldName(c)).AsString());
    }
    livro.WriteToFile(arquivo.string(), static_cast<std::int32_t>(ss::sfOOXML), true);
}

// Python's zipfile compares the two packages entry by entry; empty when the
// entries and every entry's bytes are the same.
std::string DiferencasDosPacotes(const fs::path& a, const fs::path& b) {
    const char* script =
        "import sys, zipfile\n"
        "a, b = (zipfile.ZipFile(p) for p in sys.argv[1:3])\n"
        "if a.namelist() != b.namelist(): print('entries', a.namelist(), b.namelist())\n"
        "else: print(' '.join(n for n in a.namelist() if a.read(n) != b.read(n)), end='')\n";
    QProcess p;
    p.start("/usr/bin/python3", QStringList{"-c", script, QString::fromStdString(a.string()),
                                            QString::fromStdString(b.string())});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "python3 failed: " + p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// Looks at a screen's grid after its filter; the second argument presses its export button.
using TOlhar = std::function<void(platform::TDBGrid&, std::function<void()>)>;

struct TTela {
    const char* Nome;
    const char* Arquivo;
    // Builds the screen, fills its grid as a user would and hands it to the look.
    void (*Rodar)(platform::TDbConnection&, const TOlhar&);
};

template <class TForm>
void RodarRelatorio(platform::TDbConnection& conexao, const TOlhar& olhar) {
    TForm form(conexao);
    form.Edit_Data_I->setText("01/02/2026");
    form.Edit_Data_F->setText("28/02/2026");
    form.Button1->click();
    olhar(*form.DBGrid1, [&] { form.BGeraExcel->click(); });
}

void RodarNotaDetalhada(platform::TDbConnection& conexao, const TOlhar& olhar) {
    // The note list fills the detail's query before showing it.
    app::TFNotaDetalhada form(conexao);
    form.Query1.SQL().Add("SELECT * FROM IMPORTACAO_NOTAS WHERE CHAVE_ACESSO = 'K7' ORDER BY SEQUENCIA");
    form.Query1.Open();
    olhar(*form.DBGrid1, [&] { form.Button1->click(); });
}

const TTela Telas[] = {
    {"Notas", "Relatorio_nota.xlsx", RodarRelatorio<app::TFNota>},
    {"ResumoCfop", "Relatorio_resumoccfop .xlsx", RodarRelatorio<app::TFResumoCfop>},
    {"ResumoCfopNcm", "Relatorio_resumo_cfop_ncm.xlsx", RodarRelatorio<app::TFResumoCfopNcm>},
    {"ResumoMono", "Relatorio_monofasico_ncm_cfop_ex.xlsx", RodarRelatorio<app::TFResumoMonoNcmCfop>},
    {"NotaDetalhada", "Relatorio_item_nota.xlsx", RodarNotaDetalhada},
};

class ExportacaoTelas : public ExportacaoTest, public ::testing::WithParamInterface<TTela> {};

TEST_P(ExportacaoTelas, WritesTheGridAsTextUnderABoldHeaderInItsOwnFile) {
    const TTela& tela = GetParam();
    tela.Rodar(conexao, [&](platform::TDBGrid& grid, std::function<void()> exportar) {
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors.front();
        const Tabela esperado = TextosSimples(grid);
        ASSERT_FALSE(esperado.empty());
        exportar();
        EXPECT_TRUE(dialogs.Errors.empty()) << (dialogs.Errors.empty() ? "" : dialogs.Errors.front());
        EXPECT_EQ(dialogs.Messages, Linha{Sucesso(tela.Arquivo)});
        ASSERT_TRUE(fs::exists(Saida / tela.Arquivo));

        const TPlanilhaLida lida = LerXlsx(Saida / tela.Arquivo);
        ASSERT_EQ(lida.Folhas, Linha{"Dados_Exportados"});
        Linha titulos;
        for (int c = 0; c < grid.Columns().ColumnCount(); ++c) titulos.push_back(grid.Columns().ColumnTitle(c));
        ASSERT_EQ(lida.Linhas.size(), esperado.size() + 1);
        EXPECT_EQ(lida.Linhas[0], titulos);
        for (bool negrito : lida.Negrito[0]) EXPECT_TRUE(negrito);
        for (std::size_t r = 1; r < lida.Linhas.size(); ++r) {
            EXPECT_EQ(lida.Linhas[r], esperado[r - 1]) << "row " << r;
            for (std::size_t c = 0; c < lida.Tipos[r].size(); ++c) {
                // Every value is a text cell; an empty field leaves its cell empty.
                if (!lida.Linhas[r][c].empty()) {
                    EXPECT_EQ(lida.Tipos[r][c], "s");
                }
                EXPECT_FALSE(lida.Negrito[r][c]);
            }
        }
        // The dataset is left past its last record and the grid follows it again.
        EXPECT_TRUE(grid.DataSet()->Eof());
        EXPECT_FALSE(grid.DataSet()->ControlsDisabled());
    });
}

TEST_P(ExportacaoTelas, WritesTheSameBytesAsAWorkbookBuiltCellByCell) {
    const TTela& tela = GetParam();
    tela.Rodar(conexao, [&](platform::TDBGrid& grid, std::function<void()> exportar) {
        exportar();
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors.front();
        SalvarPeloModelo(grid, db.Folder() / "modelo.xlsx");
    });
    EXPECT_EQ(DiferencasDosPacotes(Saida / tela.Arquivo, db.Folder() / "modelo.xlsx"), "");
}

INSTANTIATE_TEST_SUITE_P(CincoTelas, ExportacaoTelas, ::testing::ValuesIn(Telas),
                         [](const auto& info) { return std::string(info.param.Nome); });

TEST_F(ExportacaoTest, MonophasicTotalsAreExportedAsPlainNumberTexts) {
    RodarRelatorio<app::TFResumoMonoNcmCfop>(conexao, [&](platform::TDBGrid& grid, std::function<void()> exportar) {
        EXPECT_EQ(grid.Columns().DisplayText(0, 5).toStdString().rfind("R$ ", 0), 0u);
        exportar();
    });
    const TPlanilhaLida lida = LerXlsx(Saida / "Relatorio_monofasico_ncm_cfop_ex.xlsx");
    ASSERT_EQ(lida.Linhas.size(), 3u);
    EXPECT_EQ(lida.Linhas[1][5], "12.25");
    EXPECT_EQ(lida.Linhas[2][5], "1234.5");
}

TEST_F(ExportacaoTest, BeforeAnyFilterNothingIsWritten) {
    app::TFResumoCfop form(conexao);
    form.BGeraExcel->click();
    app::TFNotaDetalhada detalhe(conexao);
    detalhe.Button1->click();
    EXPECT_EQ(dialogs.Messages, (Linha{Vazio, Vazio}));
    EXPECT_TRUE(dialogs.Errors.empty());
    EsperarPastaSemArquivosNovos({});
}

TEST_F(ExportacaoTest, ASecondExportReplacesTheFileAndStartsFromTheFirstRecord) {
    app::TFResumoCfop form(conexao);
    Filtrar(form, "01/02/2026", "28/02/2026");
    form.BGeraExcel->click();
    const TPlanilhaLida primeira = LerXlsx(Saida / "Relatorio_resumoccfop .xlsx");
    Inserir({.Numero = 9, .Chave = "K9", .Data = runtime::EncodeDate(2026, 2, 4), .Cfop = "6102", .Valor = 5});
    Filtrar(form, "01/02/2026", "28/02/2026");
    form.BGeraExcel->click();
    form.BGeraExcel->click();
    const TPlanilhaLida segunda = LerXlsx(Saida / "Relatorio_resumoccfop .xlsx");
    EXPECT_EQ(primeira.Linhas.size(), 3u);
    EXPECT_EQ(segunda.Linhas, (Tabela{{"CFOP", "Valor Total (R$)"}, {"5102", "12.25"}, {"5405", "1234.5"}, {"6102", "5"}}));
    EXPECT_EQ(dialogs.Messages.size(), 3u);
    EXPECT_TRUE(form.Query1.Eof());
    EXPECT_FALSE(form.Query1.ControlsDisabled());
}

// Failures reach the application's error dialog with the writer's message; an
// earlier export stays byte for byte as it was.
TEST_F(ExportacaoTest, ADirectoryWhereTheFileWouldBeIsAnErrorAndLeavesNothing) {
    app::TFResumoCfop form(conexao);
    Filtrar(form, "01/02/2026", "28/02/2026");
    fs::create_directory(Saida / "Relatorio_resumoccfop .xlsx");
    form.BGeraExcel->click();
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].rfind("Cannot create file \"Relatorio_resumoccfop .xlsx\". ", 0), 0u) << dialogs.Errors[0];
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_FALSE(form.Query1.ControlsDisabled());
    EXPECT_TRUE(fs::is_directory(Saida / "Relatorio_resumoccfop .xlsx"));
    EsperarPastaSemArquivosNovos({"Relatorio_resumoccfop .xlsx"});
}

TEST_F(ExportacaoTest, AFolderWithoutWritePermissionIsAnErrorAndKeepsTheEarlierFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder anyway";
    app::TFResumoCfop form(conexao);
    Filtrar(form, "01/02/2026", "28/02/2026");
    form.BGeraExcel->click();
    const std::string antes = Conteudo(Saida / "Relatorio_resumoccfop .xlsx");
    Inserir({.Numero = 9, .Chave = "K9", .Data = runtime::EncodeDate(2026, 2, 4), .Cfop = "6102", .Valor = 5});
    Filtrar(form, "01/02/2026", "28/02/2026");
    chmod(Saida.c_str(), 0555);
    form.BGeraExcel->click();
    chmod(Saida.c_str(), 0755);
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].rfind("Cannot create file \"Relatorio_resumoccfop .xlsx\". ", 0), 0u) << dialogs.Errors[0];
    EXPECT_EQ(dialogs.Messages, Linha{Sucesso("Relatorio_resumoccfop .xlsx")});
    EXPECT_EQ(Conteudo(Saida / "Relatorio_resumoccfop .xlsx"), antes);
    EsperarPastaSemArquivosNovos({"Relatorio_resumoccfop .xlsx"});
}

// A grid with one record more than a sheet holds below its header: the writer
// would drop the last row and still report success.
TEST_F(ExportacaoTest, AGridLargerThanASheetIsRefusedBeforeAnyFileIsWritten) {
    app::TFResumoCfop form(conexao);
    app::DefinirSql(form.Query1, {"WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL",
                             "SELECT I + 1 FROM N WHERE I < 1023)",
                             "SELECT A.I * 1024 + B.I AS LINHA FROM N A CROSS JOIN N B"});
    form.Query1.Open();
    ASSERT_EQ(form.Query1.RecordCount(), 1048576);
    form.BGeraExcel->click();
    EXPECT_EQ(dialogs.Errors, Linha{"This workbook contains 1048577 rows, but the selected file format does not "
                                    "support more than 1048576 rows."});
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_FALSE(form.Query1.ControlsDisabled());
    EsperarPastaSemArquivosNovos({});
}

TEST_F(ExportacaoTest, ACellChangedBySavingIsReportedAfterTheSuccess) {
    app::TFResumoCfop form(conexao);
    app::DefinirSql(form.Query1, {"SELECT 'a' || ASCII_CHAR(1) || 'b' AS TEXTO FROM RDB$DATABASE"});
    form.Query1.Open();
    form.BGeraExcel->click();
    EXPECT_TRUE(dialogs.Errors.empty());
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(dialogs.Messages[0], Sucesso("Relatorio_resumoccfop .xlsx"));
    EXPECT_NE(dialogs.Messages[1].find("Invalid character(s) in cell A2 on sheet \"Dados_Exportados\"."), std::string::npos) << dialogs.Messages[1];
    const TPlanilhaLida lida = LerXlsx(Saida / "Relatorio_resumoccfop .xlsx");
    ASSERT_EQ(lida.Linhas.size(), 2u);
    EXPECT_EQ(lida.Linhas[1][0].substr(0, 1), "a");
}

// Values the screens rarely hold: nulls and empty texts (empty cells), accents,
// "&", markup, a control character (replaced and logged), numbers and dates.
TEST_F(ExportacaoTest, OddValuesGiveTheSameBytesAsAWorkbookBuiltCellByCell) {
    app::TFResumoCfop form(conexao);
    app::DefinirSql(form.Query1, {"SELECT CAST(NULL AS VARCHAR(5)) AS NULO, '' AS VAZIO, 'Ação & <b>\"x\"</b> 50%' AS TEXTO,",
                                  "'a' || ASCII_CHAR(1) || 'b' AS CONTROLE, 12.5 AS NUMERO, DATE '2026-02-01' AS DIA",
                                  "FROM RDB$DATABASE",
                                  "UNION ALL SELECT 'n', NULL, '', ' ', -0.5, DATE '1999-12-31' FROM RDB$DATABASE"});
    form.Query1.Open();
    ASSERT_EQ(form.Query1.RecordCount(), 2);
    form.BGeraExcel->click();
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors.front();
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_NE(dialogs.Messages[1].find("Invalid character(s) in cell D2 on sheet \"Dados_Exportados\"."), std::string::npos) << dialogs.Messages[1];
    SalvarPeloModelo(*form.DBGrid1, db.Folder() / "modelo.xlsx");
    EXPECT_EQ(DiferencasDosPacotes(Saida / "Relatorio_resumoccfop .xlsx", db.Folder() / "modelo.xlsx"), "");
}

// The wait cursor is up while the export works: the grid catching up with the
// dataset, when the save has walked it to its end, is seen under it, also when
// the save fails; and it is gone before the message boxes and the error dialog
// (the fixture's tear-down counts any dialog shown under it).
TEST_F(ExportacaoTest, TheExportRunsUnderTheWaitCursorAndItsDialogsDoNot) {
    app::TFResumoCfop form(conexao);
    Filtrar(form, "01/02/2026", "28/02/2026");
    std::vector<bool> vistas;
    const int id = form.Query1.AddListener([&](platform::TDataEvent e) {
        if (e == platform::TDataEvent::RecordMoved) vistas.push_back(WaitCursorShown());
    });
    form.BGeraExcel->click();
    EXPECT_EQ(dialogs.Messages, Linha{Sucesso("Relatorio_resumoccfop .xlsx")});
    EXPECT_FALSE(vistas.empty());
    EXPECT_EQ(vistas, std::vector<bool>(vistas.size(), true));

    vistas.clear();
    fs::remove(Saida / "Relatorio_resumoccfop .xlsx");
    fs::create_directory(Saida / "Relatorio_resumoccfop .xlsx");
    form.BGeraExcel->click();
    form.Query1.RemoveListener(id);
    EXPECT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_FALSE(vistas.empty());
    EXPECT_EQ(vistas, std::vector<bool>(vistas.size(), true));
    EXPECT_FALSE(WaitCursorShown());
}

// A listener of the grid that fails when the grid catches up with the dataset,
// after the save walked it: it must neither end the program nor hide the
// save's own error; after a save that succeeded it is the export's error.
TEST_F(ExportacaoTest, AnErrorOfTheDatasetAfterTheSaveNeverHidesTheSavesOwn) {
    struct TCaso {
        const char* Nome;
        bool SalvarFalha;
        const char* Erro;  // how the error dialog's text begins
    };
    const TCaso casos[] = {
        {"failed save", true, "Cannot create file \"Relatorio_resumoccfop .xlsx\". "},
        {"save that succeeded", false, "listener failed"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        dialogs.Errors.clear();
        dialogs.Messages.clear();
        fs::remove_all(Saida / "Relatorio_resumoccfop .xlsx");
        if (caso.SalvarFalha) fs::create_directory(Saida / "Relatorio_resumoccfop .xlsx");
        app::TFResumoCfop form(conexao);
        Filtrar(form, "01/02/2026", "28/02/2026");
        const int id = form.Query1.AddListener(
            [](platform::TDataEvent) { throw platform::EDatabaseError("listener failed"); });
        form.BGeraExcel->click();
        form.Query1.RemoveListener(id);
        ASSERT_EQ(dialogs.Errors.size(), 1u);
        EXPECT_EQ(dialogs.Errors[0].rfind(caso.Erro, 0), 0u) << dialogs.Errors[0];
        EXPECT_TRUE(dialogs.Messages.empty());
        EXPECT_FALSE(form.Query1.ControlsDisabled());
        EXPECT_TRUE(form.Query1.Eof());
        EXPECT_EQ(fs::is_regular_file(Saida / "Relatorio_resumoccfop .xlsx"), !caso.SalvarFalha);
    }
}

// The refusal itself, at the format's edges: the header row counts.
TEST(ExportacaoLimites, ASheetFullToItsLastRowAndColumnFitsOneMoreIsRefused) {
    struct TCaso {
        std::int64_t Linhas;
        std::int64_t Colunas;
        const char* Erro;  // nullptr: it fits
    };
    const TCaso casos[] = {
        {1048576, 16384, nullptr},
        {1048577, 1,
         "This workbook contains 1048577 rows, but the selected file format does not support more than 1048576 rows."},
        {1, 16385,
         "This workbook contains 16385 columns, but the selected file format does not support more than 16384 columns."},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Linhas) + " x " + std::to_string(caso.Colunas));
        if (!caso.Erro) {
            EXPECT_NO_THROW(app::ExigirQueCaiba(caso.Linhas, caso.Colunas));
            continue;
        }
        try {
            app::ExigirQueCaiba(caso.Linhas, caso.Colunas);
            ADD_FAILURE() << "not refused";
        } catch (const spreadsheet::model::ESpreadsheetWriter& e) {
            EXPECT_STREQ(e.what(), caso.Erro);
        }
    }
}

}  // namespace
}  // namespace nfe::test

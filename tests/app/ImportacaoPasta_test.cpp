// The folder import end to end: fixture folders of our own imported into a fresh
// embedded database, read back column by column.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DbConnection.h"
#include "DbQuery.h"
#include "FakeDialogs.h"
#include "ImportacaoPasta.h"
#include "NFeComponente.h"
#include "NFeGerada.h"
#include "ProgramaFilho.h"
#include "RunTime.h"
#include "TempDatabase.h"

// After the NF-e headers: Qt's keyword macro "emit" would empty a model field.
#include <QString>

namespace nfe::test {
namespace {

namespace fs = std::filesystem;
using Linha = std::vector<std::string>;

const fs::path Fixtures = fs::path(NFE_FIXTURE_DIR) / "import";
const std::string Concluido = "Processamento concluído!";
const std::string Abortado = "Erro crítico. Operação abortada: ";

bool Utf8Valido(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUtf8().toStdString() == s;
}

std::string Texto(const platform::TDbField& f) {
    if (f.IsNull()) return "<null>";
    if (f.DataType() == platform::TFieldType::ftDate || f.DataType() == platform::TFieldType::ftDateTime) {
        const double dia = f.AsDateTime();
        int a, m, d;
        runtime::DecodeDate(dia, a, m, d);
        char s[32];
        std::snprintf(s, sizeof s, "%04d-%02d-%02d%s", a, m, d, dia == static_cast<double>(static_cast<long>(dia)) ? "" : "+time");
        return s;
    }
    if (f.DataType() == platform::TFieldType::ftFloat) {
        char s[32];
        std::snprintf(s, sizeof s, "%.4f", f.AsFloat());
        return s;
    }
    return f.AsString();
}

class ImportacaoPastaTest : public ::testing::Test {
protected:
    ImportacaoPastaTest() {
        db.Configure(conexao);
        fs::create_directories(Pasta);
    }

    TTempDatabase db;
    TFakeDialogs dialogs;
    platform::TDbConnection conexao;
    platform::TDbQuery QueryImportacao{&conexao};
    nfe::xml::TNFeComponente NFeComponente1;
    platform::TSelectDirectoryDialog SelectDirectoryDialog1;
    std::vector<std::string> Memo;
    // Called at each log line, once it is in Memo.
    std::function<void(const std::string&)> AoRegistrar;
    const fs::path Pasta = db.Folder() / "notas";

    // Runs the import with the folder choice answered (nullopt: cancelled).
    void Importar(std::optional<std::string> pasta) {
        dialogs.Directories.push_back(std::move(pasta));
        app::ImportarPasta(
            SelectDirectoryDialog1,
            [this](const std::string& linha) {
                Memo.push_back(linha);
                if (AoRegistrar) AoRegistrar(linha);
            },
            conexao, QueryImportacao, NFeComponente1.NotasFiscais());
    }
    void Importar() { Importar(Pasta.string()); }

    void Copiar(const std::string& fixture, const fs::path& destino) {
        fs::copy_file(Fixtures / fixture, destino / fs::path(fixture).filename());
    }
    void CopiarFormas() {
        for (const char* f : {"formas/nfe.xml", "formas/nfeproc.xml", "formas/procnfe.xml", "formas/lote.xml"})
            Copiar(f, Pasta);
    }

    // Every column the import writes or leaves alone, in a fixed row order.
    std::vector<Linha> Linhas() {
        platform::TDbQuery q(&conexao);
        q.SQL().SetText(
            "SELECT CHAVE_ACESSO, NUMERO_NOTA, SERIE, DATA_EMISSAO, SEQUENCIA, CODIGO_PRODUTO, DESCRICAO_PRODUTO, "
            "NCM_PRODUTO, EXTIPI_PRODUTO, VALOR_LIQUIDO, CFOP, MODELO, MONO, CST_E, CST_S, LEI "
            "FROM IMPORTACAO_NOTAS ORDER BY CHAVE_ACESSO, SEQUENCIA");
        q.Open();
        std::vector<Linha> linhas;
        for (; !q.Eof(); q.Next()) {
            Linha l;
            for (int i = 0; i < q.FieldCount(); ++i) l.push_back(Texto(q.Fields(i)));
            linhas.push_back(std::move(l));
        }
        return linhas;
    }

    // The descriptions stored, by item number, as the run's own transaction sees them.
    std::vector<std::string> Descricoes() {
        platform::TDbQuery q(&conexao);
        q.SQL().SetText("SELECT DESCRICAO_PRODUTO FROM IMPORTACAO_NOTAS ORDER BY SEQUENCIA");
        q.Open();
        std::vector<std::string> descricoes;
        for (; !q.Eof(); q.Next()) descricoes.push_back(q.Fields(0).AsString());
        return descricoes;
    }

    std::vector<std::string> Progresso(int arquivos, const std::string& pasta) {
        std::vector<std::string> linhas{pasta};
        for (int i = 1; i <= arquivos; ++i) linhas.push_back("Importando n-" + std::to_string(i));
        return linhas;
    }
};

// Rows of the four fixture shapes: bare NFe (key 3526…0100, series "002", issued
// 23:45 local time), nfeProc (NFC-e, model 65), procNFe of layout 2.00 (dEmi) and
// a file of two documents (keys 3126…) whose first has the number, series and
// model of the bare NFe from another issuer.
const std::vector<Linha> LinhasDasFormas = {
    {"31260211222333000181550020000010011000400406", "1001", "2", "2026-02-09", "1", "F-10", "Filtro de ar",
     "84213100", "", "25.0000", "5102", "55", "N", "<null>", "<null>", "<null>"},
    {"31260211222333000181550020000010011000400406", "1001", "2", "2026-02-09", "2", "F-11",
     "Filtro de combustível", "84212300", "", "31.5000", "5102", "55", "N", "<null>", "<null>", "<null>"},
    {"31260211222333000181550020000050051000500505", "5005", "2", "2026-02-10", "1", "V-3", "Vela de ignição",
     "85111000", "", "12.0000", "5405", "55", "N", "<null>", "<null>", "<null>"},
    {"35260212345678000195550020000010011000100100", "1001", "2", "2026-02-07", "1", "7891000100103",
     "Óleo de motor 5W30 sintético", "27101932", "", "1234.5600", "5405", "55", "N", "<null>", "<null>", "<null>"},
    {"35260212345678000195550020000010011000100100", "1001", "2", "2026-02-07", "2", "PN-22", "Pneu 175/70 R13",
     "40111000", "01", "0.1000", "5102", "55", "N", "<null>", "<null>", "<null>"},
    {"35260212345678000195650010000020021000200200", "2002", "1", "2026-02-08", "1", "CAFE500",
     "Café torrado e moído 500 g", "09012100", "", "18.9000", "5102", "65", "N", "<null>", "<null>", "<null>"},
    {"41251298765432000110550000000030031000300301", "3003", "0", "2025-12-31", "1", "A-1", "Aditivo para radiador",
     "38200000", "", "42.0000", "6102", "55", "N", "<null>", "<null>", "<null>"},
};

TEST_F(ImportacaoPastaTest, StoresEveryDocumentOfEveryShapeWithItsColumnValues) {
    CopiarFormas();
    Importar();  // chosen without a trailing delimiter
    EXPECT_EQ(Memo, Progresso(4, Pasta.string() + "/"));
    EXPECT_EQ(dialogs.Messages, std::vector<std::string>{Concluido});
    EXPECT_EQ(Linhas(), LinhasDasFormas);
    EXPECT_FALSE(conexao.InTransaction());
}

TEST_F(ImportacaoPastaTest, SecondImportOfTheSameFolderLogsTheSameLinesAndInsertsNothing) {
    CopiarFormas();
    Importar(Pasta.string() + "/");
    Importar(Pasta.string() + "/");
    const auto uma = Progresso(4, Pasta.string() + "/");
    std::vector<std::string> duas = uma;
    duas.insert(duas.end(), uma.begin(), uma.end());
    EXPECT_EQ(Memo, duas);
    EXPECT_EQ(dialogs.Messages, (std::vector<std::string>{Concluido, Concluido}));
    EXPECT_EQ(Linhas(), LinhasDasFormas);
}

TEST_F(ImportacaoPastaTest, NoteWithItemsStoredBeforeKeepsThemAndGainsOnlyTheMissingOnes) {
    db.Exec(
        "INSERT INTO IMPORTACAO_NOTAS (CHAVE_ACESSO, SEQUENCIA, DESCRICAO_PRODUTO, MONO, CST_E) VALUES "
        "('35260212345678000195550020000010011000100100', 1, 'já gravado', 'S', '70')");
    Copiar("formas/nfe.xml", Pasta);
    Importar();
    const auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0][6], "já gravado");
    EXPECT_EQ(linhas[0][12], "S");
    EXPECT_EQ(linhas[1], LinhasDasFormas[4]);
}

// The last file taken fails: the tenth, and the 25th, past where a run that
// committed part of itself on the way (every 20 files, say) would have kept rows.
TEST_F(ImportacaoPastaTest, FailingLastFileAbortsAndLeavesNothingOfTheFilesBefore) {
    Copiar("formas/nfe.xml", db.Folder());
    Importar(db.Folder().string());  // one committed note the failed runs must not touch
    const auto antes = Linhas();

    for (const int arquivos : {10, 25}) {
        SCOPED_TRACE(arquivos);
        Memo.clear();
        dialogs.Messages.clear();
        const fs::path pasta = Pasta / std::to_string(arquivos);
        GerarPasta(pasta, arquivos, 3);
        char ultimo[32];  // the last by name of GerarPasta's files
        std::snprintf(ultimo, sizeof ultimo, "nfe%05d.xml", arquivos);
        GravarArquivo(pasta / ultimo,
                      "<?xml version=\"1.0\"?><NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide></infNFe></NFe>");
        Importar(pasta.string() + "/");

        EXPECT_EQ(Memo, Progresso(arquivos, pasta.string() + "/"));
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        const std::string prefixo = Abortado + "Erro no arquivo " + std::string(ultimo) + ": ";
        EXPECT_EQ(dialogs.Messages[0].substr(0, prefixo.size()), prefixo);
        EXPECT_GT(dialogs.Messages[0].size(), prefixo.size()) << "the cause is missing";
        EXPECT_EQ(Linhas(), antes);
        EXPECT_FALSE(conexao.InTransaction());
    }
}

// Some issuers write the infNFe Id as the 44 digits alone: that is the key, and
// the same note written with its prefix is the same note.
TEST_F(ImportacaoPastaTest, AnIdWithoutItsPrefixIsTheAccessKeyItself) {
    const std::string nota = NFeGerada(81, 2);
    std::string semPrefixo = nota;
    semPrefixo.replace(semPrefixo.find("Id=\"NFe"), 7, "Id=\"");
    GravarArquivo(Pasta / "sem-prefixo.xml", semPrefixo);
    Importar();
    const auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0][0], ChaveGerada(81));
    EXPECT_EQ(linhas[1][0], ChaveGerada(81));
    EXPECT_EQ(linhas[1][5], "P2");

    GravarArquivo(Pasta / "com-prefixo.xml", nota);
    Importar();
    EXPECT_EQ(dialogs.Messages, (std::vector<std::string>{Concluido, Concluido}));
    EXPECT_EQ(Linhas(), linhas);
}

TEST_F(ImportacaoPastaTest, TakesOnlyXmlFilesAndSkipsASubfolderNamedLikeOne) {
    fs::create_directories(Pasta / "x.xml");
    Copiar("formas/nfe.xml", Pasta / "x.xml");
    GravarArquivo(Pasta / "leia-me.txt", "não é NF-e");
    GravarArquivo(Pasta / "nota.xml.bak", "não é NF-e");
    Importar();
    EXPECT_EQ(Memo, Progresso(0, Pasta.string() + "/"));
    EXPECT_EQ(dialogs.Messages, std::vector<std::string>{Concluido});
    EXPECT_TRUE(Linhas().empty());

    // The mask is matched without regard to case, as the Windows search does.
    fs::copy_file(Fixtures / "formas/nfeproc.xml", Pasta / "NFEPROC.XML");
    Importar();
    EXPECT_EQ(Memo.back(), "Importando n-1");
    EXPECT_EQ(Linhas().size(), 1u);
}

// Copies of one note (one access key), written in the reverse of the order
// Windows lists them: the copy at place p by name holds items 1 to p, each
// described "copia p". So item i is stored from the i-th file by name, and at the
// k-th progress line the files before it by name, and only they, are stored.
// The names tell Windows' order from byte order, from folding ASCII alone, from
// folding to lower case ("_" lies between the capitals and the small letters)
// and from reading a name that is not UTF-8 as Latin-1 (0x9A is "š" in
// Windows-1252, a control character in Latin-1).
TEST_F(ImportacaoPastaTest, TakesTheFilesInTheOrderWindowsListsTheirNames) {
    const std::vector<std::string> porNome = {
        "A.xml", "a.xml", "B.xml", "c.XML", "_x.xml",
        "\xE0.xml",  // "à" in Windows-1252
        "É.xml", "é.xml", "Ê.xml",
        "\x9A.xml",  // "š" in Windows-1252
    };
    const int copias = static_cast<int>(porNome.size());
    for (int p = copias; p >= 1; --p) {
        std::string dets;
        for (int i = 1; i <= p; ++i)
            dets += "<det nItem=\"" + std::to_string(i) + "\"><prod><cProd>P" + std::to_string(i) +
                    "</cProd><xProd>copia " + std::to_string(p) +
                    "</xProd><NCM>87083010</NCM><CFOP>5102</CFOP><qCom>1.0000</qCom><vProd>1.00</vProd></prod></det>";
        GravarArquivo(Pasta / porNome[static_cast<std::size_t>(p - 1)], NFeGeradaComItens(81, "2026-02-07", dets));
    }
    std::vector<std::vector<std::string>> vistas;
    AoRegistrar = [&](const std::string& linha) {
        if (linha.rfind("Importando n-", 0) == 0) vistas.push_back(Descricoes());
    };
    Importar();

    EXPECT_EQ(dialogs.Messages, std::vector<std::string>{Concluido});
    EXPECT_EQ(Memo, Progresso(copias, Pasta.string() + "/"));
    std::vector<std::vector<std::string>> esperadas;
    std::vector<std::string> guardadas;
    for (int k = 1; k <= copias; ++k) {
        esperadas.push_back(guardadas);
        guardadas.push_back("copia " + std::to_string(k));
    }
    EXPECT_EQ(vistas, esperadas);
    EXPECT_EQ(Descricoes(), guardadas);
    for (const Linha& l : Linhas()) EXPECT_EQ(l[0], ChaveGerada(81));
}

TEST_F(ImportacaoPastaTest, EmptyFolderCommitsAndReportsDone) {
    Importar();
    EXPECT_EQ(Memo, std::vector<std::string>{Pasta.string() + "/"});
    EXPECT_EQ(dialogs.Messages, std::vector<std::string>{Concluido});
    EXPECT_FALSE(conexao.InTransaction());
}

// A folder gone between the choice and the search is a failure, not an empty run.
TEST_F(ImportacaoPastaTest, FolderThatCannotBeReadAbortsTheRun) {
    const std::string ausente = (Pasta / "ausente").string() + "/";
    Importar(ausente);
    EXPECT_EQ(Memo, std::vector<std::string>{ausente});
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    const std::string prefixo = Abortado + "Não foi possível ler a pasta " + ausente + ": ";
    EXPECT_EQ(dialogs.Messages[0].substr(0, prefixo.size()), prefixo);
    EXPECT_FALSE(conexao.InTransaction());
}

TEST_F(ImportacaoPastaTest, NoteWithoutItemsStoresNothingAndDoesNotFail) {
    Copiar("sem_itens/sem_itens.xml", Pasta);
    Importar();
    EXPECT_EQ(Memo, Progresso(1, Pasta.string() + "/"));
    EXPECT_EQ(dialogs.Messages, std::vector<std::string>{Concluido});
    EXPECT_TRUE(Linhas().empty());
}

TEST_F(ImportacaoPastaTest, CancelledFolderChoiceDoesNothing) {
    Copiar("formas/nfe.xml", Pasta);
    Importar(std::nullopt);
    EXPECT_TRUE(Memo.empty());
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_FALSE(conexao.Connected());
}

TEST_F(ImportacaoPastaTest, UnreachableDatabaseFailsBeforeTheRunAndReachesTheCaller) {
    Copiar("formas/nfe.xml", Pasta);
    conexao.SetDatabase(db.MissingPath());
    EXPECT_THROW(Importar(), runtime::Exception);
    EXPECT_EQ(Memo, std::vector<std::string>{Pasta.string() + "/"});
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_FALSE(conexao.InTransaction());
}

// ---- bad input: each aborts with its message naming the file, the table unchanged ----

struct TEntradaRuim {
    std::string Caso;
    std::string Arquivo;
    // Writes the file into the folder; returns false when the case cannot be made here.
    std::function<bool(const fs::path&)> Criar;
    std::string Causa;  // expected in the message after the file name; empty = any
    bool CausaInteira = false;  // the cause is Causa exactly, not only holds it
};

void PrintTo(const TEntradaRuim& caso, std::ostream* os) { *os << caso.Caso; }

std::string Binario(std::size_t tamanho) {
    std::string s(tamanho, '\0');
    std::uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

bool Gravar(const fs::path& caminho, const std::string& conteudo) {
    GravarArquivo(caminho, conteudo);
    return true;
}

std::string LerArquivo(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

const fs::path NotaReal = fs::path(NFE_FIXTURE_DIR) / "reader" / "nfeproc_400.xml";
const fs::path NotaSimples = Fixtures / "formas" / "nfe.xml";
const fs::path NotaLeiaute200 = Fixtures / "formas" / "procnfe.xml";

// A fixture note with one of its texts replaced, as a damaged copy holds it.
std::function<bool(const fs::path&)> Danificada(const fs::path& nota, const std::string& de, const std::string& para) {
    return [=](const fs::path& p) {
        std::string texto = LerArquivo(nota);
        const std::size_t onde = texto.find(de);
        if (onde == std::string::npos) throw std::runtime_error(de + " is not in " + nota.string());
        return Gravar(p, texto.replace(onde, de.size(), para));
    };
}

const std::string ChaveReal = "35240512345678000195550010000123451876543210";
const std::string IdLongo = "NFe" + ChaveReal + "12345678901234567890123456";

const std::string Bomba =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
    "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
    "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>\n" +
    [] {
        std::string nota = NFeGerada(77, 1);
        nota = nota.substr(nota.find("<NFe"));
        const std::string produto = "<xProd>Produto 1</xProd>";
        return nota.replace(nota.find(produto), produto.size(), "<xProd>&h;</xProd>");
    }();

// A good note whose first item's amount is the given text.
std::function<bool(const fs::path&)> ComValorDoItem(const std::string& valor) {
    return [valor](const fs::path& p) {
        std::string nota = NFeGerada(81, 2);
        const std::string original = "<vProd>1.25</vProd>";
        return Gravar(p, nota.replace(nota.find(original), original.size(), "<vProd>" + valor + "</vProd>"));
    };
}

const std::vector<TEntradaRuim> EntradasRuins = {
    {"Malformado", "malformado.xml",
     [](const fs::path& p) {
         return Gravar(p, "<?xml version=\"1.0\"?><NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><nNF>1</nNF>"
                          "</infNFe></NFe>");
     },
     ""},
    {"Vazio", "vazio.xml", [](const fs::path& p) { return Gravar(p, ""); }, "List index (0) out of bounds"},
    {"Truncado", "truncado.xml",
     [](const fs::path& p) {
         const std::string nota = NFeGerada(78, 5);
         return Gravar(p, nota.substr(0, nota.size() / 2));
     },
     "Documento NF-e incompleto: o texto acaba antes do fim do elemento NFe"},
    // A whole note, then one cut short, as `cat` leaves a copy cut short.
    {"NotaEOutraCortada", "nota_e_outra_cortada.xml",
     [](const fs::path& p) {
         const std::string cortada = NFeGerada(79, 5);
         return Gravar(p, NFeGerada(78, 5) + cortada.substr(0, cortada.size() * 7 / 10));
     },
     "Documento NF-e incompleto: o texto acaba antes do fim do elemento NFe"},
    // Its bytes hold a "<" whose markup never ends, which could hide a note:
    // refused as the parse of the text refuses it, not taken for a file
    // without notes.
    {"Binario", "binario.xml", [](const fs::path& p) { return Gravar(p, Binario(64 * 1024)); },
     "Start tag expected, '<' not found"},
    {"LinkQuebrado", "ilegivel.xml",
     [](const fs::path& p) {
         fs::create_symlink(p.parent_path() / "nao-existe", p);
         return true;
     },
     "Cannot open file"},
    {"SemPermissao", "sem-permissao.xml",
     [](const fs::path& p) {
         if (geteuid() == 0) return false;  // root reads it anyway
         Gravar(p, NFeGerada(79, 1));
         return chmod(p.c_str(), 0) == 0;
     },
     "Cannot open file"},
    {"BombaDeEntidades", "bomba.xml", [](const fs::path& p) { return Gravar(p, Bomba); }, ""},
    {"SemNFe", "cte.xml",
     [](const fs::path& p) {
         return Gravar(p, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc versao=\"4.00\"><CTe><infCte "
                          "Id=\"CTe35260212345678000195570010000000011000000010\" versao=\"4.00\"/></CTe></cteProc>");
     },
     "List index (0) out of bounds"},
    {"CinquentaMB", "grande.xml",
     [](const fs::path& p) {
         // A readable note padded with a comment: only its size is wrong.
         std::string nota = NFeGerada(80, 1);
         nota += "<!--" + std::string(50u * 1024u * 1024u, ' ') + "-->";
         return Gravar(p, nota);
     },
     "excede o limite de 20 MB"},
    {"AtributosDemais", "atributos.xml",
     [](const fs::path& p) {
         // A readable note but for one tag that libxml2 alone would take seconds over.
         std::string nota = NFeGerada(82, 1);
         std::string atributos;
         for (int i = 0; i < 64000; ++i) atributos += " a" + std::to_string(i) + "=\"\"";
         return Gravar(p, nota.insert(nota.find("<ide>") + 4, atributos));
     },
     "Elemento XML com mais de 64 atributos e declarações de namespace excede o limite de um elemento de NF-e"},
    {"NomeEmWindows1252", "importa\xE7\xE3o.xml", [](const fs::path& p) { return Gravar(p, ""); },
     "List index (0) out of bounds"},
    // Amounts the four-decimal currency cannot hold are refused, not wrapped.
    {"ValorAcimaDaMoeda", "valor-grande.xml", ComValorDoItem("99999999999999999999"),
     "vProd: Invalid currency: \"99999999999999999999\"", true},
    {"ValorAbaixoDaMoeda", "valor-negativo.xml", ComValorDoItem("-1e20"), "vProd: Invalid currency: \"-1e20\"", true},
    // Notes whose rows no period, key or summary would find as they should.
    {"VersaoSemOQuatro", "versao.xml", Danificada(NotaSimples, "versao=\"4.00\"", "versao=\".00\""),
     "Nota sem data de emissão: a versão 0.00 do leiaute a lê de dEmi, que falta ou está vazio", true},
    {"SemDhEmi", "sem-dhemi.xml", Danificada(NotaReal, "<dhEmi>2024-05-14T09:32:10-03:00</dhEmi>", ""),
     "Nota sem data de emissão: a versão 4.00 do leiaute a lê de dhEmi, que falta ou está vazio", true},
    {"DhEmiVazio", "dhemi-vazio.xml",
     Danificada(NotaSimples, "<dhEmi>2026-02-07T23:45:10-03:00</dhEmi>", "<dhEmi> </dhEmi>"),
     "Nota sem data de emissão: a versão 4.00 do leiaute a lê de dhEmi, que falta ou está vazio", true},
    {"Leiaute200SemDEmi", "sem-demi.xml", Danificada(NotaLeiaute200, "<dEmi>2025-12-31</dEmi>", ""),
     "Nota sem data de emissão: a versão 2.00 do leiaute a lê de dEmi, que falta ou está vazio", true},
    {"IdSemON", "id-sem-n.xml", Danificada(NotaReal, "Id=\"NFe", "Id=\"Fe"),
     "Id \"Fe" + ChaveReal + "\" não dá uma chave de acesso de 44 dígitos", true},
    {"IdSemUmDigito", "id-curto.xml",
     Danificada(NotaSimples, "Id=\"NFe35260212345678000195", "Id=\"NFe3526021234567800195"),
     "Id \"NFe3526021234567800195550020000010011000100100\" não dá uma chave de acesso de 44 dígitos", true},
    {"IdComSufixo", "id-sufixo.xml", Danificada(NotaReal, "Id=\"NFe" + ChaveReal, "Id=\"NFe" + ChaveReal + "x"),
     "Id \"NFe" + ChaveReal + "x\" não dá uma chave de acesso de 44 dígitos", true},
    {"IdLongoCitadoCortado", "id-longo.xml", Danificada(NotaReal, "Id=\"NFe" + ChaveReal, "Id=\"" + IdLongo),
     "Id \"" + IdLongo.substr(0, runtime::MaxMessageQuote) + "…\" não dá uma chave de acesso de 44 dígitos", true},
    {"CfopComLetra", "cfop.xml", Danificada(NotaReal, "<CFOP>6403</CFOP>", "<CFOP>64x3</CFOP>"),
     "Item 2: CFOP \"64x3\" não tem 4 dígitos", true},
    {"SemCfop", "sem-cfop.xml", Danificada(NotaSimples, "<CFOP>5405</CFOP>", ""),
     "Item 1: CFOP \"\" não tem 4 dígitos", true},
    {"NcmComLetra", "ncm.xml", Danificada(NotaReal, "<NCM>87083090</NCM>", "<NCM>8708x090</NCM>"),
     "Item 1: NCM \"8708x090\" não tem 2 nem 8 dígitos", true},
    {"NcmSemUmDigito", "ncm-curto.xml", Danificada(NotaSimples, "<NCM>40111000</NCM>", "<NCM>4011100</NCM>"),
     "Item 2: NCM \"4011100\" não tem 2 nem 8 dígitos", true},
};

class ImportacaoEntradaRuimTest : public ImportacaoPastaTest, public ::testing::WithParamInterface<TEntradaRuim> {};

TEST_P(ImportacaoEntradaRuimTest, AbortsNamingTheFileAndLeavesTheTableAsItWas) {
    const TEntradaRuim& caso = GetParam();
    Copiar("formas/nfe.xml", db.Folder());
    Importar(db.Folder().string());
    const auto antes = Linhas();
    ASSERT_FALSE(antes.empty());
    dialogs.Messages.clear();

    if (!caso.Criar(Pasta / caso.Arquivo)) GTEST_SKIP() << "cannot make this input here";
    // A good file first by name, taken before the bad one: its rows must go with the run.
    GravarArquivo(Pasta / "0-boa.xml", NFeGerada(900, 3));
    Importar();
    EXPECT_EQ(Memo.back(), "Importando n-2");

    ASSERT_EQ(dialogs.Messages.size(), 1u);
    const std::string& mensagem = dialogs.Messages[0];
    EXPECT_TRUE(Utf8Valido(mensagem)) << mensagem;
    const std::string nome = caso.Arquivo == "importa\xE7\xE3o.xml" ? "importação.xml" : caso.Arquivo;
    const std::string prefixo = Abortado + "Erro no arquivo " + nome + ": ";
    EXPECT_EQ(mensagem.substr(0, prefixo.size()), prefixo);
    const std::string causa = mensagem.substr(std::min(prefixo.size(), mensagem.size()));
    EXPECT_FALSE(causa.empty());
    if (caso.CausaInteira) {
        EXPECT_EQ(causa, caso.Causa);
    } else if (!caso.Causa.empty()) {
        EXPECT_NE(causa.find(caso.Causa), std::string::npos) << causa;
    }
    EXPECT_EQ(Linhas(), antes);
    EXPECT_FALSE(conexao.InTransaction());
}

INSTANTIATE_TEST_SUITE_P(Entradas, ImportacaoEntradaRuimTest, ::testing::ValuesIn(EntradasRuins),
                         [](const auto& info) { return info.param.Caso; });

// The layout version is written with "." and two decimals whatever the locale
// writes numbers with: here a 3.10 note without dhEmi, read under Brazil's
// locale and its decimal comma.
TEST_F(ImportacaoPastaTest, TheVersionInTheDateRefusalIsWrittenWithAPointUnderADecimalComma) {
    struct TLocaleDoBrasil {
        const std::string Locale = std::setlocale(LC_ALL, nullptr);
        const runtime::TFormatSettings Formato = runtime::FormatSettings();
        ~TLocaleDoBrasil() {
            runtime::FormatSettings() = Formato;
            std::setlocale(LC_ALL, Locale.c_str());
        }
    } restaurar;
    ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "the pt_BR.UTF-8 locale is missing";
    runtime::FormatSettings().DecimalSeparator = ',';
    runtime::FormatSettings().ThousandSeparator = '.';
    Danificada(fs::path(NFE_FIXTURE_DIR) / "reader" / "procnfe_310.xml", "<dhEmi>2019-03-20T14:05:00-03:00</dhEmi>",
               "")(Pasta / "procnfe_310.xml");
    Importar();
    EXPECT_EQ(dialogs.Messages,
              std::vector<std::string>{Abortado +
                                       "Erro no arquivo procnfe_310.xml: Nota sem data de emissão: a versão 3.10 do "
                                       "leiaute a lê de dhEmi, que falta ou está vazio"});
}

// The notes the damaged copies above come from, and what the checks let pass:
// a real-like nfeProc of layout 4.00, a procNFe of 3.10 written in ISO-8859-1
// whose service item has the NCM "00", and an item without NCM.
TEST_F(ImportacaoPastaTest, NotesThatPassTheChecksStoreAsTheyAreWritten) {
    fs::copy_file(NotaReal, Pasta / "nfeproc_400.xml");
    fs::copy_file(fs::path(NFE_FIXTURE_DIR) / "reader" / "procnfe_310.xml", Pasta / "procnfe_310.xml");
    GravarArquivo(Pasta / "sem-ncm.xml",
                  NFeGeradaComItens(82, "2026-02-07",
                                    "<det nItem=\"1\"><prod><cProd>S-1</cProd><xProd>Frete</xProd><CFOP>5353</CFOP>"
                                    "<qCom>1.0000</qCom><vProd>19.99</vProd></prod></det>"));
    Importar();
    EXPECT_EQ(dialogs.Messages, std::vector<std::string>{Concluido});
    const std::string chave310 = "35190312345678000195550010000007891000012349";
    const std::vector<Linha> esperadas = {
        {chave310, "789", "1", "2019-03-20", "1", "0001", "Pneu 175/70 R13", "40111000", "", "1159.6000", "5405",
         "55", "N", "<null>", "<null>", "<null>"},
        {chave310, "789", "1", "2019-03-20", "2", "S-10", "Servico de montagem e balanceamento", "00", "", "60.0000",
         "5933", "55", "N", "<null>", "<null>", "<null>"},
        {chave310, "789", "1", "2019-03-20", "3", "0002", "Valvula de pneu", "84813000", "", "20.0000", "5405", "55",
         "N", "<null>", "<null>", "<null>"},
        {ChaveReal, "12345", "1", "2024-05-14", "1", "FR-1020", "PASTILHA DE FREIO DIANTEIRA", "87083090", "",
         "255.0000", "6102", "55", "N", "<null>", "<null>", "<null>"},
        {ChaveReal, "12345", "1", "2024-05-14", "2", "AM-3300", "AMORTECEDOR TRASEIRO PAR", "87088000", "01",
         "240.0000", "6403", "55", "N", "<null>", "<null>", "<null>"},
        {ChaveReal, "12345", "1", "2024-05-14", "3", "FL-0077", "FILTRO DE ÓLEO", "84212300", "", "80.0000", "6102",
         "55", "N", "<null>", "<null>", "<null>"},
        {ChaveGerada(82), "82", "1", "2026-02-07", "1", "S-1", "Frete", "", "", "19.9900", "5353", "55", "N",
         "<null>", "<null>", "<null>"},
    };
    EXPECT_EQ(Linhas(), esperadas);
}

// ---- a process killed in the middle of a run ----

const char* const VarBanco = "NFE_IMPORTACAO_FILHO_BANCO";
const char* const VarPasta = "NFE_IMPORTACAO_FILHO_PASTA";
const char* const VarLog = "NFE_IMPORTACAO_FILHO_LOG";
// The file at whose progress line the child stops, and what it writes down then.
const std::string LinhaDaParada = "Importando n-20";
const std::string ParadaNaTransacao = "parado dentro da transação da importação, com linhas: ";

// The child of the test below: this program started again with only this test,
// importing the folder it is given and writing each log line to a file. At the
// progress line of its 20th file, with the rows of the 19 before it written in
// the run's transaction, it writes down the rows its transaction sees and stops
// itself (SIGSTOP), so the parent, which waits for that stop, kills it there
// whatever the machine runs first.
TEST(ImportacaoPastaFilho, ImportaAPastaDadaAteSerMorto) {
    const char* banco = std::getenv(VarBanco);
    if (!banco) GTEST_SKIP() << "runs only as the child of KilledRunLeavesTheDatabaseReadableWithNoneOfItsRows";
    TFakeDialogs dialogs;
    dialogs.Directories.push_back(std::getenv(VarPasta));
    platform::TDbConnection conexao;
    conexao.SetDatabase(banco);
    conexao.SetUser("SYSDBA");
    platform::TDbQuery query(&conexao);
    nfe::xml::TNFeComponente componente;
    platform::TSelectDirectoryDialog dialogo;
    std::ofstream log(std::getenv(VarLog));
    app::ImportarPasta(
        dialogo,
        [&](const std::string& linha) {
            log << linha << std::endl;
            if (linha != LinhaDaParada) return;
            if (conexao.InTransaction()) {
                platform::TDbQuery contagem(&conexao);
                contagem.SQL().SetText("SELECT COUNT(*) FROM IMPORTACAO_NOTAS");
                contagem.Open();
                log << ParadaNaTransacao << contagem.Fields(0).AsInteger() << std::endl;
            }
            raise(SIGSTOP);
        },
        conexao, query, componente.NotasFiscais());
    FAIL() << "the run ended without being killed";
}

std::vector<std::string> LinhasDoArquivo(const fs::path& arquivo) {
    std::ifstream in(arquivo);
    std::vector<std::string> linhas;
    for (std::string l; std::getline(in, l);) linhas.push_back(l);
    return linhas;
}

TEST_F(ImportacaoPastaTest, KilledRunLeavesTheDatabaseReadableWithNoneOfItsRows) {
    Copiar("formas/nfe.xml", db.Folder());
    Importar(db.Folder().string());
    const auto antes = Linhas();
    conexao.Disconnect();  // the embedded engine lets one process at a time open the file

    const fs::path grande = db.Folder() / "grande";
    constexpr int Arquivos = 40, Itens = 5;
    GerarPasta(grande, Arquivos, Itens);
    const fs::path log = db.Folder() / "filho.log";
    const fs::path saida = db.Folder() / "filho.out";

    const pid_t filho = IniciarFilho("ImportacaoPastaFilho.*",
                                     {std::string(VarBanco) + "=" + db.Path(),
                                      std::string(VarPasta) + "=" + grande.string(),
                                      std::string(VarLog) + "=" + log.string()},
                                     {}, saida);
    ASSERT_GT(filho, 0);

    // Waits, without a bound of its own, until the child stops itself or ends;
    // a child that hangs before its 20th file is ended by CTest's timeout.
    int parada = 0;
    const pid_t visto = waitpid(filho, &parada, WUNTRACED);
    int status = 0;
    kill(filho, SIGKILL);
    waitpid(filho, &status, 0);
    ASSERT_EQ(visto, filho);
    ASSERT_TRUE(WIFSTOPPED(parada) && WSTOPSIG(parada) == SIGSTOP)
        << "the child ended without stopping at its 20th file:\n" << LerArquivo(saida);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << LerArquivo(saida);
    std::vector<std::string> esperado = Progresso(20, grande.string() + "/");
    esperado.push_back(ParadaNaTransacao + std::to_string(antes.size() + 19u * Itens));
    ASSERT_EQ(LinhasDoArquivo(log), esperado) << "the child was not killed at its 20th file, in the run's transaction";

    EXPECT_EQ(Linhas(), antes);
    // The database takes a new run, which finds none of the killed run's items.
    Memo.clear();
    Importar(grande.string());
    EXPECT_EQ(Memo, Progresso(Arquivos, grande.string() + "/"));
    EXPECT_EQ(dialogs.Messages.back(), Concluido);
    EXPECT_EQ(Linhas().size(), antes.size() + static_cast<std::size_t>(Arquivos * Itens));
}

}  // namespace
}  // namespace nfe::test

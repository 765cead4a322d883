// Folder import throughput, run by hand in a Release build:
//
//   bench_import [SQL ...]
//
// Generates 2,000 files of 10 items each and times, each on a database of its own
// created from db/ddl.sql (every SQL argument is run on each database first, to
// try another index):
//   1. the baseline: the same files parsed, and one prepared insert per row, in
//      one transaction, with no duplicate test;
//   2. the import into a fresh table;
//   3. the import into a table already holding 500,000 rows.
// Targets: import at most 2 x the baseline's time, the pre-filled table at most
// 1.25 x the fresh one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "../tests/app/NFeGerada.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "Dialogs.h"
#include "ImportacaoPasta.h"
#include "NFe.Classes.h"
#include "NFeComponente.h"
#include "NFeNotasFiscais.h"

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

// Importar requires exactly this many files times items as new rows, here 2,000 x 10 = 20,000;
// changing either constant changes what every import must store.
constexpr int Arquivos = 2000;
constexpr int ItensPorArquivo = 10;
// PreencherBanco can make at most 1,000,000 rows, since its indices are built from two counters of
// 0 to 999 (999 * 1000 + 999 = 999,999 is the largest).
constexpr int LinhasPreexistentes = 500000;
// With three rounds, Mediana returns the middle one of the three sorted times.
constexpr int Rodadas = 3;

// Two levels above this source file's folder, taken from the compile-time path; CriarBanco runs
// scripts/create-db from here, so the bench must run where that path still exists.
const fs::path Fonte = fs::path(__FILE__).parent_path().parent_path();

// Answers the folder choice and keeps the message boxes.
class TDialogos : public platform::IDialogs {
public:
    // The folder SelectDirectory answers with, set by Importar before each import.
    std::string Pasta;
    // Both messages and errors land here, in order, so Importar can compare the whole list against
    // the one success message.
    std::vector<std::string> Mensagens;
    void ShowMessage(const std::string& text) override { Mensagens.push_back(text); }
    void ShowError(const std::string& message) override { Mensagens.push_back(message); }
    std::optional<std::string> SelectDirectory(const std::string&, const std::string&) override { return Pasta; }
    std::optional<runtime::TDateTime> ExecuteCalendar(const platform::TCalendarRequest&) override {
        return std::nullopt;
    }
};

struct TPastaTemporaria {
    fs::path Caminho;
    TPastaTemporaria() {
        std::string modelo = (fs::temp_directory_path() / "nfe-bench-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the path is built in a
        // mutable string first.
        if (!mkdtemp(modelo.data())) throw std::runtime_error("cannot create a temporary folder");
        Caminho = modelo;
    }
    ~TPastaTemporaria() {
        // The error_code form of remove_all does not throw, so the cleanup cannot raise an
        // exception during unwinding.
        std::error_code ignorado;
        fs::remove_all(Caminho, ignorado);
    }
};

// A connection to one of the bench's databases with the embedded engine's user.
void Configurar(platform::TDbConnection& conexao, const std::string& banco) {
    conexao.SetDatabase(banco);
    conexao.SetUser("SYSDBA");
}

void CriarBanco(const std::string& arquivo, const std::vector<std::string>& extras) {
    // Both paths are quoted for the shell and the script's output is discarded; only a nonzero
    // exit status is treated as failure.
    const std::string comando = "\"" + (Fonte / "scripts/create-db").string() + "\" \"" + arquivo + "\" >/dev/null";
    if (std::system(comando.c_str()) != 0) throw std::runtime_error("scripts/create-db failed for " + arquivo);
    platform::TDbConnection conexao;
    Configurar(conexao, arquivo);
    platform::TDbQuery q(&conexao);
    // Each extra statement runs, in the order given, on every database the bench creates, so an
    // index under trial is present in both the fresh and the pre-filled table.
    for (const std::string& sql : extras) {
        q.SQL().SetText(sql);
        q.ExecSQL();
    }
}

// Rows of other notes (ten items each), written by the engine itself so filling takes seconds.
void PreencherBanco(platform::TDbConnection& conexao, int linhas) {
    platform::TDbQuery q(&conexao);
    q.SQL().SetText(
        "INSERT INTO IMPORTACAO_NOTAS (NUMERO_NOTA, SERIE, DATA_EMISSAO, CHAVE_ACESSO, SEQUENCIA, CODIGO_PRODUTO, "
        "DESCRICAO_PRODUTO, NCM_PRODUTO, EXTIPI_PRODUTO, VALOR_LIQUIDO, CFOP, MODELO, MONO) "
        "WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999), "
        "L (I) AS (SELECT A.I * 1000 + B.I FROM N A CROSS JOIN N B WHERE A.I * 1000 + B.I < " +
        std::to_string(linhas) +
        ") SELECT I / 10 + 1, '1', DATE '2025-01-01' + MOD(I, 365), '4125' || LPAD(I / 10, 40, '0'), "
        "MOD(I, 10) + 1, 'P' || MOD(I, 10), 'Produto antigo', '87083010', '', 1.25, '5102', 55, 'N' FROM L");
    q.ExecSQL();
}

double Segundos(const std::function<void()>& trabalho) {
    const auto inicio = Relogio::now();
    trabalho();
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

std::vector<fs::path> ArquivosDaPasta(const fs::path& pasta) {
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(pasta)) arquivos.push_back(e.path());
    return arquivos;
}

// Parse every file; when an insert is given, run it for every item.
long Base(const std::vector<fs::path>& arquivos, platform::TDbQuery* insercao) {
    nfe::xml::TNFeComponente componente;
    nfe::xml::TNotasFiscais& notas = componente.NotasFiscais();
    long itens = 0;
    for (const fs::path& arquivo : arquivos) {
        // Cleared before each file, so the loop below sees only that file's notes.
        notas.Limpar();
        notas.CarregarArquivo(arquivo.string());
        for (int d = 0; d < notas.Count(); ++d) {
            const nfe::model::TNFe& nfe = notas.ObterItem(d).NFe;
            // Items are counted even when there is no insert, so the parse-only pass reports the
            // same count.
            for (int i = 0; i < nfe.det.Count(); ++i, ++itens) {
                if (!insercao) continue;
                const nfe::model::TProd& prod = nfe.det.ObterItem(i).prod;
                app::DefinirParametrosDoItem(*insercao, nfe, nfe::model::ChaveAcessoDoId(nfe.infNFe.Id), prod);
                insercao->ExecSQL();
            }
        }
    }
    return itens;
}

std::int64_t ContarLinhas(platform::TDbConnection& conexao) {
    platform::TDbQuery q(&conexao);
    q.SQL().SetText("SELECT COUNT(*) AS N FROM IMPORTACAO_NOTAS");
    q.Open();
    return q.FieldByName("N").AsInteger();
}

double Importar(const std::string& banco, const fs::path& pasta, TDialogos& dialogos) {
    platform::TDbConnection conexao;
    Configurar(conexao, banco);
    platform::TDbQuery query(&conexao);
    nfe::xml::TNFeComponente componente;
    platform::TSelectDirectoryDialog dialogo;
    // The count is taken before the import so the check below also holds on the pre-filled copy.
    const std::int64_t antes = ContarLinhas(conexao);
    dialogos.Pasta = pasta.string();
    // Cleared so only this import's messages are compared.
    dialogos.Mensagens.clear();
    const double s = Segundos([&] {
        app::ImportarPasta(dialogo, [](const std::string&) {}, conexao, query, componente.NotasFiscais());
    });
    // Success is exactly one message, "Processamento concluído!"; an error or any extra message
    // fails the run, reporting the first message received.
    if (dialogos.Mensagens != std::vector<std::string>{"Processamento concluído!"})
        throw std::runtime_error("import failed: " + (dialogos.Mensagens.empty() ? "" : dialogos.Mensagens[0]));
    if (ContarLinhas(conexao) - antes != static_cast<std::int64_t>(Arquivos) * ItensPorArquivo)
        throw std::runtime_error("import stored an unexpected number of rows");
    return s;
}

void Linha(const char* nome, long itens, double s) {
    std::printf("%-40s %8ld items %8.3f s %10.0f items/s\n", nome, itens, s, itens / s);
}

// The vector is taken by value so that sorting leaves the caller's order intact; with an even
// count this returns the upper of the two middle values.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TempoBase(const std::string& banco, const std::vector<fs::path>& arquivos) {
    platform::TDbConnection conexao;
    Configurar(conexao, banco);
    conexao.Connect();
    platform::TDbQuery insercao(&conexao);
    insercao.SQL().SetText(app::SqlInsercaoItem);
    // The timing covers the transaction's start, every insert and the single commit.
    return Segundos([&] {
        conexao.StartTransaction();
        Base(arquivos, &insercao);
        conexao.Commit();
    });
}

}  // namespace

int main(int argc, char** argv) try {
    const std::vector<std::string> extras(argv + 1, argv + argc);
    TPastaTemporaria tmp;
    const fs::path pasta = tmp.Caminho / "notas";
    nfe::test::GerarPasta(pasta, Arquivos, ItensPorArquivo);
    const std::vector<fs::path> arquivos = ArquivosDaPasta(pasta);
    const long itens = static_cast<long>(Arquivos) * ItensPorArquivo;

    // Each measurement runs on a fresh copy of one of two databases.
    const fs::path vazio = tmp.Caminho / "VAZIO.FDB";
    const fs::path cheio = tmp.Caminho / "CHEIO.FDB";
    // The fresh database is created once and the full one copied from it, so both carry the same
    // extra statements.
    CriarBanco(vazio.string(), extras);
    fs::copy_file(vazio, cheio);
    {
        platform::TDbConnection conexao;
        Configurar(conexao, cheio.string());
        // The fill is timed only for information; it is not part of any measurement.
        const double s = Segundos([&] { PreencherBanco(conexao, LinhasPreexistentes); });
        std::printf("filled %d rows in %.1f s\n", LinhasPreexistentes, s);
    }
    const fs::path copia = tmp.Caminho / "COPIA.FDB";
    // Every measurement overwrites the same COPIA.FDB from a pristine source, so no run sees rows
    // that an earlier one stored.
    auto Copia = [&](const fs::path& de) {
        fs::copy_file(de, copia, fs::copy_options::overwrite_existing);
        return copia.string();
    };

    // An untimed parse first, so that the first round does not also pay for reading the files from
    // disk.
    Base(arquivos, nullptr);  // the files into the page cache
    TDialogos dialogos;
    platform::TScopedDialogs instalados(dialogos);
    std::vector<double> parse, base, novo, preenchido;
    // Within each round the four measurements follow each other, so a change in the machine's load
    // falls on all of them alike.
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        parse.push_back(Segundos([&] { Base(arquivos, nullptr); }));
        base.push_back(TempoBase(Copia(vazio), arquivos));
        novo.push_back(Importar(Copia(vazio), pasta, dialogos));
        preenchido.push_back(Importar(Copia(cheio), pasta, dialogos));
    }

    std::printf("%d files x %d items, median of %d rounds\n", Arquivos, ItensPorArquivo, Rodadas);
    Linha("parse only", itens, Mediana(parse));
    Linha("baseline (parse + prepared insert)", itens, Mediana(base));
    Linha("import, fresh table", itens, Mediana(novo));
    Linha("import, table of 500000 rows", itens, Mediana(preenchido));
    // Both ratios compare medians, and each is printed next to the target from the file's header.
    std::printf("import / baseline          %.2f (target <= 2.00)\n", Mediana(novo) / Mediana(base));
    std::printf("pre-filled / fresh import  %.2f (target <= 1.25)\n", Mediana(preenchido) / Mediana(novo));
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "bench_import: %s\n", e.what());
    return 1;
}

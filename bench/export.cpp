// Export throughput and memory, run by hand in a Release build:
//
//   bench_export [ROWS]
//   bench_export --um nosso|par ROWS     (one road in this process, for a profiler)
//
// Builds a sheet of ROWS (100,000 by default) rows x 6 columns of NF-e-like texts
// (CFOP, NCM, a 40-character description, a value "1234,50", a date, a CST) under a
// bold header and saves it as .xlsx, once through our workbook and writer and once
// through libxlsxwriter with its default options and a bold format. Each road runs
// in a child process of its own, so the peak resident memory reported is that
// road's alone; the best of five alternating passes is kept. Then our road alone
// at ten times the rows, to show that the writer's memory beyond the model's cells
// stays flat.
// Targets: time ratio ours / libxlsxwriter at most 1.0, peak-memory ratio at most 1.0.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xlsxwriter.h>

#include "Spreadsheet.h"

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

constexpr int Colunas = 6;
constexpr int Passadas = 5;
const char* const Titulos[Colunas] = {"CFOP", "NCM", "Descrição", "Valor", "Data", "CST"};

// The text of one body cell; deterministic so both roads write the same sheet.
std::string Celula(int linha, int coluna) {
    static const char* const Cfops[] = {"5102", "5405", "6102", "5656", "1102", "2102"};
    char s[64];
    switch (coluna) {
        case 0: return Cfops[linha % 6];
        case 1: std::snprintf(s, sizeof s, "%08d", 27101259 + (linha % 997) * 13); return s;
        case 2: {
            std::snprintf(s, sizeof s, "PRODUTO DE REVENDA CODIGO %06d LOTE %04d", linha % 1000000, linha % 9973);
            std::string d(s);
            d.resize(40, ' ');
            return d;
        }
        case 3: std::snprintf(s, sizeof s, "%d,%02d", 1 + linha % 99999, linha % 100); return s;
        case 4: std::snprintf(s, sizeof s, "%02d/%02d/2026", 1 + linha % 28, 1 + linha % 12); return s;
        default: return (linha % 3 == 0) ? "04" : (linha % 3 == 1 ? "06" : "01");
    }
}

void Nosso(const std::string& arquivo, int linhas) {
    using namespace spreadsheet::model;
    auto livro = std::make_unique<TsWorkbook>();
    TsWorksheet* folha = livro->NewWorksheet("Dados_Exportados", false);
    for (int c = 0; c < Colunas; ++c) {
        folha->SetTextAt(0, c, Titulos[c]);
        folha->SetFontStyleAt(0, c, TsFontStyles{fsbBold});
    }
    for (int r = 1; r <= linhas; ++r)
        for (int c = 0; c < Colunas; ++c) folha->SetTextAt(r, c, Celula(r, c));
    livro->WriteToFile(arquivo, static_cast<std::int32_t>(sfOOXML), true);
}

void Par(const std::string& arquivo, int linhas) {
    lxw_workbook* livro = workbook_new(arquivo.c_str());
    if (!livro) throw std::runtime_error("libxlsxwriter: cannot create the workbook");
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Dados_Exportados");
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    for (int c = 0; c < Colunas; ++c) worksheet_write_string(folha, 0, c, Titulos[c], negrito);
    for (int r = 1; r <= linhas; ++r)
        for (int c = 0; c < Colunas; ++c) worksheet_write_string(folha, r, c, Celula(r, c).c_str(), nullptr);
    if (workbook_close(livro) != LXW_NO_ERROR) throw std::runtime_error("libxlsxwriter: save failed");
}

struct TMedida {
    double Segundos = 0;
    long PicoKb = 0;
};

// Runs one road in a child process: its time is measured inside, its peak
// resident memory by the parent from the child's own usage.
TMedida Rodar(const char* estrada, int linhas, const fs::path& pasta) {
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error("pipe");
    const pid_t filho = fork();
    if (filho < 0) throw std::runtime_error("fork");
    if (filho == 0) {
        close(canal[0]);
        const std::string arquivo = (pasta / (std::string(estrada) + ".xlsx")).string();
        double segundos = -1;
        try {
            const auto inicio = Relogio::now();
            if (std::strcmp(estrada, "nosso") == 0)
                Nosso(arquivo, linhas);
            else
                Par(arquivo, linhas);
            segundos = std::chrono::duration<double>(Relogio::now() - inicio).count();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", estrada, e.what());
        }
        if (write(canal[1], &segundos, sizeof segundos) != sizeof segundos) _exit(2);
        _exit(segundos < 0 ? 1 : 0);
    }
    close(canal[1]);
    TMedida m;
    if (read(canal[0], &m.Segundos, sizeof m.Segundos) != sizeof m.Segundos) m.Segundos = -1;
    close(canal[0]);
    int estado = 0;
    rusage uso{};
    wait4(filho, &estado, 0, &uso);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0 || m.Segundos < 0)
        throw std::runtime_error(std::string("the road ") + estrada + " failed");
    m.PicoKb = uso.ru_maxrss;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    // "--um nosso|par ROWS" runs one road in this process, for a profiler.
    if (argc > 3 && std::strcmp(argv[1], "--um") == 0) {
        const std::string arquivo = (fs::temp_directory_path() / "nfe-bench-export-um.xlsx").string();
        if (std::strcmp(argv[2], "nosso") == 0)
            Nosso(arquivo, std::atoi(argv[3]));
        else
            Par(arquivo, std::atoi(argv[3]));
        fs::remove(arquivo);
        return 0;
    }
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::string modelo = (fs::temp_directory_path() / "nfe-bench-export-XXXXXX").string();
    if (!mkdtemp(modelo.data())) return 1;
    const fs::path pasta = modelo;
    try {
        TMedida nosso{1e9, 0}, par{1e9, 0};
        for (int i = 0; i < Passadas; ++i) {
            const TMedida a = Rodar("nosso", linhas, pasta);
            const TMedida b = Rodar("par", linhas, pasta);
            nosso.Segundos = std::min(nosso.Segundos, a.Segundos);
            par.Segundos = std::min(par.Segundos, b.Segundos);
            nosso.PicoKb = std::max(nosso.PicoKb, a.PicoKb);
            par.PicoKb = std::max(par.PicoKb, b.PicoKb);
        }
        std::printf("%d rows x %d columns, best of %d passes\n", linhas, Colunas, Passadas);
        std::printf("ours          %.3f s  peak %ld MB\n", nosso.Segundos, nosso.PicoKb / 1024);
        std::printf("libxlsxwriter %.3f s  peak %ld MB\n", par.Segundos, par.PicoKb / 1024);
        std::printf("ratio ours / libxlsxwriter: time %.2f, peak memory %.2f\n", nosso.Segundos / par.Segundos,
                    static_cast<double>(nosso.PicoKb) / static_cast<double>(par.PicoKb));
        const TMedida grande = Rodar("nosso", linhas * 10, pasta);
        std::printf("ours at %d rows: %.3f s  peak %ld MB\n", linhas * 10, grande.Segundos, grande.PicoKb / 1024);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_export: %s\n", e.what());
        fs::remove_all(pasta);
        return 1;
    }
    fs::remove_all(pasta);
    return 0;
}

// Export throughput and memory, run by hand in a Release build:
//
//   bench_export [--limpas N] [ROWS ...]    (100000 and 1000000 by default)
//   bench_export --um ROAD ROWS [N]         (one road in this process, for a profiler)
//
// Writes a sheet of ROWS rows x 6 invoice-like text columns (a 44-digit access
// key, a date, a note number, a CNPJ, a company name with accents and "&", an
// amount) under a bold header as .xlsx, by four roads:
//   exportacao  our writer in virtual mode, each cell handed over as it is
//               written (OnWriteCellData, a bold style cell for the header), as
//               the grid export does;
//   modelo      our workbook built cell by cell, then saved;
//   lxw         libxlsxwriter with its default options;
//   lxw-cm      libxlsxwriter in its constant-memory mode.
// With --limpas N (or N after --um), N body cells spread evenly over the sheet
// end in a control byte, so the writer cleans and logs each of them.
// Each road runs in a child process of its own, so the peak resident memory
// reported is that road's alone; the roads alternate, five passes each, and
// every road keeps its best time and its highest peak.
// Targets: the export road at most 0.85 x lxw-cm's time, at most 16 MB at
// 1,000,000 rows and no more than 4 MB above its 100,000-row peak.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xlsxwriter.h>

#include "Spreadsheet.h"

namespace {

namespace fs = std::filesystem;
namespace ss = spreadsheet::model;
using Relogio = std::chrono::steady_clock;

constexpr int Colunas = 6;
constexpr int Passadas = 5;
// Every how many body cells one needs cleaning; 0 for none.
long PassoLimpas = 0;
const char* const Titulos[Colunas] = {"Chave de acesso", "Emissão", "Número", "CNPJ do emitente",
                                      "Razão social", "Valor (R$)"};

// The decimal digits of value, at least width of them (zeros in front).
void Digitos(std::string& s, unsigned value, int width) {
    char b[12];
    int n = 0;
    do {
        b[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; n < width; --width) s += '0';
    while (n > 0) s += b[--n];
}

// The text of one body cell into a buffer the caller reuses; deterministic, so
// every road writes the same sheet, and cheap, so that the roads' own work is
// what the figures show.
void Celula(std::string& s, int linha, int coluna) {
    static const char* const Nomes[] = {"COMÉRCIO DE ALIMENTOS SÃO JOSÉ & FILHOS LTDA ",
                                        "DISTRIBUIDORA DE BEBIDAS AÇAÍ & CIA ",
                                        "FARMÁCIA POPULAR DO POVO LTDA ME ",
                                        "AUTO PEÇAS IRMÃOS GONÇALVES & ASSOCIADOS "};
    const auto l = static_cast<unsigned>(linha);
    s.clear();
    switch (coluna) {
        case 0:  // the 44-digit access key
            s += "35260212345678000190550010";
            Digitos(s, l, 9);
            s += '1';
            Digitos(s, l % 9999991, 8);
            break;
        case 1:
            Digitos(s, 1 + l % 28, 2);
            s += '/';
            Digitos(s, 1 + l % 12, 2);
            s += "/2026";
            break;
        case 2: Digitos(s, 100000 + l, 1); break;
        case 3:  // a CNPJ, 12.345.678/0001-90
            Digitos(s, 10 + l % 89, 2);
            s += '.';
            Digitos(s, l % 1000, 3);
            s += '.';
            Digitos(s, (l * 7) % 1000, 3);
            s += "/0001-";
            Digitos(s, l % 100, 2);
            break;
        case 4:
            s += Nomes[l % 4];
            Digitos(s, l % 5000, 1);
            break;
        default:
            Digitos(s, 1 + l % 99999, 1);
            s += '.';
            Digitos(s, l % 100, 2);
            break;
    }
    if (PassoLimpas > 0 && ((static_cast<long>(linha) - 1) * Colunas + coluna) % PassoLimpas == 0) s += '\x01';
}

// The step for n cells to clean among a sheet's body cells.
void Limpas(long n, int linhas) {
    PassoLimpas = n > 0 ? std::max(1L, static_cast<long>(linhas) * Colunas / n) : 0;
}

void Exportacao(const std::string& arquivo, int linhas) {
    auto livro = std::make_unique<ss::TsWorkbook>();
    livro->Options.Include(ss::boVirtualMode);
    ss::TsWorksheet* folha = livro->NewWorksheet("Dados_Exportados", false);
    ss::TCell negrito;
    folha->SetFontStyleOfCell(&negrito, ss::TsFontStyles{ss::fsbBold});
    folha->VirtualRowCount = static_cast<std::uint32_t>(linhas) + 1;
    folha->VirtualColCount = Colunas;
    std::string texto;
    folha->OnWriteCellData = [&](ss::TsWorksheet*, std::uint32_t linha, std::uint32_t coluna,
                                 ss::TsVirtualCellValue& valor, ss::TCell*& estilo) {
        if (linha == 0) {
            valor = std::string(Titulos[coluna]);
            estilo = &negrito;
            return;
        }
        Celula(texto, static_cast<int>(linha), static_cast<int>(coluna));
        valor = texto;  // a fresh text per cell, as a field's value is
    };
    livro->WriteToFile(arquivo, static_cast<std::int32_t>(ss::sfOOXML), true);
}

void Modelo(const std::string& arquivo, int linhas) {
    auto livro = std::make_unique<ss::TsWorkbook>();
    ss::TsWorksheet* folha = livro->NewWorksheet("Dados_Exportados", false);
    for (int c = 0; c < Colunas; ++c) {
        folha->SetTextAt(0, c, Titulos[c]);
        folha->SetFontStyleAt(0, c, ss::TsFontStyles{ss::fsbBold});
    }
    std::string texto;
    for (int r = 1; r <= linhas; ++r)
        for (int c = 0; c < Colunas; ++c) {
            Celula(texto, r, c);
            folha->SetTextAt(r, c, texto);
        }
    livro->WriteToFile(arquivo, static_cast<std::int32_t>(ss::sfOOXML), true);
}

void Lxw(const std::string& arquivo, int linhas, bool constante) {
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = constante ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* livro = workbook_new_opt(arquivo.c_str(), &opcoes);
    if (!livro) throw std::runtime_error("libxlsxwriter: cannot create the workbook");
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Dados_Exportados");
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    for (int c = 0; c < Colunas; ++c) worksheet_write_string(folha, 0, c, Titulos[c], negrito);
    std::string texto;
    for (int r = 1; r <= linhas; ++r)
        for (int c = 0; c < Colunas; ++c) {
            Celula(texto, r, c);
            worksheet_write_string(folha, r, c, texto.c_str(), nullptr);
        }
    if (workbook_close(livro) != LXW_NO_ERROR) throw std::runtime_error("libxlsxwriter: save failed");
}

struct TEstrada {
    const char* Nome;
    void (*Rodar)(const std::string&, int);
};
const TEstrada Estradas[] = {
    {"exportacao", Exportacao},
    {"modelo", Modelo},
    {"lxw", [](const std::string& a, int l) { Lxw(a, l, false); }},
    {"lxw-cm", [](const std::string& a, int l) { Lxw(a, l, true); }},
};

struct TMedida {
    double Segundos = 1e9;
    long PicoKb = 0;
};

// Runs one road in a child process: its time is measured inside, its peak
// resident memory by the parent from the child's own usage.
TMedida Rodar(const TEstrada& estrada, int linhas, const fs::path& pasta) {
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error("pipe");
    const pid_t filho = fork();
    if (filho < 0) throw std::runtime_error("fork");
    if (filho == 0) {
        close(canal[0]);
        const std::string arquivo = (pasta / (std::string(estrada.Nome) + ".xlsx")).string();
        double segundos = -1;
        try {
            const auto inicio = Relogio::now();
            estrada.Rodar(arquivo, linhas);
            segundos = std::chrono::duration<double>(Relogio::now() - inicio).count();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", estrada.Nome, e.what());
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
        throw std::runtime_error(std::string("the road ") + estrada.Nome + " failed");
    m.PicoKb = uso.ru_maxrss;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--um") == 0) {
        const std::string arquivo = (fs::temp_directory_path() / "nfe-bench-export-um.xlsx").string();
        if (argc > 4) Limpas(std::atol(argv[4]), std::atoi(argv[3]));
        for (const TEstrada& e : Estradas)
            if (std::strcmp(argv[2], e.Nome) == 0) e.Rodar(arquivo, std::atoi(argv[3]));
        fs::remove(arquivo);
        return 0;
    }
    long limpas = 0;
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--limpas") == 0 && i + 1 < argc) limpas = std::atol(argv[++i]);
        else tamanhos.push_back(std::atoi(argv[i]));
    }
    if (tamanhos.empty()) tamanhos = {100000, 1000000};
    std::string modelo = (fs::temp_directory_path() / "nfe-bench-export-XXXXXX").string();
    if (!mkdtemp(modelo.data())) return 1;
    const fs::path pasta = modelo;
    constexpr std::size_t N = std::size(Estradas);
    try {
        std::vector<std::vector<TMedida>> medidas;
        for (int linhas : tamanhos) {
            Limpas(limpas, linhas);
            std::vector<TMedida> melhor(N);
            for (int p = 0; p < Passadas; ++p)
                for (std::size_t e = 0; e < N; ++e) {
                    const TMedida m = Rodar(Estradas[e], linhas, pasta);
                    melhor[e].Segundos = std::min(melhor[e].Segundos, m.Segundos);
                    melhor[e].PicoKb = std::max(melhor[e].PicoKb, m.PicoKb);
                }
            const TMedida& cm = melhor[3];
            std::printf("%d rows x %d columns, %ld cells to clean, best of %d alternating passes\n", linhas,
                        Colunas, limpas, Passadas);
            std::printf("  %-11s %9s %9s %10s\n", "road", "time", "peak", "time/lxw-cm");
            for (std::size_t e = 0; e < N; ++e)
                std::printf("  %-11s %8.3fs %6.1f MB %10.2f\n", Estradas[e].Nome, melhor[e].Segundos,
                            melhor[e].PicoKb / 1024.0, melhor[e].Segundos / cm.Segundos);
            medidas.push_back(melhor);
        }
        if (medidas.size() >= 2)
            std::printf("export road's peak growth from %d to %d rows: %+.1f MB\n", tamanhos.front(),
                        tamanhos.back(), (medidas.back()[0].PicoKb - medidas.front()[0].PicoKb) / 1024.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_export: %s\n", e.what());
        fs::remove_all(pasta);
        return 1;
    }
    fs::remove_all(pasta);
    return 0;
}

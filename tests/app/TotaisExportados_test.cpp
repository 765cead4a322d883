// The totals the note list and the three summaries export, end to end: a folder
// of generated notes whose items are amounts in cents (and a few with four
// decimals) is imported and classified, every screen is filtered and exported,
// and each total that openpyxl reads back must be the exact decimal sum of the
// items, computed here from the notes as whole ten-thousandths, never through a
// binary floating-point number.
//
// NF-e headers first: Qt's keyword macro "emit" would empty a model field.
#include "NFeComponente.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "ImportacaoPasta.h"
#include "LeitorXlsx.h"
#include "NFeGerada.h"
#include "TelaModal.h"
#include "TelasPeriodoFixture.h"
#include "nota.h"
#include "notadetalhada.h"
#include "processos.h"
#include "resumocfop.h"
#include "resumocfopncm.h"
#include "resumomononcmcfop.h"

namespace nfe::test {
namespace {

namespace fs = std::filesystem;
using Linha = std::vector<std::string>;
using Tabela = std::vector<Linha>;

// ------------------------------------------------------------ exact amounts

// An amount in whole ten-thousandths, the model's four fixed decimals.
using Dez = std::int64_t;

// The plain text form of an exact amount: the user's decimal mark, no thousands
// mark, trailing zeros of the decimals dropped ("184613,03", "2490", "0,0001").
std::string TextoSimples(Dez v, char marca) {
    const bool negativo = v < 0;
    const std::uint64_t a = negativo ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
    std::string texto = (negativo ? "-" : "") + std::to_string(a / 10000);
    char casas[8];
    std::snprintf(casas, sizeof casas, "%04u", static_cast<unsigned>(a % 10000));
    std::string decimais = casas;
    while (!decimais.empty() && decimais.back() == '0') decimais.pop_back();
    if (!decimais.empty()) texto += marca + decimais;
    return texto;
}

// The text "#,##0.00" shows for an exact amount: rounded half away from zero
// to cents, thousands marked.
std::string TextoExibido(Dez v, char marca, char milhar) {
    const bool negativo = v < 0;
    const std::uint64_t centavos = ((negativo ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v)) + 50) / 100;
    std::string inteiro = std::to_string(centavos / 100);
    for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(static_cast<std::size_t>(i), 1, milhar);
    char casas[4];
    std::snprintf(casas, sizeof casas, "%02u", static_cast<unsigned>(centavos % 100));
    return (negativo && centavos ? "-" : "") + inteiro + marca + casas;
}

// A text read back as a decimal number, exactly: an optional sign, digits and,
// after the user's mark, at most four decimals; anything else (more decimals, an
// exponent, another mark) is not an amount of four decimals and reads as nothing.
std::optional<Dez> LerDecimal(const std::string& texto, char marca) {
    std::size_t i = 0;
    const bool negativo = !texto.empty() && texto[0] == '-';
    if (negativo) ++i;
    Dez inteiro = 0;
    const std::size_t inicio = i;
    for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i) {
        if (inteiro > 92233720368546) return std::nullopt;
        inteiro = inteiro * 10 + (texto[i] - '0');
    }
    if (i == inicio) return std::nullopt;
    Dez fracao = 0;
    int casas = 0;
    if (i < texto.size()) {
        if (texto[i] != marca || i + 1 == texto.size()) return std::nullopt;
        for (++i; i < texto.size(); ++i, ++casas) {
            if (texto[i] < '0' || texto[i] > '9' || casas == 4) return std::nullopt;
            fracao = fracao * 10 + (texto[i] - '0');
        }
    }
    for (; casas < 4; ++casas) fracao *= 10;
    const Dez valor = inteiro * 10000 + fracao;
    return negativo ? -valor : valor;
}

// The vProd text of an amount: two decimals, or four when it has them.
std::string TextoXml(Dez v) {
    char texto[40];
    if (v % 100 == 0)
        std::snprintf(texto, sizeof texto, "%lld.%02lld", static_cast<long long>(v / 10000),
                      static_cast<long long>(v % 10000 / 100));
    else
        std::snprintf(texto, sizeof texto, "%lld.%04lld", static_cast<long long>(v / 10000),
                      static_cast<long long>(v % 10000));
    return texto;
}

// ------------------------------------------------------------ the notes

struct TItemGerado {
    std::string Ncm, Extipi, Cfop;
    Dez Valor;
};

struct TNotaGerada {
    int Numero;
    std::string Chave;
    int Mes, Dia;  // of 2018
    std::vector<TItemGerado> Itens;
    bool NoPeriodo() const { return Mes == 8; }
};

// Amounts of everyday items: cents that no binary number holds (0.10, 0.20,
// 0.70, 19.99 ...), whole amounts, and four-decimal ones.
const Dez Valores[] = {1000,   2000,  7000,    199900,   3000,     11000, 23500, 500,
                       999000, 123400, 100,    77700,    38972500, 24900000, 1, 123456};
// Monophasic codes of several entries of the classification, and one of none.
const char* const Ncms[] = {"87083010", "30049099", "22021000", "40169990", "84314100", "12345678"};
const char* const Cfops[] = {"5102", "5405", "6102", "6108"};

// A few hundred notes, most with a few items; every 25th has 80 items of one
// amount, whose running binary sum drifts from the exact one. Notes 1 to 3 hold
// one item each: 0.0001, 2490.00 and 3897.25. Every 40th note is issued the day
// before the period, and the 20th after it the day after.
std::vector<TNotaGerada> GerarNotas(int quantas) {
    const Dez repetidos[] = {1000, 7000, 11000, 100};
    const Dez sozinhos[] = {1, 24900000, 38972500};
    std::vector<TNotaGerada> notas;
    for (int n = 1; n <= quantas; ++n) {
        TNotaGerada nota{n, ChaveGerada(n), 8, 1 + n % 31, {}};
        if (n % 40 == 0) nota = {n, nota.Chave, 7, 31, {}};
        if (n % 40 == 20) nota = {n, nota.Chave, 9, 1, {}};
        const int itens = n <= 3 ? 1 : n % 25 == 0 ? 80 : 1 + (n * 3) % 8;
        for (int i = 0; i < itens; ++i) {
            TItemGerado item{Ncms[static_cast<std::size_t>(n + i) % std::size(Ncms)],
                             (n + i) % 11 == 0 ? "01" : "",
                             Cfops[static_cast<std::size_t>(n * 3 + i) % std::size(Cfops)],
                             Valores[static_cast<std::size_t>(n * 7 + i * 5) % std::size(Valores)]};
            if (n % 25 == 0) {
                item.Valor = repetidos[static_cast<std::size_t>(n / 25) % std::size(repetidos)];
                item.Cfop = "5102";
            }
            if (n <= 3) item.Valor = sozinhos[n - 1];
            nota.Itens.push_back(item);
        }
        notas.push_back(std::move(nota));
    }
    return notas;
}

std::string XmlDaNota(const TNotaGerada& nota) {
    char dia[16];
    std::snprintf(dia, sizeof dia, "2018-%02d-%02d", nota.Mes, nota.Dia);
    std::string dets;
    for (std::size_t i = 0; i < nota.Itens.size(); ++i) {
        const TItemGerado& item = nota.Itens[i];
        const std::string n = std::to_string(i + 1);
        dets += "<det nItem=\"" + n + "\"><prod><cProd>P" + n + "</cProd><xProd>Produto " + n + "</xProd><NCM>" +
                item.Ncm + "</NCM>" + (item.Extipi.empty() ? "" : "<EXTIPI>" + item.Extipi + "</EXTIPI>") +
                "<CFOP>" + item.Cfop + "</CFOP><qCom>1.0000</qCom><vProd>" + TextoXml(item.Valor) +
                "</vProd></prod></det>";
    }
    return NFeGeradaComItens(nota.Numero, dia, dets);
}

// ------------------------------------------------------------ the test

class TotaisExportadosTest : public TelasExportacao {
protected:
    // Writes the notes as files of a folder and imports it as the main form does.
    void Importar(const std::vector<TNotaGerada>& notas) {
        const fs::path pasta = db.Folder() / "notas";
        fs::create_directories(pasta);
        for (const TNotaGerada& nota : notas) {
            char nome[32];
            std::snprintf(nome, sizeof nome, "nfe%05d.xml", nota.Numero);
            GravarArquivo(pasta / nome, XmlDaNota(nota));
        }
        nfe::xml::TNFeComponente componente;
        platform::TDbQuery query(&conexao);
        platform::TSelectDirectoryDialog dialogo;
        dialogs.Directories.push_back(pasta.string());
        app::ImportarPasta(dialogo, [](const std::string&) {}, conexao, query, componente.NotasFiscais());
        ASSERT_EQ(dialogs.Messages, Linha{"Processamento concluído!"});
        dialogs.Messages.clear();
    }

    // Presses the export button and reads the file back with openpyxl; every
    // cell is a text cell.
    TPlanilhaLida Exportar(QPushButton* botao, const std::string& arquivo) {
        dialogs.Messages.clear();
        botao->click();
        EXPECT_TRUE(dialogs.Errors.empty()) << (dialogs.Errors.empty() ? "" : dialogs.Errors.front());
        EXPECT_EQ(dialogs.Messages, Linha{"Arquivo Excel \"" + arquivo + "\" gerado com sucesso!"});
        dialogs.Messages.clear();
        TPlanilhaLida lida = LerXlsx(Saida / arquivo);
        for (std::size_t r = 0; r < lida.Tipos.size(); ++r)
            for (std::size_t c = 0; c < lida.Tipos[r].size(); ++c)
                if (!lida.Linhas[r][c].empty()) {
                    EXPECT_EQ(lida.Tipos[r][c], "s") << arquivo << " row " << r;
                }
        return lida;
    }

    // A total as exported: read as a decimal number it is the exact sum, and its
    // text is the plain text form of that sum.
    static void EsperarTotal(const std::string& lido, Dez soma, char marca, const std::string& onde) {
        EXPECT_EQ(LerDecimal(lido, marca), std::optional<Dez>(soma)) << onde << ": \"" << lido << "\"";
        EXPECT_EQ(lido, TextoSimples(soma, marca)) << onde;
    }
};

TEST(TotaisExatos, TheTestsOwnDecimalTextsAreExact) {
    EXPECT_EQ(TextoSimples(1846130300, ','), "184613,03");
    EXPECT_EQ(TextoSimples(24900000, ','), "2490");
    EXPECT_EQ(TextoSimples(1, ','), "0,0001");
    EXPECT_EQ(TextoSimples(38972500, '.'), "3897.25");
    EXPECT_EQ(TextoExibido(1846130300, ',', '.'), "184.613,03");
    EXPECT_EQ(TextoExibido(1, '.', ','), "0.00");
    EXPECT_EQ(TextoExibido(12345, '.', ','), "1.23");
    EXPECT_EQ(TextoExibido(12350, '.', ','), "1.24");
    EXPECT_EQ(LerDecimal("184613,03", ','), std::optional<Dez>(1846130300));
    EXPECT_EQ(LerDecimal("0,0001", ','), std::optional<Dez>(1));
    EXPECT_EQ(LerDecimal("2490", ','), std::optional<Dez>(24900000));
    EXPECT_EQ(LerDecimal("184613,030000004", ','), std::nullopt);
    EXPECT_EQ(LerDecimal("5,99999999999999", ','), std::nullopt);
    EXPECT_EQ(LerDecimal("1.5", ','), std::nullopt);
    EXPECT_EQ(LerDecimal("1E-5", '.'), std::nullopt);
    EXPECT_EQ(TextoXml(1), "0.0001");
    EXPECT_EQ(TextoXml(199900), "19.99");
}

TEST_F(TotaisExportadosTest, EveryExportedTotalIsTheExactSumOfTheItems) {
    const std::vector<TNotaGerada> notas = GerarNotas(320);
    Importar(notas);
    {
        app::TFProcessos processo(conexao);
        Filtrar(processo, "01/08/2018", "31/08/2018");
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors.front();
    }

    // The exact sums of the period, per note, per CFOP, per NCM and CFOP, and per
    // NCM, EXTIPI and CFOP (the flag and the legal basis follow the NCM).
    std::map<std::string, Dez> porNota;
    std::map<std::string, Dez> porCfop;
    std::map<std::pair<std::string, std::string>, Dez> porNcmCfop;
    std::map<std::tuple<std::string, std::string, std::string>, Dez> porNcmExtipiCfop;
    std::map<std::string, const TNotaGerada*> notaDaChave;
    std::size_t itensNoPeriodo = 0;
    for (const TNotaGerada& nota : notas) {
        if (!nota.NoPeriodo()) continue;
        notaDaChave[nota.Chave] = &nota;
        for (const TItemGerado& item : nota.Itens) {
            porNota[nota.Chave] += item.Valor;
            porCfop[item.Cfop] += item.Valor;
            porNcmCfop[{item.Ncm, item.Cfop}] += item.Valor;
            porNcmExtipiCfop[{item.Ncm, item.Extipi, item.Cfop}] += item.Valor;
            ++itensNoPeriodo;
        }
    }
    ASSERT_GT(itensNoPeriodo, 1000u);

    for (const char marca : {',', '.'}) {
        SCOPED_TRACE(std::string("decimal mark ") + marca);
        const char milhar = marca == ',' ? '.' : ',';
        runtime::FormatSettings().DecimalSeparator = marca;
        runtime::FormatSettings().ThousandSeparator = milhar;

        // Note list: one line per note of the period, in order of issue date and
        // number; every other value as before.
        {
            app::TFNota form(conexao);
            Filtrar(form, "01/08/2018", "31/08/2018");
            ASSERT_TRUE(dialogs.Messages.empty());
            auto& grid = form.DBGrid1->Columns();
            ASSERT_EQ(grid.rowCount(), static_cast<int>(porNota.size()));
            std::vector<const TNotaGerada*> emOrdem;
            for (const auto& [chave, nota] : notaDaChave) emOrdem.push_back(nota);
            std::sort(emOrdem.begin(), emOrdem.end(), [](const TNotaGerada* a, const TNotaGerada* b) {
                return std::tie(a->Dia, a->Numero) < std::tie(b->Dia, b->Numero);
            });
            for (int r = 0; r < grid.rowCount(); ++r)
                EXPECT_EQ(grid.DisplayText(r, 5).toStdString(),
                          TextoExibido(porNota[emOrdem[static_cast<std::size_t>(r)]->Chave], marca, milhar));

            const TPlanilhaLida lida = Exportar(form.BGeraExcel, "Relatorio_nota.xlsx");
            ASSERT_EQ(lida.Linhas.size(), porNota.size() + 1);
            EXPECT_EQ(lida.Linhas[0], (Linha{"MODELO", "DATA_EMISSAO", "CHAVE_ACESSO", "NUMERO_NOTA", "SERIE", "TOTAL_SOMA"}));
            for (std::size_t r = 1; r < lida.Linhas.size(); ++r) {
                const TNotaGerada& nota = *emOrdem[r - 1];
                const Linha& l = lida.Linhas[r];
                ASSERT_EQ(l.size(), 6u);
                EXPECT_EQ((Linha{l[0], l[1], l[2], l[3], l[4]}),
                          (Linha{"55", platform::DateToStr(runtime::EncodeDate(2018, nota.Mes, nota.Dia)), nota.Chave,
                                 std::to_string(nota.Numero), "1"}))
                    << "row " << r;
                EsperarTotal(l[5], porNota[nota.Chave], marca, "note " + std::to_string(nota.Numero));
                if (nota.Numero <= 3) {
                    const char* const sozinhos[] = {"0,0001", "2490", "3897,25"};
                    std::string texto = sozinhos[nota.Numero - 1];
                    std::replace(texto.begin(), texto.end(), ',', marca);
                    EXPECT_EQ(l[5], texto);
                }
            }

            // The note detail, opened by a click on the line of the note with 80 items:
            // each item's amount as the note holds it.
            const TNotaGerada& grande = *notaDaChave.at(ChaveGerada(25));
            const int linha = static_cast<int>(
                std::find(emOrdem.begin(), emOrdem.end(), &grande) - emOrdem.begin());
            form.show();
            form.DBGrid1->scrollTo(grid.index(linha, 2));
            const QPoint ponto = form.DBGrid1->visualRect(grid.index(linha, 2)).center();
            TPlanilhaLida itens;
            const bool aberta = OlharTelaModal<app::TFNotaDetalhada>(
                [&] {
                    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                        QMouseEvent clique(tipo, ponto, form.DBGrid1->viewport()->mapToGlobal(ponto), Qt::LeftButton,
                                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                           Qt::NoModifier);
                        QApplication::sendEvent(form.DBGrid1->viewport(), &clique);
                    }
                },
                [&](app::TFNotaDetalhada& detalhe) { itens = Exportar(detalhe.Button1, "Relatorio_item_nota.xlsx"); });
            ASSERT_TRUE(aberta);
            ASSERT_EQ(itens.Linhas.size(), grande.Itens.size() + 1);
            const Linha& titulos = itens.Linhas[0];
            const auto coluna = [&](const char* nome) {
                return static_cast<std::size_t>(std::find(titulos.begin(), titulos.end(), nome) - titulos.begin());
            };
            const std::size_t sequencia = coluna("SEQUENCIA"), valor = coluna("VALOR_LIQUIDO");
            ASSERT_LT(valor, titulos.size());
            for (std::size_t r = 1; r < itens.Linhas.size(); ++r) {
                EXPECT_EQ(itens.Linhas[r][coluna("CHAVE_ACESSO")], grande.Chave);
                const int item = std::stoi(itens.Linhas[r][sequencia]);
                EsperarTotal(itens.Linhas[r][valor], grande.Itens[static_cast<std::size_t>(item - 1)].Valor, marca,
                             "item " + std::to_string(item));
            }
        }

        // Per CFOP, in order of CFOP.
        {
            app::TFResumoCfop form(conexao);
            Filtrar(form, "01/08/2018", "31/08/2018");
            ASSERT_TRUE(dialogs.Errors.empty());
            Tabela esperado{{"CFOP", "Valor Total (R$)"}};
            Tabela exibido;
            for (const auto& [cfop, soma] : porCfop) {
                esperado.push_back({cfop, TextoSimples(soma, marca)});
                exibido.push_back({cfop, TextoExibido(soma, marca, milhar)});
            }
            EXPECT_EQ(Linhas(*form.DBGrid1), exibido);
            const TPlanilhaLida lida = Exportar(form.BGeraExcel, "Relatorio_resumoccfop .xlsx");
            ASSERT_EQ(lida.Linhas.size(), esperado.size());
            for (std::size_t r = 1; r < lida.Linhas.size(); ++r) {
                EXPECT_EQ(lida.Linhas[r][0], esperado[r][0]);
                EsperarTotal(lida.Linhas[r][1], porCfop[lida.Linhas[r][0]], marca, "CFOP " + lida.Linhas[r][0]);
            }
            EXPECT_EQ(lida.Linhas, esperado);
        }

        // Per NCM and CFOP, in order of both.
        {
            app::TFResumoCfopNcm form(conexao);
            Filtrar(form, "01/08/2018", "31/08/2018");
            ASSERT_TRUE(dialogs.Messages.empty());
            Tabela esperado{{"NCM", "CFOP", "Valor Total"}};
            Tabela exibido;
            for (const auto& [chave, soma] : porNcmCfop) {
                esperado.push_back({chave.first, chave.second, TextoSimples(soma, marca)});
                exibido.push_back({chave.first, chave.second, TextoExibido(soma, marca, milhar)});
            }
            EXPECT_EQ(Linhas(*form.DBGrid1), exibido);
            const TPlanilhaLida lida = Exportar(form.BGeraExcel, "Relatorio_resumo_cfop_ncm.xlsx");
            ASSERT_EQ(lida.Linhas.size(), esperado.size());
            for (std::size_t r = 1; r < lida.Linhas.size(); ++r) {
                const Linha& l = lida.Linhas[r];
                EXPECT_EQ((Linha{l[0], l[1]}), (Linha{esperado[r][0], esperado[r][1]})) << "row " << r;
                EsperarTotal(l[2], porNcmCfop[{l[0], l[1]}], marca, "NCM " + l[0] + " CFOP " + l[1]);
            }
            EXPECT_EQ(lida.Linhas, esperado);
        }

        // Monophasic: every group of NCM, EXTIPI and CFOP once, with the flag and
        // the legal basis of its NCM, the largest totals of an NCM first.
        {
            app::TFResumoMonoNcmCfop form(conexao);
            Filtrar(form, "01/08/2018", "31/08/2018");
            ASSERT_TRUE(dialogs.Messages.empty());
            auto& grid = form.DBGrid1->Columns();
            const TPlanilhaLida lida = Exportar(form.BGeraExcel, "Relatorio_monofasico_ncm_cfop_ex.xlsx");
            ASSERT_EQ(lida.Linhas.size(), porNcmExtipiCfop.size() + 1);
            ASSERT_EQ(grid.rowCount(), static_cast<int>(porNcmExtipiCfop.size()));
            EXPECT_EQ(lida.Linhas[0], (Linha{"NCM_PRODUTO", "EXTIPI_PRODUTO", "CFOP", "MONO", "LEI", "TOTAL_VALOR"}));
            std::set<std::tuple<std::string, std::string, std::string>> vistos;
            std::map<std::string, std::pair<std::string, std::string>> classeDoNcm;
            std::optional<std::pair<std::string, Dez>> anterior;
            for (std::size_t r = 1; r < lida.Linhas.size(); ++r) {
                const Linha& l = lida.Linhas[r];
                const std::tuple<std::string, std::string, std::string> chave{l[0], l[1], l[2]};
                ASSERT_TRUE(porNcmExtipiCfop.count(chave)) << l[0] << " " << l[1] << " " << l[2];
                EXPECT_TRUE(vistos.insert(chave).second) << "row " << r;
                const Dez soma = porNcmExtipiCfop[chave];
                EsperarTotal(l[5], soma, marca, "NCM " + l[0] + " EXTIPI " + l[1] + " CFOP " + l[2]);
                EXPECT_EQ(grid.DisplayText(static_cast<int>(r - 1), 5).toStdString(),
                          "R$ " + TextoExibido(soma, marca, milhar));
                // One classification per NCM: "N" and no law only where no entry applies.
                const auto classe = classeDoNcm.try_emplace(l[0], l[3], l[4]).first;
                EXPECT_EQ(classe->second, std::make_pair(l[3], l[4])) << "NCM " << l[0];
                EXPECT_EQ(l[3] == "N", l[0] == "12345678") << "NCM " << l[0];
                if (anterior) {
                    EXPECT_LE(anterior->first, l[0]) << "row " << r;
                    if (anterior->first == l[0]) {
                        EXPECT_GE(anterior->second, soma) << "row " << r;
                    }
                }
                anterior = {l[0], soma};
            }
        }
    }
}

}  // namespace
}  // namespace nfe::test

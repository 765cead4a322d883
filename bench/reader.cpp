// Reading speed of the NF-e load road: generates a folder of realistic NF-e
// files (1 to 200 items each, a few large notes of several MB), loads and reads
// every file through the document collection, parses the same files with bare
// libxml2, and prints files/s, items/s, peak memory and the ratio of the two.
// Then notes that libxml2 alone, or the reading of what it parsed, takes
// seconds over are refused, each against a bare parse of a good note of its
// size: tags of 64,000 attributes or names that start "xmlns", one of 128,000
// behind a CDATA section that a forbidden byte ends early, through the
// collection; through a note's CarregarXml, which hands the parser the whole
// text, a tag of 100,000 attributes behind a document type whose entity text
// is "<!--", and an entity of 100,000 characters referenced thousands of
// times; and on each of those roads and the reader handed the text, a
// megabyte of a byte its declared encoding leaves undefined. The notes declare
// UTF-8 in the spellings real files use.
//
//   bench_reader [folder] [files]
//
// Without a folder a temporary one is generated and removed afterwards; a
// given folder is used as it is when it already holds .xml files.
#include "NFeComponente.h"
#include "NFeNotasFiscais.h"

#include <libxml/parser.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Item(int n, std::mt19937& rng, std::size_t textoAdicional) {
    std::uniform_int_distribution<int> centavos(100, 99999);
    const int unit = centavos(rng);
    const int qtd = 1 + static_cast<int>(rng() % 20);
    const long long vProd = static_cast<long long>(unit) * qtd;
    auto dinheiro = [](long long c) {
        char b[32];
        std::snprintf(b, sizeof b, "%lld.%02lld", c / 100, c % 100);
        return std::string(b);
    };
    const long long vICMS = vProd * 18 / 100;
    std::ostringstream s;
    s << "<det nItem=\"" << n << "\"><prod><cProd>PRD-" << (10000 + n) << "</cProd><cEAN>789" << (1000000000 + n)
      << "</cEAN><xProd>PRODUTO DE TESTE NUMERO " << n << " COM DESCRICAO COMERCIAL</xProd><NCM>"
      << (84000000 + n % 9999) << "</NCM><CEST>0107500</CEST><indEscala>S</indEscala><CFOP>5102</CFOP>"
      << "<uCom>UN</uCom><qCom>" << qtd << ".0000</qCom><vUnCom>" << dinheiro(unit) << "00000000</vUnCom><vProd>"
      << dinheiro(vProd) << "</vProd><cEANTrib>789" << (1000000000 + n) << "</cEANTrib><uTrib>UN</uTrib><qTrib>"
      << qtd << ".0000</qTrib><vUnTrib>" << dinheiro(unit) << "00000000</vUnTrib><indTot>1</indTot>"
      << "<xPed>PED-" << n << "</xPed><nItemPed>" << n << "</nItemPed></prod><imposto><vTotTrib>"
      << dinheiro(vProd * 30 / 100) << "</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>"
      << dinheiro(vProd) << "</vBC><pICMS>18.00</pICMS><vICMS>" << dinheiro(vICMS)
      << "</vICMS></ICMS00></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>" << dinheiro(vProd)
      << "</vBC><pIPI>5.00</pIPI><vIPI>" << dinheiro(vProd * 5 / 100) << "</vIPI></IPITrib></IPI><PIS><PISAliq>"
      << "<CST>01</CST><vBC>" << dinheiro(vProd) << "</vBC><pPIS>1.65</pPIS><vPIS>" << dinheiro(vProd * 165 / 10000)
      << "</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>" << dinheiro(vProd)
      << "</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>" << dinheiro(vProd * 76 / 1000)
      << "</vCOFINS></COFINSAliq></COFINS></imposto>";
    if (textoAdicional) s << "<infAdProd>" << std::string(textoAdicional, 'X') << "</infAdProd>";
    s << "</det>";
    return s.str();
}

// The declarations real files write, half of them "utf-8" in small letters.
constexpr const char* Declaracoes[] = {
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
};

std::string Nota(int numero, int itens, bool comProtocolo, std::size_t textoAdicional, std::mt19937& rng) {
    char chave[64];
    std::snprintf(chave, sizeof chave, "352405123456780001955500100%07d1%08d0", numero, numero);
    std::ostringstream s;
    s << Declaracoes[static_cast<std::size_t>(numero) % std::size(Declaracoes)];
    if (comProtocolo) s << "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">";
    s << "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe" << chave << "\" versao=\"4.00\"><ide>"
      << "<cUF>35</cUF><cNF>" << (10000000 + numero) << "</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod>"
      << "<serie>1</serie><nNF>" << numero << "</nNF><dhEmi>2024-05-14T09:32:10-03:00</dhEmi><tpNF>1</tpNF>"
      << "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>1</tpAmb>"
      << "<finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>ERP 1.0</verProc>"
      << "</ide><emit><CNPJ>12345678000195</CNPJ><xNome>Distribuidora Exemplo Ltda</xNome><enderEmit><xLgr>Rua A"
      << "</xLgr><nro>100</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"
      << "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>111222333444</IE><CRT>3</CRT>"
      << "</emit><dest><CNPJ>98765432000110</CNPJ><xNome>Cliente Exemplo Ltda</xNome><enderDest><xLgr>Av B</xLgr>"
      << "<nro>200</nro><xBairro>Centro</xBairro><cMun>3304557</cMun><xMun>Rio de Janeiro</xMun><UF>RJ</UF>"
      << "<CEP>20040002</CEP></enderDest><indIEDest>1</indIEDest><IE>87654321</IE></dest>";
    for (int i = 1; i <= itens; ++i) s << Item(i, rng, textoAdicional);
    s << "<total><ICMSTot><vBC>1000.00</vBC><vICMS>180.00</vICMS><vProd>1000.00</vProd><vNF>1050.00</vNF>"
      << "</ICMSTot></total><transp><modFrete>0</modFrete><vol><qVol>1</qVol><esp>CAIXA</esp></vol></transp>"
      << "<cobr><fat><nFat>" << numero << "</nFat><vOrig>1050.00</vOrig><vLiq>1050.00</vLiq></fat><dup><nDup>001"
      << "</nDup><dVenc>2024-06-13</dVenc><vDup>1050.00</vDup></dup></cobr><pag><detPag><tPag>15</tPag><vPag>"
      << "1050.00</vPag></detPag></pag><infAdic><infCpl>Documento gerado para medida de desempenho</infCpl>"
      << "</infAdic></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe"
      << chave << "\"><DigestValue>q1hYk0mWvF5YpQ9yN3t8cK2mZ1s=</DigestValue></Reference></SignedInfo>"
      << "<SignatureValue>Zm9vYmFy</SignatureValue><KeyInfo><X509Data><X509Certificate>MIIF</X509Certificate>"
      << "</X509Data></KeyInfo></Signature></NFe>";
    if (comProtocolo)
        s << "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><chNFe>" << chave << "</chNFe><dhRecbto>"
          << "2024-05-14T09:33:02-03:00</dhRecbto><nProt>1352400" << numero << "</nProt><cStat>100</cStat>"
          << "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
    return s.str();
}

void Gerar(const fs::path& pasta, int arquivos) {
    fs::create_directories(pasta);
    std::mt19937 rng(20240514);
    for (int i = 0; i < arquivos; ++i) {
        // A few large notes (990 items with long item texts), the rest 1 to 200 items.
        const bool grande = i % 100 == 99;
        const int itens = grande ? 990 : 1 + static_cast<int>(rng() % 200);
        std::ofstream(pasta / ("nfe_" + std::to_string(i) + ".xml"), std::ios::binary)
            << Nota(i + 1, itens, i % 2 == 0, grande ? 2000 : 0, rng);
    }
}

std::string Ler(const fs::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

long PicoMemoriaKB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

double Segundos(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// `n` attributes named `nome` and a number, with empty values.
std::string Atributos(int n, const std::string& nome) {
    std::string r;
    for (int i = 0; i < n; ++i) r += " " + nome + std::to_string(i) + "=\"\"";
    return r;
}

// A one-item note changed by `mudar`, and a good note of about its size.
template <class F>
void GerarRecusa(const fs::path& recusada, const fs::path& boa, F&& mudar) {
    std::mt19937 rng(20240515);
    std::string nota = Nota(1, 1, false, 0, rng);
    mudar(nota);
    std::ofstream(recusada, std::ios::binary) << nota;
    int itens = 1;
    std::string parecida = Nota(1, itens, false, 0, rng);
    while (parecida.size() < nota.size()) parecida = Nota(1, ++itens, false, 0, rng);
    std::ofstream(boa, std::ios::binary) << parecida;
}

// Best of five passes of `vezes` calls, in seconds per call.
template <class F>
double MelhorPorVez(int vezes, F&& f) {
    double melhor = 1e300;
    for (int passo = 0; passo < 5; ++passo) {
        const auto inicio = std::chrono::steady_clock::now();
        for (int i = 0; i < vezes; ++i) f();
        melhor = std::min(melhor, Segundos(std::chrono::steady_clock::now() - inicio) / vezes);
    }
    return melhor;
}

xmlDocPtr ParseNu(const std::string& texto) {
    return xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, "UTF-8",
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

}  // namespace

int main(int argc, char** argv) {
    const bool temporaria = argc < 2;
    const fs::path pasta = temporaria ? fs::temp_directory_path() / ("nfe-bench-" + std::to_string(getpid()))
                                      : fs::path(argv[1]);
    const int arquivos = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;

    std::vector<fs::path> caminhos;
    auto listar = [&] {
        caminhos.clear();
        if (fs::exists(pasta))
            for (const auto& e : fs::directory_iterator(pasta))
                if (e.is_regular_file() && e.path().extension() == ".xml") caminhos.push_back(e.path());
        std::sort(caminhos.begin(), caminhos.end());
    };
    listar();
    if (caminhos.empty()) {
        Gerar(pasta, arquivos);
        listar();
    }
    std::uintmax_t bytes = 0;
    for (const auto& c : caminhos) bytes += fs::file_size(c);
    const long memoriaInicial = PicoMemoriaKB();

    // Best of five passes for each road, the two roads taking turns so that a
    // change in the machine's load touches both alike.
    auto passoBare = [&]() -> double {
        const auto inicio = std::chrono::steady_clock::now();
        for (const auto& c : caminhos) {
            xmlDocPtr doc = ParseNu(Ler(c));
            if (!doc) {
                std::cerr << "libxml2 could not parse " << c << "\n";
                std::exit(1);
            }
            xmlFreeDoc(doc);
        }
        return Segundos(std::chrono::steady_clock::now() - inicio);
    };
    long long itens = 0;
    nfe::xml::TNFeComponente componente;
    auto passoNosso = [&]() -> double {
        itens = 0;
        const auto inicio = std::chrono::steady_clock::now();
        for (const auto& c : caminhos) {
            auto& notas = componente.NotasFiscais();
            notas.Limpar();
            notas.CarregarArquivo(c.string());
            itens += notas.ObterItem(0).NFe.det.Count();
        }
        return Segundos(std::chrono::steady_clock::now() - inicio);
    };

    double bare = passoBare();
    const long memoriaBare = PicoMemoriaKB();
    double nosso = passoNosso();
    const long memoriaNossa = PicoMemoriaKB();
    for (int passo = 1; passo < 5; ++passo) {
        bare = std::min(bare, passoBare());
        nosso = std::min(nosso, passoNosso());
    }

    const double n = static_cast<double>(caminhos.size());
    std::printf("files: %zu, items: %lld, total size: %.1f MB\n", caminhos.size(), itens, bytes / 1048576.0);
    std::printf("collection + reader: %.3f s, %.0f files/s, %.0f items/s\n", nosso, n / nosso, itens / nosso);
    std::printf("bare libxml2 parse:  %.3f s, %.0f files/s, %.0f items/s\n", bare, n / bare, itens / bare);
    std::printf("ratio ours / bare parse: %.2f\n", nosso / bare);
    std::printf("peak memory: %.1f MB at start, %.1f MB after bare parse, %.1f MB after our reading\n",
                memoriaInicial / 1024.0, memoriaBare / 1024.0, memoriaNossa / 1024.0);

    if (temporaria) fs::remove_all(pasta);

    const fs::path pastaRecusa = fs::temp_directory_path() / ("nfe-bench-recusa-" + std::to_string(getpid()));
    fs::create_directories(pastaRecusa);
    // Each refused note against a bare parse of a good note of its size.
    const auto antesDoIde = [](std::string antes) {
        return [antes](std::string& nota) { nota.insert(nota.find("<ide>"), antes); };
    };
    const auto comTipo = [](std::string tipo) {
        return [tipo](std::string& nota) { nota.insert(nota.find("?>") + 2, tipo); };
    };
    // A megabyte of a byte ISO-8859-7 leaves undefined, under a spelling that
    // libxml2 alone would hand to ICU.
    const auto indefinidos = [](std::string& nota) {
        nota.replace(0, nota.find("?>") + 2, "<?xml version=\"1.0\" encoding=\"ISO-8859-07\"?>");
        nota.insert(nota.find("</natOp>"), std::string(1024 * 1024, '\xFF'));
    };
    std::string referencias;
    for (int i = 0; i < 2000; ++i) referencias += "&e;";
    const std::string entidade = "<!DOCTYPE NFe [<!ENTITY e \"" + std::string(100000, 'x') + "\">]>";
    enum TCaminho { Colecao, CarregarXml, Leitor };
    const char* const nomesDosCaminhos[] = {"the collection", "CarregarXml", "the reader"};
    struct TRecusa {
        const char* descricao;
        std::function<void(std::string&)> mudar;
        TCaminho caminho;  // the collection from the file, a note's CarregarXml, or the reader handed the text
    };
    const TRecusa recusas[] = {
        {"64,000 attributes on one tag", antesDoIde("<ide" + Atributos(64000, "a") + "/>"), Colecao},
        {"128,000 attributes behind \"<![CDATA[\" and the byte 1",
         antesDoIde("<![CDATA[\x01<ide" + Atributos(128000, "a") + "/>]]>"), Colecao},
        {"64,000 names \"xmlns::aN\" on one tag", antesDoIde("<ide" + Atributos(64000, "xmlns::a") + "/>"), Colecao},
        {"64,000 names \"xmlns:1aN\" on one tag", antesDoIde("<ide" + Atributos(64000, "xmlns:1a") + "/>"), Colecao},
        {"100,000 attributes behind a document type with an entity \"<!--\"",
         [&](std::string& nota) {
             comTipo("<!DOCTYPE NFe [<!ENTITY e \"<!--\">]>")(nota);
             nota.insert(nota.find("<NFe") + 4, Atributos(100000, "a"));
         },
         CarregarXml},
        {"an entity of 100,000 characters 2,000 times in the Id of infNFe",
         [&](std::string& nota) {
             comTipo(entidade)(nota);
             const std::size_t id = nota.find("Id=\"") + 4;
             nota.replace(id, nota.find('"', id) - id, referencias);
         },
         CarregarXml},
        {"a megabyte of bytes ISO-8859-07 leaves undefined", indefinidos, Colecao},
        {"a megabyte of bytes ISO-8859-07 leaves undefined", indefinidos, CarregarXml},
        {"a megabyte of bytes ISO-8859-07 leaves undefined", indefinidos, Leitor},
    };
    for (const TRecusa& r : recusas) {
        const fs::path recusada = pastaRecusa / "recusada.xml";
        const fs::path boa = pastaRecusa / "boa.xml";
        GerarRecusa(recusada, boa, r.mudar);
        std::string mensagem;
        const double recusa = MelhorPorVez(20, [&] {
            auto& notas = componente.NotasFiscais();
            notas.Limpar();
            try {
                if (r.caminho == CarregarXml) {
                    notas.Adicionar().CarregarXml(Ler(recusada));
                } else if (r.caminho == Leitor) {
                    nfe::xml::NotaFiscal& nota = notas.Adicionar();
                    nota.LeitorXml.TextoXml = Ler(recusada);
                    nota.LeitorXml.LerDocumento();
                } else {
                    notas.CarregarArquivo(recusada.string());
                }
                std::cerr << "the note with " << r.descricao << " was accepted\n";
                std::exit(1);
            } catch (const nfe::xml::EDFeXmlException& e) {
                mensagem = e.Message();
            }
        });
        const double parseBoa = MelhorPorVez(20, [&] {
            xmlDocPtr doc = ParseNu(Ler(boa));
            if (!doc) {
                std::cerr << "libxml2 could not parse " << boa << "\n";
                std::exit(1);
            }
            xmlFreeDoc(doc);
        });
        std::printf("refused through %s: a note with %s (%.2f MB) in %.2f ms (\"%s\"); bare libxml2 parse of a "
                    "good note of %.2f MB: %.2f ms; ratio %.2f\n",
                    nomesDosCaminhos[r.caminho], r.descricao, fs::file_size(recusada) / 1048576.0,
                    recusa * 1e3, mensagem.c_str(),
                    fs::file_size(boa) / 1048576.0, parseBoa * 1e3, recusa / parseBoa);
    }
    fs::remove_all(pastaRecusa);
    return 0;
}

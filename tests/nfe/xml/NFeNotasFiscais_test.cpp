#include "NFeNotasFiscais.h"

#include "CodePage.h"
#include "DFeObjectList.h"

#include "AllocationCounter.h"
#include "AtributosTeste.h"
#include "ThreadCpuTimer.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace nfe::xml;
using namespace nfe::xml::teste;
using nfe::model::EListError;

namespace {

const std::string Declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string Chave1 = "35240512345678000195550010000001231000001230";
const std::string Chave2 = "35240512345678000195550010000001241000001241";
const std::string Chave3 = "35240512345678000195550010000001251000001252";

std::string Fixture(const std::string& nome) { return std::string(NFE_FIXTURE_DIR) + "/xml/" + nome; }

std::string LerFixture(const std::string& caminho) {
    std::ifstream arquivo(std::string(NFE_FIXTURE_DIR) + "/" + caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// Each test gets a fresh component, as the import gets a fresh collection state.
class Colecao : public testing::Test {
protected:
    TNFeComponente componente;
    TNotasFiscais& notas = componente.NotasFiscais();

    std::string Chave(int i) const { return notas.ObterItem(i).NFe.infNFe.Id.substr(3); }

    ~Colecao() override {
        std::error_code ignorado;
        std::filesystem::remove(ArquivoDoCaminho, ignorado);
    }

    // The roads a text takes to the parser: the collection, handed the text
    // or reading it from a file, a note's CarregarXml, and the reader handed
    // the text as it is (ParseXml). Each gives the model of the text's first
    // note.
    using TCaminho = std::pair<const char*, std::function<const nfe::model::TNFe&(const std::string&)>>;
    std::vector<TCaminho> Caminhos() {
        const auto daColecao = [this](const std::function<bool()>& carregar) -> const nfe::model::TNFe& {
            notas.Limpar();
            if (!carregar())
                throw std::runtime_error("no document");
            return notas.ObterItem(0).NFe;
        };
        return {
            {"the collection, from a text",
             [this, daColecao](const std::string& texto) -> const nfe::model::TNFe& {
                 return daColecao([&] { return notas.CarregarTexto(texto); });
             }},
            {"the collection, from a file",
             [this, daColecao](const std::string& texto) -> const nfe::model::TNFe& {
                 std::ofstream(ArquivoDoCaminho, std::ios::binary | std::ios::trunc) << texto;
                 return daColecao([&] { return notas.CarregarArquivo(ArquivoDoCaminho.string()); });
             }},
            {"NotaFiscal::CarregarXml",
             [this](const std::string& texto) -> const nfe::model::TNFe& {
                 notas.Limpar();
                 NotaFiscal& item = notas.Adicionar();
                 item.CarregarXml(texto);
                 return item.NFe;
             }},
            {"the reader",
             [this](const std::string& texto) -> const nfe::model::TNFe& {
                 notas.Limpar();
                 NotaFiscal& item = notas.Adicionar();
                 item.LeitorXml.TextoXml = texto;
                 item.LeitorXml.LerDocumento();
                 return item.NFe;
             }},
        };
    }

private:
    const std::filesystem::path ArquivoDoCaminho =
        std::filesystem::temp_directory_path() / ("nfe_caminho_" + std::to_string(::getpid()) + ".xml");
};

// `s` repeated until the text holds at least `bytes` bytes.
std::string Repetido(const std::string& s, std::size_t bytes) {
    std::string r;
    r.reserve(bytes + s.size());
    while (r.size() < bytes) r += s;
    return r;
}

// A note whose natOp holds the text given, which may hold markup.
std::string NotaComNatOp(const std::string& natOp, const std::string& atributosNFe = {},
                         const std::string& id = "NFe" + Chave1) {
    return "<NFe" + atributosNFe + "><infNFe Id=\"" + id + "\" versao=\"4.00\"><ide><natOp>" + natOp +
           "</natOp><nNF>1</nNF></ide></infNFe></NFe>";
}

// Every piece the divider gives for the whole text, in order, or the message it refuses the text with.
struct TDivisao {
    std::vector<std::string> Pedacos = {};
    std::string Recusa = {};
    friend bool operator==(const TDivisao&, const TDivisao&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TDivisao& d) {
        os << (d.Recusa.empty() ? "" : "refused: " + d.Recusa);
        for (const std::string& p : d.Pedacos) os << " [" << p << "]";
        return os;
    }
};
TDivisao Dividir(const std::string& texto) {
    TDivisao d;
    try {
        TDivisorNFe divisor(texto);
        for (TPedacoNFe p; divisor.Proximo(p);) {
            d.Pedacos.push_back(texto.substr(p.Inicio, p.Fim - p.Inicio));
            if (!d.Pedacos.back().starts_with("<" + std::string(p.Nome)))
                ADD_FAILURE() << "piece named " << p.Nome << ": " << d.Pedacos.back();
        }
    } catch (const EDFeXmlException& e) {
        // The collection adds none of a text refused.
        d = {{}, e.Message()};
    }
    return d;
}

}  // namespace

// ---- splitting ----

// A divider that counts its own lines refers to its own counter: a copy, or
// a move, would read the original's once that is gone.
static_assert(!std::is_copy_constructible_v<TDivisorNFe> && !std::is_copy_assignable_v<TDivisorNFe> &&
              !std::is_move_constructible_v<TDivisorNFe> && !std::is_move_assignable_v<TDivisorNFe>);

// A note is an element of one of three names, where its markup holds one.
TEST(TDivisorNFe, TakesTheNotesOfTheTextsMarkupInOrder) {
    using V = std::vector<std::string>;
    struct Caso {
        std::string texto;
        TDivisao divisao;
    };
    const Caso casos[] = {
        {"lixo<NFe>1</NFe> meio <NFe a=\"2\">2</NFe>fim", {V{"<NFe>1</NFe>", "<NFe a=\"2\">2</NFe>"}}},
        // A bare NFe before a wrapper is its own document, no longer swallowed.
        {"<NFe>1</NFe><nfeProc><NFe>2</NFe><protNFe/></nfeProc><NFe>3</NFe>",
         {V{"<NFe>1</NFe>", "<nfeProc><NFe>2</NFe><protNFe/></nfeProc>", "<NFe>3</NFe>"}}},
        {"<procNFe><NFe>1</NFe></procNFe><nfeProc><NFe>2</NFe></nfeProc>",
         {V{"<procNFe><NFe>1</NFe></procNFe>", "<nfeProc><NFe>2</NFe></nfeProc>"}}},
        {"", {}},
        // A note ends with the end tag that closes it, blanks in it or not;
        // an element of its name inside it is part of it.
        {"<NFe><NFe>1</NFe></NFe >x", {V{"<NFe><NFe>1</NFe></NFe >"}}},
        {"<NFe/><NFe a=\"x/\"/>", {V{"<NFe/>", "<NFe a=\"x/\"/>"}}},
        {"<NFe a=\"x>y\" b='<'>1</NFe>", {V{"<NFe a=\"x>y\" b='<'>1</NFe>"}}},
        // Another name is no note, one that begins like it neither.
        {"<NFeX>1</NFeX><NFes/><NFe>2</NFe>", {V{"<NFe>2</NFe>"}}},
        // A wrapper holding only the protocol is passed over, wherever it is.
        {"<nfeProc><protNFe/></nfeProc><NFe>1</NFe><procNFe/>", {V{"<NFe>1</NFe>"}}},
        // A batch wrapper left open holds its notes.
        {"<enviNFe><idLote>1</idLote><NFe>1</NFe><NFe>2</NFe>", {V{"<NFe>1</NFe>", "<NFe>2</NFe>"}}},
        // Tags in a comment, a CDATA section, an instruction, a document type
        // or a quoted value are no tags.
        {"<NFe>1</NFe><!-- <NFe>2</NFe> -->", {V{"<NFe>1</NFe>"}}},
        {"<lote><NFe>1</NFe><obs><![CDATA[<NFe>2</NFe>]]></obs></lote>", {V{"<NFe>1</NFe>"}}},
        {"<!-- copia de <NFe> autorizada --><?pi <NFe ?><NFe>1</NFe>", {V{"<NFe>1</NFe>"}}},
        {"<NFe>1<!-- </NFe> --><![CDATA[</NFe>]]><?x </NFe>?></NFe>",
         {V{"<NFe>1<!-- </NFe> --><![CDATA[</NFe>]]><?x </NFe>?></NFe>"}}},
        {"<!DOCTYPE NFe SYSTEM \"<NFe>\" [<!ENTITY e '<NFe>]'><!-- ] --><?x ]?>]><NFe>1</NFe>", {V{"<NFe>1</NFe>"}}},
        {"<!DOCTYPE x [<!-- ]> <NFe>0</NFe> --><?x ]><NFe>0</NFe>?>]><NFe>1</NFe>", {V{"<NFe>1</NFe>"}}},
        {"<lote obs=\"<NFe>2</NFe>\"><NFe>1</NFe>", {V{"<NFe>1</NFe>"}}},
        // A declaration ends at its own "?>", or before the "<" that makes it malformed.
        {"<NFe>1</NFe><?xml version=\"1.0\"<NFe>2</NFe><?xml encoding=\"a?>\"?><NFe>3</NFe>",
         {V{"<NFe>1</NFe>", "<NFe>2</NFe>", "<NFe>3</NFe>"}}},
        // A note the text ends inside, or under a prefix, refuses the text.
        {"<NFe>1</NFe><NFe><infNFe>", {{}, MensagemNotaIncompleta("NFe")}},
        {"<enviNFe><NFe>1</NFe><NFe>2", {{}, MensagemNotaIncompleta("NFe")}},
        {"<nfeProc><NFe>1</NFe><protNFe>", {{}, MensagemNotaIncompleta("nfeProc")}},
        {"<NFe>1<!-- </NFe>", {{}, MensagemNotaIncompleta("NFe")}},
        {"<NFe>1</NFe a", {{}, MensagemNotaIncompleta("NFe")}},
        {"<procNFe a='1", {{}, MensagemNotaIncompleta("procNFe")}},
        {"<nfe:NFe>1</nfe:NFe>", {{}, MensagemNotaComPrefixo("nfe:NFe")}},
        {"<NFe>1</NFe><a:b:nfeProc/>", {{}, MensagemNotaComPrefixo("a:b:nfeProc")}},
        // Past a note, what could hide the next one refuses the text; before
        // the first, the parse of what stands there judges it.
        {"<NFe>1</NFe><!-- <NFe>2</NFe>", {{}, MensagemMarcacaoIncompletaEntreNotas()}},
        {"<NFe>1</NFe><![CDATA[", {{}, MensagemMarcacaoIncompletaEntreNotas()}},
        {"<NFe>1</NFe><lote a=\"", {{}, MensagemMarcacaoIncompletaEntreNotas()}},
        {"<NFe>1</NFe><x a=\"<NFe>2</NFe>\"/>", {{}, MensagemMenorEmValorEntreNotas()}},
        {"<!-- <NFe>1</NFe>", {}},
        {"<NFeX>sem fim", {}},
        // Past a note, a "<!" that opens neither a comment nor a CDATA section
        // (a document type, a comment short of a dash) would read through
        // the next note: the text is refused.
        {"<lote><NFe>A</NFe><!- <NFe>B</NFe> --></lote>", {{}, MensagemExclamacaoEntreNotas()}},
        {"<NFe>A</NFe><!DOCTYPE a SYSTEM \"x\" <NFe>B</NFe>>", {{}, MensagemExclamacaoEntreNotas()}},
        {"<NFe>1</NFe><!x [<NFe>2</NFe>]><NFe>3</NFe>", {{}, MensagemExclamacaoEntreNotas()}},
        {"<NFe>1</NFe><!DOCTYPE x [<NFe>2</NFe>]><NFe>3</NFe>", {{}, MensagemExclamacaoEntreNotas()}},
        // Inside a note it hides nothing and is left to the note's parse.
        {"<NFe>1<!x </NFe><NFe>2</NFe>", {V{"<NFe>1<!x </NFe>", "<NFe>2</NFe>"}}},
        // A comment starts with "<!--" and ends at a later "-->"; a CDATA
        // section ends at "]]>" only.
        {"<NFe>1</NFe><!--><NFe>2</NFe>-->", {V{"<NFe>1</NFe>"}}},
        {"<!--><NFe>1</NFe>--><NFe>2</NFe>", {V{"<NFe>2</NFe>"}}},
        {"<lote><NFe>1</NFe><obs><![CDATA[x]><NFe>2</NFe>]]></obs></lote>", {V{"<NFe>1</NFe>"}}},
        // A declaration the text ends inside, after a note, could hide one:
        // refused as a file that opens with it is.
        {"<NFe>1</NFe><?xml version=\"1.0\" enc", {{}, MensagemDeclaracaoMalformada()}},
        // A quoted value ends at its own kind of quote only; a tag the next
        // "<" cuts short hides nothing.
        {"<NFe>1</NFe><obs a='5\" tubo'/><NFe>2</NFe>", {V{"<NFe>1</NFe>", "<NFe>2</NFe>"}}},
        {"<lote a='5\" tubo'><NFe>1</NFe></lote>", {V{"<NFe>1</NFe>"}}},
        {"<NFe>1</NFe><x <NFe>2</NFe>", {V{"<NFe>1</NFe>", "<NFe>2</NFe>"}}},
        // A name that goes on past a note's name is another name; "/NFe" in a
        // text is no end tag.
        {"<lote><NFe\xC3\xA9>x</NFe\xC3\xA9><NFe-copia>y</NFe-copia><NFe>1</NFe></lote>", {V{"<NFe>1</NFe>"}}},
        {"<NFe>a/NFe b</NFe>", {V{"<NFe>a/NFe b</NFe>"}}},
        // A note under a prefix in a wrapper that holds no bare NFe.
        {"<NFe>1</NFe><nfeProc><protNFe/><x:NFe/></nfeProc>", {{}, MensagemNotaComPrefixo("x:NFe")}},
        {"<NFe>1</NFe><procNFe><a:b:nfeProc/></procNFe>", {{}, MensagemNotaComPrefixo("a:b:nfeProc")}},
        {"<nfeProc><x:NFe/><NFe>1</NFe></nfeProc>", {V{"<nfeProc><x:NFe/><NFe>1</NFe></nfeProc>"}}},
        // A tag of a note's name in a quoted value inside a note makes the note
        // not well-formed: read tag by tag (where an empty tag of its name
        // opens nothing), it is the last piece, whose parse refuses it.
        {"<NFe>1</NFe><NFe><infNFe a=\"<NFe>\">2</infNFe></NFe><NFe>3</NFe>",
         {V{"<NFe>1</NFe>", "<NFe><infNFe a=\"<NFe>\">2</infNFe></NFe>"}}},
        {"<NFe>1</NFe><NFe a=\"<NFe>\"><natOp><NFe/></natOp></NFe>",
         {V{"<NFe>1</NFe>", "<NFe a=\"<NFe>\"><natOp><NFe/></natOp></NFe>"}}},
        {"<NFe>1</NFe><NFe a=\"<NFe>\">2", {{}, MensagemNotaIncompleta("NFe")}},
        // A wrapper in which no NFe is found is parsed by libxml2, before the
        // first note or after one, and refused with its message unless it is
        // well-formed: a fault in it may have hidden its NFe.
        {"<NFe>1</NFe><nfeProc><protNFe a=\"<nfeProc>\"/></nfeProc><NFe>2</NFe>",
         {{}, "Unescaped '<' not allowed in attributes values"}},
        {"<nfeProc><protNFe a=\"<nfeProc>\"/></nfeProc><NFe>1</NFe>",
         {{}, "Unescaped '<' not allowed in attributes values"}},
        {"<nfeProc><!x><protNFe/></nfeProc><NFe>1</NFe>", {{}, "StartTag: invalid element name"}},
        {"<NFe>1</NFe><nfeProc><!x><protNFe/></nfeProc>", {{}, "StartTag: invalid element name"}},
        {"<NFe>1</NFe><nfeProc><protNFe a=\"<!--\"/></nfeProc><NFe>2</NFe>--></nfeProc>",
         {{}, "Unescaped '<' not allowed in attributes values"}},
        {"<NFe>1</NFe><nfeProc><protNFe a=\"<![CDATA[\"/></nfeProc><NFe>2</NFe>]]></nfeProc>",
         {{}, "Unescaped '<' not allowed in attributes values"}},
        {"<NFe>1</NFe><nfeProc><protNFe a=\"<?p\"/></nfeProc><NFe>2</NFe>?></nfeProc>",
         {{}, "Unescaped '<' not allowed in attributes values"}},
        {"<NFe>1</NFe><nfeProc><protNFe a=\"</nfeProc>\" b=\"<NFe>2</NFe>\"/></nfeProc>",
         {{}, "Unescaped '<' not allowed in attributes values"}},
        {"<NFe>1</NFe><nfeProc a=\"<x:NFe>\"><protNFe/></nfeProc>",
         {{}, "Unescaped '<' not allowed in attributes values"}},
        // A well-formed one is passed over; only a tag, not a text, names a
        // note under a prefix.
        {"<NFe>1</NFe><nfeProc><protNFe><xMotivo>ver:NFe</xMotivo></protNFe></nfeProc><NFe>2</NFe>",
         {V{"<NFe>1</NFe>", "<NFe>2</NFe>"}}},
        {"<NFe>1</NFe><nfeProc><protNFe/><nfe:procNFe/></nfeProc>", {{}, MensagemNotaComPrefixo("nfe:procNFe")}},
        // Past a note, an end tag of a note's name closes none: what stands
        // from the last note to it is a note whose start tag a damaged byte
        // hid, and libxml2 refuses it, read as a file of its own.
        {"<NFe>1</NFe>\n<?xml version=\"1.0\"?>\nxNFe><infNFe>2</infNFe></NFe><NFe>3</NFe>",
         {{}, "Start tag expected, '<' not found"}},
        {"<NFe>1</NFe><lote></lote></nfeProc>", {{}, "Extra content at the end of the document"}},
        // A digit goes on a name; a declaration closed by ">" at the text's
        // end is no markup left open.
        {"<lote><NFe2>x</NFe2><NFe>1</NFe></lote>", {V{"<NFe>1</NFe>"}}},
        {"<NFe>1</NFe>\n<?xml version=\"1.0\" encoding=\"UTF-8\">", {V{"<NFe>1</NFe>"}}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Dividir(c.texto), c.divisao) << c.texto;
}

namespace {

// A random forest of well-formed markup: elements of the notes' names and
// others, each start tag carrying a unique id, around texts, comments, CDATA
// sections and instructions that spell notes' tags.
class GeradorDeMarcacao {
public:
    explicit GeradorDeMarcacao(unsigned semente) : FGerador(semente) {}

    std::string Floresta(int profundidade) {
        std::string r;
        for (int n = Ate(4); n > 0; --n) r += No(profundidade);
        return r;
    }

private:
    int Ate(int n) { return std::uniform_int_distribution<int>(0, n)(FGerador); }

    std::string No(int profundidade) {
        static const char* const nomes[] = {"NFe", "nfeProc", "procNFe", "lote", "protNFe", "det", "NFeX"};
        static const char* const soltos[] = {
            "texto > ?> ",         "<!-- <NFe id=\"c\"> </NFe> -->", "<![CDATA[</NFe> <nfeProc> ]]>",
            "<![CDATA[ ] ' > <NFe id=\"d\"> ]]>", "<?pi <NFe ?>", "<?pi > ' <NFe id=\"p\"> ?>",
            "<!-- > ' <NFe id=\"c\"/> -->", "<!---->", "&lt;NFe&gt;", "\"'"};
        if (profundidade == 0 || Ate(3) == 0) return soltos[Ate(static_cast<int>(std::size(soltos)) - 1)];
        const std::string nome = nomes[Ate(static_cast<int>(std::size(nomes)) - 1)];
        std::string inicio = "<" + nome + " id=\"" + std::to_string(++FUltimoId) + "\"";
        if (Ate(2) == 0) inicio += " a='x>y \"z\"'";
        if (Ate(4) == 0) return inicio + "/>";
        return inicio + (Ate(1) ? ">" : "\n>") + Floresta(profundidade - 1) + "</" + nome + (Ate(3) ? ">" : " >");
    }

    std::mt19937 FGerador;
    int FUltimoId = 0;
};

// The ids of the notes libxml2 finds in the text: the outermost elements NFe,
// and nfeProc or procNFe that hold an NFe.
void NotasDoLibxml2(xmlNodePtr no, std::vector<std::string>& ids) {
    for (xmlNodePtr filho = no->children; filho; filho = filho->next) {
        if (filho->type != XML_ELEMENT_NODE) continue;
        const std::string nome = reinterpret_cast<const char*>(filho->name);
        const bool forma = nome == "NFe" || nome == "nfeProc" || nome == "procNFe";
        if (!forma) {
            NotasDoLibxml2(filho, ids);
            continue;
        }
        std::vector<std::string> dentro;
        NotasDoLibxml2(filho, dentro);
        // Every NFe inside is found, or a wrapper of it is.
        if (nome == "NFe" || !dentro.empty()) {
            xmlChar* id = xmlGetProp(filho, reinterpret_cast<const xmlChar*>("id"));
            ids.push_back(reinterpret_cast<const char*>(id));
            xmlFree(id);
        }
    }
}

}  // namespace

// Whatever mix of markup a well-formed text holds, the divider takes the notes
// libxml2 finds in it, and only them.
TEST(TDivisorNFe, TakesTheNotesLibxml2FindsInAnyWellFormedMix) {
    GeradorDeMarcacao gerador(24);
    for (int caso = 0; caso < 3000; ++caso) {
        const std::string texto = gerador.Floresta(4);
        const std::string documento = "<raiz>" + texto + "</raiz>";
        xmlDocPtr doc = xmlReadMemory(documento.data(), static_cast<int>(documento.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        ASSERT_NE(doc, nullptr) << texto;
        std::vector<std::string> esperadas;
        NotasDoLibxml2(xmlDocGetRootElement(doc), esperadas);
        xmlFreeDoc(doc);

        const TDivisao divisao = Dividir(texto);
        ASSERT_EQ(divisao.Recusa, "") << texto;
        std::vector<std::string> ids;
        for (const std::string& p : divisao.Pedacos) {
            const std::size_t aspas = p.find("id=\"") + 4;
            ids.push_back(p.substr(aspas, p.find('"', aspas) - aspas));
        }
        ASSERT_EQ(ids, esperadas) << texto;
    }
}

// ---- loading ----

TEST_F(Colecao, BareNFeFileGivesOneReadDocument) {
    ASSERT_TRUE(notas.CarregarArquivo(Fixture("nfe_simples.xml")));
    ASSERT_EQ(notas.Count(), 1);
    const NotaFiscal& nota = notas.ObterItem(0);
    EXPECT_EQ(nota.NFe.infNFe.Id, "NFe" + Chave1);
    EXPECT_EQ(nota.NFe.ide.nNF, 123);
    EXPECT_EQ(nota.NFe.emit.xNome, "Comércio de Peças Ltda");
    ASSERT_EQ(nota.NFe.det.Count(), 1);
    EXPECT_EQ(nota.NFe.det.ObterItem(0).prod.cProd, "P1");
    EXPECT_EQ(nota.CaminhoArquivo, Fixture("nfe_simples.xml"));
    EXPECT_EQ(nota.TextoXmlOriginal.rfind(Declaracao + "<NFe xmlns=", 0), 0u);
    EXPECT_EQ(nota.TextoXmlAssinado, "");
    EXPECT_EQ(nota.DigitosId(), Chave1);
}

TEST_F(Colecao, NfeProcKeepsTheWholeWrapperAndReadsTheProtocol) {
    ASSERT_TRUE(notas.CarregarArquivo(Fixture("nfe_proc.xml")));
    ASSERT_EQ(notas.Count(), 1);
    const NotaFiscal& nota = notas.ObterItem(0);
    const std::string texto = nota.TextoXmlOriginal;
    EXPECT_EQ(texto.rfind(Declaracao + "<nfeProc versao=\"4.00\"", 0), 0u);
    EXPECT_TRUE(texto.ends_with("</nfeProc>"));
    EXPECT_EQ(nota.StatusProtocolo(), 100);
    EXPECT_EQ(nota.MotivoProtocolo(), "Autorizado o uso da NF-e");
    EXPECT_EQ(nota.NFe.procNFe.nProt, "135240000000001");
    EXPECT_EQ(Chave(0), Chave1);
}

TEST_F(Colecao, ProcNFeWrapperIsReadToo) {
    ASSERT_TRUE(notas.CarregarArquivo(Fixture("proc_nfe.xml")));
    ASSERT_EQ(notas.Count(), 1);
    EXPECT_EQ(Chave(0), Chave2);
    EXPECT_EQ(notas.ObterItem(0).StatusProtocolo(), 100);
}

TEST_F(Colecao, SeveralDocumentsInFileOrder) {
    ASSERT_TRUE(notas.CarregarArquivo(Fixture("duas_nfe.xml")));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(Chave(0), Chave1);
    EXPECT_EQ(Chave(1), Chave2);

    notas.Limpar();
    ASSERT_TRUE(notas.CarregarArquivo(Fixture("nfe_seguida_de_proc.xml")));
    ASSERT_EQ(notas.Count(), 3);
    EXPECT_EQ(Chave(0), Chave1);
    EXPECT_EQ(Chave(1), Chave2);
    EXPECT_EQ(notas.ObterItem(1).StatusProtocolo(), 100);
    EXPECT_EQ(notas.ObterItem(0).StatusProtocolo(), 0);
    EXPECT_EQ(Chave(2), Chave3);
}

TEST_F(Colecao, ForeignDeclarationsEndAsUtf8AndAccentsSurvive) {
    const char* arquivos[] = {"bom_declaracao_windows1252.xml", "latin1.xml", "windows1252.xml",
                              "nfe_sem_declaracao.xml"};
    const char* nomes[] = {"Comércio de Peças Ltda", "Comércio de Peças São João", "Ação – “Peças”",
                           "Comércio de Peças Ltda"};
    for (int i = 0; i < 4; ++i) {
        notas.Limpar();
        ASSERT_TRUE(notas.CarregarArquivo(Fixture(arquivos[i]))) << arquivos[i];
        ASSERT_EQ(notas.Count(), 1);
        const NotaFiscal& nota = notas.ObterItem(0);
        EXPECT_EQ(nota.NFe.emit.xNome, nomes[i]) << arquivos[i];
        EXPECT_EQ(nota.TextoXmlOriginal.rfind(Declaracao + "<NFe", 0), 0u) << arquivos[i];
    }
}

TEST_F(Colecao, LoadingFromTextLeavesThePathEmpty) {
    const std::string texto = "\xEF\xBB\xBF" + Declaracao + "<NFe><infNFe Id=\"NFe" + Chave1 +
                              "\" versao=\"3.10\"><ide><nNF>7</nNF></ide></infNFe>"
                              "<Signature><SignatureValue>x</SignatureValue></Signature></NFe>";
    ASSERT_TRUE(notas.CarregarTexto(texto));
    const NotaFiscal& nota = notas.ObterItem(0);
    EXPECT_EQ(nota.CaminhoArquivo, "");
    EXPECT_EQ(nota.NFe.ide.nNF, 7);
    EXPECT_DOUBLE_EQ(nota.NFe.infNFe.versao, 3.1);
    // A signed document is kept as its signed text too.
    EXPECT_EQ(nota.TextoXmlAssinado, nota.TextoXmlOriginal);
    EXPECT_EQ(nota.NFe.Signature.SignatureValue, "x");
}

TEST_F(Colecao, PiecesAreHeadedByTheUtf8DeclarationAndTheSignatureFoundInAnyCase) {
    // The second document carries a processing instruction of its own, which is
    // its content and stays.
    const std::string texto = Declaracao + "<NFe><infNFe Id=\"NFe" + Chave1 +
                              "\" versao=\"4.00\"/><SIGNATURE/></NFe>"
                              "<NFe><?pi x?><infNFe Id=\"NFe" + Chave2 + "\" versao=\"4.00\"/></NFe>";
    ASSERT_TRUE(notas.CarregarTexto(texto));
    ASSERT_EQ(notas.Count(), 2);
    const NotaFiscal& assinada = notas.ObterItem(0);
    EXPECT_EQ(assinada.TextoXmlOriginal,
              Declaracao + "<NFe><infNFe Id=\"NFe" + Chave1 + "\" versao=\"4.00\"/><SIGNATURE/></NFe>");
    EXPECT_EQ(assinada.TextoXmlAssinado, assinada.TextoXmlOriginal);
    EXPECT_EQ(assinada.LeitorXml.TextoXml, assinada.TextoXmlOriginal);
    const NotaFiscal& outra = notas.ObterItem(1);
    EXPECT_EQ(outra.TextoXmlOriginal,
              Declaracao + "<NFe><?pi x?><infNFe Id=\"NFe" + Chave2 + "\" versao=\"4.00\"/></NFe>");
    EXPECT_EQ(outra.TextoXmlAssinado, "");
    EXPECT_EQ(Chave(1), Chave2);
}

// Only the declaration that opens a text is its declaration: a "<?" .. "?>"
// anywhere else, in a comment, a CDATA section or an instruction, is the note's
// content and reaches the parser unchanged, whether the text has its own
// declaration or not and whatever road it comes by.
TEST_F(Colecao, EveryByteOfANoteReachesTheParser) {
    auto det = [](int n) {
        return "<det nItem=\"" + std::to_string(n) + "\"><prod><cProd>P" + std::to_string(n) + "</cProd></prod></det>";
    };
    auto nfe = [](const std::string& natOp, const std::string& itens) {
        return "<NFe><infNFe Id=\"NFe" + Chave1 + "\" versao=\"4.00\"><ide><natOp>" + natOp + "</natOp></ide>" +
               itens + "</infNFe></NFe>";
    };
    struct Caso {
        const char* nome;
        std::string nota;
        std::string natOp;
        int itens;
    };
    const Caso casos[] = {
        {"\"<?\" and \"?>\" in two comments", nfe("Venda", det(1) + "<!-- a <? -->" + det(2) + "<!-- ?> -->"),
         "Venda", 2},
        {"an instruction in a CDATA section", nfe("<![CDATA[Venda <?x?> total]]>", det(1)), "Venda <?x?> total", 1},
        {"an instruction among the items", nfe("Venda", det(1) + "<?pi a?>" + det(2)), "Venda", 2},
    };
    const std::string declaracoes[] = {"", Declaracao, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"};
    const auto caminho =
        std::filesystem::temp_directory_path() / ("nfe_conteudo_" + std::to_string(::getpid()) + ".xml");
    for (const Caso& c : casos) {
        for (const std::string& declaracao : declaracoes) {
            for (const bool doArquivo : {false, true}) {
                const std::string onde = std::string(c.nome) +
                                         (declaracao.empty() ? ", no declaration" : ", " + declaracao) +
                                         (doArquivo ? ", from a file" : ", from a text");
                notas.Limpar();
                if (doArquivo) {
                    std::ofstream(caminho, std::ios::binary) << declaracao + c.nota;
                    ASSERT_TRUE(notas.CarregarArquivo(caminho.string())) << onde;
                } else {
                    ASSERT_TRUE(notas.CarregarTexto(declaracao + c.nota)) << onde;
                }
                ASSERT_EQ(notas.Count(), 1) << onde;
                const NotaFiscal& nota = notas.ObterItem(0);
                EXPECT_EQ(nota.TextoXmlOriginal, Declaracao + c.nota) << onde;
                EXPECT_EQ(nota.NFe.ide.natOp, c.natOp) << onde;
                EXPECT_EQ(nota.NFe.det.Count(), c.itens) << onde;
            }
        }
        // A document handed to its item directly keeps every byte too.
        notas.Limpar();
        NotaFiscal& item = notas.Adicionar();
        ASSERT_TRUE(item.CarregarXml(c.nota)) << c.nome;
        EXPECT_EQ(item.TextoXmlOriginal, Declaracao + c.nota) << c.nome;
        EXPECT_EQ(item.NFe.det.Count(), c.itens) << c.nome;
    }
    std::filesystem::remove(caminho);
}

// Question marks in values are no processing instruction, and a declaration
// after blanks goes as one at the start does.
TEST_F(Colecao, QuestionMarksInValuesAndADeclarationAfterBlanks) {
    const std::string nfe = "<NFe><infNFe Id=\"NFe" + Chave1 +
                            "\" versao=\"4.00\"><infAdic><infCpl>Consulte?p=1 ?> a?</infCpl></infAdic>"
                            "</infNFe><infNFeSupl><qrCode>https://x/qr?p=" + Chave1 + "|2</qrCode></infNFeSupl></NFe>";
    for (const std::string& antes : {std::string(), std::string(" \n\t")}) {
        notas.Limpar();
        ASSERT_TRUE(notas.CarregarTexto(antes + Declaracao + nfe + "?"));
        ASSERT_EQ(notas.Count(), 1);
        const NotaFiscal& nota = notas.ObterItem(0);
        EXPECT_EQ(nota.TextoXmlOriginal, Declaracao + nfe);
        EXPECT_EQ(nota.NFe.infAdic.infCpl, "Consulte?p=1 ?> a?");
        EXPECT_EQ(nota.NFe.infNFeSupl.qrCode, "https://x/qr?p=" + Chave1 + "|2");
    }
}

TEST_F(Colecao, SuccessMeansThisCallAddedADocument) {
    ASSERT_TRUE(notas.CarregarArquivo(Fixture("nfe_simples.xml")));
    // The collection is not empty, yet these calls found nothing.
    EXPECT_FALSE(notas.CarregarArquivo(Fixture("sem_nfe.xml")));
    EXPECT_FALSE(notas.CarregarArquivo(Fixture("vazio.xml")));
    EXPECT_FALSE(notas.CarregarTexto(""));
    // XML blanks after the declaration: a real file cut after its first line.
    EXPECT_FALSE(notas.CarregarTexto(Declaracao + "\n"));
    const std::string real = LerFixture("reader/nfeproc_400.xml");
    EXPECT_FALSE(notas.CarregarTexto(real.substr(0, real.find('\n') + 1)));
    EXPECT_EQ(notas.Count(), 1);
    EXPECT_EQ(notas.ObterItem(0).CaminhoArquivo, Fixture("nfe_simples.xml"));
}

// A wrapper that carries only the protocol holds no NF-e: it adds no document,
// whether alone or after a real one, so the import's item 0 is always an NF-e.
TEST_F(Colecao, ProtocolOnlyWrapperIsNoDocument) {
    const std::string protocolo =
        "<nfeProc versao=\"4.00\"><protNFe versao=\"4.00\"><infProt><cStat>100</cStat>"
        "</infProt></protNFe></nfeProc>";
    EXPECT_FALSE(notas.CarregarTexto(Declaracao + protocolo));
    EXPECT_EQ(notas.Count(), 0);

    const std::string nfe = "<NFe><infNFe Id=\"NFe" + Chave1 +
                            "\" versao=\"4.00\"><ide><nNF>9</nNF></ide></infNFe></NFe>";
    ASSERT_TRUE(notas.CarregarTexto(Declaracao + nfe + protocolo));
    ASSERT_EQ(notas.Count(), 1);
    EXPECT_EQ(Chave(0), Chave1);
    EXPECT_EQ(notas.ObterItem(0).StatusProtocolo(), 0);
}

namespace {

// A message with each number of a line it names moved on by `linhas`, as
// the lines of a file stand in a text after that many others.
std::string LinhasDeslocadas(const std::string& mensagem, int linhas) {
    std::string r;
    for (std::size_t p = 0; p < mensagem.size();) {
        const std::size_t linha = mensagem.find(" line ", p);
        r += mensagem.substr(p, linha == std::string::npos ? std::string::npos : linha - p);
        if (linha == std::string::npos)
            break;
        p = linha + 6;
        std::size_t fim = p;
        while (fim < mensagem.size() && std::isdigit(static_cast<unsigned char>(mensagem[fim]))) ++fim;
        r += " line " + (fim > p ? std::to_string(std::stoi(mensagem.substr(p, fim - p)) + linhas) : std::string());
        p = fim;
    }
    return r;
}

}  // namespace

// A real file with one byte lost, or one byte replaced by one that makes or
// breaks markup, loaded between two others as `cat` of a folder leaves it:
// the load refuses the text or loads every note, the damaged file's as its
// reader reads that file alone, never fewer; a file the damage leaves
// well-formed loads among others as alone. A text refused is refused with what
// ParseXml says of the damaged file alone, each line it names moved on by the
// lines of the file before it, except where the damaged file ends inside its
// note: then with the "Documento NF-e incompleto" the collection gives for
// that file alone.
TEST_F(Colecao, ADamagedByteOfARealFileAmongOthersIsRefusedOrEveryNoteLoads) {
    const std::string antes = LerFixture("import/formas/nfeproc.xml");
    const std::string depois = LerFixture("import/formas/nfe.xml");
    const int linhasAntes = static_cast<int>(std::count(antes.begin(), antes.end(), '\n'));
    int recusados = 0;
    for (const char* caminho : {"import/formas/nfeproc.xml", "import/formas/procnfe.xml", "import/formas/nfe.xml"}) {
        const std::string real = LerFixture(caminho);
        ASSERT_FALSE(real.empty()) << caminho;
        std::string idReal;
        {
            NotaFiscal& item = notas.Adicionar();
            item.CarregarXml(real);
            idReal = item.NFe.infNFe.Id;
        }
        for (std::size_t p = 0; p < real.size(); ++p) {
            for (const char troca : {'\0', '"', '<', '>', '?', '/', '!', 'x'}) {
                std::string danificado = real;
                if (troca == '\0')
                    danificado.erase(p, 1);
                else if (danificado[p] != troca)
                    danificado[p] = troca;
                else
                    continue;
                const std::string caso = std::string(caminho) + " byte " + std::to_string(p) +
                                         (troca ? std::string(" as ") + troca : std::string(" lost"));
                notas.Limpar();
                std::optional<std::string> recusaSozinho;
                std::string idSozinho;
                try {
                    NotaFiscal& item = notas.Adicionar();
                    item.CarregarXml(danificado);
                    idSozinho = item.NFe.infNFe.Id;
                } catch (const runtime::Exception& e) {
                    recusaSozinho = e.Message();
                }
                notas.Limpar();
                try {
                    ASSERT_TRUE(notas.CarregarTexto(antes + danificado + depois)) << caso;
                    ASSERT_EQ(notas.Count(), 3) << caso;
                    EXPECT_EQ(notas.ObterItem(1).NFe.infNFe.Id, recusaSozinho ? idReal : idSozinho) << caso;
                } catch (const runtime::Exception& e) {
                    ++recusados;
                    ASSERT_TRUE(recusaSozinho) << caso << ": " << e.Message();
                    if (e.Message().rfind("Documento NF-e incompleto", 0) != 0) {
                        EXPECT_EQ(e.Message(), LinhasDeslocadas(*recusaSozinho, linhasAntes)) << caso;
                        continue;
                    }
                    const std::string mensagem = e.Message();
                    notas.Limpar();
                    try {
                        notas.CarregarTexto(danificado);
                        ADD_FAILURE() << caso << ": accepted alone";
                    } catch (const runtime::Exception& sozinho) {
                        EXPECT_EQ(mensagem, sozinho.Message()) << caso;
                    }
                }
            }
        }
    }
    EXPECT_GT(recusados, 0);
}

// The bytes a divider may read for each byte of its text: over twice the
// most any text of the linear-time tests takes (start tags "<NFe>" that never
// close, 54, each search handing memmem a window of 256 bytes). A divider
// quadratic in its text reads thousands over a quarter megabyte.
constexpr std::size_t LidosPorByte = 128;

// Each byte of a text is read a bounded number of times: the bytes the
// divider reads stay under LidosPorByte for each, and the CPU time a megabyte
// takes stays as small over four megabytes as over one, for notes' start tags
// that never close (the text ends inside the first of them, also read tag by
// tag, and libxml2, judging that note, refuses its depth) and for tags,
// comments and CDATA sections between two notes (cut off unread). The bound
// per megabyte stands four times above what the AddressSanitizer build takes
// on a machine whose load triples its CPU time. A search through the rest for
// every start tag takes seconds over a quarter megabyte, and sixteen times
// that over the megabyte, which goes first, so it fails there and not after
// the hours it would take over four; memmem handed the rest of the text reads
// it again at each tag, which the count fails at once. (Before the first note
// unclosed tags would be refused, as the parse of the text whole refuses
// them.)
TEST_F(Colecao, MegabytesOfUnclosedStartTagsArePassedInLinearTime) {
    const std::string nfe = "<NFe><infNFe Id=\"NFe" + Chave1 +
                            "\" versao=\"4.00\"><ide><nNF>9</nNF></ide></infNFe></NFe>";
    constexpr long Megabyte = 1024 * 1024;
    constexpr auto PorMegabyte = std::chrono::milliseconds(6000);
    for (const long tamanho : {Megabyte, 4 * Megabyte}) {
        const auto limite = PorMegabyte * tamanho / Megabyte;
        notas.Limpar();
        for (const std::string marca : {"NFe", "nfeProc", "procNFe"}) {
            const std::string texto = Declaracao + Repetido("<" + marca + ">", tamanho);
            {
                TDivisorNFe divisor(texto);
                EXPECT_THROW(
                    for (TPedacoNFe p; divisor.Proximo(p);) {}, EDivisaoRecusada) << marca;
                ASSERT_LE(divisor.BytesLidos(), LidosPorByte * texto.size()) << marca << " over " << tamanho;
            }
            const nfe::test::TThreadCpuTimer cpu;
            try {
                notas.CarregarTexto(texto);
                ADD_FAILURE() << marca << ": accepted";
            } catch (const EDFeXmlException& e) {
                // libxml2, judging the note the text ends inside, stops at
                // its depth limit first.
                EXPECT_EQ(e.Message(), "Excessive depth in document: 256 use XML_PARSE_HUGE option");
            }
            ASSERT_LT(cpu.Elapsed(), limite) << marca << " over " << tamanho << " bytes";
            EXPECT_EQ(notas.Count(), 0) << marca;
        }

        const std::string segunda = NotaComNatOp("Venda", "", "NFe" + Chave2);
        const std::string texto =
            Declaracao + nfe + Repetido("<lote><!-- <NFe> --><![CDATA[<nfeProc>]]><obs a=\"x>y\">", tamanho) +
            segunda;
        const nfe::test::TThreadCpuTimer cpu;
        ASSERT_TRUE(notas.CarregarTexto(texto));
        ASSERT_LT(cpu.Elapsed(), limite) << "a note after " << tamanho << " bytes";
        ASSERT_EQ(notas.Count(), 2);
        EXPECT_EQ(notas.ObterItem(0).NFe.ide.nNF, 9);
        EXPECT_EQ(notas.ObterItem(1).TextoXmlOriginal, Declaracao + segunda);
        EXPECT_EQ(Chave(1), Chave2);
    }
}

// However many notes a text holds, each of its bytes is searched once for
// each thing looked for, so cutting a text costs time linear in it: for notes
// of a few bytes each, for protocol-only wrappers between two notes (each
// parsed by libxml2), for a real file repeated as `cat` of a download folder
// makes it, for a wrapper whose note is followed by a megabyte of comments,
// for instructions in a note, in a wrapper and after it, and for a "?" and a
// "!" that open nothing far into a note. Each text is cut
// at a quarter megabyte, then whole, the bytes the divider reads (those it
// hands libxml2 among them) counted at each size against LidosPorByte (the
// small notes read 25, the wrappers 13): a search that starts again where it
// found nothing, memmem handed the rest of the text, or libxml2 handed what
// stands from the first note, reads each byte once for every instruction,
// note or wrapper before it, and so does a search for "<?" or "<!" that goes
// on one byte past where it started rather than past the "?" or "!" it
// found: each fails at the quarter megabyte in any build.
// The CPU time of each is bounded per megabyte too, and the small notes and
// the wrappers are loaded whole within it. The AddressSanitizer build takes
// under a tenth of each bound.
TEST_F(Colecao, ManyNotesAreCutInTimeLinearInTheText) {
    const std::string real = LerFixture("reader/nfeproc_400.xml");
    ASSERT_NE(real.find("<nfeProc"), std::string::npos);
    const std::string primeira = NotaComNatOp("A");
    const std::string segunda = NotaComNatOp("B", "", "NFe" + Chave2);
    constexpr std::size_t Megabyte = 1024 * 1024;
    using std::chrono::milliseconds;
    // A text of `unidade` repeated to a size, between `antes` and `depois`.
    struct Caso {
        const char* nome;
        std::string antes, unidade, depois;
        std::size_t megabytes;
        milliseconds porMegabyte;
        std::size_t notas;  // 0: each unit is a note
        bool carregar;
    };
    const Caso casos[] = {
        {"small notes", Declaracao, "<NFe></NFe>", "", 8, milliseconds(4000), 0, true},
        // Each wrapper parsed by libxml2: 0.07 s a megabyte, where the
        // AddressSanitizer build, its allocator faulting in the fresh pages
        // of its quarantine over the first 9,000, took 1.5 s over the
        // quarter megabyte on a busy machine.
        {"protocol-only wrappers between two notes", Declaracao + primeira, "<nfeProc><protNFe/></nfeProc>", segunda,
         1, milliseconds(32000), 2, true},
        {"comments in a wrapper", Declaracao + "<nfeProc>" + primeira, "<!--c-->", "</nfeProc>", 1,
         milliseconds(4000), 1, false},
        {"a real file repeated", "", real + "\n", "", 64, milliseconds(32), 0, false},
        {"instructions in a note", Declaracao + "<NFe><infNFe>", "<?p?>", "</infNFe></NFe>", 4, milliseconds(4000), 1,
         false},
        {"instructions in a wrapper", Declaracao + "<nfeProc>" + primeira, "<?p?>", "</nfeProc>", 4,
         milliseconds(4000), 1, false},
        {"instructions after a wrapper", Declaracao + "<nfeProc>" + primeira + "</nfeProc>", "<?p?>", "", 4,
         milliseconds(4000), 1, false},
        {"a lone \"?\" and \"!\" far into a note", Declaracao + "<NFe><infNFe>", "<det><prod>x</prod></det>",
         "<infAdic><infCpl>Duvidas? Ligue! 0800 000 0000</infCpl></infAdic></infNFe></NFe>", 4, milliseconds(4000), 1,
         false},
    };
    for (const Caso& c : casos) {
        for (const std::size_t bytes : {Megabyte / 4, c.megabytes * Megabyte}) {
            const std::string texto = c.antes + Repetido(c.unidade, bytes) + c.depois;
            const auto limite = c.porMegabyte * texto.size() / Megabyte;
            const nfe::test::TThreadCpuTimer cpu;
            TDivisorNFe divisor(texto);
            std::size_t pedacos = 0;
            for (TPedacoNFe p; divisor.Proximo(p);) ++pedacos;
            ASSERT_LE(divisor.BytesLidos(), LidosPorByte * texto.size())
                << c.nome << " over " << texto.size() << " bytes";
            ASSERT_LT(cpu.Elapsed(), limite) << c.nome << " over " << texto.size() << " bytes";
            EXPECT_EQ(pedacos, c.notas ? c.notas : (bytes + c.unidade.size() - 1) / c.unidade.size()) << c.nome;
            if (!c.carregar)
                continue;
            const nfe::test::TThreadCpuTimer carga;
            notas.Limpar();
            try {
                EXPECT_TRUE(notas.CarregarTexto(texto)) << c.nome;
                EXPECT_EQ(static_cast<std::size_t>(notas.Count()), c.notas) << c.nome;
            } catch (const runtime::Exception& e) {
                // An NFe without infNFe is no note the reader reads: what matters is when.
                EXPECT_EQ(c.notas, 0u) << c.nome << ": " << e.Message();
            }
            ASSERT_LT(carga.Elapsed(), limite) << "loading " << c.nome << " over " << texto.size() << " bytes";
        }
    }
}

// A text refused, wherever its fault stands after however many notes, costs
// time linear in it: its notes judged once each, the lines of libxml2's
// message counted once, what is refused parsed at most twice. Each text is loaded
// at 64 KB and at a megabyte: the bytes the load hands libxml2 or scans
// (TNotasFiscais::BytesLidos, the divider's among them) stay under
// RecusaLidosPorByte for each byte of the text, and the CPU time of the
// megabyte stays under RazaoDeCpu times that of the 64 KB. Lines counted from
// the text's start for each note judged, the fault that made a refusal
// quadratic, scan 180 million bytes at 64 KB of small notes and fail the
// count there, in a tenth of a second; as CPU time, sixteen times the text
// cost it 220 to 230 times as much (17 s to 29 s over the megabyte), where
// the megabyte of each takes 0.01 s to 0.24 s now, 11 to 16 times the 64 KB
// (RelWithDebInfo build).
TEST_F(Colecao, ARefusedTextIsRefusedInTimeLinearInIt) {
    const std::string real = LerFixture("reader/nfeproc_400.xml");
    const std::string primeira = NotaComNatOp("A");
    const std::string pequenas = "<NFe></NFe>\n";
    std::string semUltimoMaior = real;
    semUltimoMaior.erase(semUltimoMaior.rfind('>'), 1);
    // Over four times the most any case takes: 30, for small notes, of which
    // the divider reads 25.
    constexpr std::size_t RecusaLidosPorByte = LidosPorByte;
    // Linear work takes 16 times as long over 16 times the text (11 to 16
    // here, 15 to 17.5 in the AddressSanitizer build), quadratic work 256.
    constexpr double RazaoDeCpu = 96;
    struct Caso {
        const char* nome;
        std::string antes, unidade, depois;
    };
    const Caso casos[] = {
        {"small notes, then an unclosed <NFe>", Declaracao, pequenas, "<NFe>"},
        {"small notes, then \"<!x>\" and a note", Declaracao, pequenas, "<!x>" + primeira},
        {"small notes, then a tag with \"<\" in a quoted value and a note", Declaracao, pequenas,
         "<a b=\"<\"/>" + primeira},
        {"small notes, then a wrapper with \"<\" in a quoted value and a note", Declaracao, pequenas,
         "<nfeProc a=\"<\"><protNFe/></nfeProc>" + primeira},
        {"small notes, then a declaration of encoding \"nada\" and a note", Declaracao, pequenas,
         "<?xml version=\"1.0\" encoding=\"nada\"?>" + primeira},
        {"small notes, then a stray </NFe> and a note", Declaracao, pequenas, "</NFe>" + primeira},
        {"empty notes, then \"<NF\"", Declaracao, "<NFe/>\n", "<NF"},
        {"a real file repeated, the last copy cut in half", "", real, real.substr(0, real.size() / 2)},
        {"a real file repeated, the last copy's last \">\" lost", "", real, semUltimoMaior},
    };
    constexpr std::size_t Tamanho = 64 * 1024;
    for (const Caso& c : casos) {
        std::chrono::nanoseconds cpuDoMenor{};
        for (const std::size_t bytes : {Tamanho, 16 * Tamanho}) {
            const std::string texto = c.antes + Repetido(c.unidade, bytes) + c.depois;
            notas.Limpar();
            const nfe::test::TThreadCpuTimer cpu;
            EXPECT_THROW(notas.CarregarTexto(texto), EDFeXmlException) << c.nome;
            const auto gasto = cpu.Elapsed();
            ASSERT_LE(notas.BytesLidos(), RecusaLidosPorByte * texto.size())
                << c.nome << " over " << texto.size() << " bytes";
            EXPECT_EQ(notas.Count(), 0) << c.nome;
            if (bytes == Tamanho)
                cpuDoMenor = gasto;
            else
                ASSERT_LT(static_cast<double>(gasto.count()), RazaoDeCpu * static_cast<double>(cpuDoMenor.count()))
                    << c.nome << ": " << gasto.count() << " ns against " << cpuDoMenor.count() << " ns";
        }
    }
}

TEST_F(Colecao, EmptyFileOnEmptyCollection) {
    EXPECT_FALSE(notas.CarregarArquivo(Fixture("vazio.xml")));
    EXPECT_EQ(notas.Count(), 0);
    try {
        notas.ObterItem(0);
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index (0) out of bounds");
    }
    EXPECT_THROW(notas.ObterItem(-1), EListError);
}

TEST_F(Colecao, MalformedDocumentRaisesLibxml2sMessageAndStays) {
    try {
        notas.CarregarArquivo(Fixture("malformado.xml"));
        ADD_FAILURE() << "no error";
    } catch (const EDFeXmlException& e) {
        // The first error libxml2 met, where it stopped.
        EXPECT_EQ(e.Message(), "Opening and ending tag mismatch: infNFe line 1 and NFe");
    }
    ASSERT_EQ(notas.Count(), 1);
    EXPECT_EQ(notas.ObterItem(0).CaminhoArquivo, "");
}

// A malformed note stands first in the text before what is refused after it
// (a declaration of another encoding, markup that could hide a note): it is
// read as every note is, so the notes before it and it stay, its parse's
// message refuses the text, and the notes after it are not read.
TEST_F(Colecao, AMalformedNoteBeforeARefusalIsReadAndRefusesTheText) {
    const std::string iso = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const std::string malformada = NotaComNatOp("x</y>", "", "NFe" + Chave2);
    const std::string terceira = NotaComNatOp("Venda", "", "NFe" + Chave3);
    for (const std::string& depois : {iso + terceira, terceira + "<!x>"}) {
        notas.Limpar();
        try {
            notas.CarregarTexto(Declaracao + NotaComNatOp("Venda") + malformada + depois);
            ADD_FAILURE() << depois << ": accepted";
        } catch (const EDFeXmlException& e) {
            EXPECT_EQ(e.Message(), "Opening and ending tag mismatch: natOp line 1 and y") << depois;
        }
        ASSERT_EQ(notas.Count(), 2) << depois;
        EXPECT_EQ(Chave(0), Chave1);
    }
}

TEST_F(Colecao, FailureInSecondDocumentKeepsBothAndStops) {
    EXPECT_THROW(notas.CarregarArquivo(Fixture("segunda_falha.xml")), runtime::EConvertError);
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(Chave(0), Chave1);
    EXPECT_EQ(notas.ObterItem(0).NFe.emit.xNome, "Comércio de Peças Ltda");
    // The second holds what the reader got before the failing date.
    EXPECT_EQ(Chave(1), Chave2);
    EXPECT_EQ(notas.ObterItem(1).NFe.ide.nNF, 124);
    EXPECT_EQ(notas.ObterItem(1).NFe.emit.xNome, "");
    EXPECT_EQ(notas.ObterItem(0).CaminhoArquivo, "");
}

// The document type sits before the NF-e start tag, where splitting would leave
// it behind: the file is refused as the parse refuses one, before any document.
TEST_F(Colecao, HostileDocumentTypesAreRefusedWithoutReadingAnything) {
    for (const char* arquivo : {"entidade_externa.xml", "bomba_entidades.xml"}) {
        notas.Limpar();
        const nfe::test::TThreadCpuTimer cpu;
        try {
            notas.CarregarArquivo(Fixture(arquivo));
            ADD_FAILURE() << arquivo << " was accepted";
        } catch (const EDFeXmlException& e) {
            EXPECT_EQ(e.Message(), MensagemTipoDeDocumento()) << arquivo;
        }
        EXPECT_LT(cpu.Elapsed(), std::chrono::seconds(1));
        EXPECT_EQ(notas.Count(), 0) << arquivo;
    }
}


// A document type outside the notes is refused wherever it stands, before any
// note is added, as the parse refuses one: before the first as the parse of
// the text whole refuses it, after a note (where what it reads could hide the
// next one) as the parse of what follows the note, read as a file of its own.
TEST_F(Colecao, DocumentTypesOutsideTheNotesAreRefused) {
    const std::string tipo = "<!DOCTYPE NFe [<!ENTITY e \"x\">]>";
    const std::string segunda = NotaComNatOp("Venda", "", "NFe" + Chave2);
    const std::pair<std::string, std::string> casos[] = {
        {Declaracao + tipo + NotaComNatOp("Venda"), MensagemTipoDeDocumento()},
        {Declaracao + NotaComNatOp("Venda") + tipo + segunda, MensagemTipoDeDocumento()},
        {Declaracao + NotaComNatOp("Venda") + segunda + tipo, MensagemTipoDeDocumento()},
    };
    for (const auto& [texto, mensagem] : casos) {
        notas.Limpar();
        try {
            notas.CarregarTexto(texto);
            ADD_FAILURE() << texto << ": accepted";
        } catch (const EDFeXmlException& e) {
            EXPECT_EQ(e.Message(), mensagem) << texto;
        }
        EXPECT_EQ(notas.Count(), 0) << texto;
    }
}

// A text refused for what stands outside its notes is refused before any note
// of it is added, whatever it is read in: the collection keeps what an earlier
// load put in it and nothing of this text, not even a note before a
// declaration of another encoding.
TEST_F(Colecao, ATextRefusedForWhatStandsOutsideItsNotesAddsNone) {
    const std::string iso = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const std::string segunda = NotaComNatOp("Venda", "", "NFe" + Chave2);
    const std::pair<std::string, std::string> casos[] = {
        {Declaracao + "lixo" + NotaComNatOp("Venda") + segunda, "Start tag expected, '<' not found"},
        {"<!-- c -->" + iso + NotaComNatOp("Jo\xC3\xA9") + segunda,
         "XML declaration allowed only at the start of the document"},
        {Declaracao + "<!DOCTYPE NFe>" + NotaComNatOp("Venda"), MensagemTipoDeDocumento()},
        {iso + NotaComNatOp("S\xE3o") + Declaracao + segunda,
         "Codificação de XML não aceita: UTF-8 (declarada entre duas notas de um texto lido em ISO-8859-1)"},
        {Declaracao + NotaComNatOp("Venda") + segunda + "<?xml version=\"1.0\" encoding=\"UTF-8\">" +
             NotaComNatOp("Venda", "", "NFe" + Chave3),
         MensagemDeclaracaoMalformada()},
    };
    const std::filesystem::path arquivo =
        std::filesystem::temp_directory_path() / ("nfe_recusado_" + std::to_string(::getpid()) + ".xml");
    ASSERT_TRUE(notas.CarregarArquivo(Fixture("nfe_simples.xml")));
    for (const auto& [texto, mensagem] : casos) {
        std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << texto;
        for (const bool doArquivo : {false, true}) {
            try {
                if (doArquivo)
                    notas.CarregarArquivo(arquivo.string());
                else
                    notas.CarregarTexto(texto);
                ADD_FAILURE() << mensagem << ": accepted";
            } catch (const EDFeXmlException& e) {
                EXPECT_EQ(e.Message(), mensagem);
            }
            ASSERT_EQ(notas.Count(), 1) << mensagem;
            EXPECT_EQ(notas.ObterItem(0).CaminhoArquivo, Fixture("nfe_simples.xml"));
        }
    }
    std::filesystem::remove(arquivo);
}

// Tags that libxml2 would take seconds or minutes over: the parse of the
// document holding one refuses it before libxml2 reads it, so its item holds
// nothing read, the documents before it stay and those after it are not read.
TEST_F(Colecao, DocumentWithATagBeyondTheAttributeBoundFailsItsParse) {
    const std::string boa =
        "<NFe><infNFe Id=\"NFe" + Chave1 + "\" versao=\"4.00\"><ide><nNF>1</nNF></ide></infNFe></NFe>";
    auto nfe = [](const std::string& dentro) {
        return "<NFe><infNFe Id=\"NFe" + Chave2 + "\" versao=\"4.00\">" + dentro + "</infNFe></NFe>";
    };
    std::string aninhados, fechamentos;
    for (int nivel = 0; nivel < 250; ++nivel) {
        aninhados += "<g" + Atributos(8, "xmlns:q" + std::to_string(nivel) + "_") + ">";
        fechamentos += "</g>";
    }
    const std::pair<const char*, std::string> casos[] = {
        {"64,000 attributes", nfe("<ide" + Atributos(64000) + "/>")},
        {"64,000 namespace declarations", nfe("<ide" + Atributos(64000, "xmlns:p") + "/>")},
        {"8 declarations on each of 250 levels, prefixes looked up at the deepest",
         nfe(aninhados + "<l q0_1:a=\"\"/>" + fechamentos)},
    };
    for (const auto& [caso, texto] : casos) {
        notas.Limpar();
        const nfe::test::TThreadCpuTimer cpu;
        try {
            notas.CarregarTexto(Declaracao + boa + texto + boa);
            ADD_FAILURE() << caso << ": accepted";
        } catch (const EDFeXmlException& e) {
            EXPECT_EQ(e.Message(), MensagemAtributos) << caso;
        }
        EXPECT_LT(cpu.Elapsed(), std::chrono::seconds(1)) << caso;
        ASSERT_EQ(notas.Count(), 2) << caso;
        EXPECT_EQ(Chave(0), Chave1) << caso;
        EXPECT_EQ(notas.ObterItem(1).NFe.infNFe.Id, "") << caso;
    }
}

// A text is refused or read alike whichever road brings it to the parser: the
// collection, a note's CarregarXml, or the reader handed the text as it is
// (ParseXml), each in at most 2 s of CPU time (10 s for the 4,000 notes, each
// parsed and read), where libxml2 would take seconds over a document type
// below read whole or a tag beyond the bound. The AddressSanitizer build takes
// at most a fourteenth of a row's bound, under a fourth on a machine whose
// load triples its CPU time.
// What stands before the first note is read by the collection as the parse of
// the text whole reads it; only a text of several notes, which the other roads
// parse as one document, gives the collection a verdict of its own. A message
// quotes at most a short head of a text, alike on every road.
TEST_F(Colecao, EveryRoadRefusesOrReadsATextAlike) {
    auto nota = [](const std::string& natOp, const std::string& atributosNFe = {},
                   const std::string& id = "NFe" + Chave1) { return NotaComNatOp(natOp, atributosNFe, id); };
    auto comIde = [](const std::string& atributos) {
        return "<NFe><infNFe Id=\"NFe" + Chave1 + "\" versao=\"4.00\"><ide" + atributos +
               "><nNF>1</nNF></ide></infNFe></NFe>";
    };
    std::string referencias2000, referencias20000;
    for (int i = 0; i < 2000; ++i) referencias2000 += "&e;";
    for (int i = 0; i < 20000; ++i) referencias20000 += "&e;";
    const std::string entidade = "<!DOCTYPE NFe [<!ENTITY e \"" + std::string(100000, 'x') + "\">]>";
    const std::string atributos100000 = Atributos(100000);
    auto utf16le = [](const std::string& ascii) {
        std::string r = "\xFF\xFE";
        for (char c : ascii) r += std::string{c, '\0'};
        return r;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const std::string aceita = "Codificação de XML não aceita: ";
    const std::string fechadaPorMaior = "<?xml version=\"1.0\" encoding=\"UTF-8\">";
    const std::string segunda = NotaComNatOp("Segunda", "", "NFe" + Chave2);
    std::string pares70;
    for (int i = 0; i < 70; ++i) pares70 += "k" + std::to_string(i) + "=v; ";
    pares70.pop_back();  // the reader trims a text
    const std::string iso = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const std::string emIso = " (declarada entre duas notas de um texto lido em ISO-8859-1)";
    const std::string emUtf8 = " (declarada entre duas notas de um texto lido em UTF-8)";
    const std::string soNoInicio = "XML declaration allowed only at the start of the document";
    const std::string semInicio = "Start tag expected, '<' not found";
    const std::string megabyte(1024 * 1024, 'a');
    const std::string cortado = std::string(64, 'a') + "…";
    auto segundaNota = [](const std::string& natOp) { return NotaComNatOp(natOp, "", "NFe" + Chave2); };
    const std::string prefixada = "<nfe:NFe xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"><nfe:infNFe Id=\"NFe" +
                                  Chave2 + "\" versao=\"4.00\"><nfe:ide><nfe:natOp>B</nfe:natOp></nfe:ide>"
                                  "</nfe:infNFe></nfe:NFe>";
    std::string eAgudos40;
    for (int i = 0; i < 40; ++i) eAgudos40 += "\xC3\xA9";
    std::string notasComDeclaracao;
    for (int i = 0; i < 4000; ++i) notasComDeclaracao += nota("<![CDATA[" + iso + "]]>");
    auto comInfNFe = [](const std::string& atributos, const std::string& ide) {
        return "<NFe><infNFe Id=\"NFe" + Chave1 + "\" " + atributos + "><ide>" + ide + "</ide></infNFe></NFe>";
    };
    auto comVProd = [](const std::string& vProd) {
        return "<NFe><infNFe Id=\"NFe" + Chave1 + "\" versao=\"4.00\"><det nItem=\"1\"><prod><vProd>" + vProd +
               "</vProd></prod></det></infNFe></NFe>";
    };
    // A real nfeProc file, and copies of it with one byte lost where a
    // damaged download loses it: the closing quote of the version in its
    // start tag (with an inch mark in a description, whose quote the lost one
    // would pair with), and the "<" of its NFe.
    const std::string real = LerFixture("reader/nfeproc_400.xml");
    auto trocado = [](std::string texto, const std::string& de, const std::string& para) {
        const std::size_t p = texto.find(de);
        return p == std::string::npos ? std::string() : texto.replace(p, de.size(), para);
    };
    const std::string semAspaDaVersao = trocado(
        trocado(real, "<xProd>PASTILHA DE FREIO DIANTEIRA</xProd>", "<xProd>TUBO 1/2\"</xProd>"), "versao=\"4.00\">",
        "versao=\"4.00>");
    const std::string semMenorDaNFe = trocado(real, "<NFe xmlns", "NFe xmlns");
    const std::string unescaped = "Unescaped '<' not allowed in attributes values";
    const std::string semFechoDaAspa = " xmlns=\"http://www.portalfiscal.inf.br/nfe";
    const std::string produto50 = "<Produto" + std::string(50, 'a') + ">x</Produto" + std::string(39, 'a') + ">";
    const std::string prefixoNaoDeclarado = "<" + std::string(50000, 'e') + " " + std::string(100, 'p') + ":" +
                                            std::string(50000, 'a') + "=\"v\"/>";
    // More real files as a download folder holds them, `cat` of them one
    // after another, and copies damaged as a download damages them: a byte
    // lost or changed, or the file cut short.
    const std::string nfeReal = LerFixture("reader/nfe_400.xml");
    const std::string procNFeReal = LerFixture("import/formas/procnfe.xml");
    const std::string natOpReal = "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS";
    auto semQuebraNoFim = [](std::string texto) {
        while (!texto.empty() && texto.back() == '\n') texto.pop_back();
        return texto;
    };
    const std::string semNDoFim = trocado(real, "</nfeProc>", "</feProc>");
    const std::string semLetraNoFim = semQuebraNoFim(semNDoFim);
    const std::string nfeSemLetraNoFim = semQuebraNoFim(trocado(nfeReal, "</NFe>", "</Fe>"));
    const std::string cortadoNoInicio = real.substr(0, real.find('>', real.find("<nfeProc")) + 1);
    const std::string nfeCortadoNoMenor = nfeReal.substr(0, nfeReal.find('>', nfeReal.find("<NFe")) + 2);
    const std::string protocoloSo = Declaracao + "\n<nfeProc versao=\"4.00\"><protNFe versao=\"4.00\"><infProt>"
                                    "<cStat>100</cStat></infProt></protNFe></nfeProc>\n";
    const std::string situacao = Declaracao + "\n<retConsSitNFe versao=\"4.00\"><tpAmb>1</tpAmb><cStat>100</cStat>"
                                 "<xMotivo>Autorizado o uso da NF-e</xMotivo></retConsSitNFe>\n";
    const std::string cartaDeCorrecao = iso + "\n<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\">"
                                        "<infEvento Id=\"ID1101103524\"><tpEvento>110110</tpEvento>"
                                        "<detEvento versao=\"1.00\"><descEvento>Carta de Corre\xE7\xE3o</descEvento>"
                                        "</detEvento></infEvento></evento></procEventoNFe>\n";
    // The real files of each form the import meets, and ways a download or
    // `cat` damages them.
    const std::string nfeprocForma = LerFixture("import/formas/nfeproc.xml");
    const std::string procnfeForma = LerFixture("import/formas/procnfe.xml");
    const std::string nfeForma = LerFixture("import/formas/nfe.xml");
    const std::string loteForma = LerFixture("import/formas/lote.xml");
    auto trocadoNoFim = [](std::string texto, const std::string& de, const std::string& para) {
        const std::size_t p = texto.rfind(de);
        return p == std::string::npos ? std::string() : texto.replace(p, de.size(), para);
    };
    auto comCrlf = [](const std::string& texto) {
        std::string r;
        for (const char c : texto) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return r;
    };
    // A wrapper file whose NFe is written twice.
    auto comNFeDobrada = [](const std::string& texto) {
        const std::size_t inicio = texto.find("<NFe "), fim = texto.find("</NFe>") + 6;
        return texto.substr(0, fim) + texto.substr(inicio, fim - inicio) + texto.substr(fim);
    };
    const std::string primeiroSemMenorNoFim = trocadoNoFim(comCrlf(nfeprocForma), "</nfeProc>", "/nfeProc>");
    const std::string segundoSemMenorNoInicio = trocado(comCrlf(nfeprocForma), "<nfeProc", "nfeProc");
    const std::string situacaoVazia = Declaracao + "\n<retConsSitNFe versao=\"4.00\"/>\n";
    struct Caso {
        const char* nome;
        std::string texto;
        std::string mensagem;  // empty: the note loads, natOp read as natOp
        std::string natOp = {};
        // Where the collection, which cuts the notes out of the text, differs
        // from the roads that parse it whole as one document: its message, or,
        // empty, the natOp of each note it loads. The collection also reads
        // what stands before the first note before the note itself, so a
        // document type there is refused before a bare parse finds a tag
        // beyond the bound in the note: a refusal all the same.
        std::optional<std::string> naColecao = {};
        std::vector<std::string> natOpsNaColecao = {};
        // A row whose work is large by itself has a bound of its own.
        std::chrono::seconds limite = std::chrono::seconds(2);
    };
    const Caso casos[] = {
        {"65 names \"xmlns::aN\" on ide", Declaracao + comIde(Atributos(65, "xmlns::a", "")), MensagemAtributos},
        {"64,000 names \"xmlns::aN\" on ide", Declaracao + comIde(Atributos(64000, "xmlns::a", "")), MensagemAtributos},
        {"64,000 names \"xmlns:1aN\" on ide", Declaracao + comIde(Atributos(64000, "xmlns:1a", "")), MensagemAtributos},
        {"an entity text \"<!--\" before 100,000 attributes",
         Declaracao + "<!DOCTYPE NFe [<!ENTITY e \"<!--\">]>" + nota("Venda", atributos100000), MensagemAtributos, "",
         MensagemTipoDeDocumento()},
        {"a system literal \"<!--\" before 100,000 attributes",
         Declaracao + "<!DOCTYPE NFe SYSTEM \"<!--\">" + nota("Venda", atributos100000), MensagemAtributos, "",
         MensagemTipoDeDocumento()},
        {"a system literal \"<![CDATA[\" before 100,000 attributes",
         Declaracao + "<!DOCTYPE NFe SYSTEM \"<![CDATA[\">" + nota("Venda", atributos100000), MensagemAtributos, "",
         MensagemTipoDeDocumento()},
        {"a system literal \"<?\" before 100,000 attributes",
         Declaracao + "<!DOCTYPE NFe SYSTEM \"<?\">" + nota("Venda", atributos100000), MensagemAtributos, "",
         MensagemTipoDeDocumento()},
        {"an entity of 100,000 characters 2,000 times in the Id",
         Declaracao + entidade + nota("Venda", "", referencias2000), MensagemTipoDeDocumento()},
        {"the same entity 20,000 times in natOp", Declaracao + entidade + nota(referencias20000),
         MensagemTipoDeDocumento()},
        {"a document type that declares nothing", Declaracao + "<!DOCTYPE NFe>" + nota("Venda"),
         MensagemTipoDeDocumento()},
        {"a byte-order mark and a declaration without encoding", bom + "<?xml version=\"1.0\"?>" + nota("Venda"),
         "", "Venda"},
        {"a byte-order mark and an ISO-8859-1 declaration",
         bom + "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + nota("Operação"), "", "Operação"},
        {"an ISO-8859-1 declaration and its bytes",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + nota("Opera\xE7\xE3o"), "", "Operação"},
        {"UTF-16 with a byte-order mark", utf16le("<?xml version=\"1.0\"?>" + nota("Venda")), aceita + "UTF-16"},
        {"ASCII bytes declaring UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + nota("Venda"),
         aceita + "utf-16"},
        // From "<!" or "<?" libxml2 reads no attribute: what follows is not
        // counted, but it is from any other "<" inside, a name after it or not.
        {"a comment holding a line of 65 \"=\"", Declaracao + nota("Venda<!-- " + std::string(65, '=') + " -->"),
         "", "Venda"},
        {"natOp as a CDATA section of 70 \"k=v; \" pairs", Declaracao + nota("<![CDATA[" + pares70 + "]]>"), "",
         pares70},
        {"an instruction holding 65 \"=\"", Declaracao + nota("Venda<?pi " + std::string(65, '=') + "?>"), "",
         "Venda"},
        {"a comment of 70 \"=\" before the note", Declaracao + "<!--" + std::string(70, '=') + "-->" + nota("Venda"),
         "", "Venda"},
        {"a tag of 65 attributes inside a comment", Declaracao + nota("Venda<!-- <x" + Atributos(65) + "/> -->"),
         MensagemAtributos},
        {"a \"<\" and no name before 65 \"=\" inside a comment",
         Declaracao + nota("Venda<!-- < " + std::string(65, '=') + " -->"), MensagemAtributos},
        {"65 single-quoted attributes on ide", Declaracao + comIde(Atributos(65, "a", "u", '\'')), MensagemAtributos},
        // A declaration ends at its own "?>": one that meets a "<" or a ">"
        // first, or never ends, is refused, and no road reads on to a later
        // "?>" and drops the note before it.
        {"a declaration closed by \">\", a note whose text holds \"?>\", then another",
         fechadaPorMaior + nota("A?>") + segunda, MensagemDeclaracaoMalformada()},
        {"a declaration closed by \">\", a note, an instruction \"<?x?>\", then another",
         fechadaPorMaior + nota("Primeira") + "<?x?>" + segunda, MensagemDeclaracaoMalformada()},
        {"a byte-order mark, a declaration closed by \">\", a note whose text holds \"?>\", then another",
         bom + fechadaPorMaior + nota("A?>") + segunda, MensagemDeclaracaoMalformada()},
        {"a declaration closed by \">\" before one note", fechadaPorMaior + nota("Venda"),
         MensagemDeclaracaoMalformada()},
        {"a declaration holding a \"<\" before its \"?>\"",
         "<?xml version=\"1.0\" <x?> encoding=\"UTF-8\"?>" + nota("Venda"), MensagemDeclaracaoMalformada()},
        {"a declaration cut short by the note", "<?xml version=\"1.0\" encoding=\"UTF-8\"" + nota("Venda"),
         MensagemDeclaracaoMalformada()},
        {"\"<?xml>\" before a note", "<?xml>" + nota("Venda"), MensagemDeclaracaoMalformada()},
        {"a declaration that never ends", "<?xml version=\"1.0\" encoding=\"UTF-8\"", MensagemDeclaracaoMalformada()},
        {"a declaration closed as it should be before a note whose text holds \"?>\"", Declaracao + nota("A?>"), "",
         "A?>"},
        {"an ISO-8859-1 declaration closed as it should be before a note whose text holds \"?>\"",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>" + nota("A\xE7?>"), "", "Aç?>"},
        // What stands before the first note, read as the parse of the text
        // whole reads it: no road reads the note in an encoding it does not
        // declare.
        {"a \"?>\" inside a quoted value of the declaration",
         "<?xml version=\"1.0?>\" encoding=\"ISO-8859-1\"?>" + nota("Jo\xC3\xA9"), MensagemDeclaracaoMalformada()},
        {"a NUL before an ISO-8859-1 declaration", std::string(1, '\0') + iso + nota("Jo\xC3\xA9"), semInicio},
        {"a comment before an ISO-8859-1 declaration", "<!-- c -->" + iso + nota("Jo\xC3\xA9"), soNoInicio},
        {"an instruction before an ISO-8859-1 declaration",
         "<?xml-stylesheet type=\"text/xsl\" href=\"nfe.xsl\"?>" + iso + nota("Jo\xC3\xA9"), soNoInicio},
        {"a second byte-order mark before an ISO-8859-1 declaration", bom + bom + iso + nota("Jo\xC3\xA9"), semInicio},
        {"\"<?xml\" followed by a form feed", "<?xml\fversion=\"1.0\" encoding=\"ISO-8859-1\"?>" + nota("Jo\xC3\xA9"),
         soNoInicio},
        {"\"<?xml\" followed by a NUL",
         "<?xml" + std::string(1, '\0') + "version=\"1.0\" encoding=\"ISO-8859-1\"?>" + nota("Jo\xC3\xA9"),
         "Char 0x0 out of allowed range"},
        {"\"<?xml\" followed by a no-break space",
         "<?xml\xC2\xA0version=\"1.0\" encoding=\"ISO-8859-1\"?>" + nota("Jo\xC3\xA9"), soNoInicio},
        {"text before the note", Declaracao + "lixo" + nota("Venda"), semInicio},
        {"an element closed before the note", Declaracao + "<cabecalho/>" + nota("Venda"),
         "Extra content at the end of the document"},
        {"a document type written \"<!doctype\" before two notes",
         Declaracao + "<!doctype NFe>" + nota("Venda") + segunda, "StartTag: invalid element name"},
        {"a document type inside a comment before the note", Declaracao + "<!-- <!DOCTYPE NFe> -->" + nota("Venda"),
         "", "Venda"},
        {"a batch wrapper left open before the note",
         Declaracao + "<enviNFe versao=\"4.00\"><idLote>1</idLote>" + nota("Venda") + "</enviNFe>",
         "Arquivo xml incorreto.", "", "", {"Venda"}},
        {"a wrapper after 100,000 bytes of comment",
         Declaracao + "<!--" + std::string(100000, 'x') + "--><lote>" + nota("Venda") + "</lote>",
         "Arquivo xml incorreto.", "", "", {"Venda"}},
        // A text of several declarations, as `cat a.xml b.xml` makes: the other
        // roads refuse the second declaration; the collection reads every note
        // in the text's encoding, and refuses a declaration that puts another
        // in force.
        {"an ISO-8859-1 text, then a UTF-8 declaration and note",
         iso + nota("S\xE3o") + Declaracao + segundaNota("S\xC3\xA3o"), soNoInicio, "", aceita + "UTF-8" + emIso},
        {"a UTF-8 text, then an ISO-8859-1 declaration and note",
         Declaracao + nota("S\xC3\xA3o") + "\n" + iso + segundaNota("S\xE3o"), soNoInicio, "",
         aceita + "ISO-8859-1" + emUtf8},
        {"an ISO-8859-1 text, then a declaration of no encoding and a note",
         iso + nota("S\xE3o") + "<?xml version=\"1.0\"?>" + segundaNota("S\xC3\xA3o"), soNoInicio, "",
         aceita + "UTF-8" + emIso},
        {"an ISO-8859-1 text, then a byte-order mark, an ISO-8859-1 declaration and a note",
         iso + nota("S\xE3o") + "\n" + bom + iso + segundaNota("S\xC3\xA3o"), "Extra content at the end of the document",
         "", aceita + "UTF-8" + emIso},
        {"a UTF-8 text, then a malformed declaration and a note",
         Declaracao + nota("Venda") + fechadaPorMaior + segunda, soNoInicio, "", MensagemDeclaracaoMalformada()},
        {"two UTF-8 files", Declaracao + "\n" + nota("S\xC3\xA3o") + "\n<?xml version='1.0' encoding='utf-8'?>\n" +
         segundaNota("S\xC3\xA3o"), soNoInicio, "", "", {"São", "São"}},
        {"two ISO-8859-1 files", iso + nota("S\xE3o") + "\r\n<?xml version=\"1.0\" encoding=\"latin1\"?>" +
         segundaNota("S\xE3o"), soNoInicio, "", "", {"São", "São"}},
        {"two UTF-8 files with byte-order marks, the second declaring ISO-8859-1",
         bom + Declaracao + nota("S\xC3\xA3o") + bom + iso + segundaNota("S\xC3\xA3o"),
         "Extra content at the end of the document", "", "", {"São", "São"}},
        // The collection takes the notes the text's markup holds: a note cut
        // short refuses the text, a note inside a comment, a CDATA section or
        // an instruction is none, a note under a prefix refuses the text.
        {"a whole note and a note cut short", Declaracao + nota("A") + segunda.substr(0, segunda.size() * 7 / 10),
         "Extra content at the end of the document", "", MensagemNotaIncompleta("NFe")},
        {"a batch of a whole note and a note cut short",
         Declaracao + "<enviNFe versao=\"4.00\"><idLote>1</idLote>" + nota("A") +
             segunda.substr(0, segunda.size() * 7 / 10),
         "Premature end of data in tag natOp line 1", "", MensagemNotaIncompleta("NFe")},
        {"a bare note and a prefixed one", Declaracao + nota("A") + prefixada,
         "Extra content at the end of the document", "", MensagemNotaComPrefixo("nfe:NFe")},
        {"a prefixed note alone", Declaracao + prefixada, "", "B", MensagemNotaComPrefixo("nfe:NFe")},
        {"a note, then a comment holding a note", Declaracao + nota("A") + "<!-- " + segunda + " -->", "", "A"},
        {"a batch holding a CDATA section with a note",
         Declaracao + "<lote>" + nota("A") + "<obs><![CDATA[" + segunda + "]]></obs></lote>",
         "Arquivo xml incorreto.", "", "", {"A"}},
        {"a comment naming <NFe> before a note", Declaracao + "<!-- copia de <NFe> autorizada -->" + nota("Venda"), "",
         "Venda"},
        {"an instruction naming <NFe before a note", Declaracao + "<?pi <NFe ?>" + nota("Venda"), "", "Venda"},
        {"a wrapper whose CDATA section holds <NFe> before a note",
         Declaracao + "<lote><obs><![CDATA[<NFe>]]></obs>" + nota("Venda") + "</lote>", "Arquivo xml incorreto.", "",
         "", {"Venda"}},
        {"a note's start tag in a document type's literal before a note",
         Declaracao + "<!DOCTYPE NFe SYSTEM \"<NFe>\">" + nota("Venda"), MensagemTipoDeDocumento()},
        {"a wrapper whose quoted value holds a note before a note",
         Declaracao + "<lote obs=\"<NFe>\">" + nota("Venda") + "</lote>",
         "Unescaped '<' not allowed in attributes values"},
        {"an ISO-8859-1 note, a mark and a UTF-8 note without a declaration",
         iso + nota("S\xE3o") + bom + segundaNota("S\xC3\xA3o"), "Extra content at the end of the document", "",
         aceita + "UTF-8" + emIso},
        // What stands outside the notes, as each road reads it.
        {"a form feed between the declaration and the note", Declaracao + "\f" + nota("Venda"), semInicio},
        {"a vertical tab between the declaration and the note", Declaracao + "\v" + nota("Venda"), semInicio},
        {"an instruction before a declaration of another encoding between two notes",
         Declaracao + nota("A") + "<?pi x?>" + iso + segunda, soNoInicio, "", aceita + "ISO-8859-1" + emUtf8},
        {"an ISO-8859-1 text, then a mark, a line break and an ISO-8859-1 declaration",
         iso + nota("S\xE3o") + bom + "\n" + iso + segundaNota("S\xE3o"), "Extra content at the end of the document",
         "", aceita + "UTF-8" + emIso},
        {"a UTF-8 text, then a mark, a line break and an ISO-8859-1 declaration",
         Declaracao + nota("S\xC3\xA3o") + bom + "\n" + iso + segundaNota("S\xC3\xA3o"),
         "Extra content at the end of the document", "", "", {"São", "São"}},
        {"a UTF-8 text, then a comment holding an ISO-8859-1 declaration, and a note",
         Declaracao + nota("S\xC3\xA3o") + "<!-- " + iso + " -->" + segundaNota("S\xC3\xA3o"),
         "Extra content at the end of the document", "", "", {"São", "São"}},
        {"a declaration right after another between two notes", Declaracao + nota("A") + Declaracao + iso + segunda,
         soNoInicio, "", aceita + "ISO-8859-1" + emUtf8},
        {"4,000 notes whose text holds a CDATA section with a declaration", Declaracao + notasComDeclaracao,
         "Extra content at the end of the document", "", "", std::vector<std::string>(4000, iso),
         std::chrono::seconds(10)},
        // Every message is UTF-8: a cut never ends inside a character, and a
        // byte that is no UTF-8 is written escaped.
        {"an unterminated comment of \"é\" in a note", Declaracao + nota("Venda<!-- " + eAgudos40),
         "Comment not terminated \n<!-- " + eAgudos40.substr(0, 48) + "…"},
        {"an unterminated CDATA section of \"é\" in a note", Declaracao + nota("<![CDATA[ " + eAgudos40),
         "CData section not finished\n " + eAgudos40.substr(0, 48) + "…"},
        {"a declared encoding \"caf\\xE9\"", "<?xml version=\"1.0\" encoding=\"caf\xE9\"?>" + nota("Venda"),
         aceita + "caf\\xE9"},
        {"an end tag whose name is 20,000 bytes", Declaracao + nota("<a>x</" + std::string(20000, 'b') + ">"),
         "Opening and ending tag mismatch: a line 1 and " + std::string(64, 'b') + "…"},
        // A message quotes a short head of a text, marked as cut.
        {"an encoding name of a megabyte", "<?xml version=\"1.0\" encoding=\"" + megabyte + "\"?>" + nota("Venda"),
         aceita + cortado},
        {"an encoding name of a megabyte between two notes",
         Declaracao + nota("Venda") + "<?xml version=\"1.0\" encoding=\"" + megabyte + "\"?>" + segunda, soNoInicio,
         "", aceita + cortado},
        // A number, date or time that does not read as its kind refuses the
        // note, naming the field and quoting its text as written, trimmed.
        {"an nNF holding a letter", Declaracao + comInfNFe("versao=\"4.00\"", "<nNF> 474x8 </nNF>"),
         "nNF: \"474x8\" is an invalid integer"},
        {"a vProd holding a letter", Declaracao + comVProd("19x99"), "vProd: \"19x99\" is an invalid float"},
        {"a vProd beyond the currency range", Declaracao + comVProd("99999999999999999999"),
         "vProd: Invalid currency: \"99999999999999999999\""},
        {"a dhEmi holding a letter", Declaracao + comInfNFe("versao=\"4.00\"", "<dhEmi>2018-08-0xT10:00:00-03:00</dhEmi>"),
         "dhEmi: \"2018-08-0xT10:00:00-03:00\" is an invalid date"},
        {"a 2.00 note whose hSaiEnt holds a letter", Declaracao + comInfNFe("versao=\"2.00\"", "<hSaiEnt>1x:20:30</hSaiEnt>"),
         "hSaiEnt: \"1x:20:30\" is an invalid time"},
        {"a version holding a letter", Declaracao + comInfNFe("versao=\"4.0x\"", ""),
         "versao: \"4.0x\" is an invalid float"},
        {"a strict code of a megabyte", Declaracao + comInfNFe("versao=\"4.00\"", "<indPag>" + megabyte + "</indPag>"),
         "Valor string inválido para TIndicadorPagamento: " + cortado},
        {"a date-time of a megabyte",
         Declaracao + comInfNFe("versao=\"4.00\"", "<dhEmi>2024-05-01T10:20:30" + std::string(1024 * 1024, '9') +
                                                      "</dhEmi>"),
         "dhEmi: \"2024-05-01T10:20:30" + std::string(45, '9') + "…\" is an invalid date"},
        {"a version of a megabyte", Declaracao + comInfNFe("versao=\"" + megabyte + "\"", ""),
         "versao: \"" + cortado + "\" is an invalid float"},
        {"end tag names of 20,000 characters",
         Declaracao + nota("<" + std::string(20000, 'a') + ">x</" + std::string(20000, 'b') + ">"),
         "Opening and ending tag mismatch: " + cortado + " line 1 and " + std::string(64, 'b') + "…"},
        // libxml2 keeps the first 149 bytes of a message it would word longer
        // than 64,000.
        {"end tag names of 50,000 characters",
         Declaracao + nota("<" + std::string(50000, 'a') + ">x</" + std::string(50000, 'b') + ">"),
         "Opening and ending tag mismatch: " + cortado},
        {"an entity name of 50,000 characters", Declaracao + nota("&" + std::string(50000, 'a') + ";"),
         "Entity '" + cortado + "' not defined"},
        // Past a note, markup that would read through the next note is
        // refused; before the first, the parse judges it, also where it
        // never ends and so hides every note.
        {"a batch: a note, then a comment short of a dash holding a note",
         Declaracao + "<lote>" + nota("A") + "<!- " + segunda + " --></lote>", "StartTag: invalid element name"},
        {"a note, then a document type holding a note",
         Declaracao + nota("A") + "<!DOCTYPE a SYSTEM \"x\" " + segunda + ">", "Extra content at the end of the document", "", MensagemTipoDeDocumento()},
        {"a note, \"<!x [\", a note, \"]>\" and a note",
         Declaracao + nota("A") + "<!x [" + segunda + "]>" + nota("C", "", "NFe" + Chave3), "Extra content at the end of the document", "",
         "StartTag: invalid element name"},
        {"a note, a document type whose internal subset holds a note, and a note",
         Declaracao + nota("A") + "<!DOCTYPE x [" + segunda + "]>" + nota("C", "", "NFe" + Chave3), "Extra content at the end of the document", "",
         MensagemTipoDeDocumento()},
        {"a quoted value left open before a note", Declaracao + "<lote a=\"x" + nota("Venda"), "Unescaped '<' not allowed in attributes values"},
        {"a declaration with a \"<\" in a quoted value before a note",
         Declaracao + "<?xml version=\"1.0\" encoding=\"a<b\"?>" + nota("Venda"), soNoInicio},
        {"a mark, a comment, then a declaration with a \"<\" in a quoted value before a note",
         bom + "<!-- c --><?xml version=\"1.0\" encoding=\"a<b\"?>" + nota("Venda"), soNoInicio},
        {"a NUL, then a declaration with a \"<\" in a quoted value before a note",
         std::string(1, '\0') + "<?xml version=\"1.0\" encoding=\"a<b\"?>" + nota("Venda"), semInicio},
        {"wrappers of a megabyte, each with a note's tag in a quoted value, before a note",
         Declaracao + Repetido("<nfeProc><protNFe a=\"<nfeProc>\"/></nfeProc>", 1024 * 1024) + nota("Venda"),
         "Unescaped '<' not allowed in attributes values"},
        {"a document type's entity literal never closed before a note",
         Declaracao + "<!DOCTYPE NFe [<!ENTITY x \"a>" + nota("Venda"), MensagemTipoDeDocumento()},
        {"a document type whose internal subset holds a comment with \">\" and a note's tag before a note",
         Declaracao + "<!DOCTYPE NFe [<!-- > <NFe> -->]>" + nota("Venda"), MensagemTipoDeDocumento()},
        // A note malformed inside is refused by its parse, not as cut short.
        {"three notes, the second's infNFe with a=\"<NFe>\"",
         Declaracao + nota("A") + nota("B", "", "NFe" + Chave2 + "\" a=\"<NFe>") + nota("C", "", "NFe" + Chave3), "Extra content at the end of the document",
         "", "Unescaped '<' not allowed in attributes values"},
        {"a mismatched end tag", Declaracao + nota("<xNome>a</xNom>"), "Opening and ending tag mismatch: xNome line 1 and xNom"},
        {"an ISO-8859-1 byte in a note declared UTF-8", Declaracao + nota("S\xE3o"), "Input is not proper UTF-8, indicate encoding !\nBytes: 0xE3 0x6F 0x3C 0x2F"},
        // No message quotes more than 64 bytes of a text, however its quoted
        // names compare.
        {"a start tag of 20,000 bytes and an end tag of 10,000",
         Declaracao + nota("<" + std::string(20000, 'b') + ">x</" + std::string(10000, 'b') + ">"),
         "Opening and ending tag mismatch: " + std::string(64, 'b') + "… line 1 and " + std::string(64, 'b') + "…"},
        {"a start tag of 10,000 bytes and an end tag of 20,000",
         Declaracao + nota("<" + std::string(10000, 'b') + ">x</" + std::string(20000, 'b') + ">"),
         "Opening and ending tag mismatch: " + std::string(64, 'b') + "… line 1 and " + std::string(64, 'b') + "…"},
        // Comments, CDATA sections, quoted values, tags and names outside the
        // notes, read as libxml2 reads them.
        {"a note, \"<!-->\", a note, \"-->\"", Declaracao + nota("A") + "<!-->" + segunda + "-->", "", "A"},
        {"\"<!-->\", a note, \"-->\", a note", Declaracao + "<!-->" + nota("A") + "-->" + segunda, "", "Segunda"},
        {"a batch whose CDATA section holds \"x]>\" and a note",
         Declaracao + "<lote>" + nota("A") + "<obs><![CDATA[x]>" + segunda + "]]></obs></lote>",
         "Arquivo xml incorreto.", "", "", {"A"}},
        {"a note, then a second file cut inside its declaration",
         Declaracao + nota("A") + "\n<?xml version=\"1.0\" enc", soNoInicio, "", MensagemDeclaracaoMalformada()},
        {"a note, a tag whose single-quoted value holds a double quote, a note",
         Declaracao + nota("A") + "<obs a='5\" tubo'/>" + segunda, "Extra content at the end of the document", "", "", {"A", "Segunda"}},
        {"a wrapper whose single-quoted value holds a double quote around a note",
         Declaracao + "<lote a='5\" tubo'>" + nota("A") + "</lote>", "Arquivo xml incorreto.", "", "", {"A"}},
        {"a note, a tag cut short by the next, a note", Declaracao + nota("A") + "<x " + segunda, "Extra content at the end of the document", "", "",
         {"A", "Segunda"}},
        {"names that go on past a note's name in a batch before a note",
         Declaracao + "<lote><NFe\xC3\xA9>x</NFe\xC3\xA9><NFe-copia>y</NFe-copia>" + nota("A") + "</lote>",
         "Arquivo xml incorreto.", "", "", {"A"}},
        {"\"/NFe\" in a note's text", Declaracao + nota("a/NFe b"), "", "a/NFe b"},
        {"a note, then a wrapper holding the protocol and a prefixed note",
         Declaracao + nota("A") + "<nfeProc><protNFe/>" + prefixada + "</nfeProc>", "Extra content at the end of the document", "",
         MensagemNotaComPrefixo("nfe:NFe")},
        {"an ISO-8859-1 note, a line break, a mark and a UTF-8 note",
         iso + nota("S\xE3o") + "\n" + bom + segundaNota("S\xC3\xA3o"), "Extra content at the end of the document", "", aceita + "UTF-8" + emIso},
        {"a UTF-8 note, a line break, a mark, an ISO-8859-1 declaration and a note",
         Declaracao + nota("S\xC3\xA3o") + "\n" + bom + iso + segundaNota("S\xC3\xA3o"), "Extra content at the end of the document", "", "",
         {"São", "São"}},
        // A mark before a comment puts nothing in force for the declaration after it.
        {"a UTF-8 note, a mark, a comment, an ISO-8859-1 declaration and a note of UTF-8 bytes",
         Declaracao + nota("A") + bom + "<!-- c -->" + iso + segundaNota("S\xC3\xA3o"),
         "Extra content at the end of the document", "", aceita + "ISO-8859-1" + emUtf8},
        // What the divider reads as holding no note is parsed by libxml2: a
        // damaged file among others is refused, never dropped, with what
        // ParseXml says of it alone, its lines counted in the whole text.
        {"three real nfeProc files, the middle one's version without its closing quote and a description with an "
         "inch mark",
         real + semAspaDaVersao + real, soNoInicio, "", unescaped},
        {"that middle file alone", semAspaDaVersao, unescaped},
        {"three real nfeProc files, the middle one's version without its closing quote", real +
         trocado(real, "versao=\"4.00\">", "versao=\"4.00>") + real, soNoInicio, "", unescaped},
        {"three real nfeProc files, the middle one's NFe start tag without its \"<\"", real + semMenorDaNFe + real,
         soNoInicio, "", "Opening and ending tag mismatch: nfeProc line 4 and NFe"},
        {"that middle file alone", semMenorDaNFe, "Opening and ending tag mismatch: nfeProc line 2 and NFe"},
        {"a note, a wrapper whose quoted value opens a comment, a note, \"-->\"",
         Declaracao + nota("A") + "<nfeProc><protNFe a=\"<!--\"/></nfeProc>" + segunda + "--></nfeProc>",
         "Extra content at the end of the document", "", unescaped},
        {"a note, a wrapper whose quoted value opens a CDATA section, a note, \"]]>\"",
         Declaracao + nota("A") + "<nfeProc><protNFe a=\"<![CDATA[\"/></nfeProc>" + segunda + "]]></nfeProc>",
         "Extra content at the end of the document", "", unescaped},
        {"a note, a wrapper whose quoted value opens an instruction, a note, \"?>\"",
         Declaracao + nota("A") + "<nfeProc><protNFe a=\"<?p\"/></nfeProc>" + segunda + "?></nfeProc>",
         "Extra content at the end of the document", "", unescaped},
        {"a note, a wrapper whose quoted values hold its end tag and a note",
         Declaracao + nota("A") + "<nfeProc><protNFe a=\"</nfeProc>\" b=\"" + segunda + "\"/></nfeProc>",
         "Extra content at the end of the document", "", unescaped},
        // A file whose last end tag lost a letter is refused for that tag,
        // also with no byte after it; one the text ends inside a tag or text
        // of, even right after a ">", is a note cut short.
        {"a real nfeProc file whose end tag lost a letter, no byte after it", semLetraNoFim,
         "Opening and ending tag mismatch: nfeProc line 2 and feProc"},
        {"a real file, then one whose end tag lost a letter, no byte after it", real + semLetraNoFim, soNoInicio, "",
         "Opening and ending tag mismatch: nfeProc line 4 and feProc"},
        {"a real NFe file whose end tag lost a letter, no byte after it", nfeSemLetraNoFim,
         "Opening and ending tag mismatch: NFe line 2 and Fe"},
        {"a real file, then an NFe file whose end tag lost a letter, no byte after it", real + nfeSemLetraNoFim,
         soNoInicio, "", "Opening and ending tag mismatch: NFe line 4 and Fe"},
        {"three real files, the middle one's end tag without its \"n\"", real + semNDoFim + real, soNoInicio, "",
         "Opening and ending tag mismatch: nfeProc line 4 and feProc"},
        {"a real nfeProc file cut right after its start tag", cortadoNoInicio,
         "Premature end of data in tag nfeProc line 2", "", MensagemNotaIncompleta("nfeProc")},
        {"a real NFe file cut right after the \"<\" after its start tag, a line break and a real file",
         nfeCortadoNoMenor + "\n" + real, "StartTag: invalid element name", "", MensagemNotaIncompleta("NFe")},
        // A later note's own fault is named on its line in the text.
        {"three real files, the middle one's infNFe start tag without its \"<\"",
         real + trocado(real, "<infNFe", "infNFe") + real, soNoInicio, "",
         "Opening and ending tag mismatch: NFe line 4 and infNFe"},
        {"a line break, a declaration, a line break and a note holding \"<a></b>\"",
         "\n" + Declaracao + "\n" + nota("<a></b>"), "Opening and ending tag mismatch: a line 3 and b"},
        // A damaged file is judged from its own start: past its declaration,
        // past a byte-order mark before it, past a protocol-only wrapper or
        // a file that holds no note before it, and with markup the damage
        // left between two notes.
        {"three real files, the middle one with a byte-order mark and its NFe start tag named NFx",
         real + bom + trocado(real, "<NFe xmlns", "<NFx xmlns") + real, "Extra content at the end of the document", "",
         "Opening and ending tag mismatch: NFx line 4 and NFe"},
        {"a note, a byte-order mark, a declaration and \"<!x>\"", Declaracao + nota("A") + bom + Declaracao + "<!x>",
         "Extra content at the end of the document", "", "StartTag: invalid element name"},
        {"a note, a line break, a byte-order mark and \"<!x>\"", Declaracao + nota("A") + "\n" + bom + "<!x>",
         "Extra content at the end of the document", "", "StartTag: invalid element name"},
        {"a note's file, a protocol-only nfeProc file, then an NFe file whose start tag lost its \"<\"",
         Declaracao + "\n" + nota("A") + "\n" + protocoloSo + trocado(nfeReal, "<NFe xmlns", "NFe xmlns"), soNoInicio,
         "", semInicio},
        {"a note, a protocol-only wrapper and \"<!x>\"",
         Declaracao + nota("A") + protocoloSo.substr(Declaracao.size()) + "<!x>",
         "Extra content at the end of the document", "", "StartTag: invalid element name"},
        {"a real file, then a procNFe file whose \"c\" of \"<procNFe\" became \"<\"",
         real + trocado(procNFeReal, "<procNFe", "<pro<NFe"), soNoInicio, "", "error parsing attribute name"},
        {"a real file, a status reply, then a real file whose \"<?xml\" became \"<!xml\"",
         real + situacao + trocado(real, "<?xml", "<!xml"), soNoInicio, "", "StartTag: invalid element name"},
        // libxml2 names the lines of a damaged file as they stand in the
        // text, wherever what it judges of that file starts: past the
        // file's declaration, at a wrapper passed over, after a line break
        // before the text's declaration.
        {"a real nfeProc file whose \"<nfeProc\" lost its \"n\"", trocado(nfeprocForma, "<nfeProc", "<feProc"),
         "Opening and ending tag mismatch: feProc line 2 and nfeProc"},
        {"a procNFe file, an nfeProc file whose \"<nfeProc\" lost its \"n\", and an NFe file",
         procnfeForma + trocado(nfeprocForma, "<nfeProc", "<feProc") + nfeForma, soNoInicio, "",
         "Opening and ending tag mismatch: feProc line 4 and nfeProc"},
        {"a real nfeProc file whose \"<\" of \"<NFe\" became a line break", trocado(nfeprocForma, "<NFe ", "\nNFe "),
         "Opening and ending tag mismatch: nfeProc line 2 and NFe"},
        {"a line break, a real nfeProc file, then an NFe file whose \"<NFe\" became \"<NFx\"",
         "\r\n" + nfeprocForma + trocado(nfeForma, "<NFe", "<NFx"), soNoInicio, "",
         "Opening and ending tag mismatch: NFx line 5 and NFe"},
        // The elements a batch file opens around its notes close with that
        // file: the next file's markup is read on its own, from the end of
        // the last note. libxml2, judging what follows a note from there,
        // knows nothing of the elements open around it, so its message can
        // differ from that of the file's parse whole.
        {"a batch file whose second \"<NFe\" became \"</Fe\"", trocadoNoFim(loteForma, "<NFe", "</Fe"),
         "expected '>'", "", "StartTag: invalid element name"},
        {"a procNFe file, a batch file whose second \"<NFe\" became \"</Fe\", and an NFe file",
         procnfeForma + trocadoNoFim(loteForma, "<NFe", "</Fe") + nfeForma, soNoInicio, "",
         "StartTag: invalid element name"},
        {"a batch file whose last \">\" became \"<\"", trocadoNoFim(loteForma, ">", "<"), "expected '>'", "",
         MensagemMarcacaoIncompletaEntreNotas()},
        {"a procNFe file, then a batch file whose last \">\" became \"<\"",
         procnfeForma + trocadoNoFim(loteForma, ">", "<"), soNoInicio, "", MensagemMarcacaoIncompletaEntreNotas()},
        {"an NFe file whose line break after its root became \"<\"", trocadoNoFim(nfeForma, "\n", "<"),
         "Extra content at the end of the document", "", "StartTag: invalid element name"},
        {"an nfeProc file, then an NFe file whose line break after its root became \"<\"",
         nfeprocForma + trocadoNoFim(nfeForma, "\n", "<"), soNoInicio, "", "StartTag: invalid element name"},
        // A status reply's empty root ends its file as a closed one does.
        {"an NFe file, a status reply whose root is empty, then an NFe file whose \"<?xml\" became \"<!xml\"",
         nfeForma + situacaoVazia + trocado(nfeForma, "<?xml", "<!xml"), soNoInicio, "",
         "StartTag: invalid element name"},
        // A wrapper carries one NFe: one that holds a second, as two files
        // that lost the "<" between them leave it, is refused.
        {"two real nfeProc files joined by CR LF, the first's \"</nfeProc>\" and the second's \"<nfeProc\" without "
         "their \"<\"",
         primeiroSemMenorNoFim + segundoSemMenorNoInicio, soNoInicio},
        {"the same, the second without its declaration",
         primeiroSemMenorNoFim + segundoSemMenorNoInicio.substr(segundoSemMenorNoInicio.find("nfeProc")),
         "O nfeProc contém mais de uma NFe"},
        {"an nfeProc holding two NFe", comNFeDobrada(nfeprocForma), "O nfeProc contém mais de uma NFe"},
        {"a procNFe holding two NFe", comNFeDobrada(procnfeForma), "O procNFe contém mais de uma NFe"},
        {"an NFe file, then a procNFe holding two NFe", nfeForma + comNFeDobrada(procnfeForma), soNoInicio, "",
         "O procNFe contém mais de uma NFe"},
        {"a note whose natOp holds \"x <?p y\", a line break and a real file", Declaracao + nota("x <?p y") + "\n" + real,
         "Premature end of data in tag natOp line 1", "", "ParsePI: PI p never end ..."},
        {"a note, a tag of 65 attributes one of which holds \"<\", and a note",
         Declaracao + nota("A") + "<x" + Atributos(65) + " b=\"<\"/>" + segunda, MensagemAtributos},
        // What follows the last note is cut off unread, a file of another
        // encoding too.
        {"a real file, then a correction-letter event declared ISO-8859-1", real + cartaDeCorrecao, soNoInicio, "", "",
         {natOpReal}},
        {"a wrapper whose quoted value holds a prefixed note, then a note",
         Declaracao + "<nfeProc><protNFe a=\"<x:NFe>\"/></nfeProc>" + nota("A"), unescaped},
        {"a wrapper holding \"<!x\", then a note", Declaracao + "<nfeProc><!x><protNFe/></nfeProc>" + nota("A"),
         "StartTag: invalid element name"},
        // Past a note, markup that could hide the next is refused by the
        // divider's own message where libxml2, reading from the note's end,
        // first meets text that is cut off unread.
        {"a note, text, \"<!x>\" and a note", Declaracao + nota("A") + "lixo<!x>" + segunda,
         "Extra content at the end of the document", "", MensagemExclamacaoEntreNotas()},
        {"a note, text, a tag with \"<\" in a quoted value and a note",
         Declaracao + nota("A") + "lixo<a b=\"<\"/>" + segunda, "Extra content at the end of the document", "",
         MensagemMenorEmValorEntreNotas()},
        {"a note, text, and a comment never ended", Declaracao + nota("A") + "lixo<!-- x",
         "Extra content at the end of the document", "", MensagemMarcacaoIncompletaEntreNotas()},
        // An instruction may hold "<?": only one that reads through a
        // declaration, a next file's start, is a file ending inside it.
        {"an instruction holding \"<?\" before the only note, and one in its natOp",
         Declaracao + "<?p <?q?>" + nota("A<?p <?q?>"), "", "A"},
        // A text in which no note is found is refused as ParseXml refuses it.
        {"\"<!x\" before the only note", Declaracao + "<!x" + nota("A"), "StartTag: invalid element name"},
        {"\"<!- \" before the only note", Declaracao + "<!- " + nota("A"), "StartTag: invalid element name"},
        {"a document type without \">\" before the only note", Declaracao + "<!DOCTYPE NFe" + nota("A"),
         MensagemTipoDeDocumento()},
        {"a batch, then \"<!x\" before the only note", Declaracao + "<lote><!x" + nota("A") + "</lote>",
         "StartTag: invalid element name"},
        {"the only note in a document type's internal subset", Declaracao + "<!DOCTYPE x [" + nota("A") + "]>",
         MensagemTipoDeDocumento()},
        {"a wrapper whose start tag lost a quote around the only note",
         Declaracao + "<nfeProc versao=\"4.00>" + nota("A", " a=\"1\"") + "</nfeProc>", unescaped},
        {"a mismatched end tag and no note", Declaracao + "<a></b>", "Opening and ending tag mismatch: a line 1 and b"},
        {"the only note in a comment holding \"--\"", Declaracao + "<!-- -- " + nota("A") + " -->",
         "Double hyphen within comment: <!-- "},
        {"a batch with a \"<\" in a quoted value and no note", Declaracao + "<lote obs=\"<x>\"></lote>", unescaped},
        {"a batch whose start tag the next \"<\" cuts short and no note", Declaracao + "<lote <protNFe/></lote>",
         "error parsing attribute name"},
        {"a declaration closed by \">\" and no note", "<?xml version=\"1.0\"><lote/>", MensagemDeclaracaoMalformada()},
        // Where markup cannot be ended, the message libxml2 gives for it.
        {"a note whose xmlns lost its closing quote", Declaracao + nota("A", semFechoDaAspa), unescaped},
        {"a note whose xmlns lost its closing quote between two notes",
         Declaracao + nota("A") + nota("B", semFechoDaAspa, "NFe" + Chave2) + nota("C", "", "NFe" + Chave3),
         "Extra content at the end of the document", "", unescaped},
        {"a comment, then a declaration whose quoted value holds a note's start tag, before a note",
         "<!-- c --><?xml version=\"<NFe>\"?>" + nota("A"), soNoInicio},
        {"\"<NFe/ >\" before a note", Declaracao + "<NFe/ >" + nota("A"), "error parsing attribute name"},
        {"a note holding \"<? b\", a note holding \"?>\", a declaration of encoding \"nada\" and a note",
         Declaracao + nota("x<? b") + segundaNota("y?>") + "<?xml version=\"1.0\" encoding=\"nada\"?>" +
             nota("C", "", "NFe" + Chave3),
         "xmlParsePI : no target name"},
        // A message libxml2 words in 149 bytes whole, its line break with it,
        // is no cut of its own; a namespace error quoting names of 50,000
        // bytes leaves the note loadable.
        {"an end tag of 46 bytes closing a start tag of 57", Declaracao + nota(produto50),
         "Opening and ending tag mismatch: Produto" + std::string(50, 'a') + " line 1 and Produto" +
             std::string(39, 'a')},
        {"an element of 50,000 bytes with an undeclared prefix of 100 on an attribute of 50,000",
         Declaracao + nota(prefixoNaoDeclarado), "", ""},
    };
    const std::vector<TCaminho> caminhos = Caminhos();
    for (const Caso& c : casos) {
        for (const auto& [caminho, carregar] : caminhos) {
            const bool colecao = std::string_view(caminho).starts_with("the collection");
            const std::string mensagem = colecao && c.naColecao ? *c.naColecao : c.mensagem;
            const nfe::test::TThreadCpuTimer cpu;
            try {
                const nfe::model::TNFe& nfe = carregar(c.texto);
                if (!mensagem.empty()) {
                    ADD_FAILURE() << c.nome << ", " << caminho << ": accepted";
                } else if (colecao) {
                    std::vector<std::string> natOps;
                    for (int i = 0; i < notas.Count(); ++i) natOps.push_back(notas.ObterItem(i).NFe.ide.natOp);
                    EXPECT_EQ(natOps, c.naColecao ? c.natOpsNaColecao : std::vector<std::string>{c.natOp})
                        << c.nome << ", " << caminho;
                } else {
                    EXPECT_EQ(nfe.ide.natOp, c.natOp) << c.nome << ", " << caminho;
                }
            } catch (const runtime::Exception& e) {
                EXPECT_EQ(e.Message(), mensagem.empty() ? "(loads)" : mensagem) << c.nome << ", " << caminho;
                EXPECT_TRUE(runtime::Utf8Valido(e.Message())) << c.nome << ", " << caminho;
            } catch (const std::exception& e) {
                ADD_FAILURE() << c.nome << ", " << caminho << ": " << e.what();
            }
            EXPECT_LT(cpu.Elapsed(), c.limite) << c.nome << ", " << caminho;
        }
    }
}

namespace {

bool IconvConhece(const std::string& codificacao) {
    iconv_t conversor = iconv_open("UTF-8", codificacao.c_str());
    if (conversor == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(conversor);
    return true;
}

// The bytes in UTF-8 as iconv reads them in the encoding named, the whole
// text at once; nothing when one of them is no character of it.
std::optional<std::string> PorIconvOuNada(const std::string& codificacao, std::string bytes) {
    iconv_t conversor = iconv_open("UTF-8", codificacao.c_str());
    if (conversor == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv has no " + codificacao);
    std::string saida(bytes.size() * 4 + 16, '\0');
    char* de = bytes.data();
    char* para = saida.data();
    std::size_t restaDe = bytes.size(), restaPara = saida.size();
    std::size_t r = iconv(conversor, &de, &restaDe, &para, &restaPara);
    if (r != static_cast<std::size_t>(-1))
        r = iconv(conversor, nullptr, nullptr, &para, &restaPara);
    iconv_close(conversor);
    if (r == static_cast<std::size_t>(-1))
        return std::nullopt;
    saida.resize(saida.size() - restaPara);
    return saida;
}

// The bytes in UTF-8 as iconv reads them in the encoding named.
std::string PorIconv(const std::string& codificacao, std::string bytes) {
    std::optional<std::string> lido = PorIconvOuNada(codificacao, std::move(bytes));
    if (!lido)
        throw std::runtime_error("iconv cannot read the bytes as " + codificacao);
    return *lido;
}

}  // namespace

// Whatever its declaration names, a text gets one verdict on every road, and
// where it loads the same text: what its bytes mean in the encoding declared,
// or in UTF-8 after a UTF-8 byte-order mark.
TEST_F(Colecao, EveryRoadReadsADeclaredEncodingAlike) {
    auto declarando = [](const std::string& atributo) { return "<?xml version=\"1.0\" " + atributo + "?>"; };
    auto codificacao = [&declarando](const std::string& nome) { return declarando("encoding=\"" + nome + "\""); };
    const std::string aceita = "Codificação de XML não aceita: ";
    const std::string semBytes = " (o texto tem bytes que ela não codifica)";
    struct Caso {
        std::string declaracao;
        std::string natOp;     // the bytes written
        std::string oracle;    // iconv's name of the encoding they are in
        std::string mensagem;  // empty: loads
    };
    const Caso casos[] = {
        {codificacao("UTF-8"), "Com\xC3\xA9rcio", "UTF-8", ""},
        {"", "Com\xC3\xA9rcio", "UTF-8", ""},
        {declarando(""), "Com\xC3\xA9rcio", "UTF-8", ""},
        {codificacao("utf8"), "Com\xC3\xA9rcio", "UTF-8", ""},
        {codificacao("ISO-8859-1"), "Com\xE9rcio \xAA", "ISO-8859-1", ""},
        {codificacao("latin1"), "Com\xE9rcio", "ISO-8859-1", ""},
        {codificacao("Windows-1252"), "\x80 Com\xE9rcio \x93\x94", "WINDOWS-1252", ""},
        {codificacao("cp1252"), "Com\xE9rcio", "WINDOWS-1252", ""},
        {codificacao("ISO-8859-15"), "\xC3\xA9 \xA4", "ISO-8859-15", ""},
        {declarando("encoding='iso-8859-15'"), "\xC3\xA9", "ISO-8859-15", ""},
        {codificacao("Windows-1251"), "\xD0\x9F", "WINDOWS-1251", ""},
        {codificacao("ISO-8859-2"), "Com\xE9rcio", "ISO-8859-2", ""},
        {codificacao("Windows-1250"), "Com\xE9rcio", "WINDOWS-1250", ""},
        {codificacao("US-ASCII"), "Comercio", "US-ASCII", ""},
        {"\xEF\xBB\xBF" + codificacao("ISO-8859-15"), "Com\xC3\xA9rcio", "UTF-8", ""},
        {"\xEF\xBB\xBF" + codificacao("UTF-8"), "Com\xC3\xA9rcio", "UTF-8", ""},
        // Nothing of a declaration but its encoding is read.
        {declarando("encoding=\"utf-8\" standalone=\"maybe\""), "Com\xC3\xA9rcio", "UTF-8", ""},
        {declarando("encoding=\"latin1\" standalone=\"maybe\""), "Com\xE9rcio", "ISO-8859-1", ""},
        {" \n" + codificacao("UTF-8"), "Com\xC3\xA9rcio", "UTF-8", ""},
        {codificacao(""), "Venda", "", aceita + "\"\""},
        {declarando("encoding=latin1"), "Venda", "", aceita + "=latin1"},
        {codificacao("utf 8"), "Venda", "", aceita + "utf 8"},
        {codificacao("iso-8859-12"), "Venda", "", aceita + "iso-8859-12"},
        {"\xEF\xBB\xBF" + codificacao("iso-8859-12"), "Venda", "", aceita + "iso-8859-12"},
        {codificacao("US-ASCII"), "Com\xC3\xA9rcio", "", aceita + "us-ascii" + semBytes},
        {codificacao("windows-1252"), "Venda \x81", "", aceita + "windows-1252" + semBytes},
        // Spellings that libxml2 alone hands to ICU, and others with a "_": each
        // reads as its encoding's standard name, a byte it leaves undefined
        // refused.
        {codificacao("ISO-8859-07"), "\xE1 \xA4", "ISO-8859-7", ""},
        {codificacao("ISO-8859-07"), "a\xFF" "b", "", aceita + "iso-8859-07" + semBytes},
        {codificacao("ISO8859-7"), "\xE1", "ISO-8859-7", ""},
        {codificacao("ISO8859-7"), "a\xFF" "b", "", aceita + "iso8859-7" + semBytes},
        {codificacao("ISO_8859-7"), "\xE1", "ISO-8859-7", ""},
        {codificacao("ISO_8859-7"), "a\xFF" "b", "", aceita + "iso_8859-7" + semBytes},
        {codificacao("ISO-8859-03"), "Com\xE7rcio", "ISO-8859-3", ""},
        {codificacao("ISO-8859-03"), "Com\xA5rcio", "", aceita + "iso-8859-03" + semBytes},
        {codificacao("ISO-8859-06"), "x\xC7y", "ISO-8859-6", ""},
        {codificacao("ISO-8859-06"), "x\xA1y", "", aceita + "iso-8859-06" + semBytes},
        {codificacao("iso_8859-11"), "x\xA1y", "ISO-8859-11", ""},
        {codificacao("iso_8859-11"), "x\xDBy", "", aceita + "iso_8859-11" + semBytes},
        {codificacao("ISO_8859-13"), "Com\xE9rcio", "ISO-8859-13", ""},
        {codificacao("ISO_8859-1"), "Com\xE9rcio \xAA", "ISO-8859-1", ""},
        {codificacao("iso_8859-15"), "\xA4 Com\xE9rcio", "ISO-8859-15", ""},
        {codificacao("iso_8859-12"), "Venda", "", aceita + "iso_8859-12"},
        // Just outside the spellings accepted.
        {codificacao("iso-8859-1x"), "Venda", "", aceita + "iso-8859-1x"},
        {codificacao("iso-8859-007"), "Venda", "", aceita + "iso-8859-007"},
        {codificacao("iso-8859-0"), "Venda", "", aceita + "iso-8859-0"},
        {codificacao("iso-8859-17"), "Venda", "", aceita + "iso-8859-17"},
        {codificacao("iso-8859-"), "Venda", "", aceita + "iso-8859-"},
        {codificacao("windows-12501"), "Venda", "", aceita + "windows-12501"},
        {codificacao("cp1259"), "Venda", "", aceita + "cp1259"},
        {codificacao("windows-125"), "Venda", "", aceita + "windows-125"},
        {declarando("encoding=\"latin1'x\""), "Venda", "", aceita + "latin1'x"},
        {declarando("encoding='latin1\"'"), "Venda", "", aceita + "latin1\""},
    };
    for (const Caso& c : casos) {
        const std::string texto = c.declaracao + NotaComNatOp(c.natOp);
        const std::string esperado = c.mensagem.empty() ? PorIconv(c.oracle, c.natOp) : std::string();
        for (const auto& [caminho, carregar] : Caminhos()) {
            const std::string onde = c.declaracao + " " + c.natOp + ", " + caminho;
            try {
                const nfe::model::TNFe& nfe = carregar(texto);
                if (!c.mensagem.empty())
                    ADD_FAILURE() << onde << ": accepted";
                else
                    EXPECT_EQ(nfe.ide.natOp, esperado) << onde;
            } catch (const EDFeXmlException& e) {
                EXPECT_EQ(e.Message(), c.mensagem.empty() ? "(loads)" : c.mensagem) << onde;
            } catch (const std::exception& e) {
                ADD_FAILURE() << onde << ": " << e.what();
            }
        }
    }
}

// Every spelling of every encoding the roads read, each byte that is not ASCII
// between two letters: the one reading of an encoding gives what iconv reads
// under the encoding's standard name, and refuses the text where iconv cannot
// read it; nothing is dropped or replaced.
TEST(LeituraDeCodificacao, EverySpellingReadsEveryByteAsIconvReadsTheStandardName) {
    struct Grafia {
        std::string nome;
        std::string padrao;
    };
    std::vector<Grafia> grafias = {
        {"latin1", "ISO-8859-1"}, {"LATIN1", "ISO-8859-1"}, {"us-ascii", "US-ASCII"}, {"ASCII", "US-ASCII"}};
    for (int n = 1; n <= 16; ++n) {
        const std::string numero = std::to_string(n);
        for (const std::string prefixo : {"iso-8859-", "ISO8859-", "Iso_8859-"}) {
            grafias.push_back({prefixo + numero, "ISO-8859-" + numero});
            if (n < 10)
                grafias.push_back({prefixo + "0" + numero, "ISO-8859-" + numero});
        }
    }
    for (int n = 0; n <= 8; ++n) {
        grafias.push_back({"windows-125" + std::to_string(n), "WINDOWS-125" + std::to_string(n)});
        grafias.push_back({"CP125" + std::to_string(n), "WINDOWS-125" + std::to_string(n)});
    }
    const std::string aceita = "Codificação de XML não aceita: ";
    const std::string semBytes = " (o texto tem bytes que ela não codifica)";
    std::vector<std::string> erradas;
    int lidas = 0;
    for (const Grafia& g : grafias) {
        const bool conhecida = IconvConhece(g.padrao);
        std::string minusculo = g.nome;
        for (char& c : minusculo)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string natOp = std::string("x") + static_cast<char>(b) + "y";
            const std::string texto = "<?xml version=\"1.0\" encoding=\"" + g.nome + "\"?><a>" + natOp + "</a>";
            const std::optional<std::string> esperado = conhecida ? PorIconvOuNada(g.padrao, natOp) : std::nullopt;
            std::string obtido;
            try {
                std::string convertido;
                obtido = std::string(TextoXmlEmUtf8(texto, convertido));
                ++lidas;
            } catch (const EDFeXmlException& e) {
                obtido = e.Message();
            }
            const std::string certo =
                esperado ? "<a>" + *esperado + "</a>" : aceita + minusculo + (conhecida ? semBytes : "");
            if (obtido != certo) {
                char byte[8];
                std::snprintf(byte, sizeof byte, "%02X", b);
                erradas.push_back(g.nome + " " + byte + ": " + obtido + " where " + certo);
            }
        }
    }
    EXPECT_TRUE(erradas.empty()) << erradas.size() << " wrong, the first: " << erradas.front();
    EXPECT_GT(lidas, 9000);  // most bytes of most encodings are characters
}

// A byte is read on its own: a combining mark after a letter stays a character
// of its own, where iconv, reading a text whole, composes the two.
TEST(LeituraDeCodificacao, ACombiningMarkAfterALetterIsReadAsItsOwnCharacter) {
    std::string convertido;
    EXPECT_EQ(TextoXmlEmUtf8("<?xml version=\"1.0\" encoding=\"windows-1258\"?><a>a\xEC</a>", convertido),
              "<a>a\xCC\x81</a>");
    EXPECT_EQ(PorIconv("WINDOWS-1258", "a\xEC"), "\xC3\xA1");
}

// A megabyte of bytes that are no character of the encoding declared, under a
// spelling libxml2 alone hands to ICU and under the standard one: every road
// refuses it at once, where such a text once took seconds.
TEST_F(Colecao, AMegabyteOfUndefinedBytesIsRefusedAtOnceOnEveryRoad) {
    const std::string semBytes = " (o texto tem bytes que ela não codifica)";
    struct Caso {
        std::string nome;
        char byte;
    };
    const Caso casos[] = {{"ISO-8859-07", '\xFF'}, {"ISO-8859-7", '\xFF'}, {"iso_8859-11", '\xDB'}};
    const std::vector<TCaminho> caminhos = Caminhos();
    for (const Caso& c : casos) {
        std::string pares;
        for (int i = 0; i < 512 * 1024; ++i)
            pares.append(1, 'a').append(1, c.byte);
        for (const std::string& natOp : {std::string(1024 * 1024, c.byte), pares}) {
            const std::string texto =
                "<?xml version=\"1.0\" encoding=\"" + c.nome + "\"?>" + NotaComNatOp(natOp);
            std::string minusculo = c.nome;
            for (char& l : minusculo)
                l = static_cast<char>(std::tolower(static_cast<unsigned char>(l)));
            for (const auto& [caminho, carregar] : caminhos) {
                const nfe::test::TThreadCpuTimer cpu;
                try {
                    carregar(texto);
                    ADD_FAILURE() << c.nome << ", " << caminho << ": accepted";
                } catch (const EDFeXmlException& e) {
                    EXPECT_EQ(e.Message(), "Codificação de XML não aceita: " + minusculo + semBytes)
                        << c.nome << ", " << caminho;
                }
                EXPECT_LT(cpu.Elapsed(), std::chrono::seconds(1))
                    << c.nome << ", " << caminho;
            }
        }
    }
}

// What a road asks of operator new for a UTF-8 note of a quarter of a
// megabyte is the same under every spelling of its declaration, and with none:
// the collection and a note's CarregarXml do not copy the note to relabel it
// (CarregarXml keeps one copy under every declaration). The reader handed the
// text parses the bytes a note keeps of it, and so costs one copy of the note
// headed by the UTF-8 declaration under any declaration but that one.
TEST_F(Colecao, AUtf8NoteCostsEveryRoadTheSameUnderEverySpellingOfItsDeclaration) {
    const std::string corpo = NotaComNatOp("Venda " + std::string(256 * 1024, 'x'));
    const std::string declaracoes[] = {
        Declaracao,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "<?xml version='1.0' encoding='UTF-8'?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
        "<?xml version=\"1.0\" encoding=\"utf8\" standalone=\"yes\"?>",
        "<?xml version=\"1.0\"?>",
        "",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>",
        "\xEF\xBB\xBF" + Declaracao,
    };
    const std::filesystem::path arquivo =
        std::filesystem::temp_directory_path() / ("nfe_alocacoes_" + std::to_string(::getpid()) + ".xml");
    // Each road: what it asks while it loads the text, prepared outside the count.
    const std::pair<const char*, std::function<long(const std::string&)>> caminhos[] = {
        {"the collection, from a text",
         [&](const std::string& texto) {
             notas.Limpar();
             const nfe::test::TCounting contando;
             notas.CarregarTexto(texto);
             return contando.Bytes();
         }},
        {"the collection, from a file",
         [&](const std::string& texto) {
             notas.Limpar();
             std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << texto;
             const nfe::test::TCounting contando;
             notas.CarregarArquivo(arquivo.string());
             return contando.Bytes();
         }},
        {"NotaFiscal::CarregarXml",
         [&](const std::string& texto) {
             notas.Limpar();
             NotaFiscal& item = notas.Adicionar();
             const nfe::test::TCounting contando;
             item.CarregarXml(texto);
             return contando.Bytes();
         }},
        {"the reader",
         [&](const std::string& texto) {
             notas.Limpar();
             NotaFiscal& item = notas.Adicionar();
             item.LeitorXml.TextoXml = texto;
             const nfe::test::TCounting contando;
             item.LeitorXml.LerDocumento();
             return contando.Bytes();
         }},
    };
    for (const auto& [caminho, custo] : caminhos) {
        custo(Declaracao + corpo);
        const long exata = custo(Declaracao + corpo);
        for (const std::string& declaracao : declaracoes) {
            custo(declaracao + corpo);  // what a first load alone sets up, as the table of an encoding
            const long bytes = custo(declaracao + corpo);
            const bool copia = std::string_view(caminho) == "the reader" && declaracao != Declaracao &&
                               declaracao != "\xEF\xBB\xBF" + Declaracao;
            const long esperado = exata + (copia ? static_cast<long>(Declaracao.size() + corpo.size()) : 0);
            EXPECT_NEAR(bytes, esperado, 256) << caminho << ", " << declaracao;
            EXPECT_EQ(notas.ObterItem(0).NFe.ide.natOp.size(), 6u + 256 * 1024) << caminho << ", " << declaracao;
        }
    }
    std::filesystem::remove(arquivo);
}

// A note converted from another encoding is held in UTF-8 once: the parse asks
// of operator new little more than that converted text.
TEST(LeituraDeCodificacao, AConvertedNoteIsHeldOnceInUtf8) {
    const std::string texto =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>" + std::string(1024 * 1024, '\x80') + "</a>";
    TDFeXmlDocument doc;
    long bytes = 0;
    {
        const nfe::test::TCounting contando;
        doc.ParseXml(texto);
        bytes = contando.Bytes();
    }
    const long convertido = static_cast<long>(Declaracao.size() + 3 * 1024 * 1024 + 7);
    EXPECT_GE(bytes, convertido);
    EXPECT_LT(bytes, convertido + 16 * 1024);
    EXPECT_EQ(doc.Root()->GetText().substr(0, 6), "\xE2\x82\xAC\xE2\x82\xAC");
}

// A note's DefinirXmlOriginal reads the text by the roads' one rule.
TEST_F(Colecao, DefiningTheOriginalTextReadsItsEncodingAsEveryRoadDoes) {
    const struct {
        std::string texto;
        std::string original;  // or the message
    } casos[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x81</a>",
         "Codificação de XML não aceita: windows-1252 (o texto tem bytes que ela não codifica)"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-07\"?><a>\xFF</a>",
         "Codificação de XML não aceita: iso-8859-07 (o texto tem bytes que ela não codifica)"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80 \xE9</a>", Declaracao + "<a>€ é</a>"},
        {"<?xml version='1.0' encoding='utf-8'?><a>é</a>", Declaracao + "<a>é</a>"},
        {" <?xml version=\"1.0\" encoding=\"latin1\"?><a>\xE9</a>", Declaracao + " <a>é</a>"},
        {"\xEF\xBB\xBF" + Declaracao + "<a>é</a>", Declaracao + "<a>é</a>"},
        {"<a>é</a>", Declaracao + "<a>é</a>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"><a>?></a>", MensagemDeclaracaoMalformada()},
    };
    for (const auto& c : casos) {
        NotaFiscal& item = notas.Adicionar();
        item.TextoXmlOriginal = "antes";
        try {
            item.DefinirXmlOriginal(c.texto);
            EXPECT_EQ(item.TextoXmlOriginal, c.original) << c.texto;
        } catch (const EDFeXmlException& e) {
            EXPECT_EQ(e.Message(), c.original) << c.texto;
            EXPECT_EQ(item.TextoXmlOriginal, "antes") << c.texto;
        }
    }
}

TEST_F(Colecao, MissingFilePassesItsErrorThrough) {
    EXPECT_THROW(notas.CarregarArquivo(Fixture("nao_existe.xml")), runtime::Exception);
    EXPECT_EQ(notas.Count(), 0);
}

TEST_F(Colecao, RegeneratingOnLoadIsRefused) {
    EXPECT_THROW(notas.CarregarArquivo(Fixture("nfe_simples.xml"), true), ENFeException);
    EXPECT_THROW(notas.CarregarTexto("<NFe/>", true), ENFeException);
    EXPECT_EQ(notas.Count(), 0);
}

TEST_F(Colecao, NewDocumentTakesTheConfigurationDefaults) {
    componente.Configuracoes.Geral.ModeloDF = nfe::model::moNFCe;
    componente.Configuracoes.Geral.VersaoDF = nfe::model::ve310;
    componente.Configuracoes.Geral.FormaEmissao = nfe::model::teOffLine;
    componente.Configuracoes.WebServices.Ambiente = nfe::model::taProducao;
    const nfe::model::TNFe& nfe = notas.Adicionar().NFe;
    EXPECT_EQ(nfe.ide.mod, 65);
    EXPECT_DOUBLE_EQ(nfe.infNFe.versao, 3.1);
    EXPECT_EQ(nfe.ide.tpEmis, nfe::model::teOffLine);
    EXPECT_EQ(nfe.ide.tpAmb, nfe::model::taProducao);
    EXPECT_EQ(nfe.ide.tpNF, nfe::model::tnSaida);
    EXPECT_EQ(nfe.ide.indPag, nfe::model::ipVista);
    EXPECT_EQ(nfe.ide.verProc, "NFe");
    EXPECT_EQ(nfe.ide.tpImp, nfe::model::tiSemGeracao);
    EXPECT_EQ(nfe.emit.enderEmit.nro, "SEM NUMERO");
    EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.dest.enderDest.xPais, "BRASIL");
    EXPECT_EQ(TNotasFiscais::TextoNomeItem(), "NotaFiscal");
}

TEST(NotasFiscais, RequiresAComponent) {
    try {
        TNotasFiscais semDono(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const ENFeException& e) {
        EXPECT_EQ(e.Message(), "AOwner deve ser do tipo TNFeComponente");
    }
}

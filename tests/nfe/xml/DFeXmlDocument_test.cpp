#include "DFeXmlDocument.h"

#include "AtributosTeste.h"
#include "ThreadCpuTimer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace nfe::xml;
using namespace nfe::xml::teste;

namespace {

std::string Erro(const std::string& texto) {
    TDFeXmlDocument doc;
    try {
        doc.ParseXml(texto);
    } catch (const EDFeXmlException& e) {
        return e.Message();
    }
    return "(sem erro)";
}

// Whatever the parse of the text raises, and the CPU time it took.
std::pair<std::string, std::chrono::nanoseconds> ErroCronometrado(const std::string& texto) {
    const nfe::test::TThreadCpuTimer cpu;
    std::string erro = Erro(texto);
    return {erro, cpu.Elapsed()};
}

}  // namespace

TEST(DFeXmlDocument, FindersMatchExactNamesWhateverThePrefix) {
    TDFeXmlDocument doc;
    doc.ParseXml(
        "<raiz xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\">"
        "<NFe>1</NFe><nfe:NFe>2</nfe:NFe><nfe>3</nfe><outro>4</outro><NFe>5</NFe></raiz>");
    const TDFeXMLNodeList& filhos = doc.Root()->Childs();

    TDFeXmlNodeArray todos = filhos.FindAllByName("NFe");
    ASSERT_EQ(todos.size(), 3u);
    EXPECT_EQ(todos[0]->GetText(), "1");
    EXPECT_EQ(todos[1]->GetText(), "2");
    EXPECT_EQ(todos[2]->GetText(), "5");
    EXPECT_EQ(filhos.FindByName("NFe")->GetText(), "1");
    EXPECT_EQ(filhos.FindByLocalName("outro")->GetText(), "4");
    EXPECT_EQ(filhos.FindAllByLocalName("NFe").size(), 3u);
    EXPECT_EQ(filhos.FindByName("nfe")->GetText(), "3");
    EXPECT_EQ(filhos.FindByName("ausente"), nullptr);
    EXPECT_TRUE(filhos.FindAllByName("ausente").empty());
}

TEST(DFeXmlDocument, WrapsEveryNodeKindInDocumentOrder) {
    TDFeXmlDocument doc;
    doc.ParseXml("<a>x<!-- c --><b/><![CDATA[<y>]]></a>");
    const TDFeXMLNodeList& filhos = doc.Root()->Childs();
    ASSERT_EQ(filhos.Count(), 4);
    EXPECT_EQ(filhos.GetItem(0)->NodeHandle()->type, XML_TEXT_NODE);
    EXPECT_EQ(filhos.GetItem(1)->NodeHandle()->type, XML_COMMENT_NODE);
    EXPECT_EQ(filhos.GetItem(2)->GetNodeName(), "b");
    EXPECT_EQ(filhos.GetItem(3)->GetText(), "<y>");
    EXPECT_EQ(filhos.GetItem(2)->Document(), &doc);
    EXPECT_FALSE(filhos.GetItem(2)->DecimaisImplicitos);
}

TEST(DFeXmlDocument, TextOfNestedElementsIsConcatenatedWithoutSeparators) {
    TDFeXmlDocument doc;
    doc.ParseXml("<a>um<b>dois<c>três</c></b>&amp;quatro</a>");
    EXPECT_EQ(doc.Root()->GetText(), "umdoistrês&quatro");
    EXPECT_EQ(doc.Root()->Childs().FindByName("b")->DumpXml(), "<b>dois<c>três</c></b>");
}

TEST(DFeXmlDocument, AttributesLeaveNamespaceDeclarationsOut) {
    TDFeXmlDocument doc;
    doc.ParseXml("<infNFe xmlns=\"u1\" xmlns:x=\"u2\" Id=\"NFe123\" versao=\"4.00\" x:a=\"q\"/>");
    const TDFeXMLAttributeList& attrs = doc.Root()->Attributes();
    EXPECT_EQ(attrs.Count(), 3);
    EXPECT_EQ(attrs.FindByName("xmlns"), nullptr);
    EXPECT_EQ(attrs.FindByName("Id")->GetValue(), "NFe123");
    EXPECT_EQ(attrs.FindByName("versao")->GetAttrName(), "versao");
    // The value is looked up without namespace: a prefixed attribute has none.
    EXPECT_EQ(attrs.FindByName("a")->GetValue(), "");
    EXPECT_EQ(doc.Root()->Namespaces().Count(), 2);
}

TEST(DFeXmlDocument, ParseErrorsCarryLibxml2sMessage) {
    const auto vezes = [](std::size_t n, std::string_view s) {
        std::string r;
        for (std::size_t i = 0; i < n; ++i) r += s;
        return r;
    };
    const std::string a50 = std::string(50, 'a');
    struct Caso {
        std::string texto;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"", "Document is empty"},
        {"   ", "Start tag expected, '<' not found"},
        // The first error, where libxml2 stops, not the last it would report.
        {"<a><b></a>", "Opening and ending tag mismatch: b line 1 and a"},
        {"<NFe><x>1</x></NFe>resto", "Extra content at the end of the document"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Start tag expected, '<' not found"},
        // A message that ends in a head of what it quotes is no cut.
        {"<NFe><xNome>a</xNom></NFe>", "Opening and ending tag mismatch: xNome line 1 and xNom"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><infNFe><ide><natOp>S\xE3o</natOp></ide></infNFe></NFe>",
         "Input is not proper UTF-8, indicate encoding !\nBytes: 0xE3 0x6F 0x3C 0x2F"},
        // libxml2 quotes 50 bytes of what it read of an unterminated comment or
        // CDATA section, or of a comment up to its "--": a cut only when it
        // had read more, and then never left inside a character.
        {"<NFe><!--" + vezes(27, "é"), "Comment not terminated \n<!--" + vezes(25, "é")},
        {"<NFe><!--" + vezes(28, "é"), "Comment not terminated \n<!--" + vezes(25, "é") + "…"},
        {"<NFe><!--a" + vezes(27, "é"), "Comment not terminated \n<!--a" + vezes(24, "é") + "…"},
        {"<NFe><![CDATA[" + std::string(52, 'a'), "CData section not finished\n" + a50},
        {"<NFe><![CDATA[" + std::string(53, 'a'), "CData section not finished\n" + a50 + "…"},
        {"<NFe><![CDATA[" + std::string(49, 'a') + "\n\n\n\n\n",
         "CData section not finished\n" + a50.substr(1) + "…"},
        {"<NFe><!--" + a50 + "--x--></NFe>", "Double hyphen within comment: <!--" + a50},
        {"<NFe><!--" + a50 + "a--x--></NFe>", "Double hyphen within comment: <!--" + a50 + "…"},
        // libxml2 keeps the first 149 bytes of a message it would word past
        // 64,000.
        {"<NFe><" + std::string(50000, 'a') + ">x</" + std::string(50000, 'b') + "></NFe>",
         "Opening and ending tag mismatch: " + std::string(64, 'a') + "…"},
        // A name or text of more than 64 bytes is quoted by its head, wherever
        // it stands and whichever other it holds.
        {"<NFe>&" + std::string(50000, 'a') + ";</NFe>", "Entity '" + std::string(64, 'a') + "…' not defined"},
        {"<NFe><a" + vezes(10000, "é") + ">x</a" + vezes(10000, "é") + "b></NFe>",
         "Opening and ending tag mismatch: a" + vezes(31, "é") + "… line 1 and a" + vezes(31, "é") + "…"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Erro(c.texto), c.mensagem) << c.texto.substr(0, 80);
}

// Each of two names a message quotes is quoted whole up to 64 bytes and by
// its head marked as cut beyond, whatever the other and however they compare.
TEST(DFeXmlDocument, EachNameIsQuotedByItsOwnLengthWhateverTheOther) {
    const std::string nota =
        "<NFe><infNFe Id=\"NFe35240512345678000195550010000001231000001230\" versao=\"4.00\"><ide><natOp>";
    const auto citado = [](std::size_t n) {
        return n <= 64 ? std::string(n, 'b') : std::string(64, 'b') + "…";
    };
    const std::size_t tamanhos[] = {1, 63, 64, 65, 66, 300, 10000, 20000};
    for (const std::size_t inicio : tamanhos)
        for (const std::size_t fim : tamanhos) {
            if (inicio == fim)
                continue;
            const std::string texto = nota + "<" + std::string(inicio, 'b') + ">x</" + std::string(fim, 'b') +
                                      "></natOp></ide></infNFe></NFe>";
            EXPECT_EQ(Erro(texto), "Opening and ending tag mismatch: " + citado(inicio) + " line 1 and " + citado(fim))
                << inicio << " and " << fim;
        }
}

TEST(DFeXmlDocument, NothingReachesStandardError) {
    testing::internal::CaptureStderr();
    Erro("<a><b></a>");
    Erro("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///nao/existe\">]><a>&x;&y;</a>");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DFeXmlDocument, FailedParseKeepsThePreviousTree) {
    TDFeXmlDocument doc;
    doc.ParseXml("<a><b>1</b></a>");
    EXPECT_THROW(doc.ParseXml("<a>"), EDFeXmlException);
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_EQ(doc.Root()->GetText(), "1");
}

TEST(DFeXmlDocument, ReparsingAfterReleaseRootLeavesNothingOfTheFirstText) {
    TDFeXmlDocument doc;
    doc.ParseXml("<primeiro><x>1</x></primeiro>");
    doc.ReleaseRoot();
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(xmlDocGetRootElement(doc.DocHandle()), nullptr);
    doc.ParseXml("<segundo><y>2</y></segundo>");
    EXPECT_EQ(doc.Root()->GetNodeName(), "segundo");
    EXPECT_EQ(doc.Root()->Childs().FindByName("x"), nullptr);
    EXPECT_EQ(doc.Root()->Childs().Count(), 1);
    // And once more without releasing first: the parse itself replaces the tree.
    doc.ParseXml("<terceiro/>");
    EXPECT_EQ(doc.Root()->GetNodeName(), "terceiro");
}

TEST(DFeXmlDocument, GetXmlSerialisesTheTree) {
    TDFeXmlDocument doc;
    EXPECT_EQ(doc.WriteOptionFlags(), 33);
    doc.ParseXml("<a><b>ç</b></a>");
    EXPECT_EQ(doc.GetXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b>ç</b>\n</a>\n");
}

// ---- hostile input ----

// A document type stops the parse once libxml2 has read its name, before its
// internal subset: nothing it declares (entities, attribute defaults) is read
// or expanded, however large. Only the "=" signs of its text count before the
// parse, as every "<" of a text is counted from.
TEST(DFeXmlDocument, DocumentTypesAreRefusedBeforeTheirInternalSubset) {
    std::string bomba = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        bomba += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            bomba += "&lol" + std::to_string(i - 1) + ";";
        bomba += "\">";
    }
    bomba += "]><lolz>&lol9;</lolz>";
    std::string referencias;
    for (int i = 0; i < 2000; ++i) referencias += "&e;";
    auto declarados = [](int n, const char* padrao) {
        std::string r = "<!ATTLIST l";
        for (int i = 0; i < n; ++i) r += " d" + std::to_string(i) + " CDATA " + padrao;
        return r + ">";
    };
    const std::string tagGrande = "<NFe" + Atributos(100000) + "/>";
    const std::string tag70 = "<l" + Atributos(70) + "/>";
    struct Caso {
        const char* nome;
        std::string texto;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"a bare document type", "<!DOCTYPE r><r/>", MensagemTipoDeDocumento()},
        {"an external identifier", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", MensagemTipoDeDocumento()},
        {"entities that expand a billion times", bomba, MensagemTipoDeDocumento()},
        {"an entity of 100,000 characters referenced 2,000 times",
         "<!DOCTYPE NFe [<!ENTITY e \"" + std::string(100000, 'x') + "\">]><NFe><infNFe Id=\"" + referencias +
             "\"/></NFe>",
         MensagemTipoDeDocumento()},
        {"64,000 attribute defaults", "<!DOCTYPE r [" + declarados(64000, "'x'") + "]><r><l/></r>",
         MensagemTipoDeDocumento()},
        {"70 attributes declared without defaults", "<!DOCTYPE r [" + declarados(70, "#IMPLIED") + "]><r/>",
         MensagemTipoDeDocumento()},
        // A tag-like text of more than the bound counts wherever it stands.
        {"an unused entity whose text holds a tag of 70 attributes",
         "<!DOCTYPE r [<!ENTITY e \"" + tag70 + "\">]><r/>", MensagemAtributos},
        {"a system literal holding a tag of 70 attributes", "<!DOCTYPE r SYSTEM \"" + tag70 + "\"><r/>",
         MensagemAtributos},
        // Markup openers inside the document type's literals end nothing.
        {"an entity text \"<!--\" before a tag of 100,000 attributes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE NFe [<!ENTITY e \"<!--\">]>" + tagGrande,
         MensagemAtributos},
        {"a system literal \"<!--\"", "<!DOCTYPE NFe SYSTEM \"<!--\">" + tagGrande, MensagemAtributos},
        {"a system literal \"<![CDATA[\"", "<!DOCTYPE NFe SYSTEM \"<![CDATA[\">" + tagGrande, MensagemAtributos},
        {"a system literal \"<?\"", "<!DOCTYPE NFe SYSTEM \"<?\">" + tagGrande, MensagemAtributos},
    };
    for (const Caso& c : casos) {
        const auto [erro, tempo] = ErroCronometrado(c.texto);
        EXPECT_EQ(erro, c.mensagem) << c.nome;
        EXPECT_LT(tempo, std::chrono::seconds(1)) << c.nome;
    }
}

class ArquivoSecreto : public testing::Test {
protected:
    void SetUp() override {
        caminho = std::filesystem::temp_directory_path() /
                  ("dfexml_segredo_" + std::to_string(::getpid()) + ".txt");
        std::ofstream(caminho) << "SEGREDO-LOCAL-42";
        uri = "file://" + caminho.string();
    }
    void TearDown() override { std::filesystem::remove(caminho); }
    std::filesystem::path caminho;
    std::string uri;
};

TEST_F(ArquivoSecreto, ExternalEntitiesAreNeverRead) {
    const std::string textos[] = {
        // General external entity in content and in an attribute's place.
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + uri + "\">]><a>&x;</a>",
        // External parameter entity in the internal subset.
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + uri + "\"> %p;]><a>fim</a>",
        // External DTD.
        "<!DOCTYPE a SYSTEM \"" + uri + "\"><a>fim</a>",
        // XInclude is not processed.
        "<a xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + uri +
            "\" parse=\"text\"/></a>",
    };
    for (const std::string& texto : textos) {
        TDFeXmlDocument doc;
        try {
            doc.ParseXml(texto);
        } catch (const EDFeXmlException& e) {
            EXPECT_EQ(e.Message().find("SEGREDO"), std::string::npos);
            continue;
        }
        ASSERT_NE(doc.Root(), nullptr);
        EXPECT_EQ(doc.Root()->GetText().find("SEGREDO"), std::string::npos) << texto;
        EXPECT_EQ(doc.GetXml().find("SEGREDO"), std::string::npos) << texto;
    }
}

TEST(DFeXmlDocument, NeverReachesTheNetwork) {
    int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(servidor, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = 0;
    ASSERT_EQ(::bind(servidor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    ASSERT_EQ(::listen(servidor, 4), 0);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(servidor, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(endereco.sin_port)) + "/x";

    const std::string textos[] = {
        "<!DOCTYPE a SYSTEM \"" + url + ".dtd\"><a>fim</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + url + "\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><a>fim</a>",
    };
    for (const std::string& texto : textos) {
        TDFeXmlDocument doc;
        try {
            doc.ParseXml(texto);
            (void)doc.Root()->GetText();
        } catch (const EDFeXmlException&) {
        }
    }

    ::fcntl(servidor, F_SETFL, O_NONBLOCK);
    int cliente = ::accept(servidor, nullptr, nullptr);
    EXPECT_LT(cliente, 0) << "the parser opened a connection";
    if (cliente >= 0)
        ::close(cliente);
    ::close(servidor);
}

TEST(DFeXmlDocument, TextReadInPlaceEqualsTheAssembledText) {
    // Each case: the element's content, whether it is stored in one piece.
    struct Caso {
        const char* xml;
        bool emUmaPeca;
    };
    const Caso casos[] = {
        {"<a>  12.50 </a>", true},         {"<a/>", true},
        {"<a><![CDATA[<x>]]></a>", true},  {"<a>um<b>dois</b></a>", false},
        {"<a>x<!-- c -->y</a>", false},    {"<a>x&amp;y</a>", true},
        {"<a>um<![CDATA[dois]]></a>", false},
    };
    for (const Caso& c : casos) {
        TDFeXmlDocument doc;
        doc.ParseXml(c.xml);
        std::string_view vista;
        ASSERT_EQ(doc.Root()->GetTextView(vista), c.emUmaPeca) << c.xml;
        const xmlChar* montado = xmlNodeGetContent(doc.Root()->NodeHandle());
        const std::string esperado = montado ? reinterpret_cast<const char*>(montado) : "";
        xmlFree(const_cast<xmlChar*>(montado));
        EXPECT_EQ(doc.Root()->GetText(), esperado) << c.xml;
        if (c.emUmaPeca) {
            EXPECT_EQ(vista, esperado) << c.xml;
        }
    }
}

// FindByName keeps an index of its children's names and a cursor: whatever
// order the names are asked in, it must give what the plain first-match scan
// gives, for repeated names, text nodes of an indented file and absent names.
TEST(DFeXmlDocument, FindByNameAgreesWithTheFirstMatchInAnyOrder) {
    std::string texto = "<g>\n";
    std::vector<std::string> nomes;
    for (int i = 0; i < 120; ++i) {
        std::string nome = "t";
        nome += std::to_string(i % 90);
        if (i % 7 == 0) nome += 'x';
        nomes.push_back(nome);
        texto += "  <" + nome + ">" + std::to_string(i) + "</" + nome + ">\n";
    }
    texto += "</g>";
    TDFeXmlDocument doc;
    doc.ParseXml(texto);
    const TDFeXMLNodeList& filhos = doc.Root()->Childs();

    auto primeiro = [&filhos](const std::string& nome) -> TDFeXmlNode* {
        for (TDFeXmlNode* n : filhos)
            if (n->GetNodeName() == nome) return n;
        return nullptr;
    };
    std::vector<std::string> pedidos = nomes;
    pedidos.insert(pedidos.end(), nomes.rbegin(), nomes.rend());
    for (const char* ausente : {"t", "t1000", "x", "T1", "t1\0", "text", "", "g"}) pedidos.push_back(ausente);
    pedidos.insert(pedidos.end(), nomes.begin(), nomes.end());
    for (const std::string& nome : pedidos) EXPECT_EQ(filhos.FindByName(nome), primeiro(nome)) << nome;
    EXPECT_EQ(filhos.FindByName(std::string_view("t1\0", 3)), nullptr);
    EXPECT_EQ(filhos.FindByName("text")->NodeHandle(), doc.Root()->NodeHandle()->children);
}

// ---- the parse stops at the first error ----

// libxml2 ends a comment, a CDATA section or an instruction early at a
// character XML forbids, and after that error would read on through the rest
// as markup with the parse's handlers switched off, the count of declarations
// in force among them: thousands of declarations in force around tags of
// prefixed attributes hold it for seconds (about 10 s over each text below).
// The parse stops at that first error, whose message is the one raised,
// within a bound that the AddressSanitizer build, which takes about 0.2 s over
// each text, stays under a fourth of on a machine whose load triples it.
TEST(DFeXmlDocument, ParseStopsAtTheFirstErrorThatMakesTheDocumentIllFormed) {
    std::string resto;
    for (int nivel = 0; nivel < 250; ++nivel)
        resto += "<g" + Atributos(64, "xmlns:q" + std::to_string(nivel) + "_") + ">";
    const std::string tag = "<l" + Atributos(64, "p:a") + "/>";
    for (int i = 0; i < 10000; ++i) resto += tag;
    for (int nivel = 0; nivel < 250; ++nivel) resto += "</g>";
    struct Caso {
        std::string texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"<r xmlns:p='u'><![CDATA[\x01" + resto + "]]></r>", "Unregistered error message"},
        {"<r xmlns:p='u'><!--\x01" + resto + "--></r>", "xmlParseComment: invalid xmlChar value 1"},
        {"<r xmlns:p='u'><?pi \x01" + resto + "?></r>", "ParsePI: PI pi never end ..."},
        {"<r xmlns:p='u'>&u;" + resto + "</r>", "Entity 'u' not defined"},
    };
    for (const Caso& c : casos) {
        const auto [erro, tempo] = ErroCronometrado(c.texto);
        EXPECT_EQ(erro, c.mensagem) << c.texto.substr(0, 20);
        EXPECT_LT(tempo, std::chrono::seconds(3)) << c.texto.substr(0, 20);
    }
}

// Namespace errors and warnings leave a document well-formed: it loads as before.
TEST(DFeXmlDocument, NamespaceErrorsAndWarningsDoNotStopTheParse) {
    const char* textos[] = {
        "<r><l q:a=\"\">x</l></r>",                               // a prefix never declared
        "<r xmlns:xml=\"u\"><l>x</l></r>",                        // xml bound to another name
        "<r xmlns:xmlns=\"u\"><l>x</l></r>",                      // xmlns declared
        "<r xmlns:p=\"\"><l>x</l></r>",                           // a prefix bound to nothing
        "<r xmlns=\"http://www.w3.org/XML/1998/namespace\"><l>x</l></r>",
        "<r xmlns:p=\"relativo\"><l>x</l></r>",                   // a relative namespace name
        "<?xml version=\"1.1\"?><r><l>x</l></r>",                 // a version libxml2 reads as 1.0
    };
    for (const char* texto : textos) {
        TDFeXmlDocument doc;
        ASSERT_NO_THROW(doc.ParseXml(texto)) << texto;
        EXPECT_EQ(doc.Root()->GetText(), "x") << texto;
    }
}

// Stopping at the first fatal error changes which texts load not at all: over
// mixes of well-formed and broken fragments, a text loads exactly when libxml2
// alone, reading on to the end, finds it well-formed.
TEST(DFeXmlDocument, StoppingAtTheFirstErrorLoadsWhatLoadedBefore) {
    const std::string fragmentos[] = {
        "<a>", "</a>", "<b x='1'>", "</b>", "<c/>", "texto", "<!-- c -->", "<!--", "-->", "<![CDATA[ d ]]>",
        "<![CDATA[", "]]>", "<?pi x?>", "<?", "?>", "\x01", "&amp;", "&e;", "&#60;", "<p:c/>", "<g xmlns:p='u'>",
        "</g>", "<h xmlns:xml='u'/>", "<h xmlns:p=''/>", "<b x='1' x='2'/>", "<", ">", "'", "=",
    };
    const std::string tipos[] = {"", "<?xml version='1.1'?>"};
    auto sozinha = [](const std::string& texto) {
        std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
        ctxt->sax->serror = [](void*, xmlErrorPtr) {};
        xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), texto.data(), static_cast<int>(texto.size()), nullptr,
                                          nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        const bool bemFormado = doc && ctxt->wellFormed;
        xmlFreeDoc(doc);
        return bemFormado;
    };
    std::mt19937 gerador(38);
    std::uniform_int_distribution<std::size_t> qual(0, std::size(fragmentos) - 1);
    std::uniform_int_distribution<std::size_t> tipo(0, std::size(tipos) - 1);
    std::uniform_int_distribution<int> quantos(0, 8);
    int carregados = 0;
    for (int caso = 0; caso < 20000; ++caso) {
        std::string dentro;
        for (int n = quantos(gerador); n > 0; --n) dentro += fragmentos[qual(gerador)];
        const std::string texto = tipos[tipo(gerador)] + "<a>" + dentro + "</a>";
        const bool carrega = Erro(texto) == "(sem erro)";
        carregados += carrega;
        ASSERT_EQ(carrega, sozinha(texto)) << texto;
    }
    // Enough of the mixes load for the comparison to say something.
    EXPECT_GT(carregados, 2000);
}

// ---- the bound on attributes ----

namespace {

// libxml2's own count over a text, read from its parse: for each element its
// attributes and the namespace declarations in force (its own and its
// ancestors'); the largest, or -1 when the text is not well-formed.
int ContagemDaLibxml2(const std::string& texto) {
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    int maior = 0;
    ctxt->_private = &maior;
    ctxt->sax->startElementNs = [](void* dados, const xmlChar* l, const xmlChar* p, const xmlChar* u, int nns,
                                   const xmlChar** ns, int na, int nd, const xmlChar** a) {
        auto* c = static_cast<xmlParserCtxtPtr>(dados);
        int& m = *static_cast<int*>(c->_private);
        m = std::max(m, na + c->nsNr / 2);
        xmlSAX2StartElementNs(dados, l, p, u, nns, ns, na, nd, a);
    };
    ctxt->sax->serror = [](void*, xmlErrorPtr) {};
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), texto.data(), static_cast<int>(texto.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool bemFormado = doc && ctxt->wellFormed;
    xmlFreeDoc(doc);
    return bemFormado ? maior : -1;
}

// What libxml2 reads of a text as far as ParseXml lets it read: up to its
// first fatal error, and nothing of a document type past its name. The most
// attributes and declarations of one element's own, and the most attributes
// of one element with the declarations in force there.
struct TLeituraLibxml2 {
    int Propria = 0;
    int EmVigor = 0;
};

TLeituraLibxml2 LeituraDaLibxml2(const std::string& texto) {
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    TLeituraLibxml2 leitura;
    ctxt->_private = &leitura;
    ctxt->sax->startElementNs = [](void* dados, const xmlChar* l, const xmlChar* p, const xmlChar* u, int nns,
                                   const xmlChar** ns, int na, int nd, const xmlChar** a) {
        auto* c = static_cast<xmlParserCtxtPtr>(dados);
        auto& m = *static_cast<TLeituraLibxml2*>(c->_private);
        m.Propria = std::max(m.Propria, na + nns);
        m.EmVigor = std::max(m.EmVigor, na + c->nsNr / 2);
        xmlSAX2StartElementNs(dados, l, p, u, nns, ns, na, nd, a);
    };
    ctxt->sax->internalSubset = [](void* dados, const xmlChar*, const xmlChar*, const xmlChar*) {
        xmlStopParser(static_cast<xmlParserCtxtPtr>(dados));
    };
    ctxt->sax->serror = [](void* dados, xmlErrorPtr erro) {
        if (erro && erro->level == XML_ERR_FATAL)
            xmlStopParser(static_cast<xmlParserCtxtPtr>(dados));
    };
    xmlFreeDoc(xmlCtxtReadMemory(ctxt.get(), texto.data(), static_cast<int>(texto.size()), nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    return leitura;
}

}  // namespace

// The parse refuses a tag beyond the bound as libxml2 counts it: what it
// drops does not count, the declarations in force from the elements around
// do. Each well-formed case is also judged by libxml2's own count, but for
// those refused by their "=" signs alone, where libxml2 reads no tag beyond
// the bound (a tag-like text in a comment, a CDATA section or an
// instruction). In a malformed case the parse stops at the error.
TEST(DFeXmlDocument, TheAttributeBoundCountsWhatLibxml2Reads) {
    const std::string limite = Atributos(64);
    const std::string alem = Atributos(65);
    auto aninhados = [](int niveis, const std::string& declaracoes, const std::string& dentro) {
        std::string r;
        for (int nivel = 0; nivel < niveis; ++nivel) r += "<g" + declaracoes + ">";
        r += dentro;
        for (int nivel = 0; nivel < niveis; ++nivel) r += "</g>";
        return "<r>" + r + "</r>";
    };
    std::string declarantes, fechados, vazios;
    for (int nivel = 0; nivel < 8; ++nivel) {
        const std::string declaracoes = Atributos(8, "xmlns:q" + std::to_string(nivel) + "_");
        declarantes += "<g" + declaracoes + ">";
        fechados += "</g>";
        vazios += "<g" + declaracoes + "/>";
    }
    enum TVeredito { Carrega, Recusa, RecusaPelosSinais };
    struct Caso {
        const char* nome;
        std::string texto;
        TVeredito veredito;
    };
    const Caso casos[] = {
        {"at the bound", "<a" + limite + "/>", Carrega},
        {"one beyond", "<a" + limite + " z=\"\"/>", Recusa},
        {"blanks around the equals sign", "<a" + limite + " b = 'x'/>", Recusa},
        {"65 single-quoted values", "<a" + Atributos(65, "a", "u", '\'') + "/>", Recusa},
        {"single-quoted values holding double quotes",
         "<a" + Atributos(32, "a", "\"", '\'') + Atributos(33, "b", "'") + "/>", Recusa},
        {"65 \"=\" in a comment", "<r><!-- " + std::string(65, '=') + " --></r>", Carrega},
        {"70 \"k=v; \" pairs in a CDATA section", "<r><![CDATA[" + [] {
             std::string pares;
             for (int i = 0; i < 70; ++i) pares += "k" + std::to_string(i) + "=v; ";
             return pares;
         }() + "]]></r>", Carrega},
        {"65 \"=\" in an instruction", "<r><?pi " + std::string(65, '=') + "?></r>", Carrega},
        {"quoted values in a comment", "<r><!-- " + Atributos(65) + " --></r>", Carrega},
        {"70 \"=\" in a comment before the root", "<!--" + std::string(70, '=') + "--><r/>", Carrega},
        {"65 names that start \"xmlns::\"", "<r><ide" + Atributos(65, "xmlns::a", "") + "/></r>", Recusa},
        {"65 names that start \"xmlns:\" and a digit", "<r><ide" + Atributos(65, "xmlns:1a", "") + "/></r>", Recusa},
        {"64 names that start \"xmlns::\" inside a declaration",
         "<r xmlns:p='u'><ide" + Atributos(64, "xmlns::a", "") + "/></r>", Recusa},
        {"in a comment", "<r><!-- <a" + alem + "/> --></r>", RecusaPelosSinais},
        {"in a CDATA section", "<r><![CDATA[<a" + alem + "/>]]></r>", RecusaPelosSinais},
        {"in a processing instruction", "<r><?pi <a" + alem + "/> ?></r>", RecusaPelosSinais},
        {"in an instruction without a target", "<r><? <a" + alem + "/> ?></r>", Recusa},
        {"after a malformed CDATA opening", "<r><![CDATX[<a" + alem + "/>]]></r>", Recusa},
        {"in a DOCTYPE inside the element", "<r><!DOCTYPE x [<!ENTITY e '<a" + alem + "/>'>]></r>", Recusa},
        {"a comment's \"-->\" in a value before 64 more",
         "<r><a v=\"-->\"" + limite + "/></r>", Recusa},
        {"\"<!--\" in a value", "<r><a v=\"<!--\"" + limite + "/></r>", Carrega},
        {"equals signs and \">\" inside values",
         "<a v=\"" + std::string(100, '=') + ">\" w='" + std::string(100, '=') + "'/>", Carrega},
        {"\">\" inside a value does not end the tag", "<a v=\">\"" + limite + "/>", Recusa},
        {"a \"<\" inside a value starts a tag", "<r><b v='<a" + alem + "/>'/></r>", Recusa},
        {"an attribute on each of many tags", "<r>" + [] {
             std::string itens;
             for (int i = 0; i < 1000; ++i) itens += "<det nItem=\"" + std::to_string(i) + "\"><v>a=b</v></det>";
             return itens;
         }() + "</r>", Carrega},
        {"a tag cut off by the next one", "<r><b" + Atributos(40) + " <a" + Atributos(40) + "/></r>", Carrega},
        {"64 declarations in force and one attribute", "<r>" + declarantes + "<l z=\"\"/>" + fechados + "</r>", Recusa},
        {"the same declarations closed before", "<r>" + declarantes + fechados + "<l z=\"\"/></r>", Carrega},
        {"an empty element's declarations end with it", "<r>" + vazios + "<l" + limite + "/></r>", Carrega},
        {"declarations written with blanks", "<r><g xmlns:w = 'u'><l" + limite + "/></g></r>", Recusa},
        {"64 nested default declarations around one attribute", aninhados(64, " xmlns=\"u\"", "<l z=\"\"/>"), Recusa},
        {"63 nested default declarations around one attribute", aninhados(63, " xmlns=\"u\"", "<l z=\"\"/>"), Carrega},
        {"64 nested default declarations of no name", aninhados(64, " xmlns=\"\"", "<l z=\"\"/>"), Recusa},
        {"ten nested xmlns:xml declarations around 60 attributes",
         aninhados(10, " xmlns:xml=\"u\"", "<l" + Atributos(60) + "/>"), Carrega},
        {"declarations libxml2 drops, nested around 60 attributes",
         aninhados(10,
                   " xmlns:xmlns=\"u\" xmlns:p=\"\" xmlns:q=\"http://www.w3.org/XML/1998/namespace\""
                   " xmlns:s='http://www.w3.org/2000/xmlns/'",
                   "<l" + Atributos(60) + "/>"),
         Carrega},
        {"a prefix bound to a blank is kept", aninhados(64, " xmlns:p=\" \"", "<l z=\"\"/>"), Recusa},
    };
    // Alone, most cases are cleared or refused by the "=" signs of each
    // stretch between two "<"; inside an element whose text holds more "="
    // than the bound, each tag is read on its own.
    const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (const Caso& c : casos) {
        for (const bool entreIguais : {false, true}) {
            const std::string texto =
                declaracao + (entreIguais ? "<w>" + std::string(100, '=') + c.texto + "</w>" : c.texto);
            const std::string onde = std::string(c.nome) + (entreIguais ? ", read tag by tag" : "");
            const std::string erro = Erro(texto);
            if (c.veredito == Carrega)
                EXPECT_NE(erro, MensagemAtributos) << onde;
            else
                EXPECT_EQ(erro, MensagemAtributos) << onde;
            const int contagem = ContagemDaLibxml2(texto);
            if (contagem < 0)
                EXPECT_NE(erro, "(sem erro)") << onde;
            else
                EXPECT_EQ(contagem > MaximoAtributosPorElemento, c.veredito == Recusa)
                    << onde << ": libxml2 counts " << contagem;
        }
    }
}

// Over random mixes of fragments (markup openers, quotes holding ">" and
// "<!--", names that start "xmlns" without being declarations, document types
// and their declarations, in every context), the check's figures are never
// below what libxml2 reads; a text with a document type never loads; and a
// text without one loads exactly when libxml2 alone finds it well-formed and
// within the bound, but for the texts the check refuses by the "=" signs of
// one tag, where libxml2 may read fewer.
TEST(ContarAtributos, NeverCountsBelowWhatLibxml2Reads) {
    const std::string fragmentos[] = {
        "<a>", "</a>", "<b x='1'>", "</b>", "<c/>", "texto", "<!-- c -->", "<!--", "-->", "<![CDATA[ d ]]>",
        "<![CDATA[", "]]>", "<?pi x?>", "<?", "?>", "\x01", "&amp;", "&e;", "&#60;", "<", ">", "'", "\"", "=",
        "<p:c/>", "<g xmlns:p='u'>", "<g xmlns='u'>", "</g>", "<h xmlns:xml='u'/>", "<h xmlns:p=''/>",
        "<b x='1' x='2'/>", "<b v='>' w=\"<!--\"/>", "<b v=\"-->\" w='?>'/>", "<b v='<c/>'/>", "'>'", "\"<!--\"",
        "<t" + Atributos(40) + "/>", "<t" + Atributos(40, "xmlns::a", "") + "/>", "<t" + Atributos(40, "xmlns:1a", "") + ">",
        "</t>", "<g" + Atributos(30, "xmlns:q") + ">", "<g" + Atributos(30, "xmlns:r") + ">",
        // Declarations in force around a tag, up to the bound and one beyond.
        "<g" + Atributos(30, "xmlns:q") + "><t" + Atributos(34) + "/></g>",
        "<g" + Atributos(30, "xmlns:q") + "><t" + Atributos(35) + "/></g>",
        "<g" + Atributos(30, "xmlns:q") + "><g" + Atributos(30, "xmlns:r") + "><t" + Atributos(4, "xmlns::a", "") +
            "/></g></g>",
        "<g" + Atributos(30, "xmlns:q") + "><g" + Atributos(30, "xmlns:r") + "><t" + Atributos(5, "xmlns:1a", "") +
            "/></g></g>",
        "<b x='1\"' y=\"'\"/>", "<t" + Atributos(40, "a", "u", '\'') + "/>",
        "<t" + Atributos(30, "a", "\"", '\'') + Atributos(10, "b", "'") + ">",
        "<!--" + Atributos(70) + "-->", "<![CDATA[" + Atributos(33), "<!DOCTYPE a>",
        "<!--" + std::string(70, '=') + "-->", "<?pi " + std::string(70, '=') + "?>",
        "<![CDATA[" + std::string(40, '=') + "<t" + Atributos(30, "a", "u", '\''),
        "<!DOCTYPE a [<!ENTITY e '<!--'>]>", "<!DOCTYPE a SYSTEM \"<?\">", "<!ENTITY e 'v'>",
        "<!ATTLIST a x CDATA 'v'>", "[", "]>",
    };
    const std::string tipos[] = {"", "", "", "<?xml version='1.0'?>", "\xEF\xBB\xBF", "<!DOCTYPE a>",
                                 "<!DOCTYPE a [<!ENTITY e 'v'>]>", "<!DOCTYPE a [<!ENTITY e '<c a=\"1\"/>'>]>",
                                 "<!DOCTYPE a [<!ENTITY e \"&#60;c a='1'/>\"><!ATTLIST c d CDATA 'v'>]>"};
    auto comTipo = [&tipos](std::size_t t) { return tipos[t].find("<!DOCTYPE") != std::string::npos; };
    std::mt19937 gerador(43);
    std::uniform_int_distribution<std::size_t> qual(0, std::size(fragmentos) - 1);
    std::uniform_int_distribution<std::size_t> tipo(0, std::size(tipos) - 1);
    std::uniform_int_distribution<int> quantos(0, 8);
    std::bernoulli_distribution iguais(0.25);
    int carregados = 0, recusadosNaLeitura = 0;
    for (int caso = 0; caso < 20000; ++caso) {
        std::string dentro = iguais(gerador) ? std::string(100, '=') : std::string();
        for (int n = quantos(gerador); n > 0; --n) dentro += fragmentos[qual(gerador)];
        const std::size_t t = tipo(gerador);
        const std::string texto = tipos[t] + "<a>" + dentro + "</a>";

        const TContagemAtributos contagem = ContarAtributos(texto);
        const TLeituraLibxml2 leitura = LeituraDaLibxml2(texto);
        ASSERT_GE(contagem.MaisPorMarca, leitura.Propria) << texto;
        ASSERT_GE(contagem.MaisPorMarca + contagem.Declaracoes, leitura.EmVigor) << texto;

        const std::string erro = Erro(texto);
        const bool pelosSinais = contagem.MaisPorMarca > MaximoAtributosPorElemento;
        if (comTipo(t)) {
            ASSERT_EQ(erro, pelosSinais ? MensagemAtributos : MensagemTipoDeDocumento()) << texto;
            continue;
        }
        const int sozinha = ContagemDaLibxml2(texto);
        const bool carrega = erro == "(sem erro)";
        carregados += carrega;
        ASSERT_EQ(carrega, sozinha >= 0 && sozinha <= MaximoAtributosPorElemento && !pelosSinais) << texto;
        if (sozinha > MaximoAtributosPorElemento || (sozinha >= 0 && pelosSinais)) {
            ASSERT_EQ(erro, MensagemAtributos) << texto;
            recusadosNaLeitura += !pelosSinais;
        }
    }
    // Enough of the mixes load and are refused by libxml2's own count in the
    // parse for the comparisons to say something.
    EXPECT_GT(carregados, 1000);
    EXPECT_GT(recusadosNaLeitura, 20);
}

// The check reads the text's bytes, so a text that libxml2 would read in an
// encoding that writes markup otherwise is refused before it is parsed; one
// in an encoding whose markup is ASCII is read as it declares.
TEST(DFeXmlDocument, TextsWhoseMarkupIsNotAsciiAreRefused) {
    struct Caso {
        std::string texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?><r>+ADw-l a+AD0AIgAi-/+AD4-</r>",
         "Codificação de XML não aceita: utf-7"},
        {std::string("\xFF\xFE<\0r\0/\0>\0", 10), "Codificação de XML não aceita: UTF-16"},
        {std::string("<\0?\0x\0m\0l\0", 10), "Codificação de XML não aceita: UTF-16"},
        {std::string("\0\0\0<", 4), "Codificação de XML não aceita: UCS-4"},
        {"\x4C\x6F\xA7\x94", "Codificação de XML não aceita: EBCDIC"},
        {"<?xml version='1.0' encoding='ISO-2022-JP'?><r/>", "Codificação de XML não aceita: iso-2022-jp"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE7</r>", "(sem erro)"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80</r>", "(sem erro)"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"us-ascii\"?><r/>", "(sem erro)"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Erro(c.texto), c.mensagem) << c.texto;
    TDFeXmlDocument doc;
    doc.ParseXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE7</r>");
    EXPECT_EQ(doc.Root()->GetText(), "ç");
}

// A UTF-8 text under any declaration but the UTF-8 one, or none, is parsed as
// that text under the UTF-8 declaration: the same tree, the same document
// (its encoding and standalone flag, so a node dumps its attributes alike)
// and the same error.
TEST(DFeXmlDocument, AUtf8TextUnderAnyDeclarationParsesAsUnderTheUtf8One) {
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const auto resultado = [](const std::string& texto) {
        TDFeXmlDocument doc;
        try {
            doc.ParseXml(texto);
        } catch (const EDFeXmlException& e) {
            return "error: " + e.Message();
        }
        const xmlDocPtr d = doc.DocHandle();
        return doc.GetXml() + "|" + doc.Root()->DumpXml() + "|" +
               (d->encoding ? reinterpret_cast<const char*>(d->encoding) : "(none)") + "|" +
               std::to_string(d->standalone);
    };
    const std::string declaracoes[] = {
        "<?xml version='1.0' encoding='utf-8' standalone='maybe'?>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "<?xml version='1.0' encoding='UTF8'?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"\r\n?>",
        "<?xml version=\"1.0\"?>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "\xEF\xBB\xBF" + utf8,
        "\xEF\xBB\xBF",
        "",
    };
    const std::string restos[] = {
        "<a b=\"São Paulo\">é</a>",
        "\n<a b=\"Ação\"><c d=\"ç\"/></a>\n",
        "<?xml version=\"1.0\"?><a/>",
        " <?xml version=\"1.0\"?><a/>",
        "<?xml-stylesheet href=\"x\"?><a/>",
        "\xEF\xBB\xBF<a/>",
        std::string("<\0a\0/\0>\0", 8),
        "",
        "<",
        "a<a/>",
        "<a>\n</b>",
        "<!DOCTYPE a><a/>",
    };
    EXPECT_NE(resultado(utf8 + restos[0]).find("b=\"São Paulo\""), std::string::npos);
    for (const std::string& declaracao : declaracoes)
        for (const std::string& resto : restos) {
            // Behind no declaration of its own, a rest that opens with a
            // declaration or a byte-order mark is another text, and nothing
            // at all is the empty document.
            if (declaracao.find("<?") == std::string::npos &&
                (resto.find("<?xml ") != std::string::npos || resto.starts_with("\xEF\xBB\xBF") ||
                 (declaracao + resto).empty()))
                continue;
            EXPECT_EQ(resultado(declaracao + resto), resultado(utf8 + resto)) << declaracao << resto;
            if (!declaracao.starts_with("\xEF") && !declaracao.empty()) {
                EXPECT_EQ(resultado(" \n" + declaracao + resto), resultado(utf8 + " \n" + resto))
                    << declaracao << resto;
            }
        }
}

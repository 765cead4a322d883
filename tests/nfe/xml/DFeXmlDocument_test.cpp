#include "DFeXmlDocument.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace nfe::xml;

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
    struct Caso {
        const char* texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "Document is empty"},
        {"   ", "Start tag expected, '<' not found"},
        {"<a><b></a>", "Premature end of data in tag a line 1"},
        {"<NFe><x>1</x></NFe>resto", "Extra content at the end of the document"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Start tag expected, '<' not found"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Erro(c.texto), c.mensagem) << c.texto;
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

TEST(DFeXmlDocument, RefusesAnEntityExpansionBomb) {
    std::string bomba = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        bomba += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            bomba += "&lol" + std::to_string(i - 1) + ";";
        bomba += "\">";
    }
    bomba += "]><lolz>&lol9;</lolz>";
    EXPECT_EQ(Erro(bomba), "Detected an entity reference loop");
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

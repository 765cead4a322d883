/*
 * Tests TSignature's copying and XML output, and TProcNFe::MontarNfeProc, which wraps an NFe and
 * its protocol into an nfeProc document. The protocol may come from TProcNFe's own fields, from a
 * receipt response holding groups for several keys, from a situation response, or from preset XML
 * texts. Failures return false and leave alerts in Gerador.ListaDeAlertas. TempFiles gives each
 * test its own directory under the temp path, removed in TearDown. The test that relies on
 * time-zone configuration saves and restores the shared setting.
 */
#include "FusoHorario.h"
#include "ProcNFe.h"
#include "Signature.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace nfe::model;

namespace {

// Key written into the Id of the NFe file and of the matching protocol group.
const std::string Chave = "35240512345678000190550010000000011000000019";

class TempFiles : public ::testing::Test {
protected:
    std::filesystem::path dir;
    // The directory name joins the run's random seed and the test name, so tests do not share
    // files.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("procnfe_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Writes in binary mode so the text reaches the file byte for byte, and returns the path.
    std::string Write(const std::string& name, const std::string& text) {
        auto p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Minimal NFe whose infNFe Id is "NFe" followed by Chave.
    std::string NFeFile() {
        return Write("nfe.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                "<infNFe Id=\"NFe" + Chave + "\" versao=\"4.00\"><ide/></infNFe></NFe>");
    }
};

// One protNFe group for the given key and protocol number, with cStat 100.
std::string ProtGroup(const std::string& chave, const std::string& nProt) {
    return "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><chNFe>" + chave + "</chNFe><nProt>" + nProt +
           "</nProt><cStat>100</cStat></infProt></protNFe>";
}

}  // namespace

TEST(Signature, AssignCopiesTheTextsAndKeepsItsGenerator) {
    TSignature a, b;
    a.URI = "#NFe1";
    a.DigestValue = "ZGln";
    a.SignatureValue = "c2ln";
    a.X509Certificate = "Y2VydA==";
    a.Gerador.ArquivoFormatoXML = "a's";
    b.Gerador.ArquivoFormatoXML = "b's";
    // Assign copies the four signature texts but leaves b's own generator output alone.
    b.Assign(a);
    EXPECT_EQ(b.URI, "#NFe1");
    EXPECT_EQ(b.DigestValue, "ZGln");
    EXPECT_EQ(b.SignatureValue, "c2ln");
    EXPECT_EQ(b.X509Certificate, "Y2VydA==");
    EXPECT_EQ(b.Gerador.ArquivoFormatoXML, "b's");
}

// EscreverXml writes the enveloped signature with the given URI, digest, value and certificate.
TEST(Signature, WritesTheXmlDsigElement) {
    TSignature s;
    s.URI = "#NFe1";
    s.DigestValue = "ZGln";
    s.SignatureValue = "c2ln";
    s.X509Certificate = "Y2VydA==";
    ASSERT_TRUE(s.EscreverXml());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML,
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
              "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
              "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
              "<Reference URI=\"#NFe1\"><Transforms>"
              "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
              "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
              "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
              "<DigestValue>ZGln</DigestValue></Reference></SignedInfo><SignatureValue>c2ln</SignatureValue>"
              "<KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature>");
    s.DigestValue.clear();
    // An empty DigestValue makes EscreverXml fail with a single alert naming that field.
    EXPECT_FALSE(s.EscreverXml());
    EXPECT_EQ(s.Gerador.ListaDeAlertas, std::vector<std::string>{"XS17-DigestValue-Digest Value: Nenhum valor informado"});
}

TEST(ProcNFe, StartsEmpty) {
    TProcNFe p;
    EXPECT_EQ(p.tpAmb, taProducao);
    EXPECT_EQ(p.cStat, 0);
    EXPECT_EQ(p.dhRecbto, 0);
    EXPECT_TRUE(p.chNFe.empty() && p.nProt.empty() && p.XmlNFe.empty());
}

// tzUF makes the expected zone independent of the machine.
TEST_F(TempFiles, MontarNfeProcFromOwnFieldsWritesTheZoneFromVersion310) {
    TTimeZoneConf& tz = ObterConfFusoHorario();
    TTimeZoneConf saved;
    saved.Assign(tz);
    tz.SetModoDeteccao(tzUF);
    // Version 4.00 writes dhRecbto with its zone, while 2.00 writes it without one.
    for (auto [versao, dh] : {std::pair{"4.00", "2024-05-01T10:20:30-03:00"}, {"2.00", "2024-05-01T10:20:30"}}) {
        TProcNFe p;
        p.CaminhoNFe = NFeFile();
        p.Versao = versao;
        p.verAplic = "SP_NFE_4.0";
        p.nProt = "135240000000001";
        p.dhRecbto = runtime::EncodeDateTime(2024, 5, 1, 10, 20, 30, 0);
        p.cStat = 100;
        // The "&" must come out escaped as "&amp;".
        p.xMotivo = "Autorizado o uso da NF-e & cia";
        p.tpAmb = taHomologacao;
        ASSERT_TRUE(p.MontarNfeProc()) << versao;
        EXPECT_EQ(p.chNFe, Chave);
        const std::string& x = p.Gerador.ArquivoFormatoXML;
        // rfind at position 0 checks that the output starts with the declaration, the nfeProc root
        // and the copied NFe.
        EXPECT_EQ(x.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"" + std::string(versao) +
                              "\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe",
                          0),
                  0u);
        // The infProt Id is "ID" followed by nProt, and taHomologacao is written as tpAmb 2.
        EXPECT_NE(x.find("<infProt Id=\"ID135240000000001\"><tpAmb>2</tpAmb><verAplic>SP_NFE_4.0</verAplic><chNFe>" +
                         Chave + "</chNFe><dhRecbto>" + dh + "</dhRecbto><nProt>135240000000001</nProt>"),
                  std::string::npos)
            << x;
        EXPECT_NE(x.find("<xMotivo>Autorizado o uso da NF-e &amp; cia</xMotivo>"), std::string::npos);
        // Built from its own fields, the group ends with cMsg 0 and an empty xMsg.
        EXPECT_TRUE(x.ends_with("<cMsg>0</cMsg><xMsg></xMsg></infProt></protNFe></nfeProc>")) << x;
    }
    tz.Assign(saved);
}

TEST_F(TempFiles, AnIdAlreadyPrefixedIsNotPrefixedAgain) {
    TProcNFe p;
    p.CaminhoNFe = NFeFile();
    p.Versao = "2.00";
    p.nProt = "ID135";
    // An nProt already starting with "ID" is used as the Id unchanged.
    ASSERT_TRUE(p.MontarNfeProc());
    EXPECT_NE(p.Gerador.ArquivoFormatoXML.find("<infProt Id=\"ID135\">"), std::string::npos);
}

TEST_F(TempFiles, MissingFilesAreAlerts) {
    TProcNFe p;
    p.CaminhoNFe = (dir / "none.xml").string();
    // A missing NFe file gives three alerts in this order: no file, no key, and no receipt or
    // situation file.
    EXPECT_FALSE(p.MontarNfeProc());
    EXPECT_EQ(p.Gerador.ListaDeAlertas,
              (std::vector<std::string>{"XR04-NFE: Arquivo não encontrado",
                                        "XR01-ID/NFE-Numero da chave da NFe: Nenhum valor informado",
                                        "XR06-RECIBO/SITUAÇÃO: Arquivo não encontrado"}));
    TProcNFe q;
    q.CaminhoNFe = NFeFile();
    q.CaminhoRetornoRecibo = (dir / "none.xml").string();
    // With the NFe present, only the missing receipt is reported.
    EXPECT_FALSE(q.MontarNfeProc());
    EXPECT_EQ(q.Gerador.ListaDeAlertas, std::vector<std::string>{"XR06-PROTOCOLO: Arquivo não encontrado"});
}

TEST_F(TempFiles, ReceiptTakesOnlyTheGroupOfTheDocumentsKey) {
    const std::string other = "35240512345678000190550010000000021000000025";
    TProcNFe p;
    p.CaminhoNFe = NFeFile();
    p.Versao = "4.00";
    // The receipt holds a group for another key first, so a match must be made by chNFe and not by
    // position.
    p.CaminhoRetornoRecibo = Write("rec.xml", "<retConsReciNFe>" + ProtGroup(other, "999") + ProtGroup(Chave, "135") +
                                                  "</retConsReciNFe>");
    ASSERT_TRUE(p.MontarNfeProc());
    EXPECT_EQ(p.nProt, "135");
    std::string expected = ProtGroup(Chave, "135");
    // 9 is the length of "<infProt>"; the stored protocol is the matching group with its Id added.
    expected.replace(expected.find("<infProt>"), 9, "<infProt Id=\"ID135\">");
    EXPECT_EQ(p.XmlProtocolo, expected);
    EXPECT_NE(p.Gerador.ArquivoFormatoXML.find(expected + "</nfeProc>"), std::string::npos);
}

// The key comes from the infNFe Id however the file writes it, also without
// the "NFe" letters; only the group of that key becomes the protocol.
TEST_F(TempFiles, ReceiptIsMatchedByTheKeyOfAnyWrittenId) {
    const std::string other = "35240512345678000190550010000000021000000025";
    const std::string recibo = Write("rec.xml", "<retConsReciNFe>" + ProtGroup(other, "999") +
                                                    ProtGroup(Chave, "135") + "</retConsReciNFe>");
    // The Id may carry the prefix or not, use single quotes after a line break, or sit in a
    // prefixed element beside an xId holding the other key, which must not be taken.
    const std::string nfes[] = {
        "<NFe><infNFe Id=\"NFe" + Chave + "\" versao=\"4.00\"><ide/></infNFe></NFe>",
        "<NFe><infNFe Id=\"" + Chave + "\" versao=\"4.00\"><ide/></infNFe></NFe>",
        "<NFe><infNFe versao=\"4.00\"\n Id='" + Chave + "'><ide/></infNFe></NFe>",
        "<nfe:NFe xmlns:nfe=\"n\"><nfe:infNFe xId=\"" + other + "\" Id=\"NFe" + Chave +
            "\"><ide/></nfe:infNFe></nfe:NFe>",
    };
    for (const std::string& nfe : nfes) {
        TProcNFe p;
        p.CaminhoNFe = Write("nfe.xml", nfe);
        p.Versao = "4.00";
        p.CaminhoRetornoRecibo = recibo;
        EXPECT_TRUE(p.MontarNfeProc()) << nfe;
        EXPECT_EQ(p.chNFe, Chave) << nfe;
        EXPECT_EQ(p.nProt, "135") << nfe;
    }
}

TEST_F(TempFiles, ReceiptWithoutTheDocumentsKeyIsNoSuccess) {
    const std::string other = "35240512345678000190550010000000021000000025";
    TProcNFe p;
    p.CaminhoNFe = NFeFile();
    p.Versao = "4.00";
    // A preset nProt does not help when no group of the receipt has the document's key: nothing is
    // written.
    p.nProt = "already set";
    p.CaminhoRetornoRecibo = Write("rec.xml", ProtGroup(other, "999"));
    EXPECT_FALSE(p.MontarNfeProc());
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.empty());
    EXPECT_EQ(p.Gerador.ListaDeAlertas,
              std::vector<std::string>{"XR01-PROTOCOLO/NFe-Numero do protocolo: Nenhum valor informado"});
    TProcNFe q;
    q.CaminhoNFe = NFeFile();
    // A receipt with no groups also fails.
    q.CaminhoRetornoRecibo = Write("empty.xml", "<retConsReciNFe/>");
    EXPECT_FALSE(q.MontarNfeProc());
}

TEST_F(TempFiles, SituationResponseBuildsTheProtocol) {
    TProcNFe p;
    p.CaminhoNFe = NFeFile();
    p.Versao = "4.00";
    // tpAmb, verAplic, cStat, xMotivo and chNFe come from the outer response, and dhRecbto, nProt
    // and digVal from its infProt.
    p.CaminhoRetornoSituacao = Write(
        "sit.xml", "<retConsSitNFe><tpAmb>1</tpAmb><verAplic>SP1</verAplic><cStat>100</cStat><xMotivo>Autorizado</xMotivo>"
                   "<chNFe>" + Chave + "</chNFe><protNFe versao=\"4.00\"><infProt><dhRecbto>2024-05-01T10:00:00-03:00</dhRecbto>"
                   "<nProt>777</nProt><digVal>abc=</digVal></infProt></protNFe></retConsSitNFe>");
    ASSERT_TRUE(p.MontarNfeProc());
    // Built from a situation response, cMsg stays empty.
    EXPECT_EQ(p.XmlProtocolo,
              "<protNFe versao=\"4.00\"><infProt Id=\"ID777\"><tpAmb>1</tpAmb><verAplic>SP1</verAplic><chNFe>" + Chave +
                  "</chNFe><dhRecbto>2024-05-01T10:00:00-03:00</dhRecbto><nProt>777</nProt><digVal>abc=</digVal>"
                  "<cStat>100</cStat><xMotivo>Autorizado</xMotivo><cMsg></cMsg><xMsg></xMsg></infProt></protNFe>");
}

// With both texts preset no file is read; only the NFe element is taken from XmlNFe, keeping its
// own xmlns, and the protocol text follows it as given.
TEST(ProcNFe, PresetTextsAreAssembledDirectly) {
    TProcNFe p;
    p.Versao = "4.00";
    p.XmlNFe = "<x><NFe xmlns=\"n\"><a/></NFe></x>";
    p.XmlProtocolo = "<protNFe/>";
    ASSERT_TRUE(p.MontarNfeProc());
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
              "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"n\"><a/></NFe><protNFe/></nfeProc>");
}

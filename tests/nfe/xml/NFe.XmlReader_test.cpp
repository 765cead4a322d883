// The NF-e reader as the import uses it: the three document shapes read end to
// end, the layout gates, the reader's own messages, identification, parties
// and the smaller document groups.
#include "NFe.XmlReaderTeste.h"

#include "DFeException.h"

#include <gtest/gtest.h>

namespace {

using namespace nfe::model;
using namespace nfe::xml;
using namespace nfe::xml::teste;

// The values the import depends on, plus the groups of the bare 4.00 fixture,
// which every shape of the same note must give alike.
void ConferirNotaBase(const TNFe& n) {
    // Id is compared character for character, its NFe prefix included, because the reader keeps
    // the attribute as written; versao is compared as a double, so the text 4.00 gives 4.0.
    EXPECT_EQ(n.infNFe.Id, "NFe35240512345678000195550010000123451876543210");
    EXPECT_DOUBLE_EQ(n.infNFe.versao, 4.0);

    const TIde& ide = n.ide;
    EXPECT_EQ(ide.cUF, 35);
    EXPECT_EQ(ide.cNF, 87654321);
    EXPECT_EQ(ide.natOp, "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS");
    EXPECT_EQ(ide.indPag, ipNenhum);  // no indPag in a 4.00 ide
    EXPECT_EQ(ide.mod, 55);
    EXPECT_EQ(ide.serie, 1);
    EXPECT_EQ(ide.nNF, 12345);
    // Dates come back as DateTime doubles, so the expected value is built with EncodeDateTime down
    // to the second and compared with EXPECT_DOUBLE_EQ rather than exact equality.
    EXPECT_DOUBLE_EQ(ide.dEmi, runtime::EncodeDateTime(2024, 5, 14, 9, 32, 10, 0));
    EXPECT_DOUBLE_EQ(ide.dSaiEnt, runtime::EncodeDateTime(2024, 5, 14, 15, 0, 0, 0));
    EXPECT_EQ(ide.tpNF, tnSaida);
    EXPECT_EQ(ide.idDest, idd2);
    EXPECT_EQ(ide.cMunFG, 3550308);
    EXPECT_EQ(ide.tpImp, tiRetrato);
    EXPECT_EQ(ide.tpEmis, teNormal);
    EXPECT_EQ(ide.tpAmb, taProducao);
    EXPECT_EQ(ide.finNFe, fnNormal);
    EXPECT_EQ(ide.indFinal, ifin0);
    EXPECT_EQ(ide.indPres, ipres1);
    EXPECT_EQ(ide.indIntermed, iiOperacaoSemIntermediador);
    EXPECT_EQ(ide.verProc, "ERP Comercial 5.2.1");
    // ASSERT rather than EXPECT: on a count mismatch the function returns before ObterItem(0)
    // reads an item that may not be there.
    ASSERT_EQ(ide.NFref.Count(), 1);
    EXPECT_EQ(ide.NFref.ObterItem(0).refNFe, "35240412345678000195550010000122001876543219");

    EXPECT_EQ(n.emit.CNPJCPF, "12345678000195");
    // The accented names compare the model's text with this source's UTF-8 literals, so any change
    // of encoding on the way through the reader fails here.
    EXPECT_EQ(n.emit.xNome, "Distribuidora de Autopeças Paulista Ltda");
    EXPECT_EQ(n.emit.IM, "4455667");
    EXPECT_EQ(n.emit.CRT, crt3);
    EXPECT_EQ(n.emit.enderEmit.xMun, "São Paulo");
    // CEP is held as a number, so a leading zero in the written code is not part of the value
    // compared.
    EXPECT_EQ(n.emit.enderEmit.CEP, 5311000);
    EXPECT_EQ(n.emit.enderEmit.xPais, "Brasil");

    EXPECT_EQ(n.dest.CNPJCPF, "98765432000110");
    EXPECT_EQ(n.dest.indIEDest, inContribuinte);
    EXPECT_EQ(n.dest.email, "compras@irmaossouza.com.br");
    EXPECT_EQ(n.dest.enderDest.UF, "RJ");
    EXPECT_EQ(n.entrega.CNPJCPF, "98765432000291");
    EXPECT_EQ(n.entrega.cPais, 1058);
    EXPECT_EQ(n.entrega.IE, "87654322");

    // Both entries land in the same CNPJCPF field, one with 14 digits and one with 11, so a single
    // field holds either kind of document number.
    ASSERT_EQ(n.autXML.Count(), 2);
    EXPECT_EQ(n.autXML.ObterItem(0).CNPJCPF, "11222333000181");
    EXPECT_EQ(n.autXML.ObterItem(1).CNPJCPF, "12345678909");

    // The loop below indexes items 0 to 2 with no bounds check of its own, so the count of 3 must
    // hold before it runs.
    ASSERT_EQ(n.det.Count(), 3);
    // One expected row per item, in document order; EXTIPI is the empty string where the item has
    // none.
    struct TEsperado {
        int nItem;
        const char *cProd, *xProd, *NCM, *EXTIPI, *CFOP;
        double vProd;
    };
    const TEsperado esperados[] = {
        {1, "FR-1020", "PASTILHA DE FREIO DIANTEIRA", "87083090", "", "6102", 255.00},
        {2, "AM-3300", "AMORTECEDOR TRASEIRO PAR", "87088000", "01", "6403", 240.00},
        {3, "FL-0077", "FILTRO DE ÓLEO", "84212300", "", "6102", 80.00},
    };
    for (int i = 0; i < 3; ++i) {
        const TProd& p = n.det.ObterItem(i).prod;
        const TEsperado& e = esperados[i];
        // Each failure inside the loop is tagged with the product code, so a report names the item
        // that differs.
        SCOPED_TRACE(e.cProd);
        EXPECT_EQ(p.nItem, e.nItem);
        EXPECT_EQ(p.cProd, e.cProd);
        EXPECT_EQ(p.xProd, e.xProd);
        EXPECT_EQ(p.NCM, e.NCM);
        EXPECT_EQ(p.EXTIPI, e.EXTIPI);
        EXPECT_EQ(p.CFOP, e.CFOP);
        // vProd is a currency field: Cur passes the double through Currency::FromDouble so that
        // 255.00 is compared in the same representation the reader stores.
        EXPECT_EQ(p.vProd, Cur(e.vProd));
    }
    const TProd& p1 = n.det.ObterItem(0).prod;
    EXPECT_EQ(p1.cEAN, "7891234567895");
    EXPECT_EQ(p1.CEST, "0107500");
    EXPECT_EQ(p1.indEscala, ieRelevante);
    EXPECT_EQ(p1.qCom, Cur(10));
    // vUnCom is a plain double, unlike qCom and vProd, hence the floating comparison.
    EXPECT_DOUBLE_EQ(p1.vUnCom, 25.5);
    EXPECT_EQ(p1.indTot, itot1);
    EXPECT_EQ(p1.xPed, "PC-4471");
    ASSERT_EQ(p1.rastro.Count(), 1);
    EXPECT_EQ(p1.rastro.ObterItem(0).nLote, "L2404A");
    EXPECT_EQ(p1.rastro.ObterItem(0).qLote, Cur(10));
    // dVal carries a date with no time, so the expected value is EncodeDate of the whole day.
    EXPECT_DOUBLE_EQ(p1.rastro.ObterItem(0).dVal, runtime::EncodeDate(2027, 4, 1));
    EXPECT_EQ(n.det.ObterItem(1).prod.indEscala, ieNenhum);  // absent: the empty code
    EXPECT_EQ(n.det.ObterItem(1).prod.vFrete, Cur(10));
    EXPECT_EQ(n.det.ObterItem(2).infAdProd, "Garantia de 6 meses");

    EXPECT_EQ(n.compra.xPed, "PC-4471");
    EXPECT_EQ(n.infRespTec.CNPJ, "33444555000166");
    EXPECT_EQ(n.infRespTec.idCSRT, 0);
    // The signature's URI is '#' followed by the infNFe Id checked at the top, which ties the
    // signature to this note.
    EXPECT_EQ(n.Signature.URI, "#NFe35240512345678000195550010000123451876543210");
    EXPECT_EQ(n.Signature.DigestValue, "q1hYk0mWvF5YpQ9yN3t8cK2mZ1s=");
    EXPECT_EQ(n.Signature.X509Certificate, "MIIFazCCBFOgAwIBAgIQY2VydGlmaWNhZG8=");
}

// A bare NFe carries no protocol, so procNFe keeps its initial values: an empty nProt and a cStat
// of 0.
TEST(NFeXmlReaderDocumento, NFeSemProtocoloLidaPorInteiro) {
    auto nota = LerFixture("nfe_400.xml");
    ConferirNotaBase(nota->NFe);
    EXPECT_EQ(nota->NFe.procNFe.nProt, "");
    EXPECT_EQ(nota->NFe.procNFe.cStat, 0);
}

// Passing the nfeProc fixture through the same ConferirNotaBase shows that the wrapper changes
// nothing in the note's model; only procNFe is added.
TEST(NFeXmlReaderDocumento, NfeProcDaMesmaNotaDaOMesmoModeloEOProtocolo) {
    auto nota = LerFixture("nfeproc_400.xml");
    ConferirNotaBase(nota->NFe);
    const TProcNFe& p = nota->NFe.procNFe;
    EXPECT_EQ(p.tpAmb, taProducao);
    EXPECT_EQ(p.verAplic, "SP_NFE_PL009_V4");
    EXPECT_EQ(p.chNFe, "35240512345678000195550010000123451876543210");
    EXPECT_DOUBLE_EQ(p.dhRecbto, runtime::EncodeDateTime(2024, 5, 14, 9, 33, 2, 0));
    EXPECT_EQ(p.nProt, "135240001234567");
    // digVal equals the Signature DigestValue that ConferirNotaBase checks for the same note.
    EXPECT_EQ(p.digVal, "q1hYk0mWvF5YpQ9yN3t8cK2mZ1s=");
    EXPECT_EQ(p.cStat, 100);
    EXPECT_EQ(p.xMotivo, "Autorizado o uso da NF-e");
    EXPECT_EQ(p.cMsg, 0);
}

// A 3.10 note inside a procNFe wrapper; versao 3.10 reads as the double 3.1.
TEST(NFeXmlReaderDocumento, ProcNFeDoLayout310) {
    auto nota = LerFixture("procnfe_310.xml");
    const TNFe& n = nota->NFe;
    EXPECT_EQ(n.infNFe.Id, "NFe35190312345678000195550010000007891000012349");
    EXPECT_DOUBLE_EQ(n.infNFe.versao, 3.1);
    EXPECT_EQ(n.ide.cNF, 1234);
    // In 3.10 indPag is read from ide, whereas a 4.00 note without it gives ipNenhum.
    EXPECT_EQ(n.ide.indPag, ipPrazo);
    EXPECT_EQ(n.ide.nNF, 789);
    EXPECT_DOUBLE_EQ(n.ide.dEmi, runtime::EncodeDateTime(2019, 3, 20, 14, 5, 0, 0));
    EXPECT_EQ(n.ide.tpAmb, taHomologacao);
    EXPECT_EQ(n.ide.indFinal, ifin1);
    EXPECT_EQ(n.ide.indIntermed, iiSemOperacao);  // a 4.0 tag: not read
    EXPECT_EQ(n.emit.CNPJCPF, "12345678909");
    EXPECT_EQ(n.emit.CRT, crt1);
    // A present address without country falls back to Brazil.
    EXPECT_EQ(n.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(n.emit.enderEmit.xPais, "BRASIL");
    EXPECT_EQ(n.dest.indIEDest, inNaoContribuinte);
    EXPECT_EQ(n.dest.IM, "998877");

    // Items are numbered by position, whatever their nItem attributes say.
    ASSERT_EQ(n.det.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(n.det.ObterItem(i).prod.nItem, i + 1);
    const TProd& pneu = n.det.ObterItem(0).prod;
    EXPECT_EQ(pneu.xProd, "Pneu 175/70 R13");
    EXPECT_EQ(pneu.CFOP, "5405");
    EXPECT_EQ(pneu.indEscala, ieNenhum);  // 4.0 tags ignored in 3.10
    EXPECT_EQ(pneu.cBenef, "");
    // The unit price is read as a double: 289.9 compared with EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(pneu.vUnCom, 289.9);

    EXPECT_EQ(n.procNFe.nProt, "135190000789012");
    EXPECT_EQ(n.procNFe.tpAmb, taHomologacao);
    EXPECT_DOUBLE_EQ(n.procNFe.dhRecbto, runtime::EncodeDateTime(2019, 3, 20, 14, 5, 41, 0));
}

// Layout 2.00 keeps date and time apart: dEmi and dSaiEnt carry dates only, and hSaiEnt carries
// the exit time.
TEST(NFeXmlReaderDocumento, Layout200LeDatasSemHoraEPulaTagsNovas) {
    auto nota = LerFixture("nfe_200.xml");
    const TNFe& n = nota->NFe;
    EXPECT_DOUBLE_EQ(n.infNFe.versao, 2.0);
    EXPECT_EQ(n.ide.indPag, ipVista);
    EXPECT_DOUBLE_EQ(n.ide.dEmi, runtime::EncodeDate(2010, 5, 3));  // dhEmi of the file is ignored
    EXPECT_DOUBLE_EQ(n.ide.dSaiEnt, runtime::EncodeDate(2010, 5, 4));
    // hSaiEnt is a time-only value, a fraction of a day built with EncodeTime, separate from the
    // date in dSaiEnt.
    EXPECT_DOUBLE_EQ(n.ide.hSaiEnt, runtime::EncodeTime(8, 15, 30, 0));
    EXPECT_EQ(n.ide.tpNF, tnEntrada);
    EXPECT_EQ(n.ide.procEmi, peContribuinteAplicativoFisco);
    // idDest, indFinal, indPres and the dest tags of 3.0 keep their defaults.
    EXPECT_EQ(n.ide.idDest, idd1);
    EXPECT_EQ(n.ide.indFinal, ifin0);
    EXPECT_EQ(n.ide.indPres, ipres0);
    EXPECT_EQ(n.dest.idEstrangeiro, "");
    EXPECT_EQ(n.dest.indIEDest, inContribuinte);
    EXPECT_EQ(n.dest.IM, "");
    EXPECT_EQ(n.dest.IE, "633112233445");
    // No country default for the pick-up place.
    EXPECT_EQ(n.retirada.cPais, 0);
    EXPECT_EQ(n.retirada.xPais, "");
    EXPECT_EQ(n.retirada.CNPJCPF, "12345678000276");
    ASSERT_EQ(n.det.Count(), 1);
    EXPECT_EQ(n.det.ObterItem(0).prod.vProd, Cur(2550));
    EXPECT_EQ(n.det.ObterItem(0).prod.CFOP, "1101");
}

// The comma decimal mark and surrounding blanks are both accepted; each spelling gives 4.0, and
// the loop value is streamed into any failure message.
TEST(NFeXmlReaderDocumento, VersaoComVirgulaOuPonto) {
    for (const char* versao : {"4.00", "4,00", " 4.00 "}) {
        auto nota = LerTexto(Nota("", versao));
        EXPECT_DOUBLE_EQ(nota->NFe.infNFe.versao, 4.0) << versao;
    }
}

// Unlike versao, Id is not trimmed: the blanks on both sides survive in the model.
TEST(NFeXmlReaderDocumento, IdGuardadoComoEscrito) {
    auto nota = LerTexto("<NFe><infNFe Id=\" NFe123 \" versao=\"4.00\"/></NFe>");
    EXPECT_EQ(nota->NFe.infNFe.Id, " NFe123 ");
}

// A wrapper holding only protNFe still fills procNFe, while infNFe stays untouched and its Id
// remains empty.
TEST(NFeXmlReaderDocumento, ProtocoloSemNFeLeSoOProtocolo) {
    auto nota = LerTexto(
        "<nfeProc versao=\"4.00\"><protNFe><infProt><nProt>135</nProt><cStat>100</cStat></infProt>"
        "</protNFe></nfeProc>");
    EXPECT_EQ(nota->NFe.procNFe.nProt, "135");
    EXPECT_EQ(nota->NFe.procNFe.cStat, 100);
    EXPECT_EQ(nota->NFe.infNFe.Id, "");
}

// The reader's own messages, and the errors of what it calls, pass unchanged.
TEST(NFeXmlReaderDocumento, Mensagens) {
    struct TCaso {
        const char* Texto;
        const char* Mensagem;
    };
    // The capitalised NfeProc root gives the same message as an NFe without infNFe, and a
    // lowercase id counts as a missing Id: root and attribute names are matched case-sensitively.
    const TCaso casos[] = {
        {"<NFe><ide/></NFe>", "Arquivo xml incorreto."},
        {"<NfeProc><protNFe/><NFe><infNFe Id=\"x\" versao=\"4.00\"/></NFe></NfeProc>", "Arquivo xml incorreto."},
        {"<NFe><infNFe versao=\"4.00\"/></NFe>", "Não encontrei o atributo: Id"},
        {"<NFe><infNFe Id=\"NFe1\"/></NFe>", "Não encontrei o atributo: versao"},
        {"<NFe><infNFe id=\"NFe1\" versao=\"4.00\"/></NFe>", "Não encontrei o atributo: Id"},
        // Quoted as written, not as the conversion normalised the mark.
        {"<NFe><infNFe Id=\"NFe1\" versao=\" 4.0x\"/></NFe>", "versao: \" 4.0x\" is an invalid float"},
        // A wrapper's second note would be dropped unread; a batch's are all read.
        {"<nfeProc><NFe><infNFe Id=\"a\" versao=\"4.00\"/></NFe><protNFe/>"
         "<NFe><infNFe Id=\"b\" versao=\"4.00\"/></NFe></nfeProc>",
         "O nfeProc contém mais de uma NFe"},
        {"<procNFe><protNFe/><NFe><infNFe Id=\"a\" versao=\"4.00\"/></NFe><NFe/></procNFe>",
         "O procNFe contém mais de uma NFe"},
    };
    // EDFeException is caught before runtime::Exception, so a matching text carried by that class
    // still counts as a failure; only the other class may carry these messages.
    for (const TCaso& c : casos) {
        TNotaLida nota(c.Texto);
        try {
            nota.Ler();
            ADD_FAILURE() << "no error for " << c.Texto;
        } catch (const EDFeException&) {
            ADD_FAILURE() << "wrong class for " << c.Texto;
        } catch (const runtime::Exception& e) {
            EXPECT_EQ(e.Message(), c.Mensagem) << c.Texto;
        }
    }

    // A reader built with no target TNFe refuses before it looks at the text.
    TNFeXmlReader semDestino(nullptr);
    semDestino.TextoXml = Nota("");
    try {
        semDestino.LerDocumento();
        ADD_FAILURE();
    } catch (const runtime::Exception& e) {
        EXPECT_EQ(e.Message(), "Destino não informado, informe a classe [TNFe] de destino.");
    }
    // An empty text is refused with its own message, before any parse is attempted.
    TNotaLida vazia("");
    try {
        vazia.Ler();
        ADD_FAILURE();
    } catch (const runtime::Exception& e) {
        EXPECT_EQ(e.Message(), "Arquivo xml da Nfe não carregado.");
    }
    // A text that does not parse raises EDFeXmlException, while values that parse but do not
    // convert raise runtime::EConvertError: a version of letters, or the date 2024-13-45 in a 2.00
    // dEmi.
    EXPECT_THROW(TNotaLida("<NFe><infNFe>").Ler(), EDFeXmlException);
    EXPECT_THROW(TNotaLida(Nota("", "quatro")).Ler(), runtime::EConvertError);
    EXPECT_THROW(TNotaLida(Nota("<ide><dEmi>2024-13-45</dEmi></ide>", "2.00")).Ler(), runtime::EConvertError);
}

// A strict code raises with its message and leaves the model filled up to it.
TEST(NFeXmlReaderDocumento, CodigosEstritosDaIdentificacao) {
    // Each case reads cUF 35 before the failing code, and the loop then checks that this value
    // survived the failure.
    struct TCaso {
        std::string Texto;
        const char* Mensagem;
    };
    const TCaso casos[] = {
        {Nota("<ide><cUF>35</cUF><natOp>VENDA</natOp><indPag>3</indPag><mod>55</mod></ide>"),
         "Valor string inválido para TIndicadorPagamento: 3"},
        {Nota("<ide><cUF>35</cUF><tpNFDebito>1</tpNFDebito></ide>"), "Valor string inválido para TtpNFDebito: 1"},
        {Nota("<ide><cUF>35</cUF><tpNFCredito>09</tpNFCredito></ide>"), "Valor string inválido para TtpNFCredito: 09"},
        {Nota("<ide><cUF>35</cUF><gCompraGov><tpEnteGov>5</tpEnteGov></gCompraGov></ide>"),
         "Valor string inválido para TtpEnteGov: 5"},
        {Nota("<ide><cUF>35</cUF><gCompraGov><tpEnteGov>1</tpEnteGov><tpOperGov>3</tpOperGov></gCompraGov></ide>"),
         "Valor string inválido para TtpOperGov: 3"},
        {Nota("<ide><cUF>35</cUF></ide><agropecuario><guiaTransito><tpGuia>8</tpGuia></guiaTransito></agropecuario>"),
         "Valor string inválido para TtpGuia: 8"},
        {Nota("<ide><cUF>35</cUF></ide><det><prod><cProd>A</cProd><tpCredPresIBSZFM>9</tpCredPresIBSZFM>"
              "<CFOP>5102</CFOP></prod></det>"),
         "Valor string inválido para TTpCredPresIBSZFM: 9"},
    };
    for (const TCaso& c : casos) {
        TNotaLida nota(c.Texto);
        try {
            nota.Ler();
            ADD_FAILURE() << "no error for " << c.Texto;
        } catch (const EDFeException& e) {
            EXPECT_EQ(e.Message(), c.Mensagem);
        }
        // The reader fills the model in document order and does not undo on failure, so what was
        // read before the bad code stays.
        EXPECT_EQ(nota.NFe.ide.cUF, 35) << "values before the failing one stay read";
    }

    // Filled up to the failing value: natOp read, mod not.
    TNotaLida nota(casos[0].Texto);
    // natOp comes before indPag and mod after it, so natOp holds VENDA and mod still holds its
    // initial 0.
    EXPECT_THROW(nota.Ler(), EDFeException);
    EXPECT_EQ(nota.NFe.ide.natOp, "VENDA");
    EXPECT_EQ(nota.NFe.ide.mod, 0);

    // A failing product leaves its item in det, numbered and filled up to it.
    TNotaLida prod(casos[6].Texto);
    EXPECT_THROW(prod.Ler(), EDFeException);
    // The item is appended to det and numbered before its prod is read, so a failure inside prod
    // leaves one item counted.
    ASSERT_EQ(prod.NFe.det.Count(), 1);
    EXPECT_EQ(prod.NFe.det.ObterItem(0).prod.nItem, 1);
    EXPECT_EQ(prod.NFe.det.ObterItem(0).prod.cProd, "A");
    // CFOP follows the failing tpCredPresIBSZFM, so it is never read and stays empty.
    EXPECT_EQ(prod.NFe.det.ObterItem(0).prod.CFOP, "");
}

// A cNF that is absent, empty or zero becomes -2; for example "042" reads as 42, the leading zero
// dropped.
TEST(NFeXmlReaderIde, NumeroAleatorioAusenteOuZeradoViraMenosDois) {
    const std::pair<const char*, int> casos[] = {
        {"", -2}, {"<cNF></cNF>", -2}, {"<cNF>0</cNF>", -2}, {"<cNF>042</cNF>", 42},
    };
    for (const auto& [xml, esperado] : casos) {
        auto nota = LerTexto(Nota(std::string("<ide>") + xml + "</ide>"));
        EXPECT_EQ(nota->NFe.ide.cNF, esperado) << xml;
    }
}

// The preset ipVista is overwritten with ipNenhum: for a 4.00 note the reader assigns indPag
// rather than leaving the earlier value in place.
TEST(NFeXmlReaderIde, Layout400SemIndPagSobrescreveOPadrao) {
    TNotaLida nota(Nota("<ide><cUF>35</cUF></ide>"));
    nota.NFe.ide.indPag = ipVista;  // as a new NotaFiscal sets it
    nota.Ler();
    EXPECT_EQ(nota.NFe.ide.indPag, ipNenhum);
}

TEST(NFeXmlReaderIde, ReferenciasCompraGovernamentalEPagamentoAntecipado) {
    auto nota = LerFixture("nfe_400_grupos.xml");
    const TIde& ide = nota->NFe.ide;
    EXPECT_EQ(ide.cNF, 42);
    EXPECT_EQ(ide.xJust, "Falha de comunicacao com a SEFAZ autorizadora");
    EXPECT_DOUBLE_EQ(ide.dhCont, runtime::EncodeDateTime(2024, 5, 14, 8, 0, 0, 0));
    // The fixture writes four references of different kinds, and each is checked at its own index
    // in document order.
    ASSERT_EQ(ide.NFref.Count(), 4);
    const TRefNFP& nfp = ide.NFref.ObterItem(0).refNFP;
    EXPECT_EQ(nfp.cUF, 35);
    EXPECT_EQ(nfp.AAMM, "2404");
    EXPECT_EQ(nfp.CNPJCPF, "12345678909");
    EXPECT_EQ(nfp.IE, "ISENTO");
    EXPECT_EQ(nfp.mod, "4");
    EXPECT_EQ(nfp.nNF, 1234);
    const TRefNF& nf = ide.NFref.ObterItem(1).refNF;
    EXPECT_EQ(nf.CNPJ, "12345678000195");
    EXPECT_EQ(nf.mod, 1);
    EXPECT_EQ(nf.nNF, 99);
    EXPECT_EQ(ide.NFref.ObterItem(2).refECF.mod, mecf2D);
    EXPECT_EQ(ide.NFref.ObterItem(2).refECF.nCOO, "000123");
    EXPECT_EQ(ide.NFref.ObterItem(3).refCTe, "35240412345678000195570010000001231000001236");

    // A second fixture carries the newer ide groups: the IBS municipality, debit and credit note
    // types, government purchase and prepaid references.
    auto reforma = LerFixture("nfe_400_ibscbs.xml");
    const TIde& i2 = reforma->NFe.ide;
    EXPECT_EQ(i2.cMunFGIBS, 3550308);
    EXPECT_EQ(i2.finNFe, fnDebito);
    EXPECT_EQ(i2.tpNFDebito, tdPagamentoAntecipado);
    EXPECT_EQ(i2.tpNFCredito, tcApropriacaoCreditoPresumido);
    EXPECT_EQ(i2.indIntermed, iiOperacaoComIntermediador);
    EXPECT_DOUBLE_EQ(i2.dPrevEntrega, runtime::EncodeDate(2026, 3, 20));
    EXPECT_EQ(i2.gCompraGov.tpEnteGov, tcgMunicipios);
    // pRedutor is a double kept to four decimals, 12.3456.
    EXPECT_DOUBLE_EQ(i2.gCompraGov.pRedutor, 12.3456);
    EXPECT_EQ(i2.gCompraGov.tpOperGov, togFornecimento);
    ASSERT_EQ(i2.gPagAntecipado.Count(), 2);
    // The only value kept as the parser gives it, blanks included.
    EXPECT_EQ(i2.gPagAntecipado.ObterItem(0).refNFe, "  35260212345678000195550010000980001876500019 ");
    EXPECT_EQ(i2.gPagAntecipado.ObterItem(1).refNFe, "35260212345678000195550010000980011876500014");
}

// With no dest group, indIEDest becomes inNaoContribuinte and the address takes the country
// default, BRASIL with code 1058.
TEST(NFeXmlReaderParticipantes, DestinatarioAusenteOuComEnderecoVazio) {
    auto sem = LerTexto(Nota("<ide/>"));
    EXPECT_EQ(sem->NFe.dest.indIEDest, inNaoContribuinte);
    EXPECT_EQ(sem->NFe.dest.enderDest.xPais, "BRASIL");
    EXPECT_EQ(sem->NFe.dest.enderDest.cPais, 1058);

    // The preset xMun and cMun are cleared when an empty enderDest is read, so an address is reset
    // before it is filled, not merged with earlier values.
    TNotaLida vazio(Nota("<dest><xNome>Fulano</xNome><enderDest/></dest>"));
    vazio.NFe.dest.enderDest.xMun = "antes";
    vazio.NFe.dest.enderDest.cMun = 7;
    vazio.Ler();
    const TEnderDest& e = vazio.NFe.dest.enderDest;
    EXPECT_EQ(e.cPais, 1058);
    EXPECT_EQ(e.xPais, "BRASIL");
    EXPECT_EQ(e.xMun, "");
    EXPECT_EQ(e.cMun, 0);
    EXPECT_EQ(vazio.NFe.dest.indIEDest, inContribuinte);  // present without indIEDest: the first member
}

TEST(NFeXmlReaderParticipantes, DestinatarioEstrangeiroAvulsaERetirada) {
    auto nota = LerFixture("nfe_400_grupos.xml");
    const TNFe& n = nota->NFe;
    EXPECT_EQ(n.emit.CRT, crt2);
    // A foreign buyer gives an empty CNPJCPF and fills idEstrangeiro instead; the country code and
    // name come from the file, not the default.
    EXPECT_EQ(n.dest.CNPJCPF, "");
    EXPECT_EQ(n.dest.idEstrangeiro, "A1234567");
    EXPECT_EQ(n.dest.enderDest.cPais, 5860);
    EXPECT_EQ(n.dest.enderDest.xPais, "PARAGUAI");
    EXPECT_EQ(n.avulsa.CNPJ, "46377222000129");
    EXPECT_EQ(n.avulsa.xAgente, "Joao Fiscal");
    EXPECT_EQ(n.avulsa.nDAR, "DAR-77");
    EXPECT_DOUBLE_EQ(n.avulsa.dEmi, runtime::EncodeDate(2024, 5, 13));
    // vDAR is a currency field, compared through Cur like the other amounts.
    EXPECT_EQ(n.avulsa.vDAR, Cur(150.75));
    EXPECT_EQ(n.avulsa.repEmi, "DRT-02");
    EXPECT_EQ(n.retirada.xNome, "Deposito");
    // The pick-up place gets no country default, so cPais stays 0.
    EXPECT_EQ(n.retirada.cPais, 0);

    auto reforma = LerFixture("nfe_400_ibscbs.xml");
    EXPECT_EQ(reforma->NFe.infIntermed.CNPJ, "99888777000166");
    EXPECT_EQ(reforma->NFe.infIntermed.idCadIntTran, "portal-compras");
}

TEST(NFeXmlReaderDocumentoGrupos, ExportaCompraCanaAgropecuarioESuplementar) {
    auto nota = LerFixture("nfe_400_grupos.xml");
    const TNFe& n = nota->NFe;
    EXPECT_EQ(n.exporta.UFSaidaPais, "SP");
    EXPECT_EQ(n.exporta.xLocDespacho, "Recinto Alfandegado");
    EXPECT_EQ(n.compra.xNEmp, "EMP-1");
    EXPECT_EQ(n.compra.xCont, "CONT-1");

    EXPECT_EQ(n.cana.safra, "2023/2024");
    // qTotMes is a double and keeps all ten decimals, while forDia quantities are currency values.
    EXPECT_DOUBLE_EQ(n.cana.qTotMes, 300.1234567891);
    EXPECT_EQ(n.cana.vLiqFor, Cur(1487.50));
    ASSERT_EQ(n.cana.forDia.Count(), 2);
    EXPECT_EQ(n.cana.forDia.ObterItem(0).dia, 1);
    // FromScaled takes the value times 10,000, so 1001235 stands for 100.1235.
    EXPECT_EQ(n.cana.forDia.ObterItem(0).qtde, runtime::Currency::FromScaled(1001235));  // rounded to 4 places
    EXPECT_EQ(n.cana.forDia.ObterItem(1).dia, 2);
    ASSERT_EQ(n.cana.deduc.Count(), 1);
    EXPECT_EQ(n.cana.deduc.ObterItem(0).vDed, Cur(12.5));

    ASSERT_EQ(n.agropecuario.defensivo.Count(), 2);
    EXPECT_EQ(n.agropecuario.defensivo.ObterItem(1).nReceituario, "REC-2");
    EXPECT_EQ(n.agropecuario.defensivo.ObterItem(1).CPFRespTec, "98765432100");
    EXPECT_EQ(n.agropecuario.guiaTransito.tpGuia, tpgGTA);
    EXPECT_EQ(n.agropecuario.guiaTransito.serieGuia, "A");
    EXPECT_EQ(n.agropecuario.guiaTransito.nGuia, "0");  // absent number: the text 0

    EXPECT_EQ(n.infNFeSupl.qrCode,
              "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35240512345678000195550010000123451876543210"
              "|2|1|1|ABC");
    EXPECT_EQ(n.infNFeSupl.urlChave, "https://www.nfce.fazenda.sp.gov.br/consulta");
}

// The entities decode to a]]>b]]>; the reader removes only the first ]]> and keeps the second,
// giving ab]]>.
TEST(NFeXmlReaderDocumentoGrupos, QrCodePerdeSoOPrimeiroMarcadorDeCadaTipo) {
    auto nota = LerTexto("<NFe><infNFe Id=\"x\" versao=\"4.00\"/><infNFeSupl><qrCode>a]]&gt;b]]&gt;</qrCode>"
                         "</infNFeSupl></NFe>");
    EXPECT_EQ(nota->NFe.infNFeSupl.qrCode, "ab]]>");
}

// The preset forDia entry with day 99 and the preset deduc entry are both gone after the read, so
// each cana list is emptied before it is filled.
TEST(NFeXmlReaderDocumentoGrupos, ListasDaCanaSaoEsvaziadasEDiaInvalidoFalha) {
    TNotaLida nota(Nota("<cana><forDia dia=\"3\"><qtde>1</qtde></forDia></cana>"));
    nota.NFe.cana.forDia.NovoItem().dia = 99;
    nota.NFe.cana.deduc.NovoItem();
    nota.Ler();
    ASSERT_EQ(nota.NFe.cana.forDia.Count(), 1);
    EXPECT_EQ(nota.NFe.cana.forDia.ObterItem(0).dia, 3);
    EXPECT_EQ(nota.NFe.cana.deduc.Count(), 0);

    // The dia attribute must convert to a number: a letter or a missing attribute both raise
    // EConvertError.
    EXPECT_THROW(TNotaLida(Nota("<cana><forDia dia=\"x\"/></cana>")).Ler(), runtime::EConvertError);
    EXPECT_THROW(TNotaLida(Nota("<cana><forDia/></cana>")).Ler(), runtime::EConvertError);
}

}  // namespace

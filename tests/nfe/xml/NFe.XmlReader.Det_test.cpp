// Items and products: numbering by position, the product's repeating and
// optional groups, the returned amounts and the item's observations.
#include "NFe.XmlReaderTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace nfe::model;
using namespace nfe::xml;
using namespace nfe::xml::teste;

// Each det gets nItem from its position in the file, counting from 1. The sixth det has no prod
// group but is still read as an item.
TEST(NFeXmlReaderDet, ItensNumeradosPelaPosicaoESemProd) {
    auto nota = LerFixture("nfe_400_grupos.xml");
    const TDetCollection& det = nota->NFe.det;
    // ASSERT ends the test on a wrong count, so the loop and ObterItem(5) below never index past a
    // shorter list.
    ASSERT_EQ(det.Count(), 6);
    // Index i is expected as nItem i + 1. For example, the sixth det (i = 5) must read nItem 6.
    for (int i = 0; i < det.Count(); ++i) EXPECT_EQ(det.ObterItem(i).prod.nItem, i + 1);
    // A det without prod still counts as an item with default product fields.
    const TDetCollectionItem& vazio = det.ObterItem(5);
    EXPECT_EQ(vazio.infAdProd, "Item sem grupo de produto");
    // An absent cProd reads as the empty string, and an absent indEscala reads as ieNenhum.
    EXPECT_EQ(vazio.prod.cProd, "");
    EXPECT_EQ(vazio.prod.indEscala, ieNenhum);
}

// The first item of nfe_400_grupos.xml holds the repeating groups NVE, DI with its adi, detExport
// and rastro. Each entry is checked at its position, so the order of entries is verified along
// with the values.
TEST(NFeXmlReaderDet, ImportacaoExportacaoRastroENVE) {
    auto nota = LerFixture("nfe_400_grupos.xml");
    const TProd& p = nota->NFe.det.ObterItem(0).prod;
    ASSERT_EQ(p.NVE.Count(), 2);
    EXPECT_EQ(p.NVE.ObterItem(1).NVE, "AB0002");
    EXPECT_DOUBLE_EQ(p.vUnTrib, 15.8333333333);  // ten decimals kept in a double

    ASSERT_EQ(p.DI.Count(), 2);
    const TDICollectionItem& di = p.DI.ObterItem(0);
    EXPECT_EQ(di.nDI, "2412345678");
    // Dates are compared as doubles built by runtime::EncodeDate. The value read must equal that
    // exact date serial.
    EXPECT_DOUBLE_EQ(di.dDI, runtime::EncodeDate(2024, 4, 10));
    EXPECT_EQ(di.xLocDesemb, "Porto de Santos");
    EXPECT_DOUBLE_EQ(di.dDesemb, runtime::EncodeDate(2024, 4, 12));
    EXPECT_EQ(di.tpViaTransp, tvt1);  // "01" converts like "1"
    EXPECT_EQ(di.vAFRMM, Cur(120.5));
    EXPECT_EQ(di.tpIntermedio, tim3);
    EXPECT_EQ(di.CNPJCPF, "55666777000188");
    EXPECT_EQ(di.UFTerceiro, "RJ");
    EXPECT_EQ(di.cExportador, "EXP-9");
    // The first DI has two adi entries. The first is checked for its discount, and the second for
    // sequence, manufacturer and drawback number.
    ASSERT_EQ(di.adi.Count(), 2);
    EXPECT_EQ(di.adi.ObterItem(0).vDescDI, Cur(10));
    EXPECT_EQ(di.adi.ObterItem(1).nSeqAdic, 2);
    EXPECT_EQ(di.adi.ObterItem(1).cFabricante, "FAB-2");
    EXPECT_EQ(di.adi.ObterItem(1).nDraw, "20240001");
    EXPECT_EQ(p.DI.ObterItem(1).tpViaTransp, tvt4);
    // The second DI holds an 11-digit document in CNPJCPF, so the same field takes either document
    // length.
    EXPECT_EQ(p.DI.ObterItem(1).CNPJCPF, "12345678909");

    ASSERT_EQ(p.detExport.Count(), 2);
    EXPECT_EQ(p.detExport.ObterItem(0).nRE, "240001112223");
    EXPECT_EQ(p.detExport.ObterItem(0).qExport, runtime::Currency::FromScaled(1001235));  // rounded to 4 places
    EXPECT_EQ(p.detExport.ObterItem(1).nDraw, "20230100");
    // The second detExport has no chNFe, and the absent field reads as the empty string.
    EXPECT_EQ(p.detExport.ObterItem(1).chNFe, "");

    ASSERT_EQ(p.rastro.Count(), 1);
    // A lot quantity with three decimals fits in Currency and is compared without rounding.
    EXPECT_EQ(p.rastro.ObterItem(0).qLote, Cur(100.125));
    EXPECT_DOUBLE_EQ(p.rastro.ObterItem(0).dFab, runtime::EncodeDate(2023, 8, 1));
    EXPECT_EQ(p.rastro.ObterItem(0).cAgreg, "AG1");
}

// A DI without tpViaTransp does not inherit the previous DI's value. The first DI reads 7 (tvt7),
// and the second falls back to tvt1.
TEST(NFeXmlReaderDet, ViaDeTransporteAusenteDaOPrimeiroMembro) {
    auto nota = LerTexto(Nota("<det><prod><DI><nDI>1</nDI><tpViaTransp>7</tpViaTransp></DI><DI><nDI>2</nDI></DI>"
                              "</prod></det>"));
    const TProd& p = nota->NFe.det.ObterItem(0).prod;
    EXPECT_EQ(p.DI.ObterItem(0).tpViaTransp, tvt7);
    EXPECT_EQ(p.DI.ObterItem(1).tpViaTransp, tvt1);
}

TEST(NFeXmlReaderDet, VeiculoMedicamentoEArma) {
    auto nota = LerFixture("nfe_400_grupos.xml");
    // The second item's vehicle group mixes text, integer and enum fields.
    const TveicProd& v = nota->NFe.det.ObterItem(1).prod.veicProd;
    EXPECT_EQ(v.tpOp, toOutros);
    EXPECT_EQ(v.chassi, "9BWZZZ377VT004251");
    // pesoL and CMT are kept as text, so the four decimals written in the XML stay in the string.
    EXPECT_EQ(v.pesoL, "8500.0000");
    EXPECT_EQ(v.CMT, "23000.0000");
    EXPECT_EQ(v.anoMod, 2025);
    EXPECT_EQ(v.anoFab, 2024);
    EXPECT_EQ(v.tpPint, "M");
    EXPECT_EQ(v.tpVeic, 14);
    EXPECT_EQ(v.espVeic, 3);
    EXPECT_EQ(v.VIN, "R");
    EXPECT_EQ(v.condVeic, cvSemiAcabado);
    EXPECT_EQ(v.cCorDENATRAN, "16");
    EXPECT_EQ(v.lota, 3);

    const TProd& p = nota->NFe.det.ObterItem(2).prod;
    // The third item has two med entries and one arma entry.
    ASSERT_EQ(p.med.Count(), 2);
    EXPECT_EQ(p.med.ObterItem(0).cProdANVISA, "1234567890123");
    EXPECT_EQ(p.med.ObterItem(0).qLote, Cur(5));
    EXPECT_DOUBLE_EQ(p.med.ObterItem(0).dVal, runtime::EncodeDate(2026, 1, 1));
    EXPECT_EQ(p.med.ObterItem(0).vPMC, Cur(7.35));
    // The second med entry is checked only by its exemption reason.
    EXPECT_EQ(p.med.ObterItem(1).xMotivoIsencao, "Medicamento manipulado");
    ASSERT_EQ(p.arma.Count(), 1);
    EXPECT_EQ(p.arma.ObterItem(0).tpArma, taUsoRestrito);
    EXPECT_EQ(p.arma.ObterItem(0).descr, "Pistola calibre .380");
}

TEST(NFeXmlReaderDet, Combustivel) {
    auto nota = LerFixture("nfe_400_grupos.xml");
    // The fourth item carries the full fuel group. The fifth item is used for the ICMSCons case,
    // and an inline comb with only cProdANP covers the empty case.
    const TComb& c = nota->NFe.det.ObterItem(3).prod.comb;
    EXPECT_EQ(c.cProdANP, 820101034);
    EXPECT_EQ(c.descANP, "OLEO DIESEL B S10 - COMUM");
    EXPECT_EQ(c.CODIF, "123456789");
    // A temperature-corrected quantity with four decimals is kept exactly in Currency.
    EXPECT_EQ(c.qTemp, Cur(5000.1234));
    EXPECT_EQ(c.UFCons, "PR");
    EXPECT_EQ(c.ICMSCons.UFCons, "SC");  // from the lower-case UFcons, no ICMSCons group
    EXPECT_EQ(c.CIDE.vAliqProd, Cur(0.05));
    EXPECT_EQ(c.CIDE.vCIDE, Cur(250));
    EXPECT_EQ(c.encerrante.nBico, 3);
    EXPECT_EQ(c.encerrante.nTanque, 2);
    EXPECT_EQ(c.encerrante.vEncFin, Cur(6000.123));
    EXPECT_EQ(c.pBio, Cur(14));
    // origComb is reached through ->, unlike the other groups of comb, which are plain members.
    ASSERT_EQ(c.origComb->Count(), 2);
    EXPECT_EQ(c.origComb->ObterItem(0).indImport, iiImportado);
    EXPECT_EQ(c.origComb->ObterItem(0).cUFOrig, 41);
    EXPECT_EQ(c.origComb->ObterItem(1).pOrig, Cur(40));
    EXPECT_EQ(c.ICMSComb.vICMS, Cur(3594));
    EXPECT_EQ(c.ICMSInter.vICMSSTDest, Cur(12));

    // With ICMSCons its UFCons wins over UFcons.
    const TComb& etanol = nota->NFe.det.ObterItem(4).prod.comb;
    EXPECT_EQ(etanol.ICMSCons.UFCons, "RS");
    EXPECT_EQ(etanol.ICMSCons.vICMSSTCons, Cur(1.2));
    // The item that has ICMSCons leaves the comb-level UFCons empty.
    EXPECT_EQ(etanol.UFCons, "");

    // This comb has neither UFcons nor ICMSCons, so ICMSCons.UFCons stays empty.
    auto semUF = LerTexto(Nota("<det><prod><comb><cProdANP>1</cProdANP></comb></prod></det>"));
    EXPECT_EQ(semUF->NFe.det.ObterItem(0).prod.comb.ICMSCons.UFCons, "");
}

// nfe_400_ibscbs.xml supplies the reform fields of the product, the returned amounts, both item
// observations, vItem and the referenced document.
TEST(NFeXmlReaderDet, ReformaDevolucaoObservacoesEReferenciado) {
    auto nota = LerFixture("nfe_400_ibscbs.xml");
    const TDetCollectionItem& item = nota->NFe.det.ObterItem(0);
    const TProd& p = item.prod;
    EXPECT_EQ(p.cBenef, "SP123456");
    ASSERT_EQ(p.gCred.Count(), 2);
    EXPECT_EQ(p.gCred.ObterItem(0).cCredPresumido, "SP000001");
    // The gCred values are doubles, so pCredPresumido keeps its four decimals exactly.
    EXPECT_DOUBLE_EQ(p.gCred.ObterItem(0).pCredPresumido, 1.2345);
    EXPECT_DOUBLE_EQ(p.gCred.ObterItem(1).vCredPresumido, 5.0);
    EXPECT_EQ(p.tpCredPresIBSZFM, tcpBensCapital);
    EXPECT_EQ(p.indBemMovelUsado, tieNao);
    EXPECT_EQ(p.qCom, runtime::Currency::FromScaled(21235));  // five decimals rounded to four
    // vUnCom is a double and keeps all ten decimals, unlike qCom just above, which is a Currency.
    EXPECT_DOUBLE_EQ(p.vUnCom, 1999.1234567891);

    // pDevol and vIPIDevol are read from the item's impostoDevol group.
    EXPECT_EQ(item.pDevol, Cur(50));
    EXPECT_EQ(item.vIPIDevol, Cur(10.12));
    // obsCont takes xCampo from the element's attribute and xTexto from its child element.
    EXPECT_EQ(item.obsCont.xCampo, "Contrato");
    EXPECT_EQ(item.obsCont.xTexto, "CT-2026/001");
    EXPECT_EQ(item.obsFisco.xCampo, "");  // no attribute: the field keeps its value
    EXPECT_EQ(item.obsFisco.xTexto, "Item sujeito a IBS/CBS");
    EXPECT_EQ(item.vItem, Cur(4016.80));
    EXPECT_EQ(item.DFeReferenciado.chaveAcesso, "35260212345678000195550010000980001876500019");
    // The referenced document's nItem is read as an integer.
    EXPECT_EQ(item.DFeReferenciado.nItem, 3);
}

// An impostoDevol that has pDevol but no IPI group leaves vIPIDevol at a default Currency.
TEST(NFeXmlReaderDet, DevolucaoSemIPIPreservaValor) {
    auto nota = LerTexto(Nota("<det><impostoDevol><pDevol>12.5</pDevol></impostoDevol></det>"));
    EXPECT_EQ(nota->NFe.det.ObterItem(0).pDevol, Cur(12.5));
    EXPECT_EQ(nota->NFe.det.ObterItem(0).vIPIDevol, runtime::Currency{});
}

// Each bad date inside a product group throws EConvertError. The det and the cProd read before the
// failing group stay in the note.
TEST(NFeXmlReaderDet, DatasInvalidasDoProdutoFalham) {
    // The three dates fail in different ways: February 30, non-numeric text and month 13.
    for (const char* grupo : {"<DI><dDI>2024-02-30</dDI></DI>", "<rastro><dVal>xx</dVal></rastro>",
                              "<med><dFab>2024-13-01</dFab></med>"}) {
        // TNotaLida is built directly so its NFe can still be inspected after Ler throws.
        TNotaLida nota(Nota(std::string("<det><prod><cProd>A</cProd>") + grupo + "</prod></det>"));
        EXPECT_THROW(nota.Ler(), runtime::EConvertError) << grupo;
        // ASSERT ends the case before ObterItem(0) when no item was kept.
        ASSERT_EQ(nota.NFe.det.Count(), 1);
        EXPECT_EQ(nota.NFe.det.ObterItem(0).prod.cProd, "A");
    }
}

}  // namespace

// Text fields and codes take the element's text trimmed, whether the tree holds
// it in one piece or split by a comment, and a missing text or number is empty.
TEST(NFeXmlReaderDet, TextosECodigosAparadosEmQualquerForma) {
    // Text arrives in several forms: CDATA, pieces split by XML comments, surrounding spaces, tabs
    // and newlines, and an empty element.
    auto nota = LerTexto(Nota(
        "<det nItem=\"1\"><prod><cProd><![CDATA[ A&B ]]></cProd><xProd>\n  CAFE <!-- c --> ARABICA \n</xProd>"
        "<NCM>09011110</NCM><CFOP> 7101 </CFOP><qCom> 2<!-- c -->.5 </qCom><uCom/></prod>"
        "<imposto><ICMS><ICMS00><orig> 1 </orig><CST>0<!-- x -->0</CST></ICMS00></ICMS>"
        "<PIS><PISAliq><CST>\t01\n</CST></PISAliq></PIS></imposto></det>"));
    // Items(0) gives a pointer that is dereferenced here, where the other tests call ObterItem.
    const auto& item = *nota->NFe.det.Items(0);
    EXPECT_EQ(item.prod.cProd, "A&B");
    // The comment is dropped and the pieces "CAFE " and " ARABICA" are joined before trimming.
    // Both inner spaces survive, giving "CAFE  ARABICA".
    EXPECT_EQ(item.prod.xProd, "CAFE  ARABICA");
    EXPECT_EQ(item.prod.CFOP, "7101");
    // The empty element <uCom/> and the absent cEAN both read as the empty string.
    EXPECT_EQ(item.prod.uCom, "");
    EXPECT_EQ(item.prod.cEAN, "");
    // The pieces " 2" and ".5 " join to "2.5" before the number is converted.
    EXPECT_EQ(item.prod.qCom, Cur(2.5));
    // The absent vProd reads as a zero Currency.
    EXPECT_EQ(item.prod.vProd, runtime::Currency{});
    EXPECT_EQ(item.imposto.ICMS.orig, TOrigemMercadoria::oeEstrangeiraImportacaoDireta);
    // The pieces "0" and "0" on each side of the comment join into the code "00".
    EXPECT_EQ(item.imposto.ICMS.CST, TCSTIcms::cst00);
    // The tab and newline around 01 are trimmed before the PIS code is mapped.
    EXPECT_EQ(item.imposto.PIS.CST, TCSTPis::pis01);
}

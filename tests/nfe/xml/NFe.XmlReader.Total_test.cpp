// Totals, transport, billing, payments by layout version and additional
// information, compared with the values written in the fixtures.
#include "NFe.XmlReaderTeste.h"

#include "DFeException.h"

#include <gtest/gtest.h>

namespace {

using namespace nfe::model;
using namespace nfe::xml;
using namespace nfe::xml::teste;

// nfe_400.xml gives one complete note whose totals, transport, billing, payments and additional
// information are compared with the values in the file.
TEST(NFeXmlReaderTotal, NotaCompletaTotaisTransporteCobrancaEPagamentos) {
    auto nota = LerFixture("nfe_400.xml");
    const TNFe& n = nota->NFe;

    const TICMSTot& t = n.total.ICMSTot;
    EXPECT_EQ(t.vBC, Cur(495));
    EXPECT_EQ(t.vICMS, Cur(89.10));
    EXPECT_EQ(t.vBCST, Cur(336));
    EXPECT_EQ(t.vST, Cur(17.28));
    EXPECT_EQ(t.vFCPST, Cur(6.72));
    EXPECT_EQ(t.vProd, Cur(575));
    EXPECT_EQ(t.vFrete, Cur(10));
    EXPECT_EQ(t.vDesc, Cur(5));
    EXPECT_EQ(t.vIPI, Cur(12.75));
    EXPECT_EQ(t.vPIS, Cur(8.17));
    EXPECT_EQ(t.vCOFINS, Cur(37.62));
    EXPECT_EQ(t.vNF, Cur(616.75));
    EXPECT_EQ(t.vTotTrib, Cur(150));
    // The absent qBCMono reads as a zero Currency.
    EXPECT_EQ(t.qBCMono, runtime::Currency{});
    // No ISSQNtot: the group stays at zero; no vNFTot: 0.
    EXPECT_EQ(n.total.ISSQNtot.vServ, runtime::Currency{});
    EXPECT_DOUBLE_EQ(n.total.vNFTot, 0);

    const TTransp& tr = n.transp;
    EXPECT_EQ(tr.modFrete, mfContaEmitente);
    EXPECT_EQ(tr.transporta.CNPJCPF, "55444333000122");
    EXPECT_EQ(tr.transporta.xEnder, "Rodovia Anhanguera, km 18");
    EXPECT_EQ(tr.veicTransp.placa, "FTR4B21");
    EXPECT_EQ(tr.veicTransp.RNTC, "012345678");
    // The single trailer is read into its own collection, reboque.
    ASSERT_EQ(tr.reboque.Count(), 1);
    EXPECT_EQ(tr.reboque.ObterItem(0).placa, "RBQ1C23");
    ASSERT_EQ(tr.vol.Count(), 2);
    const TVolCollectionItem& v = tr.vol.ObterItem(0);
    EXPECT_EQ(v.qVol, 2);
    EXPECT_EQ(v.esp, "CAIXA");
    EXPECT_EQ(v.nVol, "1/2");
    EXPECT_EQ(v.pesoL, Cur(18.5));
    EXPECT_EQ(v.pesoB, Cur(19.75));
    // Seals belong to their volume. The first volume has two, and the second, checked below, has
    // none.
    ASSERT_EQ(v.lacres.Count(), 2);
    EXPECT_EQ(v.lacres.ObterItem(1).nLacre, "LC-000982");
    EXPECT_EQ(tr.vol.ObterItem(1).pesoB, Cur(2.3));
    EXPECT_EQ(tr.vol.ObterItem(1).lacres.Count(), 0);

    EXPECT_EQ(n.cobr.fat.nFat, "12345");
    EXPECT_EQ(n.cobr.fat.vLiq, Cur(616.75));
    ASSERT_EQ(n.cobr.dup.Count(), 2);
    EXPECT_EQ(n.cobr.dup.ObterItem(0).nDup, "001");
    EXPECT_DOUBLE_EQ(n.cobr.dup.ObterItem(0).dVenc, runtime::EncodeDate(2024, 6, 13));
    EXPECT_EQ(n.cobr.dup.ObterItem(1).vDup, Cur(308.37));

    // vTroco lives on the payment collection, not on an item.
    ASSERT_EQ(n.pag.Count(), 2);
    EXPECT_EQ(n.pag.vTroco, Cur(3.25));
    const TpagCollectionItem& cartao = n.pag.ObterItem(0);
    EXPECT_EQ(cartao.indPag, ipPrazo);
    EXPECT_EQ(cartao.tPag, tpag03);
    EXPECT_EQ(cartao.vPag, Cur(600));
    EXPECT_EQ(cartao.tpIntegra, tiPagIntegrado);
    EXPECT_EQ(cartao.CNPJ, "01027058000191");
    EXPECT_EQ(cartao.tBand, tb02);
    EXPECT_EQ(cartao.cAut, "A1B2C3");
    const TpagCollectionItem& dinheiro = n.pag.ObterItem(1);
    // The second payment omits indPag, tBand and tpIntegra, which read as ipNenhum, tbVazio and
    // tiNaoInformado.
    EXPECT_EQ(dinheiro.indPag, ipNenhum);
    EXPECT_EQ(dinheiro.tPag, tpag01);
    EXPECT_EQ(dinheiro.vPag, Cur(20));
    EXPECT_EQ(dinheiro.tBand, tbVazio);
    EXPECT_EQ(dinheiro.tpIntegra, tiNaoInformado);

    const TInfAdic& a = n.infAdic;
    EXPECT_EQ(a.infAdFisco, "Base de cálculo do ICMS-ST conforme Protocolo ICMS 41/08");
    EXPECT_EQ(a.infCpl, "Pedido PC-4471. Entrega em horário comercial.");
    ASSERT_EQ(a.obsCont.Count(), 2);
    EXPECT_EQ(a.obsCont.ObterItem(1).xCampo, "Rota");
    EXPECT_EQ(a.obsCont.ObterItem(1).xTexto, "RJ-02");
    ASSERT_EQ(a.obsFisco.Count(), 1);
    EXPECT_EQ(a.obsFisco.ObterItem(0).xTexto, "Substituição tributária");
    ASSERT_EQ(a.procRef.Count(), 1);
    EXPECT_EQ(a.procRef.ObterItem(0).nProc, "0012024");
    // indProc and tpAto map to enums.
    EXPECT_EQ(a.procRef.ObterItem(0).indProc, proc0);
    EXPECT_EQ(a.procRef.ObterItem(0).tpAto, taTermoAcordo);
}

// The reform totals are doubles, while the retentions and retTransp are Currency.
TEST(NFeXmlReaderTotal, TotaisDaReformaRetencoesETransporteRetido) {
    auto nota = LerFixture("nfe_400_ibscbs.xml");
    const TTotal& t = nota->NFe.total;
    EXPECT_EQ(t.retTrib.vRetCOFINS, Cur(120));
    EXPECT_EQ(t.retTrib.vBCIRRF, Cur(4000));
    EXPECT_EQ(t.retTrib.vIRRF, Cur(60));
    EXPECT_DOUBLE_EQ(t.ISTot.vIS, 60);
    const TIBSCBSTot& r = t.IBSCBSTot;
    EXPECT_DOUBLE_EQ(r.vBCIBSCBS, 4000.12);
    EXPECT_DOUBLE_EQ(r.gIBS.gIBSUF.vDif, 0.4);
    EXPECT_DOUBLE_EQ(r.gIBS.gIBSUF.vIBSUF, 1.6);
    EXPECT_DOUBLE_EQ(r.gIBS.gIBSMun.vIBSMun, 0.8);
    EXPECT_DOUBLE_EQ(r.gIBS.vIBS, 2.4);
    EXPECT_DOUBLE_EQ(r.gIBS.vCredPres, 40);
    EXPECT_DOUBLE_EQ(r.gCBS.vDevTrib, 1);
    EXPECT_DOUBLE_EQ(r.gCBS.vCredPresCondSus, 8);
    EXPECT_DOUBLE_EQ(r.gMono.vIBSMonoReten, 0.11);
    EXPECT_DOUBLE_EQ(r.gMono.vCBSMonoRet, 1.33);
    EXPECT_DOUBLE_EQ(r.gEstornoCred.vIBSEstCred, 0.05);
    EXPECT_DOUBLE_EQ(t.vNFTot, 4033.6);
    // The item's and the total's reversal groups are separate objects.
    EXPECT_DOUBLE_EQ(nota->NFe.det.ObterItem(0).imposto.IBSCBS.gEstornoCred.vIBSEstCred, 0.05);

    // retTransp keeps CFOP as text and cMunFG as an integer.
    const TretTransp& ret = nota->NFe.transp.retTransp;
    EXPECT_EQ(ret.vServ, Cur(100));
    EXPECT_EQ(ret.vICMSRet, Cur(12));
    EXPECT_EQ(ret.CFOP, "5353");
    EXPECT_EQ(ret.cMunFG, 3550308);

    ASSERT_EQ(nota->NFe.pag.Count(), 1);
    const TpagCollectionItem& p = nota->NFe.pag.ObterItem(0);
    // A payment of type tpag15 carries its description, date, payer CNPJ and UF.
    EXPECT_EQ(p.tPag, tpag15);
    EXPECT_EQ(p.xPag, "Empenho");
    EXPECT_DOUBLE_EQ(p.dPag, runtime::EncodeDate(2026, 4, 10));
    EXPECT_EQ(p.CNPJPag, "46395000000139");
    EXPECT_EQ(p.UFPag, "SP");
}

TEST(NFeXmlReaderTotal, ISSQNtotPorVersao) {
    auto v310 = LerFixture("procnfe_310.xml");
    const TISSQNtot& i = v310->NFe.total.ISSQNtot;
    EXPECT_EQ(i.vServ, Cur(60));
    EXPECT_EQ(i.vISS, Cur(1.2));
    EXPECT_DOUBLE_EQ(i.dCompet, runtime::EncodeDate(2019, 3, 20));
    // The absent regime reads as RTISSNenhum.
    EXPECT_EQ(i.cRegTrib, RTISSNenhum);  // absent regime

    TNotaLida v200(TextoFixture("nfe_200.xml"));
    // Values set before Ler survive because the 2.00 layout does not read these tags. vNF, just
    // below, shows the rest of the totals are still read.
    v200.NFe.total.ISSQNtot.cRegTrib = RTISSCooperativa;
    v200.NFe.total.ISSQNtot.dCompet = 1;
    v200.Ler();
    EXPECT_EQ(v200.NFe.total.ISSQNtot.cRegTrib, RTISSCooperativa);  // 3.0 tags not read
    EXPECT_DOUBLE_EQ(v200.NFe.total.ISSQNtot.dCompet, 1);
    EXPECT_EQ(v200.NFe.total.ICMSTot.vNF, Cur(2805));
}

TEST(NFeXmlReaderPag, PagamentosPorVersaoDoLayout) {
    // 2.00: no payment is read, even with pag elements, and the list is kept.
    TNotaLida v200(TextoFixture("nfe_200.xml"));
    // An item is added before Ler. The count staying at 1 shows the 2.00 reader neither clears nor
    // fills the list.
    v200.NFe.pag.NovoItem();
    v200.Ler();
    EXPECT_EQ(v200.NFe.pag.Count(), 1);

    // 3.10: one payment per pag of infNFe; the one inside cobr is not read.
    auto v310 = LerFixture("procnfe_310.xml");
    // The 3.10 fixture has two pag elements directly in infNFe.
    const TpagCollection& pag = v310->NFe.pag;
    ASSERT_EQ(pag.Count(), 2);
    EXPECT_EQ(pag.ObterItem(0).tPag, tpag01);
    EXPECT_EQ(pag.ObterItem(0).vPag, Cur(239.6));
    EXPECT_EQ(pag.ObterItem(1).tPag, tpag03);
    // The second payment has tBand tb99 and no tpIntegra, which reads as tiNaoInformado.
    EXPECT_EQ(pag.ObterItem(1).tBand, tb99);
    EXPECT_EQ(pag.ObterItem(1).tpIntegra, tiNaoInformado);
    // The cobr group is still read for its invoice, but the pag inside it adds no payment.
    EXPECT_EQ(v310->NFe.cobr.fat.vOrig, Cur(1239.6));

    // 4.00 without pag: the list is emptied, the change keeps its value.
    TNotaLida semPag(Nota("<ide/>"));
    // Both the item and vTroco are set before Ler. Afterwards the item is gone and vTroco is
    // unchanged.
    semPag.NFe.pag.NovoItem();
    semPag.NFe.pag.vTroco = Cur(1.5);
    semPag.Ler();
    EXPECT_EQ(semPag.NFe.pag.Count(), 0);
    EXPECT_EQ(semPag.NFe.pag.vTroco, Cur(1.5));

    // 4.00 with the change and two detPag.
    auto troco = LerTexto(Nota("<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><detPag><tPag>17</tPag>"
                               "<vPag>55.00</vPag></detPag><vTroco>5.00</vTroco></pag>"));
    // Two detPag entries give two items, and vTroco is read after them.
    EXPECT_EQ(troco->NFe.pag.Count(), 2);
    EXPECT_EQ(troco->NFe.pag.vTroco, Cur(5));
    EXPECT_EQ(troco->NFe.pag.ObterItem(1).tPag, tpag17);

    // indPag 3 is not a valid code and raises EDFeException.
    TNotaLida invalido(Nota("<pag><detPag><indPag>3</indPag></detPag></pag>"));
    try {
        invalido.Ler();
        ADD_FAILURE();
    } catch (const EDFeException& e) {
        EXPECT_EQ(e.Message(), "Valor string inválido para TIndicadorPagamento: 3");
    }
    // The detPag item already exists when the conversion fails, so the list keeps it.
    EXPECT_EQ(invalido.NFe.pag.Count(), 1);
}

TEST(NFeXmlReaderPag, CobrancaSemFaturaEObservacaoSemCampo) {
    TNotaLida nota(Nota("<cobr><dup><nDup>1</nDup><dVenc>2024-07-01</dVenc><vDup>10.00</vDup></dup></cobr>"
                        "<infAdic><obsCont outro=\"x\"><xTexto>Sem campo</xTexto></obsCont></infAdic>"));
    // There is no fat in cobr, so the value set before Ler stays.
    nota.NFe.cobr.fat.nFat = "antes";
    nota.Ler();
    EXPECT_EQ(nota.NFe.cobr.fat.nFat, "antes");
    ASSERT_EQ(nota.NFe.cobr.dup.Count(), 1);
    EXPECT_EQ(nota.NFe.cobr.dup.ObterItem(0).vDup, Cur(10));
    ASSERT_EQ(nota.NFe.infAdic.obsCont.Count(), 1);
    // obsCont has only an unrelated attribute, so xCampo reads as the empty string while xTexto is
    // read normally.
    EXPECT_EQ(nota.NFe.infAdic.obsCont.ObterItem(0).xCampo, "");
    EXPECT_EQ(nota.NFe.infAdic.obsCont.ObterItem(0).xTexto, "Sem campo");

    // A due date that is not in year-month-day form throws EConvertError.
    EXPECT_THROW(TNotaLida(Nota("<cobr><dup><dVenc>31/31/2024</dVenc></dup></cobr>")).Ler(), runtime::EConvertError);
}

}  // namespace

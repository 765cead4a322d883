// Item taxes: every ICMS family folded into the one record and checked field
// by field, the CST marks, IPI with its fallback situation, PIS, COFINS, ISSQN,
// IS and the IBS/CBS tree.
#include "NFe.XmlReaderTeste.h"

#include "DFeException.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace nfe::model;
using namespace nfe::xml;
using namespace nfe::xml::teste;

// Every currency field of TICMS by its tag, so a case lists only what its
// group carries and every other field must be zero.
const std::map<std::string, runtime::Currency TICMS::*>& CamposICMS() {
    // The map is built once, on the first call, as a function-local static. Each entry pairs a tag
    // with a pointer to a TICMS member, so an expected value can be read from any record with
    // icms.*campo. Because it is a std::map, the loop visits the tags in alphabetical order.
    static const std::map<std::string, runtime::Currency TICMS::*> campos = {
        {"pRedBC", &TICMS::pRedBC}, {"vBC", &TICMS::vBC}, {"pICMS", &TICMS::pICMS}, {"vICMS", &TICMS::vICMS},
        {"pMVAST", &TICMS::pMVAST}, {"pRedBCST", &TICMS::pRedBCST}, {"vBCST", &TICMS::vBCST},
        {"pICMSST", &TICMS::pICMSST}, {"vICMSST", &TICMS::vICMSST}, {"pBCOp", &TICMS::pBCOp},
        {"vBCSTRet", &TICMS::vBCSTRet}, {"vICMSSTRet", &TICMS::vICMSSTRet}, {"pCredSN", &TICMS::pCredSN},
        {"vCredICMSSN", &TICMS::vCredICMSSN}, {"vBCSTDest", &TICMS::vBCSTDest},
        {"vICMSSTDest", &TICMS::vICMSSTDest}, {"vICMSDeson", &TICMS::vICMSDeson}, {"vICMSOp", &TICMS::vICMSOp},
        {"pDif", &TICMS::pDif}, {"vICMSDif", &TICMS::vICMSDif}, {"vBCFCP", &TICMS::vBCFCP},
        {"pFCP", &TICMS::pFCP}, {"vFCP", &TICMS::vFCP}, {"vBCFCPST", &TICMS::vBCFCPST},
        {"pFCPST", &TICMS::pFCPST}, {"vFCPST", &TICMS::vFCPST}, {"vBCFCPSTRet", &TICMS::vBCFCPSTRet},
        {"pFCPSTRet", &TICMS::pFCPSTRet}, {"vFCPSTRet", &TICMS::vFCPSTRet}, {"pST", &TICMS::pST},
        {"pRedBCEfet", &TICMS::pRedBCEfet}, {"vBCEfet", &TICMS::vBCEfet}, {"pICMSEfet", &TICMS::pICMSEfet},
        {"vICMSEfet", &TICMS::vICMSEfet}, {"vICMSSubstituto", &TICMS::vICMSSubstituto},
        {"vICMSSTDeson", &TICMS::vICMSSTDeson}, {"vFCPDif", &TICMS::vFCPDif}, {"vFCPEfet", &TICMS::vFCPEfet},
        {"pFCPDif", &TICMS::pFCPDif}, {"adRemICMS", &TICMS::adRemICMS}, {"vICMSMono", &TICMS::vICMSMono},
        {"adRemICMSReten", &TICMS::adRemICMSReten}, {"vICMSMonoReten", &TICMS::vICMSMonoReten},
        {"vICMSMonoDif", &TICMS::vICMSMonoDif}, {"adRemICMSRet", &TICMS::adRemICMSRet},
        {"vICMSMonoRet", &TICMS::vICMSMonoRet}, {"qBCMono", &TICMS::qBCMono},
        {"qBCMonoReten", &TICMS::qBCMonoReten}, {"pRedAdRem", &TICMS::pRedAdRem},
        {"vICMSMonoOp", &TICMS::vICMSMonoOp}, {"qBCMonoRet", &TICMS::qBCMonoRet},
    };
    return campos;
}

// One expected row per ICMS item of the fixture. The enum and text fields are compared directly.
// Valores lists only the currency tags the group carries, and every other tag known to CamposICMS
// is expected to be zero.
struct TCasoICMS {
    const char* Grupo;
    TOrigemMercadoria orig;
    TCSTIcms CST;
    TCSOSNIcms CSOSN;
    TModBC modBC;
    TModBCST modBCST;
    TMotDesICMS motDesICMS;
    TMotDesICMS motDesICMSST;
    TmotRedAdRem motRedAdRem;
    // indDeduzDeson is held as a small integer. The rows use 0, 1 and 2.
    std::uint8_t indDeduzDeson;
    const char* UFST;
    const char* cBenefRBC;
    // Valores is keyed by the same tag strings as CamposICMS. Its doubles go through Cur when
    // compared, so a key spelled differently would be ignored silently and its field expected to
    // be zero.
    std::map<std::string, double> Valores;
};

// Items of icms_grupos.xml in order; modBC, modBCST and the reasons hold the
// member of their empty code where the group has no such tag.
const TCasoICMS CasosICMS[] = {
    {"ICMS00", oeNacional, cst00, csosnVazio, mbc3, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"vBC", 100}, {"pICMS", 18}, {"vICMS", 18}, {"pFCP", 2}, {"vFCP", 2}}},
    {"ICMS02", oeNacional, cst02, csosnVazio, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"qBCMono", 1000}, {"adRemICMS", 1.234}, {"vICMSMono", 1234}}},
    {"ICMS10", oeEstrangeiraImportacaoDireta, cst10, csosnVazio, mbc0, mbcst4, mdiVazio, mdi12, motTranspColetivo, 0,
     "", "",
     {{"vBC", 200}, {"pICMS", 12}, {"vICMS", 24}, {"vBCFCP", 200}, {"pFCP", 1}, {"vFCP", 2}, {"pMVAST", 35.5},
      {"pRedBCST", 10}, {"vBCST", 243.9}, {"pICMSST", 18}, {"vICMSST", 19.9}, {"vBCFCPST", 243.9},
      {"pFCPST", 2}, {"vFCPST", 4.88}, {"vICMSSTDeson", 3.1}}},
    {"ICMS15", oeNacional, cst15, csosnVazio, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"qBCMono", 500}, {"adRemICMS", 1.47}, {"vICMSMono", 735}, {"qBCMonoReten", 200},
      {"adRemICMSReten", 1.47}, {"vICMSMonoReten", 294}, {"pRedAdRem", 10.5}}},
    {"ICMS20", oeNacional, cst20, csosnVazio, mbc3, mbcstVazio, mdi9, mdiVazio, motTranspColetivo, 1, "", "",
     {{"pRedBC", 41.67}, {"vBC", 583.3}, {"pICMS", 12}, {"vICMS", 70}, {"vICMSDeson", 50}}},
    {"ICMS30", oeNacional, cst30, csosnVazio, mbcVazio, mbcst6, mdi7, mdiVazio, motTranspColetivo, 2, "", "",
     {{"vBCST", 300}, {"pICMSST", 18}, {"vICMSST", 54}, {"vICMSDeson", 54}}},
    {"ICMS40", oeNacional, cst40, csosnVazio, mbcVazio, mbcstVazio, mdi16, mdiVazio, motTranspColetivo, 0, "", "",
     {{"vICMSDeson", 12}}},
    {"ICMS51", oeNacional, cst51, csosnVazio, mbc3, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"vBC", 1000}, {"pICMS", 18}, {"vICMSOp", 180}, {"pDif", 33.3333}, {"vICMSDif", 60}, {"vICMS", 120},
      {"pFCPDif", 50}, {"vFCPDif", 5}, {"vFCPEfet", 5}}},
    {"ICMS53", oeNacional, cst53, csosnVazio, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"qBCMono", 800}, {"adRemICMS", 1.12}, {"vICMSMonoOp", 896}, {"pDif", 100}, {"vICMSMonoDif", 896}}},
    {"ICMS60", oeNacional, cst60, csosnVazio, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"vBCSTRet", 150}, {"pST", 18}, {"vICMSSubstituto", 12}, {"vICMSSTRet", 15}, {"vBCFCPSTRet", 150},
      {"pFCPSTRet", 2}, {"vFCPSTRet", 3}, {"vBCEfet", 150}, {"pICMSEfet", 18}, {"vICMSEfet", 27}}},
    {"ICMS61", oeNacional, cst61, csosnVazio, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"qBCMonoRet", 400}, {"adRemICMSRet", 1.47}, {"vICMSMonoRet", 588}}},
    {"ICMS70", oeNacional, cst70, csosnVazio, mbc3, mbcst4, mdi3, mdi3, motTranspColetivo, 0, "", "",
     {{"pRedBC", 20}, {"vBC", 80}, {"pICMS", 18}, {"vICMS", 14.4}, {"pMVAST", 40}, {"pRedBCST", 20},
      {"vBCST", 112}, {"pICMSST", 18}, {"vICMSST", 5.76}, {"vICMSDeson", 3.6}, {"vICMSSTDeson", 1.44}}},
    {"ICMS90", oeNacionalConteudoImportacaoInferiorIgual40, cst90, csosnVazio, mbc1, mbcst0, mdi90, mdiVazio,
     motTranspColetivo, 0, "", "SP850002",
     {{"vBC", 50}, {"pRedBC", 5}, {"pICMS", 7}, {"vICMS", 3.5}, {"vBCST", 60}, {"pICMSST", 7},
      {"vICMSST", 0.7}, {"vICMSDeson", 1}}},
    {"ICMSPart 10", oeNacional, cstPart10, csosnVazio, mbc3, mbcst5, mdiVazio, mdiVazio, motTranspColetivo, 0, "MG",
     "", {{"vBC", 1000}, {"pICMS", 12}, {"vICMS", 120}, {"vBCST", 1000}, {"pICMSST", 18}, {"vICMSST", 60},
          {"pBCOp", 100}}},
    {"ICMSPart 90", oeNacional, cstPart90, csosnVazio, mbc3, mbcst5, mdiVazio, mdiVazio, motTranspColetivo, 0, "PR",
     "", {{"vBC", 500}, {"pICMS", 12}, {"vICMS", 60}, {"vBCST", 500}, {"pICMSST", 18}, {"vICMSST", 30},
          {"pBCOp", 50}}},
    {"ICMSST 41", oeNacional, cstRep41, csosnVazio, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0,
     "", "", {{"vBCSTRet", 100}, {"vICMSSTRet", 18}, {"vBCSTDest", 100}, {"vICMSSTDest", 12}}},
    {"ICMSST 60", oeNacional, cstRep60, csosnVazio, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0,
     "", "", {{"vBCSTRet", 90}, {"pST", 18}, {"vICMSSTRet", 16.2}, {"vBCSTDest", 90}, {"vICMSSTDest", 6.3}}},
    {"ICMSSN101", oeNacional, cstVazio, csosn101, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "",
     "", {{"pCredSN", 2.56}, {"vCredICMSSN", 7.68}}},
    {"ICMSSN102", oeNacional, cstVazio, csosn400, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "",
     "", {}},
    {"ICMSSN201", oeNacional, cstVazio, csosn201, mbcVazio, mbcst4, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"pMVAST", 40}, {"vBCST", 140}, {"pICMSST", 18}, {"vICMSST", 7.2}, {"pCredSN", 1.25},
      {"vCredICMSSN", 1.25}}},
    {"ICMSSN202", oeNacional, cstVazio, csosn203, mbcVazio, mbcst4, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"vBCST", 70}, {"pICMSST", 18}, {"vICMSST", 3.6}}},
    {"ICMSSN500", oeNacional, cstVazio, csosn500, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motTranspColetivo, 0, "",
     "", {{"vBCSTRet", 48}, {"pST", 18}, {"vICMSSubstituto", 4}, {"vICMSSTRet", 4.64}}},
    {"ICMSSN900", oeNacional, cstVazio, csosn900, mbc3, mbcst4, mdiVazio, mdiVazio, motTranspColetivo, 0, "", "",
     {{"vBC", 100}, {"pICMS", 4}, {"vICMS", 4}, {"vBCST", 130}, {"pICMSST", 18}, {"vICMSST", 19.4},
      {"pCredSN", 3.1}, {"vCredICMSSN", 3.1}}},
    // Two variants: the later in the reading order (ICMS90) wins, the fields it
    // lacks become zero, and the reason of ICMS15's reduction stays.
    {"ICMS15 + ICMS90", oeNacional, cst90, csosnVazio, mbcVazio, mbcstVazio, mdiVazio, mdiVazio, motOutros, 0, "", "",
     {{"vBC", 10}, {"pICMS", 10}, {"vICMS", 1}}},
};

// Each fixture item is matched against the row at the same index. The fixture's items and
// CasosICMS must keep the same count and order.
TEST(NFeXmlReaderICMS, CadaGrupoCampoACampo) {
    auto nota = LerFixture("icms_grupos.xml");
    const int casos = static_cast<int>(std::size(CasosICMS));
    // The count is checked before the loop so ObterItem(i) stays inside the list.
    ASSERT_EQ(nota->NFe.det.Count(), casos);
    for (int i = 0; i < casos; ++i) {
        const TCasoICMS& c = CasosICMS[i];
        // The test has one loop for all cases, so SCOPED_TRACE labels every failure with the group
        // name.
        SCOPED_TRACE(c.Grupo);
        const TICMS& icms = nota->NFe.det.ObterItem(i).imposto.ICMS;
        EXPECT_EQ(icms.orig, c.orig);
        EXPECT_EQ(icms.CST, c.CST);
        EXPECT_EQ(icms.CSOSN, c.CSOSN);
        EXPECT_EQ(icms.modBC, c.modBC);
        EXPECT_EQ(icms.modBCST, c.modBCST);
        EXPECT_EQ(icms.motDesICMS, c.motDesICMS);
        EXPECT_EQ(icms.motDesICMSST, c.motDesICMSST);
        EXPECT_EQ(icms.motRedAdRem, c.motRedAdRem);
        EXPECT_EQ(icms.indDeduzDeson, c.indDeduzDeson);
        EXPECT_EQ(icms.UFST, c.UFST);
        EXPECT_EQ(icms.cBenefRBC, c.cBenefRBC);
        // Every currency field of TICMS is checked, not just the listed ones, so a value that
        // leaks from another family shows up. For example, the ICMS40 row lists only vICMSDeson =
        // 12, and every other field must read 0.
        for (const auto& [tag, campo] : CamposICMS()) {
            const auto valor = c.Valores.find(tag);
            // A tag absent from Valores gives Cur(0.0).
            EXPECT_EQ(icms.*campo, Cur(valor == c.Valores.end() ? 0.0 : valor->second)) << tag;
        }
    }
}

// motRedAdRem is only taken when pRedAdRem is nonzero. With 0.00 the field stays
// motTranspColetivo, the value every other row without a reduction holds. With 10.5, the code 9
// maps to motOutros.
TEST(NFeXmlReaderICMS, MotivoDaReducaoSoComReducao) {
    auto sem = LerTexto(NotaComImposto(
        "<ICMS><ICMS15><CST>15</CST><pRedAdRem>0.00</pRedAdRem><motRedAdRem>9</motRedAdRem></ICMS15></ICMS>"));
    EXPECT_EQ(sem->NFe.det.ObterItem(0).imposto.ICMS.motRedAdRem, motTranspColetivo);
    auto com = LerTexto(NotaComImposto(
        "<ICMS><ICMS15><CST>15</CST><pRedAdRem>10.5</pRedAdRem><motRedAdRem>9</motRedAdRem></ICMS15></ICMS>"));
    EXPECT_EQ(com->NFe.det.ObterItem(0).imposto.ICMS.motRedAdRem, motOutros);
}

TEST(NFeXmlReaderICMS, BaseComSeisDecimaisArredondadaAQuatro) {
    auto nota = LerFixture("nfe_400_ibscbs.xml");
    const TImposto& imp = nota->NFe.det.ObterItem(0).imposto;
    // The expected value is given as a scaled integer. The ICMS base is a Currency, rounded to
    // four decimals.
    EXPECT_EQ(imp.ICMS.vBC, runtime::Currency::FromScaled(40001235));
    // The IBS/CBS base is a double and keeps all six decimals.
    EXPECT_DOUBLE_EQ(imp.IBSCBS.gIBSCBS.vBC, 4000.123456);
}

// Without an IPITrib or IPINT CST, the IPI situation comes from tpNF: "1" gives ipi03 and "0"
// gives ipi53. When either subgroup carries a CST, that code wins regardless of tpNF.
TEST(NFeXmlReaderIPI, SituacaoPadraoPeloTipoDaNota) {
    struct TCaso {
        const char* tpNF;
        const char* IPI;
        TCSTIPI CST;
    };
    const TCaso casos[] = {
        {"1", "<IPI><cEnq>999</cEnq></IPI>", ipi03},
        {"0", "<IPI><cEnq>999</cEnq></IPI>", ipi53},
        {"1", "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>", ipi52},
        {"0", "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST></IPITrib></IPI>", ipi00},
    };
    for (const TCaso& c : casos) {
        // The second argument adds an ide fragment that sets tpNF for the case.
        auto nota = LerTexto(NotaComImposto(c.IPI, std::string("<ide><tpNF>") + c.tpNF + "</tpNF></ide>"));
        EXPECT_EQ(nota->NFe.det.ObterItem(0).imposto.IPI.CST, c.CST) << c.IPI;
    }
}

// The first item of nfe_400_ibscbs.xml holds vTotTrib, IPI by unit, II, ICMSUFDest, PIS and COFINS
// by quantity, their ST groups and the IS group.
TEST(NFeXmlReaderImpostos, IPIIIPISCOFINSESubstituicao) {
    auto nota = LerFixture("nfe_400_ibscbs.xml");
    const TImposto& imp = nota->NFe.det.ObterItem(0).imposto;
    EXPECT_EQ(imp.vTotTrib, Cur(800));
    EXPECT_EQ(imp.IPI.CNPJProd, "12345678000195");
    EXPECT_EQ(imp.IPI.cSelo, "SELO1");
    EXPECT_EQ(imp.IPI.qSelo, 2);
    EXPECT_EQ(imp.IPI.cEnq, "999");
    EXPECT_EQ(imp.IPI.CST, ipi99);
    EXPECT_EQ(imp.IPI.qUnid, Cur(2));
    EXPECT_EQ(imp.IPI.vUnid, Cur(10.1234));
    EXPECT_EQ(imp.IPI.vIPI, Cur(20.25));
    EXPECT_EQ(imp.II.vDespAdu, Cur(10));
    EXPECT_EQ(imp.II.vIOF, Cur(1.1));
    EXPECT_EQ(imp.ICMSUFDest.pICMSInterPart, Cur(100));
    EXPECT_EQ(imp.ICMSUFDest.vICMSUFDest, Cur(240));
    EXPECT_EQ(imp.PIS.CST, pis03);
    EXPECT_EQ(imp.PIS.qBCProd, Cur(2));
    EXPECT_EQ(imp.PIS.vAliqProd, Cur(1.5));
    // In the fixture, the PIS amounts agree: qBCProd 2 × vAliqProd 1.5 = vPIS 3.
    EXPECT_EQ(imp.PIS.vPIS, Cur(3));
    EXPECT_EQ(imp.PISST.pPIS, Cur(1.65));
    // indSomaPISST and, below, indSomaCOFINSST are read as enums: isp1 for PISST and isc0 for
    // COFINSST.
    EXPECT_EQ(imp.PISST.indSomaPISST, isp1);
    EXPECT_EQ(imp.COFINS.CST, cof03);
    EXPECT_EQ(imp.COFINS.vAliqProd, Cur(7));
    // In the same way for COFINS, 2 × 7 = 14.
    EXPECT_EQ(imp.COFINS.vCOFINS, Cur(14));
    EXPECT_EQ(imp.COFINSST.qBCProd, Cur(2));
    EXPECT_EQ(imp.COFINSST.indSomaCOFINSST, isc0);

    const TgIS& is = imp.IS;
    // In the IS group, CSTIS and cClassTribIS stay text while the amounts are doubles, so "000" is
    // compared as a string.
    EXPECT_EQ(is.CSTIS, "000");
    EXPECT_EQ(is.cClassTribIS, "000001");
    EXPECT_DOUBLE_EQ(is.vBCIS, 4000);
    EXPECT_DOUBLE_EQ(is.pISEspec, 0.25);
    EXPECT_EQ(is.uTrib, "UN");
    EXPECT_DOUBLE_EQ(is.qTrib, 2.1234);
    EXPECT_DOUBLE_EQ(is.vIS, 60);
}

// PISNT and COFINSNT set only the CST. Currency fields such as PIS.vBC stay at their default.
TEST(NFeXmlReaderImpostos, PISNaoTributadoSoMudaOCST) {
    TNotaLida nota(NotaComImposto("<PIS><PISNT><CST>06</CST></PISNT></PIS><COFINS><COFINSNT><CST>06</CST>"
                                  "</COFINSNT></COFINS>"));
    nota.Ler();
    const TImposto& imp = nota.NFe.det.ObterItem(0).imposto;
    EXPECT_EQ(imp.PIS.CST, pis06);
    EXPECT_EQ(imp.PIS.vBC, runtime::Currency{});
    EXPECT_EQ(imp.COFINS.CST, cof06);
}

TEST(NFeXmlReaderImpostos, ISSQN) {
    auto nota = LerFixture("procnfe_310.xml");
    // The ISSQN group is on the second item of the 3.10 fixture.
    const TISSQN& iss = nota->NFe.det.ObterItem(1).imposto.ISSQN;
    EXPECT_EQ(iss.vBC, Cur(60));
    EXPECT_EQ(iss.vAliq, Cur(2));
    EXPECT_EQ(iss.vISSQN, Cur(1.2));
    EXPECT_EQ(iss.cMunFG, 3509502);
    EXPECT_EQ(iss.cListServ, "14.01");
    // The absent cSitTrib reads as cstrVazio.
    EXPECT_EQ(iss.cSitTrib, cstrVazio);
    EXPECT_EQ(iss.indISS, iss1);
    EXPECT_EQ(iss.cPais, 1058);
    EXPECT_EQ(iss.indIncentivo, iiNao);
}

// One item fills every IBS/CBS subgroup. The shares gIBSUF, gIBSMun and gCBS each hold their own
// gDif, gDevTrib and gRed.
TEST(NFeXmlReaderIBSCBS, ItemComTodosOsSubgrupos) {
    auto nota = LerFixture("nfe_400_ibscbs.xml");
    const TIBSCBS& t = nota->NFe.det.ObterItem(0).imposto.IBSCBS;
    EXPECT_EQ(t.CST, cst200);
    EXPECT_EQ(t.cClassTrib, "200001");
    EXPECT_EQ(t.indDoacao, tieSim);

    const TgIBSCBS& g = t.gIBSCBS;
    EXPECT_DOUBLE_EQ(g.vIBS, 2.4);
    EXPECT_DOUBLE_EQ(g.gIBSUF.pIBSUF, 0.1);
    EXPECT_DOUBLE_EQ(g.gIBSUF.gDif.pDif, 10);
    EXPECT_DOUBLE_EQ(g.gIBSUF.gDif.vDif, 0.4);
    EXPECT_DOUBLE_EQ(g.gIBSUF.gDevTrib.vDevTrib, 0.1);
    EXPECT_DOUBLE_EQ(g.gIBSUF.gRed.pAliqEfet, 0.04);
    EXPECT_DOUBLE_EQ(g.gIBSUF.vIBSUF, 1.6);
    EXPECT_DOUBLE_EQ(g.gIBSMun.pIBSMun, 0.05);
    EXPECT_DOUBLE_EQ(g.gIBSMun.gDif.pDif, 5);
    // A gDevTrib value of zero in the municipal share does not take the UF share's 0.1.
    EXPECT_DOUBLE_EQ(g.gIBSMun.gDevTrib.vDevTrib, 0);
    EXPECT_DOUBLE_EQ(g.gIBSMun.vIBSMun, 0.8);
    EXPECT_DOUBLE_EQ(g.gCBS.pCBS, 0.9);
    EXPECT_DOUBLE_EQ(g.gCBS.gDif.pDif, 0);  // each share has its own deferral
    EXPECT_DOUBLE_EQ(g.gCBS.gDevTrib.vDevTrib, 1);
    EXPECT_DOUBLE_EQ(g.gCBS.gRed.pRedAliq, 60);
    EXPECT_DOUBLE_EQ(g.gCBS.vCBS, 14.4);
    // CSTReg maps to an enum (cst000), while cClassTribReg stays text.
    EXPECT_EQ(g.gTribRegular.CSTReg, cst000);
    EXPECT_EQ(g.gTribRegular.cClassTribReg, "000001");
    EXPECT_DOUBLE_EQ(g.gTribRegular.pAliqEfetRegIBSMun, 0.05);
    EXPECT_DOUBLE_EQ(g.gTribRegular.vTribRegCBS, 36);
    EXPECT_DOUBLE_EQ(g.gTribCompraGov.pAliqIBSUF, 0.1);
    EXPECT_DOUBLE_EQ(g.gTribCompraGov.vTribIBSMun, 2);
    EXPECT_DOUBLE_EQ(g.gTribCompraGov.vTribCBS, 36);

    const TgIBSCBSMono& m = t.gIBSCBSMono;
    EXPECT_DOUBLE_EQ(m.gMonoPadrao.adRemIBS, 0.1234);
    EXPECT_DOUBLE_EQ(m.gMonoPadrao.vCBSMono, 1.14);
    EXPECT_DOUBLE_EQ(m.gMonoReten.adRemCBSReten, 0.2222);
    EXPECT_DOUBLE_EQ(m.gMonoReten.vIBSMonoReten, 0.11);
    EXPECT_DOUBLE_EQ(m.gMonoRet.qBCMonoRet, 3);
    EXPECT_DOUBLE_EQ(m.gMonoRet.vCBSMonoRet, 1.33);
    EXPECT_DOUBLE_EQ(m.gMonoDif.pDifCBS, 20);
    EXPECT_DOUBLE_EQ(m.gMonoDif.vIBSMonoDif, 0.03);
    EXPECT_DOUBLE_EQ(m.vTotIBSMonoItem, 0.22);
    EXPECT_DOUBLE_EQ(m.vTotCBSMonoItem, 0.91);

    EXPECT_DOUBLE_EQ(t.gTransfCred.vIBS, 2.4);
    EXPECT_DOUBLE_EQ(t.gTransfCred.vCBS, 14.4);
    // competApur is compared with the first day of its month.
    EXPECT_DOUBLE_EQ(t.gAjusteCompet.competApur, runtime::EncodeDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(t.gAjusteCompet.vCBS, 0.7);
    EXPECT_DOUBLE_EQ(t.gEstornoCred.vCBSEstCred, 0.07);
    EXPECT_DOUBLE_EQ(t.gCredPresOper.vBCCredPres, 4000);
    // cCredPres maps to an enum, and the nested credit groups are doubles.
    EXPECT_EQ(t.gCredPresOper.cCredPres, cp01);
    EXPECT_DOUBLE_EQ(t.gCredPresOper.gIBSCredPres.vCredPres, 40);
    EXPECT_DOUBLE_EQ(t.gCredPresOper.gCBSCredPres.pCredPres, 2);
    EXPECT_DOUBLE_EQ(t.gCredPresOper.gCBSCredPres.vCredPresCondSus, 8);
    EXPECT_DOUBLE_EQ(t.gCredPresIBSZFM.competApur, runtime::EncodeDate(2026, 2, 1));
    EXPECT_EQ(t.gCredPresIBSZFM.tpCredPresIBSZFM, tcpBensIntermediarios);
    EXPECT_DOUBLE_EQ(t.gCredPresIBSZFM.vCredPresIBSZFM, 9.99);
}

// These codes accept only their exact text. For example, "1" fails for cCredPres even though "01"
// reads as cp01, and CSTReg "01" is rejected under the TCSTIBSCBS name. Each failure must raise
// EDFeException with the given message.
TEST(NFeXmlReaderIBSCBS, CodigosEstritosEDataDeApuracao) {
    struct TCaso {
        const char* IBSCBS;
        const char* Mensagem;
    };
    const TCaso casos[] = {
        {"<IBSCBS><CST>999</CST></IBSCBS>", "Valor string inválido para TCSTIBSCBS: 999"},
        {"<IBSCBS><CST>10</CST></IBSCBS>", "Valor string inválido para TCSTIBSCBS: 10"},
        {"<IBSCBS><CST>000</CST><gIBSCBS><gTribRegular><CSTReg>01</CSTReg></gTribRegular></gIBSCBS></IBSCBS>",
         "Valor string inválido para TCSTIBSCBS: 01"},
        {"<IBSCBS><CST>000</CST><gCredPresOper><cCredPres>1</cCredPres></gCredPresOper></IBSCBS>",
         "Valor string inválido para TcCredPres: 1"},
        {"<IBSCBS><gCredPresIBSZFM><competApur>2026-01</competApur><tpCredPresIBSZFM>5</tpCredPresIBSZFM>"
         "</gCredPresIBSZFM></IBSCBS>",
         "Valor string inválido para TTpCredPresIBSZFM: 5"},
    };
    for (const TCaso& c : casos) {
        // The taxes before IBSCBS stay read, the rest of the note does not.
        TNotaLida nota(NotaComImposto(std::string("<vTotTrib>7.00</vTotTrib>") + c.IBSCBS));
        // A transp group with modFrete 9 is inserted before </infNFe>. modFrete still reading
        // mfContaEmitente afterwards shows that this later part is not read once the item fails.
        nota.Leitor.TextoXml.insert(nota.Leitor.TextoXml.find("</infNFe>"),
                                    "<transp><modFrete>9</modFrete></transp>");
        try {
            nota.Ler();
            // Reaching this line means Ler returned without throwing, and the case fails.
            ADD_FAILURE() << c.IBSCBS;
        } catch (const EDFeException& e) {
            // The message names the enum type and the rejected text.
            EXPECT_EQ(e.Message(), c.Mensagem);
        }
        // vTotTrib precedes IBSCBS in the item, so it was read before the failure.
        EXPECT_EQ(nota.NFe.det.ObterItem(0).imposto.vTotTrib, Cur(7));
        EXPECT_EQ(nota.NFe.transp.modFrete, mfContaEmitente);
    }
    // Month 13 in competApur fails as EConvertError, not as EDFeException.
    EXPECT_THROW(
        TNotaLida(NotaComImposto("<IBSCBS><gAjusteCompet><competApur>2026-13</competApur></gAjusteCompet></IBSCBS>"))
            .Ler(),
        runtime::EConvertError);
}

}  // namespace

// imposto: the taxes of one item. The mutually exclusive ICMS variant groups
// of the layout fold into the one ICMS record; the partition and substitution
// variants are marked in its CST.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoDFe.h"
#include "ConversaoNFe.h"

#include <array>

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

namespace {

// The order decides which variant wins when a (malformed) ICMS holds several.
constexpr std::array<const char*, 21> VariantesICMS = {
    "ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",    "ICMS40",
    "ICMS51",    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",    "ICMS90",    "ICMSSN101",
    "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900", "ICMSPart",  "ICMSST",
};

// This runs after every variant has been read, because it refines the CST already stored,
// depending on which wrapper child the ICMS node holds. With ICMSPart, cst10 becomes cstPart10 and
// cst90 becomes cstPart90. With ICMSST, cst41 becomes cstRep41 and cst60 becomes cstRep60.
// ICMSPart is tested first, so if both children exist, only ICMSPart applies. Every other CST is
// left as read.
void MarcarCST(No icms, TICMS& destino) {
    if (icms->Childs().FindByLocalName("ICMSPart")) {
        if (destino.CST == TCSTIcms::cst10) destino.CST = TCSTIcms::cstPart10;
        else if (destino.CST == TCSTIcms::cst90) destino.CST = TCSTIcms::cstPart90;
    } else if (icms->Childs().FindByLocalName("ICMSST")) {
        if (destino.CST == TCSTIcms::cst41) destino.CST = TCSTIcms::cstRep41;
        else if (destino.CST == TCSTIcms::cst60) destino.CST = TCSTIcms::cstRep60;
    }
}

// Reads the IPI group. tpNF comes from the note so that a default CST can be chosen before the
// sub-groups are read.
void LerIPI(No no, TIPI& ipi, TTipoNFe tpNF) {
    Ler(no, tvTexto, {{"clEnq", &ipi.clEnq}, {"CNPJProd", &ipi.CNPJProd}, {"cSelo", &ipi.cSelo}});
    Ler(no, "qSelo", tvInteiro, ipi.qSelo);
    Ler(no, "cEnq", tvTexto, ipi.cEnq);
    // The situation the note type implies, unless a sub-group states one.
    ipi.CST = tpNF == TTipoNFe::tnEntrada ? TCSTIPI::ipi53 : TCSTIPI::ipi03;
    // IPITrib is read before IPINT. If both are present, the CST from IPINT is read last and
    // replaces the one from IPITrib.
    if (No trib = Filho(no, "IPITrib")) {
        LerCodigo(trib, "CST", ipi.CST, CodigoParaCSTIPI);
        Ler(trib, "vBC", tvDecimal2, ipi.vBC);
        Ler(trib, tvDecimal4, {{"qUnid", &ipi.qUnid}, {"vUnid", &ipi.vUnid}});
        Ler(trib, tvDecimal2, {{"pIPI", &ipi.pIPI}, {"vIPI", &ipi.vIPI}});
    }
    if (No nt = Filho(no, "IPINT")) LerCodigo(nt, "CST", ipi.CST, CodigoParaCSTIPI);
}

// The four alternative PIS groups are tested in a fixed order: Aliq, Qtde, NT, Outr. If several
// are present, a later group overwrites the CST and any shared fields written by an earlier one.
void LerPIS(No no, TPIS& pis) {
    if (No g = Filho(no, "PISAliq")) {
        LerCodigo(g, "CST", pis.CST, CodigoParaCSTPIS);
        Ler(g, tvDecimal2, {{"vBC", &pis.vBC}, {"pPIS", &pis.pPIS}, {"vPIS", &pis.vPIS}});
    }
    if (No g = Filho(no, "PISQtde")) {
        LerCodigo(g, "CST", pis.CST, CodigoParaCSTPIS);
        Ler(g, tvDecimal4, {{"qBCProd", &pis.qBCProd}, {"vAliqProd", &pis.vAliqProd}});
        Ler(g, "vPIS", tvDecimal2, pis.vPIS);
    }
    if (No g = Filho(no, "PISNT")) LerCodigo(g, "CST", pis.CST, CodigoParaCSTPIS);
    // PISOutr may carry both the rate-based and the quantity-based base, so both sets of fields
    // are read.
    if (No g = Filho(no, "PISOutr")) {
        LerCodigo(g, "CST", pis.CST, CodigoParaCSTPIS);
        Ler(g, tvDecimal2, {{"vBC", &pis.vBC}, {"pPIS", &pis.pPIS}});
        Ler(g, tvDecimal4, {{"qBCProd", &pis.qBCProd}, {"vAliqProd", &pis.vAliqProd}});
        Ler(g, "vPIS", tvDecimal2, pis.vPIS);
    }
}

// Follows the same order and the same overwrite rule as LerPIS, using the COFINS tags.
void LerCOFINS(No no, TCOFINS& cofins) {
    if (No g = Filho(no, "COFINSAliq")) {
        LerCodigo(g, "CST", cofins.CST, CodigoParaCSTCOFINS);
        Ler(g, tvDecimal2, {{"vBC", &cofins.vBC}, {"pCOFINS", &cofins.pCOFINS}, {"vCOFINS", &cofins.vCOFINS}});
    }
    if (No g = Filho(no, "COFINSQtde")) {
        LerCodigo(g, "CST", cofins.CST, CodigoParaCSTCOFINS);
        Ler(g, tvDecimal4, {{"qBCProd", &cofins.qBCProd}, {"vAliqProd", &cofins.vAliqProd}});
        Ler(g, "vCOFINS", tvDecimal2, cofins.vCOFINS);
    }
    if (No g = Filho(no, "COFINSNT")) LerCodigo(g, "CST", cofins.CST, CodigoParaCSTCOFINS);
    if (No g = Filho(no, "COFINSOutr")) {
        LerCodigo(g, "CST", cofins.CST, CodigoParaCSTCOFINS);
        Ler(g, tvDecimal2, {{"vBC", &cofins.vBC}, {"pCOFINS", &cofins.pCOFINS}});
        Ler(g, tvDecimal4, {{"qBCProd", &cofins.qBCProd}, {"vAliqProd", &cofins.vAliqProd}});
        Ler(g, "vCOFINS", tvDecimal2, cofins.vCOFINS);
    }
}

// Every ISSQN tag is a direct child of the group. cSitTrib, indISS and indIncentivo are mapped
// through code tables, and the rest are read as values.
void LerISSQN(No no, TISSQN& iss) {
    Ler(no, tvDecimal2, {{"vBC", &iss.vBC}, {"vAliq", &iss.vAliq}, {"vISSQN", &iss.vISSQN}});
    Ler(no, "cMunFG", tvInteiro, iss.cMunFG);
    Ler(no, "cListServ", tvTexto, iss.cListServ);
    LerCodigo(no, "cSitTrib", iss.cSitTrib, CodigoParaCSitTrib);
    Ler(no, tvDecimal2,
        {{"vDeducao", &iss.vDeducao}, {"vOutro", &iss.vOutro}, {"vDescIncond", &iss.vDescIncond},
         {"vDescCond", &iss.vDescCond}, {"vISSRet", &iss.vISSRet}});
    LerCodigo(no, "indISS", iss.indISS, CodigoParaIndISS);
    Ler(no, "cServico", tvTexto, iss.cServico);
    Ler(no, tvInteiro, {{"cMun", &iss.cMun}, {"cPais", &iss.cPais}});
    Ler(no, "nProcesso", tvTexto, iss.nProcesso);
    LerCodigo(no, "indIncentivo", iss.indIncentivo, CodigoParaIndIncentivo);
}

}  // namespace

// Reads the taxes of one item into item.imposto. Each tax group is read only when its node exists.
void TNFeXmlReader::LerGrupoImposto(TDetCollectionItem& item, No no) {
    if (!no) return;
    TImposto& imp = item.imposto;
    Ler(no, "vTotTrib", tvDecimal2, imp.vTotTrib);

    // Every name in VariantesICMS is tried against the same ICMS node, and all of them write into
    // the one TICMS. MarcarCST has to come after the loop because it tests the CST the loop
    // stored.
    if (No icms = Filho(no, "ICMS")) {
        for (const char* variante : VariantesICMS) LerGrupoICMS(icms, variante, imp.ICMS);
        MarcarCST(icms, imp.ICMS);
    }
    if (No uf = Filho(no, "ICMSUFDest")) {
        TICMSUFDest& d = imp.ICMSUFDest;
        Ler(uf, tvDecimal2,
            {{"vBCUFDest", &d.vBCUFDest}, {"vBCFCPUFDest", &d.vBCFCPUFDest}, {"pFCPUFDest", &d.pFCPUFDest},
             {"pICMSUFDest", &d.pICMSUFDest}, {"pICMSInter", &d.pICMSInter},
             {"pICMSInterPart", &d.pICMSInterPart}, {"vFCPUFDest", &d.vFCPUFDest},
             {"vICMSUFDest", &d.vICMSUFDest}, {"vICMSUFRemet", &d.vICMSUFRemet}});
    }
    // The IPI default depends on ide.tpNF as it stands when this item is read.
    if (No ipi = Filho(no, "IPI")) LerIPI(ipi, imp.IPI, NFe->ide.tpNF);
    if (No ii = Filho(no, "II")) {
        Ler(ii, tvDecimal2,
            {{"vBC", &imp.II.vBC}, {"vDespAdu", &imp.II.vDespAdu}, {"vII", &imp.II.vII}, {"vIOF", &imp.II.vIOF}});
    }
    if (No pis = Filho(no, "PIS")) LerPIS(pis, imp.PIS);
    if (No st = Filho(no, "PISST")) {
        TPISST& p = imp.PISST;
        Ler(st, tvDecimal2, {{"vBC", &p.vBC}, {"pPIS", &p.pPIS}});
        Ler(st, tvDecimal4, {{"qBCProd", &p.qBCProd}, {"vAliqProd", &p.vAliqProd}});
        Ler(st, "vPIS", tvDecimal2, p.vPIS);
        LerCodigo(st, "indSomaPISST", p.indSomaPISST, CodigoParaIndSomaPISST);
    }
    if (No cofins = Filho(no, "COFINS")) LerCOFINS(cofins, imp.COFINS);
    if (No st = Filho(no, "COFINSST")) {
        TCOFINSST& c = imp.COFINSST;
        Ler(st, tvDecimal2, {{"vBC", &c.vBC}, {"pCOFINS", &c.pCOFINS}});
        Ler(st, tvDecimal4, {{"qBCProd", &c.qBCProd}, {"vAliqProd", &c.vAliqProd}});
        Ler(st, "vCOFINS", tvDecimal2, c.vCOFINS);
        LerCodigo(st, "indSomaCOFINSST", c.indSomaCOFINSST, CodigoParaIndSomaCOFINSST);
    }
    if (No iss = Filho(no, "ISSQN")) LerISSQN(iss, imp.ISSQN);
    // IS and IBSCBS are passed a null node when absent. LerGrupoIS then returns without change.
    LerGrupoIS(imp.IS, Filho(no, "IS"));
    LerGrupoIBSCBS(imp.IBSCBS, Filho(no, "IBSCBS"));
}

// Reads one named variant. It returns unchanged when that child is absent, so calling it for all
// 21 names only fills from the variants actually present.
void TNFeXmlReader::LerGrupoICMS(No icms, const char* variante, TICMS& d) {
    No no = Filho(icms, variante);
    if (!no) return;
    // The tags of every variant are attempted here, so one function serves all of them.
    LerCodigo(no, "orig", d.orig, CodigoParaOrig);
    LerCodigo(no, "CST", d.CST, CodigoParaCSTICMS);
    LerCodigo(no, "CSOSN", d.CSOSN, CodigoParaCSOSN);
    LerCodigo(no, "modBC", d.modBC, CodigoParaModBC);

    Ler(no, tvDecimal2, {{"pRedBC", &d.pRedBC}, {"vBC", &d.vBC}, {"pICMS", &d.pICMS}, {"vICMSOp", &d.vICMSOp}});
    // Most percentages and amounts use two decimals, but pDif, pST, pFCPDif and the ad rem rates
    // are read with four.
    Ler(no, "pDif", tvDecimal4, d.pDif);
    Ler(no, tvDecimal2,
        {{"vICMSDif", &d.vICMSDif}, {"vICMS", &d.vICMS}, {"vBCFCP", &d.vBCFCP}, {"pFCP", &d.pFCP},
         {"vFCP", &d.vFCP}});

    LerCodigo(no, "modBCST", d.modBCST, CodigoParaModBCST);
    Ler(no, tvDecimal2,
        {{"pMVAST", &d.pMVAST}, {"pRedBCST", &d.pRedBCST}, {"vBCST", &d.vBCST}, {"pICMSST", &d.pICMSST},
         {"vICMSST", &d.vICMSST}, {"vBCFCPST", &d.vBCFCPST}, {"pFCPST", &d.pFCPST}, {"vFCPST", &d.vFCPST}});
    Ler(no, "UFST", tvTexto, d.UFST);

    Ler(no, tvDecimal2,
        {{"pBCOp", &d.pBCOp}, {"vBCSTRet", &d.vBCSTRet}, {"vICMSSTRet", &d.vICMSSTRet},
         {"vICMSDeson", &d.vICMSDeson}, {"vBCFCPSTRet", &d.vBCFCPSTRet}, {"pFCPSTRet", &d.pFCPSTRet},
         {"vFCPSTRet", &d.vFCPSTRet}});
    Ler(no, "pST", tvDecimal4, d.pST);

    LerCodigo(no, "motDesICMS", d.motDesICMS, CodigoParaMotDesICMS);
    Ler(no, tvDecimal2,
        {{"pCredSN", &d.pCredSN}, {"vCredICMSSN", &d.vCredICMSSN}, {"vBCSTDest", &d.vBCSTDest},
         {"vICMSSTDest", &d.vICMSSTDest}, {"pRedBCEfet", &d.pRedBCEfet}, {"vBCEfet", &d.vBCEfet},
         {"pICMSEfet", &d.pICMSEfet}, {"vICMSEfet", &d.vICMSEfet}, {"vICMSSubstituto", &d.vICMSSubstituto},
         {"vICMSSTDeson", &d.vICMSSTDeson}});
    LerCodigo(no, "motDesICMSST", d.motDesICMSST, CodigoParaMotDesICMS);

    Ler(no, "pFCPDif", tvDecimal4, d.pFCPDif);
    Ler(no, tvDecimal2, {{"vFCPDif", &d.vFCPDif}, {"vFCPEfet", &d.vFCPEfet}});
    Ler(no, "adRemICMS", tvDecimal4, d.adRemICMS);
    Ler(no, "vICMSMono", tvDecimal2, d.vICMSMono);
    Ler(no, "adRemICMSReten", tvDecimal4, d.adRemICMSReten);
    Ler(no, tvDecimal2, {{"vICMSMonoReten", &d.vICMSMonoReten}, {"vICMSMonoDif", &d.vICMSMonoDif}});
    Ler(no, "adRemICMSRet", tvDecimal4, d.adRemICMSRet);
    // pRedAdRem must be read before the check that follows. motRedAdRem is read only when
    // pRedAdRem differs from a zero Currency, so with no reduction the motive keeps its earlier
    // value.
    Ler(no, tvDecimal2,
        {{"vICMSMonoRet", &d.vICMSMonoRet}, {"qBCMono", &d.qBCMono}, {"qBCMonoReten", &d.qBCMonoReten},
         {"pRedAdRem", &d.pRedAdRem}});
    // The reason of the reduction only counts where there is a reduction.
    if (d.pRedAdRem != runtime::Currency{}) LerCodigo(no, "motRedAdRem", d.motRedAdRem, CodigoParaMotRedAdRem);
    Ler(no, tvDecimal2, {{"qBCMonoRet", &d.qBCMonoRet}, {"vICMSMonoOp", &d.vICMSMonoOp}});

    // The member order of TIndicadorEx: 0 no indication, 1 yes, 2 no.
    const std::string deduz = Texto(no, "indDeduzDeson");
    // For example, "1" gives 1, "0" gives 2, and an absent tag or any other text, such as "2",
    // gives 0.
    d.indDeduzDeson = deduz == "1" ? 1 : deduz == "0" ? 2 : 0;
    Ler(no, "cBenefRBC", tvTexto, d.cBenefRBC);
}

// CSTIS and cClassTribIS are kept as plain text and are not mapped through a code table. The rate
// and base are read with two decimals and the quantity with four.
void TNFeXmlReader::LerGrupoIS(TgIS& d, No no) {
    if (!no) return;
    Ler(no, tvTexto, {{"CSTIS", &d.CSTIS}, {"cClassTribIS", &d.cClassTribIS}});
    Ler(no, tvDecimal2, {{"vBCIS", &d.vBCIS}, {"pIS", &d.pIS}, {"pISEspec", &d.pISEspec}});
    Ler(no, "uTrib", tvTexto, d.uTrib);
    Ler(no, "qTrib", tvDecimal4, d.qTrib);
    Ler(no, "vIS", tvDecimal2, d.vIS);
}

}  // namespace nfe::xml

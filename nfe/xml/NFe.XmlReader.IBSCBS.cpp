// The IBS/CBS tree of an item under the tax reform. Every amount, rate and
// quantity is stored as read (doubles, no rounding to four places).
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoDFe.h"
#include "ConversaoNFe.h"
#include "DFe.Conversao.h"
#include "DFeUtil.DateTime.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

namespace {

// A year and month of assessment ("2026-03") is the first day of that month.
runtime::TDateTime LerCompetApur(No no) {
    // For example "2026-03" becomes "2026-03-01", which is parsed with the day-first-of-month
    // format to midnight on 1 March 2026.
    return TextoParaDataHora(Texto(no, "competApur") + "-01", "YYYY-MM-DD");
}

}  // namespace

// Each subgroup reader returns at once on a null node, so a subgroup absent from the XML leaves
// its part of the destination as it was.
void TNFeXmlReader::LerGrupoIBSCBS(TIBSCBS& d, No no) {
    if (!no) return;
    // The CST is the tag's trimmed text passed to the converter; a lenient converter's success
    // flag is discarded by Converter, while a strict one raises on an unknown code.
    LerCodigo(no, "CST", d.CST, CodigoParaCSTIBSCBS);
    Ler(no, "cClassTrib", tvTexto, d.cClassTrib);
    LerCodigo(no, "indDoacao", d.indDoacao, CodigoParaIndicadorEx);
    LerGrupoGIBSCBS(d.gIBSCBS, Filho(no, "gIBSCBS"));
    LerGrupoGIBSCBSMono(d.gIBSCBSMono, Filho(no, "gIBSCBSMono"));
    LerGrupoGTransfCred(d.gTransfCred, Filho(no, "gTransfCred"));
    LerGrupoGAjusteCompet(d.gAjusteCompet, Filho(no, "gAjusteCompet"));
    LerGrupoGEstornoCred(d.gEstornoCred, Filho(no, "gEstornoCred"));
    LerGrupoGCredPresOper(d.gCredPresOper, Filho(no, "gCredPresOper"));
    LerGrupoGCredPresIBSZFM(d.gCredPresIBSZFM, Filho(no, "gCredPresIBSZFM"));
}

void TNFeXmlReader::LerGrupoGIBSCBS(TgIBSCBS& d, No no) {
    if (!no) return;
    // The base takes four decimal places while the tax amounts below take two; reading into a
    // double goes through ComoDecimal.
    Ler(no, "vBC", tvDecimal4, d.vBC);
    // The state share's deferral goes through LerGrupoGDifUF, while the municipal and CBS shares
    // call LerGrupoGDif directly; both read the same tags.
    LerGrupoGIBSUF(d.gIBSUF, Filho(no, "gIBSUF"));
    LerGrupoGIBSMun(d.gIBSMun, Filho(no, "gIBSMun"));
    Ler(no, "vIBS", tvDecimal2, d.vIBS);
    LerGrupoGCBS(d.gCBS, Filho(no, "gCBS"));
    LerGrupoGTribRegular(d.gTribRegular, Filho(no, "gTribRegular"));
    LerGrupoGTribCompraGov(d.gTribCompraGov, Filho(no, "gTribCompraGov"));
}

void TNFeXmlReader::LerGrupoGIBSUF(TgIBSUF& d, No no) {
    if (!no) return;
    Ler(no, "pIBSUF", tvDecimal4, d.pIBSUF);
    LerGrupoGDifUF(d.gDif, Filho(no, "gDif"));
    LerGrupoGDevTrib(d.gDevTrib, Filho(no, "gDevTrib"));
    LerGrupoGRed(d.gRed, Filho(no, "gRed"));
    // Each tag is looked up by name among the group's children, so the order of these calls does
    // not change the result.
    Ler(no, "vIBSUF", tvDecimal2, d.vIBSUF);
}

void TNFeXmlReader::LerGrupoGIBSMun(TgIBSMun& d, No no) {
    if (!no) return;
    Ler(no, "pIBSMun", tvDecimal4, d.pIBSMun);
    LerGrupoGDif(d.gDif, Filho(no, "gDif"));
    LerGrupoGDevTrib(d.gDevTrib, Filho(no, "gDevTrib"));
    LerGrupoGRed(d.gRed, Filho(no, "gRed"));
    Ler(no, "vIBSMun", tvDecimal2, d.vIBSMun);
}

void TNFeXmlReader::LerGrupoGCBS(TgCBS& d, No no) {
    if (!no) return;
    Ler(no, "pCBS", tvDecimal4, d.pCBS);
    LerGrupoGDif(d.gDif, Filho(no, "gDif"));
    LerGrupoGDevTrib(d.gDevTrib, Filho(no, "gDevTrib"));
    LerGrupoGRed(d.gRed, Filho(no, "gRed"));
    Ler(no, "vCBS", tvDecimal2, d.vCBS);
}

// The state share's deferral has the same tags as the others.
void TNFeXmlReader::LerGrupoGDifUF(TgDif& d, No no) { LerGrupoGDif(d, no); }

void TNFeXmlReader::LerGrupoGDif(TgDif& d, No no) {
    if (!no) return;
    Ler(no, "pDif", tvDecimal4, d.pDif);
    Ler(no, "vDif", tvDecimal2, d.vDif);
}

void TNFeXmlReader::LerGrupoGDevTrib(TgDevTrib& d, No no) {
    if (!no) return;
    Ler(no, "vDevTrib", tvDecimal2, d.vDevTrib);
}

void TNFeXmlReader::LerGrupoGRed(TgRed& d, No no) {
    if (!no) return;
    // The reduction percentage and the effective rate are both read with four decimal places.
    Ler(no, tvDecimal4, {{"pRedAliq", &d.pRedAliq}, {"pAliqEfet", &d.pAliqEfet}});
}

void TNFeXmlReader::LerGrupoGTribRegular(TgTribRegular& d, No no) {
    if (!no) return;
    // The regular-regime CST uses the same converter as the item's main CST.
    LerCodigo(no, "CSTReg", d.CSTReg, CodigoParaCSTIBSCBS);
    Ler(no, "cClassTribReg", tvTexto, d.cClassTribReg);
    Ler(no, "pAliqEfetRegIBSUF", tvDecimal4, d.pAliqEfetRegIBSUF);
    Ler(no, "vTribRegIBSUF", tvDecimal2, d.vTribRegIBSUF);
    Ler(no, "pAliqEfetRegIBSMun", tvDecimal4, d.pAliqEfetRegIBSMun);
    Ler(no, "vTribRegIBSMun", tvDecimal2, d.vTribRegIBSMun);
    Ler(no, "pAliqEfetRegCBS", tvDecimal4, d.pAliqEfetRegCBS);
    Ler(no, "vTribRegCBS", tvDecimal2, d.vTribRegCBS);
}

void TNFeXmlReader::LerGrupoGTribCompraGov(TgTribCompraGov& d, No no) {
    if (!no) return;
    Ler(no, "pAliqIBSUF", tvDecimal4, d.pAliqIBSUF);
    Ler(no, "vTribIBSUF", tvDecimal2, d.vTribIBSUF);
    Ler(no, "pAliqIBSMun", tvDecimal4, d.pAliqIBSMun);
    Ler(no, "vTribIBSMun", tvDecimal2, d.vTribIBSMun);
    Ler(no, "pAliqCBS", tvDecimal4, d.pAliqCBS);
    Ler(no, "vTribCBS", tvDecimal2, d.vTribCBS);
}

void TNFeXmlReader::LerGrupoGIBSCBSMono(TgIBSCBSMono& d, No no) {
    if (!no) return;
    LerGrupoGMonoPadrao(d.gMonoPadrao, Filho(no, "gMonoPadrao"));
    LerGrupoGMonoReten(d.gMonoReten, Filho(no, "gMonoReten"));
    LerGrupoGMonoRet(d.gMonoRet, Filho(no, "gMonoRet"));
    LerGrupoGMonoDif(d.gMonoDif, Filho(no, "gMonoDif"));
    // The per-item monophasic totals sit at the level of gIBSCBSMono itself, not inside any of its
    // four subgroups.
    Ler(no, tvDecimal2, {{"vTotIBSMonoItem", &d.vTotIBSMonoItem}, {"vTotCBSMonoItem", &d.vTotCBSMonoItem}});
}

void TNFeXmlReader::LerGrupoGMonoPadrao(TgMonoPadrao& d, No no) {
    if (!no) return;
    Ler(no, tvDecimal4, {{"qBCMono", &d.qBCMono}, {"adRemIBS", &d.adRemIBS}, {"adRemCBS", &d.adRemCBS}});
    Ler(no, tvDecimal2, {{"vIBSMono", &d.vIBSMono}, {"vCBSMono", &d.vCBSMono}});
}

void TNFeXmlReader::LerGrupoGMonoReten(TgMonoReten& d, No no) {
    if (!no) return;
    Ler(no, tvDecimal4, {{"qBCMonoReten", &d.qBCMonoReten}, {"adRemIBSReten", &d.adRemIBSReten}});
    Ler(no, "vIBSMonoReten", tvDecimal2, d.vIBSMonoReten);
    // The ad rem rates take four places and the amounts two, so the kinds alternate in the order
    // the tags are written.
    Ler(no, "adRemCBSReten", tvDecimal4, d.adRemCBSReten);
    Ler(no, "vCBSMonoReten", tvDecimal2, d.vCBSMonoReten);
}

void TNFeXmlReader::LerGrupoGMonoRet(TgMonoRet& d, No no) {
    if (!no) return;
    Ler(no, tvDecimal4, {{"qBCMonoRet", &d.qBCMonoRet}, {"adRemIBSRet", &d.adRemIBSRet}});
    Ler(no, "vIBSMonoRet", tvDecimal2, d.vIBSMonoRet);
    Ler(no, "adRemCBSRet", tvDecimal4, d.adRemCBSRet);
    Ler(no, "vCBSMonoRet", tvDecimal2, d.vCBSMonoRet);
}

void TNFeXmlReader::LerGrupoGMonoDif(TgMonoDif& d, No no) {
    if (!no) return;
    Ler(no, "pDifIBS", tvDecimal4, d.pDifIBS);
    Ler(no, "vIBSMonoDif", tvDecimal2, d.vIBSMonoDif);
    Ler(no, "pDifCBS", tvDecimal4, d.pDifCBS);
    Ler(no, "vCBSMonoDif", tvDecimal2, d.vCBSMonoDif);
}

void TNFeXmlReader::LerGrupoGTransfCred(TgTransfCred& d, No no) {
    if (!no) return;
    // The tags "vIBS" and "vCBS" share their names with tags in gIBSCBS, but each is found only
    // among the children of this group.
    Ler(no, tvDecimal2, {{"vIBS", &d.vIBS}, {"vCBS", &d.vCBS}});
}

void TNFeXmlReader::LerGrupoGAjusteCompet(TgAjusteCompet& d, No no) {
    if (!no) return;
    // The assessment month comes before the two amounts and is turned into the first day of that
    // month.
    d.competApur = LerCompetApur(no);
    Ler(no, tvDecimal2, {{"vIBS", &d.vIBS}, {"vCBS", &d.vCBS}});
}

void TNFeXmlReader::LerGrupoGEstornoCred(TgEstornoCred& d, No no) {
    if (!no) return;
    Ler(no, tvDecimal2, {{"vIBSEstCred", &d.vIBSEstCred}, {"vCBSEstCred", &d.vCBSEstCred}});
}

void TNFeXmlReader::LerGrupoGCredPresOper(TgCredPresOper& d, No no) {
    if (!no) return;
    Ler(no, "vBCCredPres", tvDecimal2, d.vBCCredPres);
    // The presumed-credit code is converted from its trimmed text, as with the CST.
    LerCodigo(no, "cCredPres", d.cCredPres, CodigoParaCCredPres);
    LerGrupoGIBSCredPres(d.gIBSCredPres, Filho(no, "gIBSCredPres"));
    LerGrupoGCBSCredPres(d.gCBSCredPres, Filho(no, "gCBSCredPres"));
}

// One type holds both the IBS and the CBS presumed credit; the rate takes four places and the two
// amounts take two.
void TNFeXmlReader::LerGrupoGIBSCredPres(TgIBSCBSCredPres& d, No no) {
    if (!no) return;
    Ler(no, "pCredPres", tvDecimal4, d.pCredPres);
    Ler(no, tvDecimal2, {{"vCredPres", &d.vCredPres}, {"vCredPresCondSus", &d.vCredPresCondSus}});
}

// The CBS presumed credit has the tags of the IBS one.
void TNFeXmlReader::LerGrupoGCBSCredPres(TgIBSCBSCredPres& d, No no) { LerGrupoGIBSCredPres(d, no); }

void TNFeXmlReader::LerGrupoGCredPresIBSZFM(TCredPresIBSZFM& d, No no) {
    if (!no) return;
    // This uses the same month-to-first-day reading as the competence adjustment.
    d.competApur = LerCompetApur(no);
    LerCodigo(no, "tpCredPresIBSZFM", d.tpCredPresIBSZFM, CodigoParaTpCredPresIBSZFM);
    Ler(no, "vCredPresIBSZFM", tvDecimal2, d.vCredPresIBSZFM);
}

}  // namespace nfe::xml

// total: the document totals of ICMS, ISSQN, withheld taxes, the selective
// tax and IBS/CBS.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoDFe.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

// Reads the totals group into NFe->total. Each sub-group is read only when present. vNFTot is read
// directly under total.
void TNFeXmlReader::LerGrupoTotal(No no) {
    if (!no) return;
    TTotal& t = NFe->total;
    if (No icms = Filho(no, "ICMSTot")) {
        TICMSTot& i = t.ICMSTot;
        // Every ICMSTot field is read with two decimals, including the quantities qBCMono,
        // qBCMonoReten and qBCMonoRet.
        Ler(icms, tvDecimal2,
            {{"vBC", &i.vBC},
             {"vICMS", &i.vICMS},
             {"vICMSDeson", &i.vICMSDeson},
             {"vFCPUFDest", &i.vFCPUFDest},
             {"vICMSUFDest", &i.vICMSUFDest},
             {"vICMSUFRemet", &i.vICMSUFRemet},
             {"vFCP", &i.vFCP},
             {"vBCST", &i.vBCST},
             {"vST", &i.vST},
             {"vFCPST", &i.vFCPST},
             {"vFCPSTRet", &i.vFCPSTRet},
             {"qBCMono", &i.qBCMono},
             {"vICMSMono", &i.vICMSMono},
             {"qBCMonoReten", &i.qBCMonoReten},
             {"vICMSMonoReten", &i.vICMSMonoReten},
             {"qBCMonoRet", &i.qBCMonoRet},
             {"vICMSMonoRet", &i.vICMSMonoRet},
             {"vProd", &i.vProd},
             {"vFrete", &i.vFrete},
             {"vSeg", &i.vSeg},
             {"vDesc", &i.vDesc},
             {"vII", &i.vII},
             {"vIPI", &i.vIPI},
             {"vIPIDevol", &i.vIPIDevol},
             {"vPIS", &i.vPIS},
             {"vCOFINS", &i.vCOFINS},
             {"vOutro", &i.vOutro},
             {"vNF", &i.vNF},
             {"vTotTrib", &i.vTotTrib}});
    }
    if (No iss = Filho(no, "ISSQNtot")) {
        TISSQNtot& i = t.ISSQNtot;
        Ler(iss, tvDecimal2,
            {{"vServ", &i.vServ}, {"vBC", &i.vBC}, {"vISS", &i.vISS}, {"vPIS", &i.vPIS}, {"vCOFINS", &i.vCOFINS}});
        // dCompet and the deductions, discounts, withheld ISS and regime exist only from 3.0. In
        // 2.x those fields keep their earlier values.
        if (Versao() >= 3.0) {
            Ler(iss, "dCompet", tvData, i.dCompet);
            Ler(iss, tvDecimal2,
                {{"vDeducao", &i.vDeducao}, {"vOutro", &i.vOutro}, {"vDescIncond", &i.vDescIncond},
                 {"vDescCond", &i.vDescCond}, {"vISSRet", &i.vISSRet}});
            // An absent regime is "0", which is a code of the table (no regime).
            std::string regime = Texto(iss, "cRegTrib");
            // An absent or empty cRegTrib becomes "0" before conversion, while a code such as "5"
            // passes through unchanged to CodigoParaCRegTrib.
            if (regime.empty()) regime.push_back('0');
            i.cRegTrib = Converter(CodigoParaCRegTrib, regime);
        }
    }
    if (No ret = Filho(no, "retTrib")) {
        TretTrib& r = t.retTrib;
        Ler(ret, tvDecimal2,
            {{"vRetPIS", &r.vRetPIS}, {"vRetCOFINS", &r.vRetCOFINS}, {"vRetCSLL", &r.vRetCSLL},
             {"vBCIRRF", &r.vBCIRRF}, {"vIRRF", &r.vIRRF}, {"vBCRetPrev", &r.vBCRetPrev},
             {"vRetPrev", &r.vRetPrev}});
    }
    // Both readers take a null node when their group is missing and then return without change.
    LerGrupoISTot(t.ISTot, Filho(no, "ISTot"));
    LerGrupoIBSCBSTot(t.IBSCBSTot, Filho(no, "IBSCBSTot"));
    // vNFTot sits directly under total, outside any sub-group.
    Ler(no, "vNFTot", tvDecimal2, t.vNFTot);
}

void TNFeXmlReader::LerGrupoISTot(TISTot& d, No no) {
    if (!no) return;
    Ler(no, "vIS", tvDecimal2, d.vIS);
}

// Reads the IBS/CBS base first, then four sub-groups. Each sub-group reader returns at once on a
// null node.
void TNFeXmlReader::LerGrupoIBSCBSTot(TIBSCBSTot& d, No no) {
    if (!no) return;
    Ler(no, "vBCIBSCBS", tvDecimal2, d.vBCIBSCBS);
    LerGrupoGIBSTot(d.gIBS, Filho(no, "gIBS"));
    LerGrupoGCBSTot(d.gCBS, Filho(no, "gCBS"));
    LerGrupoGMonoTot(d.gMono, Filho(no, "gMono"));
    LerGrupoGEstornoCredTot(d.gEstornoCred, Filho(no, "gEstornoCred"));
}

// The state and municipal parts are read first from their own children, then the IBS sum and
// credits from gIBS itself.
void TNFeXmlReader::LerGrupoGIBSTot(TgIBSTot& d, No no) {
    if (!no) return;
    LerGrupoGIBSUFTot(d.gIBSUF, Filho(no, "gIBSUF"));
    LerGrupoGIBSMunTot(d.gIBSMun, Filho(no, "gIBSMun"));
    Ler(no, tvDecimal2, {{"vIBS", &d.vIBS}, {"vCredPres", &d.vCredPres}, {"vCredPresCondSus", &d.vCredPresCondSus}});
}

// Holds the deferred and returned amounts and the state IBS, all with two decimals.
void TNFeXmlReader::LerGrupoGIBSUFTot(TgIBSUFTot& d, No no) {
    if (!no) return;
    Ler(no, tvDecimal2, {{"vDif", &d.vDif}, {"vDevTrib", &d.vDevTrib}, {"vIBSUF", &d.vIBSUF}});
}

void TNFeXmlReader::LerGrupoGIBSMunTot(TgIBSMunTot& d, No no) {
    if (!no) return;
    Ler(no, tvDecimal2, {{"vDif", &d.vDif}, {"vDevTrib", &d.vDevTrib}, {"vIBSMun", &d.vIBSMun}});
}

// The CBS totals have no state or municipal split, so all five values are direct children of gCBS.
void TNFeXmlReader::LerGrupoGCBSTot(TgCBSTot& d, No no) {
    if (!no) return;
    Ler(no, tvDecimal2,
        {{"vDif", &d.vDif}, {"vDevTrib", &d.vDevTrib}, {"vCBS", &d.vCBS}, {"vCredPres", &d.vCredPres},
         {"vCredPresCondSus", &d.vCredPresCondSus}});
}

// The monophase totals for IBS and CBS are read in pairs: normal, withheld and previously
// withheld.
void TNFeXmlReader::LerGrupoGMonoTot(TgMono& d, No no) {
    if (!no) return;
    Ler(no, tvDecimal2,
        {{"vIBSMono", &d.vIBSMono}, {"vCBSMono", &d.vCBSMono}, {"vIBSMonoReten", &d.vIBSMonoReten},
         {"vCBSMonoReten", &d.vCBSMonoReten}, {"vIBSMonoRet", &d.vIBSMonoRet}, {"vCBSMonoRet", &d.vCBSMonoRet}});
}

// The total's reversal has the class and the tags of the item's.
void TNFeXmlReader::LerGrupoGEstornoCredTot(TgEstornoCred& d, No no) { LerGrupoGEstornoCred(d, no); }

}  // namespace nfe::xml

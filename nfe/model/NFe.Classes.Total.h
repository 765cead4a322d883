// The document totals: ICMS, ISSQN, withheld taxes, the selective tax and the
// IBS/CBS totals.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.IBSCBS.h"
#include "RunTime.h"

namespace nfe::model {

// ICMS totals group; the three q-fields are held in Currency like the amounts, so they also keep
// four decimal places.
class TICMSTot {
public:
    runtime::Currency vBC;
    runtime::Currency vICMS;
    runtime::Currency vICMSDeson;
    runtime::Currency vFCPUFDest;
    runtime::Currency vICMSUFDest;
    runtime::Currency vICMSUFRemet;
    runtime::Currency vFCP;
    runtime::Currency vBCST;
    runtime::Currency vST;
    runtime::Currency vFCPST;
    runtime::Currency vFCPSTRet;
    runtime::Currency vProd;
    runtime::Currency vFrete;
    runtime::Currency vSeg;
    runtime::Currency vDesc;
    runtime::Currency vII;
    runtime::Currency vIPI;
    runtime::Currency vIPIDevol;
    runtime::Currency vPIS;
    runtime::Currency vCOFINS;
    runtime::Currency vOutro;
    runtime::Currency vNF;
    runtime::Currency vTotTrib;
    runtime::Currency vICMSMono;
    runtime::Currency vICMSMonoReten;
    runtime::Currency vICMSMonoRet;
    runtime::Currency qBCMono;
    runtime::Currency qBCMonoReten;
    runtime::Currency qBCMonoRet;
};

class TISSQNtot {
public:
    runtime::Currency vServ;
    runtime::Currency vBC;
    runtime::Currency vISS;
    runtime::Currency vPIS;
    runtime::Currency vCOFINS;
    // 0 stands for no date.
    runtime::TDateTime dCompet = 0;
    runtime::Currency vDeducao;
    runtime::Currency vOutro;
    runtime::Currency vDescIncond;
    runtime::Currency vDescCond;
    runtime::Currency vISSRet;
    // Value-initialised, so it starts at the enumeration's first member.
    TRegTribISSQN cRegTrib{};
};

// Withheld taxes.
class TretTrib {
public:
    runtime::Currency vRetPIS;
    runtime::Currency vRetCOFINS;
    runtime::Currency vRetCSLL;
    runtime::Currency vBCIRRF;
    runtime::Currency vIRRF;
    runtime::Currency vBCRetPrev;
    runtime::Currency vRetPrev;
};

// Unlike the Currency groups above, the selective-tax and IBS/CBS totals are plain doubles, so no
// four-decimal rounding happens when they are filled.
class TISTot {
public:
    double vIS = 0;
};

class TgIBSUFTot {
public:
    double vDif = 0;
    double vDevTrib = 0;
    double vIBSUF = 0;
};

class TgIBSMunTot {
public:
    double vDif = 0;
    double vDevTrib = 0;
    double vIBSMun = 0;
};

// Holds the state and municipal parts as nested groups beside its own totals; nothing here derives
// vIBS from them.
class TgIBSTot {
public:
    TgIBSUFTot gIBSUF;
    TgIBSMunTot gIBSMun;
    double vIBS = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
};

class TgCBSTot {
public:
    double vDif = 0;
    double vDevTrib = 0;
    double vCBS = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
};

class TgMono {
public:
    double vIBSMono = 0;
    double vCBSMono = 0;
    double vIBSMonoReten = 0;
    double vCBSMonoReten = 0;
    double vIBSMonoRet = 0;
    double vCBSMonoRet = 0;
};

class TIBSCBSTot {
public:
    double vBCIBSCBS = 0;
    TgIBSTot gIBS;
    TgCBSTot gCBS;
    TgMono gMono;
    TgEstornoCred gEstornoCred;
};

// Every group is a by-value member, so a TTotal always has all five groups whether or not the XML
// carried them.
class TTotal {
public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
    TISTot ISTot;
    TIBSCBSTot IBSCBSTot;
    // A double like the IBS/CBS values, not a Currency like ICMSTot.vNF.
    double vNFTot = 0;
};

}  // namespace nfe::model

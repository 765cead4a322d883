// The document totals: ICMS, ISSQN, withheld taxes, the selective tax and the
// IBS/CBS totals.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.IBSCBS.h"
#include "RunTime.h"

namespace nfe::model {

class TICMSTot {
public:
    Currency vBC;
    Currency vICMS;
    Currency vICMSDeson;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
    Currency vFCP;
    Currency vBCST;
    Currency vST;
    Currency vFCPST;
    Currency vFCPSTRet;
    Currency vProd;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vII;
    Currency vIPI;
    Currency vIPIDevol;
    Currency vPIS;
    Currency vCOFINS;
    Currency vOutro;
    Currency vNF;
    Currency vTotTrib;
    Currency vICMSMono;
    Currency vICMSMonoReten;
    Currency vICMSMonoRet;
    Currency qBCMono;
    Currency qBCMonoReten;
    Currency qBCMonoRet;
};

class TISSQNtot {
public:
    Currency vServ;
    Currency vBC;
    Currency vISS;
    Currency vPIS;
    Currency vCOFINS;
    TDateTime dCompet = 0;
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TRegTribISSQN cRegTrib{};
};

// Withheld taxes.
class TretTrib {
public:
    Currency vRetPIS;
    Currency vRetCOFINS;
    Currency vRetCSLL;
    Currency vBCIRRF;
    Currency vIRRF;
    Currency vBCRetPrev;
    Currency vRetPrev;
};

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

class TTotal {
public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
    TISTot ISTot;
    TIBSCBSTot IBSCBSTot;
    double vNFTot = 0;
};

}  // namespace nfe::model

// The taxes of one NF-e item: ICMS (every variant in one record), IPI, import
// tax, PIS and COFINS with their substitution groups, ISSQN, the interstate
// destination share of ICMS, the selective tax and the IBS/CBS tree.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.IBSCBS.h"
#include "RunTime.h"

#include <cstdint>
#include <string>

namespace nfe::model {

// Holds the fields of every ICMS variant group (ICMS00 to ICMS90, ICMSSN101 to
// ICMSSN900, ICMSPart, ICMSST); the reader fills those the document's variant has.
class TICMS {
public:
    TOrigemMercadoria orig{};
    TCSTIcms CST{};
    TCSOSNIcms CSOSN{};
    TModBC modBC{};
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    TModBCST modBCST{};
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    std::string UFST;
    Currency pBCOp;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    TMotDesICMS motDesICMS{};
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vBCSTDest;
    Currency vICMSSTDest;
    Currency vICMSDeson;
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;
    Currency vBCFCPSTRet;
    Currency pFCPSTRet;
    Currency vFCPSTRet;
    Currency pST;
    Currency pRedBCEfet;
    Currency vBCEfet;
    Currency pICMSEfet;
    Currency vICMSEfet;
    Currency vICMSSubstituto;
    Currency vICMSSTDeson;
    TMotDesICMS motDesICMSST{};
    Currency vFCPDif;
    Currency vFCPEfet;
    Currency pFCPDif;
    Currency adRemICMS;
    Currency vICMSMono;
    Currency adRemICMSReten;
    Currency vICMSMonoReten;
    Currency vICMSMonoDif;
    Currency adRemICMSRet;
    Currency vICMSMonoRet;
    Currency qBCMono;
    Currency qBCMonoReten;
    Currency pRedAdRem;
    TmotRedAdRem motRedAdRem{};
    Currency vICMSMonoOp;
    Currency qBCMonoRet;
    // 0 no indication, 1 yes, 2 no: the member order of TIndicadorEx.
    std::uint8_t indDeduzDeson = 0;
    std::string cBenefRBC;
};

class TIPI {
public:
    std::string clEnq;
    std::string CNPJProd;
    std::string cSelo;
    int qSelo = 0;
    std::string cEnq;
    TCSTIPI CST{};
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;
};

// Import tax.
class TII {
public:
    Currency vBC;
    Currency vDespAdu;
    Currency vII;
    Currency vIOF;
};

class TPIS {
public:
    TCSTPis CST{};
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;
};

class TPISST {
public:
    Currency vBC;
    Currency pPIS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
    TIndSomaPISST indSomaPISST{};
};

// Unlike TPIS, the rate per unit comes before the quantity.
class TCOFINS {
public:
    TCSTCofins CST{};
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency vAliqProd;
    Currency qBCProd;
};

class TCOFINSST {
public:
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
};

class TISSQN {
public:
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;
    std::string cListServ;
    TCSitTrib cSitTrib{};
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TIndISS indISS{};
    std::string cServico;
    int cMun = 0;
    int cPais = 0;
    std::string nProcesso;
    TindIncentivo indIncentivo{};
};

class TICMSUFDest {
public:
    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
};

// Selective tax.
class TgIS {
public:
    std::string CSTIS;
    std::string cClassTribIS;
    double vBCIS = 0;
    double pIS = 0;
    double pISEspec = 0;
    std::string uTrib;
    double qTrib = 0;
    double vIS = 0;
};

class TImposto {
public:
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
    TgIS IS;
    TIBSCBS IBSCBS;
};

}  // namespace nfe::model

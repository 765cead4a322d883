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
    // CST serves the normal-regime variants and CSOSN the ICMSSN variants. The one a document
    // lacks stays at its value-initialised enumerator, since {} zero-initialises an enumeration.
    TCSTIcms CST{};
    TCSOSNIcms CSOSN{};
    TModBC modBC{};
    runtime::Currency pRedBC;
    runtime::Currency vBC;
    runtime::Currency pICMS;
    runtime::Currency vICMS;
    // The substitution (ST) counterparts of modBC, pRedBC, vBC, pICMS and vICMS, plus pMVAST, the
    // added-value margin used for the ST base.
    TModBCST modBCST{};
    runtime::Currency pMVAST;
    runtime::Currency pRedBCST;
    runtime::Currency vBCST;
    runtime::Currency pICMSST;
    runtime::Currency vICMSST;
    std::string UFST;
    runtime::Currency pBCOp;
    // Base and ICMS already withheld by substitution at an earlier stage of the chain.
    runtime::Currency vBCSTRet;
    runtime::Currency vICMSSTRet;
    TMotDesICMS motDesICMS{};
    runtime::Currency pCredSN;
    runtime::Currency vCredICMSSN;
    runtime::Currency vBCSTDest;
    runtime::Currency vICMSSTDest;
    // Relieved ICMS, with its reason in motDesICMS. vICMSSTDeson below has its own reason in
    // motDesICMSST.
    runtime::Currency vICMSDeson;
    runtime::Currency vICMSOp;
    runtime::Currency pDif;
    runtime::Currency vICMSDif;
    // Three FCP groups of base, rate and amount: on the operation, on substitution, and on
    // substitution already withheld.
    runtime::Currency vBCFCP;
    runtime::Currency pFCP;
    runtime::Currency vFCP;
    runtime::Currency vBCFCPST;
    runtime::Currency pFCPST;
    runtime::Currency vFCPST;
    runtime::Currency vBCFCPSTRet;
    runtime::Currency pFCPSTRet;
    runtime::Currency vFCPSTRet;
    runtime::Currency pST;
    runtime::Currency pRedBCEfet;
    runtime::Currency vBCEfet;
    runtime::Currency pICMSEfet;
    runtime::Currency vICMSEfet;
    runtime::Currency vICMSSubstituto;
    runtime::Currency vICMSSTDeson;
    TMotDesICMS motDesICMSST{};
    runtime::Currency vFCPDif;
    runtime::Currency vFCPEfet;
    runtime::Currency pFCPDif;
    // Single-phase ICMS on fuel. Each adRem field is an amount per unit of the matching quantity
    // base: qBCMono, qBCMonoReten or qBCMonoRet.
    runtime::Currency adRemICMS;
    runtime::Currency vICMSMono;
    runtime::Currency adRemICMSReten;
    runtime::Currency vICMSMonoReten;
    runtime::Currency vICMSMonoDif;
    runtime::Currency adRemICMSRet;
    runtime::Currency vICMSMonoRet;
    runtime::Currency qBCMono;
    runtime::Currency qBCMonoReten;
    runtime::Currency pRedAdRem;
    TmotRedAdRem motRedAdRem{};
    runtime::Currency vICMSMonoOp;
    runtime::Currency qBCMonoRet;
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
    // Ad valorem IPI uses vBC and pIPI; IPI per unit uses qUnid and vUnid instead.
    runtime::Currency vBC;
    runtime::Currency qUnid;
    runtime::Currency vUnid;
    runtime::Currency pIPI;
    runtime::Currency vIPI;
};

// Import tax.
class TII {
public:
    runtime::Currency vBC;
    runtime::Currency vDespAdu;
    runtime::Currency vII;
    runtime::Currency vIOF;
};

class TPIS {
public:
    TCSTPis CST{};
    // Percentage PIS uses vBC and pPIS; PIS by quantity uses qBCProd and vAliqProd.
    runtime::Currency vBC;
    runtime::Currency pPIS;
    runtime::Currency vPIS;
    runtime::Currency qBCProd;
    runtime::Currency vAliqProd;
};

class TPISST {
public:
    runtime::Currency vBC;
    runtime::Currency pPIS;
    runtime::Currency qBCProd;
    runtime::Currency vAliqProd;
    runtime::Currency vPIS;
    // Tells whether the PIS by substitution is added into the note's total.
    TIndSomaPISST indSomaPISST{};
};

// Unlike TPIS, the rate per unit comes before the quantity.
class TCOFINS {
public:
    TCSTCofins CST{};
    runtime::Currency vBC;
    runtime::Currency pCOFINS;
    runtime::Currency vCOFINS;
    runtime::Currency vAliqProd;
    runtime::Currency qBCProd;
};

class TCOFINSST {
public:
    runtime::Currency vBC;
    runtime::Currency pCOFINS;
    runtime::Currency qBCProd;
    runtime::Currency vAliqProd;
    runtime::Currency vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
};

class TISSQN {
public:
    runtime::Currency vBC;
    // The service tax rate, despite its v prefix.
    runtime::Currency vAliq;
    runtime::Currency vISSQN;
    int cMunFG = 0;
    std::string cListServ;
    TCSitTrib cSitTrib{};
    runtime::Currency vDeducao;
    runtime::Currency vOutro;
    runtime::Currency vDescIncond;
    runtime::Currency vDescCond;
    runtime::Currency vISSRet;
    TIndISS indISS{};
    std::string cServico;
    int cMun = 0;
    int cPais = 0;
    std::string nProcesso;
    TindIncentivo indIncentivo{};
};

class TICMSUFDest {
public:
    // Interstate ICMS on sales to final consumers in another state, split by the share
    // pICMSInterPart between vICMSUFDest for the destination state and vICMSUFRemet for the
    // sender's.
    runtime::Currency vBCUFDest;
    runtime::Currency vBCFCPUFDest;
    runtime::Currency pFCPUFDest;
    runtime::Currency pICMSUFDest;
    runtime::Currency pICMSInter;
    runtime::Currency pICMSInterPart;
    runtime::Currency vFCPUFDest;
    runtime::Currency vICMSUFDest;
    runtime::Currency vICMSUFRemet;
};

// Selective tax.
class TgIS {
public:
    // Unlike the other CST fields, this one is held as text rather than an enumeration. Every
    // amount here is a double, as in the IBS/CBS groups.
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
    // Approximate total of the item's taxes, kept apart from the tax groups.
    runtime::Currency vTotTrib;
    // Every group is held by value, so each item carries all of them. Those its document lacks
    // keep their defaults.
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

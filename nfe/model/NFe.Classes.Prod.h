// The product of an NF-e item with its specific groups: import declarations,
// export details, batches, new vehicle, medicines, weapons, fuel, NVE codes and
// presumed credits.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.Lista.h"
#include "RunTime.h"

#include <memory>
#include <string>

namespace nfe::model {

// Addition of an import declaration.
class TAdiCollectionItem {
public:
    int nAdicao = 0;
    int nSeqAdic = 0;
    std::string cFabricante;
    runtime::Currency vDescDI;
    std::string nDraw;
};

class TAdiCollection : public TNFeLista<TAdiCollectionItem> {};

// Import declaration.
class TDICollectionItem {
public:
    std::string nDI;
    runtime::TDateTime dDI = 0;
    std::string xLocDesemb;
    std::string UFDesemb;
    runtime::TDateTime dDesemb = 0;
    TTpViaTransp tpViaTransp{};
    runtime::Currency vAFRMM;
    TTpIntermedio tpIntermedio{};
    std::string CNPJCPF;
    std::string UFTerceiro;
    std::string cExportador;
    TAdiCollection adi;
};

class TDICollection : public TNFeLista<TDICollectionItem> {};

class TdetExportCollectionItem {
public:
    std::string nDraw;
    std::string nRE;
    std::string chNFe;
    runtime::Currency qExport;
};

class TdetExportCollection : public TNFeLista<TdetExportCollectionItem> {};

// Batch.
class TRastroCollectionItem {
public:
    std::string nLote;
    runtime::Currency qLote;
    runtime::TDateTime dFab = 0;
    runtime::TDateTime dVal = 0;
    std::string cAgreg;
};

class TRastroCollection : public TNFeLista<TRastroCollectionItem> {};

// New vehicle. Weights, power and displacement are texts as the layout writes them.
class TveicProd {
public:
    TTipoOperacao tpOp{};
    std::string chassi;
    std::string cCor;
    std::string xCor;
    std::string pot;
    std::string cilin;
    std::string pesoL;
    std::string pesoB;
    std::string nSerie;
    std::string tpComb;
    std::string nMotor;
    std::string CMT;
    std::string dist;
    int anoMod = 0;
    int anoFab = 0;
    std::string tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    std::string VIN;
    TCondicaoVeiculo condVeic{};
    std::string cMod;
    std::string cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;
};

// Medicine.
class TMedCollectionItem {
public:
    std::string cProdANVISA;
    std::string xMotivoIsencao;
    std::string nLote;
    runtime::Currency qLote;
    runtime::TDateTime dFab = 0;
    runtime::TDateTime dVal = 0;
    runtime::Currency vPMC;
};

class TMedCollection : public TNFeLista<TMedCollectionItem> {};

// Weapon.
class TArmaCollectionItem {
public:
    TTipoArma tpArma{};
    std::string nSerie;
    std::string nCano;
    std::string descr;
};

class TArmaCollection : public TNFeLista<TArmaCollectionItem> {};

class TCIDE {
public:
    runtime::Currency qBCProd;
    runtime::Currency vAliqProd;
    runtime::Currency vCIDE;
};

class TICMSComb {
public:
    runtime::Currency vBCICMS;
    runtime::Currency vICMS;
    runtime::Currency vBCICMSST;
    runtime::Currency vICMSST;
};

class TICMSInter {
public:
    runtime::Currency vBCICMSSTDest;
    runtime::Currency vICMSSTDest;
};

class TICMSCons {
public:
    runtime::Currency vBCICMSSTCons;
    runtime::Currency vICMSSTCons;
    std::string UFCons;
};

// Pump meter readings.
class Tencerrante {
public:
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    runtime::Currency vEncIni;
    runtime::Currency vEncFin;
};

// Fuel origin.
class TorigCombCollectionItem {
public:
    TindImport indImport{};
    int cUFOrig = 0;
    runtime::Currency pOrig;
};

class TorigCombCollection : public TNFeLista<TorigCombCollectionItem> {};

// Fuel.
class TComb {
public:
    int cProdANP = 0;
    runtime::Currency qMixGN;
    std::string descANP;
    runtime::Currency pGLP;
    runtime::Currency pGNn;
    runtime::Currency pGNi;
    runtime::Currency vPart;
    std::string CODIF;
    runtime::Currency qTemp;
    std::string UFCons;
    TCIDE CIDE;
    TICMSComb ICMSComb;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    runtime::Currency pBio;
    // Held by reference so that DefinirOrigComb can put another list in its
    // place; the constructor gives it an empty list, so it is never missing.
    std::unique_ptr<TorigCombCollection> origComb;

    TComb();

    // Puts the given list in place of origComb; the list it replaces is freed
    // with its items. Given no list, it keeps the one it has.
    void DefinirOrigComb(std::unique_ptr<TorigCombCollection> lista);
};

class TNVECollectionItem {
public:
    std::string NVE;  // one NVE code
};

class TNVECollection : public TNFeLista<TNVECollectionItem> {};

// Presumed credit of the item.
class TCredPresumidoCollectionItem {
public:
    std::string cCredPresumido;
    double pCredPresumido = 0;
    double vCredPresumido = 0;
};

class TCredPresumidoCollection : public TNFeLista<TCredPresumidoCollectionItem> {};

class TProd {
public:
    std::string cProd;
    int nItem = 0;  // 1-based position of the item among the document's items
    std::string cEAN;
    std::string xProd;
    std::string NCM;
    std::string EXTIPI;
    std::string CFOP;  // written through DefinirCFOP
    std::string uCom;
    runtime::Currency qCom;
    double vUnCom = 0;
    runtime::Currency vProd;
    std::string cEANTrib;
    std::string uTrib;
    runtime::Currency qTrib;
    double vUnTrib = 0;
    runtime::Currency vFrete;
    runtime::Currency vSeg;
    runtime::Currency vDesc;
    runtime::Currency vOutro;
    TIndTot indTot{};
    TDICollection DI;
    std::string xPed;
    std::string nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TMedCollection med;
    TArmaCollection arma;
    TComb comb;
    std::string nRECOPI;
    std::string nFCI;
    TNVECollection NVE;
    std::string CEST;
    // Older layouts have no scale indicator: it stays at the member of the empty code.
    TIndEscala indEscala = TIndEscala::ieNenhum;
    std::string CNPJFab;
    std::string cBenef;
    std::string cBarra;
    std::string cBarraTrib;
    TCredPresumidoCollection gCred;
    TIndicadorEx indBemMovelUsado{};
    TTpCredPresIBSZFM tpCredPresIBSZFM{};

    // Stores the text exactly as given: no check, no trimming.
    void DefinirCFOP(const std::string& valor);
};

}  // namespace nfe::model

// The IBS/CBS groups of an item under the tax reform. Every amount, rate and
// quantity here is a double, as the layout of the reform gives them.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "RunTime.h"

#include <string>

namespace nfe::model {

class TgDif {
public:
    double pDif = 0;
    double vDif = 0;
};

class TgDevTrib {
public:
    double vDevTrib = 0;
};

class TgRed {
public:
    double pRedAliq = 0;
    double pAliqEfet = 0;
};

// Each of the three shares owns its own deferral, refund and reduction groups.
class TgIBSUF {
public:
    double pIBSUF = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSUF = 0;
};

class TgIBSMun {
public:
    double pIBSMun = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSMun = 0;
};

class TgCBS {
public:
    double pCBS = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vCBS = 0;
};

class TgTribRegular {
public:
    TCSTIBSCBS CSTReg{};
    std::string cClassTribReg;
    double pAliqEfetRegIBSUF = 0;
    double vTribRegIBSUF = 0;
    double pAliqEfetRegIBSMun = 0;
    double vTribRegIBSMun = 0;
    double pAliqEfetRegCBS = 0;
    double vTribRegCBS = 0;
};

class TgTribCompraGov {
public:
    double pAliqIBSUF = 0;
    double vTribIBSUF = 0;
    double pAliqIBSMun = 0;
    double vTribIBSMun = 0;
    double pAliqCBS = 0;
    double vTribCBS = 0;
};

class TgIBSCBS {
public:
    double vBC = 0;
    double vIBS = 0;
    TgIBSUF gIBSUF;
    TgIBSMun gIBSMun;
    TgCBS gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
};

class TgMonoPadrao {
public:
    double qBCMono = 0;
    double adRemIBS = 0;
    double adRemCBS = 0;
    double vIBSMono = 0;
    double vCBSMono = 0;
};

class TgMonoReten {
public:
    double qBCMonoReten = 0;
    double adRemIBSReten = 0;
    double vIBSMonoReten = 0;
    double adRemCBSReten = 0;
    double vCBSMonoReten = 0;
};

class TgMonoRet {
public:
    double qBCMonoRet = 0;
    double adRemIBSRet = 0;
    double vIBSMonoRet = 0;
    double adRemCBSRet = 0;
    double vCBSMonoRet = 0;
};

class TgMonoDif {
public:
    double pDifIBS = 0;
    double vIBSMonoDif = 0;
    double pDifCBS = 0;
    double vCBSMonoDif = 0;
};

class TgIBSCBSMono {
public:
    TgMonoPadrao gMonoPadrao;
    TgMonoReten gMonoReten;
    TgMonoRet gMonoRet;
    TgMonoDif gMonoDif;
    double vTotIBSMonoItem = 0;
    double vTotCBSMonoItem = 0;
};

class TgTransfCred {
public:
    double vCBS = 0;
    double vIBS = 0;
};

class TgAjusteCompet {
public:
    runtime::TDateTime competApur = 0;  // first day of the month of assessment
    double vCBS = 0;
    double vIBS = 0;
};

// Serves both the item and the document totals; each owner has its own.
class TgEstornoCred {
public:
    double vIBSEstCred = 0;
    double vCBSEstCred = 0;
};

class TgIBSCBSCredPres {
public:
    double pCredPres = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
};

class TgCredPresOper {
public:
    double vBCCredPres = 0;
    TcCredPres cCredPres{};
    TgIBSCBSCredPres gIBSCredPres;
    TgIBSCBSCredPres gCBSCredPres;
};

class TCredPresIBSZFM {
public:
    runtime::TDateTime competApur = 0;  // first day of the month of assessment
    TTpCredPresIBSZFM tpCredPresIBSZFM{};
    double vCredPresIBSZFM = 0;
};

class TIBSCBS {
public:
    TCSTIBSCBS CST{};
    std::string cClassTrib;
    TIndicadorEx indDoacao{};
    TgIBSCBS gIBSCBS;
    TgIBSCBSMono gIBSCBSMono;
    TgTransfCred gTransfCred;
    TgAjusteCompet gAjusteCompet;
    TgEstornoCred gEstornoCred;
    TgCredPresOper gCredPresOper;
    TCredPresIBSZFM gCredPresIBSZFM;
};

}  // namespace nfe::model

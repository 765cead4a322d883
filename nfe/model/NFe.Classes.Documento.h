// The smaller document groups: supplementary data of consumer notes, export,
// purchase, sugar-cane supply and agricultural products.
#pragma once

#include "ConversaoNFeTipos.h"
#include "NFe.Classes.Lista.h"
#include "RunTime.h"

#include <string>

namespace nfe::model {

// Supplementary information of consumer notes.
class TinfNFeSupl {
public:
    std::string qrCode;
    std::string urlChave;
};

class TExporta {
public:
    std::string UFEmbarq;
    std::string xLocEmbarq;
    std::string UFSaidaPais;
    std::string xLocExporta;
    std::string xLocDespacho;
};

class TCompra {
public:
    std::string xNEmp;
    std::string xPed;
    std::string xCont;
};

// Daily supply of sugar cane.
class TForDiaCollectionItem {
public:
    int dia = 0;  // day of the month
    runtime::Currency qtde;
};

class TForDiaCollection : public TNFeLista<TForDiaCollectionItem> {};

class TDeducCollectionItem {
public:
    std::string xDed;
    runtime::Currency vDed;
};

class TDeducCollection : public TNFeLista<TDeducCollectionItem> {};

// Sugar-cane supply.
class Tcana {
public:
    std::string safra;
    std::string ref;
    TForDiaCollection forDia;
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    runtime::Currency vFor;
    runtime::Currency vTotDed;
    runtime::Currency vLiqFor;
};

// Pesticide prescription.
class TdefensivoCollectionItem {
public:
    std::string nReceituario;
    std::string CPFRespTec;
};

class TdefensivoCollection : public TNFeLista<TdefensivoCollectionItem> {};

class TguiaTransito {
public:
    std::string UFGuia;
    TtpGuia tpGuia = TtpGuia::tpgNenhum;
    std::string serieGuia;
    std::string nGuia;  // decimal text of the guide number
};

// Agricultural products.
class Tagropecuario {
public:
    TdefensivoCollection defensivo;
    TguiaTransito guiaTransito;
};

}  // namespace nfe::model

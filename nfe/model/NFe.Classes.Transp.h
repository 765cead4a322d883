// Transport of an NF-e: carrier, ICMS withheld on transport, vehicle, trailers
// and volumes with their seals.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.Lista.h"
#include "RunTime.h"

#include <string>

namespace nfe::model {

// Carrier.
class TTransporta {
public:
    std::string CNPJCPF;
    std::string xNome;
    std::string IE;
    std::string xEnder;
    std::string xMun;
    std::string UF;
};

// ICMS withheld on transport.
class TretTransp {
public:
    runtime::Currency vServ;
    runtime::Currency vBCRet;
    runtime::Currency pICMSRet;
    runtime::Currency vICMSRet;
    std::string CFOP;
    int cMunFG = 0;
};

namespace detail {
// What the vehicle and a trailer share.
class TVeiculoCampos {
public:
    std::string placa;
    std::string UF;
    std::string RNTC;
};
}  // namespace detail

class TveicTransp : public detail::TVeiculoCampos {};
class TReboqueCollectionItem : public detail::TVeiculoCampos {};

class TReboqueCollection : public TNFeLista<TReboqueCollectionItem> {};

// Seal.
class TLacresCollectionItem {
public:
    std::string nLacre;
};

class TLacresCollection : public TNFeLista<TLacresCollectionItem> {};

// Volume.
class TVolCollectionItem {
public:
    int qVol = 0;
    std::string esp;
    std::string marca;
    std::string nVol;
    runtime::Currency pesoL;
    runtime::Currency pesoB;
    TLacresCollection lacres;
};

class TVolCollection : public TNFeLista<TVolCollectionItem> {};

class TTransp {
public:
    TModalidadeFrete modFrete{};
    TTransporta transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection vol;
    TReboqueCollection reboque;
    std::string vagao;
    std::string balsa;
};

}  // namespace nfe::model

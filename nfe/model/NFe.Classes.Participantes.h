// The parties of an NF-e: issuer, issuing tax office, recipient, pick-up and
// delivery places, parties allowed to obtain the XML, intermediary and the
// technical responsible.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.Lista.h"
#include "RunTime.h"

#include <string>

namespace nfe::model {

namespace detail {
// The address fields every address of the note shares: the issuer's and the
// recipient's, and those of the pick-up and delivery places.
class TEnderecoCampos {
public:
    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    int cMun = 0;
    std::string xMun;
    std::string UF;
    int CEP = 0;
    int cPais = 0;
    std::string xPais;
    std::string fone;
};

// A place's party, written before its address...
class TLocalParte {
public:
    std::string CNPJCPF;
    std::string xNome;
};

// ...and its contact and state registration, written after it.
class TLocalContato {
public:
    std::string email;
    std::string IE;
};

// The fields the pick-up and the delivery places share, in the layout's order.
class TLocalCampos : public TLocalParte, public TEnderecoCampos, public TLocalContato {};
}  // namespace detail

// Country and country code are set by TNFe, not here: a bare address is empty.
class TenderEmit : public detail::TEnderecoCampos {};
class TEnderDest : public detail::TEnderecoCampos {};

class TEmit {
public:
    std::string CNPJCPF;  // the CNPJ, or the CPF when no CNPJ is given
    std::string xNome;
    std::string xFant;
    TenderEmit enderEmit;
    std::string IE;
    std::string IEST;
    std::string IM;
    std::string CNAE;
    TCRT CRT = TCRT::crt3;  // also what an empty code converts to
};

// Issuing tax office of a note issued by the fiscal authority.
class TAvulsa {
public:
    std::string CNPJ;
    std::string xOrgao;
    std::string matr;
    std::string xAgente;
    std::string fone;
    std::string UF;
    std::string nDAR;
    runtime::TDateTime dEmi = 0;
    runtime::Currency vDAR;
    std::string repEmi;
    runtime::TDateTime dPag = 0;
};

class TDest {
public:
    std::string CNPJCPF;
    std::string idEstrangeiro;
    std::string xNome;
    TEnderDest enderDest;
    TindIEDest indIEDest{};
    std::string IE;
    std::string ISUF;
    std::string IM;
    std::string email;
};

class TRetirada : public detail::TLocalCampos {};
class TEntrega : public detail::TLocalCampos {};

// A party authorised to obtain the XML.
class TautXMLCollectionItem {
public:
    std::string CNPJCPF;
};

class TautXMLCollection : public TNFeLista<TautXMLCollectionItem> {};

// Intermediary of the sale.
class TinfIntermed {
public:
    std::string CNPJ;
    std::string idCadIntTran;
};

class TinfRespTec {
public:
    std::string CNPJ;
    std::string xContato;
    std::string email;
    std::string fone;
    int idCSRT = 0;
    std::string hashCSRT;
};

}  // namespace nfe::model

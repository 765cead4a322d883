// The identification of an NF-e: the infNFe attributes and the ide group with
// the documents it references, the government purchase and the advance payments.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.Lista.h"
#include "RunTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace nfe::model {

class TinfNFe {
public:
    std::string Id;      // the "Id" attribute as written: prefix and access key
    double versao = 0;   // layout version, compared with 3.0 and 4.0 by the reader
};

// The access key an infNFe Id carries, at most 44 characters: the Id without its
// three-letter prefix ("NFe") when it starts with a letter, else the Id itself,
// since some issuers write the 44 digits alone. Every reading of a key from an
// Id goes through here or ChaveAcessoExataDoId.
std::string ChaveAcessoDoId(std::string_view id);
// The key only where the Id holds it whole: three ASCII letters and exactly 44
// digits, or the 44 digits alone. Nothing for any other Id, where
// ChaveAcessoDoId would give a key a lost or changed byte made another.
std::optional<std::string> ChaveAcessoExataDoId(std::string_view id);

// Referenced model 1/1A note.
class TRefNF {
public:
    int cUF = 0;
    std::string AAMM;
    std::string CNPJ;
    int mod = 0;
    int serie = 0;
    int nNF = 0;
};

// Referenced fiscal coupon.
class TRefECF {
public:
    TModECF mod{};
    std::string nECF;
    std::string nCOO;
};

// Referenced rural producer note.
class TRefNFP {
public:
    int cUF = 0;
    std::string AAMM;
    std::string CNPJCPF;
    std::string IE;
    std::string mod;  // decimal text of the model number: model 04 is held as "4"
    int serie = 0;
    int nNF = 0;
};

class TNFrefCollectionItem {
public:
    std::string refNFe;
    std::string refNFeSig;
    std::string refCTe;
    TRefNF refNF;
    TRefECF refECF;
    TRefNFP refNFP;
};

class TNFrefCollection : public TNFeLista<TNFrefCollectionItem> {};

// Government purchase.
class TgCompraGov {
public:
    TtpEnteGov tpEnteGov{};
    double pRedutor = 0;
    TtpOperGov tpOperGov{};
};

class TgPagAntecipadoCollectionItem {
public:
    std::string refNFe;  // access key of an advance-payment note
};

class TgPagAntecipadoCollection : public TNFeLista<TgPagAntecipadoCollectionItem> {};

class TIde {
public:
    int cUF = 0;
    int cNF = 0;
    std::string natOp;
    TIndicadorPagamento indPag{};
    int mod = 0;
    int serie = 0;
    int nNF = 0;
    runtime::TDateTime dEmi = 0;     // issue date; with the time from layout 3.0 on
    runtime::TDateTime dSaiEnt = 0;  // exit/entry date; with the time from layout 3.0 on
    runtime::TDateTime hSaiEnt = 0;  // exit/entry time of the layouts before 3.0
    TTipoNFe tpNF{};
    TIdDest idDest{};
    int cMunFG = 0;
    TNFrefCollection NFref;
    TDFeTipoImpressao tpImp{};
    TDFeTipoEmissao tpEmis{};
    int cDV = 0;
    TDFeTipoAmbiente tpAmb{};
    TFinalidadeNFe finNFe{};
    TIndFinal indFinal{};
    TIndPres indPres{};
    TindIntermed indIntermed{};
    TDFeProcessoEmissao procEmi{};
    std::string verProc;
    runtime::TDateTime dhCont = 0;
    std::string xJust;
    int cMunFGIBS = 0;
    TtpNFDebito tpNFDebito{};
    TtpNFCredito tpNFCredito{};
    TgCompraGov gCompraGov;
    TgPagAntecipadoCollection gPagAntecipado;
    runtime::TDateTime dPrevEntrega = 0;
};

}  // namespace nfe::model

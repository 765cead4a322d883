// Payments of an NF-e.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.Lista.h"
#include "RunTime.h"

#include <string>

namespace nfe::model {

// One payment. The indicator and the card brand start at the members of the
// empty code, so a payment that names neither keeps them.
class TpagCollectionItem {
public:
    TTPag tPag{};
    std::string xPag;
    runtime::Currency vPag;
    TtpIntegra tpIntegra{};
    std::string CNPJ;  // card: CNPJ of the card company
    TTBand tBand = TTBand::tbVazio;
    std::string cAut;
    TIndicadorPagamento indPag = TIndicadorPagamento::ipNenhum;
    runtime::TDateTime dPag = 0;
    std::string CNPJPag;
    std::string UFPag;
    std::string CNPJReceb;
    std::string idTermPag;
};

// The payments, with the change given, which belongs to the group as a whole.
class TpagCollection : public TNFeLista<TpagCollectionItem> {
public:
    runtime::Currency vTroco;
};

}  // namespace nfe::model

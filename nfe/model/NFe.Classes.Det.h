// One NF-e item (det): product, taxes, returned amounts, the item's own
// observations and the document it references.
#pragma once

#include "NFe.Classes.Impostos.h"
#include "NFe.Classes.Lista.h"
#include "NFe.Classes.Prod.h"
#include "RunTime.h"

#include <string>

namespace nfe::model {

// An observation of the item, for the taxpayer or for the tax office.
class TobsItem {
public:
    std::string xCampo;  // the element's "xCampo" attribute
    std::string xTexto;
};

class TDFeReferenciado {
public:
    std::string chaveAcesso;
    int nItem = 0;
};

class TDetCollectionItem {
public:
    TProd prod;
    TImposto imposto;
    runtime::Currency pDevol;     // percentage of goods returned (impostoDevol)
    runtime::Currency vIPIDevol;  // IPI returned (impostoDevol/IPI)
    std::string infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
    runtime::Currency vItem;
    TDFeReferenciado DFeReferenciado;
};

class TDetCollection : public TNFeLista<TDetCollectionItem> {};

}  // namespace nfe::model

// Billing of an NF-e: the invoice and its instalments.
#pragma once

#include "NFe.Classes.Lista.h"
#include "RunTime.h"

#include <string>

namespace nfe::model {

// Invoice.
class TFat {
public:
    std::string nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;
};

// Instalment.
class TDupCollectionItem {
public:
    std::string nDup;
    TDateTime dVenc = 0;
    Currency vDup;
};

class TDupCollection : public TNFeLista<TDupCollectionItem> {};

class TCobr {
public:
    TFat fat;
    TDupCollection dup;
};

}  // namespace nfe::model

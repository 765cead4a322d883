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
    runtime::Currency vOrig;
    runtime::Currency vDesc;
    runtime::Currency vLiq;
};

// Instalment.
class TDupCollectionItem {
public:
    std::string nDup;
    runtime::TDateTime dVenc = 0;
    runtime::Currency vDup;
};

class TDupCollection : public TNFeLista<TDupCollectionItem> {};

class TCobr {
public:
    TFat fat;
    TDupCollection dup;
};

}  // namespace nfe::model

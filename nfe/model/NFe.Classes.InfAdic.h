// Additional information of an NF-e: free texts, observations and referenced
// processes.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "NFe.Classes.Lista.h"

#include <string>

namespace nfe::model {

namespace detail {
class TObservacaoCampos {
public:
    std::string xCampo;  // the element's "xCampo" attribute
    std::string xTexto;
};
}  // namespace detail

class TobsContCollectionItem : public detail::TObservacaoCampos {};
class TobsContCollection : public TNFeLista<TobsContCollectionItem> {};

class TobsFiscoCollectionItem : public detail::TObservacaoCampos {};
class TobsFiscoCollection : public TNFeLista<TobsFiscoCollectionItem> {};

// Referenced process.
class TprocRefCollectionItem {
public:
    std::string nProc;
    TIndProc indProc{};
    TtpAto tpAto{};
};

class TprocRefCollection : public TNFeLista<TprocRefCollectionItem> {};

class TInfAdic {
public:
    std::string infAdFisco;
    std::string infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

}  // namespace nfe::model

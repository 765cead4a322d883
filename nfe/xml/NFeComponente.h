// The NF-e component as this system needs it: the owner of the document
// collection and the configuration whose defaults every new document takes.
// It prints, signs, generates and reaches the web for nothing: those services
// have no place in an import-only tool.
#pragma once

#include "ConversaoNFeTipos.h"
#include "DFe.ConversaoTipos.h"
#include "RunTime.h"

#include <memory>

namespace nfe::xml {

// The exception class of the NF-e component family.
class ENFeException : public runtime::Exception {
public:
    using Exception::Exception;
};

struct TGeralConfNFe {
    nfe::model::TModeloDF ModeloDF = nfe::model::moNFe;
    nfe::model::TVersaoDF VersaoDF = nfe::model::ve400;
    nfe::model::TDFeTipoEmissao FormaEmissao = nfe::model::teNormal;
};

struct TWebServicesConf {
    nfe::model::TDFeTipoAmbiente Ambiente = nfe::model::taHomologacao;
};

struct TConfiguracoesNFe {
    TGeralConfNFe Geral;
    TWebServicesConf WebServices;
};

class TNotasFiscais;

class TNFeComponente {
public:
    TNFeComponente();
    ~TNFeComponente();
    TNFeComponente(const TNFeComponente&) = delete;
    TNFeComponente& operator=(const TNFeComponente&) = delete;

    TConfiguracoesNFe Configuracoes;

    // The one collection, created with the component.
    TNotasFiscais& NotasFiscais() { return *FNotasFiscais; }
    const TNotasFiscais& NotasFiscais() const { return *FNotasFiscais; }

private:
    std::unique_ptr<TNotasFiscais> FNotasFiscais;
};

}  // namespace nfe::xml

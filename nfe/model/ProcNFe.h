// The authorisation protocol the tax authority returns for an invoice (the
// protNFe group of an nfeProc file), and the assembly of an nfeProc document.
#pragma once

#include "DFe.ConversaoTipos.h"
#include "Gerador.h"
#include "RunTime.h"

#include <string>

namespace nfe::model {

class TProcNFe {
public:
    TGerador Gerador;
    std::string CaminhoNFe;
    std::string CaminhoRetornoRecibo;
    std::string CaminhoRetornoSituacao;
    TDFeTipoAmbiente tpAmb{};
    std::string verAplic;
    std::string chNFe;
    runtime::TDateTime dhRecbto = 0;
    std::string nProt;
    std::string digVal;
    int cStat = 0;
    std::string xMotivo;
    std::string Versao;
    int cMsg = 0;
    std::string xMsg;
    std::string XmlNFe;
    std::string XmlProtocolo;

    TProcNFe() = default;
    TProcNFe(const TProcNFe&) = delete;
    TProcNFe& operator=(const TProcNFe&) = delete;
    virtual ~TProcNFe() = default;

    // Leaves the nfeProc document in Gerador; true when no alert was recorded.
    bool MontarNfeProc();
};

}  // namespace nfe::model

// Base of every XML document reader: owns the source text and the parsed
// document, and turns elements into typed values.
#pragma once

#include "DFeXmlDocument.h"
#include "ValoresXml.h"

#include <string>

namespace nfe::xml {

class TDFeXmlReader {
public:
    TDFeXmlReader() = default;
    virtual ~TDFeXmlReader() = default;
    TDFeXmlReader(const TDFeXmlReader&) = delete;
    TDFeXmlReader& operator=(const TDFeXmlReader&) = delete;

    // Reads TextoXml into the reader's target; every failure is an exception.
    virtual bool LerDocumento() = 0;

    // Exactly what LerValorTipado gives for the node and kind.
    TValorTipado LerValor(const TDFeXmlNode* node, TTipoValorXml tipo) const {
        return LerValorTipado(node, tipo);
    }
    // The "CNPJ" child's text, or the "CPF" child's when that is empty.
    std::string LerCNPJCPF(const TDFeXmlNode* node) const { return LerCNPJCPFDoNo(node); }

    // The XML source, set by the owner before reading.
    std::string TextoXml;
    // Created empty; each read parses TextoXml into it, replacing the earlier tree.
    TDFeXmlDocument Documento;
};

}  // namespace nfe::xml

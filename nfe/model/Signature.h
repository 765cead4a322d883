// The XML-DSig signature that closes an NF-e element: filled by the reader,
// able to write itself as a Signature element.
#pragma once

#include "Gerador.h"

#include <string>

namespace nfe::model {

class TSignature {
public:
    TGerador Gerador;
    std::string URI;  // as read, with its leading "#"
    std::string DigestValue;
    std::string SignatureValue;
    std::string X509Certificate;

    TSignature() = default;
    TSignature(const TSignature&) = delete;
    TSignature& operator=(const TSignature&) = delete;
    virtual ~TSignature() = default;

    // Copies the four texts; the generator stays this record's own.
    virtual void Assign(const TSignature& Source);
    // Leaves the Signature element in Gerador; true when no alert was recorded.
    bool EscreverXml();
};

}  // namespace nfe::model

/*
 * Writes a fixed XML-DSig Signature element through Gerador: C14N canonicalisation, RSA-SHA1
 * signing, the enveloped and C14N transforms and a SHA-1 digest. The stored URI, digest, signature
 * value and certificate are its only variable parts. Assign copies those four texts between
 * records.
 */
#include "Signature.h"

namespace nfe::model {

namespace {
constexpr std::string_view DSigNamespace = "http://www.w3.org/2000/09/xmldsig#";
constexpr std::string_view C14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr std::string_view RsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr std::string_view Enveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr std::string_view Sha1 = "http://www.w3.org/2000/09/xmldsig#sha1";

// The trailing "/" makes the group written from this text a self-closing tag, for example
// Transform Algorithm="…" /.
std::string EmptyWith(std::string_view element, std::string_view algorithm) {
    return std::string(element) + " Algorithm=\"" + std::string(algorithm) + "\" /";
}
}  // namespace

void TSignature::Assign(const TSignature& Source) {
    // Guards against self-assignment; Gerador is never copied.
    if (&Source == this) return;
    URI = Source.URI;
    DigestValue = Source.DigestValue;
    SignatureValue = Source.SignatureValue;
    X509Certificate = Source.X509Certificate;
}

bool TSignature::EscreverXml() {
    // Output is cleared too, so each call leaves exactly one Signature element.
    Gerador.LimparArquivo();
    Gerador.LimparAlertas();  // the answer is about this writing only
    Gerador.wGrupo("Signature xmlns=\"" + std::string(DSigNamespace) + "\"");
    Gerador.wGrupo("SignedInfo");
    Gerador.wGrupo(EmptyWith("CanonicalizationMethod", C14N));
    Gerador.wGrupo(EmptyWith("SignatureMethod", RsaSha1));
    // The URI is an attribute: its quotes and markup are escaped like a field's.
    std::string uri;
    // Apostrophe and '>' are left as they are, since the attribute is double-quoted; "#NFe1&2"
    // becomes "#NFe1&amp;2".
    for (char c : URI) {
        switch (c) {
            case '&': uri += "&amp;"; break;
            case '<': uri += "&lt;"; break;
            case '"': uri += "&quot;"; break;
            default: uri += c;
        }
    }
    Gerador.wGrupo("Reference URI=\"" + uri + "\"");
    Gerador.wGrupo("Transforms");
    Gerador.wGrupo(EmptyWith("Transform", Enveloped));
    Gerador.wGrupo(EmptyWith("Transform", C14N));
    Gerador.wGrupo("/Transforms");
    Gerador.wGrupo(EmptyWith("DigestMethod", Sha1));
    Gerador.wCampo("XS17", "DigestValue", 1, 999, 1, DigestValue, "Digest Value");
    Gerador.wGrupo("/Reference");
    Gerador.wGrupo("/SignedInfo");
    Gerador.wCampo("XS18", "SignatureValue", 1, 999, 1, SignatureValue, "Signature Value");
    Gerador.wGrupo("KeyInfo");
    Gerador.wGrupo("X509Data");
    Gerador.wCampo("XS21", "X509Certificate", 1, 999, 1, X509Certificate, "X509 Certificate");
    Gerador.wGrupo("/X509Data");
    Gerador.wGrupo("/KeyInfo");
    Gerador.wGrupo("/Signature");
    // True when Gerador recorded no alert during this writing.
    return Gerador.ListaDeAlertas.empty();
}

}  // namespace nfe::model

// Shared by the NF-e reader tests: read a fixture or an inline text into a
// fresh TNFe, and build a minimal note around the groups a test is about.
#pragma once

#include "NFe.XmlReader.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace nfe::xml::teste {

// The amount as a currency field holds it, for comparing with EXPECT_EQ.
inline runtime::Currency Cur(double v) { return runtime::Currency::FromDouble(v); }

inline std::string TextoFixture(const std::string& nome) {
    std::ifstream f(std::string(NFE_FIXTURE_DIR) + "/reader/" + nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The note and its reader, kept together so the model outlives the reading.
struct TNotaLida {
    nfe::model::TNFe NFe;
    TNFeXmlReader Leitor{&NFe};

    explicit TNotaLida(std::string texto) { Leitor.TextoXml = std::move(texto); }
    bool Ler() { return Leitor.LerDocumento(); }
};

inline std::unique_ptr<TNotaLida> LerTexto(const std::string& texto) {
    auto nota = std::make_unique<TNotaLida>(texto);
    nota->Ler();
    return nota;
}

inline std::unique_ptr<TNotaLida> LerFixture(const std::string& nome) {
    return LerTexto(TextoFixture(nome));
}

// A bare NFe whose infNFe holds the given groups.
inline std::string Nota(const std::string& corpo, const std::string& versao = "4.00") {
    return "<NFe><infNFe Id=\"NFe35240512345678000195550010000123451876543210\" versao=\"" + versao +
           "\">" + corpo + "</infNFe></NFe>";
}

// A note with one item whose imposto holds the given groups.
inline std::string NotaComImposto(const std::string& imposto, const std::string& ide = "<ide><tpNF>1</tpNF></ide>",
                                  const std::string& versao = "4.00") {
    return Nota(ide + "<det nItem=\"1\"><prod><cProd>X</cProd></prod><imposto>" + imposto + "</imposto></det>",
                versao);
}

}  // namespace nfe::xml::teste

// What the tests of the attribute bound write and expect.
#pragma once

#include <string>

namespace nfe::xml::teste {

// n attributes a0="u" a1="u" ...; named "xmlns:p", n namespace declarations;
// with aspas '\'', a0='u' a1='u' ...
inline std::string Atributos(int n, const std::string& nome = "a", const std::string& valor = "u",
                             char aspas = '"') {
    std::string r;
    for (int i = 0; i < n; ++i) r += " " + nome + std::to_string(i) + "=" + aspas + valor + aspas;
    return r;
}

inline const std::string MensagemAtributos =
    "Elemento XML com mais de 64 atributos e declarações de namespace excede o limite de um elemento de NF-e";

}  // namespace nfe::xml::teste

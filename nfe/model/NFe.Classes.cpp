/*
 * Gives the document root its Brazil defaults for both addresses and extracts the 44-character
 * access key from an infNFe Id, either loosely (drop a leading letter prefix, keep up to 44
 * characters) or exactly (an optional three-letter prefix, then exactly 44 digits).
 */
#include "NFe.Classes.h"

#include "TextRoutines.h"

#include <algorithm>

namespace nfe::model {

TNFe::TNFe() {
    emit.enderEmit.xPais = "BRASIL";
    emit.enderEmit.cPais = 1058;
    dest.enderDest.xPais = "BRASIL";
    dest.enderDest.cPais = 1058;
}

std::string ChaveAcessoDoId(std::string_view id) {
    constexpr std::size_t TamanhoPrefixo = 3;
    constexpr std::size_t TamanhoChave = 44;
    const bool comPrefixo =
        !id.empty() && ((id[0] >= 'A' && id[0] <= 'Z') || (id[0] >= 'a' && id[0] <= 'z'));
    // Only the first character is tested, so "ABC123" yields "123", and a lone "N" yields an empty
    // key.
    if (comPrefixo) id.remove_prefix(std::min(TamanhoPrefixo, id.size()));
    return std::string(id.substr(0, TamanhoChave));
}

std::optional<std::string> ChaveAcessoExataDoId(std::string_view id) {
    constexpr std::size_t TamanhoChave = 44;
    if (id.size() == TamanhoChave + 3 && EhLetra(id[0]) && EhLetra(id[1]) && EhLetra(id[2])) id.remove_prefix(3);
    // "NFe" followed by 44 digits gives the 44 digits; 44 characters with any non-digit give
    // nullopt.
    if (id.size() != TamanhoChave || !TextoNumerico(id)) return std::nullopt;
    return std::string(id);
}

}  // namespace nfe::model

// Reading a constant text table at a member's ordinal.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace nfe::model {

// The entry at the member's ordinal; a value beyond the table gives the empty
// text rather than reading past it.
template <class E>
std::string TextoDaTabela(std::span<const std::string_view> tabela, E membro) {
    const auto indice = static_cast<std::size_t>(membro);
    return indice < tabela.size() ? std::string(tabela[indice]) : std::string();
}

}  // namespace nfe::model

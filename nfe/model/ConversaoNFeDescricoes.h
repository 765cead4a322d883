// The description text of the NF-e vehicle and weapon codes, and the name of
// the origin of a process reference.
#pragma once

#include "ConversaoNFeTipos.h"

#include <string>

namespace nfe::model {

std::string DescricaoTipoOperacao(TTipoOperacao valor);
std::string DescricaoCondicaoVeiculo(TCondicaoVeiculo valor);
std::string DescricaoTipoArma(TTipoArma valor);

// "SEFAZ" for proc0 ... "OUTROS" for proc9.
std::string IndProcParaDescricao(TIndProc valor);

}  // namespace nfe::model

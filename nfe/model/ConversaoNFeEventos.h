// The NF-e family's reading of event codes.
#pragma once

#include "DFe.ConversaoEventos.h"

#include <string_view>

namespace nfe::model {

// Lenient: letter case is ignored and a code outside the NF-e list gives
// teNaoMapeado with ok false. "110112" is teCancSubst for the NF-e.
TDFeTipoEvento CodigoParaTipoEventoNFe(bool& ok, std::string_view codigo);

}  // namespace nfe::model

// The description text of each member of several DF-e enumerations, as
// screens and printed documents show it. Some texts end with a blank; it is
// part of the text.
#pragma once

#include "DFe.ConversaoTipos.h"

#include <string>

namespace nfe::model {

std::string DescricaoOrigemMercadoria(TOrigemMercadoria valor);
std::string DescricaoCSTIcms(TCSTIcms valor);
std::string DescricaoCSOSNIcms(TCSOSNIcms valor);
std::string DescricaoCSTPis(TCSTPis valor);
std::string DescricaoModal(TModal valor);
std::string DescricaoIndIncentivo(TindIncentivo valor);
std::string DescricaoCodigoMP(TCodigoMP valor);
// The COFINS situations read as the PIS situation at the same ordinal.
std::string DescricaoCSTCofins(TCSTCofins valor);

}  // namespace nfe::model

// Compatibility routines: a private copy of the locale format settings, a
// bounded C-string copy and a pause.
#pragma once

#include "RunTime.h"

#include <cstddef>

namespace nfe::model {

void ObterFormatoPadrao(runtime::TFormatSettings& AFormatSettings);
// Copies at most AMaxLen bytes of the zero-terminated ASource and terminates
// ADestino, which must hold AMaxLen + 1 bytes.
void CopiarPChar(char* ADestino, const char* ASource, std::size_t AMaxLen);
void Dormir(unsigned int AMilissegundos);

}  // namespace nfe::model

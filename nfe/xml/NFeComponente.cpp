/*
 * Builds the component with its single document collection, which is handed a pointer back to the
 * component.
 */
#include "NFeComponente.h"

#include "NFeNotasFiscais.h"

namespace nfe::xml {

TNFeComponente::TNFeComponente() : FNotasFiscais(std::make_unique<TNotasFiscais>(this)) {}

TNFeComponente::~TNFeComponente() = default;

}  // namespace nfe::xml

/*
 * The constructor puts an empty list in origComb through DefinirOrigComb, so origComb is never
 * null after construction.
 */
#include "NFe.Classes.Prod.h"

#include <utility>

namespace nfe::model {

TComb::TComb() {
    DefinirOrigComb(std::make_unique<TorigCombCollection>());
}

void TComb::DefinirOrigComb(std::unique_ptr<TorigCombCollection> lista) {
    if (lista) origComb = std::move(lista);
}

void TProd::DefinirCFOP(const std::string& valor) {
    CFOP = valor;
}

}  // namespace nfe::model

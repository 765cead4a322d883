#include "NFe.Classes.h"

namespace nfe::model {

TNFe::TNFe() {
    emit.enderEmit.xPais = "BRASIL";
    emit.enderEmit.cPais = 1058;
    dest.enderDest.xPais = "BRASIL";
    dest.enderDest.cPais = 1058;
}

}  // namespace nfe::model

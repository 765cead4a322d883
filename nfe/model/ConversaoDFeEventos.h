// Event codes and names, the schema of a distributed document, and the
// registry through which each DF-e family reads its own event codes (one code
// can stand for different events in different families).
#pragma once

#include "DFe.ConversaoEventos.h"

#include <string>
#include <string_view>

namespace nfe::model {

// One family's reading of an event code: ok tells whether the code is known.
using TStrToTpEventoDFe = TDFeTipoEvento (*)(bool& ok, std::string_view codigo);

// The six-digit code of the event type ("110111" for teCancelamento).
std::string TipoEventoParaCodigo(TDFeTipoEvento tipo);
// The event's name ("Cancelamento"); the empty text for a type without one.
std::string TipoEventoParaNome(TDFeTipoEvento tipo);

// The schema named by a text such as "resNFe_v1.01" or "schprocNFe"; raises
// Exception when no schema has that name.
TSchemaDFe TextoParaSchemaDFe(std::string_view texto);

// Adds a family's event-code reading under the family name (letter case is
// ignored); a name already present keeps its first reading. The NF-e reading
// is present under "NFe" from the start.
void RegistrarConversorTipoEvento(TStrToTpEventoDFe conversor, std::string_view familia);
// Reads an event code with the family's reading; a family nothing registered
// gives teNaoMapeado with ok false.
TDFeTipoEvento CodigoParaTipoEventoDFe(bool& ok, std::string_view codigo, std::string_view familia);

}  // namespace nfe::model

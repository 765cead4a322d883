// The fixed table of the monophasic PIS/COFINS classification: each entry names an
// inclusive NCM range (compared as text) and the values written to the rows in it.
#pragma once

#include <array>

namespace app {

// One entry of the classification table.
struct RegraMonofasica {
    const char* NcmInicial;  // lower bound, eight digits, inclusive
    const char* NcmFinal;    // upper bound, inclusive (equal to the lower one for a single code)
    const char* Mono;        // flag written to MONO: "S" or "A"
    const char* CstE;        // entry CST
    const char* CstS;        // exit CST
    const char* Lei;         // legal-basis text written to LEI
};

// In order of application: a later entry overwrites an earlier one on shared codes.
extern const std::array<RegraMonofasica, 95> TabelaMonofasica;

}  // namespace app

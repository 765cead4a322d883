/*
 * Implements the DF-e table conversions declared in DFe.Conversao.h. Each CodigoDe… reads its
 * Codigos table at the member's ordinal through TextoDaTabela. Each TentarCodigoPara… builds an
 * ordinal table with TabelaOrdinal and calls TryCodeToMember. Each CodigoPara… uses the same table
 * through StrictCodeToMember, passing the enumeration's name for the error text. GrupoDeCSOSNIcms
 * reads a local table kept parallel to CodigosCSOSNIcms.
 */
#include "DFe.Conversao.h"

#include "CodeLookup.h"
#include "TextoDaTabela.h"

#include <cstddef>

namespace nfe::model {

namespace {

template <class E, std::size_t N>
bool Tentar(const std::array<std::string_view, N>& codigos, std::string_view codigo, E& valor) {
    bool ok = false;
    // The result is held apart and copied only on success, so a failed lookup leaves the caller's
    // value untouched. For example, TentarCodigoParaTipoAmbiente("2", v) sets v to taHomologacao
    // (ordinal 1), while "3" matches nothing and v keeps its old value.
    const E encontrado = TryCodeToMember(TabelaOrdinal<E>(codigos), codigo, ok);
    if (ok) valor = encontrado;
    return ok;
}

// E cannot be deduced from the arguments, so each caller names it, as in Exigir<TtpEnteGov>.
template <class E, std::size_t N>
E Exigir(const std::array<std::string_view, N>& codigos, std::string_view codigo,
         std::string_view enumeracao) {
    // enumeracao only feeds the error text. The table is built the same way Tentar builds it, so
    // both accept exactly the same codes.
    return StrictCodeToMember(TabelaOrdinal<E>(codigos), codigo, enumeracao);
}

// One entry per CSOSN, in the order of CodigosCSOSNIcms. Ordinals 3 ("103"), 7 ("300") and 8
// ("400") map to "102", ordinal 6 ("203") maps to "202", and the empty first code stays empty.
constexpr std::array GruposCSOSNIcms{""sv,    "101"sv, "102"sv, "102"sv, "201"sv, "202"sv,
                                     "202"sv, "102"sv, "102"sv, "500"sv, "900"sv};
// Guards the pairing: a CSOSN added to CodigosCSOSNIcms without a group stops the build.
static_assert(GruposCSOSNIcms.size() == CodigosCSOSNIcms.size());

}  // namespace

std::string CodigoDeTipoImpressao(TDFeTipoImpressao v) { return TextoDaTabela(CodigosDFeTipoImpressao, v); }
std::string CodigoDeTipoAmbiente(TDFeTipoAmbiente v) { return TextoDaTabela(CodigosDFeTipoAmbiente, v); }
std::string CodigoDeProcessoEmissao(TDFeProcessoEmissao v) { return TextoDaTabela(CodigosDFeProcessoEmissao, v); }
std::string CodigoDeIndicadorEx(TIndicadorEx v) { return TextoDaTabela(CodigosIndicadorEx, v); }
std::string CodigoDeTipoNFe(TTipoNFe v) { return TextoDaTabela(CodigosTipoNFe, v); }
std::string CodigoDeOrigemMercadoria(TOrigemMercadoria v) { return TextoDaTabela(CodigosOrigemMercadoria, v); }
// CodigosCSTIcms repeats codes, so this direction is many-to-one: ordinals 14, 15 and 18 all give
// "90".
std::string CodigoDeCSTIcms(TCSTIcms v) { return TextoDaTabela(CodigosCSTIcms, v); }
std::string CodigoDeCSOSNIcms(TCSOSNIcms v) { return TextoDaTabela(CodigosCSOSNIcms, v); }
std::string CodigoDeCSTPis(TCSTPis v) { return TextoDaTabela(CodigosCSTPis, v); }
// CodigosCSTCofins is a copy of CodigosCSTPis, so COFINS and PIS members of equal ordinal give the
// same code.
std::string CodigoDeCSTCofins(TCSTCofins v) { return TextoDaTabela(CodigosCSTCofins, v); }
std::string CodigoDeTpIntegra(TtpIntegra v) { return TextoDaTabela(CodigosTpIntegra, v); }
std::string CodigoDeIndIEDest(TindIEDest v) { return TextoDaTabela(CodigosIndIEDest, v); }
std::string CodigoDeRegTribISSQN(TRegTribISSQN v) { return TextoDaTabela(CodigosRegTribISSQN, v); }
std::string CodigoDeIndIncentivo(TindIncentivo v) { return TextoDaTabela(CodigosIndIncentivo, v); }
std::string CodigoDeTpEnteGov(TtpEnteGov v) { return TextoDaTabela(CodigosTpEnteGov, v); }
std::string CodigoDeTpOperGov(TtpOperGov v) { return TextoDaTabela(CodigosTpOperGov, v); }
std::string CodigoDeCSTIBSCBS(TCSTIBSCBS v) { return TextoDaTabela(CodigosCSTIBSCBS, v); }
std::string CodigoDeCCredPres(TcCredPres v) { return TextoDaTabela(CodigosCCredPres, v); }
std::string CodigoDeIndAceitacao(TIndAceitacao v) { return TextoDaTabela(CodigosIndAceitacao, v); }

// csosn900 (ordinal 10) gives "900", and the member of ordinal 7 gives "102".
std::string GrupoDeCSOSNIcms(TCSOSNIcms v) { return TextoDaTabela(GruposCSOSNIcms, v); }

bool TentarCodigoParaTipoAmbiente(std::string_view c, TDFeTipoAmbiente& v) {
    return Tentar(CodigosDFeTipoAmbiente, c, v);
}
bool TentarCodigoParaTpEnteGov(std::string_view c, TtpEnteGov& v) {
    return Tentar(CodigosTpEnteGov, c, v);
}
bool TentarCodigoParaTpOperGov(std::string_view c, TtpOperGov& v) {
    return Tentar(CodigosTpOperGov, c, v);
}
bool TentarCodigoParaCSTIBSCBS(std::string_view c, TCSTIBSCBS& v) {
    return Tentar(CodigosCSTIBSCBS, c, v);
}
bool TentarCodigoParaCCredPres(std::string_view c, TcCredPres& v) {
    return Tentar(CodigosCCredPres, c, v);
}
bool TentarCodigoParaIndAceitacao(std::string_view c, TIndAceitacao& v) {
    return Tentar(CodigosIndAceitacao, c, v);
}

// Unlike the TentarCodigoPara… form, no flag comes back; a code outside the table is handled
// inside StrictCodeToMember.
TDFeTipoAmbiente CodigoParaTipoAmbiente(std::string_view c) {
    return Exigir<TDFeTipoAmbiente>(CodigosDFeTipoAmbiente, c, "TDFeTipoAmbiente");
}
TtpEnteGov CodigoParaTpEnteGov(std::string_view c) {
    return Exigir<TtpEnteGov>(CodigosTpEnteGov, c, "TtpEnteGov");
}
TtpOperGov CodigoParaTpOperGov(std::string_view c) {
    return Exigir<TtpOperGov>(CodigosTpOperGov, c, "TtpOperGov");
}
TCSTIBSCBS CodigoParaCSTIBSCBS(std::string_view c) {
    return Exigir<TCSTIBSCBS>(CodigosCSTIBSCBS, c, "TCSTIBSCBS");
}
TcCredPres CodigoParaCCredPres(std::string_view c) {
    return Exigir<TcCredPres>(CodigosCCredPres, c, "TcCredPres");
}
TIndAceitacao CodigoParaIndAceitacao(std::string_view c) {
    return Exigir<TIndAceitacao>(CodigosIndAceitacao, c, "TIndAceitacao");
}

}  // namespace nfe::model

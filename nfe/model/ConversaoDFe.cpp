/*
 * Builds one position-paired table per DF-e field at compile time and sends each named conversion
 * through the lenient lookups of CodeLookup.h. Every reader therefore ignores letter case, lets
 * the last match win, and falls back to the table's first value with ok false. Most tables come
 * from TabelaOrdinal, which pairs code i with member i. The ISSQN regime table lists its values
 * explicitly. The IBGE lookup walks two parallel arrays of federative units.
 */
#include "ConversaoDFe.h"

#include "CodeLookup.h"

#include <cstddef>

namespace nfe::model {

namespace {

// The read codes of TCSTIcms, members cstVazio .. cst61 in member order.
constexpr std::array CodigosLidosCSTIcms{
    ""sv,   "00"sv, "10"sv, "20"sv, "30"sv, "40"sv,     "41"sv,     "45"sv,    "50"sv,
    "51"sv, "60"sv, "70"sv, "80"sv, "81"sv, "90"sv,     "91"sv,     "SN"sv,    "10part"sv,
    "90part"sv,     "41rep"sv,      "60rep"sv,          "02"sv,     "15"sv,    "53"sv, "61"sv};
// Holds one code per member from cstVazio to cst61, because TabelaOrdinal pairs code i with member
// i; adding or dropping a code here stops compilation.
static_assert(CodigosLidosCSTIcms.size() == cst61 + 1);

// "0" comes first so that an unknown code falls on RTISSNenhum.
constexpr std::array CodigosCRegTrib{"0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv};
// The values are written out rather than taken by ordinal, so "0" pairs with RTISSNenhum. Position
// 0 is what an unmatched text returns: for example, "9" gives RTISSNenhum with ok false.
constexpr std::array ValoresCRegTrib{RTISSNenhum,
                                     RTISSMicroempresaMunicipal,
                                     RTISSEstimativa,
                                     RTISSSociedadeProfissionais,
                                     RTISSCooperativa,
                                     RTISSMEI,
                                     RTISSMEEPP};

// Each ordinal table pairs code i with member i of its enumeration, so these code arrays must stay
// in member order.
constexpr auto TabTpImp = TabelaOrdinal<TDFeTipoImpressao>(CodigosDFeTipoImpressao);
constexpr auto TabTpEmis = TabelaOrdinal<TDFeTipoEmissao>(CodigosDFeTipoEmissao);
constexpr auto TabTpAmb = TabelaOrdinal<TDFeTipoAmbiente>(CodigosDFeTipoAmbiente);
constexpr auto TabProcEmi = TabelaOrdinal<TDFeProcessoEmissao>(CodigosDFeProcessoEmissao);
constexpr auto TabOrig = TabelaOrdinal<TOrigemMercadoria>(CodigosOrigemMercadoria);
constexpr auto TabCSOSN = TabelaOrdinal<TCSOSNIcms>(CodigosCSOSNIcms);
constexpr auto TabCSTICMSLido = TabelaOrdinal<TCSTIcms>(CodigosLidosCSTIcms);
constexpr auto TabCSTPIS = TabelaOrdinal<TCSTPis>(CodigosCSTPis);
constexpr auto TabCSTCOFINS = TabelaOrdinal<TCSTCofins>(CodigosCSTCofins);
constexpr auto TabCRegTrib = Tabela(CodigosCRegTrib, ValoresCRegTrib);
constexpr auto TabIndIEDest = TabelaOrdinal<TindIEDest>(CodigosIndIEDest);
constexpr auto TabIndIncentivo = TabelaOrdinal<TindIncentivo>(CodigosIndIncentivo);
constexpr auto TabSituacaoDFe = TabelaOrdinal<TSituacaoDFe>(CodigosSituacaoDFe);
constexpr auto TabModal = TabelaOrdinal<TModal>(CodigosModal);
constexpr auto TabTpIntegra = TabelaOrdinal<TtpIntegra>(CodigosTpIntegra);
constexpr auto TabIndicadorEx = TabelaOrdinal<TIndicadorEx>(CodigosIndicadorEx);
constexpr auto TabTpNF = TabelaOrdinal<TTipoNFe>(CodigosTipoNFe);

}  // namespace

// Wraps caller spans as an int table. valores must be non-empty and at least as long as codigos,
// since a match reads valores[i] and no match reads valores[0].
int CodigoParaEnumerado(bool& ok, std::string_view codigo, std::span<const std::string_view> codigos,
                        std::span<const int> valores) {
    return LenientCodeToMember(TCodeTable<int>{codigos, valores}, codigo, ok);
}

// Returns the code paired with the last occurrence of valor, and the empty text when valor is
// absent. The scan runs over valores and indexes codigos, so codigos must be at least as long.
std::string EnumeradoParaCodigo(int valor, std::span<const std::string_view> codigos,
                                std::span<const int> valores) {
    return LenientMemberToCode(TCodeTable<int>{codigos, valores}, valor);
}

TDFeTipoImpressao CodigoParaTpImp(bool& ok, std::string_view c) { return LenientCodeToMember(TabTpImp, c, ok); }
TDFeTipoEmissao CodigoParaTpEmis(bool& ok, std::string_view c) { return LenientCodeToMember(TabTpEmis, c, ok); }
TDFeTipoAmbiente CodigoParaTpAmb(bool& ok, std::string_view c) { return LenientCodeToMember(TabTpAmb, c, ok); }
TDFeProcessoEmissao CodigoParaProcEmi(bool& ok, std::string_view c) { return LenientCodeToMember(TabProcEmi, c, ok); }
TOrigemMercadoria CodigoParaOrig(bool& ok, std::string_view c) { return LenientCodeToMember(TabOrig, c, ok); }
TCSOSNIcms CodigoParaCSOSN(bool& ok, std::string_view c) { return LenientCodeToMember(TabCSOSN, c, ok); }
// For example, "10PART" matches "10part" at position 17 and gives that member. An unknown code
// gives cstVazio, position 0, with ok false.
TCSTIcms CodigoParaCSTICMS(bool& ok, std::string_view c) { return LenientCodeToMember(TabCSTICMSLido, c, ok); }
TCSTPis CodigoParaCSTPIS(bool& ok, std::string_view c) { return LenientCodeToMember(TabCSTPIS, c, ok); }
TCSTCofins CodigoParaCSTCOFINS(bool& ok, std::string_view c) { return LenientCodeToMember(TabCSTCOFINS, c, ok); }
// For example, "3" gives RTISSSociedadeProfissionais with ok true.
TRegTribISSQN CodigoParaCRegTrib(bool& ok, std::string_view c) { return LenientCodeToMember(TabCRegTrib, c, ok); }
TindIEDest CodigoParaIndIEDest(bool& ok, std::string_view c) { return LenientCodeToMember(TabIndIEDest, c, ok); }
TindIncentivo CodigoParaIndIncentivo(bool& ok, std::string_view c) { return LenientCodeToMember(TabIndIncentivo, c, ok); }
TSituacaoDFe CodigoParaSituacaoDFe(bool& ok, std::string_view c) { return LenientCodeToMember(TabSituacaoDFe, c, ok); }
TModal CodigoParaModal(bool& ok, std::string_view c) { return LenientCodeToMember(TabModal, c, ok); }
TtpIntegra CodigoParaTpIntegra(bool& ok, std::string_view c) { return LenientCodeToMember(TabTpIntegra, c, ok); }
TIndicadorEx CodigoParaIndicadorEx(bool& ok, std::string_view c) { return LenientCodeToMember(TabIndicadorEx, c, ok); }
TTipoNFe CodigoParaTpNF(bool& ok, std::string_view c) { return LenientCodeToMember(TabTpNF, c, ok); }

// With an ordinal table, the code kept is the one at the member's ordinal, unless a later position
// holds the same member.
std::string TpEmisParaCodigo(TDFeTipoEmissao v) { return LenientMemberToCode(TabTpEmis, v); }
std::string TpAmbParaCodigo(TDFeTipoAmbiente v) { return LenientMemberToCode(TabTpAmb, v); }
std::string CSOSNParaCodigo(TCSOSNIcms v) { return LenientMemberToCode(TabCSOSN, v); }
// Only the members that have a read code write one.
std::string CSTICMSParaCodigo(TCSTIcms v) { return v <= cst61 ? CodigoDeCSTIcms(v) : std::string(); }
std::string TpNFParaCodigo(TTipoNFe v) { return LenientMemberToCode(TabTpNF, v); }

// Linear search over the parallel arrays, where the first match wins. For example, 35 sits at
// position 24, which gives "SP".
std::string CodigoIBGEParaUF(int codigo) {
    for (std::size_t i = 0; i < CodigosIBGEUF.size(); ++i)
        if (CodigosIBGEUF[i] == codigo) return std::string(SiglasUF[i]);
    // Any number not in CodigosIBGEUF, such as 0 or a negative number, gives the empty text.
    return {};
}

}  // namespace nfe::model

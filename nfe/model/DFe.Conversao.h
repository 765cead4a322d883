// The DF-e family's enumerations with their static code tables (one code per
// member, indexed by ordinal) and the conversions that read those tables: the
// table read CodigoDe…, the exact lookup TentarCodigoPara… that never raises,
// and the raising CodigoPara… for the fields whose codes must match exactly.
//
// Tables are named Codigos + the enumeration's name without its leading T.
#pragma once

#include "DFe.ConversaoTipos.h"

#include <array>
#include <string>
#include <string_view>

namespace nfe::model {

using std::string_view_literals::operator""sv;

inline constexpr std::array CodigosDFeTipoImpressao{"0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv};
inline constexpr std::array CodigosDFeTipoAmbiente{"1"sv, "2"sv};
inline constexpr std::array CodigosDFeTipoEmissao{"1"sv, "2"sv, "3"sv, "4"sv, "5"sv,
                                                  "6"sv, "7"sv, "8"sv, "9"sv};
inline constexpr std::array CodigosDFeProcessoEmissao{"0"sv, "1"sv, "2"sv, "3"sv};
inline constexpr std::array CodigosModal{"01"sv, "02"sv, "03"sv, "04"sv, "05"sv, "06"sv};
inline constexpr std::array CodigosIndicador{"1"sv, "0"sv};
inline constexpr std::array CodigosIndicadorEx{""sv, "1"sv, "0"sv};
inline constexpr std::array CodigosSituacaoDFe{"1"sv, "2"sv, "3"sv, "4"sv};
inline constexpr std::array CodigosTipoNFe{"0"sv, "1"sv};
inline constexpr std::array CodigosOrigemMercadoria{"0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv,
                                                    "6"sv, "7"sv, "8"sv, "9"sv, ""sv};
// The codes written for each member; several members share one written code.
inline constexpr std::array CodigosCSTIcms{
    ""sv,   "00"sv, "10"sv, "20"sv, "30"sv, "40"sv, "41"sv, "45"sv, "50"sv, "51"sv, "60"sv,
    "70"sv, "80"sv, "81"sv, "90"sv, "90"sv, "SN"sv, "10"sv, "90"sv, "41"sv, "60"sv, "02"sv,
    "15"sv, "53"sv, "61"sv, "01"sv, "12"sv, "13"sv, "14"sv, "21"sv, "72"sv, "73"sv, "74"sv};
inline constexpr std::array CodigosCSOSNIcms{""sv,    "101"sv, "102"sv, "103"sv,
                                             "201"sv, "202"sv, "203"sv, "300"sv,
                                             "400"sv, "500"sv, "900"sv};
inline constexpr std::array CodigosCSTPis{
    "01"sv, "02"sv, "03"sv, "04"sv, "05"sv, "06"sv, "07"sv, "08"sv, "09"sv, "49"sv, "50"sv,
    "51"sv, "52"sv, "53"sv, "54"sv, "55"sv, "56"sv, "60"sv, "61"sv, "62"sv, "63"sv, "64"sv,
    "65"sv, "66"sv, "67"sv, "70"sv, "71"sv, "72"sv, "73"sv, "74"sv, "75"sv, "98"sv, "99"sv};
inline constexpr std::array CodigosCSTCofins = CodigosCSTPis;
inline constexpr std::array CodigosTipoRodado{"00"sv, "01"sv, "02"sv, "03"sv,
                                              "04"sv, "05"sv, "06"sv};
inline constexpr std::array CodigosTipoCarroceria{"00"sv, "01"sv, "02"sv,
                                                  "03"sv, "04"sv, "05"sv};
inline constexpr std::array CodigosTpIntegra{""sv, "1"sv, "2"sv};
inline constexpr std::array CodigosUnidTransp{"1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv};
inline constexpr std::array CodigosUnidCarga{"1"sv, "2"sv, "3"sv, "4"sv};
inline constexpr std::array CodigosTpProp{"0"sv, "1"sv, "2"sv};
inline constexpr std::array CodigosUnidMed{"00"sv, "01"sv, "02"sv, "03"sv, "04"sv, "05"sv};
inline constexpr std::array SimbolosUnidMed{"M3"sv, "KG"sv, "TON"sv, "UND"sv, "LT"sv, "MMBTU"sv};
inline constexpr std::array CodigosTipoNavegacao{"0"sv, "1"sv};
inline constexpr std::array CodigosIndIEDest{"1"sv, "2"sv, "9"sv};
inline constexpr std::array CodigosRegTribISSQN{"1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "0"sv};
inline constexpr std::array CodigosIndIncentivo{"1"sv, "2"sv};
inline constexpr std::array CodigosRegTrib{"0"sv, "1"sv};
inline constexpr std::array CodigosIndRatISSQN{"S"sv, "N"sv};
inline constexpr std::array CodigosIndRegra{"A"sv, "T"sv};
inline constexpr std::array CodigosCodigoMP{"01"sv, "02"sv, "03"sv, "04"sv, "05"sv, "10"sv,
                                            "11"sv, "12"sv, "13"sv, "15"sv, "16"sv, "17"sv,
                                            "18"sv, "19"sv, "90"sv, "99"sv};
inline constexpr std::array CodigosTpEnteGov{""sv, "1"sv, "2"sv, "3"sv, "4"sv};
inline constexpr std::array CodigosTpOperGov{""sv, "1"sv, "2"sv};
inline constexpr std::array CodigosCSTIBSCBS{
    ""sv,    "000"sv, "010"sv, "011"sv, "200"sv, "220"sv, "221"sv, "222"sv, "400"sv, "410"sv,
    "510"sv, "515"sv, "550"sv, "620"sv, "800"sv, "810"sv, "811"sv, "820"sv, "830"sv};
inline constexpr std::array CodigosCCredPres{""sv,   "01"sv, "02"sv, "03"sv, "04"sv,
                                             "05"sv, "06"sv, "07"sv, "08"sv, "09"sv,
                                             "10"sv, "11"sv, "12"sv, "13"sv};
inline constexpr std::array CodigosIndAceitacao{"0"sv, "1"sv};

// One code per member: a table shorter than its enumeration would shift codes.
static_assert(CodigosDFeTipoImpressao.size() == tiMsgEletronica + 1);
static_assert(CodigosDFeTipoAmbiente.size() == taHomologacao + 1);
static_assert(CodigosDFeTipoEmissao.size() == teOffLine + 1);
static_assert(CodigosDFeProcessoEmissao.size() == peContribuinteAplicativoFisco + 1);
static_assert(CodigosModal.size() == mdMultimodal + 1);
static_assert(CodigosIndicador.size() == tiNao + 1);
static_assert(CodigosIndicadorEx.size() == tieNao + 1);
static_assert(CodigosSituacaoDFe.size() == snEncerrado + 1);
static_assert(CodigosTipoNFe.size() == tnSaida + 1);
static_assert(CodigosOrigemMercadoria.size() == oeVazio + 1);
static_assert(CodigosCSTIcms.size() == cst74 + 1);
static_assert(CodigosCSOSNIcms.size() == csosn900 + 1);
static_assert(CodigosCSTPis.size() == pis99 + 1);
static_assert(CodigosCSTCofins.size() == cof99 + 1);
static_assert(CodigosTipoRodado.size() == trOutros + 1);
static_assert(CodigosTipoCarroceria.size() == tcSider + 1);
static_assert(CodigosTpIntegra.size() == tiPagNaoIntegrado + 1);
static_assert(CodigosUnidTransp.size() == utOutros + 1);
static_assert(CodigosUnidCarga.size() == ucOutros + 1);
static_assert(CodigosTpProp.size() == tpOutros + 1);
static_assert(CodigosUnidMed.size() == uMMBTU + 1);
static_assert(SimbolosUnidMed.size() == uMMBTU + 1);
static_assert(CodigosTipoNavegacao.size() == tnCabotagem + 1);
static_assert(CodigosIndIEDest.size() == inNaoContribuinte + 1);
static_assert(CodigosRegTribISSQN.size() == RTISSNenhum + 1);
static_assert(CodigosIndIncentivo.size() == iiNao + 1);
static_assert(CodigosRegTrib.size() == RTSimplesNacional + 1);
static_assert(CodigosIndRatISSQN.size() == irNao + 1);
static_assert(CodigosIndRegra.size() == irTruncamento + 1);
static_assert(CodigosCodigoMP.size() == mpOutros + 1);
static_assert(CodigosTpEnteGov.size() == tcgMunicipios + 1);
static_assert(CodigosTpOperGov.size() == togRecebimentoPag + 1);
static_assert(CodigosCSTIBSCBS.size() == cst830 + 1);
static_assert(CodigosCCredPres.size() == cp13 + 1);
static_assert(CodigosIndAceitacao.size() == iaAceite + 1);

// Table reads: the code at the member's ordinal (the empty text for a value
// that is not a member).
std::string CodigoDeTipoImpressao(TDFeTipoImpressao valor);
std::string CodigoDeTipoAmbiente(TDFeTipoAmbiente valor);
std::string CodigoDeProcessoEmissao(TDFeProcessoEmissao valor);
std::string CodigoDeIndicadorEx(TIndicadorEx valor);
std::string CodigoDeTipoNFe(TTipoNFe valor);
std::string CodigoDeOrigemMercadoria(TOrigemMercadoria valor);
std::string CodigoDeCSTIcms(TCSTIcms valor);  // the written code
std::string CodigoDeCSOSNIcms(TCSOSNIcms valor);
std::string CodigoDeCSTPis(TCSTPis valor);
std::string CodigoDeCSTCofins(TCSTCofins valor);
std::string CodigoDeTpIntegra(TtpIntegra valor);
std::string CodigoDeIndIEDest(TindIEDest valor);
std::string CodigoDeRegTribISSQN(TRegTribISSQN valor);
std::string CodigoDeIndIncentivo(TindIncentivo valor);
std::string CodigoDeTpEnteGov(TtpEnteGov valor);
std::string CodigoDeTpOperGov(TtpOperGov valor);
std::string CodigoDeCSTIBSCBS(TCSTIBSCBS valor);
std::string CodigoDeCCredPres(TcCredPres valor);
std::string CodigoDeIndAceitacao(TIndAceitacao valor);

// The suffix of the ICMSSN group that carries an item with this CSOSN
// ("102" for 102, 103, 300 and 400; "202" for 202 and 203).
std::string GrupoDeCSOSNIcms(TCSOSNIcms valor);

// Exact lookups: letter case matters and the first equal code wins. On no match
// they return false and leave `valor` as it was.
bool TentarCodigoParaTipoAmbiente(std::string_view codigo, TDFeTipoAmbiente& valor);
bool TentarCodigoParaTpEnteGov(std::string_view codigo, TtpEnteGov& valor);
bool TentarCodigoParaTpOperGov(std::string_view codigo, TtpOperGov& valor);
bool TentarCodigoParaCSTIBSCBS(std::string_view codigo, TCSTIBSCBS& valor);
bool TentarCodigoParaCCredPres(std::string_view codigo, TcCredPres& valor);
bool TentarCodigoParaIndAceitacao(std::string_view codigo, TIndAceitacao& valor);

// Raising conversions: the exact lookup, or EDFeException
// "Valor string inválido para <enumeração>: <código>" (the code quoted by
// runtime::MessageQuote).
TDFeTipoAmbiente CodigoParaTipoAmbiente(std::string_view codigo);
TtpEnteGov CodigoParaTpEnteGov(std::string_view codigo);
TtpOperGov CodigoParaTpOperGov(std::string_view codigo);
TCSTIBSCBS CodigoParaCSTIBSCBS(std::string_view codigo);
TcCredPres CodigoParaCCredPres(std::string_view codigo);
TIndAceitacao CodigoParaIndAceitacao(std::string_view codigo);

}  // namespace nfe::model

// The event types and document schemas belong to this module as well.
#include "DFe.ConversaoEventos.h"

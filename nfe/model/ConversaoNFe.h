// The NF-e's own enumerations with their code tables and conversions.
//
// Most conversions are lenient, like those of ConversaoDFe: letter case is
// ignored, the last matching code wins, and an unknown code gives the value at
// the first position of the table with `ok` false. Three tables do not start
// with the first member (see CodigoParaCRT and CodigoParaIndTot here, and
// CodigoParaCRegTrib). The five conversions of the payment indicator, the transit
// guide, the debit and credit note types and the Free Trade Zone presumed credit
// are strict: exact match, first match wins, an unknown code raises EDFeException.
//
// Static tables are named Codigos + the enumeration's name without its leading T.
#pragma once

#include "ConversaoDFe.h"
#include "ConversaoNFeTipos.h"

#include <array>
#include <string>
#include <string_view>

namespace nfe::model {

inline constexpr std::array CodigosIndicadorPagamento{"0"sv, "1"sv, "2"sv, ""sv};
inline constexpr std::array CodigosVersaoDF{"2.00"sv, "3.00"sv, "3.10"sv, "4.00"sv};
inline constexpr std::array CodigosFinalidadeNFe{"1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv};
inline constexpr std::array CodigosModeloDF{"55"sv, "65"sv};
inline constexpr std::array CodigosIndicadorNFe{"0"sv, "1"sv, "2"sv};
inline constexpr std::array CodigosVersaoQrCode{"0"sv, "1"sv, "2"sv, "3"sv};
inline constexpr std::array CodigosTipoOperacao{"1"sv, "2"sv, "3"sv, "0"sv};
inline constexpr std::array CodigosCondicaoVeiculo{"1"sv, "2"sv, "3"sv};
inline constexpr std::array CodigosTipoArma{"0"sv, "1"sv};
inline constexpr std::array CodigosIndEscala{"S"sv, "N"sv, ""sv};
inline constexpr std::array CodigosModalidadeFrete{"0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "9"sv};
inline constexpr std::array CodigosAutorizacao{"0"sv, "1"sv, ""sv};
inline constexpr std::array CodigosIndIntermed{""sv, "0"sv, "1"sv};
inline constexpr std::array CodigosTpAto{""sv, "08"sv, "10"sv, "12"sv, "14"sv, "15"sv};
inline constexpr std::array CodigosIndImport{"0"sv, "1"sv};
inline constexpr std::array CodigosMotRedAdRem{"1"sv, "9"sv};
inline constexpr std::array CodigosTpMotivo{"1"sv, "2"sv, "3"sv, "4"sv};
inline constexpr std::array CodigosTpGuia{""sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv};
inline constexpr std::array CodigosTpNFDebito{""sv,   "01"sv, "02"sv, "03"sv, "04"sv,
                                              "05"sv, "06"sv, "07"sv, "08"sv};
inline constexpr std::array CodigosTpNFCredito{""sv, "01"sv, "02"sv, "03"sv, "04"sv, "05"sv};
inline constexpr std::array CodigosCSTIS{""sv,    "000"sv, "100"sv, "200"sv,
                                         "300"sv, "400"sv, "500"sv, "600"sv};
inline constexpr std::array CodigosTpCredPresIBSZFM{""sv, "0"sv, "1"sv, "2"sv, "3"sv, "4"sv};

static_assert(CodigosIndicadorPagamento.size() == ipNenhum + 1);
static_assert(CodigosVersaoDF.size() == ve400 + 1);
static_assert(CodigosFinalidadeNFe.size() == fnDebito + 1);
static_assert(CodigosModeloDF.size() == moNFCe + 1);
static_assert(CodigosIndicadorNFe.size() == inSemManifestacaoSemCiencia + 1);
static_assert(CodigosVersaoQrCode.size() == veqr300 + 1);
static_assert(CodigosTipoOperacao.size() == toOutros + 1);
static_assert(CodigosCondicaoVeiculo.size() == cvSemiAcabado + 1);
static_assert(CodigosTipoArma.size() == taUsoRestrito + 1);
static_assert(CodigosIndEscala.size() == ieNenhum + 1);
static_assert(CodigosModalidadeFrete.size() == mfSemFrete + 1);
static_assert(CodigosAutorizacao.size() == taNaoInformar + 1);
static_assert(CodigosIndIntermed.size() == iiOperacaoComIntermediador + 1);
static_assert(CodigosTpAto.size() == taConvenioICMS + 1);
static_assert(CodigosIndImport.size() == iiImportado + 1);
static_assert(CodigosMotRedAdRem.size() == motOutros + 1);
static_assert(CodigosTpMotivo.size() == tmOutro + 1);
static_assert(CodigosTpGuia.size() == tpgGuiaFlorestal + 1);
static_assert(CodigosTpNFDebito.size() == tdDesenquadramentodoSN + 1);
static_assert(CodigosTpNFCredito.size() == tcTransferenciaCreditoSucessao + 1);
static_assert(CodigosCSTIS.size() == cstis600 + 1);
static_assert(CodigosTpCredPresIBSZFM.size() == tcpBensInformaticaOutros + 1);

// Lenient pairs. The members of value 255 (mbcstVazio, mdiVazio, tbVazio) are
// read from and written as the empty text.
TModBC CodigoParaModBC(bool& ok, std::string_view codigo);
std::string ModBCParaCodigo(TModBC valor);
TModBCST CodigoParaModBCST(bool& ok, std::string_view codigo);
std::string ModBCSTParaCodigo(TModBCST valor);
TMotDesICMS CodigoParaMotDesICMS(bool& ok, std::string_view codigo);
std::string MotDesICMSParaCodigo(TMotDesICMS valor);
TCSTIPI CodigoParaCSTIPI(bool& ok, std::string_view codigo);
std::string CSTIPIParaCodigo(TCSTIPI valor);
TIndProc CodigoParaIndProc(bool& ok, std::string_view codigo);
std::string IndProcParaCodigo(TIndProc valor);
// The empty text reads as crt3 (and so does an unknown code); crt3 writes "3".
TCRT CodigoParaCRT(bool& ok, std::string_view codigo);
std::string CRTParaCodigo(TCRT valor);
// An unknown code reads as itot0.
TIndTot CodigoParaIndTot(bool& ok, std::string_view codigo);
std::string IndTotParaCodigo(TIndTot valor);
TModECF CodigoParaModECF(bool& ok, std::string_view codigo);
std::string ModECFParaCodigo(TModECF valor);
TCSitTrib CodigoParaCSitTrib(bool& ok, std::string_view codigo);
std::string CSitTribParaCodigo(TCSitTrib valor);
TIdDest CodigoParaIdDest(bool& ok, std::string_view codigo);
std::string IdDestParaCodigo(TIdDest valor);
TIndFinal CodigoParaIndFinal(bool& ok, std::string_view codigo);
std::string IndFinalParaCodigo(TIndFinal valor);
TIndPres CodigoParaIndPres(bool& ok, std::string_view codigo);
std::string IndPresParaCodigo(TIndPres valor);
TTPag CodigoParaTPag(bool& ok, std::string_view codigo);
std::string TPagParaCodigo(TTPag valor);
TTBand CodigoParaTBand(bool& ok, std::string_view codigo);
std::string TBandParaCodigo(TTBand valor);
TTpViaTransp CodigoParaTpViaTransp(bool& ok, std::string_view codigo);
std::string TpViaTranspParaCodigo(TTpViaTransp valor);
TTpIntermedio CodigoParaTpIntermedio(bool& ok, std::string_view codigo);
std::string TpIntermedioParaCodigo(TTpIntermedio valor);
TIndISS CodigoParaIndISS(bool& ok, std::string_view codigo);
std::string IndISSParaCodigo(TIndISS valor);
TIndSomaPISST CodigoParaIndSomaPISST(bool& ok, std::string_view codigo);
std::string IndSomaPISSTParaCodigo(TIndSomaPISST valor);
TIndSomaCOFINSST CodigoParaIndSomaCOFINSST(bool& ok, std::string_view codigo);
std::string IndSomaCOFINSSTParaCodigo(TIndSomaCOFINSST valor);
TTpAutor CodigoParaTpAutor(bool& ok, std::string_view codigo);
std::string TpAutorParaCodigo(TTpAutor valor);
TIndOp CodigoParaIndOp(bool& ok, std::string_view codigo);
std::string IndOpParaCodigo(TIndOp valor);
TFinalidadeNFe CodigoParaFinNFe(bool& ok, std::string_view codigo);
std::string FinNFeParaCodigo(TFinalidadeNFe valor);
TModeloDF CodigoParaModeloDF(bool& ok, std::string_view codigo);
std::string ModeloDFParaCodigo(TModeloDF valor);
std::string VersaoDFParaCodigo(TVersaoDF valor);
TTipoOperacao CodigoParaTpOp(bool& ok, std::string_view codigo);
std::string TpOpParaCodigo(TTipoOperacao valor);
TCondicaoVeiculo CodigoParaCondVeic(bool& ok, std::string_view codigo);
std::string CondVeicParaCodigo(TCondicaoVeiculo valor);
TTipoArma CodigoParaTpArma(bool& ok, std::string_view codigo);
std::string TpArmaParaCodigo(TTipoArma valor);
TIndEscala CodigoParaIndEscala(bool& ok, std::string_view codigo);
std::string IndEscalaParaCodigo(TIndEscala valor);
TModalidadeFrete CodigoParaModFrete(bool& ok, std::string_view codigo);
std::string ModFreteParaCodigo(TModalidadeFrete valor);
TAutorizacao CodigoParaAutorizacao(bool& ok, std::string_view codigo);
std::string AutorizacaoParaCodigo(TAutorizacao valor);
TindIntermed CodigoParaIndIntermed(bool& ok, std::string_view codigo);
std::string IndIntermedParaCodigo(TindIntermed valor);
TtpAto CodigoParaTpAto(bool& ok, std::string_view codigo);
std::string TpAtoParaCodigo(TtpAto valor);
TindImport CodigoParaIndImport(bool& ok, std::string_view codigo);
std::string IndImportParaCodigo(TindImport valor);
TmotRedAdRem CodigoParaMotRedAdRem(bool& ok, std::string_view codigo);
std::string MotRedAdRemParaCodigo(TmotRedAdRem valor);
TtpMotivo CodigoParaTpMotivo(bool& ok, std::string_view codigo);
std::string TpMotivoParaCodigo(TtpMotivo valor);

// Strict conversions: exact match or EDFeException
// "Valor string inválido para <enumeração>: <código>" (the code quoted by
// runtime::MessageQuote). Every one of these tables holds the empty code, so
// only a present code outside the table raises.
TIndicadorPagamento CodigoParaIndPag(std::string_view codigo);
std::string CodigoDeIndPag(TIndicadorPagamento valor);
std::string IndPagParaCodigo(TIndicadorPagamento valor);
TtpGuia CodigoParaTpGuia(std::string_view codigo);
std::string CodigoDeTpGuia(TtpGuia valor);
TtpNFDebito CodigoParaTpNFDebito(std::string_view codigo);
std::string CodigoDeTpNFDebito(TtpNFDebito valor);
TtpNFCredito CodigoParaTpNFCredito(std::string_view codigo);
std::string CodigoDeTpNFCredito(TtpNFCredito valor);
TTpCredPresIBSZFM CodigoParaTpCredPresIBSZFM(std::string_view codigo);
std::string CodigoDeTpCredPresIBSZFM(TTpCredPresIBSZFM valor);

// Model and layout version.
std::string ModeloDFParaNome(TModeloDF valor);  // "NFCe" for moNFCe, else "NFe"
double VersaoDFParaNumero(TVersaoDF valor);     // 0 for a value that is not a member
// Any number maps to a version by ranges; only a number that compares with
// nothing (NaN) gives ve310 with `ok` false.
TVersaoDF NumeroParaVersaoDF(bool& ok, double numero);
double VersaoQrCodeParaNumero(TVersaoQrCode valor);  // 0 for a value that is not a member

}  // namespace nfe::model

/*
 * Builds compile-time code tables for the NF-e enumerations and generates from them the conversion
 * functions declared in ConversaoNFe.h. Most tables are code arrays that TabelaOrdinal pairs with
 * members. A few use Tabela with an explicit value array instead, because a code list skips
 * numbers, a member has the value 255, or one member stands at two codes. The static_asserts tie
 * each code array's length to its enumeration's last member, so adding a member without a code
 * stops the build. The version conversions are hand-written switches and range tests.
 */
#include "ConversaoNFe.h"

#include "CodeLookup.h"
#include "TextoDaTabela.h"

#include <cstddef>

namespace nfe::model {

namespace {

// Tables of the enumerations whose codes live only here.
constexpr std::array CodigosModBC{"0"sv, "1"sv, "2"sv, "3"sv, ""sv};
// The value array is listed beside the codes because mbcstVazio has the value 255 rather than 7,
// its position here. Each code pairs with the value at the same index, so both arrays must keep
// the same order and length.
constexpr std::array CodigosModBCST{"0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, ""sv};
constexpr std::array ValoresModBCST{mbcst0, mbcst1, mbcst2, mbcst3, mbcst4, mbcst5, mbcst6,
                                    mbcstVazio};
// The codes jump from "12" to "16" and "90", and the empty code at the end pairs with mdiVazio.
// That is why the values are spelled out, 15 of each, kept in matching order.
constexpr std::array CodigosMotDesICMS{"1"sv, "2"sv, "3"sv,  "4"sv,  "5"sv,  "6"sv,  "7"sv, "8"sv,
                                       "9"sv, "10"sv, "11"sv, "12"sv, "16"sv, "90"sv, ""sv};
constexpr std::array ValoresMotDesICMS{mdi1, mdi2,  mdi3,  mdi4,  mdi5,  mdi6,  mdi7,    mdi8,
                                       mdi9, mdi10, mdi11, mdi12, mdi16, mdi90, mdiVazio};
// The IPI codes are not in numeric order: "00", "49", "50" and "99" come first and ipi55 is last.
// An unknown code therefore reads as the member at position 0, the one paired with "00".
constexpr std::array CodigosCSTIPI{"00"sv, "49"sv, "50"sv, "99"sv, "01"sv, "02"sv, "03"sv,
                                   "04"sv, "05"sv, "51"sv, "52"sv, "53"sv, "54"sv, "55"sv};
constexpr std::array CodigosIndProc{"0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "9"sv};
// The empty text first: an absent CRT and any unknown code read as crt3.
constexpr std::array CodigosCRT{""sv, "1"sv, "2"sv, "3"sv, "4"sv};
// crt3 stands at both the empty code and "3", so either text reads as crt3.
constexpr std::array ValoresCRT{crt3, crt1, crt2, crt3, crt4};
constexpr std::array CodigosIndTot{"0"sv, "1"sv};
constexpr std::array ValoresIndTot{itot0, itot1};
constexpr std::array CodigosModECF{""sv, "2B"sv, "2C"sv, "2D"sv};
constexpr std::array CodigosCSitTrib{""sv, "N"sv, "R"sv, "S"sv, "I"sv};
constexpr std::array CodigosIdDest{"1"sv, "2"sv, "3"sv};
constexpr std::array CodigosIndFinal{"0"sv, "1"sv};
constexpr std::array CodigosIndPres{"0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "9"sv};
constexpr std::array CodigosTPag{"01"sv, "02"sv, "03"sv, "04"sv, "05"sv, "10"sv, "11"sv, "12"sv,
                                 "13"sv, "14"sv, "15"sv, "16"sv, "17"sv, "18"sv, "19"sv, "90"sv,
                                 "98"sv, "99"sv, "20"sv, "21"sv, "22"sv, "91"sv};
constexpr std::array CodigosTBand{"01"sv, "02"sv, "03"sv, "04"sv, "05"sv, "06"sv, "07"sv, "08"sv,
                                  "09"sv, "10"sv, "11"sv, "12"sv, "13"sv, "14"sv, "15"sv, "16"sv,
                                  "17"sv, "18"sv, "19"sv, "20"sv, "21"sv, "22"sv, "23"sv, "24"sv,
                                  "25"sv, "26"sv, "27"sv, "99"sv, ""sv};
// Builds the TBand values for the codes above. Position i holds the member of ordinal i up to
// tb99, and one extra slot holds tbVazio for the empty code. For example, with 29 codes the assert
// below forces tb99 + 2 == 29, so tb99 is 27. Index 27 then pairs "99" with tb99, and index 28
// pairs the empty code with tbVazio.
constexpr std::array ValoresTBand = [] {
    std::array<TTBand, tb99 + 2> valores{};
    for (std::size_t i = 0; i <= tb99; ++i) valores[i] = static_cast<TTBand>(i);
    valores[tb99 + 1] = tbVazio;
    return valores;
}();
constexpr std::array CodigosTpViaTransp{"1"sv, "2"sv, "3"sv,  "4"sv,  "5"sv,  "6"sv, "7"sv,
                                        "8"sv, "9"sv, "10"sv, "11"sv, "12"sv, "13"sv};
constexpr std::array CodigosTpIntermedio{"1"sv, "2"sv, "3"sv};
constexpr std::array CodigosIndISS{"1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv};
constexpr std::array CodigosIndSomaPISST{""sv, "0"sv, "1"sv};
constexpr std::array CodigosIndSomaCOFINSST{""sv, "0"sv, "1"sv};
// "9" sits before "8" because tau8 is the last member, as the assert below checks.
constexpr std::array CodigosTpAutor{"1"sv, "2"sv, "3"sv, "5"sv, "6"sv, "9"sv, "8"sv};
constexpr std::array CodigosIndOp{"1"sv, "2"sv, "3"sv};

// Each assert fails the build when a code array's length differs from its enumeration's last
// member plus one, for example after a member is added without a code.
static_assert(CodigosModBC.size() == mbcVazio + 1);
static_assert(CodigosCSTIPI.size() == ipi55 + 1);
static_assert(CodigosIndProc.size() == proc9 + 1);
static_assert(CodigosModECF.size() == mecf2D + 1);
static_assert(CodigosCSitTrib.size() == cstrI + 1);
static_assert(CodigosIdDest.size() == idd3 + 1);
static_assert(CodigosIndFinal.size() == ifin1 + 1);
static_assert(CodigosIndPres.size() == ipres9 + 1);
static_assert(CodigosTPag.size() == tpag91 + 1);
// TBand has no last-member bound to test, so its two arrays are checked against each other.
static_assert(CodigosTBand.size() == ValoresTBand.size());
static_assert(CodigosTpViaTransp.size() == tvt13 + 1);
static_assert(CodigosTpIntermedio.size() == tim3 + 1);
static_assert(CodigosIndISS.size() == iss7 + 1);
static_assert(CodigosIndSomaPISST.size() == isp1 + 1);
static_assert(CodigosIndSomaCOFINSST.size() == isc1 + 1);
static_assert(CodigosTpAutor.size() == tau8 + 1);
static_assert(CodigosIndOp.size() == iop3 + 1);

// TabelaOrdinal pairs the codes with members by position. Tabela takes the values explicitly for
// the enumerations whose codes skip, repeat a member or reach a 255 member.
constexpr auto TabModBC = TabelaOrdinal<TModBC>(CodigosModBC);
constexpr auto TabModBCST = Tabela(CodigosModBCST, ValoresModBCST);
constexpr auto TabMotDesICMS = Tabela(CodigosMotDesICMS, ValoresMotDesICMS);
constexpr auto TabCSTIPI = TabelaOrdinal<TCSTIPI>(CodigosCSTIPI);
constexpr auto TabIndProc = TabelaOrdinal<TIndProc>(CodigosIndProc);
constexpr auto TabCRT = Tabela(CodigosCRT, ValoresCRT);
constexpr auto TabIndTot = Tabela(CodigosIndTot, ValoresIndTot);
constexpr auto TabModECF = TabelaOrdinal<TModECF>(CodigosModECF);
constexpr auto TabCSitTrib = TabelaOrdinal<TCSitTrib>(CodigosCSitTrib);
constexpr auto TabIdDest = TabelaOrdinal<TIdDest>(CodigosIdDest);
constexpr auto TabIndFinal = TabelaOrdinal<TIndFinal>(CodigosIndFinal);
constexpr auto TabIndPres = TabelaOrdinal<TIndPres>(CodigosIndPres);
constexpr auto TabTPag = TabelaOrdinal<TTPag>(CodigosTPag);
constexpr auto TabTBand = Tabela(CodigosTBand, ValoresTBand);
constexpr auto TabTpViaTransp = TabelaOrdinal<TTpViaTransp>(CodigosTpViaTransp);
constexpr auto TabTpIntermedio = TabelaOrdinal<TTpIntermedio>(CodigosTpIntermedio);
constexpr auto TabIndISS = TabelaOrdinal<TIndISS>(CodigosIndISS);
constexpr auto TabIndSomaPISST = TabelaOrdinal<TIndSomaPISST>(CodigosIndSomaPISST);
constexpr auto TabIndSomaCOFINSST = TabelaOrdinal<TIndSomaCOFINSST>(CodigosIndSomaCOFINSST);
constexpr auto TabTpAutor = TabelaOrdinal<TTpAutor>(CodigosTpAutor);
constexpr auto TabIndOp = TabelaOrdinal<TIndOp>(CodigosIndOp);
// From here on, the tables use the code arrays that ConversaoNFe.h publishes, whose lengths that
// header already asserts.
constexpr auto TabFinNFe = TabelaOrdinal<TFinalidadeNFe>(CodigosFinalidadeNFe);
constexpr auto TabModeloDF = TabelaOrdinal<TModeloDF>(CodigosModeloDF);
constexpr auto TabVersaoDF = TabelaOrdinal<TVersaoDF>(CodigosVersaoDF);
constexpr auto TabTpOp = TabelaOrdinal<TTipoOperacao>(CodigosTipoOperacao);
constexpr auto TabCondVeic = TabelaOrdinal<TCondicaoVeiculo>(CodigosCondicaoVeiculo);
constexpr auto TabTpArma = TabelaOrdinal<TTipoArma>(CodigosTipoArma);
constexpr auto TabIndEscala = TabelaOrdinal<TIndEscala>(CodigosIndEscala);
constexpr auto TabModFrete = TabelaOrdinal<TModalidadeFrete>(CodigosModalidadeFrete);
constexpr auto TabAutorizacao = TabelaOrdinal<TAutorizacao>(CodigosAutorizacao);
constexpr auto TabIndIntermed = TabelaOrdinal<TindIntermed>(CodigosIndIntermed);
constexpr auto TabTpAto = TabelaOrdinal<TtpAto>(CodigosTpAto);
constexpr auto TabIndImport = TabelaOrdinal<TindImport>(CodigosIndImport);
constexpr auto TabMotRedAdRem = TabelaOrdinal<TmotRedAdRem>(CodigosMotRedAdRem);
constexpr auto TabTpMotivo = TabelaOrdinal<TtpMotivo>(CodigosTpMotivo);

// These five tables serve the strict conversions below.
constexpr auto TabIndPag = TabelaOrdinal<TIndicadorPagamento>(CodigosIndicadorPagamento);
constexpr auto TabTpGuia = TabelaOrdinal<TtpGuia>(CodigosTpGuia);
constexpr auto TabTpNFDebito = TabelaOrdinal<TtpNFDebito>(CodigosTpNFDebito);
constexpr auto TabTpNFCredito = TabelaOrdinal<TtpNFCredito>(CodigosTpNFCredito);
constexpr auto TabTpCredPresIBSZFM = TabelaOrdinal<TTpCredPresIBSZFM>(CodigosTpCredPresIBSZFM);

}  // namespace

// Generates the lenient reading CodigoParaX(ok, code) and the lenient writing XParaCodigo(value)
// of one enumeration from its table. The rules for case, repeated codes and unknown input all come
// from LenientCodeToMember and LenientMemberToCode.
#define NFE_PAR_LENIENTE(Campo, Tipo, Tab)                                           \
    Tipo CodigoPara##Campo(bool& ok, std::string_view c) {                           \
        return LenientCodeToMember(Tab, c, ok);                                       \
    }                                                                                 \
    std::string Campo##ParaCodigo(Tipo v) { return LenientMemberToCode(Tab, v); }

NFE_PAR_LENIENTE(ModBC, TModBC, TabModBC)
NFE_PAR_LENIENTE(ModBCST, TModBCST, TabModBCST)
NFE_PAR_LENIENTE(MotDesICMS, TMotDesICMS, TabMotDesICMS)
NFE_PAR_LENIENTE(CSTIPI, TCSTIPI, TabCSTIPI)
NFE_PAR_LENIENTE(IndProc, TIndProc, TabIndProc)
NFE_PAR_LENIENTE(CRT, TCRT, TabCRT)
NFE_PAR_LENIENTE(IndTot, TIndTot, TabIndTot)
NFE_PAR_LENIENTE(ModECF, TModECF, TabModECF)
NFE_PAR_LENIENTE(CSitTrib, TCSitTrib, TabCSitTrib)
NFE_PAR_LENIENTE(IdDest, TIdDest, TabIdDest)
NFE_PAR_LENIENTE(IndFinal, TIndFinal, TabIndFinal)
NFE_PAR_LENIENTE(IndPres, TIndPres, TabIndPres)
NFE_PAR_LENIENTE(TPag, TTPag, TabTPag)
NFE_PAR_LENIENTE(TBand, TTBand, TabTBand)
NFE_PAR_LENIENTE(TpViaTransp, TTpViaTransp, TabTpViaTransp)
NFE_PAR_LENIENTE(TpIntermedio, TTpIntermedio, TabTpIntermedio)
NFE_PAR_LENIENTE(IndISS, TIndISS, TabIndISS)
NFE_PAR_LENIENTE(IndSomaPISST, TIndSomaPISST, TabIndSomaPISST)
NFE_PAR_LENIENTE(IndSomaCOFINSST, TIndSomaCOFINSST, TabIndSomaCOFINSST)
NFE_PAR_LENIENTE(TpAutor, TTpAutor, TabTpAutor)
NFE_PAR_LENIENTE(IndOp, TIndOp, TabIndOp)
NFE_PAR_LENIENTE(FinNFe, TFinalidadeNFe, TabFinNFe)
NFE_PAR_LENIENTE(ModeloDF, TModeloDF, TabModeloDF)
NFE_PAR_LENIENTE(TpOp, TTipoOperacao, TabTpOp)
NFE_PAR_LENIENTE(CondVeic, TCondicaoVeiculo, TabCondVeic)
NFE_PAR_LENIENTE(TpArma, TTipoArma, TabTpArma)
NFE_PAR_LENIENTE(IndEscala, TIndEscala, TabIndEscala)
NFE_PAR_LENIENTE(ModFrete, TModalidadeFrete, TabModFrete)
NFE_PAR_LENIENTE(Autorizacao, TAutorizacao, TabAutorizacao)
NFE_PAR_LENIENTE(IndIntermed, TindIntermed, TabIndIntermed)
NFE_PAR_LENIENTE(TpAto, TtpAto, TabTpAto)
NFE_PAR_LENIENTE(IndImport, TindImport, TabIndImport)
NFE_PAR_LENIENTE(MotRedAdRem, TmotRedAdRem, TabMotRedAdRem)
NFE_PAR_LENIENTE(TpMotivo, TtpMotivo, TabTpMotivo)

#undef NFE_PAR_LENIENTE

std::string VersaoDFParaCodigo(TVersaoDF v) { return LenientMemberToCode(TabVersaoDF, v); }

// The enumeration name passed here is the one the exception text names when the code is not in the
// table.
TIndicadorPagamento CodigoParaIndPag(std::string_view c) {
    return StrictCodeToMember(TabIndPag, c, "TIndicadorPagamento");
}
// The payment indicator has two writers: this one indexes CodigosIndicadorPagamento through
// TextoDaTabela, while IndPagParaCodigo looks the value up in TabIndPag.
std::string CodigoDeIndPag(TIndicadorPagamento v) { return TextoDaTabela(CodigosIndicadorPagamento, v); }
std::string IndPagParaCodigo(TIndicadorPagamento v) { return LenientMemberToCode(TabIndPag, v); }

TtpGuia CodigoParaTpGuia(std::string_view c) { return StrictCodeToMember(TabTpGuia, c, "TtpGuia"); }
std::string CodigoDeTpGuia(TtpGuia v) { return TextoDaTabela(CodigosTpGuia, v); }

TtpNFDebito CodigoParaTpNFDebito(std::string_view c) {
    return StrictCodeToMember(TabTpNFDebito, c, "TtpNFDebito");
}
std::string CodigoDeTpNFDebito(TtpNFDebito v) { return TextoDaTabela(CodigosTpNFDebito, v); }

TtpNFCredito CodigoParaTpNFCredito(std::string_view c) {
    return StrictCodeToMember(TabTpNFCredito, c, "TtpNFCredito");
}
std::string CodigoDeTpNFCredito(TtpNFCredito v) { return TextoDaTabela(CodigosTpNFCredito, v); }

TTpCredPresIBSZFM CodigoParaTpCredPresIBSZFM(std::string_view c) {
    return StrictCodeToMember(TabTpCredPresIBSZFM, c, "TTpCredPresIBSZFM");
}
std::string CodigoDeTpCredPresIBSZFM(TTpCredPresIBSZFM v) { return TextoDaTabela(CodigosTpCredPresIBSZFM, v); }

std::string ModeloDFParaNome(TModeloDF v) { return v == moNFCe ? "NFCe" : "NFe"; }

double VersaoDFParaNumero(TVersaoDF v) {
    switch (v) {
        case ve200: return 2.0;
        case ve300: return 3.0;
        case ve310: return 3.1;
        case ve400: return 4.0;
    }
    return 0;
}

// The tests run in rising order, so each number lands in the first range it is below. For example,
// 2.5 or any negative number gives ve200, 3.05 gives ve300, 3.10 gives ve310, and 4.5 gives ve400.
TVersaoDF NumeroParaVersaoDF(bool& ok, double numero) {
    ok = true;
    if (numero < 3.0) return ve200;
    if (numero < 3.1) return ve300;
    if (numero < 4.0) return ve310;
    if (numero >= 4.0) return ve400;
    ok = false;  // NaN compares with nothing
    return ve310;
}

double VersaoQrCodeParaNumero(TVersaoQrCode v) {
    switch (v) {
        case veqr000: return 0;
        case veqr100: return 1;
        case veqr200: return 2;
        case veqr300: return 3;
    }
    return 0;
}

}  // namespace nfe::model

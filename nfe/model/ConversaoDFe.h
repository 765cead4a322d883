// Lenient conversions of the general DF-e fields, the generic lookup pair they
// all go through, and the federative units with their IBGE numbers.
//
// Lenient means: letter case is ignored, the last matching code wins, and a text
// that matches no code gives the value at the first position of the table with
// `ok` false. None of these raises; the caller decides whether to look at `ok`.
#pragma once

#include "DFe.Conversao.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace nfe::model {

// The generic pair: codes and values paired by position.
int CodigoParaEnumerado(bool& ok, std::string_view codigo, std::span<const std::string_view> codigos,
                        std::span<const int> valores);
std::string EnumeradoParaCodigo(int valor, std::span<const std::string_view> codigos,
                                std::span<const int> valores);

TDFeTipoImpressao CodigoParaTpImp(bool& ok, std::string_view codigo);
TDFeTipoEmissao CodigoParaTpEmis(bool& ok, std::string_view codigo);
TDFeTipoAmbiente CodigoParaTpAmb(bool& ok, std::string_view codigo);
TDFeProcessoEmissao CodigoParaProcEmi(bool& ok, std::string_view codigo);
TOrigemMercadoria CodigoParaOrig(bool& ok, std::string_view codigo);
TCSOSNIcms CodigoParaCSOSN(bool& ok, std::string_view codigo);
// Reads "91", "10part", "90part", "41rep" and "60rep" into the members that carry
// those groups; the members from cst01 on have no reading code.
TCSTIcms CodigoParaCSTICMS(bool& ok, std::string_view codigo);
TCSTPis CodigoParaCSTPIS(bool& ok, std::string_view codigo);
TCSTCofins CodigoParaCSTCOFINS(bool& ok, std::string_view codigo);
// Unknown codes give RTISSNenhum, not the first member.
TRegTribISSQN CodigoParaCRegTrib(bool& ok, std::string_view codigo);
TindIEDest CodigoParaIndIEDest(bool& ok, std::string_view codigo);
TindIncentivo CodigoParaIndIncentivo(bool& ok, std::string_view codigo);
TSituacaoDFe CodigoParaSituacaoDFe(bool& ok, std::string_view codigo);
TModal CodigoParaModal(bool& ok, std::string_view codigo);
TtpIntegra CodigoParaTpIntegra(bool& ok, std::string_view codigo);
TIndicadorEx CodigoParaIndicadorEx(bool& ok, std::string_view codigo);
TTipoNFe CodigoParaTpNF(bool& ok, std::string_view codigo);

std::string TpEmisParaCodigo(TDFeTipoEmissao valor);
std::string TpAmbParaCodigo(TDFeTipoAmbiente valor);
std::string CSOSNParaCodigo(TCSOSNIcms valor);
// The written code of members cstVazio .. cst61; the empty text from cst01 on.
std::string CSTICMSParaCodigo(TCSTIcms valor);
std::string TpNFParaCodigo(TTipoNFe valor);

// The federative units, paired by position.
inline constexpr std::array SiglasUF{
    "AC"sv, "AL"sv, "AP"sv, "AM"sv, "BA"sv, "CE"sv, "DF"sv, "ES"sv, "GO"sv,
    "MA"sv, "MT"sv, "MS"sv, "MG"sv, "PA"sv, "PB"sv, "PR"sv, "PE"sv, "PI"sv,
    "RJ"sv, "RN"sv, "RS"sv, "RO"sv, "RR"sv, "SC"sv, "SP"sv, "SE"sv, "TO"sv};
inline constexpr std::array CodigosIBGEUF{12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15,
                                          25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};
static_assert(SiglasUF.size() == 27 && CodigosIBGEUF.size() == 27);

// The abbreviation of the unit with that IBGE number; the empty text when none.
std::string CodigoIBGEParaUF(int codigo);

}  // namespace nfe::model

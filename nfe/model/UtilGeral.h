// General routines for NF-e text: decimal numbers whatever mark they use,
// emptiness tests, Brazilian number formatting, state codes, version
// comparison and a keyed scrambler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nfe::model {

// "." and "," are both decimal marks; the last one wins and earlier ones are
// dropped. Raises EConvertError "\"%s\" is an invalid float" with the
// normalised text (quoted by runtime::MessageQuote).
double TextoParaDecimal(std::string_view Texto);
// The default for an empty text or one that does not convert.
double TextoParaDecimalDef(std::string_view Texto, double ValorPadrao);
// Digits with Decimais implied decimal places ("12345", 2 -> 123.45).
double TextoParaDecimalImplicito(std::string_view Texto, std::uint16_t Decimais);

bool TextoVazio(std::string_view Texto);
bool TextoPreenchido(std::string_view Texto);
bool ValorZerado(int Valor);
bool ValorNaoZerado(int Valor);

std::string IntToStrZero(std::int64_t NumInteiro, int Tamanho);
std::string FloatMask(std::uint16_t DecimalDigits = 2, bool UseThousandSeparator = true);
std::string FormatFloatBr(double AValue);
std::string FormatFloatBr(double AValue, std::string_view AFormat);
std::string FloatToString(double AValue, char SeparadorDecimal = '.',
                          std::string_view AFormat = "");

std::string CodigoUFparaUF(int codigo);
int UFparaCodigoUF(std::string_view UF);

// Positive when the first version is higher, negative when lower, 0 when equal.
double CompararVersoes(std::string_view VersaoA, std::string_view VersaoB, char Separador = '.');

std::string StrCrypt(std::string_view AString, std::string_view StrChave);

}  // namespace nfe::model

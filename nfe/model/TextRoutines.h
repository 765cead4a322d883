// Free text routines shared by the NF-e parts: filters, padding counted in
// characters, extraction between markers, accent removal, line handling,
// character-class tests and splitting of delimited text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nfe::model {

// The replacement flag set: the empty set replaces the first occurrence only,
// case-sensitively.
enum TReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
using TReplaceFlags = unsigned;

std::string FastStringReplace(std::string_view S, std::string_view OldPattern,
                              std::string_view NewPattern, TReplaceFlags Flags);


std::string LeftStrNativeString(std::string_view AString, std::size_t ALen);
// Pad to nLen characters, or cut to the first nLen (both cut on the right).
std::string PadRight(std::string_view AString, int nLen, char Caracter = ' ');
std::string PadLeft(std::string_view AString, int nLen, char Caracter = ' ');
std::string IfEmptyThen(std::string_view AValue, std::string_view DefaultValue, bool DoTrim = true);
std::string Poem_Zeros(std::string_view Texto, int Tamanho);
std::string Poem_Zeros(std::int64_t NumInteiro, int Tamanho);

// Position (from 1) of the last, possibly overlapping, occurrence; 0 when none.
int PosicaoUltima(std::string_view SubStr, std::string_view S);
// Overlapping occurrences; 0 for an empty pattern.
int ContarOcorrencias(std::string_view S, std::string_view SubStr);

std::string OnlyNumber(std::string_view AValue);
std::string OnlyAlphaNum(std::string_view AValue);
bool TextoAlfanumerico(std::string_view S);
bool TextoNumerico(std::string_view S);
bool TextoBase64(std::string_view S);
bool EhLetra(char C);
bool EhDigito(char C);
bool EhLetraOuDigito(char C);
bool EhCaractereBase64(char C);

std::string TiraAcentos(std::string_view AString);
std::string AjustaLinhas(std::string_view Texto, int Colunas, int NumMaxLinhas = 0,
                         bool PadLinhas = false);
// Removes one final line break; an empty AQuebraLinha means CR LF.
std::string RemoverQuebraLinhaFinal(std::string_view ATexto, std::string_view AQuebraLinha = "");
std::string Space(int Tamanho);
char DetectarSeparador(std::string_view Texto, std::string_view Separadores = ";,|");
// Splits strictly at the delimiter (quoted parts may hold it), appends the
// parts to Lista and returns how many were added; 0 for an empty text.
int AdicionarSeparados(std::string_view Texto, char Delimitador, std::vector<std::string>& Lista,
                       char Aspas = '"');
std::vector<std::string> SepararEmArray(char Delimitador, std::string_view Texto);
std::string ChangeLineBreak(std::string_view AText, std::string_view NewLineBreak = ";");
// Itens is "|item1|item2|": true when an item opens the text or follows a "|" in it.
bool ContemItemDaLista(std::string_view Texto, std::string_view Itens);
std::string RetornarConteudoEntre(std::string_view Frase, std::string_view Inicio,
                                  std::string_view Fim, bool IncluiInicioFim = false);

// Trims characters with codes up to 32 from both ends, and from one end.
std::string Trim(std::string_view S);
// Trim's rule on a view, for hot paths that must not copy.
std::string_view TrimView(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);

}  // namespace nfe::model

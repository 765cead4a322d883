// Preparation of XML text before it reaches the parser (byte-order mark,
// declaration, encoding) and cleaning of text taken out of XML or HTML.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TextRoutines.h"

namespace nfe::model {

inline constexpr std::string_view CUTF8BOM = "\xEF\xBB\xBF";
inline constexpr std::string_view CUTF8DeclaracaoXML = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool IniciaComBOMUTF8(std::string_view AXML);
// True when the first 50 characters declare the UTF-8 encoding.
bool XMLDeclaraUTF8(std::string_view AXML);
// The first "<?" .. "?>" block anywhere in the text, or empty.
std::string ObtemDeclaracaoXML(std::string_view AXML);
// The declaration that opens the text: "<?xml" (any letter case), with only
// XML blanks before it, followed by a blank, "?", "<", ">" or the text's end,
// through its own "?>", which stands outside its quoted values (a value runs
// from a quote to the next one of the same kind); an empty view when the text
// opens otherwise. A declaration holds no "<" or ">", in a quoted value or
// not, so it ends at the first of them: one that meets a "<" or a ">" that is
// not its "?>" (a "?>" inside a quoted value among them), or never ends, is
// malformed (DeclaracaoXMLMalformada), and the view then runs through that
// "<" or ">", or to the text's end. A "<?" .. "?>" further on is the
// document's content (a processing instruction, or characters of a comment
// or CDATA section), never a declaration.
std::string_view DeclaracaoXMLInicial(std::string_view AXML);
// True for a declaration DeclaracaoXMLInicial found that does not end in its
// own "?>"; false for an empty view.
bool DeclaracaoXMLMalformada(std::string_view declaracao);
// The encoding that DeclaracaoXMLInicial's declaration names, lower-cased:
// after the first "encoding" (any letter case) outside its quoted values, the
// value between the quotes after "=", or, when no quoted value follows,
// whatever stands after "encoding" up to the declaration's "?>", blanks
// trimmed (so "encoding=\"\"" names "", and a value without quotes names
// itself with its "="). Nothing when there is no such declaration, it is
// malformed or it holds no "encoding" outside its quoted values.
std::optional<std::string> CodificacaoDeclaradaXML(std::string_view AXML);
// The same for a declaration DeclaracaoXMLInicial has already found, so a road
// that holds it reads it once.
std::optional<std::string> CodificacaoDaDeclaracaoXML(std::string_view declaracao);
std::string RemoverDeclaracaoXML(std::string_view AXML, bool aTodas = false);
std::string InserirDeclaracaoXMLSeNecessario(std::string_view AXML,
                                             std::string_view ADeclaracao = CUTF8DeclaracaoXML);
// The text headed by the UTF-8 declaration in place of the declaration that
// opens it (DeclaracaoXMLInicial; a malformed one is kept, after the UTF-8
// declaration, for the parser to refuse), unchanged when its head already
// declares UTF-8 (XMLDeclaraUTF8). Nothing else of the text is removed. A
// text declaring ISO-8859-1, Latin-1 or Windows-1252 has its body converted
// to UTF-8 first; a text that opens with a UTF-8 byte-order mark is UTF-8
// whatever it declares: the mark goes too, and the body is left as it is. No
// road to the parser calls it: they read a declared encoding by the rule of
// nfe::xml::LerTextoXml, which refuses what this converts.
std::string ConverteXMLtoUTF8(std::string_view AXML);
std::string ConverteXMLtoNativeString(std::string_view AXML);

// Decode: every entity or character reference decoded once. Encode (Decode
// false): "&", "<", ">", "\"" and "'" escaped.
std::string ParseText(std::string_view Texto, bool Decode = true, bool IsUTF8 = true);

// The content of the first element named Chave in raw text.
std::string SeparaDados(std::string_view AString, std::string_view Chave, bool MantemChave = false,
                        bool PermitePrefixo = true, bool AIgnoreCase = true);
std::string SeparaDadosArray(const std::vector<std::string>& AArray, std::string_view AString,
                             bool MantemChave = false, bool PermitePrefixo = true,
                             bool AIgnoreCase = true);

std::string StripHTML(std::string_view AHTMLString);
std::string ReverterFiltroTextoXML(std::string_view aTexto);
// The UTF-8 replacement of a named entity ("&amp;" .. "&uuml;"), or Entity itself.
std::string GetNamedEntity(std::string_view Entity);
std::string DecodeHTMLEntities(std::string_view S);

}  // namespace nfe::model

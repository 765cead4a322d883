#include "UtilXmlTexto.h"

#include "CodeLookup.h"
#include "CodePage.h"
#include "TextRoutines.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace nfe::model {

namespace {

struct TEntity {
    std::string_view Name;
    std::string_view Text;  // UTF-8
};

// Searched in this order; "&nbsp;" gives a plain blank.
constexpr std::array<TEntity, 58> NamedEntities{{
    {"&nbsp;", " "},       {"&amp;", "&"},        {"&lt;", "<"},         {"&gt;", ">"},
    {"&quot;", "\""},      {"&#39;", "'"},        {"&cent;", "¢"},       {"&pound;", "£"},
    {"&yen;", "¥"},        {"&euro;", "€"},       {"&copy;", "©"},       {"&reg;", "®"},
    {"&Agrave;", "À"},     {"&Aacute;", "Á"},     {"&Acirc;", "Â"},      {"&Atilde;", "Ã"},
    {"&Auml;", "Ä"},       {"&Ccedil;", "Ç"},     {"&Egrave;", "È"},     {"&Eacute;", "É"},
    {"&Ecirc;", "Ê"},      {"&Euml;", "Ë"},       {"&Igrave;", "Ì"},     {"&Iacute;", "Í"},
    {"&Icirc;", "Î"},      {"&Iuml;", "Ï"},       {"&Ograve;", "Ò"},     {"&Oacute;", "Ó"},
    {"&Ocirc;", "Ô"},      {"&Otilde;", "Õ"},     {"&Ouml;", "Ö"},       {"&Ugrave;", "Ù"},
    {"&Uacute;", "Ú"},     {"&Ucirc;", "Û"},      {"&Uuml;", "Ü"},       {"&agrave;", "à"},
    {"&aacute;", "á"},     {"&acirc;", "â"},      {"&atilde;", "ã"},     {"&auml;", "ä"},
    {"&ccedil;", "ç"},     {"&egrave;", "è"},     {"&eacute;", "é"},     {"&ecirc;", "ê"},
    {"&euml;", "ë"},       {"&igrave;", "ì"},     {"&iacute;", "í"},     {"&icirc;", "î"},
    {"&iuml;", "ï"},       {"&ograve;", "ò"},     {"&oacute;", "ó"},     {"&ocirc;", "ô"},
    {"&otilde;", "õ"},     {"&ouml;", "ö"},       {"&ugrave;", "ù"},     {"&uacute;", "ú"},
    {"&ucirc;", "û"},      {"&uuml;", "ü"},
}};

// The references ParseText decodes, each to its UTF-8 text.
constexpr std::array<TEntity, 33> ParseTextEntities{{
    {"&amp;", "&"},     {"&lt;", "<"},      {"&gt;", ">"},      {"&quot;", "\""},   {"&#39;", "'"},
    {"&#45;", "-"},     {"&aacute;", "á"},  {"&Aacute;", "Á"},  {"&acirc;", "â"},   {"&Acirc;", "Â"},
    {"&atilde;", "ã"},  {"&Atilde;", "Ã"},  {"&agrave;", "à"},  {"&Agrave;", "À"},  {"&eacute;", "é"},
    {"&Eacute;", "É"},  {"&ecirc;", "ê"},   {"&Ecirc;", "Ê"},   {"&iacute;", "í"},  {"&Iacute;", "Í"},
    {"&oacute;", "ó"},  {"&Oacute;", "Ó"},  {"&otilde;", "õ"},  {"&Otilde;", "Õ"},  {"&ocirc;", "ô"},
    {"&Ocirc;", "Ô"},   {"&uacute;", "ú"},  {"&Uacute;", "Ú"},  {"&uuml;", "ü"},    {"&Uuml;", "Ü"},
    {"&ccedil;", "ç"},  {"&Ccedil;", "Ç"},  {"&apos;", "'"},
}};

constexpr std::array<TEntity, 5> XmlEntities{{
    {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"},
}};

// Reads digits of the given base as a code point; nothing when they are not
// all digits or the number names no character.
std::optional<char32_t> ParseCodePoint(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
        if (value > 0x10FFFF) return std::nullopt;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

// When a reference of the table starts at text[i], appends its text and steps
// behind it.
template <std::size_t N>
bool AppendEntityAt(std::string_view text, std::size_t& i, const std::array<TEntity, N>& table,
                    std::string& result) {
    for (const TEntity& e : table) {
        if (text.compare(i, e.Name.size(), e.Name) == 0) {
            result.append(e.Text);
            i += e.Name.size();
            return true;
        }
    }
    return false;
}

// One walk over the text: each "&...;" found in the table is replaced once, so
// the replacement is never read again.
template <std::size_t N>
std::string DecodeOnce(std::string_view text, const std::array<TEntity, N>& table) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&' && AppendEntityAt(text, i, table, result)) continue;
        result += text[i++];
    }
    return result;
}

std::string ReplaceAllExact(std::string_view s, std::string_view from, std::string_view to) {
    return FastStringReplace(s, from, to, rfReplaceAll);
}

}  // namespace

bool IniciaComBOMUTF8(std::string_view AXML) { return AXML.substr(0, 3) == CUTF8BOM; }

bool XMLDeclaraUTF8(std::string_view AXML) {
    std::string head = runtime::Utf8Left(AXML, 50);
    for (char& c : head)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    std::size_t p = head.find("encoding");
    if (p == std::string::npos) return false;
    std::size_t u = head.find("utf-8");
    return u != std::string::npos && u > p;
}

std::string ObtemDeclaracaoXML(std::string_view AXML) {
    std::size_t p = AXML.find("<?");
    if (p == std::string_view::npos) return {};
    std::size_t q = AXML.find("?>", p + 2);
    if (q == std::string_view::npos) return {};
    return std::string(AXML.substr(p, q + 2 - p));
}

namespace {

// A declaration read from its "<?xml" at the start of the text: it runs
// through its own "?>", outside quoted values, when it ends there (Encerrada);
// else through the first "<" or ">", in a quoted value or not, or through the
// whole text. Encoding: where "encoding", in any letter case, first stands
// outside its quoted values, or npos.
struct TLeituraDeclaracao {
    std::size_t Tamanho = 0;
    bool Encerrada = false;
    std::size_t Encoding = std::string_view::npos;
};

TLeituraDeclaracao LerDeclaracao(std::string_view texto) {
    TLeituraDeclaracao lida;
    char aspa = 0;
    for (std::size_t i = 5; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '"' || c == '\'') {
            if (aspa == 0)
                aspa = c;
            else if (aspa == c)
                aspa = 0;
        } else if (c == '<' || c == '>') {
            lida.Tamanho = i + 1;
            lida.Encerrada = c == '>' && aspa == 0 && texto[i - 1] == '?';
            return lida;
        } else if (aspa == 0 && lida.Encoding == std::string_view::npos &&
                   detail::SameTextAscii(texto.substr(i, 8), "encoding")) {
            lida.Encoding = i;
        }
    }
    lida.Tamanho = texto.size();
    return lida;
}

}  // namespace

std::string_view DeclaracaoXMLInicial(std::string_view AXML) {
    std::size_t p = 0;
    while (p < AXML.size() && (AXML[p] == ' ' || AXML[p] == '\t' || AXML[p] == '\r' || AXML[p] == '\n')) ++p;
    if (AXML.size() - p < 5 || runtime::AnsiLowerCase(AXML.substr(p, 5)) != "<?xml") return {};
    // "<?xml" and a character that cannot go on a name: "<?xml-stylesheet" is
    // an instruction of its own.
    if (AXML.size() - p > 5) {
        const char depois = AXML[p + 5];
        if (depois != ' ' && depois != '\t' && depois != '\r' && depois != '\n' && depois != '?' && depois != '<' &&
            depois != '>')
            return {};
    }
    // Nothing in a declaration is a "<" or a ">", in a quoted value or not:
    // the first of them ends it, as its "?>" or as the fault. Reading on to a
    // later "?>", or taking one inside a quoted value for its end, would take
    // a note's text, or an instruction between two notes, for the end of the
    // declaration, and everything before it would be lost or misread.
    return AXML.substr(p, LerDeclaracao(AXML.substr(p)).Tamanho);
}

bool DeclaracaoXMLMalformada(std::string_view declaracao) {
    return !declaracao.empty() && !LerDeclaracao(declaracao).Encerrada;
}

std::optional<std::string> CodificacaoDeclaradaXML(std::string_view AXML) {
    return CodificacaoDaDeclaracaoXML(DeclaracaoXMLInicial(AXML));
}

std::optional<std::string> CodificacaoDaDeclaracaoXML(std::string_view declaracao) {
    const TLeituraDeclaracao lida = LerDeclaracao(declaracao);
    if (!lida.Encerrada || lida.Encoding == std::string_view::npos) return std::nullopt;
    const std::string lower = runtime::AnsiLowerCase(declaracao);
    const std::size_t p = lida.Encoding + 8;
    const std::size_t fim = lower.size() - 2;  // the declaration's "?>"
    static constexpr std::string_view Brancos = " \t\r\n";
    std::size_t v = lower.find_first_not_of(Brancos, p);
    if (v < fim && lower[v] == '=') {
        v = lower.find_first_not_of(Brancos, v + 1);
        if (v < fim && (lower[v] == '"' || lower[v] == '\'')) {
            const std::size_t fecha = lower.find(lower[v], v + 1);
            if (fecha < fim) return lower.substr(v + 1, fecha - v - 1);
        }
    }
    // No quoted value: what is written there names no encoding libxml2 reads.
    const std::size_t inicio = lower.find_first_not_of(Brancos, p);
    if (inicio >= fim) return std::string();
    const std::size_t ultimo = lower.find_last_not_of(Brancos, fim - 1);
    return lower.substr(inicio, ultimo + 1 - inicio);
}

std::string RemoverDeclaracaoXML(std::string_view AXML, bool aTodas) {
    std::string declaracao = ObtemDeclaracaoXML(AXML);
    if (declaracao.empty()) return std::string(AXML);
    return FastStringReplace(AXML, declaracao, "", aTodas ? rfReplaceAll : 0u);
}

std::string InserirDeclaracaoXMLSeNecessario(std::string_view AXML, std::string_view ADeclaracao) {
    bool wellFormed = ADeclaracao.starts_with("<?") && ADeclaracao.ends_with("?>");
    if (wellFormed && ObtemDeclaracaoXML(AXML).empty()) return std::string(ADeclaracao) + std::string(AXML);
    return std::string(AXML);
}

std::string ConverteXMLtoUTF8(std::string_view AXML) {
    if (XMLDeclaraUTF8(AXML)) return std::string(AXML);
    // A byte-order mark makes the text UTF-8 whatever it declares: the mark
    // goes with the declaration after it, and the body is only relabelled.
    const bool comMarca = IniciaComBOMUTF8(AXML);
    if (comMarca) AXML.remove_prefix(CUTF8BOM.size());
    // Only the declaration that opens the text goes: a "<?" .. "?>" further on
    // is the document's content, and cutting it out would lose data.
    // A malformed declaration is left in the text, where the parser refuses it.
    std::string_view declaracao = DeclaracaoXMLInicial(AXML);
    if (DeclaracaoXMLMalformada(declaracao)) declaracao = {};
    const std::size_t inicio = declaracao.empty() ? 0 : static_cast<std::size_t>(declaracao.data() - AXML.data());
    const std::string_view antes = AXML.substr(0, inicio);  // blanks only
    const std::string_view corpo = AXML.substr(inicio + declaracao.size());
    // A single-byte body is converted before it is relabelled, or its
    // accented letters would be invalid UTF-8 to the parser.
    const std::string encoding = comMarca ? std::string() : CodificacaoDeclaradaXML(AXML).value_or("");
    std::string r;
    r.reserve(CUTF8DeclaracaoXML.size() + AXML.size() - declaracao.size());
    r.append(CUTF8DeclaracaoXML).append(antes);
    if (encoding == "iso-8859-1" || encoding == "iso8859-1" || encoding == "iso_8859-1" || encoding == "latin1")
        r += runtime::Latin1ToUtf8(corpo);
    else if (encoding == "windows-1252" || encoding == "cp1252")
        r += runtime::DFeStr(corpo);
    else
        r.append(corpo);  // native text is UTF-8 already: NativeStringToUTF8 would copy it unchanged
    return r;
}

std::string ConverteXMLtoNativeString(std::string_view AXML) {
    return XMLDeclaraUTF8(AXML) ? runtime::UTF8ToNativeString(AXML) : std::string(AXML);
}

std::string ParseText(std::string_view Texto, bool Decode, bool IsUTF8) {
    if (!Decode) {
        std::string s = ReplaceAllExact(Texto, "&", "&amp;");
        s = ReplaceAllExact(s, "<", "&lt;");
        s = ReplaceAllExact(s, ">", "&gt;");
        s = ReplaceAllExact(s, "\"", "&quot;");
        return ReplaceAllExact(s, "'", "&#39;");
    }
    std::string native = IsUTF8 ? std::string(Texto) : runtime::DecodeToString(Texto, false);
    std::string decoded = DecodeOnce(native, ParseTextEntities);
    return IsUTF8 ? runtime::NativeStringToUTF8(decoded) : decoded;
}

std::string SeparaDados(std::string_view AString, std::string_view Chave, bool MantemChave, bool PermitePrefixo,
                        bool AIgnoreCase) {
    std::string upperText, upperName;
    std::string_view text = AString, name = Chave;
    if (AIgnoreCase) {
        upperText = runtime::AnsiUpperCase(AString);
        upperName = runtime::AnsiUpperCase(Chave);
        text = upperText;
        name = upperName;
    }
    const std::string open = std::string("<").append(name);
    const std::string close = std::string("</").append(name).append(">");
    std::size_t start = std::string_view::npos;
    for (std::size_t p = text.find(open); p != std::string_view::npos; p = text.find(open, p + 1)) {
        std::size_t after = p + open.size();
        if (after < text.size() && (text[after] == ' ' || text[after] == '>')) {
            start = p;
            break;
        }
    }
    if (start != std::string_view::npos) {
        // The closing tag is the first one behind the opening tag.
        if (MantemChave) {
            std::size_t e = text.find(close, start + open.size());
            if (e != std::string_view::npos) return std::string(AString.substr(start, e + close.size() - start));
        } else {
            std::size_t gt = text.find('>', start);
            std::size_t e = gt == std::string_view::npos ? gt : text.find(close, gt + 1);
            if (e != std::string_view::npos) return std::string(AString.substr(gt + 1, e - gt - 1));
        }
    }
    if (!PermitePrefixo) return {};
    const std::string prefixed = std::string(":").append(Chave);
    std::size_t colon = AString.find(prefixed);
    if (colon == std::string_view::npos || colon == 0) return {};
    std::size_t lt = AString.rfind('<', colon);
    if (lt == std::string_view::npos) return {};
    std::string qualified = std::string(AString.substr(lt + 1, colon - lt - 1)) + prefixed;
    return SeparaDados(AString, qualified, MantemChave, false, AIgnoreCase);
}

std::string SeparaDadosArray(const std::vector<std::string>& AArray, std::string_view AString, bool MantemChave,
                             bool PermitePrefixo, bool AIgnoreCase) {
    for (const std::string& chave : AArray) {
        std::string r = Trim(SeparaDados(AString, chave, MantemChave, PermitePrefixo, AIgnoreCase));
        if (!r.empty()) return r;
    }
    return {};
}

std::string StripHTML(std::string_view AHTMLString) {
    std::string s(AHTMLString);
    std::size_t pos = 0;
    for (;;) {
        std::size_t lt = s.find('<', pos);
        if (lt == std::string::npos) break;
        std::size_t gt = s.find('>', lt + 1);
        if (gt == std::string::npos) break;
        std::size_t inner = s.rfind('<', gt);
        if (inner != std::string::npos && inner > lt) lt = inner;
        s.erase(lt, gt - lt + 1);
        pos = lt;
    }
    return s;
}

std::string ReverterFiltroTextoXML(std::string_view aTexto) {
    std::string s(aTexto);
    if (s.find("<![CDATA[") != std::string::npos) {
        s = FastStringReplace(s, "<![CDATA[", "", 0u);
        s = FastStringReplace(s, "]]>", "", 0u);
        return Trim(s);
    }
    // One walk: the five escapes and hexadecimal character references, each
    // decoded once and to the UTF-8 form of its code point.
    std::string result;
    result.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            if (AppendEntityAt(s, i, XmlEntities, result)) continue;
            if (s.compare(i, 3, "&#x") == 0) {
                std::size_t semi = s.find(';', i + 3);
                std::size_t stop = semi == std::string::npos ? s.size() : semi;
                std::string code = Trim(std::string_view(s).substr(i + 3, stop - i - 3));
                auto cp = ParseCodePoint(code, 16);
                result += cp ? runtime::Utf8Encode(*cp) : code;
                i = semi == std::string::npos ? stop : stop + 1;
                continue;
            }
        }
        result += s[i++];
    }
    return Trim(result);
}

std::string GetNamedEntity(std::string_view Entity) {
    for (const TEntity& e : NamedEntities)
        if (e.Name == Entity) return std::string(e.Text);
    return std::string(Entity);
}

std::string DecodeHTMLEntities(std::string_view S) {
    std::string result;
    result.reserve(S.size());
    for (std::size_t i = 0; i < S.size();) {
        if (S[i] != '&') {
            result += S[i++];
            continue;
        }
        std::size_t semi = S.find(';', i + 1);
        if (semi == std::string_view::npos) {
            result += S[i++];
            continue;
        }
        std::string_view ref = S.substr(i, semi - i + 1);
        if (ref.size() > 2 && ref[1] == '#') {
            bool hex = ref.size() >= 4 && (ref[2] == 'x' || ref[2] == 'X');
            std::string_view digits = ref.substr(hex ? 3 : 2, ref.size() - (hex ? 4 : 3));
            auto cp = ParseCodePoint(digits, hex ? 16 : 10);
            result += cp ? runtime::Utf8Encode(*cp) : std::string(ref);
        } else {
            result += GetNamedEntity(ref);
        }
        i = semi + 1;
    }
    return result;
}

}  // namespace nfe::model

/*
 * Text helpers for the NF-e code: trimming of spaces and control bytes, padding and cutting
 * measured with the UTF-8 length routines, letter, digit and Base64 tests, accent removal through
 * a one-byte code page, line wrapping, splitting of quoted delimited lists, and search and
 * replace. Results are new strings, except TrimView, which returns a view into its argument.
 * PosicaoUltima reports a 1-based position, with 0 for not found.
 */
#include "TextRoutines.h"

#include "CodePage.h"

#include <algorithm>

namespace nfe::model {

namespace {

// Any byte up to 32 counts as blank, so every ASCII control character does too, while bytes of
// 0x80 and above never do.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Replacement of the Windows-1252 letters C0-FF by plain ASCII, in byte order.
constexpr std::string_view AccentFree = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    return FastStringReplace(s, from, to, rfReplaceAll);
}

}  // namespace

std::string Trim(std::string_view S) { return std::string(TrimView(S)); }

// The result points into S, so S must outlive it.
std::string_view TrimView(std::string_view S) {
    while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
    return S;
}

std::string TrimLeft(std::string_view S) {
    while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
    return std::string(S);
}

std::string TrimRight(std::string_view S) {
    while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
    return std::string(S);
}

std::string LeftStrNativeString(std::string_view AString, std::size_t ALen) { return runtime::Utf8Left(AString, ALen); }

// A non-positive length gives an empty string; "abc" padded to 5 with '.' gives "abc..", and a
// longer text is cut with Utf8Left.
std::string PadRight(std::string_view AString, int nLen, char Caracter) {
    if (nLen <= 0) return {};
    std::size_t n = runtime::Utf8Length(AString);
    std::size_t len = static_cast<std::size_t>(nLen);
    if (n < len) return std::string(AString) + std::string(len - n, Caracter);
    return runtime::Utf8Left(AString, len);
}

// A longer text is cut from the left like PadRight, not padded, so "12345" at length 3 keeps
// "123".
std::string PadLeft(std::string_view AString, int nLen, char Caracter) {
    if (nLen <= 0) return {};
    std::size_t n = runtime::Utf8Length(AString);
    std::size_t len = static_cast<std::size_t>(nLen);
    if (n < len) return std::string(len - n, Caracter) + std::string(AString);
    return runtime::Utf8Left(AString, len);
}

// With DoTrim a text that is only white space counts as empty, but a non-empty AValue is returned
// untrimmed.
std::string IfEmptyThen(std::string_view AValue, std::string_view DefaultValue, bool DoTrim) {
    bool empty = DoTrim ? Trim(AValue).empty() : AValue.empty();
    return std::string(empty ? DefaultValue : AValue);
}

// Trims, then pads on the left with zeros: "42" at 5 gives "00042".
std::string Poem_Zeros(std::string_view Texto, int Tamanho) { return PadLeft(Trim(Texto), Tamanho, '0'); }

std::string Poem_Zeros(std::int64_t NumInteiro, int Tamanho) {
    return Poem_Zeros(std::to_string(NumInteiro), Tamanho);
}

// "ab" in "xabab" gives 4; an empty SubStr gives 0.
int PosicaoUltima(std::string_view SubStr, std::string_view S) {
    if (SubStr.empty()) return 0;
    std::size_t p = S.rfind(SubStr);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int ContarOcorrencias(std::string_view S, std::string_view SubStr) {
    if (SubStr.empty()) return 0;
    int count = 0;
    // Advancing by one counts overlapping hits: "aa" in "aaa" gives 2.
    for (std::size_t p = S.find(SubStr); p != std::string_view::npos; p = S.find(SubStr, p + 1)) ++count;
    return count;
}

// ASCII only, so accented letters are neither letters nor digits here.
bool EhLetra(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool EhDigito(char C) { return C >= '0' && C <= '9'; }
bool EhLetraOuDigito(char C) { return EhLetra(C) || EhDigito(C); }
bool EhCaractereBase64(char C) { return EhLetraOuDigito(C) || C == '+' || C == '/'; }

std::string OnlyNumber(std::string_view AValue) {
    std::string r;
    for (char c : AValue)
        if (EhDigito(c)) r += c;
    return r;
}

std::string OnlyAlphaNum(std::string_view AValue) {
    std::string r;
    for (char c : AValue)
        if (EhLetraOuDigito(c)) r += c;
    return r;
}

// True for an empty text, unlike TextoNumerico.
bool TextoAlfanumerico(std::string_view S) { return std::all_of(S.begin(), S.end(), EhLetraOuDigito); }

bool TextoNumerico(std::string_view S) { return !S.empty() && std::all_of(S.begin(), S.end(), EhDigito); }

// The length must be a multiple of 4 with at most two trailing '=', and the rest must be Base64
// characters: "QQ==" passes, while "Q===" and "====" fail.
bool TextoBase64(std::string_view S) {
    if (S.empty() || S.size() % 4 != 0) return false;
    std::size_t body = S.size();
    int padding = 0;
    while (body > 0 && S[body - 1] == '=') {
        --body;
        if (++padding > 2) return false;
    }
    return std::all_of(S.begin(), S.begin() + static_cast<std::ptrdiff_t>(body), EhCaractereBase64);
}

// Bytes from 0xC0 up are replaced through the table; after that, anything other than backspace,
// LF, CR or printable ASCII becomes a space, including bytes from 0x80 to 0xBF.
std::string TiraAcentos(std::string_view AString) {
    std::string ansi = runtime::NativeStringToAnsi(AString);
    for (char& ch : ansi) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0xC0) b = static_cast<unsigned char>(AccentFree[b - 0xC0]);
        bool keep = b == 8 || b == 10 || b == 13 || (b >= 32 && b <= 126);
        ch = keep ? static_cast<char>(b) : ' ';
    }
    return runtime::DFeStr(ansi);
}

// Every line, the last included, ends with '\n': "abcdefgh" at 3 columns gives "abc\ndef\ngh\n".
// NumMaxLinhas 0 means no limit.
std::string AjustaLinhas(std::string_view Texto, int Colunas, int NumMaxLinhas, bool PadLinhas) {
    std::string text = ReplaceAll(Texto, "\r\n", "\n");
    std::string result;
    int lines = 0;
    const std::size_t cols = Colunas > 0 ? static_cast<std::size_t>(Colunas) : 0;
    // Positions below are 1-based, as the break rule counts them.
    while (!text.empty() && (NumMaxLinhas == 0 || lines < NumMaxLinhas)) {
        std::size_t lf = text.find('\n');
        // b is the 1-based position after the line: the line end when it falls within the columns,
        // or else the column limit.
        std::size_t b = lf != std::string::npos ? std::min(lf + 1, cols + 1) : std::min(text.size(), cols) + 1;
        // When the line would end in "<" or "</", it is lengthened by two characters so the tag
        // start does not sit alone at the line end.
        if ((b >= 2 && text[b - 2] == '<') || (b >= 3 && text.compare(b - 3, 2, "</") == 0)) b += 2;
        std::size_t lineLen = std::min(b - 1, text.size());
        std::string line = text.substr(0, lineLen);
        std::size_t next = lineLen;
        // A line end that falls exactly at the break is consumed, so it does not produce an extra
        // empty line.
        if (b - 1 < text.size() && text[b - 1] == '\n') next = b;
        text.erase(0, next);
        if (PadLinhas) line = PadRight(line, Colunas);
        result += line;
        result += '\n';
        ++lines;
        if (lineLen == 0 && next == 0) break;  // zero columns and no line end: nothing more to take
    }
    // Empty input still yields one line, blank-padded when PadLinhas is set.
    if (lines == 0) result = (PadLinhas ? Space(Colunas) : std::string()) + "\n";
    return result;
}

std::string RemoverQuebraLinhaFinal(std::string_view ATexto, std::string_view AQuebraLinha) {
    // An empty AQuebraLinha means CRLF; at most one trailing break is removed.
    std::string_view lb = AQuebraLinha.empty() ? std::string_view("\r\n") : AQuebraLinha;
    if (ATexto.size() >= lb.size() && ATexto.substr(ATexto.size() - lb.size()) == lb)
        return std::string(ATexto.substr(0, ATexto.size() - lb.size()));
    return std::string(ATexto);
}

std::string Space(int Tamanho) { return Tamanho > 0 ? std::string(static_cast<std::size_t>(Tamanho), ' ') : ""; }

// The first candidate in Separadores order that occurs anywhere wins: "a;b,c" with ",;" gives ',';
// a space when none occurs.
char DetectarSeparador(std::string_view Texto, std::string_view Separadores) {
    for (char c : Separadores)
        if (Texto.find(c) != std::string_view::npos) return c;
    return ' ';
}

// Empty text adds nothing and returns 0; otherwise n delimiters give n+1 fields, so "a," gives "a"
// and "". Text after a closing quote is kept in the field: "a""b"x,c gives a"bx and c.
int AdicionarSeparados(std::string_view Texto, char Delimitador, std::vector<std::string>& Lista, char Aspas) {
    if (Texto.empty()) return 0;
    std::vector<std::string> parts;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        if (i < Texto.size() && Texto[i] == Aspas) {
            // Quoted: up to the closing quote, a doubled quote standing for one.
            ++i;
            while (i < Texto.size()) {
                if (Texto[i] == Aspas) {
                    if (i + 1 < Texto.size() && Texto[i + 1] == Aspas) {
                        field += Aspas;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += Texto[i++];
            }
        }
        while (i < Texto.size() && Texto[i] != Delimitador) field += Texto[i++];
        parts.push_back(std::move(field));
        if (i >= Texto.size()) break;
        ++i;  // the delimiter
    }
    Lista.insert(Lista.end(), parts.begin(), parts.end());
    return static_cast<int>(parts.size());
}

std::vector<std::string> SepararEmArray(char Delimitador, std::string_view Texto) {
    std::vector<std::string> parts;
    AdicionarSeparados(Texto, Delimitador, parts, '"');
    return parts;
}

// Text that is only white space is returned unchanged; otherwise CRLF and lone CR both become LF
// before LF is replaced.
std::string ChangeLineBreak(std::string_view AText, std::string_view NewLineBreak) {
    if (Trim(AText).empty()) return std::string(AText);
    std::string s = ReplaceAll(AText, "\r\n", "\n");
    s = ReplaceAll(s, "\r", "\n");
    if (NewLineBreak != "\n") s = ReplaceAll(s, "\n", NewLineBreak);
    return s;
}

// Items are '|'-separated and empty ones are skipped; an item matches as a prefix of Texto or
// after any '|', so "AB" matches "ABC" and "Y" matches "A|Yz".
bool ContemItemDaLista(std::string_view Texto, std::string_view Itens) {
    std::size_t start = 0;
    while (start < Itens.size()) {
        std::size_t end = Itens.find('|', start);
        if (end == std::string_view::npos) end = Itens.size();
        std::string_view item = Itens.substr(start, end - start);
        if (!item.empty()) {
            if (Texto.substr(0, item.size()) == item) return true;
            if (Texto.find(std::string("|").append(item)) != std::string_view::npos) return true;
        }
        start = end + 1;
    }
    return false;
}

// ("x<b>1</b>", "<b>", "</b>") gives "1", or "<b>1</b>" when inclusive; the result is empty when
// either marker is missing.
std::string RetornarConteudoEntre(std::string_view Frase, std::string_view Inicio, std::string_view Fim,
                                  bool IncluiInicioFim) {
    std::size_t p = Frase.find(Inicio);
    if (p == std::string_view::npos) return {};
    if (!IncluiInicioFim) {
        std::string_view rest = Frase.substr(p + Inicio.size());
        std::size_t f = rest.find(Fim);
        return f == std::string_view::npos ? std::string() : std::string(rest.substr(0, f));
    }
    std::string_view rest = Frase.substr(p);
    std::size_t f = rest.find(Fim);
    return f == std::string_view::npos ? std::string() : std::string(rest.substr(0, f + Fim.size()));
}

std::string FastStringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                              TReplaceFlags Flags) {
    if (S.empty()) return {};
    std::string pattern(OldPattern);
    std::string upperSearch;
    std::string_view search = S;
    // The text is searched in upper case only when the pattern has cased letters; the offsets
    // found are then applied to S.
    if (Flags & rfIgnoreCase) {
        pattern = runtime::AnsiUpperCase(OldPattern);
        if (pattern != runtime::AnsiLowerCase(OldPattern)) {
            upperSearch = runtime::AnsiUpperCase(S);
            search = upperSearch;
        }
    }
    std::vector<std::size_t> matches;
    matches.reserve(32);
    if (!pattern.empty()) {
        // Matches are non-overlapping, left to right; only the first is kept without rfReplaceAll,
        // and an empty pattern leaves S unchanged.
        for (std::size_t p = search.find(pattern); p != std::string_view::npos;
             p = search.find(pattern, p + pattern.size())) {
            matches.push_back(p);
            if (!(Flags & rfReplaceAll)) break;
        }
    }
    if (matches.empty()) return std::string(S);
    std::string result;
    if (NewPattern.size() == OldPattern.size()) {
        result.assign(S);
        for (std::size_t p : matches) result.replace(p, NewPattern.size(), NewPattern);
        return result;
    }
    // When the pattern shrinks, the unsigned wrap-around still yields S.size() minus the total
    // shrinkage.
    result.reserve(S.size() + (NewPattern.size() - OldPattern.size()) * matches.size());
    std::size_t from = 0;
    // "a-b-c" with "-" replaced by "+=" under rfReplaceAll gives "a+=b+=c".
    for (std::size_t p : matches) {
        result.append(S.substr(from, p - from));
        result.append(NewPattern);
        from = p + OldPattern.size();
    }
    result.append(S.substr(from));
    return result;
}

}  // namespace nfe::model

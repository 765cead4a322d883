// The bound on the attributes of one start tag, read from the text before it
// is parsed, and the encodings in which the text can be read so.
#include "DFeXmlDocument.h"

#include "UtilXmlTexto.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace nfe::xml {

namespace {

// What a byte means inside a tag; most bytes mean nothing there.
enum : unsigned char { ByteComum, ByteFimMarca, ByteInicioMarca, ByteAspas, ByteIgual };

constexpr std::array<unsigned char, 256> ClassesNaMarca = [] {
    std::array<unsigned char, 256> t{};
    t['>'] = ByteFimMarca;
    t['<'] = ByteInicioMarca;
    t['"'] = ByteAspas;
    t['\''] = ByteAspas;
    t['='] = ByteIgual;
    return t;
}();
static_assert(ClassesNaMarca['a'] == ByteComum && ClassesNaMarca['\''] == ByteAspas);

bool EspacoXml(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The name of the attribute whose "=" is at `igual`; the look back stops at `inicio`.
std::string_view NomeAntesDoIgual(const char* inicio, const char* igual) {
    const char* fim = igual;
    while (fim > inicio && EspacoXml(fim[-1]))
        --fim;
    const char* nome = fim;
    while (nome > inicio && !EspacoXml(nome[-1]) && ClassesNaMarca[static_cast<unsigned char>(nome[-1])] == ByteComum)
        --nome;
    return {nome, static_cast<std::size_t>(fim - nome)};
}

// Whether the name is xmlns or xmlns:prefix.
bool NomeDeDeclaracao(std::string_view nome) { return nome.starts_with("xmlns") && (nome.size() == 5 || nome[5] == ':'); }

// The value written after the "=" at `igual`, up to its closing quote or to the
// "<" where the tag is given up.
std::string_view ValorDepoisDoIgual(const char* igual, const char* fim) {
    const char* p = igual + 1;
    while (p < fim && EspacoXml(*p))
        ++p;
    if (p == fim || ClassesNaMarca[static_cast<unsigned char>(*p)] != ByteAspas)
        return {};
    const char aspas = *p++;
    const char* valor = p;
    while (p < fim && *p != aspas && *p != '<')
        ++p;
    return {valor, static_cast<std::size_t>(p - valor)};
}

enum class TAtributo { Comum, Declaracao, Descartada };

// How libxml2 takes the attribute whose "=" is at `igual`: an ordinary one, a
// namespace declaration it keeps in force, or one it reports and drops, which
// costs nothing further (a prefix xml or xmlns declared, a prefix bound to an
// empty name, either reserved namespace name declared). A value written with
// references is compared as written, so such a declaration counts.
TAtributo ClasseDoAtributo(const char* inicio, const char* igual, const char* fim) {
    const std::string_view nome = NomeAntesDoIgual(inicio, igual);
    if (!NomeDeDeclaracao(nome))
        return TAtributo::Comum;
    const bool comPrefixo = nome.size() > 5;
    if (comPrefixo && (nome.substr(6) == "xml" || nome.substr(6) == "xmlns"))
        return TAtributo::Descartada;
    const std::string_view valor = ValorDepoisDoIgual(igual, fim);
    if ((comPrefixo && valor.empty()) || valor == "http://www.w3.org/XML/1998/namespace" ||
        valor == "http://www.w3.org/2000/xmlns/")
        return TAtributo::Descartada;
    return TAtributo::Declaracao;
}

// Whether no start tag of the text can go beyond the bound, judged from the
// "=" signs alone: a tag has no more attributes than the "=" between its "<"
// and the next "<", and no more declarations in force than the text has
// declarations. The text of an NF-e has an "=" every item or so, found at the
// speed of memchr, where reading every tag byte by byte would add a good part
// of a parse; only a text this cannot clear is read tag by tag.
bool CabeNoLimite(std::string_view texto) {
    const char* const fim = texto.data() + texto.size();
    const char* desde = texto.data();  // just past the previous "="
    int seguidos = 0;
    int maiorSequencia = 0;
    int declaracoes = 0;
    for (const char* igual = static_cast<const char*>(std::memchr(desde, '=', texto.size())); igual;
         igual = static_cast<const char*>(std::memchr(desde, '=', static_cast<std::size_t>(fim - desde)))) {
        if (::memrchr(desde, '<', static_cast<std::size_t>(igual - desde)))
            seguidos = 0;
        maiorSequencia = std::max(maiorSequencia, ++seguidos);
        if (NomeDeDeclaracao(NomeAntesDoIgual(desde, igual)))
            ++declaracoes;
        if (maiorSequencia + declaracoes > MaximoAtributosPorElemento)
            return false;
        desde = igual + 1;
    }
    return true;
}

// The encodings in which markup is written in the ASCII bytes the check reads.
bool CodificacaoCompativelComAscii(std::string_view nome) {
    if (nome.empty() || nome == "utf-8" || nome == "utf8" || nome == "us-ascii" || nome == "ascii" ||
        nome == "latin1")
        return true;
    auto numero = [](std::string_view resto, int maior) {
        if (resto.empty() || resto.size() > 2 || !std::all_of(resto.begin(), resto.end(), [](char c) {
                return c >= '0' && c <= '9';
            }))
            return false;
        const int n = std::stoi(std::string(resto));
        return n >= 1 && n <= maior;
    };
    for (std::string_view prefixo : {"iso-8859-", "iso8859-", "iso_8859-"})
        if (nome.starts_with(prefixo))
            return numero(nome.substr(prefixo.size()), 16);
    for (std::string_view prefixo : {"windows-125", "cp125"})
        if (nome.starts_with(prefixo) && nome.size() == prefixo.size() + 1)
            return nome.back() >= '0' && nome.back() <= '8';
    return false;
}

}  // namespace

std::string MensagemAtributosDemais() {
    return "Elemento XML com mais de " + std::to_string(MaximoAtributosPorElemento) +
           " atributos e declarações de namespace excede o limite de um elemento de NF-e";
}

bool ExcedeAtributosPorElemento(std::string_view texto) {
    if (CabeNoLimite(texto))
        return false;
    const char* p = texto.data();
    const char* const fim = p + texto.size();
    // Just past the first `marca` in [de, fim), or nullptr when there is none.
    auto depois = [fim](const char* de, std::string_view marca) -> const char* {
        if (de >= fim)
            return nullptr;
        const void* q = ::memmem(de, static_cast<std::size_t>(fim - de), marca.data(), marca.size());
        return q ? static_cast<const char*>(q) + marca.size() : nullptr;
    };

    // Elements open around the scan, and of them those that declared
    // namespaces: their level and how many. Past the bound the scan stops, so
    // this never holds more than the bound's worth of entries.
    std::size_t abertos = 0;
    struct TDeclarante {
        std::size_t Nivel;
        int Quantas;
    };
    std::vector<TDeclarante> declarantes;
    int emVigor = 0;

    while (p < fim) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(fim - p)));
        if (!p)
            return false;
        ++p;
        if (p == fim)
            return false;
        const std::string_view resto(p, static_cast<std::size_t>(fim - p));
        if (resto.starts_with("!--")) {
            p = depois(p + 3, "-->");
        } else if (resto.starts_with("![CDATA[")) {
            p = depois(p + 8, "]]>");
        } else if (resto.starts_with('!')) {
            // Not passed over: in a document type, the tags of an entity's
            // text count; in content libxml2 stops here with an error.
        } else if (resto.starts_with('?')) {
            // libxml2 reads an instruction to its first "?>", whatever letters
            // its target is written in, or stops with an error inside it.
            p = depois(p + 1, "?>");
        } else if (resto.starts_with('/')) {
            // An end tag closes the innermost element, as libxml2 lets its
            // declarations go (one that closes another element is an error,
            // where libxml2 stops); its other bytes are plain text.
            if (abertos > 0) {
                if (!declarantes.empty() && declarantes.back().Nivel == abertos) {
                    emVigor -= declarantes.back().Quantas;
                    declarantes.pop_back();
                }
                --abertos;
            }
        } else {
            // A start tag, up to its ">" outside quoted values or to the next
            // "<", which libxml2 does not read past: it is an error there.
            const char* const inicio = p;
            int atributos = 0;
            int declaracoes = 0;
            bool vazio = false;
            for (;;) {
                if (p == fim)
                    break;
                const unsigned char classe = ClassesNaMarca[static_cast<unsigned char>(*p)];
                if (classe == ByteComum) {
                    ++p;
                } else if (classe == ByteFimMarca) {
                    vazio = p[-1] == '/';
                    ++p;
                    break;
                } else if (classe == ByteInicioMarca) {
                    break;
                } else if (classe == ByteAspas) {
                    const char aspas = *p++;
                    while (p < fim && *p != aspas && *p != '<')
                        ++p;
                    if (p < fim && *p == aspas)
                        ++p;
                } else {
                    const TAtributo tipo = ClasseDoAtributo(inicio, p, fim);
                    if (tipo != TAtributo::Descartada) {
                        if (tipo == TAtributo::Declaracao)
                            ++declaracoes;
                        if (++atributos + emVigor > MaximoAtributosPorElemento)
                            return true;
                    }
                    ++p;
                }
            }
            if (!vazio) {
                ++abertos;
                if (declaracoes > 0) {
                    declarantes.push_back({abertos, declaracoes});
                    emVigor += declaracoes;
                }
            }
        }
        if (!p)
            return false;
    }
    return false;
}

void RecusarAtributosDemais(std::string_view texto) {
    if (ExcedeAtributosPorElemento(texto))
        throw EDFeXmlException(MensagemAtributosDemais());
}

std::string CodificacaoIlegivel(std::string_view texto) {
    const auto inicio = [&texto](std::initializer_list<unsigned char> bytes) {
        return texto.size() >= bytes.size() &&
               std::equal(bytes.begin(), bytes.end(), texto.begin(),
                          [](unsigned char b, char c) { return b == static_cast<unsigned char>(c); });
    };
    // The signatures by which libxml2 picks an encoding before any declaration.
    if (inicio({0, 0, 0, 0x3C}) || inicio({0x3C, 0, 0, 0}) || inicio({0, 0, 0x3C, 0}) || inicio({0, 0x3C, 0, 0}) ||
        inicio({0, 0, 0xFE, 0xFF}) || inicio({0xFF, 0xFE, 0, 0}))
        return "UCS-4";
    if (inicio({0xFE, 0xFF}) || inicio({0xFF, 0xFE}) || inicio({0x3C, 0, 0x3F, 0}) || inicio({0, 0x3C, 0, 0x3F}))
        return "UTF-16";
    if (inicio({0x4C, 0x6F, 0xA7, 0x94}))
        return "EBCDIC";
    if (nfe::model::IniciaComBOMUTF8(texto))
        texto.remove_prefix(nfe::model::CUTF8BOM.size());
    std::string nome = nfe::model::CodificacaoDeclaradaXML(texto);
    return CodificacaoCompativelComAscii(nome) ? std::string() : nome;
}

}  // namespace nfe::xml

// The bound on the attributes of one start tag, read from the text before it
// is parsed.
#include "DFeXmlDocument.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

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

// Whether the name written before the "=" at `igual` starts with "xmlns": an
// attribute libxml2 takes for a namespace declaration is named "xmlns" or
// "xmlns:" and a prefix, and its name stands right before its "=", blanks
// aside. Any other name that starts so counts as well; the look back stops at
// `inicio`.
bool PodeDeclarar(const char* inicio, const char* igual) {
    const char* fim = igual;
    while (fim > inicio && EspacoXml(fim[-1]))
        --fim;
    const char* nome = fim;
    while (nome > inicio && !EspacoXml(nome[-1]) && ClassesNaMarca[static_cast<unsigned char>(nome[-1])] == ByteComum)
        --nome;
    return std::string_view(nome, static_cast<std::size_t>(fim - nome)).starts_with("xmlns");
}

// Whether the "<" at `p` can open a tag that carries attributes: "<!" and
// "<?" open a comment, a CDATA section, an instruction, the declaration or a
// document type, or an error.
bool PodeTerAtributos(const char* p, const char* const limite) {
    return p + 1 >= limite || (p[1] != '!' && p[1] != '?');
}

// The "=" signs outside quoted values from the "<" at `p` to the first ">"
// outside them or the next "<", which ends a quoted value too; `fim` is set
// past what was read. None from a "<" that opens no tag with attributes.
int IguaisDaMarca(const char* p, const char* const limite, const char*& fim) {
    int iguais = 0;
    if (!PodeTerAtributos(p, limite)) {
        fim = p + 1;
        return 0;
    }
    for (++p; p < limite;) {
        const unsigned char classe = ClassesNaMarca[static_cast<unsigned char>(*p)];
        if (classe == ByteInicioMarca)
            break;
        ++p;
        if (classe == ByteFimMarca)
            break;
        if (classe == ByteIgual) {
            ++iguais;
        } else if (classe == ByteAspas) {
            const char aspas = p[-1];
            while (p < limite && *p != aspas && *p != '<')
                ++p;
            if (p < limite && *p == aspas)
                ++p;
        }
    }
    fim = p;
    return iguais;
}

}  // namespace

std::string MensagemAtributosDemais() {
    return "Elemento XML com mais de " + std::to_string(MaximoAtributosPorElemento) +
           " atributos e declarações de namespace excede o limite de um elemento de NF-e";
}

std::string MensagemTipoDeDocumento() {
    return "Documento XML com declaração de tipo de documento (DOCTYPE) não é aceito como NF-e";
}

TContagemAtributos ContarAtributos(std::string_view texto) {
    // First the "=" signs alone, at the speed of memchr: a tag has no more
    // than lie between its "<" and the next "<". The text of an NF-e has an
    // "=" every item or so, and reading every tag byte by byte would add a good
    // part of a parse; only where some stretch holds more than the bound are
    // the tags read one by one.
    TContagemAtributos contagem;
    const char* const fim = texto.data() + texto.size();
    const char* desde = texto.data();  // just past the previous "="
    int seguidos = 0;
    bool contando = true;  // the stretch since the last "<" may be a tag's
    for (const char* igual = static_cast<const char*>(std::memchr(desde, '=', texto.size())); igual;
         igual = static_cast<const char*>(std::memchr(desde, '=', static_cast<std::size_t>(fim - desde)))) {
        if (const void* menor = ::memrchr(desde, '<', static_cast<std::size_t>(igual - desde))) {
            seguidos = 0;
            contando = PodeTerAtributos(static_cast<const char*>(menor), fim);
        }
        if (contando)
            contagem.MaisPorMarca = std::max(contagem.MaisPorMarca, ++seguidos);
        if (PodeDeclarar(desde, igual))
            ++contagem.Declaracoes;
        desde = igual + 1;
    }
    if (contagem.MaisPorMarca <= MaximoAtributosPorElemento)
        return contagem;
    contagem.MaisPorMarca = 0;
    const char* p = static_cast<const char*>(std::memchr(texto.data(), '<', texto.size()));
    while (p) {
        const char* depois = nullptr;
        contagem.MaisPorMarca = std::max(contagem.MaisPorMarca, IguaisDaMarca(p, fim, depois));
        p = static_cast<const char*>(std::memchr(depois, '<', static_cast<std::size_t>(fim - depois)));
    }
    return contagem;
}

}  // namespace nfe::xml

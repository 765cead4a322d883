// The cutting of a text into its notes, read in its markup: the scanner of
// that markup, the divider on it, and the collection's checks of what stands
// outside the notes (before the first, between two).
#include "NFeNotasFiscais.h"

#include "UtilXmlTexto.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace nfe::xml {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// ---- the markup scanner ----

enum class TTipoMarca { Texto, Comentario, CData, Instrucao, TipoDeDocumento, Inicio, Fim };

// One piece of markup, or the text up to the next one, as offsets into the text.
struct TMarca {
    TTipoMarca Tipo = TTipoMarca::Texto;
    std::size_t Inicio = 0;
    std::size_t Fim = 0;
    // The name of a start or end tag, as it stands (a prefix with it).
    std::string_view Nome;
    // A start tag closed by "/>".
    bool Vazia = false;
    // The text ends inside it: the end of a comment, a CDATA section, an
    // instruction, a document type or a tag was never found.
    bool AteOFim = false;
    // A start tag in one of whose quoted values a "<" stands.
    bool MenorEmValor = false;
    // An instruction that is a declaration (DeclaracaoXMLInicial), the piece
    // being that declaration.
    bool Declaracao = false;
};

bool CaractereDeNome(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == ':' || c >= 0x80;
}

// Walks a text's markup as libxml2 reads it, forward only, so a text is read
// once whatever it holds. A comment runs to its "-->", a CDATA section to its
// "]]>", an instruction to its "?>" (a declaration to its own, see
// Instrucao), a document
// type to the ">" after its quoted literals and its internal subset (whose
// literals, comments and instructions it skips), a tag to its ">" outside
// quoted values. A quoted value runs to the next quote of its kind, through
// any "<", so a tag inside one is no tag. Whatever does not end runs to the
// end of the text.
class TVarredor {
public:
    explicit TVarredor(std::string_view texto, std::size_t desde = 0) : FTexto(texto), FPos(desde) {}

    void Ir(std::size_t pos) { FPos = pos; }

    bool Proxima(TMarca& marca) {
        const std::size_t n = FTexto.size();
        if (FPos >= n)
            return false;
        marca = TMarca{};
        marca.Inicio = FPos;
        if (FTexto[FPos] != '<') {
            const void* menor = std::memchr(FTexto.data() + FPos, '<', n - FPos);
            FPos = menor ? static_cast<std::size_t>(static_cast<const char*>(menor) - FTexto.data()) : n;
            marca.Fim = FPos;
            return true;
        }
        const std::string_view resto = FTexto.substr(FPos);
        if (resto.starts_with("<!--"))
            Ate(marca, TTipoMarca::Comentario, "-->", 4);
        else if (resto.starts_with("<![CDATA["))
            Ate(marca, TTipoMarca::CData, "]]>", 9);
        else if (resto.starts_with("<?"))
            Instrucao(marca, resto);
        else if (resto.starts_with("<!"))
            TipoDeDocumento(marca);
        else if (resto.starts_with("</"))
            Etiqueta(marca, TTipoMarca::Fim, 2);
        else
            Etiqueta(marca, TTipoMarca::Inicio, 1);
        marca.Fim = FPos;
        return true;
    }

private:
    void Ate(TMarca& marca, TTipoMarca tipo, std::string_view fim, std::size_t abertura) {
        marca.Tipo = tipo;
        const std::size_t achado = FTexto.find(fim, FPos + abertura);
        FPos = achado == npos ? FTexto.size() : achado + fim.size();
        marca.AteOFim = achado == npos;
    }

    // An instruction runs to its "?>"; a declaration to its own "?>" outside
    // its quoted values, as LerTextoXml reads one (DeclaracaoXMLInicial), so a
    // malformed one ends before the "<" or at the ">" that makes it so, and
    // what follows it is read as markup again.
    void Instrucao(TMarca& marca, std::string_view resto) {
        const std::string_view declaracao = nfe::model::DeclaracaoXMLInicial(resto);
        if (declaracao.empty()) {
            Ate(marca, TTipoMarca::Instrucao, "?>", 2);
            return;
        }
        marca.Tipo = TTipoMarca::Instrucao;
        marca.Declaracao = true;
        marca.AteOFim = declaracao.size() == resto.size() && !declaracao.ends_with("?>") && !declaracao.ends_with(">");
        FPos += declaracao.ends_with("<") ? declaracao.size() - 1 : declaracao.size();
    }

    // Past a quoted value whose opening quote is at FPos; false when it never
    // closes. Whether a "<" stands in it goes to `menor`.
    bool PularAspas(bool& menor) {
        const char aspa = FTexto[FPos];
        const std::size_t fecha = FTexto.find(aspa, FPos + 1);
        const std::size_t ate = fecha == npos ? FTexto.size() : fecha;
        if (std::memchr(FTexto.data() + FPos + 1, '<', ate - FPos - 1) != nullptr)
            menor = true;
        FPos = fecha == npos ? FTexto.size() : fecha + 1;
        return fecha != npos;
    }

    // Past what libxml2 reads as a document type (anything after "<!" that is
    // no comment or CDATA section): literals, then the internal subset, then ">".
    void TipoDeDocumento(TMarca& marca) {
        marca.Tipo = TTipoMarca::TipoDeDocumento;
        bool ignorado = false;
        FPos += 2;
        while (FPos < FTexto.size()) {
            const char c = FTexto[FPos];
            if (c == '>') {
                ++FPos;
                return;
            }
            if (c == '"' || c == '\'') {
                if (!PularAspas(ignorado))
                    break;
            } else if (c == '[') {
                if (!SubconjuntoInterno())
                    break;
            } else {
                ++FPos;
            }
        }
        marca.AteOFim = true;
    }

    // From the "[" at FPos past the "]" that ends the internal subset; false
    // when the text ends first.
    bool SubconjuntoInterno() {
        bool ignorado = false;
        ++FPos;
        while (FPos < FTexto.size()) {
            const char c = FTexto[FPos];
            if (c == ']') {
                ++FPos;
                return true;
            }
            if (c == '"' || c == '\'') {
                if (!PularAspas(ignorado))
                    return false;
                continue;
            }
            const std::string_view resto = FTexto.substr(FPos);
            std::string_view fim;
            if (resto.starts_with("<!--"))
                fim = "-->";
            else if (resto.starts_with("<?"))
                fim = "?>";
            if (fim.empty()) {
                ++FPos;
                continue;
            }
            const std::size_t achado = FTexto.find(fim, FPos + 2);
            if (achado == npos)
                return false;
            FPos = achado + fim.size();
        }
        return false;
    }

    void Etiqueta(TMarca& marca, TTipoMarca tipo, std::size_t abertura) {
        marca.Tipo = tipo;
        FPos += abertura;
        const std::size_t inicioNome = FPos;
        while (FPos < FTexto.size() && CaractereDeNome(static_cast<unsigned char>(FTexto[FPos]))) ++FPos;
        marca.Nome = FTexto.substr(inicioNome, FPos - inicioNome);
        while (FPos < FTexto.size()) {
            const char c = FTexto[FPos];
            if (c == '>') {
                marca.Vazia = tipo == TTipoMarca::Inicio && FTexto[FPos - 1] == '/';
                ++FPos;
                return;
            }
            if (c == '<')
                return;  // malformed: the tag ends where the next markup starts
            if (c == '"' || c == '\'') {
                if (!PularAspas(marca.MenorEmValor))
                    break;
            } else {
                ++FPos;
            }
        }
        marca.AteOFim = true;
    }

    std::string_view FTexto;
    std::size_t FPos;
};

// ---- the notes ----

// The element names a note stands under, bare.
constexpr std::array<std::string_view, 3> FormasNota{"NFe", "nfeProc", "procNFe"};
constexpr std::string_view NomeNFe = FormasNota[0];
static_assert(NomeNFe == "NFe");

bool NomeDeNota(std::string_view nome) {
    for (const std::string_view forma : FormasNota)
        if (nome == forma)
            return true;
    return false;
}

// A note's name under a prefix ("nfe:NFe"), which the collection does not read.
bool NomeDeNotaComPrefixo(std::string_view nome) {
    const std::size_t doisPontos = nome.rfind(':');
    return doisPontos != npos && NomeDeNota(nome.substr(doisPontos + 1));
}

// Refuses the text at the first start tag of a note under a prefix from `desde`.
void RecusarNotaComPrefixo(std::string_view texto, std::size_t desde) {
    TVarredor varredor(texto, desde);
    for (TMarca marca; varredor.Proxima(marca);)
        if (marca.Tipo == TTipoMarca::Inicio && NomeDeNotaComPrefixo(marca.Nome))
            throw EDFeXmlException(MensagemNotaComPrefixo(marca.Nome));
}

bool SoBrancosXml(std::string_view texto) { return texto.find_first_not_of(" \t\r\n") == npos; }

}  // namespace

std::string MensagemNotaIncompleta(std::string_view forma) {
    return "Documento NF-e incompleto: o texto acaba antes do fim do elemento " + std::string(forma);
}

std::string MensagemNotaComPrefixo(std::string_view nome) {
    return "Elemento de NF-e com prefixo de namespace não é lido: " + runtime::MessageQuote(nome);
}

std::string MensagemMarcacaoIncompletaEntreNotas() {
    return "Documento XML incompleto: o texto acaba dentro de uma marcação aberta depois de uma nota";
}

std::string MensagemMenorEmValorEntreNotas() {
    return "Marcação malformada depois de uma nota: um valor entre aspas contém \"<\"";
}

namespace {

bool FimDeNome(std::string_view texto, std::size_t p) {
    return p >= texto.size() || !CaractereDeNome(static_cast<unsigned char>(texto[p]));
}

// The first place of `alvo` (shorter than 256 bytes) in `texto` from
// `desde`, or npos: memmem, which a note of megabytes passes many times
// faster than a search that stops at each "<" of it. It is handed windows that
// double from 256 bytes, so a search costs what it passes, not the rest of
// the text: AddressSanitizer's memmem checks the whole text it is handed, and
// a note's name may stand every few bytes.
std::size_t Buscar(std::string_view texto, std::string_view alvo, std::size_t desde) {
    for (std::size_t janela = 256; desde < texto.size(); janela *= 2) {
        const std::size_t ate = std::min(texto.size(), desde + janela);
        const void* achado = ::memmem(texto.data() + desde, ate - desde, alvo.data(), alvo.size());
        if (achado)
            return static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data());
        if (ate == texto.size())
            break;
        // The next window starts where a match across this one's end would.
        desde = ate - (alvo.size() - 1);
    }
    return npos;
}

// The first "<" followed by `c` at or after `desde`, found by the second
// byte, which is rare in a note where "<" is every few bytes.
std::size_t BuscarMarca(std::string_view texto, char c, std::size_t desde) {
    for (std::size_t p = desde + 1; p < texto.size();) {
        const void* achado = std::memchr(texto.data() + p, c, texto.size() - p);
        if (!achado)
            return npos;
        p = static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data());
        if (texto[p - 1] == '<')
            return p - 1;
        ++p;
    }
    return npos;
}

// Where the note whose start tag is `inicio` ends, and whether it holds an NFe
// (a wrapper holding the protocol alone does not): the note ends with the end
// tag that closes its element, so start and end tags of its name are counted.
// Inside a note only what can hide those tags is read: its comments, CDATA
// sections, instructions and document types, skipped as TVarredor reads them,
// each kind found by a search of its own that goes on from where the last
// one stopped, so the note is passed at the speed of memchr and memmem. A "<"
// in a quoted value there is not looked for: it makes the note not
// well-formed, which its parse refuses. A note the text ends inside is
// refused.
struct TNotaLida {
    std::size_t Fim = 0;
    bool TemNFe = false;
};
TNotaLida LerNota(std::string_view texto, const TMarca& inicio) {
    const std::string_view forma = inicio.Nome;
    if (inicio.AteOFim)
        throw EDFeXmlException(MensagemNotaIncompleta(forma));
    TNotaLida lida{inicio.Fim, forma == NomeNFe};
    if (inicio.Vazia)
        return lida;
    // The note's name is searched for once, for its start and end tags alike:
    // a name of a few letters is found faster than "<" and "</" before it.
    enum { Exclamacao, Interrogacao, Nome, AberturaNFe, Buscas };
    std::size_t em[Buscas];
    bool ativa[Buscas] = {true, true, true, !lida.TemNFe};
    const auto buscar = [&](int b, std::size_t desde) {
        switch (b) {
        case Exclamacao: return BuscarMarca(texto, '!', desde);
        case Interrogacao: return BuscarMarca(texto, '?', desde);
        case Nome: return Buscar(texto, forma, desde);
        default: return Buscar(texto, "<NFe", desde);
        }
    };
    std::size_t pos = inicio.Fim;
    for (int b = 0; b < Buscas; ++b) em[b] = ativa[b] ? buscar(b, pos) : npos;
    // The markup at `p`, read whole; refused when the text ends inside it.
    const auto marcaEm = [&](std::size_t p) {
        TVarredor varredor(texto, p);
        TMarca marca;
        varredor.Proxima(marca);
        if (marca.AteOFim)
            throw EDFeXmlException(MensagemNotaIncompleta(forma));
        return marca;
    };
    for (int abertos = 1;;) {
        int qual = -1;
        for (int b = 0; b < Buscas; ++b)
            if (ativa[b] && em[b] != npos && (qual < 0 || em[b] < em[qual]))
                qual = b;
        if (qual < 0)
            throw EDFeXmlException(MensagemNotaIncompleta(forma));
        const std::size_t p = em[qual];
        pos = p + 1;
        if (qual == Exclamacao || qual == Interrogacao) {
            pos = marcaEm(p).Fim;
        } else if (qual == Nome && FimDeNome(texto, p + forma.size())) {
            // The name of a tag when "<" or "</" stands right before it (a
            // note's name holds neither), of a text or a longer name else.
            const bool inicioDeTag = p >= 1 && texto[p - 1] == '<';
            const bool fimDeTag = p >= 2 && texto[p - 1] == '/' && texto[p - 2] == '<';
            if (inicioDeTag || fimDeTag) {
                const TMarca marca = marcaEm(p - (inicioDeTag ? 1 : 2));
                pos = marca.Fim;
                if (fimDeTag && --abertos == 0) {
                    lida.Fim = pos;
                    return lida;
                }
                if (inicioDeTag && !marca.Vazia)
                    ++abertos;
            }
        } else if (qual == AberturaNFe && FimDeNome(texto, p + NomeNFe.size() + 1)) {
            lida.TemNFe = true;
            ativa[AberturaNFe] = false;
        }
        for (int b = 0; b < Buscas; ++b)
            if (ativa[b] && em[b] != npos && em[b] < pos)
                em[b] = buscar(b, pos);
    }
}

}  // namespace

TDivisorNFe::TDivisorNFe(std::string_view texto) : FTexto(texto) {}

bool TDivisorNFe::Proximo(TPedacoNFe& pedaco) {
    TVarredor varredor(FTexto, FDesde);
    TMarca marca;
    while (varredor.Proxima(marca)) {
        FDesde = marca.Fim;
        if (marca.Tipo == TTipoMarca::Inicio) {
            if (NomeDeNotaComPrefixo(marca.Nome))
                throw EDFeXmlException(MensagemNotaComPrefixo(marca.Nome));
            if (NomeDeNota(marca.Nome)) {
                const TNotaLida lida = LerNota(FTexto, marca);
                FDesde = lida.Fim;
                varredor.Ir(lida.Fim);
                // A wrapper that holds no NFe is no note: it is cut off
                // unread with what stands between the notes, once no note
                // under a prefix is found in it.
                if (!lida.TemNFe) {
                    RecusarNotaComPrefixo(FTexto.substr(0, lida.Fim), marca.Fim);
                    continue;
                }
                FDeuNota = true;
                pedaco.Inicio = marca.Inicio;
                pedaco.Fim = lida.Fim;
                pedaco.Nome = marca.Nome;
                return true;
            }
        }
        // Before the first note the parse of what stands there judges it as
        // the other roads do; past a note nothing is parsed, so what could hide
        // a note from this scanner refuses the text.
        if (FDeuNota && marca.AteOFim)
            throw EDFeXmlException(MensagemMarcacaoIncompletaEntreNotas());
        if (FDeuNota && marca.MenorEmValor)
            throw EDFeXmlException(MensagemMenorEmValorEntreNotas());
    }
    return false;
}

void ConferirInicioAntesDaNota(std::string_view antes, std::string_view corpoAntes, std::string_view nome) {
    // The UTF-8 declaration and blanks before an element: libxml2 takes them.
    if (SoBrancosXml(antes) && SoBrancosXml(corpoAntes))
        return;
    std::string texto;
    texto.reserve(nfe::model::CUTF8DeclaracaoXML.size() + antes.size() + corpoAntes.size() + nome.size() + 3);
    texto.append(nfe::model::CUTF8DeclaracaoXML).append(antes).append(corpoAntes);
    const std::size_t sentinela = texto.size();
    texto.append("<").append(nome).append("/>");
    ConferirAteElemento(texto, sentinela);
}

void ConferirDeclaracoesEntreNotas(std::string_view entreNotas, const std::string& codificacaoDoTexto) {
    const auto recusar = [&codificacaoDoTexto](const std::string& emVigor) {
        throw EDFeXmlException(MensagemCodificacaoNaoAceita(
            emVigor + " (declarada entre duas notas de um texto lido em " + codificacaoDoTexto + ")"));
    };
    const bool textoEmUtf8 = codificacaoDoTexto == "UTF-8";
    const std::string marcaLida = MarcaUtf8LidaEm(codificacaoDoTexto);
    TVarredor varredor(entreNotas);
    TMarca marca;
    std::string_view textoAntes;  // the text right before the markup in hand
    while (varredor.Proxima(marca)) {
        const std::string_view pedaco = entreNotas.substr(marca.Inicio, marca.Fim - marca.Inicio);
        if (marca.Tipo == TTipoMarca::Texto) {
            // The mark of a UTF-8 file appended to this one, read in this
            // text's encoding: its notes are UTF-8.
            if (!textoEmUtf8 && !marcaLida.empty() && pedaco.find(marcaLida) != npos)
                recusar("UTF-8");
            textoAntes = pedaco;
            continue;
        }
        if (marca.Declaracao) {
            if (nfe::model::DeclaracaoXMLMalformada(pedaco))
                throw EDFeXmlException(MensagemDeclaracaoMalformada());
            // A byte-order mark before it, blanks between, as a file's mark
            // reads in the text's encoding.
            const std::string_view semBrancos =
                textoAntes.substr(0, textoAntes.find_last_not_of(" \t\r\n") + 1);  // npos + 1: empty
            const bool comMarca = !marcaLida.empty() && semBrancos.ends_with(marcaLida);
            const std::string emVigor = CodificacaoEmVigorDaDeclaracao(pedaco, comMarca);
            if (emVigor != codificacaoDoTexto)
                recusar(emVigor);
        }
        textoAntes = {};
    }
}

}  // namespace nfe::xml

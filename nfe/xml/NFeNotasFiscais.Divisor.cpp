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
}  // namespace

// ---- the markup reader ----

namespace divisao {

enum class TTipoMarca { Texto, Comentario, CData, Instrucao, TipoDeDocumento, OutraExclamacao, Inicio, Fim };

// Where the markup is read. What a "<!" that opens neither a comment nor a
// CDATA section is depends on it: before the first note a document type,
// read to its end, for the parse of what stands there to judge; anywhere
// else two bytes of markup that no parse accepts, which hide nothing.
enum class TLugar { AntesDaPrimeiraNota, EntreNotas, DentroDeNota };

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
    // A tag in one of whose quoted values a "<" stands.
    bool MenorEmValor = false;
    // A tag ended by the next "<" rather than by its ">".
    bool Cortada = false;
    // An instruction that is a declaration (DeclaracaoXMLInicial), the piece
    // being that declaration.
    bool Declaracao = false;
};

bool CaractereDeNome(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == ':' || c >= 0x80;
}

// Reads a text's markup as libxml2 reads it, forward only. A comment runs to
// its "-->", a CDATA section to its "]]>", an instruction to its "?>" (a
// declaration to its own, see Instrucao), a document type to the ">" after
// its quoted literals and its internal subset (whose literals, comments and
// instructions it skips), a tag to its ">" outside quoted values, or to the
// next "<" where it is malformed. A quoted value runs to the next quote of its
// kind, through any "<", so a tag inside one is no tag. Whatever does not end
// runs to the end of the text.
class TVarredor {
public:
    // Each byte a piece of markup it gives spans goes to `lidos`, when given.
    TVarredor(std::string_view texto, std::size_t desde, std::size_t* lidos = nullptr)
        : FTexto(texto), FPos(desde), FLidos(lidos) {}

    void Ir(std::size_t pos) { FPos = pos; }

    bool Proxima(TMarca& marca, TLugar lugar) {
        if (!Ler(marca, lugar))
            return false;
        if (FLidos)
            *FLidos += marca.Fim - marca.Inicio;
        return true;
    }

private:
    bool Ler(TMarca& marca, TLugar lugar) {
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
        // Told apart by the byte after the "<": a tag is by far the most common.
        const char segundo = resto.size() > 1 ? resto[1] : '\0';
        if (segundo == '/')
            Etiqueta(marca, TTipoMarca::Fim, 2);
        else if (segundo == '?')
            Instrucao(marca, resto);
        else if (segundo != '!')
            Etiqueta(marca, TTipoMarca::Inicio, 1);
        else if (resto.starts_with("<!--"))
            Ate(marca, TTipoMarca::Comentario, "-->", 4);
        else if (resto.starts_with("<![CDATA["))
            Ate(marca, TTipoMarca::CData, "]]>", 9);
        else if (lugar == TLugar::AntesDaPrimeiraNota)
            TipoDeDocumento(marca);
        else {
            marca.Tipo = TTipoMarca::OutraExclamacao;
            FPos += 2;
        }
        marca.Fim = FPos;
        return true;
    }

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
            if (c == '<') {
                marca.Cortada = true;
                return;
            }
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
    std::size_t* FLidos;
};

}  // namespace divisao

using namespace divisao;

// ---- the notes ----

namespace {

// The element names a note stands under, bare, in the order of their searches
// (TDivisorNFe::BuscaNFe on).
constexpr std::array<std::string_view, 3> FormasNota{"NFe", "nfeProc", "procNFe"};
constexpr std::string_view NomeNFe = FormasNota[0];
static_assert(NomeNFe == "NFe");

bool NomeDeNota(std::string_view nome) {
    // Most names are none of them, and most of those differ in length.
    for (const std::string_view forma : FormasNota)
        if (nome.size() == forma.size() && nome == forma)
            return true;
    return false;
}

// A note's name under a prefix ("nfe:NFe"), which the collection does not read.
bool NomeDeNotaComPrefixo(std::string_view nome) {
    const std::size_t doisPontos = nome.rfind(':');
    return doisPontos != npos && NomeDeNota(nome.substr(doisPontos + 1));
}

bool BrancoXml(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SoBrancosXml(std::string_view texto) { return texto.find_first_not_of(" \t\r\n") == npos; }

bool FimDeNome(std::string_view texto, std::size_t p) {
    return p >= texto.size() || !CaractereDeNome(static_cast<unsigned char>(texto[p]));
}

// The first place of `alvo` (shorter than 256 bytes) in `texto` from
// `desde` and before `limite`, or npos: memmem, which a note of megabytes
// passes many times faster than a search that stops at each "<" of it. It is
// handed windows that double from 256 bytes, so a search costs what it
// passes, not the rest of the text: AddressSanitizer's memmem checks the whole
// text it is handed, and a note's name may stand every few bytes. The bytes
// handed go to `passados`.
std::size_t Buscar(std::string_view texto, std::string_view alvo, std::size_t desde, std::size_t limite,
                   std::size_t& passados) {
    // A place before the limit may end past it.
    const std::size_t fim = limite >= texto.size() ? texto.size() : std::min(texto.size(), limite + alvo.size() - 1);
    for (std::size_t janela = 256; desde < fim; janela *= 2) {
        const std::size_t ate = std::min(fim, desde + janela);
        const std::size_t entregues = ate - desde;
        passados += entregues;
        const void* achado = ::memmem(texto.data() + desde, entregues, alvo.data(), alvo.size());
        if (achado)
            return static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data());
        if (ate == fim)
            break;
        // The next window starts where a match across this one's end would.
        desde = ate - (alvo.size() - 1);
    }
    return npos;
}

// The first "<" followed by `c` at or after `desde` and before `limite`,
// found by the second byte, which is rare in a note where "<" is every few
// bytes. The bytes handed to memchr go to `passados`.
std::size_t BuscarMarca(std::string_view texto, char c, std::size_t desde, std::size_t limite,
                        std::size_t& passados) {
    const std::size_t fim = std::min(texto.size(), limite == npos ? npos : limite + 1);
    for (std::size_t p = desde + 1; p < fim;) {
        const void* achado = std::memchr(texto.data() + p, c, fim - p);
        const std::size_t em = achado ? static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data()) : fim;
        passados += em - p;
        if (!achado)
            return npos;
        if (texto[em - 1] == '<')
            return em - 1;
        p = em + 1;
    }
    return npos;
}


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

std::string MensagemExclamacaoEntreNotas() {
    return "Marcação malformada depois de uma nota: \"<!\" que não abre comentário nem seção CDATA";
}

// A note read: where it ends and what it holds that decides what it is.
struct TDivisorNFe::TNotaLida {
    std::size_t Fim = 0;
    // An NFe (a wrapper holding the protocol alone holds none).
    bool TemNFe = false;
    // The first start tag of a note's name under a prefix in a wrapper, as it stands.
    std::string_view Prefixada;
    // Read tag by tag, as the fast reading would not have closed it before
    // the text ends: a "<" stands in one of its quoted values, which its parse
    // refuses.
    bool LidaEtiquetaPorEtiqueta = false;
};

int TLinhasDoTexto::LinhaEm(std::size_t p) {
    p = std::min(p, FTexto.size());
    const auto quebras = [this](std::size_t de, std::size_t ate) {
        FBytesLidos += ate - de;
        return static_cast<int>(std::count(FTexto.begin() + static_cast<std::ptrdiff_t>(de),
                                           FTexto.begin() + static_cast<std::ptrdiff_t>(ate), '\n'));
    };
    if (p >= FPos)
        FLinha += quebras(FPos, p);
    else
        FLinha -= quebras(p, FPos);
    FPos = p;
    return FLinha;
}

TDivisorNFe::TDivisorNFe(std::string_view texto, TLinhasDoTexto* linhas)
    : FTexto(texto),
      FLinhasProprias(linhas ? std::nullopt : std::optional<TLinhasDoTexto>(std::in_place, texto)),
      FLinhas(linhas ? *linhas : *FLinhasProprias) {
    static_assert(FormasNota[BuscaNFe - BuscaNFe] == "NFe" && FormasNota[BuscaNfeProc - BuscaNFe] == "nfeProc" &&
                  FormasNota[BuscaProcNFe - BuscaNFe] == "procNFe" &&
                  NumeroDeBuscas == BuscaNFe + FormasNota.size());
    FBuscaEm.fill(npos);
}

inline std::size_t TDivisorNFe::BuscaEm(TBusca busca, std::size_t desde, std::size_t limite) {
    const auto b = static_cast<std::size_t>(busca);
    if (FBuscaEm[b] != npos && FBuscaEm[b] >= desde)
        return FBuscaEm[b];
    // Where none was found, none stands before FBuscaAte.
    const std::size_t inicio = FBuscaEm[b] == npos ? std::max(desde, FBuscaAte[b]) : desde;
    const std::size_t fim = std::min(limite, FTexto.size());
    FBuscaEm[b] = npos;
    FBuscaAte[b] = std::max(inicio, fim);
    if (inicio >= fim)
        return npos;
    switch (busca) {
    case BuscaExclamacao: return FBuscaEm[b] = BuscarMarca(FTexto, '!', inicio, fim, FBytesLidos);
    case BuscaInterrogacao: return FBuscaEm[b] = BuscarMarca(FTexto, '?', inicio, fim, FBytesLidos);
    default: return FBuscaEm[b] = Buscar(FTexto, FormasNota[b - BuscaNFe], inicio, fim, FBytesLidos);
    }
}

TMarca TDivisorNFe::MarcaEm(std::size_t p) {
    TVarredor varredor(FTexto, p, &FBytesLidos);
    TMarca marca;
    varredor.Proxima(marca, TLugar::DentroDeNota);
    return marca;
}

// Inside a note only what can hide its tags, or tell what the note is, is
// looked for: "<!", "<?" and its name, in a wrapper also the names of the
// others; the markup each finds is read whole by the reader's rules, so a
// note is passed at the speed of memchr and memmem. A "<" in a quoted value
// there is not looked for: it makes the note not well-formed, which its parse
// refuses. Where the text would so end inside the note, the note is read again
// tag by tag, its quoted values opaque (LerNotaEtiquetaPorEtiqueta).
TDivisorNFe::TNotaLida TDivisorNFe::LerNota(std::size_t inicio, std::size_t fimDaEtiqueta, std::string_view forma,
                                            bool vazia) {
    TNotaLida lida;
    lida.Fim = fimDaEtiqueta;
    lida.TemNFe = forma == NomeNFe;
    if (vazia)
        return lida;
    const bool envoltorio = forma != NomeNFe;
    const auto propria = static_cast<TBusca>(
        BuscaNFe + static_cast<int>(std::find(FormasNota.begin(), FormasNota.end(), forma) - FormasNota.begin()));
    // The searches to make, the note's own name first, then what is most often
    // near: each after the first goes no further than the nearest place found
    // so far, so the rare targets are not looked for through the whole note.
    // In a wrapper the names tell the NFe it holds and the notes under a
    // prefix, until it is found to hold an NFe.
    std::array<TBusca, NumeroDeBuscas> buscas{};
    std::size_t numero = 0;
    const auto listarBuscas = [&](bool nomes) {
        numero = 0;
        buscas[numero++] = propria;
        if (nomes)
            buscas[numero++] = BuscaNFe;
        buscas[numero++] = BuscaExclamacao;
        buscas[numero++] = BuscaInterrogacao;
        for (int b = BuscaNFe + 1; nomes && b < NumeroDeBuscas; ++b)
            if (b != propria)
                buscas[numero++] = static_cast<TBusca>(b);
    };
    listarBuscas(envoltorio);
    std::size_t pos = fimDaEtiqueta;
    for (int abertos = 1;;) {
        int qual = -1;
        std::size_t p = npos;
        for (std::size_t i = 0; i < numero; ++i) {
            const std::size_t em = BuscaEm(buscas[i], pos, p);
            if (em < p) {
                p = em;
                qual = buscas[i];
            }
        }
        if (qual < 0)
            return LerNotaEtiquetaPorEtiqueta(inicio, fimDaEtiqueta, forma);
        pos = p + 1;
        if (qual == BuscaExclamacao || qual == BuscaInterrogacao) {
            const TMarca marca = MarcaEm(p);
            if (marca.AteOFim)
                return LerNotaEtiquetaPorEtiqueta(inicio, fimDaEtiqueta, forma);
            // An instruction that reads through a declaration, the start of
            // the next file: the note's file ends inside it, which libxml2
            // judges, the note read to there.
            if (const std::size_t declaracao = DeclaracaoDentroDe(marca); declaracao != npos)
                ConferirComoArquivo(inicio, inicio, declaracao, forma);
            pos = marca.Fim;
            continue;
        }
        const std::size_t depois = p + FormasNota[static_cast<std::size_t>(qual - BuscaNFe)].size();
        if (p == 0 || !FimDeNome(FTexto, depois))
            continue;
        // The name of a tag when "<" or "</" stands right before it (a note's
        // name holds neither), of a text or a longer name else.
        const char antes = FTexto[p - 1];
        const bool inicioDeEtiqueta = antes == '<';
        if (qual == propria && (inicioDeEtiqueta || (antes == '/' && p >= 2 && FTexto[p - 2] == '<'))) {
            const TMarca marca = MarcaEm(p - (inicioDeEtiqueta ? 1 : 2));
            if (marca.AteOFim)
                return LerNotaEtiquetaPorEtiqueta(inicio, fimDaEtiqueta, forma);
            pos = marca.Fim;
            if (!inicioDeEtiqueta && --abertos == 0) {
                lida.Fim = pos;
                return lida;
            }
            if (inicioDeEtiqueta && !marca.Vazia)
                ++abertos;
        } else if (envoltorio && qual == BuscaNFe && inicioDeEtiqueta) {
            lida.TemNFe = true;
            listarBuscas(false);
        } else if (envoltorio && antes == ':' && lida.Prefixada.empty()) {
            // Back over the name to its start: each name is walked once, as
            // only the search whose target ends it gets here.
            std::size_t s = p - 1;
            while (s > 0 && CaractereDeNome(static_cast<unsigned char>(FTexto[s - 1]))) --s;
            if (s > 0 && FTexto[s - 1] == '<')
                lida.Prefixada = FTexto.substr(s, depois - s);
        }
    }
}

TDivisorNFe::TNotaLida TDivisorNFe::LerNotaEtiquetaPorEtiqueta(std::size_t inicio, std::size_t fimDaEtiqueta,
                                                               std::string_view forma) {
    TNotaLida lida;
    lida.Fim = fimDaEtiqueta;
    lida.TemNFe = forma == NomeNFe;
    lida.LidaEtiquetaPorEtiqueta = true;
    TVarredor varredor(FTexto, fimDaEtiqueta, &FBytesLidos);
    int abertos = 1;
    // Whether the text ends in a tag or a text of the note, or inside a
    // comment, CDATA section or instruction.
    bool emEtiquetaOuTexto = true;
    for (TMarca marca; varredor.Proxima(marca, TLugar::DentroDeNota);) {
        if (marca.AteOFim) {
            emEtiquetaOuTexto = marca.Tipo == TTipoMarca::Inicio || marca.Tipo == TTipoMarca::Fim;
            break;
        }
        if (marca.Tipo == TTipoMarca::Inicio) {
            if (marca.Nome == forma && !marca.Vazia)
                ++abertos;
            lida.TemNFe |= marca.Nome == NomeNFe;
            if (lida.Prefixada.empty() && NomeDeNotaComPrefixo(marca.Nome))
                lida.Prefixada = marca.Nome;
        } else if (marca.Tipo == TTipoMarca::Fim && marca.Nome == forma && --abertos == 0) {
            lida.Fim = marca.Fim;
            return lida;
        }
    }
    RecusarNotaIncompleta(inicio, forma, emEtiquetaOuTexto);
}

void TDivisorNFe::RecusarNotaIncompleta(std::size_t inicio, std::string_view forma, bool emEtiquetaOuTexto) {
    EDivisaoRecusada recusa(MensagemNotaIncompleta(forma), TRecusaDaDivisao::NotaIncompleta, inicio, forma,
                            FArquivoMarcado ? InicioComoArquivo(FInicioDoArquivo, inicio) : inicio);
    recusa.AcabaEmEtiquetaOuTexto = emEtiquetaOuTexto;
    throw recusa;
}

bool TDivisorNFe::Proximo(TPedacoNFe& pedaco) {
    if (FFimDaDivisao)
        return false;
    TVarredor varredor(FTexto, FDesde, &FBytesLidos);
    for (TMarca marca; varredor.Proxima(marca, FDeuNota ? TLugar::EntreNotas : TLugar::AntesDaPrimeiraNota);) {
        FDesde = marca.Fim;
        if (marca.Tipo == TTipoMarca::Inicio && NomeDeNota(marca.Nome)) {
            if (DarNota(marca, pedaco))
                return true;
            varredor.Ir(FDesde);
            continue;
        }
        ConferirForaDasNotas(marca);
    }
    return false;
}

bool TDivisorNFe::DarNota(const TMarca& etiqueta, TPedacoNFe& pedaco) {
    if (etiqueta.AteOFim)
        RecusarNotaIncompleta(etiqueta.Inicio, etiqueta.Nome, true);
    const TNotaLida lida = LerNota(etiqueta.Inicio, etiqueta.Fim, etiqueta.Nome, etiqueta.Vazia);
    FDesde = lida.Fim;
    if (!lida.TemNFe) {
        PassarEnvoltorio(etiqueta, lida);
        return false;
    }
    FDeuNota = true;
    FEnvoltorioPerdidoDesde = etiqueta.Nome == NomeNFe ? FInicioDoArquivo : npos;
    LidoAte(lida.Fim);
    // Its parse refuses a note read tag by tag, and the collection reads none
    // after it: what follows is not divided.
    FFimDaDivisao = lida.LidaEtiquetaPorEtiqueta;
    pedaco.Inicio = etiqueta.Inicio;
    pedaco.Fim = lida.Fim;
    pedaco.Nome = etiqueta.Nome;
    return true;
}

// A wrapper that holds no NFe is no note, and what its reading passes over
// could be a note whose tags a fault in the wrapper hid from it: libxml2
// parses the wrapper as a document of its own, as a note is parsed, and only
// one it accepts is passed over.
void TDivisorNFe::PassarEnvoltorio(const TMarca& etiqueta, const TNotaLida& lida) {
    const std::size_t inicio = etiqueta.Inicio;
    FBytesLidos += lida.Fim - inicio;
    const std::string envoltorio = DeclaradoUtf8(FTexto.substr(inicio, lida.Fim - inicio));
    // Almost every wrapper passed over is accepted, and parsed without its
    // lines counted; only the one refused is parsed again for them, the
    // load ending with it.
    if (const auto semLinhas = RecusaDoParse(envoltorio)) {
        FBytesLidos += lida.Fim - inicio;
        const auto recusa = RecusaDoParse(envoltorio, std::string_view::npos, FLinhas.LinhaEm(inicio));
        throw EDivisaoRecusada(recusa.value_or(*semLinhas).Mensagem, TRecusaDaDivisao::RecusadoPelaLibxml2, inicio,
                               etiqueta.Nome);
    }
    if (!lida.Prefixada.empty())
        throw EDivisaoRecusada(MensagemNotaComPrefixo(lida.Prefixada), TRecusaDaDivisao::NotaComPrefixo, inicio,
                               etiqueta.Nome);
    LidoAte(lida.Fim);
}

void TDivisorNFe::LidoAte(std::size_t fim) {
    FInicioDoArquivo = fim;
    FArquivoMarcado = false;
    FAbertosForaDasNotas = -1;
}

// Before the first note the parse of what stands there judges it as the other
// roads do (the collection's ConferirInicioAntesDaNota). Past a note nothing
// is parsed whole, so what could hide a note from this reader refuses the
// text. Two kinds of markup outside the notes mean a note whose markup a
// damaged byte turned into them, and libxml2 judges it (ConferirComoArquivo):
// past a note, an end tag of a note's name, which closes no note; anywhere, an
// instruction whose text holds a declaration, where the next file of a text
// of files one after another starts.
void TDivisorNFe::ConferirForaDasNotas(const TMarca& marca) {
    if (marca.Tipo == TTipoMarca::Inicio && NomeDeNotaComPrefixo(marca.Nome))
        throw EDivisaoRecusada(MensagemNotaComPrefixo(marca.Nome), TRecusaDaDivisao::NotaComPrefixo, marca.Inicio,
                               marca.Nome);
    if (const std::size_t declaracao = DeclaracaoDentroDe(marca); declaracao != npos)
        ConferirComoArquivo(FInicioDoArquivo, marca.Inicio, declaracao, {});
    if (!FDeuNota)
        return;
    // libxml2 judges what stands from the start of the markup's file to the
    // text's end, read as a file of its own, before the refusal stands.
    const auto recusar = [this, &marca](std::string mensagem) {
        throw EDivisaoRecusada(std::move(mensagem), TRecusaDaDivisao::MarcacaoEntreNotas, marca.Inicio, marca.Nome,
                               InicioComoArquivo(FInicioDoArquivo, marca.Inicio), FTexto.size());
    };
    // A declaration the text ends inside is refused as LerTextoXml refuses a
    // file that opens with it.
    if (marca.AteOFim && marca.Declaracao)
        throw EDivisaoRecusada(MensagemDeclaracaoMalformada(), TRecusaDaDivisao::MarcacaoEntreNotas, marca.Inicio, {});
    if (marca.AteOFim)
        recusar(MensagemMarcacaoIncompletaEntreNotas());
    if (marca.MenorEmValor)
        recusar(MensagemMenorEmValorEntreNotas());
    if (marca.Tipo == TTipoMarca::OutraExclamacao)
        recusar(MensagemExclamacaoEntreNotas());
    if (marca.Tipo == TTipoMarca::Fim && NomeDeNota(marca.Nome)) {
        // A wrapper's end tag after a bare NFe: the wrapper's start tag may
        // be what the fault hid, its NFe read as a note of its own.
        const bool envoltorioPerdido = marca.Nome != NomeNFe && FEnvoltorioPerdidoDesde != npos;
        ConferirComoArquivo(envoltorioPerdido ? FEnvoltorioPerdidoDesde : FInicioDoArquivo, marca.Inicio, marca.Fim,
                            {});
    }
    if (marca.Declaracao || FAbertosForaDasNotas >= 0)
        ContarElementoForaDasNotas(marca);
}

// A declaration past a note starts the next file; the element that file
// opens and closes as its root with no note in it (an event, a status reply)
// ends it, so what follows is a file of its own again. Only past a
// declaration, as markup between two notes of one file is no file, and only
// a root that nothing but blanks, comments and instructions precede and whose
// start tag the next "<" does not cut short: a file whose note's start tag a
// damaged byte turned into text holds no root that ends it, and an end tag of
// a note's name is judged (ConferirComoArquivo) before it closes one.
void TDivisorNFe::ContarElementoForaDasNotas(const TMarca& marca) {
    if (marca.Declaracao) {
        FInicioDoArquivo = marca.Inicio;
        FArquivoMarcado = true;
        FAbertosForaDasNotas = 0;
        return;
    }
    if (FAbertosForaDasNotas == 0 &&
        ((marca.Tipo == TTipoMarca::Texto && !SoBrancosXml(FTexto.substr(marca.Inicio, marca.Fim - marca.Inicio))) ||
         marca.Tipo == TTipoMarca::Fim || marca.Cortada)) {
        FAbertosForaDasNotas = -1;
        return;
    }
    const bool fecha = (marca.Tipo == TTipoMarca::Inicio && marca.Vazia && FAbertosForaDasNotas == 0) ||
                       (marca.Tipo == TTipoMarca::Fim && FAbertosForaDasNotas == 1);
    if (marca.Tipo == TTipoMarca::Inicio && !marca.Vazia)
        ++FAbertosForaDasNotas;
    else if (marca.Tipo == TTipoMarca::Fim && FAbertosForaDasNotas > 0)
        --FAbertosForaDasNotas;
    if (fecha) {
        FInicioDoArquivo = marca.Fim;
        FAbertosForaDasNotas = -1;
    }
}

std::size_t TDivisorNFe::DeclaracaoDentroDe(const TMarca& marca) const {
    if (marca.Tipo != TTipoMarca::Instrucao || marca.Declaracao)
        return npos;
    return ProximaDeclaracao(FTexto.substr(0, marca.Fim), marca.Inicio + 2);
}

std::size_t TDivisorNFe::InicioComoArquivo(std::size_t desde, std::size_t ate) const {
    std::size_t p = desde;
    while (p < ate && BrancoXml(FTexto[p])) ++p;
    if (FTexto.substr(p, ate - p).starts_with(nfe::model::CUTF8BOM))
        p += nfe::model::CUTF8BOM.size();
    const std::string_view declaracao = nfe::model::DeclaracaoXMLInicial(FTexto.substr(p, ate - p));
    if (!declaracao.empty() && !nfe::model::DeclaracaoXMLMalformada(declaracao))
        p = static_cast<std::size_t>(declaracao.data() + declaracao.size() - FTexto.data());
    return p;
}

// What stands from `desde` to `ate` read as a file of its own, as ParseXml
// reads one: past its leading blanks, a UTF-8 byte-order mark and the
// declaration after them, which give way to CUTF8DeclaracaoXML. The text is
// refused with libxml2's message where libxml2 refuses it.
void TDivisorNFe::ConferirComoArquivo(std::size_t desde, std::size_t inicioDaMarca, std::size_t ate,
                                      std::string_view nome) {
    const std::size_t de = InicioComoArquivo(desde, ate);
    FBytesLidos += ate - de;
    if (const auto recusa =
            RecusaDoParse(DeclaradoUtf8(FTexto.substr(de, ate - de)), std::string_view::npos, FLinhas.LinhaEm(de)))
        throw EDivisaoRecusada(recusa->Mensagem, TRecusaDaDivisao::RecusadoPelaLibxml2, inicioDaMarca, nome);
}

namespace {

// What LerTextoXml read of a text, `antes` and `corpo`, as ParseXml parses it:
// headed by the UTF-8 declaration, then, with a name, an empty element of it,
// whose "<" goes to `sentinela`.
std::string TextoComoOParseLe(std::string_view antes, std::string_view corpo, std::string_view nome,
                              std::size_t& sentinela) {
    std::string texto;
    texto.reserve(nfe::model::CUTF8DeclaracaoXML.size() + antes.size() + corpo.size() + nome.size() + 3);
    texto.append(nfe::model::CUTF8DeclaracaoXML).append(antes).append(corpo);
    sentinela = texto.size();
    if (!nome.empty())
        texto.append("<").append(nome).append("/>");
    return texto;
}

}  // namespace

void ConferirInicioAntesDaNota(std::string_view antes, std::string_view corpoAntes, std::string_view nome) {
    // The UTF-8 declaration and blanks before an element: libxml2 takes them.
    if (SoBrancosXml(antes) && SoBrancosXml(corpoAntes))
        return;
    std::size_t sentinela = 0;
    const std::string texto = TextoComoOParseLe(antes, corpoAntes, nome, sentinela);
    ConferirAteElemento(texto, sentinela);
}

void ConferirTextoSemNota(std::string_view antes, std::string_view corpo) {
    if (SoBrancosXml(corpo))
        return;
    std::size_t ignorada = 0;
    ConferirAteElemento(TextoComoOParseLe(antes, corpo, {}, ignorada));
}

std::size_t ProximaDeclaracao(std::string_view texto, std::size_t desde) {
    for (std::size_t p = texto.find("<?", desde); p != npos; p = texto.find("<?", p + 2))
        if (!nfe::model::DeclaracaoXMLInicial(texto.substr(p)).empty())
            return p;
    return npos;
}

std::string DeclaradoUtf8(std::string_view parte) {
    std::string texto;
    texto.reserve(nfe::model::CUTF8DeclaracaoXML.size() + parte.size());
    texto.append(nfe::model::CUTF8DeclaracaoXML).append(parte);
    return texto;
}

void ConferirDeclaracoesEntreNotas(std::string_view entreNotas, const std::string& codificacaoDoTexto) {
    const auto recusar = [&codificacaoDoTexto](const std::string& emVigor) {
        throw EDFeXmlException(MensagemCodificacaoNaoAceita(
            emVigor + " (declarada entre duas notas de um texto lido em " + codificacaoDoTexto + ")"));
    };
    const bool textoEmUtf8 = codificacaoDoTexto == "UTF-8";
    const std::string marcaLida = MarcaUtf8LidaEm(codificacaoDoTexto);
    TVarredor varredor(entreNotas, 0);
    TMarca marca;
    std::string_view textoAntes;  // the text right before the markup in hand
    while (varredor.Proxima(marca, TLugar::EntreNotas)) {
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

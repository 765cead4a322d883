#include "NFeNotasFiscais.h"

#include "ConversaoNFe.h"
#include "DFeObjectList.h"
#include "DFeUtil.Strings.h"
#include "UtilXmlTexto.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <type_traits>

namespace nfe::xml {

using namespace nfe::model;

namespace {

const char* const MensagemRegerarRecusado =
    "A geração do XML ao carregar não está disponível: este sistema apenas lê NF-e.";

std::string LerArquivoInteiro(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo)
        throw runtime::Exception("Cannot open file \"" + caminho + "\". " + std::strerror(errno));
    // Read in one block into a text sized from the file: the files reach
    // several MB. Whatever the size said, reading goes on to the end.
    std::string conteudo;
    std::error_code erroTamanho;
    const std::uintmax_t tamanho = std::filesystem::file_size(caminho, erroTamanho);
    if (!erroTamanho && tamanho > 0 && tamanho < conteudo.max_size()) {
        conteudo.resize(static_cast<std::size_t>(tamanho));
        arquivo.read(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
        conteudo.resize(static_cast<std::size_t>(arquivo.gcount()));
    }
    char bloco[16384];
    while (arquivo) {
        arquivo.read(bloco, sizeof bloco);
        conteudo.append(bloco, static_cast<std::size_t>(arquivo.gcount()));
    }
    if (arquivo.bad())
        throw runtime::Exception("Cannot read file \"" + caminho + "\". " + std::strerror(errno));
    return conteudo;
}

// The first place of `alvo` (not empty) in `texto` from `desde`, or npos. The
// texts are whole documents of several MB and '<' is every few bytes of them:
// a search that stops at each '<' to compare is many times slower than memmem.
// A target holding '?', which a document has almost nowhere, is looked for by
// that character alone.
std::size_t Procurar(std::string_view texto, std::string_view alvo, std::size_t desde = 0) {
    constexpr std::size_t npos = std::string_view::npos;
    if (desde > texto.size() || alvo.size() > texto.size() - desde)
        return npos;
    const std::size_t k = alvo.find('?');
    if (k == npos) {
        const void* achado = ::memmem(texto.data() + desde, texto.size() - desde, alvo.data(), alvo.size());
        return achado ? static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data()) : npos;
    }
    const std::size_t ultimo = texto.size() - alvo.size();  // the last place a match can start
    for (std::size_t inicio = desde; inicio <= ultimo;) {
        const void* marca = std::memchr(texto.data() + inicio + k, '?', ultimo - inicio + 1);
        if (!marca)
            return npos;
        inicio = static_cast<std::size_t>(static_cast<const char*>(marca) - texto.data()) - k;
        if (texto.compare(inicio, alvo.size(), alvo) == 0)
            return inicio;
        ++inicio;
    }
    return npos;
}

// RemoverDeclaracaoXML's rule (the first "<?" .. "?>" block goes), giving what
// remains as a view. The block nearly always opens the text, which then is not
// moved at all; only something before it makes the text shift.
std::string_view SemDeclaracao(std::string& texto) {
    const std::size_t p = Procurar(texto, "<?");
    if (p == std::string::npos)
        return texto;
    const std::size_t q = Procurar(texto, "?>", p + 2);
    if (q == std::string::npos)
        return texto;
    if (p == 0)
        return std::string_view(texto).substr(q + 2);
    texto.erase(p, q + 2 - p);
    return texto;
}

// Whether the lower-cased text would contain "<signature", without lower-casing a copy.
bool ContemAssinatura(std::string_view texto) {
    // A signed NF-e writes the element as the layout spells it.
    if (Procurar(texto, "<Signature") != std::string_view::npos)
        return true;
    static constexpr std::string_view Marca = "<signature";
    for (std::size_t p = texto.find('<'); p != std::string_view::npos; p = texto.find('<', p + 1)) {
        if (texto.size() - p < Marca.size())
            return false;
        std::size_t i = 1;
        for (; i < Marca.size(); ++i) {
            char c = texto[p + i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != Marca[i])
                break;
        }
        if (i == Marca.size())
            return true;
    }
    return false;
}

// ConverteXMLtoUTF8 of a piece cut from a loaded text, in one copy when the
// piece holds no "<?" block and does not declare UTF-8 itself (the common
// case): then the conversion only heads it with the UTF-8 declaration.
std::string PedacoEmUtf8(std::string_view pedaco) {
    if (Procurar(pedaco, "<?") != std::string_view::npos || XMLDeclaraUTF8(pedaco))
        return ConverteXMLtoUTF8(pedaco);
    std::string r;
    r.reserve(CUTF8DeclaracaoXML.size() + pedaco.size());
    r.append(CUTF8DeclaracaoXML).append(pedaco);
    return r;
}

struct TFormaPedaco {
    std::string_view Abertura;
    std::string_view Fechamento;
};
constexpr std::array<TFormaPedaco, 3> FormasPedaco{{
    {"<NFe", "</NFe>"},
    {"<nfeProc", "</nfeProc>"},
    {"<procNFe", "</procNFe>"},
}};

}  // namespace

// ---- splitting ----

bool TDivisorNFe::Proximo(TPedacoNFe& pedaco) {
    static_assert(std::extent_v<decltype(FFormas)> == FormasPedaco.size());
    constexpr std::size_t npos = std::string_view::npos;
    for (;;) {
        // The earliest start tag of any shape opens the next piece. Once one is
        // found the others are only looked for before it, not through the text;
        // what a search ruled out is remembered, so no stretch is searched twice.
        std::size_t inicio = npos;
        std::size_t indice = FormasPedaco.size();
        for (std::size_t i = 0; i < FormasPedaco.size(); ++i) {
            TEstadoForma& estado = FFormas[i];
            if (estado.SemFechamento)
                continue;
            const std::string_view abertura = FormasPedaco[i].Abertura;
            if (estado.Cota < FDesde) {
                estado.Cota = FDesde;
                estado.Exata = false;
            }
            if (!estado.Exata && estado.Cota < inicio) {
                // Start tags that begin before `inicio`, wholly inside the text.
                std::string_view onde = FTexto.substr(std::min(estado.Cota, FTexto.size()));
                if (inicio != npos)
                    onde = onde.substr(0, inicio - estado.Cota + abertura.size() - 1);
                const std::size_t achado = Procurar(onde, abertura);
                if (achado != npos) {
                    estado.Cota += achado;
                    estado.Exata = true;
                } else {
                    estado.Cota = inicio;
                }
            }
            if (estado.Exata && estado.Cota < inicio) {
                inicio = estado.Cota;
                indice = i;
            }
        }
        if (indice == FormasPedaco.size())
            return false;

        const TFormaPedaco& forma = FormasPedaco[indice];
        const std::size_t fim = Procurar(FTexto, forma.Fechamento, inicio + forma.Abertura.size());
        if (fim != npos) {
            pedaco.Inicio = inicio;
            pedaco.Fim = fim + forma.Fechamento.size();
            FDesde = pedaco.Fim;
            return true;
        }
        // An element never closed is no document; a complete one may lie inside
        // it, so look on from its start tag. No later start tag of this shape
        // can find the end tag this one did not.
        FFormas[indice].SemFechamento = true;
        FDesde = inicio + 1;
    }
}

bool ProximoPedacoNFe(const std::string& texto, TPedacoNFe& pedaco) { return TDivisorNFe(texto).Proximo(pedaco); }

// ---- attributes per start tag ----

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

// Whether the attribute whose "=" is at `igual` is a namespace declaration
// (xmlns or xmlns:prefix); the look back for its name stops at `inicio`.
bool DeclaraNamespace(const char* inicio, const char* igual) {
    const char* fim = igual;
    while (fim > inicio && EspacoXml(fim[-1]))
        --fim;
    const char* nome = fim;
    while (nome > inicio && !EspacoXml(nome[-1]) && ClassesNaMarca[static_cast<unsigned char>(nome[-1])] == ByteComum)
        --nome;
    const std::string_view n(nome, static_cast<std::size_t>(fim - nome));
    return n.starts_with("xmlns") && (n.size() == 5 || n[5] == ':');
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
        if (DeclaraNamespace(desde, igual))
            ++declaracoes;
        if (maiorSequencia + declaracoes > MaximoAtributosPorElemento)
            return false;
        desde = igual + 1;
    }
    return true;
}

std::string MensagemAtributosDemais() {
    return "Elemento XML com mais de " + std::to_string(MaximoAtributosPorElemento) +
           " atributos e declarações de namespace excede o limite de um elemento de NF-e";
}

}  // namespace

void RecusarAtributosDemais(std::string_view texto) {
    if (CabeNoLimite(texto))
        return;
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
            return;
        ++p;
        if (p == fim)
            return;
        const std::string_view resto(p, static_cast<std::size_t>(fim - p));
        if (resto.starts_with("!--")) {
            p = depois(p + 3, "-->");
        } else if (resto.starts_with("![CDATA[")) {
            p = depois(p + 8, "]]>");
        } else if (resto.starts_with('!')) {
            // Not passed over by libxml2 either; read on after "<!".
        } else if (resto.starts_with('?')) {
            // libxml2 passes over a processing instruction only when a name
            // follows; after a bare "<?" it reads on as markup.
            const char c = resto.size() > 1 ? resto[1] : '\0';
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':')
                p = depois(p + 1, "?>");
        } else if (resto.starts_with('/')) {
            // An end tag closes the innermost element, matching or not, as
            // libxml2 lets its declarations go; its other bytes are plain text.
            if (abertos > 0) {
                if (!declarantes.empty() && declarantes.back().Nivel == abertos) {
                    emVigor -= declarantes.back().Quantas;
                    declarantes.pop_back();
                }
                --abertos;
            }
        } else {
            // A start tag, up to its ">" outside quoted values or to the next
            // "<", where libxml2 gives the tag up and reads a new one.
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
                    if (DeclaraNamespace(inicio, p))
                        ++declaracoes;
                    if (++atributos + emVigor > MaximoAtributosPorElemento)
                        throw ENFeException(MensagemAtributosDemais());
                    ++p;
                }
            }
            // A tag given up still counts as open: libxml2 may have opened it.
            if (!vazio) {
                ++abertos;
                if (declaracoes > 0) {
                    declarantes.push_back({abertos, declaracoes});
                    emVigor += declaracoes;
                }
            }
        }
        if (!p)
            return;
    }
}

// ---- NotaFiscal ----

NotaFiscal::NotaFiscal(TNotasFiscais& colecao) : Configuracao(colecao.Configuracao) {
    NFe.ide.tpNF = tnSaida;
    NFe.ide.indPag = ipVista;
    NFe.ide.verProc = "NFe";
    NFe.emit.enderEmit.xPais = "BRASIL";
    NFe.emit.enderEmit.cPais = 1058;
    NFe.emit.enderEmit.nro = "SEM NUMERO";
    NFe.dest.enderDest.xPais = "BRASIL";
    NFe.dest.enderDest.cPais = 1058;
    NFe.ide.mod = runtime::StrToInt(ModeloDFParaCodigo(Configuracao.Geral.ModeloDF));
    NFe.infNFe.versao = VersaoDFParaNumero(Configuracao.Geral.VersaoDF);
    NFe.ide.tpAmb = Configuracao.WebServices.Ambiente;
    NFe.ide.tpEmis = Configuracao.Geral.FormaEmissao;
    // tpImp would come from an attached print component; none is ever attached.
}

void NotaFiscal::DefinirXmlOriginal(const std::string& texto) {
    TextoXmlOriginal = ConverteXMLtoUTF8(texto);
    TextoXmlAssinado = ContemAssinatura(TextoXmlOriginal) ? TextoXmlOriginal : std::string();
}

bool NotaFiscal::CarregarXml(const std::string& texto) {
    CarregarXmlUtf8(ConverteXMLtoUTF8(texto));
    return true;
}

void NotaFiscal::CarregarXmlUtf8(std::string textoUtf8) {
    TextoXmlOriginal = std::move(textoUtf8);
    TextoXmlAssinado = ContemAssinatura(TextoXmlOriginal) ? TextoXmlOriginal : std::string();
    LeitorXml.TextoXml = TextoXmlOriginal;
    LeitorXml.LerDocumento();
}

int NotaFiscal::StatusProtocolo() const { return NFe.procNFe.cStat; }

std::string NotaFiscal::MotivoProtocolo() const { return NFe.procNFe.xMotivo; }

std::string NotaFiscal::DigitosId() const { return OnlyNumber(NFe.infNFe.Id); }

// ---- TNotasFiscais ----

namespace {
TNFeComponente* ExigirComponente(TNFeComponente* c) {
    if (c == nullptr)
        throw ENFeException("AOwner deve ser do tipo TNFeComponente");
    return c;
}
}  // namespace

TNotasFiscais::TNotasFiscais(TNFeComponente* componente)
    : Componente(ExigirComponente(componente)), Configuracao(componente->Configuracoes) {}

NotaFiscal& TNotasFiscais::Adicionar() {
    FItens.push_back(std::make_unique<NotaFiscal>(*this));
    return *FItens.back();
}

NotaFiscal& TNotasFiscais::ObterItem(int indice) const {
    if (indice < 0 || indice >= Count())
        throw EListError("List index (" + std::to_string(indice) + ") out of bounds");
    return *FItens[static_cast<std::size_t>(indice)];
}

void TNotasFiscais::Limpar() { FItens.clear(); }

bool TNotasFiscais::CarregarArquivo(const std::string& caminho, bool gerarNovamente) {
    if (gerarNovamente)
        throw ENFeException(MensagemRegerarRecusado);

    std::string texto = LerArquivoInteiro(caminho);
    const bool comMarca = IniciaComBOMUTF8(texto);
    if (comMarca)
        texto.erase(0, CUTF8BOM.size());

    // InserirDeclaracaoXMLSeNecessario's rule, without copying a text that has one.
    if (ObtemDeclaracaoXML(texto).empty())
        texto.insert(0, CUTF8DeclaracaoXML);

    const int antes = Count();
    const bool ok = CarregarTextoNormalizado(std::move(texto), comMarca);
    if (ok)
        for (int i = antes; i < Count(); ++i)
            FItens[static_cast<std::size_t>(i)]->CaminhoArquivo = caminho;
    return ok;
}

bool TNotasFiscais::CarregarTexto(const std::string& textoXml, bool gerarNovamente) {
    if (gerarNovamente)
        throw ENFeException(MensagemRegerarRecusado);

    std::string texto = textoXml;
    const bool comMarca = !Trim(texto).empty() && IniciaComBOMUTF8(texto);
    if (comMarca)
        texto.erase(0, CUTF8BOM.size());
    return CarregarTextoNormalizado(std::move(texto), comMarca);
}

bool TNotasFiscais::CarregarTextoNormalizado(std::string texto, bool comMarcaUtf8) {
    // A text that declares another encoding (ISO-8859-1, Windows-1252) is
    // brought to UTF-8 here, while its declaration still says what it is: the
    // pieces are declared UTF-8 further on and would otherwise be misread.
    // A text that already declares UTF-8 passes both conversions unchanged
    // (native strings are UTF-8 in this program), so it is not copied for them.
    if (!XMLDeclaraUTF8(texto)) {
        if (!comMarcaUtf8 && !ObtemDeclaracaoXML(texto).empty())
            texto = ConverteXMLtoUTF8(texto);
        else
            texto = ConverteXMLtoNativeString(texto);
    }

    // The rest still to cut, as a view: pieces are copied out of it once each.
    const std::string_view resto = SemDeclaracao(texto);

    const int antes = Count();
    // Only a rest that still closes an NFe holds a document: a wrapper with the
    // protocol alone is no NF-e and must not pass for one. The last end tag is
    // looked for once, from the end, where a document has it.
    const std::size_t ultimoFimNFe = resto.rfind("</NFe>");
    TDivisorNFe divisor(resto);
    TPedacoNFe pedaco;
    std::size_t inicioDoResto = 0;
    while (divisor.Proximo(pedaco) && ultimoFimNFe != std::string_view::npos && ultimoFimNFe >= inicioDoResto) {
        std::string parteUtf8 = PedacoEmUtf8(resto.substr(pedaco.Inicio, pedaco.Fim - pedaco.Inicio));
        // The pieces do not overlap, so their checks together stay linear in the text.
        RecusarAtributosDemais(parteUtf8);
        inicioDoResto = pedaco.Fim;
        NotaFiscal& item = Adicionar();
        item.CarregarXmlUtf8(std::move(parteUtf8));
    }
    // Success means this call added a document, not that the collection holds one.
    return Count() > antes;
}

}  // namespace nfe::xml

#include "DFeXmlDocument.h"

#include "UtilXmlTexto.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

namespace nfe::xml {

namespace {

std::string Texto(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// Frees a buffer libxml2 allocated for us, also when the copy throws.
struct XmlCharDeleter {
    void operator()(xmlChar* p) const { xmlFree(p); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharDeleter>;

struct BufDeleter {
    void operator()(xmlBufferPtr b) const { xmlBufferFree(b); }
};
using XmlBufferPtr = std::unique_ptr<xmlBuffer, BufDeleter>;

// Collects libxml2's messages during one parse so none reaches stderr. The
// parse is stopped at the first error that makes the document ill-formed, at a
// document type and at the first element beyond the attribute bound: after an
// error libxml2 would read on through the rest with the parse's handlers off,
// the count of declarations in force among them. A failure reports the error
// that stopped the parse, or else the last.
struct ColetorErros {
    std::string UltimaMensagem;
    bool Parado = false;

    void Registrar(const xmlError* erro) {
        if (Parado || erro == nullptr || erro->level == XML_ERR_NONE || erro->level == XML_ERR_WARNING)
            return;
        std::string msg = erro->message ? erro->message : "";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r'))
            msg.pop_back();
        if (!msg.empty())
            UltimaMensagem = std::move(msg);
    }

    // An error on the parser context. A fatal one is what libxml2 raises for a
    // document that is not well-formed; namespace errors and warnings, which
    // leave the document loadable, are only recorded.
    void RegistrarDoContexto(xmlParserCtxtPtr ctxt, const xmlError* erro) {
        Registrar(erro);
        if (erro != nullptr && erro->level == XML_ERR_FATAL)
            Parar(ctxt);
    }

    // Stops the parse: libxml2 reads no further byte of the text. The first
    // reason given is the one reported.
    void Parar(xmlParserCtxtPtr ctxt, std::string motivo = {}) {
        if (!Parado && !motivo.empty())
            UltimaMensagem = std::move(motivo);
        Parado = true;
        xmlStopParser(ctxt);
        ctxt->wellFormed = 0;
    }
};

// The collector of the parse that a callback of libxml2 belongs to: every
// callback gets the parser context, whose _private field carries it.
ColetorErros* ColetorDe(void* userData) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    return ctxt ? static_cast<ColetorErros*>(ctxt->_private) : nullptr;
}

void ErroDoContexto(void* userData, xmlErrorPtr erro) {
    if (ColetorErros* coletor = ColetorDe(userData))
        coletor->RegistrarDoContexto(static_cast<xmlParserCtxtPtr>(userData), erro);
}

void Parar(void* userData, std::string motivo) {
    if (ColetorErros* coletor = ColetorDe(userData))
        coletor->Parar(static_cast<xmlParserCtxtPtr>(userData), std::move(motivo));
}

// libxml2's own count: the element's attributes and the namespace
// declarations in force, its own and its ancestors'. An element beyond the
// bound is not built and the parse goes no further. Each element before it
// left at most the bound in force, and a tag holds no more than the bound of
// its own (ContarAtributos), so libxml2 never reads a tag with more than twice
// the bound around and on it.
void InicioElemento(void* userData, const xmlChar* nomeLocal, const xmlChar* prefixo, const xmlChar* uri,
                    int quantasDeclaracoes, const xmlChar** declaracoes, int quantosAtributos, int quantosPadrao,
                    const xmlChar** atributos) {
    if (quantosAtributos + static_cast<xmlParserCtxtPtr>(userData)->nsNr / 2 > MaximoAtributosPorElemento)
        [[unlikely]] return Parar(userData, MensagemAtributosDemais());
    xmlSAX2StartElementNs(userData, nomeLocal, prefixo, uri, quantasDeclaracoes, declaracoes, quantosAtributos,
                          quantosPadrao, atributos);
}

// libxml2 reports a document type once it has read its name and external
// identifiers, before its internal subset: the parse stops there, so no
// declaration of it (entities, attribute defaults) is ever read.
void TipoDeDocumento(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
    Parar(userData, MensagemTipoDeDocumento());
}

void ErroGlobal(void* data, xmlErrorPtr erro) {
    if (data)
        static_cast<ColetorErros*>(data)->Registrar(erro);
}

void ErroGenerico(void*, const char*, ...) {}

// Routes libxml2's thread-wide error channels to the collector for the span of
// one parse, restoring whatever was there before on every way out.
class DesvioErros {
public:
    explicit DesvioErros(ColetorErros& coletor)
        : FAnteriorEstruturado(xmlStructuredError),
          FAnteriorContexto(xmlStructuredErrorContext),
          FAnteriorGenerico(xmlGenericError),
          FAnteriorGenericoContexto(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(&coletor, &ErroGlobal);
        xmlSetGenericErrorFunc(nullptr, &ErroGenerico);
    }
    ~DesvioErros() {
        xmlSetStructuredErrorFunc(FAnteriorContexto, FAnteriorEstruturado);
        xmlSetGenericErrorFunc(FAnteriorGenericoContexto, FAnteriorGenerico);
    }
    DesvioErros(const DesvioErros&) = delete;
    DesvioErros& operator=(const DesvioErros&) = delete;

private:
    xmlStructuredErrorFunc FAnteriorEstruturado;
    void* FAnteriorContexto;
    xmlGenericErrorFunc FAnteriorGenerico;
    void* FAnteriorGenericoContexto;
};

struct CtxtDeleter {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// Never XML_PARSE_NOENT, XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR, XML_PARSE_DTDVALID,
// XML_PARSE_XINCLUDE or XML_PARSE_HUGE: nothing outside the text is loaded and
// libxml2's size and depth limits stay on (a document type, which alone could
// declare entities, stops the parse).
// XML_PARSE_COMPACT only stores short texts inside their nodes, saving an
// allocation per value; the tree reads the same.
constexpr int OpcoesLeitura = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

const char* const MensagemSemDetalhe = "Erro desconhecido ao interpretar o XML.";

// libxml2's message, or the general one when libxml2 said nothing.
[[noreturn]] void LancarErro(const std::string& mensagemLibXml) {
    throw EDFeXmlException(mensagemLibXml.empty() ? std::string(MensagemSemDetalhe) : mensagemLibXml);
}

// A converter libxml2 hands out; the ones it opens through iconv are the
// caller's to close.
struct ConversorDeleter {
    void operator()(xmlCharEncodingHandlerPtr conversor) const { xmlCharEncCloseFunc(conversor); }
};

const std::string MensagemCodificacao = "Codificação de XML não aceita: ";
const char* const MensagemBytes = " (o texto tem bytes que ela não codifica)";

// The encoding libxml2 picks from a text's first bytes before any
// declaration, where its markup is not written in ASCII bytes; nullptr
// elsewhere.
const char* AssinaturaDeCodificacao(std::string_view texto) {
    const auto inicio = [&texto](std::initializer_list<unsigned char> bytes) {
        return texto.size() >= bytes.size() &&
               std::equal(bytes.begin(), bytes.end(), texto.begin(),
                          [](unsigned char b, char c) { return b == static_cast<unsigned char>(c); });
    };
    if (inicio({0, 0, 0, 0x3C}) || inicio({0x3C, 0, 0, 0}) || inicio({0, 0, 0x3C, 0}) || inicio({0, 0x3C, 0, 0}) ||
        inicio({0, 0, 0xFE, 0xFF}) || inicio({0xFF, 0xFE, 0, 0}))
        return "UCS-4";
    if (inicio({0xFE, 0xFF}) || inicio({0xFF, 0xFE}) || inicio({0x3C, 0, 0x3F, 0}) || inicio({0, 0x3C, 0, 0x3F}))
        return "UTF-16";
    if (inicio({0x4C, 0x6F, 0xA7, 0x94}))
        return "EBCDIC";
    return nullptr;
}

// The standard name of an encoding a declaration names (lower-cased) whose
// markup is written in ASCII bytes, so that every spelling of one encoding
// reads through one converter: libxml2 itself would hand some spellings to
// ICU, whose converter takes a byte it cannot read and reports it only in a
// call's result. Empty for any other name.
std::string NomePadraoDaCodificacao(std::string_view nome) {
    if (nome == "utf-8" || nome == "utf8")
        return "UTF-8";
    if (nome == "us-ascii" || nome == "ascii")
        return "US-ASCII";
    if (nome == "latin1")
        return "ISO-8859-1";
    for (std::string_view prefixo : {"iso-8859-", "iso8859-", "iso_8859-"}) {
        if (!nome.starts_with(prefixo))
            continue;
        const std::string_view numero = nome.substr(prefixo.size());
        int n = 0;
        const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), n);
        if (numero.empty() || numero.size() > 2 || erro != std::errc() ||
            fim != numero.data() + numero.size() || n < 1 || n > 16)
            return {};
        return "ISO-8859-" + std::to_string(n);
    }
    for (std::string_view prefixo : {"windows-125", "cp125"})
        if (nome.starts_with(prefixo) && nome.size() == prefixo.size() + 1 && nome.back() >= '0' && nome.back() <= '8')
            return "WINDOWS-125" + std::string(1, nome.back());
    return {};
}

// What each byte of a single-byte encoding reads as, in UTF-8; a count of 0
// for a byte that is no character of it.
struct TLeituraDeByte {
    std::array<char, 7> Bytes{};
    std::uint8_t Tamanho = 0;
};
using TTabelaCodificacao = std::array<TLeituraDeByte, 256>;

// The table of an encoding by libxml2's converter for its standard name, or
// nothing when libxml2 has none or it does not read each ASCII byte as itself
// (the markup would not be what the bound and the cutting read). Each byte is
// converted on its own and followed by a blank, which makes a converter that
// holds a letter back, to compose it with a mark that may follow, give it
// out; a byte is a character only when the call took every byte, gave the
// blank last and something before it, and reported no error. So a byte of
// windows-1255 or windows-1258 reads as its own character, a combining mark
// after a letter too.
std::optional<TTabelaCodificacao> LerTabela(const std::string& nomePadrao) {
    ColetorErros coletor;  // libxml2 reports each byte it cannot convert on stderr
    DesvioErros desvio(coletor);
    const std::unique_ptr<xmlCharEncodingHandler, ConversorDeleter> conversor(
        xmlFindCharEncodingHandler(nomePadrao.c_str()));
    if (!conversor)
        return std::nullopt;
    XmlBufferPtr entrada(xmlBufferCreateSize(256));
    XmlBufferPtr saida(xmlBufferCreateSize(1024));
    if (!entrada || !saida)
        throw std::bad_alloc();
    const auto converter = [&](std::string_view bytes) -> std::optional<std::string_view> {
        xmlBufferEmpty(entrada.get());
        xmlBufferEmpty(saida.get());
        if (xmlBufferAdd(entrada.get(), reinterpret_cast<const xmlChar*>(bytes.data()), static_cast<int>(bytes.size())) ||
            xmlBufferAdd(entrada.get(), reinterpret_cast<const xmlChar*>(" "), 1))
            throw std::bad_alloc();
        const int resultado = xmlCharEncInFunc(conversor.get(), saida.get(), entrada.get());
        const std::string_view lido(reinterpret_cast<const char*>(xmlBufferContent(saida.get())),
                                    static_cast<std::size_t>(xmlBufferLength(saida.get())));
        if (resultado < 0 || xmlBufferLength(entrada.get()) != 0 || lido.size() < 2 || lido.back() != ' ')
            return std::nullopt;
        return lido.substr(0, lido.size() - 1);
    };
    std::string ascii(128, '\0');
    for (std::size_t b = 0; b < ascii.size(); ++b)
        ascii[b] = static_cast<char>(b);
    if (converter(ascii) != std::optional<std::string_view>(ascii))
        return std::nullopt;
    TTabelaCodificacao tabela;
    for (std::size_t b = 0; b < 128; ++b)
        tabela[b] = {{static_cast<char>(b)}, 1};
    for (std::size_t b = 128; b < tabela.size(); ++b) {
        const char byte = static_cast<char>(b);
        const std::optional<std::string_view> lido = converter(std::string_view(&byte, 1));
        // A converter's replacement character stands for a byte it could not read.
        if (!lido || lido->size() > tabela[b].Bytes.size() || *lido == "\xEF\xBF\xBD")
            continue;
        std::copy(lido->begin(), lido->end(), tabela[b].Bytes.begin());
        tabela[b].Tamanho = static_cast<std::uint8_t>(lido->size());
    }
    return tabela;
}

// The table of the encoding of that standard name, read once per process; null
// when there is none (LerTabela).
const TTabelaCodificacao* TabelaDe(const std::string& nomePadrao) {
    static std::mutex guarda;
    static std::map<std::string, std::optional<TTabelaCodificacao>, std::less<>> tabelas;
    const std::lock_guard<std::mutex> trava(guarda);
    auto achada = tabelas.find(nomePadrao);
    if (achada == tabelas.end())
        achada = tabelas.emplace(nomePadrao, LerTabela(nomePadrao)).first;
    return achada->second ? &*achada->second : nullptr;
}

// Appends the bytes read through the table to `destino`, sized once: the bytes
// are first read for their lengths, so a byte that is no character of the
// encoding is found before anything is written. False for such a byte, with
// `destino` unchanged.
bool LerPelaTabela(const TTabelaCodificacao& tabela, std::string_view bytes, std::string& destino) {
    std::size_t tamanho = 0;
    for (const char c : bytes) {
        const std::uint8_t t = tabela[static_cast<unsigned char>(c)].Tamanho;
        if (t == 0)
            return false;
        tamanho += t;
    }
    if (tamanho > static_cast<std::size_t>(std::numeric_limits<int>::max()) - destino.size())
        LancarErro("Documento XML grande demais.");
    const std::size_t inicio = destino.size();
    destino.resize(inicio + tamanho);
    char* p = destino.data() + inicio;
    for (const char c : bytes) {
        const TLeituraDeByte& leitura = tabela[static_cast<unsigned char>(c)];
        if (leitura.Tamanho == 1) {
            *p++ = leitura.Bytes[0];
        } else {
            std::memcpy(p, leitura.Bytes.data(), leitura.Tamanho);
            p += leitura.Tamanho;
        }
    }
    return true;
}

// Whether libxml2 reads what follows a declaration alone as it reads it after
// CUTF8DeclaracaoXML: when it opens with a blank, or with a "<" that starts
// neither a declaration nor a UTF-16 or UCS-4 signature. Not so an empty
// rest, one that opens with a byte-order mark or another "<?xml", or any
// other byte, which libxml2 would take for the start of the document.
bool LidoSemDeclaracao(std::string_view corpo) {
    if (corpo.size() < 2)
        return false;
    const char c = corpo[0];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        return true;
    return c == '<' && corpo[1] != '\0' && !corpo.starts_with("<?xml");
}

}  // namespace

TTextoXmlUtf8 TextoXmlEmUtf8(std::string_view texto, std::string& convertido) {
    using nfe::model::CUTF8DeclaracaoXML;
    TTextoXmlUtf8 lido;
    const bool comMarca = nfe::model::IniciaComBOMUTF8(texto);
    const std::string_view semMarca = comMarca ? texto.substr(nfe::model::CUTF8BOM.size()) : texto;
    // The declaration every road heads its texts with: nothing of it to read.
    if (semMarca.starts_with(CUTF8DeclaracaoXML)) {
        lido.Corpo = semMarca.substr(CUTF8DeclaracaoXML.size());
        lido.Inteiro = texto;
        return lido;
    }
    const std::string_view declaracao = nfe::model::DeclaracaoXMLInicial(semMarca);
    if (declaracao.empty()) {
        if (const char* assinatura = AssinaturaDeCodificacao(texto))
            throw EDFeXmlException(MensagemCodificacao + assinatura);
        lido.Corpo = semMarca;
        lido.Inteiro = texto;
        return lido;
    }
    const std::size_t inicio = static_cast<std::size_t>(declaracao.data() - semMarca.data());
    lido.Antes = semMarca.substr(0, inicio);
    lido.Corpo = semMarca.substr(inicio + declaracao.size());
    const std::optional<std::string> nome = nfe::model::CodificacaoDaDeclaracaoXML(declaracao);
    if (!nome)
        return lido;
    const std::string recusa = MensagemCodificacao + (nome->empty() ? std::string("\"\"") : *nome);
    const std::string padrao = NomePadraoDaCodificacao(*nome);
    if (padrao.empty())
        throw EDFeXmlException(recusa);
    if (padrao == "UTF-8")
        return lido;
    const TTabelaCodificacao* tabela = TabelaDe(padrao);
    if (!tabela)
        throw EDFeXmlException(recusa);
    // A byte-order mark makes the text UTF-8 whatever it declares.
    if (comMarca)
        return lido;
    std::string lidoEmUtf8;
    lidoEmUtf8.reserve(CUTF8DeclaracaoXML.size() + lido.Antes.size());
    lidoEmUtf8.append(CUTF8DeclaracaoXML).append(lido.Antes);
    if (!LerPelaTabela(*tabela, lido.Corpo, lidoEmUtf8))
        throw EDFeXmlException(recusa + MensagemBytes);
    convertido = std::move(lidoEmUtf8);
    lido.Corpo = std::string_view(convertido).substr(CUTF8DeclaracaoXML.size() + lido.Antes.size());
    lido.Inteiro = convertido;
    return lido;
}

std::string TextoXmlUtf8Declarado(const TTextoXmlUtf8& lido, std::string& convertido) {
    if (lido.Inteiro && !convertido.empty() && lido.Inteiro->data() == convertido.data())
        return std::move(convertido);
    std::string texto;
    texto.reserve(nfe::model::CUTF8DeclaracaoXML.size() + lido.Antes.size() + lido.Corpo.size());
    texto.append(nfe::model::CUTF8DeclaracaoXML).append(lido.Antes).append(lido.Corpo);
    return texto;
}

// ---- lists ----

namespace {

std::size_t QuantosFilhos(const TDFeXmlNode* owner) {
    std::size_t quantos = 0;
    for (xmlNodePtr filho = owner->NodeHandle()->children; filho; filho = filho->next)
        ++quantos;
    return quantos;
}

// Where the block starts in an allocation shared with its list.
constexpr std::size_t InicioDoBloco =
    (sizeof(TDFeXMLNodeList) + alignof(TDFeXmlNode) - 1) / alignof(TDFeXmlNode) * alignof(TDFeXmlNode);

}  // namespace

TDFeXMLNodeList::TDFeXMLNodeList(TDFeXmlNode* owner) : TDFeXMLListaBase(owner) {
    if (const std::size_t quantos = QuantosFilhos(owner))
        FBloco = std::allocator<TDFeXmlNode>().allocate(quantos);
    Envolver();
}

TDFeXMLNodeList::TDFeXMLNodeList(TDFeXmlNode* owner, TDFeXmlNode* bloco)
    : TDFeXMLListaBase(owner), FBloco(bloco), FBlocoProprio(false) {
    Envolver();
}

std::unique_ptr<TDFeXMLNodeList, TDFeXMLNodeList::TLiberador> TDFeXMLNodeList::Criar(TDFeXmlNode* owner) {
    const std::size_t quantos = QuantosFilhos(owner);
    char* memoria = static_cast<char*>(::operator new(InicioDoBloco + quantos * sizeof(TDFeXmlNode)));
    TDFeXmlNode* bloco = quantos ? reinterpret_cast<TDFeXmlNode*>(memoria + InicioDoBloco) : nullptr;
    // Cannot throw: wrapping a child only stores its handles.
    return std::unique_ptr<TDFeXMLNodeList, TLiberador>(new (memoria) TDFeXMLNodeList(owner, bloco));
}

void TDFeXMLNodeList::TLiberador::operator()(TDFeXMLNodeList* lista) const {
    lista->~TDFeXMLNodeList();
    ::operator delete(static_cast<void*>(lista));
}

void TDFeXMLNodeList::Envolver() {
    if (!FBloco)
        return;
    for (xmlNodePtr filho = Owner->NodeHandle()->children; filho; filho = filho->next) {
        // Cannot throw: the document and the node are both set.
        TDFeXmlNode* no = std::construct_at(FBloco + FQuantosNoBloco, Owner->Document(), filho);
        ++FQuantosNoBloco;
        const char* nome = reinterpret_cast<const char*>(filho->name);
        no->FResumoNome = ResumoNome(nome ? std::string_view(nome) : std::string_view());
        const std::uint8_t r = no->FResumoNome;
        if (Marcado(FResumos, r))
            FResumosRepetidos[r >> 6] |= std::uint64_t{1} << (r & 63);
        FResumos[r >> 6] |= std::uint64_t{1} << (r & 63);
    }
}

TDFeXMLNodeList::~TDFeXMLNodeList() {
    if (!FBloco)
        return;
    std::destroy_n(FBloco, FQuantosNoBloco);
    if (FBlocoProprio)
        std::allocator<TDFeXmlNode>().deallocate(FBloco, FQuantosNoBloco);
}

namespace {

// Names are compared in place: the finders run for every value the readers take.
std::string_view NomeDoNo(const TDFeXmlNode& n) {
    const xmlChar* nome = n.NodeHandle()->name;
    return nome ? std::string_view(reinterpret_cast<const char*>(nome)) : std::string_view();
}

std::string_view NomeLocalDoNo(const TDFeXmlNode& n) {
    std::string_view nome = NomeDoNo(n);
    auto p = nome.find(':');
    return p == std::string_view::npos ? nome : nome.substr(p + 1);
}

// Exact comparison without measuring the name first: the finders run for
// every value the readers take, over every child of the group.
bool NomeIgual(const TDFeXmlNode& n, std::string_view name) {
    const auto* nome = reinterpret_cast<const char*>(n.NodeHandle()->name);
    if (!nome)
        return name.empty();
    for (char c : name) {
        // A shorter name stops here at its terminator; a tag holding a NUL
        // matches no name.
        if (*nome != c || c == '\0')
            return false;
        ++nome;
    }
    return *nome == '\0';
}

bool NomeLocalIgual(const TDFeXmlNode& n, std::string_view name) { return NomeLocalDoNo(n) == name; }

using TComparacao = bool (*)(const TDFeXmlNode&, std::string_view);

TDFeXmlNodeArray Filtrar(const TDFeXMLNodeList& lista, TComparacao igual, std::string_view name) {
    TDFeXmlNodeArray r;
    for (TDFeXmlNode* n : lista)
        if (igual(*n, name))
            r.push_back(n);
    return r;
}

TDFeXmlNode* Primeiro(const TDFeXMLNodeList& lista, TComparacao igual, std::string_view name) {
    for (TDFeXmlNode* n : lista)
        if (igual(*n, name))
            return n;
    return nullptr;
}

}  // namespace

TDFeXmlNode* TDFeXMLNodeList::FindByNameCompleto(std::string_view name) const {
    const std::size_t n = FQuantosNoBloco;
    // Where the digests decide nothing (see NenhumFilhoPodeTer), the plain scan.
    if (name.empty() || !Entries.empty())
        return Primeiro(*this, NomeIgual, name);
    const std::uint8_t resumo = ResumoNome(name);
    if (Marcado(FResumosRepetidos, resumo))
        return Primeiro(*this, NomeIgual, name);
    // Exactly one child has this digest, so only it can match.
    for (std::size_t k = 0, i = FCursor < n ? FCursor : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0) {
        TDFeXmlNode* no = FBloco + i;
        if (no->FResumoNome != resumo)
            continue;
        if (!NomeIgual(*no, name))
            return nullptr;
        FCursor = i + 1;
        return no;
    }
    return nullptr;
}

TDFeXmlNodeArray TDFeXMLNodeList::FindAllByName(std::string_view name) const {
    if (NenhumFilhoPodeTer(name))
        return {};
    return Filtrar(*this, NomeIgual, name);
}

TDFeXmlNode* TDFeXMLNodeList::FindByLocalName(std::string_view name) const {
    return Primeiro(*this, NomeLocalIgual, name);
}

TDFeXmlNodeArray TDFeXMLNodeList::FindAllByLocalName(std::string_view name) const {
    return Filtrar(*this, NomeLocalIgual, name);
}

TDFeXMLAttributeList::TDFeXMLAttributeList(TDFeXmlNode* owner) : TDFeXMLListaBase(owner) {
    xmlNodePtr no = owner->NodeHandle();
    // Only elements carry an attribute chain; other kinds reuse the field.
    if (no->type != XML_ELEMENT_NODE)
        return;
    for (xmlAttrPtr a = no->properties; a; a = a->next)
        if (a->type == XML_ATTRIBUTE_NODE)
            Append(std::make_unique<TDFeXmlAttribute>(owner, a));
}

TDFeXMLAttributeList::~TDFeXMLAttributeList() = default;

TDFeXmlAttribute* TDFeXMLAttributeList::FindByName(std::string_view name) const {
    for (const auto& a : Entries) {
        const xmlChar* nome = a->AttrHandle()->name;
        if (std::string_view(nome ? reinterpret_cast<const char*>(nome) : "") == name)
            return a.get();
    }
    return nullptr;
}

TDFeXMLNamespaceList::TDFeXMLNamespaceList(TDFeXmlNode* owner) : TDFeXMLListaBase(owner) {
    xmlNodePtr no = owner->NodeHandle();
    if (no->type != XML_ELEMENT_NODE)
        return;
    for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next)
        Append(std::make_unique<TDFeXmlNamespace>(owner, ns));
}

TDFeXMLNamespaceList::~TDFeXMLNamespaceList() = default;

// ---- node ----

namespace {
TDFeXmlDocument* ExigirDocumento(TDFeXmlDocument* d) {
    if (!d)
        throw EDFeXmlException("XmlDocument não pode ser nulo.");
    return d;
}
xmlNodePtr ExigirNo(xmlNodePtr n) {
    if (!n)
        throw EDFeXmlException("XmlNode não pode ser nulo.");
    return n;
}
}  // namespace

TDFeXmlNode::TDFeXmlNode(TDFeXmlDocument* document, xmlNodePtr node)
    : FNodeHandle((ExigirDocumento(document), ExigirNo(node))),
      FDocument(document) {}

TDFeXmlNode::~TDFeXmlNode() = default;

// The wrappers are created only through the document or a list, never const.
const TDFeXMLNamespaceList& TDFeXmlNode::Namespaces() const {
    if (!FNamespaces)
        FNamespaces = std::make_unique<TDFeXMLNamespaceList>(const_cast<TDFeXmlNode*>(this));
    return *FNamespaces;
}

void TDFeXmlNode::CriarFilhos() const { FChilds = TDFeXMLNodeList::Criar(const_cast<TDFeXmlNode*>(this)); }

const TDFeXMLAttributeList& TDFeXmlNode::Attributes() const {
    if (!FAttributes)
        FAttributes = std::make_unique<TDFeXMLAttributeList>(const_cast<TDFeXmlNode*>(this));
    return *FAttributes;
}

std::string TDFeXmlNode::GetNodeName() const { return std::string(NomeDoNo(*this)); }

std::string TDFeXmlNode::GetLocalName() const { return std::string(NomeLocalDoNo(*this)); }

bool TDFeXmlNode::GetTextView(std::string_view& texto) const {
    auto vista = [&texto](const xmlNode* no) {
        texto = no->content ? std::string_view(reinterpret_cast<const char*>(no->content)) : std::string_view();
        return true;
    };
    switch (FNodeHandle->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        return vista(FNodeHandle);
    case XML_ELEMENT_NODE: {
        const xmlNode* filho = FNodeHandle->children;
        if (!filho) {
            texto = {};
            return true;
        }
        if (filho->next == nullptr && (filho->type == XML_TEXT_NODE || filho->type == XML_CDATA_SECTION_NODE))
            return vista(filho);
        return false;
    }
    default:
        return false;
    }
}

std::string TDFeXmlNode::GetText() const {
    // Most elements hold one text: read it in place rather than have libxml2
    // assemble a buffer for it.
    std::string_view vista;
    if (GetTextView(vista))
        return std::string(vista);
    XmlCharPtr conteudo(xmlNodeGetContent(FNodeHandle));
    return Texto(conteudo.get());
}

std::string TDFeXmlNode::DumpXml() const {
    XmlBufferPtr buf(xmlBufferCreate());
    if (!buf)
        return {};
    xmlNodeDump(buf.get(), FNodeHandle->doc, FNodeHandle, 0, 0);
    return Texto(xmlBufferContent(buf.get()));
}

// ---- attribute and namespace ----

TDFeXmlAttribute::TDFeXmlAttribute(TDFeXmlNode* owner, xmlAttrPtr attr) : FOwner(owner), FAttrHandle(attr) {}

std::string TDFeXmlAttribute::GetAttrName() const { return Texto(FAttrHandle->name); }

std::string TDFeXmlAttribute::GetValue() const {
    XmlCharPtr valor(xmlGetNoNsProp(FOwner->NodeHandle(), FAttrHandle->name));
    return Texto(valor.get());
}

TDFeXmlNamespace::TDFeXmlNamespace(TDFeXmlNode* owner, xmlNsPtr ns) : FOwner(owner), FNsHandle(ns) {}

std::string TDFeXmlNamespace::GetPrefix() const { return Texto(FNsHandle->prefix); }
std::string TDFeXmlNamespace::GetUri() const { return Texto(FNsHandle->href); }

// ---- document ----

TDFeXmlDocument::TDFeXmlDocument() {
    // Once per document, before any parse; cheap after the first call.
    xmlInitParser();
    FDoc.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
}

TDFeXmlDocument::~TDFeXmlDocument() {
    // Wrappers first: they point into the tree.
    FRoot.reset();
}

void TDFeXmlDocument::RaiseParseError(const std::string& mensagemLibXml) const { LancarErro(mensagemLibXml); }

void TDFeXmlDocument::ParseXml(const std::string& textoXml) {
    // Every road reads a declared encoding so: the bound below reads the
    // bytes libxml2 reads.
    std::string convertido;
    const TTextoXmlUtf8 lido = TextoXmlEmUtf8(textoXml, convertido);
    std::string_view texto;
    if (lido.Inteiro)
        texto = *lido.Inteiro;
    else if (lido.Antes.empty() && LidoSemDeclaracao(lido.Corpo))
        texto = lido.Corpo;  // a UTF-8 text under another declaration costs no copy
    else
        texto = convertido = TextoXmlUtf8Declarado(lido, convertido);
    if (texto.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        RaiseParseError("Documento XML grande demais.");
    const TContagemAtributos contagem = ContarAtributos(texto);
    if (contagem.MaisPorMarca > MaximoAtributosPorElemento)
        RaiseParseError(MensagemAtributosDemais());

    ColetorErros coletor;
    DesvioErros desvio(coletor);

    std::unique_ptr<xmlParserCtxt, CtxtDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        RaiseParseError(coletor.UltimaMensagem);
    ctxt->_private = &coletor;
    ctxt->sax->serror = &ErroDoContexto;
    ctxt->sax->internalSubset = &TipoDeDocumento;
    // Only a text with more namespace declarations than its largest tag leaves
    // room for is counted element by element, as libxml2 counts: a note holds
    // a handful, and its elements cost the parse nothing more.
    if (contagem.MaisPorMarca + contagem.Declaracoes > MaximoAtributosPorElemento)
        ctxt->sax->startElementNs = &InicioElemento;

    // A non-null pointer even for an empty text, so libxml2 reports the empty document.
    static const char vazio[] = "";
    const char* dados = texto.empty() ? vazio : texto.data();
    xmlDocPtr novo =
        xmlCtxtReadMemory(ctxt.get(), dados, static_cast<int>(texto.size()), nullptr, nullptr, OpcoesLeitura);
    std::unique_ptr<xmlDoc, DocDeleter> guarda(novo);

    if (!novo || !ctxt->wellFormed || coletor.Parado) {
        if (coletor.UltimaMensagem.empty())
            coletor.Registrar(xmlCtxtGetLastError(ctxt.get()));
        RaiseParseError(coletor.UltimaMensagem);
    }

    ReleaseRoot();
    FDoc = std::move(guarda);

    xmlNodePtr raiz = xmlDocGetRootElement(FDoc.get());
    if (!raiz)
        RaiseParseError(coletor.UltimaMensagem);
    FRoot = std::make_unique<TDFeXmlNode>(this, raiz);
}

void TDFeXmlDocument::ReleaseRoot() {
    if (!FRoot)
        return;
    xmlNodePtr raiz = FRoot->NodeHandle();
    FRoot.reset();
    xmlUnlinkNode(raiz);
    xmlFreeNode(raiz);
}

std::string TDFeXmlDocument::GetXml() const {
    XmlBufferPtr buf(xmlBufferCreate());
    if (!buf)
        LancarErro({});

    ColetorErros coletor;
    DesvioErros desvio(coletor);
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buf.get(), "UTF-8", WriteOptionFlags());
    if (!save)
        LancarErro(coletor.UltimaMensagem);
    long r = xmlSaveDoc(save, FDoc.get());
    xmlSaveClose(save);  // flushes into the buffer
    if (r == -1)
        LancarErro(coletor.UltimaMensagem);
    return Texto(xmlBufferContent(buf.get()));
}

}  // namespace nfe::xml

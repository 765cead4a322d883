#include "DFeXmlDocument.Erros.h"

#include "UtilXmlTexto.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

namespace nfe::xml {

using namespace erros;

namespace {

std::string Texto(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// Frees a buffer libxml2 allocated for us, also when the copy throws.
struct XmlCharDeleter {
    void operator()(xmlChar* p) const { xmlFree(p); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharDeleter>;

// One parse: its collector, and what its start of an element looks at.
struct TParse : ColetorErros {
    // Whether each element is counted with the declarations in force.
    bool ContarEmVigor = false;
    // Where the note starts in a text read only up to it (Interpretar), or
    // npos; once an element starts beyond it the parse stops there, and
    // whether the text was well-formed up to it is kept.
    std::size_t Sentinela = std::string_view::npos;
    bool NaSentinela = false;
    bool BemFormadoNaSentinela = false;
    // The line the text's first byte stands on.
    int LinhaInicial = 1;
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
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    auto* parse = static_cast<TParse*>(ColetorDe(userData));
    // libxml2 calls this once it has read the element's name and attributes,
    // so an element whose "<" is the sentinel's is past it, and one before it
    // is not.
    if (parse->Sentinela != std::string_view::npos && xmlByteConsumed(ctxt) > static_cast<long>(parse->Sentinela)) {
        parse->NaSentinela = true;
        parse->BemFormadoNaSentinela = ctxt->wellFormed != 0;
        // Nothing libxml2 says once it stops belongs to the text read.
        parse->Parado = true;
        xmlStopParser(ctxt);
        return;
    }
    if (parse->ContarEmVigor && quantosAtributos + ctxt->nsNr / 2 > MaximoAtributosPorElemento)
        [[unlikely]] return Parar(userData, MensagemAtributosDemais());
    xmlSAX2StartElementNs(userData, nomeLocal, prefixo, uri, quantasDeclaracoes, declaracoes, quantosAtributos,
                          quantosPadrao, atributos);
}

// libxml2 hands the parse its locator before it reads the first byte: the
// line its count starts from is set there.
void Localizador(void* userData, xmlSAXLocatorPtr) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    if (ctxt->input)
        ctxt->input->line = static_cast<TParse*>(ColetorDe(userData))->LinhaInicial;
}

// libxml2 reports a document type once it has read its name and external
// identifiers, before its internal subset: the parse stops there, so no
// declaration of it (entities, attribute defaults) is ever read.
void TipoDeDocumento(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
    Parar(userData, MensagemTipoDeDocumento());
}

struct CtxtDeleter {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

struct DocLiberador {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, DocLiberador>;

// Never XML_PARSE_NOENT, XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR, XML_PARSE_DTDVALID,
// XML_PARSE_XINCLUDE or XML_PARSE_HUGE: nothing outside the text is loaded and
// libxml2's size and depth limits stay on (a document type, which alone could
// declare entities, stops the parse).
// XML_PARSE_COMPACT only stores short texts inside their nodes, saving an
// allocation per value; the tree reads the same.
constexpr int OpcoesLeitura = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

}  // namespace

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

namespace {

// Parses a UTF-8 text as ParseXml describes; the document, which has a root.
// With a sentinel, the offset of a note's "<" in the text, only what stands
// before the note is read: the parse stops, accepting, at the first element
// that starts beyond it, and gives no document. Where it refuses the text,
// `posicao`, when given, is where the parse stood at the fault (RecusaDoParse).
XmlDocPtr Interpretar(std::string_view texto, std::size_t sentinela = std::string_view::npos,
                      std::size_t* posicao = nullptr, int linhaInicial = 1) {
    if (posicao)
        *posicao = 0;
    if (texto.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        LancarErro("Documento XML grande demais.");
    const TContagemAtributos contagem = ContarAtributos(texto);
    if (contagem.MaisPorMarca > MaximoAtributosPorElemento)
        LancarErro(MensagemAtributosDemais());

    TParse parse;
    DesvioErros desvio(parse);
    // A refusal with no fault of the parse behind it (no root) stands at the text's end.
    const auto recusar = [&parse, posicao, &texto] {
        if (posicao)
            *posicao = parse.PosicaoDaFalha == std::string_view::npos ? texto.size() : parse.PosicaoDaFalha;
        LancarErro(parse.UltimaMensagem);
    };

    std::unique_ptr<xmlParserCtxt, CtxtDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        LancarErro(parse.UltimaMensagem);
    ctxt->_private = static_cast<ColetorErros*>(&parse);
    ctxt->sax->serror = &ErroDoContexto;
    ctxt->sax->internalSubset = &TipoDeDocumento;
    // Only a text with more namespace declarations than its largest tag leaves
    // room for is counted element by element, as libxml2 counts: a note holds
    // a handful, and its elements cost the parse nothing more.
    parse.ContarEmVigor = contagem.MaisPorMarca + contagem.Declaracoes > MaximoAtributosPorElemento;
    parse.Sentinela = sentinela;
    if (parse.ContarEmVigor || sentinela != std::string_view::npos)
        ctxt->sax->startElementNs = &InicioElemento;
    parse.LinhaInicial = linhaInicial;
    if (linhaInicial != 1)
        ctxt->sax->setDocumentLocator = &Localizador;

    // A non-null pointer even for an empty text, so libxml2 reports the empty document.
    static const char vazio[] = "";
    const char* dados = texto.empty() ? vazio : texto.data();
    XmlDocPtr novo(
        xmlCtxtReadMemory(ctxt.get(), dados, static_cast<int>(texto.size()), nullptr, nullptr, OpcoesLeitura));

    if (parse.NaSentinela) {
        if (!parse.BemFormadoNaSentinela)
            recusar();
        return nullptr;
    }
    if (!novo || !ctxt->wellFormed || parse.Parado || sentinela != std::string_view::npos) {
        if (parse.UltimaMensagem.empty())
            parse.Registrar(xmlCtxtGetLastError(ctxt.get()));
        recusar();
    }
    if (!xmlDocGetRootElement(novo.get()))
        recusar();
    return novo;
}

}  // namespace

void TDFeXmlDocument::ParseXml(const std::string& textoXml) {
    // The bytes every other road parses for this text, so one text has one
    // reading everywhere, and the bound reads the bytes libxml2 reads.
    // An empty text has nothing to read, and libxml2 reports it as empty.
    std::string convertido;
    const std::string_view texto =
        textoXml.empty() ? std::string_view(textoXml) : TextoXmlUtf8Declarado(textoXml, convertido);
    XmlDocPtr novo = Interpretar(texto);
    ReleaseRoot();
    FDoc.reset(novo.release());
    FRoot = std::make_unique<TDFeXmlNode>(this, xmlDocGetRootElement(FDoc.get()));
}

void ConferirAteElemento(std::string_view texto, std::size_t sentinela) { Interpretar(texto, sentinela); }

std::optional<TRecusaDoParse> RecusaDoParse(std::string_view texto, std::size_t sentinela, int linhaInicial) {
    std::size_t posicao = 0;
    try {
        Interpretar(texto, sentinela, &posicao, linhaInicial);
        return std::nullopt;
    } catch (const EDFeXmlException& e) {
        return TRecusaDoParse{e.Message(), posicao};
    }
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

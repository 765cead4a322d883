// A thin object layer over a libxml2 document tree, as the NF-e readers walk it:
// find a child by name, read an element's text, read an attribute's value.
//
// Ownership: the document owns the whole libxml2 tree; node, attribute and
// namespace wrappers are views into it, owned by their parent wrapper and valid
// as long as the document keeps that tree (until the next parse or ReleaseRoot).
// Wrappers returned by the finders are borrowed, never freed by the caller.
//
// A node's lists are built the first time they are asked for, not at parse
// time: a reader visits a small part of a large note's nodes (it never lists
// the children of a leaf), and wrapping every node up front cost more than the
// parse itself. Building a list mutates the node, so one tree is not to be
// walked from several threads at once.
//
// Parsing is safe on hostile input: the network is never reached, a document
// type is refused before its internal subset is read (so no entity is ever
// declared, loaded or expanded), libxml2's size and depth limits stay in force,
// and so does the bound on the attributes of one element (ParseXml).
// libxml2's complaints are captured and raised as EDFeXmlException; nothing is
// printed.
#pragma once

#include "RunTime.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>

namespace nfe::xml {

// Raised for XML parse failures and misuse of the wrappers.
class EDFeXmlException : public runtime::Exception {
public:
    using Exception::Exception;
};

class TDFeXmlDocument;
class TDFeXmlNode;
class TDFeXmlAttribute;
class TDFeXmlNamespace;

// Result of the find-all searches: borrowed references, in document order.
using TDFeXmlNodeArray = std::vector<TDFeXmlNode*>;

// What the three wrapper lists share: an owner node (not owned) and the
// wrappers in document order, each held through a Ptr (owning or not).
template <class T, class Ptr = std::unique_ptr<T>>
class TDFeXMLListaBase {
public:
    explicit TDFeXMLListaBase(TDFeXmlNode* owner) : Owner(owner) {}
    TDFeXMLListaBase(const TDFeXMLListaBase&) = delete;
    TDFeXMLListaBase& operator=(const TDFeXMLListaBase&) = delete;

    int Count() const { return static_cast<int>(Entries.size()); }
    // 0-based; an index outside the list throws std::out_of_range.
    T* GetItem(int index) const { return &*Entries.at(static_cast<std::size_t>(index)); }
    void Append(Ptr item) { Entries.push_back(std::move(item)); }

    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

    TDFeXmlNode* Owner;
    std::vector<Ptr> Entries;
};

// The children of one node, every kind (elements, text, CDATA, comments).
// The list owns the wrappers it makes of them, kept in one block (a group's
// children are wrapped together and freed together) and listed from it;
// Entries holds only wrappers appended later, which stay their caller's and
// come after the children. Count, GetItem and the iteration below cover both.
class TDFeXMLNodeList : public TDFeXMLListaBase<TDFeXmlNode, TDFeXmlNode*> {
public:
    explicit TDFeXMLNodeList(TDFeXmlNode* owner);
    ~TDFeXMLNodeList();

    // Frees a list made by the node, whose block shares the list's allocation.
    struct TLiberador {
        void operator()(TDFeXMLNodeList* lista) const;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TDFeXmlNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = TDFeXmlNode* const*;
        using reference = TDFeXmlNode*;

        const_iterator() = default;
        const_iterator(const TDFeXMLNodeList* lista, std::size_t indice) : FLista(lista), FIndice(indice) {}
        TDFeXmlNode* operator*() const { return FLista->Item(FIndice); }
        const_iterator& operator++() {
            ++FIndice;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator antes = *this;
            ++FIndice;
            return antes;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const TDFeXMLNodeList* FLista = nullptr;
        std::size_t FIndice = 0;
    };

    int Count() const { return static_cast<int>(FQuantosNoBloco + Entries.size()); }
    // 0-based; an index outside the list throws std::out_of_range.
    TDFeXmlNode* GetItem(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= FQuantosNoBloco + Entries.size())
            throw std::out_of_range("TDFeXMLNodeList::GetItem");
        return Item(static_cast<std::size_t>(index));
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, FQuantosNoBloco + Entries.size()}; }

    // Exact, case-sensitive comparison with the node name (which carries no prefix).
    // A name no child's digest allows fails here, inline: most lookups do.
    TDFeXmlNode* FindByName(std::string_view name) const {
        if (NenhumFilhoPodeTer(name))
            return nullptr;
        return FindByNameCompleto(name);
    }
    TDFeXmlNodeArray FindAllByName(std::string_view name) const;
    // Comparison with the part of the name after its first ":".
    TDFeXmlNode* FindByLocalName(std::string_view name) const;
    TDFeXmlNodeArray FindAllByLocalName(std::string_view name) const;

private:
    friend class TDFeXmlNode;
    // The node's own lists are made in one allocation with their block.
    static std::unique_ptr<TDFeXMLNodeList, TLiberador> Criar(TDFeXmlNode* owner);
    TDFeXMLNodeList(TDFeXmlNode* owner, TDFeXmlNode* bloco);
    void Envolver();

    // A lookup by name first tests a one-byte digest of the name against the
    // digests of the children: a name no child has (most lookups of a group
    // reader) fails without comparing names, and a name whose digest only one
    // child has can match that child alone, looked for from where the last hit
    // was (readers ask in document order). Only a digest shared by several
    // children falls back to the scan from the first child.
    static std::uint8_t ResumoNome(std::string_view name) {
        if (name.empty())
            return 0;
        const auto c = [&name](std::size_t i) { return static_cast<unsigned char>(name[i]); };
        const std::size_t n = name.size();
        return static_cast<std::uint8_t>(n * 37 + c(0) * 11 + c(n - 1) * 3 + c(n / 2) * 5 + c((n - 1) / 3));
    }
    // True when the name's digest is no child's, so no child has the name. Only
    // the children wrapped at construction carry digests, and an empty name may
    // match a node without a name: both are left to the full search.
    bool NenhumFilhoPodeTer(std::string_view name) const {
        return !name.empty() && Entries.empty() && !Marcado(FResumos, ResumoNome(name));
    }
    // FindByName past its inline test: the digest is one some child has.
    TDFeXmlNode* FindByNameCompleto(std::string_view name) const;
    TDFeXmlNode* Item(std::size_t i) const;
    static bool Marcado(const std::uint64_t (&conjunto)[4], std::uint8_t resumo) {
        return (conjunto[resumo >> 6] >> (resumo & 63)) & 1U;
    }

    TDFeXmlNode* FBloco = nullptr;
    bool FBlocoProprio = true;
    std::size_t FQuantosNoBloco = 0;
    std::uint64_t FResumos[4] = {};
    std::uint64_t FResumosRepetidos[4] = {};
    mutable std::size_t FCursor = 0;
};

// A node's attributes (namespace declarations are not attributes here).
class TDFeXMLAttributeList : public TDFeXMLListaBase<TDFeXmlAttribute> {
public:
    explicit TDFeXMLAttributeList(TDFeXmlNode* owner);
    ~TDFeXMLAttributeList();

    // First attribute whose name equals the name exactly; nullptr when none.
    TDFeXmlAttribute* FindByName(std::string_view name) const;
};

// The namespace declarations made on one node.
class TDFeXMLNamespaceList : public TDFeXMLListaBase<TDFeXmlNamespace> {
public:
    explicit TDFeXMLNamespaceList(TDFeXmlNode* owner);
    ~TDFeXMLNamespaceList();
};

// One libxml2 node of any kind. Its lists wrap their entries on first access.
class TDFeXmlNode {
public:
    // Throws EDFeXmlException "XmlDocument não pode ser nulo." / "XmlNode não pode ser nulo.".
    TDFeXmlNode(TDFeXmlDocument* document, xmlNodePtr node);
    ~TDFeXmlNode();
    TDFeXmlNode(const TDFeXmlNode&) = delete;
    TDFeXmlNode& operator=(const TDFeXmlNode&) = delete;

    xmlNodePtr NodeHandle() const { return FNodeHandle; }
    TDFeXmlDocument* Document() const { return FDocument; }

    const TDFeXMLNamespaceList& Namespaces() const;
    const TDFeXMLNodeList& Childs() const {
        if (!FChilds)
            CriarFilhos();
        return *FChilds;
    }
    const TDFeXMLAttributeList& Attributes() const;

    // libxml2's node name, unchanged (a namespace prefix is kept apart by libxml2).
    std::string GetNodeName() const;
    // The name after its first ":"; the whole name when it has none.
    std::string GetLocalName() const;
    // The concatenated text of the node and all its descendants; empty when none.
    std::string GetText() const;
    // GetText's result as a view into the tree, when the text is stored in one
    // piece (an element with no child or a single text or CDATA child, or a
    // text or CDATA node itself); false when it would have to be assembled.
    // The view lives as long as the tree.
    bool GetTextView(std::string_view& texto) const;
    // The node and its descendants serialised, without formatting.
    std::string DumpXml() const;

    // Set when the node's decimal text carries no decimal mark; nothing on the
    // load road sets it.
    bool DecimaisImplicitos = false;

private:
    friend class TDFeXMLNodeList;
    void CriarFilhos() const;
    // The list's digest of the node's name (see TDFeXMLNodeList).
    std::uint8_t FResumoNome = 0;
    xmlNodePtr FNodeHandle;
    TDFeXmlDocument* FDocument;
    // Built on first access (see the note at the top).
    mutable std::unique_ptr<TDFeXMLNamespaceList> FNamespaces;
    mutable std::unique_ptr<TDFeXMLNodeList, TDFeXMLNodeList::TLiberador> FChilds;
    mutable std::unique_ptr<TDFeXMLAttributeList> FAttributes;
};

inline TDFeXmlNode* TDFeXMLNodeList::Item(std::size_t i) const {
    return i < FQuantosNoBloco ? FBloco + i : Entries[i - FQuantosNoBloco];
}

// One attribute of a node.
class TDFeXmlAttribute {
public:
    TDFeXmlAttribute(TDFeXmlNode* owner, xmlAttrPtr attr);

    TDFeXmlNode* Owner() const { return FOwner; }
    xmlAttrPtr AttrHandle() const { return FAttrHandle; }

    std::string GetAttrName() const;
    // The value of the attribute of that name without namespace on the owner.
    std::string GetValue() const;

private:
    TDFeXmlNode* FOwner;
    xmlAttrPtr FAttrHandle;
};

// One namespace declaration of a node.
class TDFeXmlNamespace {
public:
    TDFeXmlNamespace(TDFeXmlNode* owner, xmlNsPtr ns);

    TDFeXmlNode* Owner() const { return FOwner; }
    xmlNsPtr NsHandle() const { return FNsHandle; }
    std::string GetPrefix() const;
    std::string GetUri() const;

private:
    TDFeXmlNode* FOwner;
    xmlNsPtr FNsHandle;
};

// libxml2 save options (xmlSaveOption values).
enum class TDFeXmlWriteOption : int {
    Format = 1,
    NoDecl = 2,
    NoEmpty = 4,
    NoXHtml = 8,
    XHtml = 16,
    AsXml = 32,
    AsHtml = 64,
    WsNonSig = 128,
};

// The document: owns the libxml2 tree and the wrapper of its root element.
class TDFeXmlDocument {
public:
    // An empty document of version "1.0", without root.
    TDFeXmlDocument();
    ~TDFeXmlDocument();
    TDFeXmlDocument(const TDFeXmlDocument&) = delete;
    TDFeXmlDocument& operator=(const TDFeXmlDocument&) = delete;

    xmlDocPtr DocHandle() const { return FDoc.get(); }
    // Wrapper of the root element; nullptr when there is none.
    TDFeXmlNode* Root() const { return FRoot.get(); }

    // Parses a complete document; on success the new tree replaces the old one.
    // What is parsed is the text read whole (TextoXmlUtf8Declarado), the bytes
    // a note keeps of it and every other road parses, so one text gives one
    // document everywhere; only a text that opens with CUTF8DeclaracaoXML,
    // after a UTF-8 byte-order mark or not, is parsed without a copy, and an
    // empty text is parsed as it is (libxml2's
    // error for an empty document). Throws EDFeXmlException on failure, the
    // old tree kept:
    // - a text TextoXmlUtf8Declarado refuses, with its message;
    // - a text with a tag of more than MaximoAtributosPorElemento "=" signs
    //   (ContarAtributos) is refused before it is parsed, with
    //   MensagemAtributosDemais();
    // - the parse stops at the first error that makes the document not
    //   well-formed (libxml2's fatal errors), and the message is that error's
    //   as libxml2 words it, each name or text of the document it quotes
    //   longer than runtime::MaxMessageQuote quoted by runtime::MessageQuote,
    //   and a cut libxml2 made itself (in the text of a comment or CDATA
    //   section it quotes, or at the end of a message it would word past
    //   64,000 bytes) by runtime::MessageQuoteHead; namespace errors and
    //   warnings do not stop it and the document loads;
    // - the parse stops at a document type, with MensagemTipoDeDocumento(),
    //   once libxml2 has read its name and external identifiers and before it
    //   reads its internal subset;
    // - in a text whose namespace declarations could put more than the bound
    //   in force (ContarAtributos: its largest tag and its declarations add up
    //   to more than MaximoAtributosPorElemento), the parse stops with
    //   MensagemAtributosDemais() at the first element whose attributes and
    //   declarations in force, its own and its ancestors', go beyond the bound
    //   as libxml2 itself counts them.
    void ParseXml(const std::string& texto);
    // Throws the parse error for the libxml2 message given (or a general one).
    [[noreturn]] void RaiseParseError(const std::string& mensagemLibXml = {}) const;
    // Frees the root wrapper and the root element it stands for.
    void ReleaseRoot();

    // The document serialised as UTF-8 with WriteOptions.
    std::string GetXml() const;
    int WriteOptionFlags() const { return WriteOptions; }

    // Flag word of TDFeXmlWriteOption members; default: format, save as XML.
    int WriteOptions = static_cast<int>(TDFeXmlWriteOption::Format) |
                       static_cast<int>(TDFeXmlWriteOption::AsXml);

private:
    struct DocDeleter {
        void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
    };
    std::unique_ptr<xmlDoc, DocDeleter> FDoc;
    std::unique_ptr<TDFeXmlNode> FRoot;
};

// The most attributes one start tag of a document may carry, counting with its
// own the namespace declarations in force there from enclosing elements. An
// NF-e element carries at most a few: infNFe its versao and Id, a root its
// xmlns and perhaps the xsi ones, a signature's elements an algorithm or a URI;
// nested default declarations add one per level. libxml2 takes time in the
// square of this count for each tag (it compares every attribute with those
// before it and looks each prefix up through the declarations in force): one
// tag of 64,000 attributes holds it for seconds, and so do a few declarations
// on each of a couple of hundred nested elements.
constexpr int MaximoAtributosPorElemento = 64;

// "Elemento XML com mais de 64 atributos e declarações de namespace excede o
// limite de um elemento de NF-e" (the number is MaximoAtributosPorElemento).
std::string MensagemAtributosDemais();

// "Documento XML com declaração de tipo de documento (DOCTYPE) não é aceito
// como NF-e".
std::string MensagemTipoDeDocumento();

// What the text's bytes say of its tags, read without parsing, each figure at
// least what libxml2 reads, whatever the text holds:
// - MaisPorMarca: the most "=" signs of one tag, counted from every "<" of the
//   text that is not followed by "!" or "?", whatever it stands in (a comment,
//   a CDATA section, an instruction, a value), outside quoted values, up to the
//   first ">" outside them or the next "<". From a "<!" or "<?" libxml2 reads
//   no attribute (a comment, a CDATA section, an instruction or the
//   declaration starts there, a document type is refused, and anything else
//   is an error that stops the parse), so nothing is counted from it. Each
//   attribute and namespace declaration of a start tag has its "=" between
//   the tag's "<" and its ">", and an attribute value holds no "<" (the parse
//   stops at the first such error). When no stretch from one counted "<" to
//   the next "<" holds more than the bound, the figure is the most "=" of such
//   a stretch, found at the speed of memchr; only otherwise is each tag read.
// - Declaracoes: the "=" signs of the whole text whose name (the characters
//   before them, blanks aside) starts with "xmlns", so every namespace
//   declaration libxml2 can put in force and more.
// So a text is refused (ParseXml) when more than the bound of "=" signs are
// counted from one "<", also where libxml2 reads no tag: inside a comment, a
// CDATA section or an instruction, a "<" not followed by "!" or "?" and then
// more than 64 "=" outside quoted values before the next ">" or "<". Time
// linear in the text's length; the text is read in UTF-8 (TextoXmlUtf8Declarado).
struct TContagemAtributos {
    int MaisPorMarca = 0;
    int Declaracoes = 0;
};
TContagemAtributos ContarAtributos(std::string_view texto);

// "Declaração XML malformada: falta o \"?>\" que a encerra antes de qualquer
// \"<\" ou \">\"".
std::string MensagemDeclaracaoMalformada();

// Parses `texto`, UTF-8 headed by CUTF8DeclaracaoXML, as ParseXml parses a
// text read whole, and keeps nothing of it. With a sentinel, the offset of an
// element's "<" in the text, only what stands before that element is read:
// the parse stops, accepting, at the first element that starts at or beyond
// it. Throws EDFeXmlException with the message ParseXml gives for what it
// refuses there (the bound on attributes, the first error of the parse, a
// document type). Time linear in what is read.
void ConferirAteElemento(std::string_view texto, std::size_t sentinela = std::string_view::npos);

// What ConferirAteElemento refuses a text for: the message it throws, and
// where in the text the parse stood when it met the fault (where libxml2 had
// read to at its first fatal error, or where it stopped on its own), 0 for a
// text refused before the parse (the bound on attributes, the size) and the
// text's end where the parse met no fault but the text gave no root.
struct TRecusaDoParse {
    std::string Mensagem;
    std::size_t Posicao = 0;
};
// ConferirAteElemento, with the refusal given back rather than thrown;
// nothing where the text is accepted. libxml2 counts the lines it names in a
// message from `linhaInicial`, the line of the text's first byte in the text
// it was taken from.
std::optional<TRecusaDoParse> RecusaDoParse(std::string_view texto, std::size_t sentinela = std::string_view::npos,
                                            int linhaInicial = 1);

// Reading a text in the encoding its opening declaration names
// (DFeXmlDocument.Codificacao.cpp), by one rule on every road to the parser,
// the declaration read once. A text so read is CUTF8DeclaracaoXML, the XML
// blanks before its own declaration (DeclaracaoXMLInicial, after a UTF-8
// byte-order mark), then what follows that declaration in UTF-8: nothing of
// its declaration but the encoding is read, so one that libxml2 would refuse
// for its other pseudo-attributes reads alike on every road.
// - No declaration: the text is UTF-8, unless its first bytes are those by
//   which libxml2 reads UTF-16, UCS-4 or EBCDIC, which are refused with
//   "Codificação de XML não aceita: " and "UTF-16", "UCS-4" or "EBCDIC".
// - A malformed declaration (DeclaracaoXMLMalformada: a "<" or ">" before its
//   "?>", or no "?>") is refused with MensagemDeclaracaoMalformada(), so no
//   road reads on to a later "?>" and drops what stands before it.
// - A declaration that names no encoding, or utf-8 or utf8 in any letter case,
//   is UTF-8.
// - Every other name, lower-cased, is refused with "Codificação de XML não
//   aceita: " and that name (`""` for an empty one; quoted by
//   runtime::MessageQuote, so a name of a megabyte gives a message of a few
//   dozen bytes), except these spellings of
//   the encodings whose markup is written in ASCII bytes, each read as the
//   encoding of its standard name: us-ascii and ascii (US-ASCII); latin1
//   (ISO-8859-1); iso-8859-N, iso8859-N and iso_8859-N, N from 1 to 16 in one
//   or two digits (ISO-8859-N, so iso-8859-07 is ISO-8859-7); windows-125N and
//   cp125N, N from 0 to 8 (WINDOWS-125N). A standard name libxml2 has no
//   converter for (ISO-8859-12) is refused the same way.
// - After a UTF-8 byte-order mark the text is UTF-8 whatever it declares, once
//   the name is one of those.
// - Otherwise the rest is converted into `convertido`, headed by
//   CUTF8DeclaracaoXML and the blanks, each byte read as libxml2's converter
//   for the standard name reads that byte on its own. A byte that converter
//   does not read as a character refuses the text with " (o texto tem bytes
//   que ela não codifica)" after the name, before anything is converted:
//   nothing is dropped or replaced. Time and memory linear in the text:
//   `convertido` is sized once, and the table of each encoding is read once
//   per process. A result beyond what the parser takes raises "Documento XML
//   grande demais.".
// Both throw EDFeXmlException; `convertido` is unchanged when they throw, and
// is assigned only where they say.

// A text so read: the XML blanks before its opening declaration and what
// follows that declaration (the whole text after a UTF-8 byte-order mark when
// it has none), in UTF-8, as views into `texto`, or into `convertido` where
// the encoding was converted; and the standard name of the encoding it is read
// in ("UTF-8", "ISO-8859-1", "WINDOWS-1252", ...). A UTF-8 text is not copied.
struct TTextoXmlLido {
    std::string_view Antes;
    std::string_view Corpo;
    std::string Codificacao;
};
TTextoXmlLido LerTextoXml(std::string_view texto, std::string& convertido);

// LerTextoXml's Corpo.
std::string_view TextoXmlEmUtf8(std::string_view texto, std::string& convertido);

// The text read whole, as every road parses it and a note keeps it: a view
// into `texto` past a UTF-8 byte-order mark when it opens with
// CUTF8DeclaracaoXML after it, so it is not copied; else `convertido` is
// assigned the text so read and the view is into it.
std::string_view TextoXmlUtf8Declarado(std::string_view texto, std::string& convertido);

// The standard name of the encoding that `declaracao` (a declaration
// DeclaracaoXMLInicial found, not malformed) puts in force by the rule above,
// `comMarca` when a UTF-8 byte-order mark stands before it. Throws
// EDFeXmlException as above for a name not accepted.
std::string CodificacaoEmVigorDaDeclaracao(std::string_view declaracao, bool comMarca);

// The UTF-8 byte-order mark as a text read in the encoding of that standard
// name holds it, in UTF-8 (the mark itself for "UTF-8"); empty where that
// encoding does not read its three bytes.
std::string MarcaUtf8LidaEm(const std::string& codificacao);

// "Codificação de XML não aceita: " followed by `descricao`, as it is.
std::string MensagemCodificacaoNaoAceita(std::string_view descricao);

}  // namespace nfe::xml

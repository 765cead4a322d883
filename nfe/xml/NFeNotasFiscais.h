// The collection of loaded NF-e documents: loading a file or a text cuts it
// into one piece per document (a bare NFe, or an nfeProc / procNFe with its
// protocol), and each piece becomes a NotaFiscal whose TNFe the NF-e reader fills.
#pragma once

#include "NFe.Classes.h"
#include "NFe.XmlReader.h"
#include "NFeComponente.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nfe::xml {

class TNotasFiscais;

// One loaded document. It stays in its collection whatever its reading did: an
// item whose reading failed holds the model as far as the reader got.
class NotaFiscal {
public:
    explicit NotaFiscal(TNotasFiscais& colecao);
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    // DefinirXmlOriginal, then has the reader fill NFe from TextoXmlOriginal;
    // returns true, reader errors pass through.
    bool CarregarXml(const std::string& texto);
    // Keeps the text read whole in its declared encoding and headed by the
    // UTF-8 declaration (TextoXmlUtf8Declarado), the bytes ParseXml parses of
    // it, and in TextoXmlAssinado too when it holds "<signature" in any letter
    // case (ContemAssinatura: a byte search, so also in a comment). A
    // text refused there raises EDFeXmlException and changes nothing.
    void DefinirXmlOriginal(const std::string& texto);

    int StatusProtocolo() const;
    std::string MotivoProtocolo() const;
    std::string DigitosId() const;

    // Declared before the reader, which points at it: destroyed after it.
    nfe::model::TNFe NFe;
    TNFeXmlReader LeitorXml{&NFe};
    const TConfiguracoesNFe& Configuracao;

    // Equal to TextoXmlOriginal when that holds "<signature" in any letter case, else empty.
    std::string TextoXmlAssinado;
    // The document as UTF-8 text headed by a UTF-8 declaration, as loaded.
    std::string TextoXmlOriginal;
    std::string TextoAlertas;
    // The file the document came from; empty for one loaded from text.
    std::string CaminhoArquivo;

private:
    friend class TNotasFiscais;
    // CarregarXml for a text already made UTF-8 and declared so, taken over
    // without a copy.
    void CarregarXmlUtf8(std::string textoUtf8);
    void GuardarXmlOriginal(std::string textoUtf8);
    // Has the reader fill NFe from TextoXmlOriginal.
    void LerXmlOriginal();
};

class TNotasFiscais {
public:
    // Raises ENFeException "AOwner deve ser do tipo TNFeComponente" without a component.
    explicit TNotasFiscais(TNFeComponente* componente);
    TNotasFiscais(const TNotasFiscais&) = delete;
    TNotasFiscais& operator=(const TNotasFiscais&) = delete;

    NotaFiscal& Adicionar();
    // Raises EListError "List index (%d) out of bounds" outside 0..Count()-1.
    NotaFiscal& ObterItem(int indice) const;
    int Count() const { return static_cast<int>(FItens.size()); }
    void Limpar();

    // Load every NF-e document of the file or text. True only when this call
    // added at least one document. Regenerating the XML on load is refused with
    // ENFeException: this system does not generate NF-e texts.
    // - The text is read in the encoding its opening declaration names
    //   (LerTextoXml; UTF-8 after a byte-order mark), as the parse reads one:
    //   a text refused there raises EDFeXmlException and adds nothing.
    // - It is then cut into its documents in its markup (TDivisorNFe), and
    //   only the declaration that opens the text is taken out: every byte of
    //   each document reaches the parser as it stands, its comments, CDATA
    //   sections and instructions too.
    // - Before any document is added, the text is refused (EDFeXmlException)
    //   for what the divider refuses (a note the text ends inside, a note under
    //   a prefix, what could hide a note after the first, a document type
    //   among it), for what stands
    //   before its first document as the parse of the text whole refuses it
    //   (ConferirInicioAntesDaNota: a document type among the rest), and for a
    //   declaration or byte-order mark between two documents that puts another
    //   encoding in force than the text is read in (ConferirDeclaracoesEntreNotas);
    //   declarations of the text's own encoding there, as `cat` makes of files
    //   of one encoding, are cut off with the rest.
    // - Anything else between two documents or after the last is cut off
    //   unread.
    // - A text in which no document is found returns false, unless markup in
    //   it never ends or is malformed (TDivisorNFe::MarcacaoMalformadaSemNota):
    //   it is then refused as the parse of the text whole refuses it
    //   (ConferirTextoSemNota), as every other road refuses it.
    // - A document whose parse fails (TDFeXmlDocument::ParseXml: not
    //   well-formed, or beyond the attribute bound) stays as an item holding
    //   what was read, and the documents after it are not read.
    bool CarregarArquivo(const std::string& caminho, bool gerarNovamente = false);
    bool CarregarTexto(const std::string& texto, bool gerarNovamente = false);

    static std::string TextoNomeItem() { return "NotaFiscal"; }

    TNFeComponente* Componente;
    const TConfiguracoesNFe& Configuracao;

private:
    bool CarregarTextoNormalizado(std::string_view texto);

    std::vector<std::unique_ptr<NotaFiscal>> FItens;
};

// Where a document lies in the text being cut.
struct TPedacoNFe {
    std::size_t Inicio = 0;  // 0-based offset of the start tag
    std::size_t Fim = 0;     // one past the end tag
    std::string_view Nome;   // the element's name: "NFe", "nfeProc" or "procNFe"
};

// Cuts a text, UTF-8, into its documents in text order, read once, in its
// markup, by one reader (NFeNotasFiscais.Divisor.cpp): a note is an element
// NFe, nfeProc or procNFe, from its start tag through the end tag that closes
// it (start and end tags of its name counted), or its empty-element tag; one
// inside a note is part of it. A tag counts only where it is a tag: not inside
// a comment, a CDATA section, an instruction, a document type before the
// first note (its literals and internal subset), or, outside the notes, a
// quoted value, which runs to the next quote of its kind through any "<".
// Inside a note the reader looks only for "<!", "<?" and its name (in a
// wrapper, every note's name), by memchr and memmem, each search going on from where it last stopped however
// many notes the text holds, so time is linear in the text. A "<" in a quoted
// value there is left to the note's parse, which refuses it: where the note so
// read would not end before the text does, it is read again tag by tag, its
// quoted values opaque, and, closed so, given as the last document. A "<!"
// inside a note that opens neither a comment nor a CDATA section is left to
// its parse too. A wrapper nfeProc or procNFe that holds no NFe (the protocol
// alone) is no document and is passed over. Throws EDFeXmlException:
// - MensagemNotaIncompleta(name) for a note the text ends inside, read tag by tag;
// - MensagemNotaComPrefixo(name) at the start tag of one of those names
//   under a prefix ("<nfe:NFe"), which the collection does not read, outside
//   the notes or in a wrapper that holds no bare NFe;
// - once a document has been given, for what could hide a note after it from
//   the reader, there or in a wrapper passed over:
//   MensagemMarcacaoIncompletaEntreNotas() for a comment, CDATA section,
//   instruction or tag the text ends inside, MensagemMenorEmValorEntreNotas()
//   for a tag with a "<" in a quoted value, and MensagemExclamacaoEntreNotas()
//   for a "<!" that opens neither a comment nor a CDATA section (a document
//   type among them). Before the first document what stands there is the
//   parse's to judge (ConferirInicioAntesDaNota, ConferirTextoSemNota).
// The text must outlive the divider.
class TDivisorNFe {
public:
    explicit TDivisorNFe(std::string_view texto);
    // The next piece, as offsets into the whole text; false when none is left.
    bool Proximo(TPedacoNFe& pedaco);
    // No document was given and what stood before the end of the text holds
    // markup that never ends or is malformed (a "<" in a quoted value, a tag
    // ended by the next "<", a malformed declaration), which may hide one.
    bool MarcacaoMalformadaSemNota() const { return !FDeuNota && FMalformadaSemNota; }

    static constexpr int NumeroDeBuscas = 5;

private:
    struct TNotaLida;
    TNotaLida LerNota(std::size_t fimDaEtiqueta, std::string_view forma, bool vazia);
    TNotaLida LerNotaEtiquetaPorEtiqueta(std::size_t fimDaEtiqueta, std::string_view forma);
    // The next place of a search's target at or after `desde` and before
    // `limite`, or npos; `desde` never goes back from one call to the next. A
    // place found is kept and given again, also past the limit, until `desde`
    // passes it, and where none was found the search goes on from where it
    // stopped: no byte is searched twice for one target.
    std::size_t BuscaEm(int busca, std::size_t desde, std::size_t limite);

    std::string_view FTexto;
    std::size_t FDesde = 0;
    bool FDeuNota = false;
    bool FUltimaDada = false;
    bool FMalformadaSemNota = false;
    std::array<std::size_t, NumeroDeBuscas> FBuscaEm{};
    std::array<std::size_t, NumeroDeBuscas> FBuscaAte{};
};

// "Documento NF-e incompleto: o texto acaba antes do fim do elemento " + the name.
std::string MensagemNotaIncompleta(std::string_view forma);
// "Elemento de NF-e com prefixo de namespace não é lido: " + the name as it
// stands, quoted by runtime::MessageQuote.
std::string MensagemNotaComPrefixo(std::string_view nome);
// "Documento XML incompleto: o texto acaba dentro de uma marcação aberta depois de uma nota".
std::string MensagemMarcacaoIncompletaEntreNotas();
// "Marcação malformada depois de uma nota: um valor entre aspas contém \"<\"".
std::string MensagemMenorEmValorEntreNotas();
// "Marcação malformada depois de uma nota: \"<!\" que não abre comentário nem seção CDATA".
std::string MensagemExclamacaoEntreNotas();

// What stands before a text's first note, as ParseXml takes it in the text
// whole: `antes` and `corpoAntes`, the blanks before the text's declaration and
// what follows it up to the note (LerTextoXml's Antes and the head of its
// Corpo), headed by CUTF8DeclaracaoXML and followed by an empty element of the
// note's name `nome` ("NFe", "nfeProc" or "procNFe"), parsed up to that
// element (ConferirAteElemento). Throws EDFeXmlException with the message
// ParseXml gives for a text refused there; XML blanks alone cost no parse. So
// a text whose notes the collection cuts out is refused for what stands before
// its first one as every road refuses it, before any note of it is read: a
// byte, text, comment, instruction, byte-order mark or declaration before or
// in place of its declaration, an element closed before the note, a document
// type, a "<" in a quoted value. An element left open there, as a batch
// wrapper is, refuses nothing.
void ConferirInicioAntesDaNota(std::string_view antes, std::string_view corpoAntes, std::string_view nome);

// A text in which the divider found no note, where markup that never ends or
// is malformed may hide one (TDivisorNFe::MarcacaoMalformadaSemNota): `antes`
// and `corpo` as LerTextoXml read them, headed by CUTF8DeclaracaoXML and
// parsed whole (ConferirAteElemento). Throws EDFeXmlException with the
// message ParseXml gives for the text; returns where it is well-formed.
void ConferirTextoSemNota(std::string_view antes, std::string_view corpo);

// What stands between two notes of a text that LerTextoXml read in
// `codificacaoDoTexto` (its Codificacao), read in its markup as TDivisorNFe
// reads it. Each declaration there (an instruction that DeclaracaoXMLInicial
// takes for one) puts an encoding in force by LerTextoXml's rule, a UTF-8
// byte-order mark before it (blanks between) read as the text's encoding
// reads those three bytes; and such a mark in the text between the notes puts
// UTF-8 in force, as it does at the head of a file. So a file that `cat`
// appended to another of its own encoding reads as it does alone. A comment, a
// CDATA section or an instruction is not read for either. Throws
// EDFeXmlException, in time linear in the stretch:
// - MensagemDeclaracaoMalformada() for a malformed declaration;
// - "Codificação de XML não aceita: " and the name, as LerTextoXml refuses
//   it, for a name not accepted;
// - MensagemCodificacaoNaoAceita(the standard name in force + " (declarada
//   entre duas notas de um texto lido em " + codificacaoDoTexto + ")") where
//   it is another encoding than the text's, whose notes after it would be read
//   in an encoding they do not declare.
void ConferirDeclaracoesEntreNotas(std::string_view entreNotas, const std::string& codificacaoDoTexto);

}  // namespace nfe::xml

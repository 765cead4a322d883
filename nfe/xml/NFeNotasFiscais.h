// The collection of loaded NF-e documents: loading a file or a text cuts it
// into one piece per document (a bare NFe, or an nfeProc / procNFe with its
// protocol), and each piece becomes a NotaFiscal whose TNFe the NF-e reader fills.
#pragma once

#include "NFe.Classes.h"
#include "NFe.XmlReader.h"
#include "NFeComponente.h"

#include <array>
#include <memory>
#include <optional>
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
    // - The text is refused (EDFeXmlException) for what the divider refuses
    //   (a note the text ends inside, a note under a prefix, what could hide a
    //   note after the first, what libxml2 refuses of what the divider reads
    //   as holding no note), for what stands before its first document as
    //   the parse of the text whole refuses it (ConferirInicioAntesDaNota: a
    //   document type among the rest), and for a declaration or byte-order
    //   mark between two documents that puts another encoding in force than
    //   the text is read in (ConferirDeclaracoesEntreNotas); declarations of
    //   the text's own encoding there, as `cat` makes of files of one
    //   encoding, are cut off with the rest.
    // - A refusal names the first fault in text order: libxml2 judges what
    //   stands before the markup refused (what precedes the first document,
    //   each document, the declarations between them) before that markup,
    //   each once, and libxml2's message stands wherever it finds the fault,
    //   its lines counted as in the text. A document it refuses there is
    //   read, as below, with the documents before it, the refusal it was
    //   judged with kept for it; otherwise the text is refused before any
    //   document is added. What libxml2 judges of a file of several stands
    //   from where the divider finds that file starts (TDivisorNFe), so a
    //   damaged file is refused for its own fault. MensagemNotaIncompleta
    //   stands only where the text, or the note's file, ends inside a tag or
    //   text of the note and libxml2, parsing that file, finds no fault in
    //   markup of it that ends, the markup that ends the text among it. So a
    //   text is refused in time linear in it (BytesLidos).
    // - Anything else between two documents or after the last is cut off
    //   unread.
    // - A text in which no document is found returns false where it is XML
    //   blanks or well-formed (an event, a status reply); otherwise it is
    //   refused as the parse of the text whole refuses it
    //   (ConferirTextoSemNota), as every other road refuses it.
    // - A document whose parse fails (TDFeXmlDocument::ParseXml: not
    //   well-formed, or beyond the attribute bound) stays as an item holding
    //   what was read, and the documents after it are not read.
    bool CarregarArquivo(const std::string& caminho, bool gerarNovamente = false);
    bool CarregarTexto(const std::string& texto, bool gerarNovamente = false);

    // The bytes the last load of a file or text handed libxml2 or scanned:
    // the divider's (TDivisorNFe::BytesLidos), those scanned for the lines of
    // libxml2's messages, and those the collection handed libxml2 (each piece
    // read, each stretch judged) or read outside the pieces, each counted as
    // often as it was handed or scanned; what the reader does with a parsed
    // piece is not counted.
    std::size_t BytesLidos() const { return FBytesLidos; }

    static std::string TextoNomeItem() { return "NotaFiscal"; }

    TNFeComponente* Componente;
    const TConfiguracoesNFe& Configuracao;

private:
    bool CarregarTextoNormalizado(std::string_view texto);

    std::vector<std::unique_ptr<NotaFiscal>> FItens;
    std::size_t FBytesLidos = 0;
};

// Where a document lies in the text being cut.
struct TPedacoNFe {
    std::size_t Inicio = 0;  // 0-based offset of the start tag
    std::size_t Fim = 0;     // one past the end tag
    std::string_view Nome;   // the element's name: "NFe", "nfeProc" or "procNFe"
};

// Why the divider refused a text.
enum class TRecusaDaDivisao {
    // The text ends inside the note that starts at Inicio, read tag by tag;
    // JulgadoDe is where that note's file starts (the note's start tag, or
    // the place past a declaration, or past a file that holds no note, that
    // follows the last note read), JulgadoAte is 0.
    NotaIncompleta,
    // A note's start tag under a prefix at Inicio, or in the wrapper that starts there.
    NotaComPrefixo,
    // libxml2 refused what the divider had it judge as holding no note,
    // read as a file of its own headed by CUTF8DeclaracaoXML, its lines
    // counted as in the text, and the message is libxml2's. Inicio is where
    // the wrapper in which no NFe was found starts, or the markup that means
    // a note a damaged byte changed (an end tag of a note's name past a
    // note, an instruction that reads through a declaration), or the note
    // such an instruction stands in.
    RecusadoPelaLibxml2,
    // Past a note, markup at Inicio that could hide the next one; JulgadoDe
    // and JulgadoAte span what stands from the start of its file to the
    // text's end, read as a file of its own.
    MarcacaoEntreNotas,
};

// The divider's refusal of a text: its message, why, where in the text the
// markup refused starts, the name of the tag that stands there, and, for a
// note cut short or markup between notes, what the collection has libxml2
// judge before the refusal stands.
class EDivisaoRecusada : public EDFeXmlException {
public:
    EDivisaoRecusada(std::string mensagem, TRecusaDaDivisao motivo, std::size_t inicio, std::string_view nome,
                     std::size_t julgadoDe = 0, std::size_t julgadoAte = 0)
        : EDFeXmlException(std::move(mensagem)),
          Motivo(motivo),
          Inicio(inicio),
          Nome(nome),
          JulgadoDe(julgadoDe),
          JulgadoAte(julgadoAte) {}
    TRecusaDaDivisao Motivo;
    std::size_t Inicio;
    std::string Nome;
    std::size_t JulgadoDe;
    std::size_t JulgadoAte;
    // For a note the text ends inside: whether it ends in a tag or a text
    // of the note, or inside a comment, CDATA section or instruction.
    bool AcabaEmEtiquetaOuTexto = true;
};

namespace divisao {
struct TMarca;
}

// The line on which a byte of a text stands, as libxml2 numbers the lines of
// the text whole, for its messages about a stretch of it. Counted from the
// place last asked for, forward or back, so places asked in text order scan
// each byte of the text once. The text must outlive it.
class TLinhasDoTexto {
public:
    // `linhaDoInicio`: the line of the text's first byte.
    explicit TLinhasDoTexto(std::string_view texto, int linhaDoInicio = 1)
        : FTexto(texto), FLinha(linhaDoInicio) {}
    int LinhaEm(std::size_t p);
    // The bytes scanned for line breaks so far, each as often as it was scanned.
    std::size_t BytesLidos() const { return FBytesLidos; }

private:
    std::string_view FTexto;
    std::size_t FPos = 0;
    int FLinha;
    std::size_t FBytesLidos = 0;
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
// wrapper, every note's name), by memchr and memmem, each search going on
// from where it last stopped however many notes the text holds, so time is
// linear in the text (BytesLidos). A "<" in a quoted value there is left to
// the note's parse, which refuses it: where the note so read would not end
// before the text does, it is read again tag by tag, its quoted values
// opaque, and, closed so, given as the last document. A "<!" inside a note
// that opens neither a comment nor a CDATA section is left to its parse too.
// The divider proposes; libxml2 decides what it passes over as holding no
// note: a wrapper nfeProc or procNFe in which it finds no NFe is parsed as a
// document of its own (RecusaDoParse) and passed over only where libxml2
// accepts it.
// A stretch libxml2 judges "as a file of its own" starts where the file that
// holds the markup judged starts, as far as the divider can tell: at the
// end of the last note given or wrapper passed over, or, where one follows
// it, past a declaration (a next file's start in a text of files one after
// another), or past an element that a file so started holds and closes
// without a note in it (an event, a status reply). Throws EDivisaoRecusada,
// by TRecusaDaDivisao:
// - MensagemNotaIncompleta(name) for a note the text ends inside;
// - MensagemNotaComPrefixo(name) at the start tag of one of those names
//   under a prefix ("<nfe:NFe"), which the collection does not read, outside
//   the notes or in a wrapper that holds no bare NFe and that libxml2 accepts;
// - libxml2's message for a wrapper passed over that it refuses, and for an
//   instruction that reads through a declaration (the next file's start)
//   where libxml2 refuses what stands to that declaration, read as a file of
//   its own, or from the start of the note it stands in;
// - once a document has been given, for what could hide a note after it from
//   the reader: MensagemMarcacaoIncompletaEntreNotas() for a comment, CDATA
//   section, instruction or tag the text ends inside,
//   MensagemMenorEmValorEntreNotas() for a tag with a "<" in a quoted value,
//   MensagemExclamacaoEntreNotas() for a "<!" that opens neither a comment
//   nor a CDATA section (a document type among them), the collection's
//   judge (MarcacaoEntreNotas) giving libxml2's message for the markup where
//   it refuses it; MensagemDeclaracaoMalformada() for a declaration the text
//   ends inside, as LerTextoXml refuses a file that opens so; libxml2's message
//   for an end tag of a note's name, where what stands before it, read as a
//   file of its own, is refused by it (a note whose start tag a damaged byte
//   hid). Before the first document what stands there is the parse's to judge
//   (ConferirInicioAntesDaNota, ConferirTextoSemNota).
// libxml2's lines are counted by `linhas` (one of the divider's own, from
// line 1, where none is given). The text, and `linhas`, must outlive the
// divider.
class TDivisorNFe {
public:
    explicit TDivisorNFe(std::string_view texto, TLinhasDoTexto* linhas = nullptr);
    // FLinhas may refer to the divider's own FLinhasProprias, which a copy
    // or a move would leave it referring to in the original.
    TDivisorNFe(const TDivisorNFe&) = delete;
    TDivisorNFe& operator=(const TDivisorNFe&) = delete;
    // The next piece, as offsets into the whole text; false when none is left.
    bool Proximo(TPedacoNFe& pedaco);
    // The bytes the divider alone has read so far: those handed to memchr and
    // memmem by its searches, those each piece of markup it read spans and
    // those it handed libxml2 to judge, each counted as often as it was
    // handed or read. The lines counted for libxml2 are not among them
    // (TLinhasDoTexto::BytesLidos).
    std::size_t BytesLidos() const { return FBytesLidos; }

private:
    // The searches through a note's content, by what they look for; the
    // names in the order of the divider's table of them.
    enum TBusca : int { BuscaExclamacao, BuscaInterrogacao, BuscaNFe, BuscaNfeProc, BuscaProcNFe, NumeroDeBuscas };
    struct TNotaLida;
    // The note whose start tag is `etiqueta`, read: true with the piece where
    // it holds an NFe, false for a wrapper passed over.
    bool DarNota(const divisao::TMarca& etiqueta, TPedacoNFe& pedaco);
    TNotaLida LerNota(std::size_t inicio, std::size_t fimDaEtiqueta, std::string_view forma, bool vazia);
    TNotaLida LerNotaEtiquetaPorEtiqueta(std::size_t inicio, std::size_t fimDaEtiqueta, std::string_view forma);
    // NotaIncompleta for the note `forma` whose start tag is at `inicio`.
    [[noreturn]] void RecusarNotaIncompleta(std::size_t inicio, std::string_view forma, bool emEtiquetaOuTexto);
    void PassarEnvoltorio(const divisao::TMarca& etiqueta, const TNotaLida& lida);
    // A note given or a wrapper passed over ends at `fim`: the next file read
    // starts there.
    void LidoAte(std::size_t fim);
    // Markup outside the notes.
    void ConferirForaDasNotas(const divisao::TMarca& marca);
    // Where a file of its own that holds no note, an event or a status reply
    // after a declaration, ends: its outermost element is counted open.
    void ContarElementoForaDasNotas(const divisao::TMarca& marca);
    // What stands from `desde` to `ate` read as a file of its own, as
    // ParseXml reads one: from InicioComoArquivo, headed by
    // CUTF8DeclaracaoXML. Refuses the text with libxml2's message for the
    // markup that starts at `inicioDaMarca` (named `nome`) where libxml2
    // refuses it.
    void ConferirComoArquivo(std::size_t desde, std::size_t inicioDaMarca, std::size_t ate, std::string_view nome);
    // Past the leading blanks of what stands from `desde` to `ate`, a UTF-8
    // byte-order mark and the declaration after them.
    std::size_t InicioComoArquivo(std::size_t desde, std::size_t ate) const;
    // Where an instruction's text holds the start of a declaration, where
    // the next file of a text of files one after another starts; npos for
    // other markup or where it holds none.
    std::size_t DeclaracaoDentroDe(const divisao::TMarca& marca) const;
    // The one piece of markup that starts at `p`, read inside a note.
    divisao::TMarca MarcaEm(std::size_t p);
    // The next place of a search's target at or after `desde` and before
    // `limite`, or npos; `desde` never goes back from one call to the next. A
    // place found is kept and given again, also past the limit, until `desde`
    // passes it, and where none was found the search goes on from where it
    // stopped: no byte is searched twice for one target.
    std::size_t BuscaEm(TBusca busca, std::size_t desde, std::size_t limite);

    std::string_view FTexto;
    std::optional<TLinhasDoTexto> FLinhasProprias;
    TLinhasDoTexto& FLinhas;
    std::size_t FDesde = 0;
    bool FDeuNota = false;
    // Nothing further is divided: the last piece given will be refused.
    bool FFimDaDivisao = false;
    // Where the file that holds what the reader reads next starts (see the
    // class's contract), and whether a declaration or a closed element
    // marked it, rather than the end of the last note given or wrapper passed
    // over. Past a declaration, the depth of the elements outside the notes.
    std::size_t FInicioDoArquivo = 0;
    bool FArquivoMarcado = false;
    int FAbertosForaDasNotas = -1;  // -1: not counted
    // Where a wrapper would start whose start tag a damaged byte hid, its NFe
    // then read as a note of its own, for a wrapper's end tag after that
    // note: where the file of the last note given starts when that note is a
    // bare NFe; npos otherwise.
    std::size_t FEnvoltorioPerdidoDesde = std::string_view::npos;
    std::size_t FBytesLidos = 0;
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

// A text in which the divider found no note, where a fault may have hidden
// one, `antes` and `corpo` as LerTextoXml read them: headed by
// CUTF8DeclaracaoXML and parsed whole, as ParseXml parses the text
// (ConferirAteElemento). Throws EDFeXmlException with the message ParseXml
// gives for it; returns where it is well-formed, or `corpo` is XML blanks,
// which cost no parse.
void ConferirTextoSemNota(std::string_view antes, std::string_view corpo);

// The first "<?" in `texto` at or after `desde` where a declaration starts
// (DeclaracaoXMLInicial finds one there), where the next file of a text of
// files one after another starts; npos where none does.
std::size_t ProximaDeclaracao(std::string_view texto, std::size_t desde);

// CUTF8DeclaracaoXML followed by `parte`: a note's piece as it is parsed.
std::string DeclaradoUtf8(std::string_view parte);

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

// The collection of loaded NF-e documents: loading a file or a text cuts it
// into one piece per document (a bare NFe, or an nfeProc / procNFe with its
// protocol), and each piece becomes a NotaFiscal whose TNFe the NF-e reader fills.
#pragma once

#include "NFe.Classes.h"
#include "NFe.XmlReader.h"
#include "NFeComponente.h"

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
    // it, and in TextoXmlAssinado too when it holds a signature element. A
    // text refused there raises EDFeXmlException and changes nothing.
    void DefinirXmlOriginal(const std::string& texto);

    int StatusProtocolo() const;
    std::string MotivoProtocolo() const;
    std::string DigitosId() const;

    // Declared before the reader, which points at it: destroyed after it.
    nfe::model::TNFe NFe;
    TNFeXmlReader LeitorXml{&NFe};
    const TConfiguracoesNFe& Configuracao;

    // Equal to TextoXmlOriginal when that holds a signature element, else empty.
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
    // ENFeException: this system does not generate NF-e texts. Only the
    // declaration that opens the text (after a UTF-8 byte-order mark) is taken
    // out; every byte of each document reaches the parser as it stands, "<?" ..
    // "?>" in its comments, CDATA sections and processing instructions too. A
    // document whose parse fails (TDFeXmlDocument::ParseXml: not well-formed,
    // or beyond the attribute bound) stays as an item holding what was read,
    // and the documents after it are not read. The text is read in the
    // encoding it declares before it is cut (TextoXmlEmUtf8), as the parse
    // reads one: a text refused there raises EDFeXmlException and adds
    // nothing. What stands outside the documents is cut off unread, so before
    // any document is added the text is refused (EDFeXmlException) for what
    // stands before its first document as the parse of the text whole refuses
    // it (ConferirInicioAntesDaNota: a document type among the rest), and for
    // a declaration between two documents that puts another encoding in force
    // than the text is read in (ConferirDeclaracoesEntreNotas); declarations of
    // the text's own encoding there, as `cat` makes of files of one encoding,
    // are cut off with the rest. Anything else between two documents or after
    // the last is cut off unread, a document type too.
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
};

// Cuts a text into its documents, in text order: a piece starts at the earliest
// "<NFe", "<nfeProc" or "<procNFe" and ends with that element's own end tag. A
// start tag that is never closed is no document, but a complete one may lie
// inside it (an NFe in a wrapper cut short), so the search goes on from there.
//
// Time is linear in the text: once the end tag of a shape is missing after one
// of its start tags it is missing after every later one, so that shape is not
// looked for again. The text must outlive the divider.
class TDivisorNFe {
public:
    explicit TDivisorNFe(std::string_view texto) : FTexto(texto) {}
    // The next piece, as offsets into the whole text; false when none is left.
    bool Proximo(TPedacoNFe& pedaco);

private:
    struct TEstadoForma {
        // No start tag of the shape begins in [FDesde, Cota); when Exata, one
        // begins at Cota. npos: none begins anywhere further on.
        std::size_t Cota = 0;
        bool Exata = false;
        bool SemFechamento = false;
    };
    std::string_view FTexto;
    std::size_t FDesde = 0;
    TEstadoForma FFormas[3];
};

// The first document of the text, as TDivisorNFe gives it. For the tests of the splitting.
bool ProximoPedacoNFe(const std::string& texto, TPedacoNFe& pedaco);

}  // namespace nfe::xml

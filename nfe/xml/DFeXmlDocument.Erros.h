// What the document's source files share of libxml2: its buffers freed on
// every way out, and its messages kept from standard error for the span of one
// call (a parse, or the reading of an encoding's table) and raised as
// EDFeXmlException, quoting at most runtime::MaxMessageQuote bytes of each
// name or text of the input.
//
// Internal to the document's source files.
#pragma once

#include "DFeXmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace nfe::xml::erros {

struct BufDeleter {
    void operator()(xmlBufferPtr b) const { xmlBufferFree(b); }
};
using XmlBufferPtr = std::unique_ptr<xmlBuffer, BufDeleter>;

// Collects libxml2's messages during one call so none reaches stderr. The
// parse is stopped at the first error that makes the document ill-formed, at a
// document type and at the first element beyond the attribute bound: after an
// error libxml2 would read on through the rest with the parse's handlers off,
// the count of declarations in force among them. A failure reports the error
// that stopped the parse, or else the last.
struct ColetorErros {
    std::string UltimaMensagem;
    bool Parado = false;
    // Where the parse stood, in bytes of the text, when it stopped at its
    // first fault; npos while it has not.
    std::size_t PosicaoDaFalha = std::string_view::npos;

    void Registrar(const xmlError* erro) {
        if (Parado || erro == nullptr || erro->level == XML_ERR_NONE || erro->level == XML_ERR_WARNING)
            return;
        std::string msg = erro->message ? erro->message : "";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r'))
            msg.pop_back();
        if (!msg.empty())
            UltimaMensagem = CitacoesCurtas(std::move(msg), erro);
    }

    // libxml2 words a message with the names and texts it quotes, tens of
    // kilobytes long in a hostile text, and keeps them in str1 .. str3. Each
    // longer than runtime::MaxMessageQuote is quoted by runtime::MessageQuote
    // wherever it stands whole, the longest first, so that one that holds
    // another is cut whole.
    // Then a cut libxml2 made itself (CorteDoTextoCitado,
    // CorteDaMensagemLonga) is quoted by runtime::MessageQuoteHead, so it
    // never ends inside a character and is marked; a message that merely ends
    // in a head of what it quotes is left as it is.
    static std::string CitacoesCurtas(std::string msg, const xmlError* erro) {
        std::string_view citados[] = {erro->str1 ? erro->str1 : "", erro->str2 ? erro->str2 : "",
                                      erro->str3 ? erro->str3 : ""};
        std::sort(std::begin(citados), std::end(citados),
                  [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
        for (const std::string_view citado : citados) {
            if (citado.size() <= runtime::MaxMessageQuote)
                continue;
            const std::string curto = runtime::MessageQuote(citado);
            for (std::size_t p = msg.find(citado); p != std::string::npos; p = msg.find(citado, p + curto.size()))
                msg.replace(p, citado.size(), curto);
        }
        std::size_t corte = CorteDoTextoCitado(msg, erro);
        if (corte == std::string::npos)
            corte = CorteDaMensagemLonga(msg, erro, citados);
        if (corte != std::string::npos)
            msg.replace(corte, std::string::npos, runtime::MessageQuoteHead(std::string_view(msg).substr(corte)));
        return msg;
    }

    // libxml2 quotes TextoCitadoPelaLibxml2 bytes of the text of a comment or
    // CDATA section it had read when it gave up (str1) after one of these
    // openings: where it had read more, where the head it kept starts; npos
    // otherwise.
    static constexpr std::size_t TextoCitadoPelaLibxml2 = 50;
    static constexpr std::string_view AntesDoTextoCitado[] = {
        "Comment not terminated \n<!--", "CData section not finished\n", "Double hyphen within comment: <!--"};

    static std::size_t CorteDoTextoCitado(std::string_view msg, const xmlError* erro) {
        for (const std::string_view antes : AntesDoTextoCitado) {
            if (!msg.starts_with(antes))
                continue;
            const std::string_view lido = erro->str1 ? erro->str1 : "";
            const std::string_view citado = msg.substr(antes.size());
            const bool cortado = lido.size() > TextoCitadoPelaLibxml2 && citado.size() <= TextoCitadoPelaLibxml2 &&
                                 lido.starts_with(citado);
            return cortado ? antes.size() : std::string::npos;
        }
        return std::string::npos;
    }

    // Of a message it would word past 64,000 bytes libxml2 keeps the first
    // MensagemCortadaPelaLibxml2 bytes, without the closing line break, cut
    // inside the quoted text (one of `citados`) they end with: there, where
    // the head of it kept starts; npos for any other message.
    static constexpr std::size_t MensagemCortadaPelaLibxml2 = 149;

    static std::size_t CorteDaMensagemLonga(std::string_view msg, const xmlError* erro,
                                            const std::string_view (&citados)[3]) {
        const std::string_view inteira = erro->message ? erro->message : "";
        if (inteira.size() != MensagemCortadaPelaLibxml2 || inteira.ends_with('\n'))
            return std::string::npos;
        std::size_t corte = std::string::npos;
        for (const std::string_view citado : citados)
            corte = std::min(corte, CabecaNoFim(msg, citado));
        return corte;
    }

    // Where the message ends with a head of `citado` shorter than it, the
    // longest such head; npos when it ends otherwise.
    static std::size_t CabecaNoFim(std::string_view msg, std::string_view citado) {
        if (citado.empty())
            return std::string::npos;
        const std::size_t maior = std::min(msg.size(), citado.size() - 1);
        for (std::size_t p = msg.size() - maior; p < msg.size(); ++p)
            if (citado.starts_with(msg.substr(p)))
                return p;
        return std::string::npos;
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
    // reason given is the one reported, and where the parse then stood is
    // kept (libxml2 forgets it once stopped).
    void Parar(xmlParserCtxtPtr ctxt, std::string motivo = {}) {
        if (!Parado && !motivo.empty())
            UltimaMensagem = std::move(motivo);
        if (!Parado) {
            const long consumidos = xmlByteConsumed(ctxt);
            PosicaoDaFalha = consumidos < 0 ? std::string_view::npos : static_cast<std::size_t>(consumidos);
        }
        Parado = true;
        xmlStopParser(ctxt);
        ctxt->wellFormed = 0;
    }
};

inline void ErroGlobal(void* data, xmlErrorPtr erro) {
    if (data)
        static_cast<ColetorErros*>(data)->Registrar(erro);
}

inline void ErroGenerico(void*, const char*, ...) {}

// Routes libxml2's thread-wide error channels to the collector for the span of
// one call, restoring whatever was there before on every way out.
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

inline constexpr const char* MensagemSemDetalhe = "Erro desconhecido ao interpretar o XML.";

// libxml2's message, or the general one when libxml2 said nothing.
[[noreturn]] inline void LancarErro(const std::string& mensagemLibXml) {
    throw EDFeXmlException(mensagemLibXml.empty() ? std::string(MensagemSemDetalhe) : mensagemLibXml);
}

}  // namespace nfe::xml::erros

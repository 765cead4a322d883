/*
 * Builds an nfeProc document from an NF-e and its authorisation protocol. When XmlNFe and
 * XmlProtocolo are both already set, it only wraps them; otherwise it reads the NF-e file, takes
 * the access key from the infNFe Id, and gets the protocol from one of three sources. With no
 * return path set, the protocol is built from the object's own fields. With only the receipt
 * return set, the protNFe group carrying this key is taken from that file. With only the status
 * return set, the protocol is rebuilt from the tags of that file. Alerts gathered in Gerador
 * decide both whether the document is written and the result.
 */
#include "ProcNFe.h"

#include "ConversaoDFe.h"
#include "DataHoraTexto.h"
#include "FusoHorario.h"
#include "NFe.Classes.Ide.h"
#include "TextRoutines.h"
#include "UtilGeral.h"
#include "UtilXmlTexto.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace nfe::model {

namespace {

// Default namespace written on the nfeProc root.
constexpr std::string_view NFeNamespace = "http://www.portalfiscal.inf.br/nfe";

// Reads the whole file as bytes; nullopt only when it cannot be opened, so an empty file gives an
// empty string.
std::optional<std::string> LerArquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Inner text of the first <tag>…</tag>; empty when either tag is missing, and a start tag with
// attributes is not matched.
std::string Entre(std::string_view texto, std::string_view tag) {
    return RetornarConteudoEntre(texto, std::string("<").append(tag).append(">"),
                                std::string("</").append(tag).append(">"));
}

// Open tag, inner text as found, close tag.
std::string Copiar(std::string_view tag, std::string_view conteudo) {
    std::string t(tag);
    return "<" + t + ">" + std::string(conteudo) + "</" + t + ">";
}

// Unlike Copiar, passes the value through ParseText before wrapping it.
std::string Elemento(std::string_view tag, std::string_view valor) { return Copiar(tag, ParseText(valor, false)); }

// The four XML white-space characters.
bool Espaco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the Id attribute of the first infNFe start tag (with or without
// a namespace prefix); empty when there is none.
std::string_view IdDoInfNFe(std::string_view xml) {
    constexpr std::string_view nome = "infNFe";
    // A hit counts only when preceded by '<' or ':' and followed by white space, so "</infNFe>",
    // "infNFeSupl" and a bare "<infNFe>" are passed over, while "<nfe:infNFe Id=…" is taken.
    for (std::size_t p = xml.find(nome); p != std::string_view::npos; p = xml.find(nome, p + 1)) {
        const std::size_t depois = p + nome.size();
        if (p == 0 || (xml[p - 1] != '<' && xml[p - 1] != ':') || depois >= xml.size() || !Espaco(xml[depois]))
            continue;
        // The attribute part up to '>'; without a '>' it runs to the end of the text.
        const std::string_view tag = xml.substr(depois, xml.find('>', depois) - depois);
        // The tag starts with white space, so a-1 is always inside it; requiring white space there
        // keeps an attribute such as "xId=" from matching.
        for (std::size_t a = tag.find("Id="); a != std::string_view::npos; a = tag.find("Id=", a + 1)) {
            const std::size_t aspa = a + 3;
            if (!Espaco(tag[a - 1]) || aspa >= tag.size() || (tag[aspa] != '"' && tag[aspa] != '\''))
                continue;
            // The value ends at the next quote of the same kind as the opening one.
            const std::size_t fim = tag.find(tag[aspa], aspa + 1);
            if (fim == std::string_view::npos) return {};
            return tag.substr(aspa + 1, fim - aspa - 1);
        }
        // Only the first qualifying start tag is examined; without a quoted Id the result is
        // empty.
        return {};
    }
    return {};
}

}  // namespace

bool TProcNFe::MontarNfeProc() {
    // Clears earlier alerts so the result reflects this call only.
    Gerador.LimparAlertas();
    std::string nfe, protocolo;
    const bool prontos = !XmlNFe.empty() && !XmlProtocolo.empty();
    if (!prontos) {
        if (auto texto = LerArquivo(CaminhoNFe)) nfe = std::move(*texto);
        else Gerador.wAlerta("XR04", "NFE", "", ERR_MSG_ARQUIVO_NAO_ENCONTRADO);
        // Empty when the file is missing or has no Id; Id="NFe" followed by 44 digits gives those
        // digits.
        chNFe = ChaveAcessoDoId(IdDoInfNFe(nfe));
        if (Trim(chNFe).empty()) Gerador.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", ERR_MSG_VAZIO);

        bool dosCampos = false;
        // No return file: the protocol is built from the fields, which needs at least a key or a
        // protocol number.
        if (CaminhoRetornoRecibo.empty() && CaminhoRetornoSituacao.empty()) {
            if (!chNFe.empty() || !nProt.empty()) dosCampos = true;
            else Gerador.wAlerta("XR06", "RECIBO/SITUAÇÃO", "", ERR_MSG_ARQUIVO_NAO_ENCONTRADO);
        } else if (!CaminhoRetornoRecibo.empty() && CaminhoRetornoSituacao.empty()) {
            if (auto retorno = LerArquivo(CaminhoRetornoRecibo)) {
                // Only the group of this document's key may become its protocol.
                bool tomado = false;
                std::string_view resto = *retorno;
                // Each search starts in resto, which is moved past the previous group, so no start
                // position is needed; 10 is the length of "</protNFe>".
                for (std::size_t p = resto.find("<protNFe"); p != std::string_view::npos;
                     p = resto.find("<protNFe")) {
                    std::size_t fim = resto.find("</protNFe>", p);
                    if (fim == std::string_view::npos) break;
                    std::string grupo(resto.substr(p, fim + 10 - p));
                    resto = resto.substr(fim + 10);
                    // An empty key never matches, even against a group whose chNFe is empty.
                    if (Entre(grupo, "chNFe") != chNFe || chNFe.empty()) continue;
                    nProt = Entre(grupo, "nProt");
                    if (nProt.empty()) continue;
                    // Only an exact "<infProt>" tag is given the Id "ID" followed by nProt.
                    if (grupo.find("infProt Id") == std::string::npos)
                        grupo = FastStringReplace(grupo, "<infProt>", "<infProt Id=\"ID" + nProt + "\">", rfReplaceAll);
                    protocolo = std::move(grupo);
                    // Alerts recorded before in this call no longer count once this key's protocol
                    // is found.
                    Gerador.LimparAlertas();
                    tomado = true;
                    break;
                }
                if (!tomado)
                    Gerador.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", ERR_MSG_VAZIO);
            } else {
                Gerador.wAlerta("XR06", "PROTOCOLO", "", ERR_MSG_ARQUIVO_NAO_ENCONTRADO);
            }
        } else if (CaminhoRetornoRecibo.empty()) {
            if (auto retorno = LerArquivo(CaminhoRetornoSituacao)) {
                const std::string& r = *retorno;
                // A cStat that does not parse becomes 0.
                int status = runtime::StrToIntDef(Entre(r, "cStat"), 0);
                // For cStat 101, 151 or 155 the receipt time and number come from infCanc;
                // otherwise they come from infProt.
                std::string conteudo = (status == 101 || status == 151 || status == 155)
                                           ? RetornarConteudoEntre(r, "<infCanc", "</infCanc>")
                                           : RetornarConteudoEntre(r, "<infProt", "</infProt>");
                std::string numero = Entre(conteudo, "nProt");
                // Values are copied raw, as found; every tag except dhRecbto and nProt is taken
                // from its first occurrence anywhere in the response.
                protocolo = "<protNFe versao=\"" + ParseText(Versao, false) + "\">" + "<infProt Id=\"ID" + numero + "\">" +
                            Copiar("tpAmb", Entre(r, "tpAmb")) + Copiar("verAplic", Entre(r, "verAplic")) +
                            Copiar("chNFe", Entre(r, "chNFe")) + Copiar("dhRecbto", Entre(conteudo, "dhRecbto")) +
                            Copiar("nProt", numero) + Copiar("digVal", Entre(r, "digVal")) +
                            Copiar("cStat", Entre(r, "cStat")) + Copiar("xMotivo", Entre(r, "xMotivo")) +
                            Copiar("cMsg", Entre(r, "cMsg")) + Copiar("xMsg", Entre(r, "xMsg")) + "</infProt>" +
                            "</protNFe>";
            } else {
                Gerador.wAlerta("XR06", "SITUAÇÃO", "", ERR_MSG_ARQUIVO_NAO_ENCONTRADO);
            }
        }

        if (dosCampos) {
            // The UF comes from the first two characters of verAplic; for "SV" it is looked up
            // from the key's first two digits read as a number.
            std::string uf = verAplic.substr(0, 2);
            if (uf == "SV") uf = CodigoUFparaUF(runtime::StrToIntDef(chNFe.substr(0, 2), 0));
            // A number that already contains "ID" is used as the Id unchanged; otherwise "ID" is
            // prefixed.
            std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
            std::string recebimento = DateTimeTodh(dhRecbto);
            // This is a text comparison, so "4.00" gets the UTC offset and "2.00" does not.
            if (Versao >= "3.10") recebimento += GetUTC(uf, dhRecbto);
            // Each value goes through Elemento; cStat and cMsg are written as decimal integers.
            protocolo = "<protNFe versao=\"" + ParseText(Versao, false) + "\">" + "<infProt Id=\"" +
                        ParseText(id, false) + "\">" + Elemento("tpAmb", TpAmbParaCodigo(tpAmb)) +
                        Elemento("verAplic", verAplic) + Elemento("chNFe", chNFe) +
                        Elemento("dhRecbto", recebimento) + Elemento("nProt", nProt) + Elemento("digVal", digVal) +
                        Elemento("cStat", runtime::IntToStr(cStat)) + Elemento("xMotivo", xMotivo) +
                        Elemento("cMsg", runtime::IntToStr(cMsg)) + Elemento("xMsg", xMsg) + "</infProt></protNFe>";
        }
        // Both are stored even when empty, and a later call reads the files again unless both are
        // filled.
        XmlNFe = std::move(nfe);
        XmlProtocolo = std::move(protocolo);
    }

    if (Gerador.ListaDeAlertas.empty() && !XmlNFe.empty() && !XmlProtocolo.empty()) {
        // The NFe element is cut out between "<NFe xmlns" and "</NFe>" and rewrapped, so its start
        // tag must have xmlns right after the name.
        Gerador.ArquivoFormatoXML = std::string(CUTF8DeclaracaoXML) + "<nfeProc versao=\"" + ParseText(Versao, false) + "\" xmlns=\"" +
                                    std::string(NFeNamespace) + "\">" + "<NFe xmlns" +
                                    RetornarConteudoEntre(XmlNFe, "<NFe xmlns", "</NFe>") + "</NFe>" + XmlProtocolo +
                                    "</nfeProc>";
    }
    return Gerador.ListaDeAlertas.empty();
}

}  // namespace nfe::model

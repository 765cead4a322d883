#include "NFeNotasFiscais.h"

#include "ConversaoNFe.h"
#include "DFeObjectList.h"
#include "DFeUtil.Strings.h"
#include "UtilXmlTexto.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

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
std::size_t Procurar(std::string_view texto, std::string_view alvo, std::size_t desde = 0) {
    if (desde > texto.size() || alvo.size() > texto.size() - desde)
        return std::string_view::npos;
    const void* achado = ::memmem(texto.data() + desde, texto.size() - desde, alvo.data(), alvo.size());
    return achado ? static_cast<std::size_t>(static_cast<const char*>(achado) - texto.data()) : std::string_view::npos;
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

}  // namespace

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
    std::string lido;
    const std::string_view inteiro = TextoXmlUtf8Declarado(texto, lido);
    // Copied once: from the text itself only where nothing was assembled.
    if (lido.empty())
        lido = inteiro;
    GuardarXmlOriginal(std::move(lido));
}

void NotaFiscal::GuardarXmlOriginal(std::string textoUtf8) {
    TextoXmlOriginal = std::move(textoUtf8);
    TextoXmlAssinado = ContemAssinatura(TextoXmlOriginal) ? TextoXmlOriginal : std::string();
}

bool NotaFiscal::CarregarXml(const std::string& texto) {
    DefinirXmlOriginal(texto);
    LerXmlOriginal();
    return true;
}

void NotaFiscal::CarregarXmlUtf8(std::string textoUtf8) {
    GuardarXmlOriginal(std::move(textoUtf8));
    LerXmlOriginal();
}

void NotaFiscal::LerXmlOriginal() {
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

    const std::string texto = LerArquivoInteiro(caminho);
    // No declaration is put before a text that opens without one: such a text
    // is read as UTF-8 all the same, and a "<?" .. "?>" inside it is content.
    const int antes = Count();
    const bool ok = CarregarTextoNormalizado(texto);
    if (ok)
        for (int i = antes; i < Count(); ++i)
            FItens[static_cast<std::size_t>(i)]->CaminhoArquivo = caminho;
    return ok;
}

bool TNotasFiscais::CarregarTexto(const std::string& textoXml, bool gerarNovamente) {
    if (gerarNovamente)
        throw ENFeException(MensagemRegerarRecusado);
    return CarregarTextoNormalizado(textoXml);
}

namespace {

// What the collection has libxml2 judge of a text it cuts, beside the
// divider, and the lines it counts for libxml2's messages, as the text whole
// numbers them; the bytes handed to libxml2 or scanned for lines go to
// `lidos`. A piece libxml2 refuses is kept with its refusal, which its
// reading then gives without parsing it again.
struct TJuiz {
    TJuiz(const TTextoXmlLido& lido, TLinhasDoTexto& linhas, std::size_t& lidos)
        : Lido(lido), Linhas(linhas), Lidos(lidos) {}

    // libxml2's refusal of the stretch of the Corpo from `de` to `ate`,
    // followed by `depois`, headed by CUTF8DeclaracaoXML; Posicao as an
    // offset into the Corpo.
    std::optional<TRecusaDoParse> Recusa(std::size_t de, std::size_t ate, std::string_view depois = {}) {
        std::string texto = DeclaradoUtf8(Lido.Corpo.substr(de, ate - de));
        texto.append(depois);
        Lidos += texto.size();
        std::optional<TRecusaDoParse> recusa = RecusaDoParse(texto, std::string_view::npos, Linhas.LinhaEm(de));
        const std::size_t cabeca = CUTF8DeclaracaoXML.size();
        if (recusa)
            recusa->Posicao = de + (recusa->Posicao > cabeca ? recusa->Posicao - cabeca : 0);
        return recusa;
    }

    // How many of the first `n` pieces to read: through the first that
    // libxml2 refuses, kept with its refusal; 0 where it refuses none.
    std::size_t AtePrimeiraRecusada(const std::vector<TPedacoNFe>& pedacos, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (auto recusa = Recusa(pedacos[i].Inicio, pedacos[i].Fim)) {
                PedacoRecusado = i;
                RecusaDoPedaco = std::move(recusa);
                return i + 1;
            }
        return 0;
    }

    // Where the fault libxml2 met in a note the text ends inside, parsed
    // from `de` to `fim`, stands in markup of it that ends: before `fim`,
    // with a ">" after the place libxml2 stopped at or right before it (an
    // end tag it read whole); or at `fim` itself, the markup that ends the
    // stretch, where a line break after it leaves libxml2 stopping there.
    // Elsewhere the note's file is cut short inside the tag or text it ends
    // with, and libxml2 stops at its end, or past the line break.
    bool EmMarcacaoQueAcaba(const TRecusaDoParse& falha, std::size_t de, std::size_t fim) {
        if (falha.Posicao < fim)
            return falha.Posicao > 0 &&
                   Lido.Corpo.substr(0, fim).find('>', falha.Posicao - 1) != std::string_view::npos;
        if (fim == 0 || Lido.Corpo[fim - 1] != '>')
            return false;
        const auto comQuebra = Recusa(de, fim, "\n");
        return comQuebra && comQuebra->Posicao <= fim;
    }

    const TTextoXmlLido& Lido;
    TLinhasDoTexto& Linhas;
    std::size_t& Lidos;
    std::size_t PedacoRecusado = 0;
    std::optional<TRecusaDoParse> RecusaDoPedaco;
};

// What stands outside the pieces up to `ate` is cut off unread, so it is read
// here, before any piece is: what stands before the first (or before `ate`,
// the markup named `nome`, where there is none) as the parse of the text
// whole takes it, and after each the declarations and marks of a file
// appended to another, which must read as the text does. A refusal met there
// after a piece libxml2 refuses, which stands first in the text, is kept in
// `adiada`, and the pieces are read through that one; one met with no such
// piece before it is thrown. Returns how many pieces to read.
std::size_t ConferirForaDosPedacos(TJuiz& juiz, const std::vector<TPedacoNFe>& pedacos, std::size_t ate,
                                   std::string_view nome, std::exception_ptr& adiada) {
    const TTextoXmlLido& lido = juiz.Lido;
    const std::string_view resto = lido.Corpo;
    const std::size_t primeira = pedacos.empty() ? ate : pedacos.front().Inicio;
    juiz.Lidos += lido.Antes.size() + primeira;
    ConferirInicioAntesDaNota(lido.Antes, resto.substr(0, primeira), pedacos.empty() ? nome : pedacos.front().Nome);
    for (std::size_t i = 0; i < pedacos.size(); ++i) {
        const std::size_t fim = pedacos[i].Fim;
        const std::size_t proximo = i + 1 < pedacos.size() ? pedacos[i + 1].Inicio : ate;
        juiz.Lidos += proximo - fim;
        try {
            ConferirDeclaracoesEntreNotas(resto.substr(fim, proximo - fim), lido.Codificacao);
        } catch (const EDFeXmlException&) {
            const std::size_t aLer = juiz.AtePrimeiraRecusada(pedacos, i + 1);
            if (aLer == 0)
                throw;
            adiada = std::current_exception();
            return aLer;
        }
    }
    return pedacos.size();
}

// The divider refused the text at the markup `recusa` names, after the pieces
// `pedacos` it gave: libxml2 judges what stands before that markup in text
// order, as the collection reads a text it does not refuse (what stands
// before the first note or markup refused, each note, the declarations
// between them), and then the markup itself, before the divider's verdict
// stands. Throws the first refusal met; returns how many pieces to read
// where the parse of the last of them refuses it, a note read so refused as
// the collection refuses one (`adiada` as ConferirForaDosPedacos keeps it).
std::size_t JulgarRecusa(TJuiz& juiz, const std::vector<TPedacoNFe>& pedacos, const EDivisaoRecusada& recusa,
                         std::exception_ptr& adiada) {
    const std::string_view resto = juiz.Lido.Corpo;
    const std::size_t foraDosPedacos = ConferirForaDosPedacos(juiz, pedacos, recusa.Inicio, recusa.Nome, adiada);
    if (adiada)
        return foraDosPedacos;
    if (const std::size_t aLer = juiz.AtePrimeiraRecusada(pedacos, pedacos.size()))
        return aLer;
    switch (recusa.Motivo) {
    case TRecusaDaDivisao::NotaIncompleta: {
        // Parsed from the start of its file, as the note would be, to the
        // text's end or the next declaration, where a file appended to the
        // note's starts. One that ends inside a comment, CDATA section or
        // instruction is refused as libxml2 refuses it.
        const std::size_t fim = std::min(ProximaDeclaracao(resto, recusa.Inicio), resto.size());
        juiz.Lidos += fim - recusa.Inicio;
        if (const auto falha = juiz.Recusa(recusa.JulgadoDe, fim);
            falha && (!recusa.AcabaEmEtiquetaOuTexto || juiz.EmMarcacaoQueAcaba(*falha, recusa.JulgadoDe, fim)))
            throw EDFeXmlException(falha->Mensagem);
        break;
    }
    case TRecusaDaDivisao::MarcacaoEntreNotas:
        // Where libxml2 meets a fault first in the markup refused or after it,
        // not in what stands between the notes before it.
        if (const auto falha = recusa.JulgadoAte > recusa.JulgadoDe
                                   ? juiz.Recusa(recusa.JulgadoDe, recusa.JulgadoAte)
                                   : std::nullopt;
            falha && falha->Posicao >= recusa.Inicio)
            throw EDFeXmlException(falha->Mensagem);
        break;
    default: break;
    }
    throw recusa;
}

}  // namespace

bool TNotasFiscais::CarregarTextoNormalizado(std::string_view textoXml) {
    FBytesLidos = 0;
    // Read in its declared encoding here, while its declaration still names
    // it: the pieces are declared UTF-8 further on. A UTF-8 text is not copied
    // for it, whatever its declaration.
    std::string convertido;
    const TTextoXmlLido lido = LerTextoXml(textoXml, convertido);
    // The rest still to cut, after the declaration, as a view: pieces are
    // copied out of it once each. The divider gives every piece, or refuses
    // the text, before any piece is read.
    const std::string_view resto = lido.Corpo;
    // libxml2 numbers lines from the text's start, the blanks before its
    // declaration among them.
    TLinhasDoTexto linhas(resto, 1 + static_cast<int>(std::count(lido.Antes.begin(), lido.Antes.end(), '\n')));
    TDivisorNFe divisor(resto, &linhas);
    std::size_t lidos = 0;
    // Whatever way the load ends.
    struct TSoma {
        std::size_t& Destino;
        const TDivisorNFe& Divisor;
        const TLinhasDoTexto& Linhas;
        const std::size_t& Lidos;
        ~TSoma() { Destino = Divisor.BytesLidos() + Linhas.BytesLidos() + Lidos; }
    } soma{FBytesLidos, divisor, linhas, lidos};
    TJuiz juiz(lido, linhas, lidos);

    std::vector<TPedacoNFe> pedacos;
    std::optional<EDivisaoRecusada> recusa;
    try {
        for (TPedacoNFe pedaco; divisor.Proximo(pedaco);) pedacos.push_back(pedaco);
    } catch (const EDivisaoRecusada& e) {
        recusa = e;
    }

    // Success means this call added a document, not that the collection holds
    // one. A text in which no note is found is refused as the other roads
    // refuse it: a fault in it may have hidden one.
    if (!recusa && pedacos.empty()) {
        lidos += lido.Antes.size() + resto.size();
        ConferirTextoSemNota(lido.Antes, resto);
        return false;
    }
    std::exception_ptr adiada;
    const std::size_t aLer = recusa ? JulgarRecusa(juiz, pedacos, *recusa, adiada)
                                    : ConferirForaDosPedacos(juiz, pedacos, pedacos.back().Fim, {}, adiada);

    for (std::size_t i = 0; i < aLer; ++i) {
        // A piece starts with its start tag, so it has no declaration of its
        // own to drop: it is only headed by the UTF-8 one, and read as it
        // stands.
        const TPedacoNFe& p = pedacos[i];
        NotaFiscal& item = Adicionar();
        std::string texto = DeclaradoUtf8(resto.substr(p.Inicio, p.Fim - p.Inicio));
        lidos += texto.size();
        if (juiz.RecusaDoPedaco && juiz.PedacoRecusado == i) {
            // libxml2 judged it already: its parse would refuse it so.
            item.GuardarXmlOriginal(std::move(texto));
            item.LeitorXml.TextoXml = item.TextoXmlOriginal;
            throw EDFeXmlException(juiz.RecusaDoPedaco->Mensagem);
        }
        try {
            item.CarregarXmlUtf8(std::move(texto));
        } catch (const EDFeXmlException&) {
            // The note's parse counts its lines from its start tag: a fault
            // of it is named on the line it stands on in the text.
            if (const auto falha = juiz.Recusa(p.Inicio, p.Fim))
                throw EDFeXmlException(falha->Mensagem);
            throw;
        }
    }
    // The last note read refuses the text where a declaration between notes,
    // or the divider, did.
    if (adiada)
        std::rethrow_exception(adiada);
    if (recusa)
        throw *recusa;
    return true;
}

}  // namespace nfe::xml

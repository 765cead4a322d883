#include "NFeNotasFiscais.h"

#include "ConversaoNFe.h"
#include "DFeObjectList.h"
#include "DFeUtil.Strings.h"
#include "UtilXmlTexto.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace nfe::xml {

using namespace nfe::model;

namespace {

const char* const MensagemRegerarRecusado =
    "A geração do XML ao carregar não está disponível: este sistema apenas lê NF-e.";

std::string LerArquivoInteiro(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo)
        throw Exception("Cannot open file \"" + caminho + "\". " + std::strerror(errno));
    std::string conteudo((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    if (arquivo.bad())
        throw Exception("Cannot read file \"" + caminho + "\". " + std::strerror(errno));
    return conteudo;
}

}  // namespace

// ---- splitting ----

bool ProximoPedacoNFe(const std::string& texto, TPedacoNFe& pedaco) {
    struct Forma {
        std::string_view Abertura;
        std::string_view Fechamento;
    };
    static constexpr std::array<Forma, 3> Formas{{
        {"<NFe", "</NFe>"},
        {"<nfeProc", "</nfeProc>"},
        {"<procNFe", "</procNFe>"},
    }};

    std::size_t desde = 0;
    for (;;) {
        // The earliest start tag of any shape opens the next piece.
        std::size_t inicio = std::string::npos;
        const Forma* forma = nullptr;
        for (const Forma& f : Formas) {
            std::size_t p = texto.find(f.Abertura, desde);
            if (p < inicio) {
                inicio = p;
                forma = &f;
            }
        }
        if (forma == nullptr)
            return false;

        std::size_t fim = texto.find(forma->Fechamento, inicio + forma->Abertura.size());
        if (fim != std::string::npos) {
            pedaco.Inicio = inicio;
            pedaco.Fim = fim + forma->Fechamento.size();
            return true;
        }
        // An element never closed is no document; a complete one may lie inside
        // it (an NFe in a wrapper cut short), so look on from its start tag.
        desde = inicio + 1;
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
    NFe.ide.mod = StrToInt(ModeloDFParaCodigo(Configuracao.Geral.ModeloDF));
    NFe.infNFe.versao = VersaoDFParaNumero(Configuracao.Geral.VersaoDF);
    NFe.ide.tpAmb = Configuracao.WebServices.Ambiente;
    NFe.ide.tpEmis = Configuracao.Geral.FormaEmissao;
    // tpImp would come from an attached print component; none is ever attached.
}

void NotaFiscal::DefinirXmlOriginal(const std::string& texto) {
    TextoXmlOriginal = ConverteXMLtoUTF8(texto);
    std::string minusculo = TextoXmlOriginal;
    for (char& c : minusculo)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    TextoXmlAssinado = minusculo.find("<signature") != std::string::npos ? TextoXmlOriginal : std::string();
}

bool NotaFiscal::CarregarXml(const std::string& texto) {
    DefinirXmlOriginal(texto);
    LeitorXml.TextoXml = TextoXmlOriginal;
    LeitorXml.LerDocumento();
    return true;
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

    const int antes = Count();
    const bool ok = CarregarTextoNormalizado(InserirDeclaracaoXMLSeNecessario(texto), comMarca);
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
    if (!comMarcaUtf8 && !ObtemDeclaracaoXML(texto).empty())
        texto = ConverteXMLtoUTF8(texto);
    else
        texto = ConverteXMLtoNativeString(texto);

    std::string resto = RemoverDeclaracaoXML(texto);

    const int antes = Count();
    TPedacoNFe pedaco;
    // Only a rest that still closes an NFe holds a document: a wrapper with the
    // protocol alone is no NF-e and must not pass for one.
    while (resto.find("</NFe>") != std::string::npos && ProximoPedacoNFe(resto, pedaco)) {
        std::string parte = resto.substr(pedaco.Inicio, pedaco.Fim - pedaco.Inicio);
        resto = Trim(std::string_view(resto).substr(pedaco.Fim));
        NotaFiscal& item = Adicionar();
        item.CarregarXml(parte);
    }
    // Success means this call added a document, not that the collection holds one.
    return Count() > antes;
}

}  // namespace nfe::xml

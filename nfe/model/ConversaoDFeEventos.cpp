#include "ConversaoDFeEventos.h"

#include "CodeLookup.h"
#include "ConversaoNFeEventos.h"
#include "RunTime.h"
#include "TextoDaTabela.h"

#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace nfe::model {

namespace {

// Indexed by the ordinal of TDFeTipoEvento.
constexpr std::array<std::string_view, 94> CodigosTipoEvento = {
    "-99999",  // teNaoMapeado
    "110110",  // teCCe
    "110111",  // teCancelamento
    "210200",  // teManifDestConfirmacao
    "210210",  // teManifDestCiencia
    "210220",  // teManifDestDesconhecimento
    "210240",  // teManifDestOperNaoRealizada
    "110112",  // teEncerramento
    "110113",  // teEPEC
    "110114",  // teInclusaoCondutor
    "110160",  // teMultiModal
    "310620",  // teRegistroPassagem
    "510620",  // teRegistroPassagemBRId
    "110140",  // teEPECNFe
    "610600",  // teRegistroCTe
    "610501",  // teRegistroPassagemNFeCancelado
    "610550",  // teRegistroPassagemNFeRFID
    "610601",  // teCTeCancelado
    "610611",  // teMDFeCancelado
    "990900",  // teVistoriaSuframa
    "111500",  // tePedProrrog1
    "111501",  // tePedProrrog2
    "111502",  // teCanPedProrrog1
    "111503",  // teCanPedProrrog2
    "411500",  // teEventoFiscoPP1
    "411501",  // teEventoFiscoPP2
    "411502",  // teEventoFiscoCPP1
    "411503",  // teEventoFiscoCPP2
    "610500",  // teRegistroPassagemNFe
    "990910",  // teConfInternalizacao
    "000000",  // teCTeAutorizado
    "610610",  // teMDFeAutorizado
    "610110",  // tePrestDesacordo
    "110170",  // teGTV
    "310610",  // teMDFeAutorizado2
    "110115",  // teNaoEmbarque
    "310611",  // teMDFeCancelado2
    "610614",  // teMDFeAutorizadoComCTe
    "610510",  // teRegPasNfeProMDFe
    "610514",  // teRegPasNfeProMDFeCte
    "610554",  // teRegPasAutMDFeComCte
    "610615",  // teCancelamentoMDFeAutComCTe
    "790700",  // teAverbacaoExportacao
    "240130",  // teAutCteComplementar
    "240131",  // teCancCteComplementar
    "240140",  // teCTeSubstituicao
    "240150",  // teCTeAnulacao
    "240160",  // teLiberacaoEPEC
    "240170",  // teLiberacaoPrazoCanc
    "440130",  // teAutorizadoRedespacho
    "440140",  // teautorizadoRedespIntermed
    "440150",  // teAutorizadoSubcontratacao
    "440160",  // teautorizadoServMultimodal
    "110112",  // teCancSubst
    "110116",  // teAlteracaoPoltrona
    "110180",  // teComprEntrega
    "110181",  // teCancComprEntrega
    "110115",  // teInclusaoDFe
    "240140",  // teAutorizadoSubstituicao
    "240150",  // teAutorizadoAjuste
    "240170",  // teLiberacaoPrazoCancelado
    "110116",  // tePagamentoOperacao
    "110117",  // teExcessoBagagem
    "310112",  // teEncerramentoFisco
    "110130",  // teComprEntregaNFe
    "110131",  // teCancComprEntregaNFe
    "110150",  // teAtorInteressadoNFe
    "610130",  // teComprEntregaCTe
    "610131",  // teCancComprEntregaCTe
    "110117",  // teConfirmaServMDFe
    "110118",  // teAlteracaoPagtoServMDFe
    "610111",  // teCancPrestDesacordo
    "110190",  // teInsucessoEntregaCTe
    "110191",  // teCancInsucessoEntregaCTe
    "110192",  // teInsucessoEntregaNFe
    "110193",  // teCancInsucessoEntregaNFe
    "110750",  // teConcFinanceira
    "110751",  // teCancConcFinanceira
    "510630",  // teRegistroPassagemMDFe
    "110001",  // teCancGenerico
    "112110",  // tePagIntegLibCredPresAdq
    "112120",  // teImporALCZFM
    "112130",  // tePerecPerdaRouboFurtoTranspContratFornec
    "112140",  // teFornecNaoRealizPagAntec
    "211110",  // teSolicApropCredPres
    "211120",  // teDestItemConsPessoal
    "211124",  // tePerecPerdaRouboFurtoTranspContratAqu
    "211128",  // teAceiteDebitoApuracaoNotaCredito
    "211130",  // teImobilizacaoItem
    "211140",  // teSolicApropCredCombustivel
    "211150",  // teSolicApropCredBensServicos
    "212110",  // teManifPedTransfCredIBSSucessao
    "212120",  // teManifPedTransfCredCBSSucessao
    "112150",  // teAtualizacaoDataPrevisaoEntrega
};
static_assert(CodigosTipoEvento.size() == teAtualizacaoDataPrevisaoEntrega + 1u);

// Indexed by the ordinal of TDFeTipoEvento; a member without a name has the empty text.
constexpr std::array<std::string_view, 94> NomesTipoEvento = {
    "NaoMapeado",  // teNaoMapeado
    "CCe",  // teCCe
    "Cancelamento",  // teCancelamento
    "ManifDestConfirmacao",  // teManifDestConfirmacao
    "ManifDestCiencia",  // teManifDestCiencia
    "ManifDestDesconhecimento",  // teManifDestDesconhecimento
    "ManifDestOperNaoRealizada",  // teManifDestOperNaoRealizada
    "Encerramento",  // teEncerramento
    "EPEC",  // teEPEC
    "InclusaoCondutor",  // teInclusaoCondutor
    "MultiModal",  // teMultiModal
    "RegistroPassagem",  // teRegistroPassagem
    "RegistroPassagemBRId",  // teRegistroPassagemBRId
    "EPECNFe",  // teEPECNFe
    "RegistroCTe",  // teRegistroCTe
    "RegistroPassagemNFeCancelado",  // teRegistroPassagemNFeCancelado
    "RegistroPassagemNFeRFID",  // teRegistroPassagemNFeRFID
    "CTeCancelado",  // teCTeCancelado
    "MDFeCancelado",  // teMDFeCancelado
    "VistoriaSuframa",  // teVistoriaSuframa
    "PedProrrog1",  // tePedProrrog1
    "PedProrrog2",  // tePedProrrog2
    "CanPedProrrog1",  // teCanPedProrrog1
    "CanPedProrrog2",  // teCanPedProrrog2
    "EventoFiscoPP1",  // teEventoFiscoPP1
    "EventoFiscoPP2",  // teEventoFiscoPP2
    "EventoFiscoCPP1",  // teEventoFiscoCPP1
    "EventoFiscoCPP2",  // teEventoFiscoCPP2
    "RegistroPassagemNFe",  // teRegistroPassagemNFe
    "ConfInternalizacao",  // teConfInternalizacao
    "CTeAutorizado",  // teCTeAutorizado
    "MDFeAutorizado",  // teMDFeAutorizado
    "PrestDesacordo",  // tePrestDesacordo
    "GTV",  // teGTV
    "MDFeAutorizado2",  // teMDFeAutorizado2
    "NaoEmbarque",  // teNaoEmbarque
    "MDFeCancelado2",  // teMDFeCancelado2
    "MDFeAutorizadoComCTe",  // teMDFeAutorizadoComCTe
    "RegPasNfeProMDFe",  // teRegPasNfeProMDFe
    "RegPasNfeProMDFeCte",  // teRegPasNfeProMDFeCte
    "RegPasAutMDFeComCte",  // teRegPasAutMDFeComCte
    "CancelamentoMDFeAutComCTe",  // teCancelamentoMDFeAutComCTe
    "AverbacaoExportacao",  // teAverbacaoExportacao
    "AutCteComplementar",  // teAutCteComplementar
    "CancCteComplementar",  // teCancCteComplementar
    "CTeSubstituicao",  // teCTeSubstituicao
    "CTeAnulacao",  // teCTeAnulacao
    "LiberacaoEPEC",  // teLiberacaoEPEC
    "LiberacaoPrazoCanc",  // teLiberacaoPrazoCanc
    "AutorizadoRedespacho",  // teAutorizadoRedespacho
    "AutorizadoRedespIntermed",  // teautorizadoRedespIntermed
    "AutorizadoSubcontratacao",  // teAutorizadoSubcontratacao
    "AutorizadoServMultimodal",  // teautorizadoServMultimodal
    "CancelamentoPorSubstituicao",  // teCancSubst
    "AlteracaoPoltrona",  // teAlteracaoPoltrona
    "",  // teComprEntrega (no name)
    "",  // teCancComprEntrega (no name)
    "",  // teInclusaoDFe (no name)
    "",  // teAutorizadoSubstituicao (no name)
    "",  // teAutorizadoAjuste (no name)
    "",  // teLiberacaoPrazoCancelado (no name)
    "",  // tePagamentoOperacao (no name)
    "ExcessoBagagem",  // teExcessoBagagem
    "EncerramentoFisco",  // teEncerramentoFisco
    "ComprEntregaNFe",  // teComprEntregaNFe
    "CancComprEntregaNFe",  // teCancComprEntregaNFe
    "AtorInteressadoNFe",  // teAtorInteressadoNFe
    "ComprEntregaCTe",  // teComprEntregaCTe
    "CancComprEntregaCTe",  // teCancComprEntregaCTe
    "",  // teConfirmaServMDFe (no name)
    "",  // teAlteracaoPagtoServMDFe (no name)
    "CancPrestDesacordo",  // teCancPrestDesacordo
    "InsucessoEntregaCTe",  // teInsucessoEntregaCTe
    "CancInsucessoEntregaCTe",  // teCancInsucessoEntregaCTe
    "",  // teInsucessoEntregaNFe (no name)
    "",  // teCancInsucessoEntregaNFe (no name)
    "ConcFinanceira",  // teConcFinanceira
    "CancConcFinanceira",  // teCancConcFinanceira
    "RegistroPassagemMDFe",  // teRegistroPassagemMDFe
    "CancGenerico",  // teCancGenerico
    "PagIntegLibCredPresAdq",  // tePagIntegLibCredPresAdq
    "ImporALCZFM",  // teImporALCZFM
    "PerecPerdaRouboFurtoTranspContratFornec",  // tePerecPerdaRouboFurtoTranspContratFornec
    "FornecNaoRealizPagAntec",  // teFornecNaoRealizPagAntec
    "SolicApropCredPres",  // teSolicApropCredPres
    "DestItemConsPessoal",  // teDestItemConsPessoal
    "PerecPerdaRouboFurtoTranspContratAqu",  // tePerecPerdaRouboFurtoTranspContratAqu
    "AceiteDebitoApuracaoNotaCredito",  // teAceiteDebitoApuracaoNotaCredito
    "ImobilizacaoItem",  // teImobilizacaoItem
    "SolicApropCredCombustivel",  // teSolicApropCredCombustivel
    "SolicApropCredBensServicos",  // teSolicApropCredBensServicos
    "ManifPedTransfCredIBSSucessao",  // teManifPedTransfCredIBSSucessao
    "ManifPedTransfCredCBSSucessao",  // teManifPedTransfCredCBSSucessao
    "AtualizacaoDataPrevisaoEntrega",  // teAtualizacaoDataPrevisaoEntrega
};
static_assert(NomesTipoEvento.size() == teAtualizacaoDataPrevisaoEntrega + 1u);

// Member names of TSchemaDFe, indexed by ordinal.
constexpr std::array<std::string_view, 16> NomesSchemaDFe = {
    "schresNFe",
    "schresEvento",
    "schprocNFe",
    "schprocEventoNFe",
    "schresCTe",
    "schprocCTe",
    "schprocCTeOS",
    "schprocEventoCTe",
    "schresMDFe",
    "schprocMDFe",
    "schprocEventoMDFe",
    "schresBPe",
    "schprocBPe",
    "schprocEventoBPe",
    "schprocGTVe",
    "schprocCTeSimp",
};
static_assert(NomesSchemaDFe.size() == schprocCTeSimp + 1u);
constexpr auto TabelaNomesSchemaDFe = TabelaOrdinal<TSchemaDFe>(NomesSchemaDFe);

struct TConversorTipoEvento {
    TStrToTpEventoDFe Conversor;
    std::string Familia;  // as first registered; compared ignoring letter case
};

// The NF-e family is entered as the registry comes into being rather than by a
// static initialiser of the NF-e module: a static library drops an object file
// nothing refers to, and its initialiser with it.
std::vector<TConversorTipoEvento>& RegistroConversores() {
    static std::vector<TConversorTipoEvento> registro{{&CodigoParaTipoEventoNFe, "NFe"}};
    return registro;
}

}  // namespace

std::string TipoEventoParaCodigo(TDFeTipoEvento tipo) {
    return TextoDaTabela(CodigosTipoEvento, tipo);
}

std::string TipoEventoParaNome(TDFeTipoEvento tipo) { return TextoDaTabela(NomesTipoEvento, tipo); }

TSchemaDFe TextoParaSchemaDFe(std::string_view texto) {
    std::string nome(texto.substr(0, texto.find('_')));
    if (nome.substr(0, 3) != "sch") nome = "sch" + nome;
    bool ok = false;
    const TSchemaDFe schema = LenientCodeToMember(TabelaNomesSchemaDFe, nome, ok);
    if (ok) return schema;
    throw runtime::Exception("\"" + nome + "\" não é um valor TSchemaDFe válido.");
}

void RegistrarConversorTipoEvento(TStrToTpEventoDFe conversor, std::string_view familia) {
    auto& registro = RegistroConversores();
    for (const auto& entrada : registro) {
        if (detail::SameTextAscii(entrada.Familia, familia)) return;
    }
    registro.push_back({conversor, std::string(familia)});
}

TDFeTipoEvento CodigoParaTipoEventoDFe(bool& ok, std::string_view codigo, std::string_view familia) {
    TDFeTipoEvento resultado = teNaoMapeado;
    ok = false;
    for (const auto& entrada : RegistroConversores()) {
        if (detail::SameTextAscii(entrada.Familia, familia)) resultado = entrada.Conversor(ok, codigo);
    }
    return resultado;
}

}  // namespace nfe::model

// The NF-e schemas and web-service layouts: the schema name of each member,
// the event code of the event schemas, and the service and request schema of
// each layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nfe::model {

enum TSchemaNFe : std::uint8_t {
    schErro, schNfe, schcancNFe,
    schInutNFe, schEnvCCe, schEnvEventoCancNFe,
    schEnvConfRecebto, schEnvEPEC, schconsReciNFe,
    schconsSitNFe, schconsStatServ, schconsCad,
    schenvEvento, schconsNFeDest, schdownloadNFe,
    schretEnviNFe, schadmCscNFCe, schdistDFeInt,
    scheventoEPEC, schCancSubst, schPedProrrog1,
    schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2,
    schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
    schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega,
    schAtorInteressadoNFe, schInsucessoEntregaNFe, schCancInsucessoEntregaNFe,
    schConcFinanceira, schCancConcFinanceira, schCancGenerico,
    schPagIntegLibCredPresAdq, schImporALCZFM, schPerecPerdaRouboFurtoTranspContratFornec,
    schFornecNaoRealizPagAntec, schSolicApropCredPres, schDestItemConsPessoal,
    schPerecPerdaRouboFurtoTranspContratAqu, schAceiteDebitoApuracaoNotaCredito, schImobilizacaoItem,
    schSolicApropCredCombustivel, schSolicApropCredBensServicos, schManifPedTransfCredIBSSucessao,
    schManifPedTransfCredCBSSucessao, schAtualizacaoDataPrevisaoEntrega,
};

enum TLayOut : std::uint8_t {
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento,
    LayNfeInutilizacao, LayNfeConsulta, LayNfeStatusServico,
    LayNfeCadastro, LayNFeCCe, LayNFeEvento,
    LayNFeEventoAN, LayNFeConsNFeDest, LayNFeDownloadNFe,
    LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe,
    LayDistDFeInt, LayNFCeEPEC, LayNFeURLQRCode,
    LayURLConsultaNFe, LayURLConsultaNFCe,
};

// The member's name without its "sch" prefix: schNfe gives "Nfe".
std::string SchemaNFeParaTexto(TSchemaNFe schema);
// The code, such as "e110111", of an event schema; the empty text for the others.
std::string SchemaNFeParaCodigoEvento(TSchemaNFe schema);

// The web-service name of a layout; the empty text for the URL layouts.
std::string LayOutParaServico(TLayOut layout);
// Lenient: letter case is ignored, "RecepcaoEvento" gives LayNFeEventoAN, and a
// name outside the table gives LayNfeRecepcao with ok false.
TLayOut ServicoParaLayOut(bool& ok, std::string_view servico);
// The schema the layout's requests follow.
TSchemaNFe LayOutParaSchema(TLayOut layout);

}  // namespace nfe::model

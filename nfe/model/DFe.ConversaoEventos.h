// The event types and document schemas shared by every DF-e family.
#pragma once

#include <cstdint>

namespace nfe::model {

// Every event type any DF-e family knows; the six-digit codes and the names
// live with the conversions, because one code can mean different events in
// different families.
enum TDFeTipoEvento : std::uint8_t {
    teNaoMapeado, teCCe, teCancelamento,
    teManifDestConfirmacao, teManifDestCiencia, teManifDestDesconhecimento,
    teManifDestOperNaoRealizada, teEncerramento, teEPEC,
    teInclusaoCondutor, teMultiModal, teRegistroPassagem,
    teRegistroPassagemBRId, teEPECNFe, teRegistroCTe,
    teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID, teCTeCancelado,
    teMDFeCancelado, teVistoriaSuframa, tePedProrrog1,
    tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2,
    teEventoFiscoPP1, teEventoFiscoPP2, teEventoFiscoCPP1,
    teEventoFiscoCPP2, teRegistroPassagemNFe, teConfInternalizacao,
    teCTeAutorizado, teMDFeAutorizado, tePrestDesacordo,
    teGTV, teMDFeAutorizado2, teNaoEmbarque,
    teMDFeCancelado2, teMDFeAutorizadoComCTe, teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte, teRegPasAutMDFeComCte, teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao, teAutCteComplementar, teCancCteComplementar,
    teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC,
    teLiberacaoPrazoCanc, teAutorizadoRedespacho, teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao, teautorizadoServMultimodal, teCancSubst,
    teAlteracaoPoltrona, teComprEntrega, teCancComprEntrega,
    teInclusaoDFe, teAutorizadoSubstituicao, teAutorizadoAjuste,
    teLiberacaoPrazoCancelado, tePagamentoOperacao, teExcessoBagagem,
    teEncerramentoFisco, teComprEntregaNFe, teCancComprEntregaNFe,
    teAtorInteressadoNFe, teComprEntregaCTe, teCancComprEntregaCTe,
    teConfirmaServMDFe, teAlteracaoPagtoServMDFe, teCancPrestDesacordo,
    teInsucessoEntregaCTe, teCancInsucessoEntregaCTe, teInsucessoEntregaNFe,
    teCancInsucessoEntregaNFe, teConcFinanceira, teCancConcFinanceira,
    teRegistroPassagemMDFe, teCancGenerico, tePagIntegLibCredPresAdq,
    teImporALCZFM, tePerecPerdaRouboFurtoTranspContratFornec, teFornecNaoRealizPagAntec,
    teSolicApropCredPres, teDestItemConsPessoal, tePerecPerdaRouboFurtoTranspContratAqu,
    teAceiteDebitoApuracaoNotaCredito, teImobilizacaoItem, teSolicApropCredCombustivel,
    teSolicApropCredBensServicos, teManifPedTransfCredIBSSucessao, teManifPedTransfCredCBSSucessao,
    teAtualizacaoDataPrevisaoEntrega,
};

// Schemas of the documents and events that the distribution service returns.
enum TSchemaDFe : std::uint8_t {
    schresNFe, schresEvento, schprocNFe,
    schprocEventoNFe, schresCTe, schprocCTe,
    schprocCTeOS, schprocEventoCTe, schresMDFe,
    schprocMDFe, schprocEventoMDFe, schresBPe,
    schprocBPe, schprocEventoBPe, schprocGTVe,
    schprocCTeSimp,
};

}  // namespace nfe::model

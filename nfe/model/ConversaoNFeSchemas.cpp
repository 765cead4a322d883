/*
 * Turns NF-e schemas and web-service layouts into text using fixed tables. Each table is tied to
 * its enumeration's size by a static_assert, so a member added without a table entry stops the
 * build. Schema names and layout schemas are read by direct index behind a bounds check. Event
 * codes and service names go through the TCodeTable helpers of CodeLookup.h. CodigosEventoSchema
 * and SchemasDeEvento are parallel lists: the code and the schema at one position belong together.
 * Servicos is read both from layout to name and from name to layout.
 */
#include "ConversaoNFeSchemas.h"

#include "CodeLookup.h"

#include <array>
#include <iterator>

namespace nfe::model {

namespace {

// Member names of TSchemaNFe, indexed by ordinal.
constexpr std::array<std::string_view, 50> NomesSchemaNFe = {
    "schErro",
    "schNfe",
    "schcancNFe",
    "schInutNFe",
    "schEnvCCe",
    "schEnvEventoCancNFe",
    "schEnvConfRecebto",
    "schEnvEPEC",
    "schconsReciNFe",
    "schconsSitNFe",
    "schconsStatServ",
    "schconsCad",
    "schenvEvento",
    "schconsNFeDest",
    "schdownloadNFe",
    "schretEnviNFe",
    "schadmCscNFCe",
    "schdistDFeInt",
    "scheventoEPEC",
    "schCancSubst",
    "schPedProrrog1",
    "schPedProrrog2",
    "schCanPedProrrog1",
    "schCanPedProrrog2",
    "schManifDestConfirmacao",
    "schManifDestCiencia",
    "schManifDestDesconhecimento",
    "schManifDestOperNaoRealizada",
    "schCompEntrega",
    "schCancCompEntrega",
    "schAtorInteressadoNFe",
    "schInsucessoEntregaNFe",
    "schCancInsucessoEntregaNFe",
    "schConcFinanceira",
    "schCancConcFinanceira",
    "schCancGenerico",
    "schPagIntegLibCredPresAdq",
    "schImporALCZFM",
    "schPerecPerdaRouboFurtoTranspContratFornec",
    "schFornecNaoRealizPagAntec",
    "schSolicApropCredPres",
    "schDestItemConsPessoal",
    "schPerecPerdaRouboFurtoTranspContratAqu",
    "schAceiteDebitoApuracaoNotaCredito",
    "schImobilizacaoItem",
    "schSolicApropCredCombustivel",
    "schSolicApropCredBensServicos",
    "schManifPedTransfCredIBSSucessao",
    "schManifPedTransfCredCBSSucessao",
    "schAtualizacaoDataPrevisaoEntrega",
};
// SchemaNFeParaTexto reads these names by ordinal, so they must follow the enum order. The assert
// catches a member added at the end without a name, but not two names swapped.
static_assert(NomesSchemaNFe.size() == schAtualizacaoDataPrevisaoEntrega + 1u);

// Position i here pairs with position i of SchemasDeEvento: "e110001" goes with schCancGenerico,
// "e110111" with schcancNFe and "e110112" with schCancSubst. Schemas that are not events, such as
// schNfe or schenvEvento, appear in neither list.
constexpr std::string_view CodigosEventoSchema[] = {
    "e110001",
    "e110110",
    "e110111",
    "e110112",
    "e110140",
    "e111500",
    "e111501",
    "e111502",
    "e111503",
    "e210200",
    "e210210",
    "e210220",
    "e210240",
    "e110130",
    "e110131",
    "e110150",
    "e110192",
    "e110193",
    "e110750",
    "e110751",
    "e112110",
    "e112120",
    "e112130",
    "e112140",
    "e211110",
    "e211120",
    "e211124",
    "e211128",
    "e211130",
    "e211140",
    "e211150",
    "e212110",
    "e212120",
    "e112150",
};
// The order here matters only against CodigosEventoSchema, not against the enum. Inserting an
// entry in one list and not the other shifts every later pairing.
constexpr TSchemaNFe SchemasDeEvento[] = {
    schCancGenerico,
    schEnvCCe,
    schcancNFe,
    schCancSubst,
    schEnvEPEC,
    schPedProrrog1,
    schPedProrrog2,
    schCanPedProrrog1,
    schCanPedProrrog2,
    schManifDestConfirmacao,
    schManifDestCiencia,
    schManifDestDesconhecimento,
    schManifDestOperNaoRealizada,
    schCompEntrega,
    schCancCompEntrega,
    schAtorInteressadoNFe,
    schInsucessoEntregaNFe,
    schCancInsucessoEntregaNFe,
    schConcFinanceira,
    schCancConcFinanceira,
    schPagIntegLibCredPresAdq,
    schImporALCZFM,
    schPerecPerdaRouboFurtoTranspContratFornec,
    schFornecNaoRealizPagAntec,
    schSolicApropCredPres,
    schDestItemConsPessoal,
    schPerecPerdaRouboFurtoTranspContratAqu,
    schAceiteDebitoApuracaoNotaCredito,
    schImobilizacaoItem,
    schSolicApropCredCombustivel,
    schSolicApropCredBensServicos,
    schManifPedTransfCredIBSSucessao,
    schManifPedTransfCredCBSSucessao,
    schAtualizacaoDataPrevisaoEntrega,
};
// The assert can only check equal length. It does not catch an entry moved within one list.
static_assert(std::size(CodigosEventoSchema) == std::size(SchemasDeEvento));
// Built at compile time from the two parallel lists. SchemaNFeParaCodigoEvento reads it from
// schema to code.
constexpr TCodeTable<TSchemaNFe> TabelaCodigosEventoSchema{CodigosEventoSchema, SchemasDeEvento};

// Indexed by the ordinal of TLayOut; the URL layouts that follow have no service.
constexpr std::array<std::string_view, 17> Servicos = {
    "NfeRecepcao",  // LayNfeRecepcao
    "NfeRetRecepcao",  // LayNfeRetRecepcao
    "NfeCancelamento",  // LayNfeCancelamento
    "NfeInutilizacao",  // LayNfeInutilizacao
    "NfeConsultaProtocolo",  // LayNfeConsulta
    "NfeStatusServico",  // LayNfeStatusServico
    "NfeConsultaCadastro",  // LayNfeCadastro
    "RecepcaoEvento",  // LayNFeCCe
    "RecepcaoEvento",  // LayNFeEvento
    "RecepcaoEvento",  // LayNFeEventoAN
    "NfeConsultaDest",  // LayNFeConsNFeDest
    "NfeDownloadNF",  // LayNFeDownloadNFe
    "NfeAutorizacao",  // LayNfeAutorizacao
    "NfeRetAutorizacao",  // LayNfeRetAutorizacao
    "AdministrarCSCNFCe",  // LayAdministrarCSCNFCe
    "NFeDistribuicaoDFe",  // LayDistDFeInt
    "EventoEPEC",  // LayNFCeEPEC
};
// Servicos has 17 entries for the 20 layouts. The three URL layouts after LayNFCeEPEC fall outside
// it, which is why the assert stops at LayNFCeEPEC rather than at the last member.
static_assert(Servicos.size() == LayNFCeEPEC + 1u);
// "RecepcaoEvento" sits at ordinals 7, 8 and 9, so reading this table from name to layout finds
// three candidates for it; which one wins is decided by LenientCodeToMember.
constexpr auto TabelaServicos = TabelaOrdinal<TLayOut>(Servicos);

// Indexed by the ordinal of TLayOut.
constexpr std::array<TSchemaNFe, 20> SchemasDeLayOut = {
    schNfe,  // LayNfeRecepcao
    schconsReciNFe,  // LayNfeRetRecepcao
    schcancNFe,  // LayNfeCancelamento
    schInutNFe,  // LayNfeInutilizacao
    schconsSitNFe,  // LayNfeConsulta
    schconsStatServ,  // LayNfeStatusServico
    schconsCad,  // LayNfeCadastro
    schenvEvento,  // LayNFeCCe
    schenvEvento,  // LayNFeEvento
    schenvEvento,  // LayNFeEventoAN
    schconsNFeDest,  // LayNFeConsNFeDest
    schdownloadNFe,  // LayNFeDownloadNFe
    schNfe,  // LayNfeAutorizacao
    schretEnviNFe,  // LayNfeRetAutorizacao
    schadmCscNFCe,  // LayAdministrarCSCNFCe
    schdistDFeInt,  // LayDistDFeInt
    scheventoEPEC,  // LayNFCeEPEC
    schErro,  // LayNFeURLQRCode
    schErro,  // LayURLConsultaNFe
    schErro,  // LayURLConsultaNFCe
};
// Unlike Servicos, this table covers every layout, and the URL layouts map to schErro.
static_assert(SchemasDeLayOut.size() == LayURLConsultaNFCe + 1u);

}  // namespace

std::string SchemaNFeParaTexto(TSchemaNFe schema) {
    // An enumeration value outside the listed members, such as one cast from the byte 200, would
    // index past the array; the check returns the empty string instead.
    const auto indice = static_cast<std::size_t>(schema);
    if (indice >= NomesSchemaNFe.size()) return std::string();
    // substr(3) drops the "sch" prefix that every name carries: schconsReciNFe (ordinal 8) gives
    // "consReciNFe", and schErro gives "Erro".
    return std::string(NomesSchemaNFe[indice].substr(3));
}

std::string SchemaNFeParaCodigoEvento(TSchemaNFe schema) {
    // Only the 34 schemas listed in SchemasDeEvento have a code here; for example, schEnvCCe gives
    // "e110110".
    return LenientMemberToCode(TabelaCodigosEventoSchema, schema);
}

std::string LayOutParaServico(TLayOut layout) {
    // LayNfeStatusServico gives "NfeStatusServico". The URL layouts, ordinals 17 to 19, have no
    // entry in the table.
    return LenientMemberToCode(TabelaServicos, layout);
}

TLayOut ServicoParaLayOut(bool& ok, std::string_view servico) {
    // Shares TabelaServicos with LayOutParaServico, so a name added there becomes readable in both
    // directions.
    return LenientCodeToMember(TabelaServicos, servico, ok);
}

TSchemaNFe LayOutParaSchema(TLayOut layout) {
    // Several layouts share a schema: LayNfeRecepcao and LayNfeAutorizacao both give schNfe, and
    // the three event layouts give schenvEvento.
    const auto indice = static_cast<std::size_t>(layout);
    // A value past the 20 members gives schErro, the same result as the URL layouts.
    return indice < SchemasDeLayOut.size() ? SchemasDeLayOut[indice] : schErro;
}

}  // namespace nfe::model

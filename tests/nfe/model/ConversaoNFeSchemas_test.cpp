/*
 * Checks the conversions between NF-e schemas, web-service layouts and their texts against two
 * expectation tables kept in enumeration order. Each row's index must equal its member's ordinal,
 * so the tables also catch a member that was reordered, and the size assertions stop a shortened
 * table from silently narrowing what is checked. A layout converts forward to a service name and a
 * schema, and a service name converts back to a layout case-insensitively, reporting failure
 * through a bool out-parameter and a fallback layout.
 */
#include "ConversaoNFeSchemas.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace nfe::model;

namespace {

// Row of SchemasNFe; CodigoEvento is compared as text, so an empty entry means the conversion must
// return the empty string, not merely something non-event.
struct TSchemaNFeEsperado {
    TSchemaNFe Schema;
    const char* Texto;
    const char* CodigoEvento;
};

// Every NF-e schema in ordinal order, with its text and, for an event schema,
// its event code.
const TSchemaNFeEsperado SchemasNFe[] = {
    {schErro, "Erro", ""},
    {schNfe, "Nfe", ""},
    {schcancNFe, "cancNFe", "e110111"},
    {schInutNFe, "InutNFe", ""},
    {schEnvCCe, "EnvCCe", "e110110"},
    {schEnvEventoCancNFe, "EnvEventoCancNFe", ""},
    {schEnvConfRecebto, "EnvConfRecebto", ""},
    {schEnvEPEC, "EnvEPEC", "e110140"},
    {schconsReciNFe, "consReciNFe", ""},
    {schconsSitNFe, "consSitNFe", ""},
    {schconsStatServ, "consStatServ", ""},
    {schconsCad, "consCad", ""},
    {schenvEvento, "envEvento", ""},
    {schconsNFeDest, "consNFeDest", ""},
    {schdownloadNFe, "downloadNFe", ""},
    {schretEnviNFe, "retEnviNFe", ""},
    {schadmCscNFCe, "admCscNFCe", ""},
    {schdistDFeInt, "distDFeInt", ""},
    {scheventoEPEC, "eventoEPEC", ""},
    {schCancSubst, "CancSubst", "e110112"},
    {schPedProrrog1, "PedProrrog1", "e111500"},
    {schPedProrrog2, "PedProrrog2", "e111501"},
    {schCanPedProrrog1, "CanPedProrrog1", "e111502"},
    {schCanPedProrrog2, "CanPedProrrog2", "e111503"},
    {schManifDestConfirmacao, "ManifDestConfirmacao", "e210200"},
    {schManifDestCiencia, "ManifDestCiencia", "e210210"},
    {schManifDestDesconhecimento, "ManifDestDesconhecimento", "e210220"},
    {schManifDestOperNaoRealizada, "ManifDestOperNaoRealizada", "e210240"},
    {schCompEntrega, "CompEntrega", "e110130"},
    {schCancCompEntrega, "CancCompEntrega", "e110131"},
    {schAtorInteressadoNFe, "AtorInteressadoNFe", "e110150"},
    {schInsucessoEntregaNFe, "InsucessoEntregaNFe", "e110192"},
    {schCancInsucessoEntregaNFe, "CancInsucessoEntregaNFe", "e110193"},
    {schConcFinanceira, "ConcFinanceira", "e110750"},
    {schCancConcFinanceira, "CancConcFinanceira", "e110751"},
    {schCancGenerico, "CancGenerico", "e110001"},
    {schPagIntegLibCredPresAdq, "PagIntegLibCredPresAdq", "e112110"},
    {schImporALCZFM, "ImporALCZFM", "e112120"},
    {schPerecPerdaRouboFurtoTranspContratFornec, "PerecPerdaRouboFurtoTranspContratFornec", "e112130"},
    {schFornecNaoRealizPagAntec, "FornecNaoRealizPagAntec", "e112140"},
    {schSolicApropCredPres, "SolicApropCredPres", "e211110"},
    {schDestItemConsPessoal, "DestItemConsPessoal", "e211120"},
    {schPerecPerdaRouboFurtoTranspContratAqu, "PerecPerdaRouboFurtoTranspContratAqu", "e211124"},
    {schAceiteDebitoApuracaoNotaCredito, "AceiteDebitoApuracaoNotaCredito", "e211128"},
    {schImobilizacaoItem, "ImobilizacaoItem", "e211130"},
    {schSolicApropCredCombustivel, "SolicApropCredCombustivel", "e211140"},
    {schSolicApropCredBensServicos, "SolicApropCredBensServicos", "e211150"},
    {schManifPedTransfCredIBSSucessao, "ManifPedTransfCredIBSSucessao", "e212110"},
    {schManifPedTransfCredCBSSucessao, "ManifPedTransfCredCBSSucessao", "e212120"},
    {schAtualizacaoDataPrevisaoEntrega, "AtualizacaoDataPrevisaoEntrega", "e112150"},
};

// Row of LayOuts: the service name the layout converts to, empty for the three URL layouts, and
// the schema it converts to, schErro where none applies.
struct TLayOutEsperado {
    TLayOut LayOut;
    const char* Servico;
    TSchemaNFe Schema;
};

// Indexed by layout ordinal; three event layouts share "RecepcaoEvento" and both NfeRecepcao and
// NfeAutorizacao give schNfe, so neither mapping can be inverted one to one.
const TLayOutEsperado LayOuts[] = {
    {LayNfeRecepcao, "NfeRecepcao", schNfe},
    {LayNfeRetRecepcao, "NfeRetRecepcao", schconsReciNFe},
    {LayNfeCancelamento, "NfeCancelamento", schcancNFe},
    {LayNfeInutilizacao, "NfeInutilizacao", schInutNFe},
    {LayNfeConsulta, "NfeConsultaProtocolo", schconsSitNFe},
    {LayNfeStatusServico, "NfeStatusServico", schconsStatServ},
    {LayNfeCadastro, "NfeConsultaCadastro", schconsCad},
    {LayNFeCCe, "RecepcaoEvento", schenvEvento},
    {LayNFeEvento, "RecepcaoEvento", schenvEvento},
    {LayNFeEventoAN, "RecepcaoEvento", schenvEvento},
    {LayNFeConsNFeDest, "NfeConsultaDest", schconsNFeDest},
    {LayNFeDownloadNFe, "NfeDownloadNF", schdownloadNFe},
    {LayNfeAutorizacao, "NfeAutorizacao", schNfe},
    {LayNfeRetAutorizacao, "NfeRetAutorizacao", schretEnviNFe},
    {LayAdministrarCSCNFCe, "AdministrarCSCNFCe", schadmCscNFCe},
    {LayDistDFeInt, "NFeDistribuicaoDFe", schdistDFeInt},
    {LayNFCeEPEC, "EventoEPEC", scheventoEPEC},
    {LayNFeURLQRCode, "", schErro},
    {LayURLConsultaNFe, "", schErro},
    {LayURLConsultaNFCe, "", schErro},
};

}  // namespace

TEST(SchemaNFe, EveryMemberHasItsTextAndEventCode) {
    // Pins the row count so a deleted row cannot shrink coverage; the check on ordinal 50 below
    // covers the other side, a member added past the end.
    ASSERT_EQ(std::size(SchemasNFe), 50u);
    for (std::size_t i = 0; i < std::size(SchemasNFe); ++i) {
        const auto& s = SchemasNFe[i];
        SCOPED_TRACE(s.Texto);
        // Row i must hold the member whose ordinal is i, e.g. row 2 is schcancNFe, so an inserted
        // or reordered member shifts every later row and fails here.
        EXPECT_EQ(static_cast<std::size_t>(s.Schema), i);
        EXPECT_EQ(SchemaNFeParaTexto(s.Schema), s.Texto);
        EXPECT_EQ(SchemaNFeParaCodigoEvento(s.Schema), s.CodigoEvento);
    }
    EXPECT_EQ(SchemaNFeParaCodigoEvento(schCancGenerico), "e110001");
    EXPECT_EQ(SchemaNFeParaCodigoEvento(schNfe), "");
    // Ordinal 50 is one past the fiftieth row's member, so it must have no text; a new schema at
    // that ordinal with a text of its own makes this fail.
    EXPECT_EQ(SchemaNFeParaTexto(static_cast<TSchemaNFe>(50)), "");
}

TEST(LayOut, EveryLayOutHasItsServiceAndSchema) {
    ASSERT_EQ(std::size(LayOuts), 20u);
    for (std::size_t i = 0; i < std::size(LayOuts); ++i) {
        const auto& l = LayOuts[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<std::size_t>(l.LayOut), i);
        EXPECT_EQ(LayOutParaServico(l.LayOut), l.Servico);
        EXPECT_EQ(LayOutParaSchema(l.LayOut), l.Schema);
        // Reverse lookup is skipped for the URL layouts, which have no service, and for the three
        // sharing "RecepcaoEvento", which can only map back to one of them.
        if (*l.Servico == '\0' || std::string(l.Servico) == "RecepcaoEvento") continue;
        bool ok = false;
        EXPECT_EQ(ServicoParaLayOut(ok, l.Servico), l.LayOut);
        EXPECT_TRUE(ok);
    }
}

TEST(LayOut, ServiceNameLookup) {
    bool ok = false;
    // Three layouts share the event service; the last of them wins.
    EXPECT_EQ(ServicoParaLayOut(ok, "recepcaoevento"), LayNFeEventoAN);
    EXPECT_TRUE(ok);
    // Upper case still matches, as the service names are compared without regard to letter case.
    EXPECT_EQ(ServicoParaLayOut(ok, "NFESTATUSSERVICO"), LayNfeStatusServico);
    EXPECT_TRUE(ok);
    // Only whole names match: "NfeConsulta" is a prefix of "NfeConsultaProtocolo", so the lookup
    // fails and returns LayNfeRecepcao, ordinal 0, with ok false.
    EXPECT_EQ(ServicoParaLayOut(ok, "NfeConsulta"), LayNfeRecepcao);
    EXPECT_FALSE(ok);
    // The empty text fails the same way, with the same fallback layout.
    EXPECT_EQ(ServicoParaLayOut(ok, ""), LayNfeRecepcao);
    EXPECT_FALSE(ok);
}

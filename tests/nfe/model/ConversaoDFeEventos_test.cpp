/*
 * Pins the conversions between DFe event types, their six-digit codes and names, the per-family
 * code readers kept in a registry, and the parsing of schema names. The expected tables are
 * written out in ordinal order, so each test checks positions against the enumeration and runs
 * every entry through the conversion under test. Reading a code is family-specific: the NF-e
 * reader knows only a subset of codes, and CodigoParaTipoEventoDFe picks a reader by family name
 * before delegating. Schema parsing adds the "sch" prefix when it is missing, drops everything
 * from the first "_", and raises a runtime exception that quotes the name it looked up.
 */
#include "ConversaoDFeEventos.h"
#include "ConversaoNFeEventos.h"
#include "DFeException.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

using namespace nfe::model;

namespace {

// One row per enumeration member; its position in EventosEsperados must equal the member's
// ordinal, and an empty Nome means the member has no name. Several codes repeat (110112, 110115,
// 110116, 110117, 240140, 240150, 240170), so writing is not one-to-one.
struct TEventoEsperado {
    TDFeTipoEvento Tipo;
    const char* Codigo;
    const char* Nome;
};

// Every event type in ordinal order, with its code and its name.
const TEventoEsperado EventosEsperados[] = {
    {teNaoMapeado, "-99999", "NaoMapeado"},
    {teCCe, "110110", "CCe"},
    {teCancelamento, "110111", "Cancelamento"},
    {teManifDestConfirmacao, "210200", "ManifDestConfirmacao"},
    {teManifDestCiencia, "210210", "ManifDestCiencia"},
    {teManifDestDesconhecimento, "210220", "ManifDestDesconhecimento"},
    {teManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada"},
    {teEncerramento, "110112", "Encerramento"},
    {teEPEC, "110113", "EPEC"},
    {teInclusaoCondutor, "110114", "InclusaoCondutor"},
    {teMultiModal, "110160", "MultiModal"},
    {teRegistroPassagem, "310620", "RegistroPassagem"},
    {teRegistroPassagemBRId, "510620", "RegistroPassagemBRId"},
    {teEPECNFe, "110140", "EPECNFe"},
    {teRegistroCTe, "610600", "RegistroCTe"},
    {teRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado"},
    {teRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID"},
    {teCTeCancelado, "610601", "CTeCancelado"},
    {teMDFeCancelado, "610611", "MDFeCancelado"},
    {teVistoriaSuframa, "990900", "VistoriaSuframa"},
    {tePedProrrog1, "111500", "PedProrrog1"},
    {tePedProrrog2, "111501", "PedProrrog2"},
    {teCanPedProrrog1, "111502", "CanPedProrrog1"},
    {teCanPedProrrog2, "111503", "CanPedProrrog2"},
    {teEventoFiscoPP1, "411500", "EventoFiscoPP1"},
    {teEventoFiscoPP2, "411501", "EventoFiscoPP2"},
    {teEventoFiscoCPP1, "411502", "EventoFiscoCPP1"},
    {teEventoFiscoCPP2, "411503", "EventoFiscoCPP2"},
    {teRegistroPassagemNFe, "610500", "RegistroPassagemNFe"},
    {teConfInternalizacao, "990910", "ConfInternalizacao"},
    {teCTeAutorizado, "000000", "CTeAutorizado"},
    {teMDFeAutorizado, "610610", "MDFeAutorizado"},
    {tePrestDesacordo, "610110", "PrestDesacordo"},
    {teGTV, "110170", "GTV"},
    {teMDFeAutorizado2, "310610", "MDFeAutorizado2"},
    {teNaoEmbarque, "110115", "NaoEmbarque"},
    {teMDFeCancelado2, "310611", "MDFeCancelado2"},
    {teMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe"},
    {teRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe"},
    {teRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte"},
    {teRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte"},
    {teCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe"},
    {teAverbacaoExportacao, "790700", "AverbacaoExportacao"},
    {teAutCteComplementar, "240130", "AutCteComplementar"},
    {teCancCteComplementar, "240131", "CancCteComplementar"},
    {teCTeSubstituicao, "240140", "CTeSubstituicao"},
    {teCTeAnulacao, "240150", "CTeAnulacao"},
    {teLiberacaoEPEC, "240160", "LiberacaoEPEC"},
    {teLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc"},
    {teAutorizadoRedespacho, "440130", "AutorizadoRedespacho"},
    {teautorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
    {teAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao"},
    {teautorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
    {teCancSubst, "110112", "CancelamentoPorSubstituicao"},
    {teAlteracaoPoltrona, "110116", "AlteracaoPoltrona"},
    {teComprEntrega, "110180", ""},
    {teCancComprEntrega, "110181", ""},
    {teInclusaoDFe, "110115", ""},
    {teAutorizadoSubstituicao, "240140", ""},
    {teAutorizadoAjuste, "240150", ""},
    {teLiberacaoPrazoCancelado, "240170", ""},
    {tePagamentoOperacao, "110116", ""},
    {teExcessoBagagem, "110117", "ExcessoBagagem"},
    {teEncerramentoFisco, "310112", "EncerramentoFisco"},
    {teComprEntregaNFe, "110130", "ComprEntregaNFe"},
    {teCancComprEntregaNFe, "110131", "CancComprEntregaNFe"},
    {teAtorInteressadoNFe, "110150", "AtorInteressadoNFe"},
    {teComprEntregaCTe, "610130", "ComprEntregaCTe"},
    {teCancComprEntregaCTe, "610131", "CancComprEntregaCTe"},
    {teConfirmaServMDFe, "110117", ""},
    {teAlteracaoPagtoServMDFe, "110118", ""},
    {teCancPrestDesacordo, "610111", "CancPrestDesacordo"},
    {teInsucessoEntregaCTe, "110190", "InsucessoEntregaCTe"},
    {teCancInsucessoEntregaCTe, "110191", "CancInsucessoEntregaCTe"},
    {teInsucessoEntregaNFe, "110192", ""},
    {teCancInsucessoEntregaNFe, "110193", ""},
    {teConcFinanceira, "110750", "ConcFinanceira"},
    {teCancConcFinanceira, "110751", "CancConcFinanceira"},
    {teRegistroPassagemMDFe, "510630", "RegistroPassagemMDFe"},
    {teCancGenerico, "110001", "CancGenerico"},
    {tePagIntegLibCredPresAdq, "112110", "PagIntegLibCredPresAdq"},
    {teImporALCZFM, "112120", "ImporALCZFM"},
    {tePerecPerdaRouboFurtoTranspContratFornec, "112130", "PerecPerdaRouboFurtoTranspContratFornec"},
    {teFornecNaoRealizPagAntec, "112140", "FornecNaoRealizPagAntec"},
    {teSolicApropCredPres, "211110", "SolicApropCredPres"},
    {teDestItemConsPessoal, "211120", "DestItemConsPessoal"},
    {tePerecPerdaRouboFurtoTranspContratAqu, "211124", "PerecPerdaRouboFurtoTranspContratAqu"},
    {teAceiteDebitoApuracaoNotaCredito, "211128", "AceiteDebitoApuracaoNotaCredito"},
    {teImobilizacaoItem, "211130", "ImobilizacaoItem"},
    {teSolicApropCredCombustivel, "211140", "SolicApropCredCombustivel"},
    {teSolicApropCredBensServicos, "211150", "SolicApropCredBensServicos"},
    {teManifPedTransfCredIBSSucessao, "212110", "ManifPedTransfCredIBSSucessao"},
    {teManifPedTransfCredCBSSucessao, "212120", "ManifPedTransfCredCBSSucessao"},
    {teAtualizacaoDataPrevisaoEntrega, "112150", "AtualizacaoDataPrevisaoEntrega"},
};

// Code-first pairs for the NF-e reader; unlike EventosEsperados their order is free, and each code
// appears once.
struct TCodigoNFe {
    const char* Codigo;
    TDFeTipoEvento Tipo;
};

// The codes the NF-e family knows.
const TCodigoNFe CodigosNFe[] = {
    {"-99999", teNaoMapeado},
    {"110110", teCCe},
    {"110111", teCancelamento},
    {"110112", teCancSubst},
    {"110140", teEPECNFe},
    {"111500", tePedProrrog1},
    {"111501", tePedProrrog2},
    {"111502", teCanPedProrrog1},
    {"111503", teCanPedProrrog2},
    {"210200", teManifDestConfirmacao},
    {"210210", teManifDestCiencia},
    {"210220", teManifDestDesconhecimento},
    {"210240", teManifDestOperNaoRealizada},
    {"610600", teRegistroCTe},
    {"610614", teMDFeAutorizadoComCTe},
    {"790700", teAverbacaoExportacao},
    {"990900", teVistoriaSuframa},
    {"990910", teConfInternalizacao},
    {"110180", teComprEntrega},
    {"610554", teRegPasAutMDFeComCte},
    {"610510", teRegPasNfeProMDFe},
    {"610615", teCancelamentoMDFeAutComCTe},
    {"610610", teMDFeAutorizado},
    {"110130", teComprEntregaNFe},
    {"110131", teCancComprEntregaNFe},
    {"110150", teAtorInteressadoNFe},
    {"610130", teComprEntregaCTe},
    {"610131", teCancComprEntregaCTe},
    {"610601", teCTeCancelado},
    {"110192", teInsucessoEntregaNFe},
    {"110193", teCancInsucessoEntregaNFe},
    {"610514", teRegPasNfeProMDFeCte},
    {"610500", teRegistroPassagemNFe},
    {"110750", teConcFinanceira},
    {"110751", teCancConcFinanceira},
    {"510630", teRegistroPassagemMDFe},
    {"110001", teCancGenerico},
    {"112110", tePagIntegLibCredPresAdq},
    {"112120", teImporALCZFM},
    {"112130", tePerecPerdaRouboFurtoTranspContratFornec},
    {"112140", teFornecNaoRealizPagAntec},
    {"211110", teSolicApropCredPres},
    {"211120", teDestItemConsPessoal},
    {"211124", tePerecPerdaRouboFurtoTranspContratAqu},
    {"211128", teAceiteDebitoApuracaoNotaCredito},
    {"211130", teImobilizacaoItem},
    {"211140", teSolicApropCredCombustivel},
    {"211150", teSolicApropCredBensServicos},
    {"212110", teManifPedTransfCredIBSSucessao},
    {"212120", teManifPedTransfCredCBSSucessao},
    {"112150", teAtualizacaoDataPrevisaoEntrega},
};

struct TSchemaEsperado {
    TSchemaDFe Schema;
    std::string Nome;
};

// Schema members in ordinal order with the full member name, prefix included, which the tests
// strip or alter to build the other accepted spellings.
const TSchemaEsperado SchemasDFe[] = {
    {schresNFe, "schresNFe"},
    {schresEvento, "schresEvento"},
    {schprocNFe, "schprocNFe"},
    {schprocEventoNFe, "schprocEventoNFe"},
    {schresCTe, "schresCTe"},
    {schprocCTe, "schprocCTe"},
    {schprocCTeOS, "schprocCTeOS"},
    {schprocEventoCTe, "schprocEventoCTe"},
    {schresMDFe, "schresMDFe"},
    {schprocMDFe, "schprocMDFe"},
    {schprocEventoMDFe, "schprocEventoMDFe"},
    {schresBPe, "schresBPe"},
    {schprocBPe, "schprocBPe"},
    {schprocEventoBPe, "schprocEventoBPe"},
    {schprocGTVe, "schprocGTVe"},
    {schprocCTeSimp, "schprocCTeSimp"},
};

// Runs the schema parser and returns the message of what it raised; an EDFeException is labelled
// "wrong class: " so a raise of the wrong class shows in the comparison, and it is caught first so
// it is told apart even if it is a kind of runtime::Exception. Text that parses returns "nothing
// raised".
std::string MensagemDe(std::string_view texto) {
    try {
        TextoParaSchemaDFe(texto);
    } catch (const EDFeException& e) {
        return "wrong class: " + e.Message();
    } catch (const runtime::Exception& e) {
        return e.Message();
    }
    return "nothing raised";
}

}  // namespace

TEST(TipoEvento, EveryMemberHasItsCodeAndName) {
    // 94 entries cover the whole enumeration; each member writes its own code and name, including
    // the members that share a code.
    ASSERT_EQ(std::size(EventosEsperados), 94u);
    for (std::size_t i = 0; i < std::size(EventosEsperados); ++i) {
        const auto& e = EventosEsperados[i];
        SCOPED_TRACE(e.Codigo);
        EXPECT_EQ(static_cast<std::size_t>(e.Tipo), i);
        EXPECT_EQ(TipoEventoParaCodigo(e.Tipo), e.Codigo);
        EXPECT_EQ(TipoEventoParaNome(e.Tipo), e.Nome);
    }
}

TEST(TipoEvento, SharedCodeAndSpecialNames) {
    // Two members write the same code 110112, and the names break the member pattern:
    // teCancSubst's is spelled out, teComprEntrega's is empty, and the lowercase member still gets
    // a capitalised name.
    EXPECT_EQ(TipoEventoParaCodigo(teCancSubst), "110112");
    EXPECT_EQ(TipoEventoParaCodigo(teEncerramento), "110112");
    EXPECT_EQ(TipoEventoParaNome(teCancSubst), "CancelamentoPorSubstituicao");
    EXPECT_EQ(TipoEventoParaNome(teComprEntrega), "");
    EXPECT_EQ(TipoEventoParaNome(teautorizadoRedespIntermed), "AutorizadoRedespIntermed");
    // A value beyond the enumeration reads no table entry.
    EXPECT_EQ(TipoEventoParaCodigo(static_cast<TDFeTipoEvento>(94)), "");
    // A value far beyond the range gives an empty name as well.
    EXPECT_EQ(TipoEventoParaNome(static_cast<TDFeTipoEvento>(200)), "");
}

TEST(TipoEventoNFe, EveryNFeCodeRoundTrips) {
    // All 51 NF-e codes read back with ok set and write back the same code; for teCancSubst this
    // holds because its written code 110112 is also the code the NF-e reader maps to it.
    ASSERT_EQ(std::size(CodigosNFe), 51u);
    for (const auto& c : CodigosNFe) {
        SCOPED_TRACE(c.Codigo);
        bool ok = false;
        EXPECT_EQ(CodigoParaTipoEventoNFe(ok, c.Codigo), c.Tipo);
        EXPECT_TRUE(ok);
        EXPECT_EQ(TipoEventoParaCodigo(c.Tipo), c.Codigo);
    }
}

TEST(TipoEventoNFe, CodesOfOtherFamiliesAreNotMapped) {
    std::set<std::string> nfe;
    for (const auto& c : CodigosNFe) nfe.insert(c.Codigo);
    // Every event code outside the NF-e set reads as teNaoMapeado with ok cleared; codes shared
    // with an NF-e member, such as teEncerramento's 110112, are skipped because they are in the
    // set.
    for (const auto& e : EventosEsperados) {
        if (nfe.count(e.Codigo)) continue;
        SCOPED_TRACE(e.Codigo);
        bool ok = true;
        EXPECT_EQ(CodigoParaTipoEventoNFe(ok, e.Codigo), teNaoMapeado);
        EXPECT_FALSE(ok);
    }
    bool ok = false;
    // 110112 resolves to the NF-e member teCancSubst, not to teEncerramento.
    EXPECT_EQ(CodigoParaTipoEventoNFe(ok, "110112"), teCancSubst);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodigoParaTipoEventoNFe(ok, "110113"), teNaoMapeado);
    EXPECT_FALSE(ok);
    // A leading blank is not trimmed, so the code misses.
    EXPECT_EQ(CodigoParaTipoEventoNFe(ok, " 110110"), teNaoMapeado);
    EXPECT_FALSE(ok);
    // "-99999" is a listed NF-e code, so it reads as teNaoMapeado yet with ok set, unlike an
    // unknown code.
    EXPECT_EQ(CodigoParaTipoEventoNFe(ok, "-99999"), teNaoMapeado);
    EXPECT_TRUE(ok);
}

TEST(RegistroConversores, NFeIsRegisteredFromTheStartInAnyLetterCase) {
    // The NF-e reader is in the registry before any test registers a reader, and family names
    // match in any letter case.
    for (const char* familia : {"NFe", "nfe", "NFE"}) {
        SCOPED_TRACE(familia);
        bool ok = false;
        EXPECT_EQ(CodigoParaTipoEventoDFe(ok, "110110", familia), teCCe);
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    // Lookup through the registry passes on the reader's own ok: the EPEC code, unknown to the
    // NF-e reader, gives ok false.
    EXPECT_EQ(CodigoParaTipoEventoDFe(ok, "110113", "NFe"), teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(RegistroConversores, UnknownFamilyGivesNotMapped) {
    // A family with no reader, the empty name included, gives teNaoMapeado with ok false instead
    // of raising.
    bool ok = true;
    EXPECT_EQ(CodigoParaTipoEventoDFe(ok, "110110", "CTe"), teNaoMapeado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodigoParaTipoEventoDFe(ok, "110110", ""), teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(RegistroConversores, RegisteredFamilyIsFoundAndFirstRegistrationStays) {
    RegistrarConversorTipoEvento(
        [](bool& ok, std::string_view codigo) {
            ok = codigo == "1";
            return ok ? teGTV : teNaoMapeado;
        },
        "FamiliaTeste");
    // This name differs only in letter case from the one just registered, so the first reader
    // stays and this lambda, which would accept anything as teEPEC, is never called.
    RegistrarConversorTipoEvento(
        [](bool& ok, std::string_view) {
            ok = true;
            return teEPEC;
        },
        "familiateste");
    bool ok = false;
    // Lookup by the uppercase name reaches the first lambda, which accepts only "1".
    EXPECT_EQ(CodigoParaTipoEventoDFe(ok, "1", "FAMILIATESTE"), teGTV);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodigoParaTipoEventoDFe(ok, "2", "FamiliaTeste"), teNaoMapeado);
    EXPECT_FALSE(ok);

    // A second reading under the NF-e's name leaves the NF-e reading in place.
    RegistrarConversorTipoEvento(
        [](bool& ok, std::string_view) {
            ok = true;
            return teEPEC;
        },
        "NFE");
    // Still the NF-e table: 110110 reads as teCCe, and an unknown code reports no match, which the
    // always-teEPEC reader would not do.
    EXPECT_EQ(CodigoParaTipoEventoDFe(ok, "110110", "NFe"), teCCe);
    EXPECT_EQ(CodigoParaTipoEventoDFe(ok, "999999", "NFe"), teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(SchemaDFe, EveryMemberNameRoundTrips) {
    // For each schema four spellings parse to the member: the full name, the name without its
    // prefix, that name with a version suffix, and that name in capitals.
    ASSERT_EQ(std::size(SchemasDFe), 16u);
    for (std::size_t i = 0; i < std::size(SchemasDFe); ++i) {
        const auto& s = SchemasDFe[i];
        SCOPED_TRACE(s.Nome);
        EXPECT_EQ(static_cast<std::size_t>(s.Schema), i);
        // substr(3) drops the three-letter "sch" prefix.
        const std::string semPrefixo = s.Nome.substr(3);
        EXPECT_EQ(TextoParaSchemaDFe(s.Nome), s.Schema);
        EXPECT_EQ(TextoParaSchemaDFe(semPrefixo), s.Schema);
        EXPECT_EQ(TextoParaSchemaDFe(semPrefixo + "_v1.01"), s.Schema);
        std::string maiusculas = semPrefixo;
        for (char& c : maiusculas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(TextoParaSchemaDFe(maiusculas), s.Schema);
    }
}

TEST(SchemaDFe, PrefixAndVersionRules) {
    EXPECT_EQ(TextoParaSchemaDFe("resNFe_v1.01"), schresNFe);
    EXPECT_EQ(TextoParaSchemaDFe("schprocNFe"), schprocNFe);
    // The name comparison ignores letter case once the prefix is settled.
    EXPECT_EQ(TextoParaSchemaDFe("PROCNFE"), schprocNFe);
    // Only the first "_" ends the name.
    EXPECT_EQ(TextoParaSchemaDFe("procEventoNFe_v1.00_extra"), schprocEventoNFe);
    // The prefix test minds letter case, so a capital prefix is doubled.
    EXPECT_EQ(MensagemDe("SCHprocNFe"), "\"schSCHprocNFe\" não é um valor TSchemaDFe válido.");
}

TEST(SchemaDFe, UnknownNameRaisesWithTheNameLookedUp) {
    // The message quotes the name after prefixing, not the caller's text: the version suffix is
    // gone and "sch" is added.
    EXPECT_EQ(MensagemDe("resCCe_v1.00"), "\"schresCCe\" não é um valor TSchemaDFe válido.");
    // Empty text and text starting with "_" both leave an empty name, so only the prefix is
    // quoted.
    EXPECT_EQ(MensagemDe(""), "\"sch\" não é um valor TSchemaDFe válido.");
    EXPECT_EQ(MensagemDe("_resNFe"), "\"sch\" não é um valor TSchemaDFe válido.");
    // A partial prefix is not recognised, so "sc" is prefixed whole.
    EXPECT_EQ(MensagemDe("sc"), "\"schsc\" não é um valor TSchemaDFe válido.");
}

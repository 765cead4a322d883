/*
 * Checks the code-text conversions of the NF-e enumerations in three styles. Lenient readers take
 * a bool out-parameter and, on an unknown code, return a per-table default with ok false; strict
 * readers take only the text and throw, and the caught message names the enumeration and the text;
 * writers turn each member into its code. Member lists are built in ordinal order, so an entry's
 * position is its member's ordinal, and members outside that run, such as the 255-valued empty
 * ones, are appended by name. Version numbers are also mapped to and from the version enumeration
 * by ranges.
 */
#include "ConversaoNFe.h"

#include "CodeConversionChecks.h"
#include "DFeException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace nfe::model;
using namespace codes_test;

TEST(ConversaoNFe, LenientPairsRoundTripEveryMember) {
    // ModBC has five members; the fifth is written and read as the empty code.
    IdaEVolta(Em<TModBC>({"0", "1", "2", "3", ""}), CodigoParaModBC, ModBCParaCodigo);

    auto modBCST = Em<TModBCST>({"0", "1", "2", "3", "4", "5", "6"});
    modBCST.push_back({mbcstVazio, ""});
    IdaEVolta(modBCST, CodigoParaModBCST, ModBCSTParaCodigo);

    std::vector<Par<TMotDesICMS>> motDes;
    // Codes 1 to 12 without zero padding cover the first twelve members; mdi16 and mdi90 follow
    // out of numeric order, then the empty member.
    Faixa(motDes, 1, 12, "%d");
    motDes.push_back({mdi16, "16"});
    motDes.push_back({mdi90, "90"});
    motDes.push_back({mdiVazio, ""});
    IdaEVolta(motDes, CodigoParaMotDesICMS, MotDesICMSParaCodigo);

    // Members run 00, 49, 50, 99 first and then 01–05 and 51–55, so ordinal 4 is "01", not "04".
    std::vector<Par<TCSTIPI>> ipi = Em<TCSTIPI>({"00", "49", "50", "99"});
    Faixa(ipi, 1, 5, "%02d");
    Faixa(ipi, 51, 55, "%02d");
    // Guards the ordinal count: 4 + 5 + 5 entries must end on ipi55, ordinal 13, before the round
    // trip relies on positions.
    ASSERT_EQ(ipi.back().membro, ipi55);
    IdaEVolta(ipi, CodigoParaCSTIPI, CSTIPIParaCodigo);

    IdaEVolta(Em<TIndProc>({"0", "1", "2", "3", "4", "9"}), CodigoParaIndProc, IndProcParaCodigo);
    IdaEVolta(Em<TCRT>({"1", "2", "3", "4"}), CodigoParaCRT, CRTParaCodigo);
    IdaEVolta(Em<TIndTot>({"1", "0"}), CodigoParaIndTot, IndTotParaCodigo);
    IdaEVolta(Em<TModECF>({"", "2B", "2C", "2D"}), CodigoParaModECF, ModECFParaCodigo);
    IdaEVolta(Em<TCSitTrib>({"", "N", "R", "S", "I"}), CodigoParaCSitTrib, CSitTribParaCodigo);
    IdaEVolta(Em<TIdDest>({"1", "2", "3"}), CodigoParaIdDest, IdDestParaCodigo);
    IdaEVolta(Em<TIndFinal>({"0", "1"}), CodigoParaIndFinal, IndFinalParaCodigo);
    IdaEVolta(Em<TIndPres>({"0", "1", "2", "3", "4", "5", "9"}), CodigoParaIndPres, IndPresParaCodigo);

    std::vector<Par<TTPag>> tPag;
    Faixa(tPag, 1, 5, "%02d");
    Faixa(tPag, 10, 19, "%02d");
    // Pushing by current size keeps position equal to ordinal: 5 + 10 entries come first, so "90"
    // is ordinal 15 and "91" ordinal 21, which the next assertion pins to tpag91.
    for (const char* c : {"90", "98", "99", "20", "21", "22", "91"})
        tPag.push_back({static_cast<TTPag>(tPag.size()), c});
    ASSERT_EQ(tPag.back().membro, tpag91);
    IdaEVolta(tPag, CodigoParaTPag, TPagParaCodigo);

    std::vector<Par<TTBand>> tBand;
    // Card-brand codes 01 to 27 are two digits wide, which is why the unpadded "1" is rejected
    // below.
    Faixa(tBand, 1, 27, "%02d");
    tBand.push_back({tb99, "99"});
    tBand.push_back({tbVazio, ""});
    IdaEVolta(tBand, CodigoParaTBand, TBandParaCodigo);

    std::vector<Par<TTpViaTransp>> via;
    Faixa(via, 1, 13, "%d");
    IdaEVolta(via, CodigoParaTpViaTransp, TpViaTranspParaCodigo);
    IdaEVolta(Em<TTpIntermedio>({"1", "2", "3"}), CodigoParaTpIntermedio, TpIntermedioParaCodigo);
    IdaEVolta(Em<TIndISS>({"1", "2", "3", "4", "5", "6", "7"}), CodigoParaIndISS, IndISSParaCodigo);
    IdaEVolta(Em<TIndSomaPISST>({"", "0", "1"}), CodigoParaIndSomaPISST, IndSomaPISSTParaCodigo);
    IdaEVolta(Em<TIndSomaCOFINSST>({"", "0", "1"}), CodigoParaIndSomaCOFINSST, IndSomaCOFINSSTParaCodigo);
    // The code order 9 then 8 follows the enumeration, not numeric order.
    IdaEVolta(Em<TTpAutor>({"1", "2", "3", "5", "6", "9", "8"}), CodigoParaTpAutor, TpAutorParaCodigo);
    IdaEVolta(Em<TIndOp>({"1", "2", "3"}), CodigoParaIndOp, IndOpParaCodigo);
    IdaEVolta(Em<TFinalidadeNFe>({"1", "2", "3", "4", "5", "6"}), CodigoParaFinNFe, FinNFeParaCodigo);
    IdaEVolta(Em<TModeloDF>({"55", "65"}), CodigoParaModeloDF, ModeloDFParaCodigo);
    IdaEVolta(Em<TTipoOperacao>({"1", "2", "3", "0"}), CodigoParaTpOp, TpOpParaCodigo);
    IdaEVolta(Em<TCondicaoVeiculo>({"1", "2", "3"}), CodigoParaCondVeic, CondVeicParaCodigo);
    IdaEVolta(Em<TTipoArma>({"0", "1"}), CodigoParaTpArma, TpArmaParaCodigo);
    IdaEVolta(Em<TIndEscala>({"S", "N", ""}), CodigoParaIndEscala, IndEscalaParaCodigo);
    IdaEVolta(Em<TModalidadeFrete>({"0", "1", "2", "3", "4", "9"}), CodigoParaModFrete, ModFreteParaCodigo);
    IdaEVolta(Em<TAutorizacao>({"0", "1", ""}), CodigoParaAutorizacao, AutorizacaoParaCodigo);
    IdaEVolta(Em<TindIntermed>({"", "0", "1"}), CodigoParaIndIntermed, IndIntermedParaCodigo);
    IdaEVolta(Em<TtpAto>({"", "08", "10", "12", "14", "15"}), CodigoParaTpAto, TpAtoParaCodigo);
    IdaEVolta(Em<TindImport>({"0", "1"}), CodigoParaIndImport, IndImportParaCodigo);
    IdaEVolta(Em<TmotRedAdRem>({"1", "9"}), CodigoParaMotRedAdRem, MotRedAdRemParaCodigo);
    IdaEVolta(Em<TtpMotivo>({"1", "2", "3", "4"}), CodigoParaTpMotivo, TpMotivoParaCodigo);
}

// The fallback is not always ordinal 0 or the empty member: CRT falls back to crt3 and IndTot to
// itot0, whose ordinal is 1.
TEST(ConversaoNFe, UnknownCodesGiveTheTableDefaultWithOkFalse) {
    Padrao padrao;
    padrao.Esperar("ModBCST 7", CodigoParaModBCST(padrao.ok, "7"), mbcst0);
    padrao.Esperar("MotDesICMS 13", CodigoParaMotDesICMS(padrao.ok, "13"), mdi1);
    padrao.Esperar("CRT 5", CodigoParaCRT(padrao.ok, "5"), crt3);
    padrao.Esperar("IndTot empty", CodigoParaIndTot(padrao.ok, ""), itot0);
    padrao.Esperar("IndTot 2", CodigoParaIndTot(padrao.ok, "2"), itot0);
    // 06 to 09 lie in the gap between tpag05 and tpag10, so they are unknown codes.
    padrao.Esperar("TPag 06", CodigoParaTPag(padrao.ok, "06"), tpag01);
    padrao.Esperar("TBand 28", CodigoParaTBand(padrao.ok, "28"), tb01);
    // "1" is not "01": even a code in range is rejected without its padding.
    padrao.Esperar("TBand 1", CodigoParaTBand(padrao.ok, "1"), tb01);
    padrao.Esperar("ModBC 4", CodigoParaModBC(padrao.ok, "4"), mbc0);
    // 06 falls in the gap between ipi05 and ipi49.
    padrao.Esperar("CSTIPI 06", CodigoParaCSTIPI(padrao.ok, "06"), ipi00);
    padrao.Esperar("TpOp 4", CodigoParaTpOp(padrao.ok, "4"), toVendaConcessionaria);
    padrao.Esperar("IndEscala X", CodigoParaIndEscala(padrao.ok, "X"), ieRelevante);
    padrao.Esperar("ModECF 2A", CodigoParaModECF(padrao.ok, "2A"), mecfVazio);
    padrao.Esperar("IndSomaPISST 2", CodigoParaIndSomaPISST(padrao.ok, "2"), ispVazio);
    padrao.Esperar("TpAto 09", CodigoParaTpAto(padrao.ok, "09"), taNenhum);
    padrao.Esperar("ModFrete 5", CodigoParaModFrete(padrao.ok, "5"), mfContaEmitente);
    // Only 55 and 65 are models; 57 reads as moNFe with ok false.
    padrao.Esperar("ModeloDF 57", CodigoParaModeloDF(padrao.ok, "57"), moNFe);
    padrao.Esperar("FinNFe 0", CodigoParaFinNFe(padrao.ok, "0"), fnNormal);
}

// The empty text reads as crt3 with ok true, yet crt3 writes "3", so the empty code does not
// survive a round trip.
TEST(ConversaoNFe, CrtReadsTheEmptyTextAsCrt3ButWritesCrt3AsThree) {
    bool ok = false;
    EXPECT_EQ(CodigoParaCRT(ok, ""), crt3);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CRTParaCodigo(crt3), "3");
}

// itot1, code "1", has ordinal 0 and itot0 has ordinal 1, so treating the ordinal as the code
// gives the opposite value.
TEST(ConversaoNFe, IndTotMembersAreNotInCodeOrder) {
    bool ok = false;
    EXPECT_EQ(CodigoParaIndTot(ok, "1"), itot1);
    EXPECT_EQ(int(itot1), 0);
    EXPECT_EQ(CodigoParaIndTot(ok, "0"), itot0);
    EXPECT_EQ(int(itot0), 1);
}

// The empty-code members sit at 255, apart from the contiguous ordinals, in types one byte wide,
// so 255 is the largest value they can hold.
TEST(ConversaoNFe, EmptyCodeMembersHold255) {
    EXPECT_EQ(int(mbcstVazio), 255);
    EXPECT_EQ(int(mdiVazio), 255);
    EXPECT_EQ(int(tbVazio), 255);
    static_assert(sizeof(TModBCST) == 1 && sizeof(TMotDesICMS) == 1 && sizeof(TTBand) == 1);
    // Values between the last ordinal and 255 are not members: they write nothing.
    EXPECT_EQ(TBandParaCodigo(static_cast<TTBand>(28)), "");
    // ModBCST codes 0 to 6 take ordinals 0 to 6, so 7 is the first value that is no member.
    EXPECT_EQ(ModBCSTParaCodigo(static_cast<TModBCST>(7)), "");
}

TEST(ConversaoNFe, LetterCaseIsIgnored) {
    bool ok = false;
    EXPECT_EQ(CodigoParaModECF(ok, "2b"), mecf2B);
    EXPECT_TRUE(ok);
    // Lower-case "s" reads as the S member, ieRelevante.
    EXPECT_EQ(CodigoParaIndEscala(ok, "s"), ieRelevante);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodigoParaCSitTrib(ok, "i"), cstrI);
    EXPECT_TRUE(ok);
}

// Strict readers take only the text and have no ok flag; IndPag is written through both the
// CodigoDe and the ParaCodigo forms, and both must agree with the list.
TEST(ConversaoNFe, StrictConversionsReadEveryCodeAndTableReadsWriteIt) {
    const auto indPag = Em<TIndicadorPagamento>({"0", "1", "2", ""});
    LeCadaCodigoEstrito(indPag, CodigoParaIndPag);
    EscreveCadaMembro(indPag, CodigoDeIndPag);
    EscreveCadaMembro(indPag, IndPagParaCodigo);
    const auto guia = Em<TtpGuia>({"", "1", "2", "3", "4", "5", "6", "7"});
    LeCadaCodigoEstrito(guia, CodigoParaTpGuia);
    EscreveCadaMembro(guia, CodigoDeTpGuia);
    const auto debito = Em<TtpNFDebito>({"", "01", "02", "03", "04", "05", "06", "07", "08"});
    LeCadaCodigoEstrito(debito, CodigoParaTpNFDebito);
    EscreveCadaMembro(debito, CodigoDeTpNFDebito);
    const auto credito = Em<TtpNFCredito>({"", "01", "02", "03", "04", "05"});
    LeCadaCodigoEstrito(credito, CodigoParaTpNFCredito);
    EscreveCadaMembro(credito, CodigoDeTpNFCredito);
    const auto zfm = Em<TTpCredPresIBSZFM>({"", "0", "1", "2", "3", "4"});
    LeCadaCodigoEstrito(zfm, CodigoParaTpCredPresIBSZFM);
    EscreveCadaMembro(zfm, CodigoDeTpCredPresIBSZFM);
    // In ZFM the empty code is ordinal 0 and "0" is the next member, tcpSemCredito, so "0" must
    // not read as empty.
    EXPECT_EQ(CodigoParaTpCredPresIBSZFM("0"), tcpSemCredito);
    // For IndPag the empty code is the last member, ipNenhum, not ordinal 0.
    EXPECT_EQ(CodigoParaIndPag(""), ipNenhum);
}

TEST(ConversaoNFe, StrictConversionsRaiseOnAnyOtherText) {
    // The message is a fixed prefix, the enumeration's name, a colon, a space and the text exactly
    // as given.
    EXPECT_EQ(MensagemDe([] { CodigoParaIndPag("3"); }), "Valor string inválido para TIndicadorPagamento: 3");
    // The text is not trimmed: " 1" fails and is echoed with its leading space, giving two spaces
    // after the colon.
    EXPECT_EQ(MensagemDe([] { CodigoParaIndPag(" 1"); }), "Valor string inválido para TIndicadorPagamento:  1");
    // Debit codes are two digits wide, so "1" is not read as "01".
    EXPECT_EQ(MensagemDe([] { CodigoParaTpNFDebito("1"); }), "Valor string inválido para TtpNFDebito: 1");
    EXPECT_EQ(MensagemDe([] { CodigoParaTpNFCredito("06"); }), "Valor string inválido para TtpNFCredito: 06");
    EXPECT_EQ(MensagemDe([] { CodigoParaTpGuia("8"); }), "Valor string inválido para TtpGuia: 8");
    EXPECT_EQ(MensagemDe([] { CodigoParaTpCredPresIBSZFM("5"); }),
              "Valor string inválido para TTpCredPresIBSZFM: 5");
}

TEST(ConversaoNFe, ModelAndVersionConversions) {
    EXPECT_EQ(ModeloDFParaCodigo(moNFCe), "65");
    EXPECT_EQ(ModeloDFParaNome(moNFe), "NFe");
    EXPECT_EQ(ModeloDFParaNome(moNFCe), "NFCe");
    // A model cast from 7 is no member and still gets the name NFe.
    EXPECT_EQ(ModeloDFParaNome(static_cast<TModeloDF>(7)), "NFe");

    const std::vector<std::pair<TVersaoDF, std::pair<const char*, double>>> versoes{
        {ve200, {"2.00", 2.0}}, {ve300, {"3.00", 3.0}}, {ve310, {"3.10", 3.1}}, {ve400, {"4.00", 4.0}}};
    // Each version must convert to text and number, and its number must map back to the same
    // member with ok true.
    for (auto [membro, esperado] : versoes) {
        EXPECT_EQ(VersaoDFParaCodigo(membro), esperado.first);
        EXPECT_EQ(VersaoDFParaNumero(membro), esperado.second);
        bool ok = false;
        EXPECT_EQ(NumeroParaVersaoDF(ok, esperado.second), membro) << esperado.second;
        EXPECT_TRUE(ok);
    }
    // Non-members give 0.0, and so does the member veqr000, so 0.0 alone does not tell an invalid
    // QR version from veqr000.
    EXPECT_EQ(VersaoDFParaNumero(static_cast<TVersaoDF>(9)), 0.0);
    EXPECT_EQ(VersaoQrCodeParaNumero(veqr000), 0.0);
    EXPECT_EQ(VersaoQrCodeParaNumero(veqr300), 3.0);
    EXPECT_EQ(VersaoQrCodeParaNumero(static_cast<TVersaoQrCode>(9)), 0.0);
}

// Any finite or infinite number maps to the version whose range holds it, as these cases show:
// below 3.0 gives ve200, 3.0 up to 3.1 ve300, 3.1 up to 4.0 ve310 and 4.0 upward ve400, e.g.
// 3.0999 gives ve300 while 3.1 gives ve310.
TEST(NumeroParaVersaoDF, RangesAndNaN) {
    const std::vector<std::pair<double, TVersaoDF>> casos{
        {2.5, ve200}, {-1, ve200}, {3.05, ve300}, {3.0999, ve300}, {3.1, ve310},
        {3.99, ve310}, {4.5, ve400}, {std::numeric_limits<double>::infinity(), ve400}};
    for (auto [numero, versao] : casos) {
        bool ok = false;
        EXPECT_EQ(NumeroParaVersaoDF(ok, numero), versao) << numero;
        EXPECT_TRUE(ok) << numero;
    }
    // NaN is the one case that fails: the result is ve310 and ok is cleared, which starting ok at
    // true makes visible.
    bool ok = true;
    EXPECT_EQ(NumeroParaVersaoDF(ok, std::nan("")), ve310);
    EXPECT_FALSE(ok);
}

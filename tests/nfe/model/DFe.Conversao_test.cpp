/*
 * Checks the DFe-level code conversions: writers that give each member's code, strict readers that
 * either report failure through a bool and an out-parameter or throw, and a grouping of CSOSN
 * codes. A local helper walks a code list in ordinal order and requires both reading styles to
 * return the member at each position. The exception tests pin the message format, and one test
 * shows that a failed try-read leaves its output as it was.
 */
#include "DFe.Conversao.h"

#include "CodeConversionChecks.h"
#include "DFeException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nfe::model;
using codes_test::Em;
using codes_test::EscreveCadaMembro;
using codes_test::MensagemDe;

namespace {

// Each code of a strict enumeration converts back to its member, exactly.
template <class E, class Tentar, class Exigir>
void CodigosVoltamAoMembro(std::initializer_list<const char*> codigos, Tentar tentar, Exigir exigir) {
    // Position in the list stands for the ordinal, so codes must be listed in enumeration order,
    // with the empty code first where it is ordinal 0.
    int ordinal = 0;
    for (const char* c : codigos) {
        // Starting from the zero member means a try-read that returns true without writing is
        // caught for every member but ordinal 0.
        E valor{};
        EXPECT_TRUE(tentar(c, valor)) << c;
        EXPECT_EQ(valor, static_cast<E>(ordinal)) << c;
        EXPECT_EQ(exigir(c), static_cast<E>(ordinal)) << c;
        ++ordinal;
    }
}

}  // namespace

TEST(DFeConversao, TableReadsGiveEachMembersCode) {
    EscreveCadaMembro(Em<TDFeTipoImpressao>({"0", "1", "2", "3", "4", "5"}), CodigoDeTipoImpressao);
    EscreveCadaMembro(Em<TDFeTipoAmbiente>({"1", "2"}), CodigoDeTipoAmbiente);
    EscreveCadaMembro(Em<TDFeProcessoEmissao>({"0", "1", "2", "3"}), CodigoDeProcessoEmissao);
    // IndicadorEx lists the empty code first and "1" before "0".
    EscreveCadaMembro(Em<TIndicadorEx>({"", "1", "0"}), CodigoDeIndicadorEx);
    EscreveCadaMembro(Em<TTipoNFe>({"0", "1"}), CodigoDeTipoNFe);
    EscreveCadaMembro(Em<TOrigemMercadoria>({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""}),
                      CodigoDeOrigemMercadoria);
    // Codes repeat across members ("90" three times; "10", "41" and "60" twice) and ordinal 16
    // writes "SN"; only the member-to-code direction is checked here.
    EscreveCadaMembro(
        Em<TCSTIcms>({"",   "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90", "90", "SN",
                      "10", "90", "41", "60", "02", "15", "53", "61", "01", "12", "13", "14", "21", "72", "73", "74"}),
        CodigoDeCSTIcms);
    EscreveCadaMembro(Em<TCSOSNIcms>({"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}),
                      CodigoDeCSOSNIcms);
    // PIS and COFINS are spot-checked at members beside gaps in the code sequence, such as 09 and
    // 49.
    EXPECT_EQ(CodigoDeCSTPis(pis09), "09");
    EXPECT_EQ(CodigoDeCSTPis(pis49), "49");
    EXPECT_EQ(CodigoDeCSTPis(pis75), "75");
    EXPECT_EQ(CodigoDeCSTPis(pis99), "99");
    EXPECT_EQ(CodigoDeCSTCofins(cof56), "56");
    EXPECT_EQ(CodigoDeCSTCofins(cof60), "60");
    EXPECT_EQ(CodigoDeCSTCofins(cof98), "98");
    EscreveCadaMembro(Em<TtpIntegra>({"", "1", "2"}), CodigoDeTpIntegra);
    EscreveCadaMembro(Em<TindIEDest>({"1", "2", "9"}), CodigoDeIndIEDest);
    // RegTribISSQN writes "0" for its last member, not its first.
    EscreveCadaMembro(Em<TRegTribISSQN>({"1", "2", "3", "4", "5", "6", "0"}), CodigoDeRegTribISSQN);
    EscreveCadaMembro(Em<TindIncentivo>({"1", "2"}), CodigoDeIndIncentivo);
    EscreveCadaMembro(Em<TtpEnteGov>({"", "1", "2", "3", "4"}), CodigoDeTpEnteGov);
    EscreveCadaMembro(Em<TtpOperGov>({"", "1", "2"}), CodigoDeTpOperGov);
    // IBS/CBS situation codes are three digits wide, so "10" below is unknown.
    EscreveCadaMembro(Em<TCSTIBSCBS>({"",    "000", "010", "011", "200", "220", "221", "222", "400", "410",
                                      "510", "515", "550", "620", "800", "810", "811", "820", "830"}),
                      CodigoDeCSTIBSCBS);
    EscreveCadaMembro(
        Em<TcCredPres>({"", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13"}),
        CodigoDeCCredPres);
    EscreveCadaMembro(Em<TIndAceitacao>({"0", "1"}), CodigoDeIndAceitacao);
}

TEST(DFeConversao, StrictCodesConvertBackToTheirMembers) {
    CodigosVoltamAoMembro<TDFeTipoAmbiente>({"1", "2"}, TentarCodigoParaTipoAmbiente, CodigoParaTipoAmbiente);
    CodigosVoltamAoMembro<TtpEnteGov>({"", "1", "2", "3", "4"}, TentarCodigoParaTpEnteGov, CodigoParaTpEnteGov);
    CodigosVoltamAoMembro<TtpOperGov>({"", "1", "2"}, TentarCodigoParaTpOperGov, CodigoParaTpOperGov);
    CodigosVoltamAoMembro<TCSTIBSCBS>({"",    "000", "010", "011", "200", "220", "221", "222", "400", "410",
                                       "510", "515", "550", "620", "800", "810", "811", "820", "830"},
                                      TentarCodigoParaCSTIBSCBS, CodigoParaCSTIBSCBS);
    CodigosVoltamAoMembro<TcCredPres>(
        {"", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13"},
        TentarCodigoParaCCredPres, CodigoParaCCredPres);
    CodigosVoltamAoMembro<TIndAceitacao>({"0", "1"}, TentarCodigoParaIndAceitacao, CodigoParaIndAceitacao);
}

TEST(DFeConversao, StrictConversionsRaiseWithTheEnumerationsMessage) {
    EXPECT_EQ(MensagemDe([] { CodigoParaTpEnteGov("5"); }), "Valor string inválido para TtpEnteGov: 5");
    EXPECT_EQ(MensagemDe([] { CodigoParaCSTIBSCBS("10"); }), "Valor string inválido para TCSTIBSCBS: 10");
    // The empty text is no environment code; the message then ends in a colon and space with
    // nothing after them.
    EXPECT_EQ(MensagemDe([] { CodigoParaTipoAmbiente(""); }), "Valor string inválido para TDFeTipoAmbiente: ");
    EXPECT_EQ(MensagemDe([] { CodigoParaTpOperGov("3"); }), "Valor string inválido para TtpOperGov: 3");
    EXPECT_EQ(MensagemDe([] { CodigoParaCCredPres("1"); }), "Valor string inválido para TcCredPres: 1");
    EXPECT_EQ(MensagemDe([] { CodigoParaIndAceitacao("2"); }), "Valor string inválido para TIndAceitacao: 2");
}

// A failed try-read returns false and keeps the caller's value, so a preset value survives; the
// leading space is not trimmed, so " 01" fails.
TEST(DFeConversao, FailedExactLookupLeavesTheMemberAsItWas) {
    TtpOperGov valor = togRecebimentoPag;
    EXPECT_FALSE(TentarCodigoParaTpOperGov("3", valor));
    EXPECT_EQ(valor, togRecebimentoPag);
    TcCredPres credito = cp07;
    EXPECT_FALSE(TentarCodigoParaCCredPres(" 01", credito));
    EXPECT_EQ(credito, cp07);
}

// Some CSOSN codes fall under another code's group: 103, 300 and 400 under 102, 203 under 202; the
// empty member has no group.
TEST(DFeConversao, GrupoDeCSOSNIcmsGivesTheCarryingGroup) {
    const std::vector<std::pair<TCSOSNIcms, const char*>> casos{
        {csosnVazio, ""},  {csosn101, "101"}, {csosn102, "102"}, {csosn103, "102"},
        {csosn201, "201"}, {csosn202, "202"}, {csosn203, "202"}, {csosn300, "102"},
        {csosn400, "102"}, {csosn500, "500"}, {csosn900, "900"}};
    for (auto [membro, grupo] : casos) EXPECT_EQ(GrupoDeCSOSNIcms(membro), grupo) << int(membro);
}

/*
 * Checks the generic code/member pair lookups and each fiscal code conversion built on them, using
 * the shared helpers that number members from 0 and write the expected codes out apart from the
 * tables. Reading ignores letter case, takes the last match and, on no match, returns the table's
 * default with ok cleared; writing takes the last position of a member and gives empty text for a
 * member not listed. The ICMS CST conversions are checked separately because the codes they read
 * and write differ.
 */
#include "ConversaoDFe.h"

#include "CodeConversionChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace nfe::model;
using namespace codes_test;

namespace {

// PIS CST members are numbered consecutively across five code ranges, 9 + 8 + 8 + 6 + 2 = 33, each
// code zero-padded to two digits, so member 9 has code "49".
std::vector<Par<TCSTPis>> ParesCSTPis() {
    std::vector<Par<TCSTPis>> pares;
    for (auto [de, ate] : {std::pair{1, 9}, {49, 56}, {60, 67}, {70, 75}, {98, 99}})
        Faixa(pares, de, ate, "%02d");
    return pares;
}

}  // namespace

// --- the generic pair ------------------------------------------------------

TEST(CodigoParaEnumerado, LastMatchWinsIgnoringLetterCase) {
    // Codes that differ only in letter case both match, and the later one wins.
    std::array codigos{"A"sv, "a"sv};
    std::array valores{1, 2};
    bool ok = false;
    EXPECT_EQ(CodigoParaEnumerado(ok, "a", codigos, valores), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodigoParaEnumerado(ok, "A", codigos, valores), 2);
    EXPECT_TRUE(ok);
}

TEST(CodigoParaEnumerado, NoMatchGivesFirstValueAndTextIsNotTrimmed) {
    std::array codigos{"x"sv, ""sv, "y"sv};
    std::array valores{7, 8, 9};
    bool ok = true;
    // The blank before "y" stops the match, so the first value, 7, comes back with ok false.
    EXPECT_EQ(CodigoParaEnumerado(ok, " y", codigos, valores), 7);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodigoParaEnumerado(ok, "", codigos, valores), 8);  // only the empty code
    EXPECT_TRUE(ok);
}

TEST(EnumeradoParaCodigo, LaterCodeWinsAndUnknownValueGivesEmptyText) {
    std::array codigos{""sv, "3"sv};
    std::array valores{2, 2};
    // Value 2 sits at both positions, so the later code "3" is written.
    EXPECT_EQ(EnumeradoParaCodigo(2, codigos, valores), "3");
    EXPECT_EQ(EnumeradoParaCodigo(5, codigos, valores), "");
}

// --- the conversions ---------------------------------------------------------

TEST(ConversaoDFe, EveryCodeReadsBackAsItsMember) {
    // Members are the list's positions from 0; in several lists, such as Orig, CSOSN and CSTIcms,
    // the empty code is a member in its own right.
    LeCadaCodigo(Em<TDFeTipoImpressao>({"0", "1", "2", "3", "4", "5"}), CodigoParaTpImp);
    LeCadaCodigo(Em<TDFeTipoEmissao>({"1", "2", "3", "4", "5", "6", "7", "8", "9"}),
                        CodigoParaTpEmis);
    LeCadaCodigo(Em<TDFeTipoAmbiente>({"1", "2"}), CodigoParaTpAmb);
    LeCadaCodigo(Em<TDFeProcessoEmissao>({"0", "1", "2", "3"}), CodigoParaProcEmi);
    LeCadaCodigo(
        Em<TOrigemMercadoria>({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""}),
        CodigoParaOrig);
    LeCadaCodigo(Em<TCSOSNIcms>({"", "101", "102", "103", "201", "202", "203", "300",
                                               "400", "500", "900"}),
                        CodigoParaCSOSN);
    LeCadaCodigo(
        Em<TCSTIcms>({"",   "00", "10", "20", "30", "40", "41", "45", "50",
                             "51", "60", "70", "80", "81", "90", "91", "SN", "10part",
                             "90part", "41rep", "60rep", "02", "15", "53", "61"}),
        CodigoParaCSTICMS);
    const auto pis = ParesCSTPis();
    ASSERT_EQ(pis.size(), 33u);
    LeCadaCodigo(pis, CodigoParaCSTPIS);
    std::vector<Par<TCSTCofins>> cofins;
    // COFINS reuses the PIS pairs member for member, so both enumerations must share ordinals and
    // codes.
    for (const auto& p : pis) cofins.push_back({static_cast<TCSTCofins>(p.membro), p.codigo});
    LeCadaCodigo(cofins, CodigoParaCSTCOFINS);
    LeCadaCodigo(Em<TRegTribISSQN>({"1", "2", "3", "4", "5", "6", "0"}), CodigoParaCRegTrib);
    LeCadaCodigo(Em<TindIEDest>({"1", "2", "9"}), CodigoParaIndIEDest);
    LeCadaCodigo(Em<TindIncentivo>({"1", "2"}), CodigoParaIndIncentivo);
    LeCadaCodigo(Em<TSituacaoDFe>({"1", "2", "3", "4"}), CodigoParaSituacaoDFe);
    LeCadaCodigo(Em<TModal>({"01", "02", "03", "04", "05", "06"}), CodigoParaModal);
    LeCadaCodigo(Em<TtpIntegra>({"", "1", "2"}), CodigoParaTpIntegra);
    LeCadaCodigo(Em<TIndicadorEx>({"", "1", "0"}), CodigoParaIndicadorEx);
    LeCadaCodigo(Em<TTipoNFe>({"0", "1"}), CodigoParaTpNF);
}

TEST(ConversaoDFe, MemberToCodeConversions) {
    // Emission types write their ordinal plus one, from "1" up to teOffLine.
    for (int i = 0; i <= teOffLine; ++i)
        EXPECT_EQ(TpEmisParaCodigo(static_cast<TDFeTipoEmissao>(i)), std::to_string(i + 1));
    EXPECT_EQ(TpAmbParaCodigo(taProducao), "1");
    EXPECT_EQ(TpAmbParaCodigo(taHomologacao), "2");
    EXPECT_EQ(TpNFParaCodigo(tnEntrada), "0");
    EXPECT_EQ(TpNFParaCodigo(tnSaida), "1");
    EXPECT_EQ(CSOSNParaCodigo(csosnVazio), "");
    EXPECT_EQ(CSOSNParaCodigo(csosn203), "203");
    EXPECT_EQ(CSOSNParaCodigo(csosn900), "900");
}

TEST(ConversaoDFe, UnknownCodesGiveTheTableDefaultWithOkFalse) {
    // Padrao checks the default and ok false, then resets ok to true before the next call.
    Padrao padrao;
    padrao.Esperar("TpAmb empty", CodigoParaTpAmb(padrao.ok, ""), taProducao);
    // The trailing blank is not trimmed, so "2 " misses taHomologacao.
    padrao.Esperar("TpAmb trailing blank", CodigoParaTpAmb(padrao.ok, "2 "), taProducao);
    padrao.Esperar("TpImp", CodigoParaTpImp(padrao.ok, "6"), tiSemGeracao);
    padrao.Esperar("TpEmis", CodigoParaTpEmis(padrao.ok, "0"), teNormal);
    padrao.Esperar("CSTPIS empty", CodigoParaCSTPIS(padrao.ok, ""), pis01);
    padrao.Esperar("CSTCOFINS", CodigoParaCSTCOFINS(padrao.ok, "57"), cof01);
    // The default is not always the first member: CRegTrib falls back to RTISSNenhum, last in its
    // list.
    padrao.Esperar("CRegTrib", CodigoParaCRegTrib(padrao.ok, "7"), RTISSNenhum);
    padrao.Esperar("Orig", CodigoParaOrig(padrao.ok, "10"), oeNacional);
    padrao.Esperar("CSOSN", CodigoParaCSOSN(padrao.ok, "104"), csosnVazio);
    padrao.Esperar("IndIEDest", CodigoParaIndIEDest(padrao.ok, "3"), inContribuinte);
    padrao.Esperar("TpIntegra", CodigoParaTpIntegra(padrao.ok, "3"), tiNaoInformado);
    padrao.Esperar("IndicadorEx", CodigoParaIndicadorEx(padrao.ok, "2"), tieNenhum);
    // Modal codes are compared as text, so "1" does not match "01".
    padrao.Esperar("Modal", CodigoParaModal(padrao.ok, "1"), mdRodoviario);
}

TEST(ConversaoDFe, CRegTribZeroIsAKnownCodeAndOrigEmptyIsOeVazio) {
    bool ok = false;
    EXPECT_EQ(CodigoParaCRegTrib(ok, "0"), RTISSNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodigoParaOrig(ok, ""), oeVazio);
    EXPECT_TRUE(ok);
}

TEST(ConversaoDFe, CstIcmsReadCodesDifferFromWrittenOnes) {
    bool ok = false;
    // Reading ignores letter case and accepts "91" for cstICMSOutraUF, though writing gives it
    // "90".
    EXPECT_EQ(CodigoParaCSTICMS(ok, "sn"), cstICMSSN);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodigoParaCSTICMS(ok, "90PART"), cstPart90);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodigoParaCSTICMS(ok, "91"), cstICMSOutraUF);
    EXPECT_TRUE(ok);
    // The codes written for cst01 .. cst74 are not read back.
    for (const char* escrito : {"01", "12", "13", "14", "21", "72", "73", "74"}) {
        // ok is set before each call so that the conversion's clearing of it shows.
        ok = true;
        EXPECT_EQ(CodigoParaCSTICMS(ok, escrito), cstVazio) << escrito;
        EXPECT_FALSE(ok) << escrito;
    }

    // Several members write a code they share with another member (90, 10, 41, 60), so reading
    // cannot always reverse writing.
    const std::vector<std::pair<TCSTIcms, const char*>> escritos{
        {cstICMSOutraUF, "90"}, {cstPart10, "10"}, {cstPart90, "90"}, {cstRep41, "41"},
        {cstRep60, "60"},       {cstICMSSN, "SN"}, {cst61, "61"},     {cstVazio, ""}};
    for (auto [membro, codigo] : escritos) {
        EXPECT_EQ(CSTICMSParaCodigo(membro), codigo) << int(membro);
        EXPECT_EQ(CodigoDeCSTIcms(membro), codigo) << int(membro);
    }
    // For cst01 through cst74 the two writers disagree: CSTICMSParaCodigo gives empty text,
    // CodigoDeCSTIcms a code.
    for (int m = cst01; m <= cst74; ++m) {
        EXPECT_EQ(CSTICMSParaCodigo(static_cast<TCSTIcms>(m)), "") << m;
        EXPECT_NE(CodigoDeCSTIcms(static_cast<TCSTIcms>(m)), "") << m;
    }
    EXPECT_EQ(CodigoDeCSTIcms(cst74), "74");
    // Every member readable by code writes a code that is one of its reading codes,
    // or the shared written code of its group.
    for (int m = cstVazio; m <= cst61; ++m)
        EXPECT_EQ(CSTICMSParaCodigo(static_cast<TCSTIcms>(m)), CodigoDeCSTIcms(static_cast<TCSTIcms>(m)));
}

TEST(CodigoIBGEParaUF, FindsEachUnitAndNothingForUnknownNumbers) {
    // Unknown IBGE numbers such as 0 and 99 give empty text.
    const std::vector<std::pair<int, const char*>> casos{
        {35, "SP"}, {12, "AC"}, {17, "TO"}, {53, "DF"}, {43, "RS"}, {11, "RO"}, {0, ""}, {99, ""}};
    for (auto [codigo, uf] : casos) EXPECT_EQ(CodigoIBGEParaUF(codigo), uf) << codigo;
    // SiglasUF and CodigosIBGEUF are parallel arrays, and every pair must resolve.
    for (std::size_t i = 0; i < SiglasUF.size(); ++i)
        EXPECT_EQ(CodigoIBGEParaUF(CodigosIBGEUF[i]), SiglasUF[i]);
}

/*
 * Checks the description texts of ICMS, CSOSN, PIS, COFINS, origin, modal, incentive and
 * payment-method members. Most descriptions start with their code, so the first test compares each
 * member's leading characters with its expected code by ordinal, and the second pins exact texts
 * at the ends of the enumerations, for the empty members and for one value past the end.
 */
#include "DFe.ConversaoDescricoes.h"

#include <gtest/gtest.h>

#include <string>

using namespace nfe::model;

namespace {

// The code digits at the head of a description ("101" of "101 - Tributada ...").
std::string Cabeca(const std::string& descricao, std::size_t digitos) {
    // Returns the first digitos characters; a shorter description comes back whole, as "9" does
    // for the reserved origin.
    return descricao.substr(0, digitos);
}

}  // namespace

TEST(Descricoes, EachSituationIsDescribedUnderItsOwnCode) {
    const char* pis[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                         "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                         "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
    // PIS starts at pis01 with ordinal 0, so the array is indexed by ordinal directly; COFINS must
    // give each ordinal the same text as PIS.
    for (int i = 0; i <= pis99; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cabeca(DescricaoCSTPis(static_cast<TCSTPis>(i)), 2), pis[i]);
        EXPECT_EQ(DescricaoCSTCofins(static_cast<TCSTCofins>(i)), DescricaoCSTPis(static_cast<TCSTPis>(i)));
    }
    const char* csosn[] = {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
    // csosnVazio is ordinal 0, so ordinal i reads entry i - 1, e.g. csosn101 at ordinal 1 reads
    // "101".
    for (int i = csosn101; i <= csosn900; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cabeca(DescricaoCSOSNIcms(static_cast<TCSOSNIcms>(i)), 3), csosn[i - 1]);
    }
    // Codes repeat because several members carry the same CST; ordinal 16, cstICMSSN, is described
    // under "90".
    const char* cst[] = {"00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80",
                         "81", "90", "90", "90", "10", "90", "41", "60", "02", "15", "53", "61",
                         "01", "12", "13", "14", "21", "72", "73", "74"};
    for (int i = cst00; i <= cst74; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cabeca(DescricaoCSTIcms(static_cast<TCSTIcms>(i)), 2), cst[i - 1]);
    }
    // Origins 0 to 9 are described with their own ordinal as the first character.
    for (int i = oeNacional; i <= oeReservadoParaUsoFuturo; ++i) {
        EXPECT_EQ(Cabeca(DescricaoOrigemMercadoria(static_cast<TOrigemMercadoria>(i)), 1),
                  std::to_string(i));
    }
}

TEST(Descricoes, ExactTextsAtTheEdges) {
    EXPECT_EQ(DescricaoOrigemMercadoria(oeNacional), "0 - Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8. ");
    // Not every description has text after its code: the reserved origin and cst74 are the bare
    // code.
    EXPECT_EQ(DescricaoOrigemMercadoria(oeReservadoParaUsoFuturo), "9");
    EXPECT_EQ(DescricaoOrigemMercadoria(oeVazio), "");
    // Empty members read differently: the origin gives the empty text, CST and CSOSN the word
    // VAZIO.
    EXPECT_EQ(DescricaoCSTIcms(cstVazio), "VAZIO");
    EXPECT_EQ(DescricaoCSTIcms(cstICMSSN), "90 - SIMPLES NACIONAL");
    EXPECT_EQ(DescricaoCSTIcms(cst80), "80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST");
    EXPECT_EQ(DescricaoCSTIcms(cst74), "74");
    EXPECT_EQ(DescricaoCSOSNIcms(csosnVazio), "VAZIO");
    EXPECT_EQ(DescricaoCSOSNIcms(csosn900), "900 - Outros");
    EXPECT_EQ(DescricaoCSTPis(pis99), "99 - Outras Operações");
    EXPECT_EQ(DescricaoCSTCofins(cof01), "01 - Operação Tributável com Alíquota Básica");
    EXPECT_EQ(DescricaoModal(mdRodoviario), "RODOVIÁRIO");
    EXPECT_EQ(DescricaoModal(mdMultimodal), "MULTIMODAL");
    EXPECT_EQ(DescricaoIndIncentivo(iiNao), "2 - Não");
    // Payment methods are described by name only, with no code prefix.
    EXPECT_EQ(DescricaoCodigoMP(mpDinheiro), "Dinheiro");
    EXPECT_EQ(DescricaoCodigoMP(mpPagamentoInstantaneo), "Pagamento Instantâneo (PIX)");
    EXPECT_EQ(DescricaoCodigoMP(mpOutros), "Outros");
    // A value beyond the enumeration reads no table entry.
    EXPECT_EQ(DescricaoCodigoMP(static_cast<TCodigoMP>(16)), "");
}

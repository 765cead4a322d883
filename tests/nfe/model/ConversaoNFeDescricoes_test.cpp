/*
 * Checks the fixed description texts of vehicle, weapon and process-origin codes, each led by its
 * code or plain name, and that a process indicator the table does not list gets no description.
 */
#include "ConversaoNFeDescricoes.h"

#include <gtest/gtest.h>

using namespace nfe::model;

TEST(DescricoesNFe, VehicleAndWeaponTexts) {
    EXPECT_EQ(DescricaoTipoOperacao(toVendaConcessionaria), "1-VENDA CONCESSIONÁRIA");
    EXPECT_EQ(DescricaoTipoOperacao(toOutros), "0-OUTROS");
    EXPECT_EQ(DescricaoCondicaoVeiculo(cvInacabado), "2-INACABADO");
    EXPECT_EQ(DescricaoCondicaoVeiculo(cvSemiAcabado), "3-SEMI-ACABADO");
    EXPECT_EQ(DescricaoTipoArma(taUsoRestrito), "1-USO RESTRITO");
}

TEST(DescricoesNFe, OriginOfAProcessReference) {
    const std::pair<TIndProc, const char*> casos[] = {
        {proc0, "SEFAZ"},       {proc1, "JUSTIÇA FEDERAL"}, {proc2, "JUSTIÇA ESTADUAL"},
        {proc3, "SECEX / RFB"}, {proc4, "CONFAZ"},          {proc9, "OUTROS"},
    };
    for (const auto& [indicador, nome] : casos) EXPECT_EQ(IndProcParaDescricao(indicador), nome);
    // An indicator cast from 6, which the table above does not list, gets the empty text rather
    // than a default name.
    EXPECT_EQ(IndProcParaDescricao(static_cast<TIndProc>(6)), "");
}

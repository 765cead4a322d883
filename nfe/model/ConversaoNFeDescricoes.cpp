/*
 * Gives the display text of the vehicle operation type, vehicle condition and weapon type, and the
 * name of a process reference's origin. The first three index a description array in member order
 * through TextoDaTabela, and static_asserts keep each array as long as its enumeration. The origin
 * name goes through a TCodeTable that pairs each name with a TIndProc member, written with
 * LenientMemberToCode.
 */
#include "ConversaoNFeDescricoes.h"

#include "CodeLookup.h"
#include "TextoDaTabela.h"

#include <array>
#include <iterator>
#include <string_view>

namespace nfe::model {

namespace {

// Each text begins with its own code, so toOutros, the last member, reads "0-OUTROS".
constexpr std::array<std::string_view, 4> DescricoesTipoOperacao = {
    "1-VENDA CONCESSIONÁRIA",
    "2-FAT. DIRETO CONS. FINAL",
    "3-VENDA DIRETA",
    "0-OUTROS",
};
static_assert(DescricoesTipoOperacao.size() == toOutros + 1u);

constexpr std::array<std::string_view, 3> DescricoesCondicaoVeiculo = {
    "1-ACABADO",
    "2-INACABADO",
    "3-SEMI-ACABADO",
};
static_assert(DescricoesCondicaoVeiculo.size() == cvSemiAcabado + 1u);

constexpr std::array<std::string_view, 2> DescricoesTipoArma = {
    "0-USO PERMITIDO",
    "1-USO RESTRITO",
};
static_assert(DescricoesTipoArma.size() == taUsoRestrito + 1u);

// The names pair by position with IndicadoresProcesso. For example, "OUTROS" pairs with proc9, so
// both arrays must keep the same order.
constexpr std::string_view OrigensProcesso[] = {
    "SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "CONFAZ", "OUTROS",
};
constexpr TIndProc IndicadoresProcesso[] = {proc0, proc1, proc2, proc3, proc4, proc9};
static_assert(std::size(OrigensProcesso) == std::size(IndicadoresProcesso));
constexpr TCodeTable<TIndProc> TabelaOrigensProcesso{OrigensProcesso, IndicadoresProcesso};

}  // namespace

std::string DescricaoTipoOperacao(TTipoOperacao valor) {
    return TextoDaTabela(DescricoesTipoOperacao, valor);
}

std::string DescricaoCondicaoVeiculo(TCondicaoVeiculo valor) {
    return TextoDaTabela(DescricoesCondicaoVeiculo, valor);
}

std::string DescricaoTipoArma(TTipoArma valor) {
    return TextoDaTabela(DescricoesTipoArma, valor);
}

std::string IndProcParaDescricao(TIndProc valor) {
    return LenientMemberToCode(TabelaOrigensProcesso, valor);
}

}  // namespace nfe::model

/*
 * Gives a readable description for several DF-e enumerations. Each description comes from a
 * constant table indexed by the member's ordinal, and each table is tied to its enumeration's last
 * member by a static_assert. Every function only reads its table through TextoDaTabela; none
 * builds text. The COFINS description reuses the PIS table, which works only while the two
 * enumerations end at the same ordinal.
 */
#include "DFe.ConversaoDescricoes.h"

#include "TextoDaTabela.h"

#include <array>
#include <string_view>

namespace nfe::model {

namespace {

// Ordinal 9 gives only "9", and oeVazio (ordinal 10) gives the empty string. Entries 0, 5 and 6
// end with a space, which is returned as stored.
constexpr std::array<std::string_view, 11> DescricoesOrigemMercadoria = {
    "0 - Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8. ",
    "1 - Estrangeira - Importação direta, exceto a indicada no código 6.",
    "2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7.",
    "3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior ou igual a 70%.",
    "4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos de que tratam as legislações citadas nos Ajustes.",
    "5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%. ",
    "6 - Estrangeira - Importação direta, sem similar nacional, constante em lista da CAMEX e gás natural. ",
    "7 - Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista da CAMEX e gás natural.",
    "8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%.",
    "9",
    "",
};
// Ties the 11 entries to oeVazio, the last member, matching the length of CodigosOrigemMercadoria.
static_assert(DescricoesOrigemMercadoria.size() == oeVazio + 1u);

// Same order as CodigosCSTIcms, but members that share a written code are told apart here:
// ordinals 14, 15 and 18 all write "90" yet describe different cases. Ordinal 16 writes "SN" while
// its text begins "90 - ". Ordinals 25 to 32 give only their bare code, and ordinal 0 gives
// "VAZIO" where the written code is empty.
constexpr std::array<std::string_view, 33> DescricoesCSTIcms = {
    "VAZIO",
    "00 - TRIBUTAÇÃO NORMAL DO ICMS",
    "10 - TRIBUTAÇÃO COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA",
    "20 - TRIBUTAÇÃO COM REDUÇÃO DE BC DO ICMS",
    "30 - TRIBUTAÇÃO ISENTA E COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA",
    "40 - ICMS ISENÇÃO",
    "41 - ICMS NÃO TRIBUTADO",
    "45 - ICMS ISENTO, NÃO TRIBUTADO OU DIFERIDO",
    "50 - ICMS SUSPENSÃO",
    "51 - ICMS DIFERIDO",
    "60 - ICMS COBRADO POR SUBSTITUIÇÃO TRIBUTÁRIA",
    "70 - TRIBUTAÇÃO COM REDUÇÃO DE BC E COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA",
    "80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST",
    "81 - ICMS DEVIDO À OUTRA UF",
    "90 - ICMS OUTROS",
    "90 - ICMS DEVIDO A UF DE ORIGEM DA PRESTACAO, QUANDO DIFERENTE DA UF DO EMITENTE",
    "90 - SIMPLES NACIONAL",
    "10 - TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA - PARTILHA",
    "90 - OUTROS - PARTILHA",
    "41 - NÃO TRIBUTADO - REPASSE",
    "60 - COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA - REPASSE",
    "02 - Tributação monofásica própria sobre combustíveis",
    "15 - Tributação monofásica própria e com responsabilidade pela retenção sobre combustíveis",
    "53 - Tributação monofásica sobre combustíveis com recolhimento diferido",
    "61 - Tributação monofásica sobre combustíveis cobrada anteriormente",
    "01",
    "12",
    "13",
    "14",
    "21",
    "72",
    "73",
    "74",
};
static_assert(DescricoesCSTIcms.size() == cst74 + 1u);

// Ordinal 0 gives "VAZIO". The other ten entries begin with the code that CodigosCSOSNIcms holds
// at the same ordinal; for example, ordinal 7 gives "300 - Imune".
constexpr std::array<std::string_view, 11> DescricoesCSOSNIcms = {
    "VAZIO",
    "101 - Tributada pelo Simples Nacional com permissão de crédito",
    "102 - Tributada pelo Simples Nacional sem permissão de crédito",
    "103 - Isenção do ICMS no Simples Nacional para faixa de receita bruta",
    "201 - Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por substituição tributária",
    "202 - Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por substituição tributária",
    "203 - Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS por substituição tributária",
    "300 - Imune",
    "400 - Não tributada pelo Simples Nacional",
    "500 - ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação",
    "900 - Outros",
};
static_assert(DescricoesCSOSNIcms.size() == csosn900 + 1u);

// Parallel to CodigosCSTPis: each description starts with the code at the same ordinal, from "01"
// at ordinal 0 to "99" at ordinal 32.
constexpr std::array<std::string_view, 33> DescricoesCSTPis = {
    "01 - Operação Tributável com Alíquota Básica",
    "02 - Operação Tributável com Alíquota Diferenciada",
    "03 - Operação Tributável com Alíquota por Unidade de Medida de Produto",
    "04 - Operação Tributável Monofásica - Revenda a Alíquota Zero",
    "05 - Operação Tributável por Substituição Tributária",
    "06 - Operação Tributável a Alíquota Zero",
    "07 - Operação Isenta da Contribuição",
    "08 - Operação sem Incidência da Contribuição",
    "09 - Operação com Suspensão da Contribuição",
    "49 - Outras Operações de Saída",
    "50 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno",
    "51 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno",
    "52 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação",
    "53 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno",
    "54 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação",
    "55 - Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação",
    "56 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação",
    "60 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno",
    "61 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno",
    "62 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação",
    "63 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno",
    "64 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação",
    "65 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação",
    "66 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação",
    "67 - Crédito Presumido - Outras Operações",
    "70 - Operação de Aquisição sem Direito a Crédito",
    "71 - Operação de Aquisição com Isenção",
    "72 - Operação de Aquisição com Suspensão",
    "73 - Operação de Aquisição a Alíquota Zero",
    "74 - Operação de Aquisição sem Incidência da Contribuição",
    "75 - Operação de Aquisição por Substituição Tributária",
    "98 - Outras Operações de Entrada",
    "99 - Outras Operações",
};
static_assert(DescricoesCSTPis.size() == pis99 + 1u);

// Unlike the tables around it, these entries carry no code prefix: ordinal 0 gives "RODOVIÁRIO"
// while CodigosModal writes "01".
constexpr std::array<std::string_view, 6> DescricoesModal = {
    "RODOVIÁRIO",
    "AÉREO",
    "AQUAVIÁRIO",
    "FERROVIÁRIO",
    "DUTOVIÁRIO",
    "MULTIMODAL",
};
static_assert(DescricoesModal.size() == mdMultimodal + 1u);

// Ordinal 0 pairs with code "1" and ordinal 1 with code "2", as in CodigosIndIncentivo.
constexpr std::array<std::string_view, 2> DescricoesIndIncentivo = {
    "1 - Sim",
    "2 - Não",
};
static_assert(DescricoesIndIncentivo.size() == iiNao + 1u);

// The order follows CodigosCodigoMP, whose codes skip numbers. Ordinal 5 is code "10" (Vale
// Alimentação), ordinal 11 is "17" (PIX), and mpOutros, ordinal 15, is "99" and gives "Outros".
constexpr std::array<std::string_view, 16> DescricoesCodigoMP = {
    "Dinheiro",
    "Cheque",
    "Cartão de Crédito",
    "Cartão de Débito",
    "Crédito Loja",
    "Vale Alimentação",
    "Vale Refeição",
    "Vale Presente",
    "Vale Combustível",
    "Boleto Bancário",
    "Depósito Bancário",
    "Pagamento Instantâneo (PIX)",
    "Transferência Bancária",
    "Programa de Fidelidade",
    "Sem Pagamento",
    "Outros",
};
static_assert(DescricoesCodigoMP.size() == mpOutros + 1u);

// DescricaoCSTCofins indexes the PIS table with a COFINS value, so the two enumerations must end
// at the same ordinal. The assert checks only that last member, not that the members in between
// line up.
static_assert(static_cast<int>(cof99) == static_cast<int>(pis99));

}  // namespace

std::string DescricaoOrigemMercadoria(TOrigemMercadoria valor) {
    return TextoDaTabela(DescricoesOrigemMercadoria, valor);
}

// The member of ordinal 2 gives "10 - TRIBUTAÇÃO COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA". The
// member of ordinal 17, which also writes "10", gives the "PARTILHA" text instead.
std::string DescricaoCSTIcms(TCSTIcms valor) {
    return TextoDaTabela(DescricoesCSTIcms, valor);
}

std::string DescricaoCSOSNIcms(TCSOSNIcms valor) {
    return TextoDaTabela(DescricoesCSOSNIcms, valor);
}

std::string DescricaoCSTPis(TCSTPis valor) {
    return TextoDaTabela(DescricoesCSTPis, valor);
}

// mdMultimodal gives "MULTIMODAL", the last of the six entries.
std::string DescricaoModal(TModal valor) {
    return TextoDaTabela(DescricoesModal, valor);
}

std::string DescricaoIndIncentivo(TindIncentivo valor) {
    return TextoDaTabela(DescricoesIndIncentivo, valor);
}

// The text comes from the member's ordinal, not from its code: the member written as "17" sits at
// ordinal 11 and gives "Pagamento Instantâneo (PIX)".
std::string DescricaoCodigoMP(TCodigoMP valor) {
    return TextoDaTabela(DescricoesCodigoMP, valor);
}

std::string DescricaoCSTCofins(TCSTCofins valor) {
    // Reads DescricoesCSTPis, so a COFINS value gets the PIS text of the same ordinal; ordinal 32
    // gives "99 - Outras Operações".
    return TextoDaTabela(DescricoesCSTPis, valor);
}

}  // namespace nfe::model

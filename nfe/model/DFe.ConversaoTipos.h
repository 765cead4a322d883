// The enumerations shared by the whole DF-e family (NF-e, NFC-e, CT-e, MDF-e and
// their events). Each is one byte wide and its members are numbered from 0 in the
// order given here: the ordinals index the static code tables, so the order is
// part of the contract.
#pragma once

#include <cstdint>

namespace nfe::model {

// Every enumeration here is unscoped, so its members sit directly in nfe::model beside those of
// the others and of TDFeTipoEvento. A new member must not repeat an existing name; the ti prefix
// alone is shared by this enumeration, TIndicador and TtpIntegra.
enum TDFeTipoImpressao : std::uint8_t {
    tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica
};

enum TDFeTipoAmbiente : std::uint8_t { taProducao, taHomologacao };

// Its te prefix is shared with TDFeTipoEvento in the same namespace, so a member added to either
// must not reuse a name of the other.
enum TDFeTipoEmissao : std::uint8_t {
    teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};

enum TDFeProcessoEmissao : std::uint8_t {
    peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};

enum TModal : std::uint8_t {
    mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal
};

// tiSim is 0 and tiNao is 1, so a zero-initialised value reads as Sim; TIndicadorEx puts tieNenhum
// at 0 instead.
enum TIndicador : std::uint8_t { tiSim, tiNao };

enum TIndicadorEx : std::uint8_t { tieNenhum, tieSim, tieNao };

enum TSituacaoDFe : std::uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };

enum TTipoNFe : std::uint8_t { tnEntrada, tnSaida };

// oeNacional takes ordinal 0 and the empty member oeVazio comes last at 10, unlike cstVazio and
// csosnVazio, which are 0 in their enumerations; a zero value here means oeNacional, not empty.
enum TOrigemMercadoria : std::uint8_t {
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo,
    oeVazio
};

// Members 17 to 20 distinguish groups that share a written code ("10part" is
// read, "10" is written); members 25 to 32 have no reading code.
enum TCSTIcms : std::uint8_t {
    // Ordinals follow no code order: cstVazio is 0 and cst00 is 1, cst02, cst15, cst53 and cst61
    // take 21 to 24, and cst01 to cst74 take 25 to 32. New members therefore go at the end, and no
    // member may move.
    cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70,
    cst80, cst81, cst90, cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60,
    cst02, cst15, cst53, cst61, cst01, cst12, cst13, cst14, cst21, cst72, cst73, cst74
};

// csosnVazio is 0, so csosn101 is 1 and csosn900 is 10; the ordinal is not the code.
enum TCSOSNIcms : std::uint8_t {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300,
    csosn400, csosn500, csosn900
};

// It has 33 members, and the number in a name is not its ordinal: pis49 is ordinal 9 and pis99 is
// 32.
enum TCSTPis : std::uint8_t {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09,
    pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56,
    pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67,
    pis70, pis71, pis72, pis73, pis74, pis75,
    pis98, pis99
};

// It mirrors TCSTPis member for member, so cofNN and pisNN share an ordinal. DescricaoCSTCofins
// relies on this, so the two lists must change together.
enum TCSTCofins : std::uint8_t {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09,
    cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56,
    cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67,
    cof70, cof71, cof72, cof73, cof74, cof75,
    cof98, cof99
};

enum TTipoRodado : std::uint8_t {
    trNaoAplicavel, trTruck, trToco, trCavaloMecanico, trVAN, trUtilitario, trOutros
};

enum TTipoCarroceria : std::uint8_t {
    tcNaoAplicavel, tcAberta, tcFechada, tcGraneleira, tcPortaContainer, tcSider
};

enum TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };

enum TUnidTransp : std::uint8_t {
    utRodoTracao, utRodoReboque, utNavio, utBalsa, utAeronave, utVagao, utOutros
};

enum TUnidCarga : std::uint8_t { ucContainer, ucULD, ucPallet, ucOutros };

enum TtpProp : std::uint8_t { tpTACAgregado, tpTACIndependente, tpOutros };

enum TUnidMed : std::uint8_t { uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU };

enum TTipoNavegacao : std::uint8_t { tnInterior, tnCabotagem };

enum TindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };

enum TRegTribISSQN : std::uint8_t {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais,
    RTISSCooperativa, RTISSMEI, RTISSMEEPP, RTISSNenhum
};

enum TindIncentivo : std::uint8_t { iiSim, iiNao };

enum TRegTrib : std::uint8_t { RTRegimeNormal, RTSimplesNacional };

enum TindRatISSQN : std::uint8_t { irSim, irNao };

enum TindRegra : std::uint8_t { irArredondamento, irTruncamento };

// There are sixteen members, from mpDinheiro at 0 to mpOutros at 15, with mpSemPagamento at 14.
enum TCodigoMP : std::uint8_t {
    mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja,
    mpValeAlimentacao, mpValeRefeicao, mpValePresente, mpValeCombustivel,
    mpBoletoBancario, mpDepositoBancario, mpPagamentoInstantaneo, mpTransfBancario,
    mpProgramaFidelidade, mpSemPagamento, mpOutros
};

enum TtpEnteGov : std::uint8_t {
    tcgNenhum, tcgUniao, tcgEstados, tcgDistritoFederal, tcgMunicipios
};

enum TtpOperGov : std::uint8_t { togNenhum, togFornecimento, togRecebimentoPag };

// cstNenhum is 0; the three-digit names keep these apart from TCSTIcms's two-digit cst members,
// which share the namespace.
enum TCSTIBSCBS : std::uint8_t {
    cstNenhum, cst000, cst010, cst011, cst200, cst220, cst221, cst222, cst400, cst410,
    cst510, cst515, cst550, cst620, cst800, cst810, cst811, cst820, cst830
};

// cpNenhum is 0, so each cpNN has ordinal NN, from cp01 at 1 to cp13 at 13.
enum TcCredPres : std::uint8_t {
    cpNenhum, cp01, cp02, cp03, cp04, cp05, cp06, cp07, cp08, cp09, cp10, cp11, cp12, cp13
};

enum TIndAceitacao : std::uint8_t { iaNaoAceite, iaAceite };

}  // namespace nfe::model

// The enumerations proper to the NF-e. Each is one byte wide and its members are
// numbered from 0 in the order given here (the ordinals index the code tables),
// except the three members that stand for an empty element and hold 255:
// mbcstVazio, mdiVazio and tbVazio. The values between the last ordinal and 255
// are not members.
#pragma once

#include <cstdint>

namespace nfe::model {

// ipNenhum has ordinal 3, after the three indicators, so a code table for this enum needs four
// entries.
enum TIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };

// Has no codes: it tells when an optional tag is written.
enum TForcarGeracaoTag : std::uint8_t {
    fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre
};

// The ordinals rise with the version, from ve200 = 0 to ve400 = 3.
enum TVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };

enum TFinalidadeNFe : std::uint8_t {
    fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito
};

enum TModeloDF : std::uint8_t { moNFe, moNFCe };

enum TIndicadorNFe : std::uint8_t {
    inTodas, inSemManifestacaoComCiencia, inSemManifestacaoSemCiencia
};

enum TVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200, veqr300 };

enum TTipoOperacao : std::uint8_t {
    toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros
};

enum TCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };

enum TTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };

enum TIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };

enum TModalidadeFrete : std::uint8_t {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente,
    mfProprioDestinatario, mfSemFrete
};

enum TAutorizacao : std::uint8_t { taNaoPermite, taPermite, taNaoInformar };

enum TindIntermed : std::uint8_t {
    iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador
};

enum TtpAto : std::uint8_t {
    taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica, taAjusteSNIEF,
    taConvenioICMS
};

enum TindImport : std::uint8_t { iiNacional, iiImportado };

enum TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };

enum TtpMotivo : std::uint8_t { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };

enum TtpGuia : std::uint8_t {
    tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV, tpgGuiaFlorestal
};

// tdNenhum takes ordinal 0, so the first real kind, tdTransferenciaCreditoCooperativa, is 1 and
// tdDesenquadramentodoSN is 8.
enum TtpNFDebito : std::uint8_t {
    tdNenhum, tdTransferenciaCreditoCooperativa, tdAnulacao, tdDebitosNaoProcessadas,
    tdMultaJuros, tdTransferenciaCreditoSucessao, tdPagamentoAntecipado, tdPerdaEmEstoque,
    tdDesenquadramentodoSN
};

enum TtpNFCredito : std::uint8_t {
    tcNenhum, tcMultaJuros, tcApropriacaoCreditoPresumido, tcRetorno, tcReducaoValores,
    tcTransferenciaCreditoSucessao
};

enum TCSTIS : std::uint8_t {
    cstisNenhum, cstis000, cstis100, cstis200, cstis300, cstis400, cstis500, cstis600
};

// tcpNenhum takes ordinal 0, so tcpSemCredito is 1 and tcpBensInformaticaOutros is 5.
enum TTpCredPresIBSZFM : std::uint8_t {
    tcpNenhum, tcpSemCredito, tcpBensConsumoFinal, tcpBensCapital, tcpBensIntermediarios,
    tcpBensInformaticaOutros
};

// Enumerations whose member names are a short prefix and the code; Vazio stands
// for the empty code.

enum TModBC : std::uint8_t { mbc0, mbc1, mbc2, mbc3, mbcVazio };

enum TModBCST : std::uint8_t {
    // mbcst6 is ordinal 6 and mbcstVazio is 255, so a seven-entry code table leaves the empty
    // member outside any index.
    mbcst0, mbcst1, mbcst2, mbcst3, mbcst4, mbcst5, mbcst6, mbcstVazio = 255
};

enum TMotDesICMS : std::uint8_t {
    // No member exists for codes 13 to 15: mdi12 is ordinal 11, mdi16 is 12 and mdi90 is 13, and
    // mdiVazio jumps to 255.
    mdi1, mdi2, mdi3, mdi4, mdi5, mdi6, mdi7, mdi8, mdi9, mdi10, mdi11, mdi12, mdi16, mdi90,
    mdiVazio = 255
};

// The ordinals do not follow the numeric codes: ipi00, ipi49, ipi50 and ipi99 take 0 to 3, and
// ipi01 only comes at 4. Any table for this enum must use this order, not the sorted one.
enum TCSTIPI : std::uint8_t {
    ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05,
    ipi51, ipi52, ipi53, ipi54, ipi55
};

// proc9 is ordinal 5, right after proc4, although its code is 9.
enum TIndProc : std::uint8_t { proc0, proc1, proc2, proc3, proc4, proc9 };

enum TCRT : std::uint8_t { crt1, crt2, crt3, crt4 };

// itot1 comes first at ordinal 0, and itot0 second at ordinal 1.
enum TIndTot : std::uint8_t { itot1, itot0 };

// Here the empty member is ordinal 0, unlike the Vazio members that hold 255; mecf2B is therefore
// 1.
enum TModECF : std::uint8_t { mecfVazio, mecf2B, mecf2C, mecf2D };

// cstrVazio is ordinal 0, so cstrN is 1 and cstrI is 4.
enum TCSitTrib : std::uint8_t { cstrVazio, cstrN, cstrR, cstrS, cstrI };

enum TIdDest : std::uint8_t { idd1, idd2, idd3 };

enum TIndFinal : std::uint8_t { ifin0, ifin1 };

// ipres9 follows ipres5 as ordinal 6.
enum TIndPres : std::uint8_t { ipres0, ipres1, ipres2, ipres3, ipres4, ipres5, ipres9 };

enum TTPag : std::uint8_t {
    tpag01, tpag02, tpag03, tpag04, tpag05,
    tpag10, tpag11, tpag12, tpag13, tpag14, tpag15, tpag16, tpag17, tpag18, tpag19,
    // The ordinal order is not the numeric one: tpag90 is 15, tpag98 is 16 and tpag99 is 17, then
    // codes 20, 21, 22 and 91 follow as ordinals 18 to 21.
    tpag90, tpag98, tpag99, tpag20, tpag21, tpag22, tpag91
};

enum TTBand : std::uint8_t {
    tb01, tb02, tb03, tb04, tb05, tb06, tb07, tb08, tb09, tb10, tb11, tb12, tb13, tb14,
    tb15, tb16, tb17, tb18, tb19, tb20, tb21, tb22, tb23, tb24, tb25, tb26, tb27, tb99,
    // tb99 is ordinal 27, right after tb27, and tbVazio is 255.
    tbVazio = 255
};

enum TTpViaTransp : std::uint8_t {
    // The ordinal is the code minus one: tvt1 is 0 and tvt13 is 12.
    tvt1, tvt2, tvt3, tvt4, tvt5, tvt6, tvt7, tvt8, tvt9, tvt10, tvt11, tvt12, tvt13
};

enum TTpIntermedio : std::uint8_t { tim1, tim2, tim3 };

enum TIndISS : std::uint8_t { iss1, iss2, iss3, iss4, iss5, iss6, iss7 };

// ispVazio is ordinal 0, so isp0 is 1 and isp1 is 2; TIndSomaCOFINSST below follows the same
// layout.
enum TIndSomaPISST : std::uint8_t { ispVazio, isp0, isp1 };

enum TIndSomaCOFINSST : std::uint8_t { iscVazio, isc0, isc1 };

// tau9 (ordinal 5) comes before tau8 (ordinal 6), and there is no tau4.
enum TTpAutor : std::uint8_t { tau1, tau2, tau3, tau5, tau6, tau9, tau8 };

enum TIndOp : std::uint8_t { iop1, iop2, iop3 };

}  // namespace nfe::model

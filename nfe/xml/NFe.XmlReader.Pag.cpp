// cobr and the payments, and infAdic. Payments differ by layout: none before
// 3.0, one pag per payment in 3.x, one pag holding detPag and the change in 4.0.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoDFe.h"
#include "ConversaoNFe.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

namespace {

// Serves both the 3.x pag element and the 4.0 detPag element. The optional card sub-group writes
// into the same payment item.
void LerPagamento(No no, TpagCollectionItem& p) {
    LerCodigo(no, "indPag", p.indPag, CodigoParaIndPag);
    LerCodigo(no, "tPag", p.tPag, CodigoParaTPag);
    Ler(no, "xPag", tvTexto, p.xPag);
    Ler(no, "vPag", tvDecimal2, p.vPag);
    Ler(no, "dPag", tvData, p.dPag);
    Ler(no, tvTexto, {{"CNPJPag", &p.CNPJPag}, {"UFPag", &p.UFPag}});
    if (No card = Filho(no, "card")) {
        LerCodigo(card, "tpIntegra", p.tpIntegra, CodigoParaTpIntegra);
        Ler(card, "CNPJ", tvTexto, p.CNPJ);
        LerCodigo(card, "tBand", p.tBand, CodigoParaTBand);
        Ler(card, tvTexto, {{"cAut", &p.cAut}, {"CNPJReceb", &p.CNPJReceb}, {"idTermPag", &p.idTermPag}});
    }
}

// An observation's field name is its "xCampo" attribute, empty without one.
template <class TItem>
void LerObservacao(No no, TItem& item) {
    const TDFeXmlAttribute* campo = no->Attributes().FindByName("xCampo");
    item.xCampo = campo ? campo->GetValue() : std::string();
    Ler(no, "xTexto", tvTexto, item.xTexto);
}

}  // namespace

// Takes infNFe itself rather than cobr or pag, because the shape of the payment groups depends on
// the layout version.
void TNFeXmlReader::LerGrupoCobrPag(No infNFe) {
    if (!infNFe) return;
    if (No cobr = FilhoLocal(infNFe, "cobr")) {
        if (No fat = FilhoLocal(cobr, "fat")) {
            TFat& f = NFe->cobr.fat;
            Ler(fat, "nFat", tvTexto, f.nFat);
            Ler(fat, tvDecimal2, {{"vOrig", &f.vOrig}, {"vDesc", &f.vDesc}, {"vLiq", &f.vLiq}});
        }
        // The duplicates are cleared first, so the list mirrors the dup children one to one. fat
        // is not cleared, and its fields are written only when fat exists.
        NFe->cobr.dup.Clear();
        for (No dup : Filhos(cobr, "dup")) {
            TDupCollectionItem& d = NFe->cobr.dup.NovoItem();
            Ler(dup, "nDup", tvTexto, d.nDup);
            Ler(dup, "dVenc", tvData, d.dVenc);
            Ler(dup, "vDup", tvDecimal2, d.vDup);
        }
    }

    // Before 3.0 the payments collection is not touched, not even cleared.
    if (Versao() < 3.0) return;
    TpagCollection& pag = NFe->pag;
    // The collection is cleared for both 3.x and 4.0. In 4.0 without a pag group it stays empty
    // and vTroco is not read.
    pag.Clear();
    if (Versao() < 4.0) {
        // In 3.x, each pag sibling under infNFe is one payment.
        for (No p : FilhosLocal(infNFe, "pag")) LerPagamento(p, pag.NovoItem());
        return;
    }
    No grupo = FilhoLocal(infNFe, "pag");
    if (!grupo) return;
    Ler(grupo, "vTroco", tvDecimal2, pag.vTroco);
    // In 4.0, each detPag inside the single pag is one payment.
    for (No p : FilhosLocal(grupo, "detPag")) LerPagamento(p, pag.NovoItem());
}

void TNFeXmlReader::LerGrupoInfAdic(No no) {
    if (!no) return;
    TInfAdic& a = NFe->infAdic;
    Ler(no, tvTexto, {{"infAdFisco", &a.infAdFisco}, {"infCpl", &a.infCpl}});
    // Each list is cleared before filling, so the observations and processes match their children
    // one to one.
    a.obsCont.Clear();
    for (No obs : Filhos(no, "obsCont")) LerObservacao(obs, a.obsCont.NovoItem());
    a.obsFisco.Clear();
    for (No obs : Filhos(no, "obsFisco")) LerObservacao(obs, a.obsFisco.NovoItem());
    a.procRef.Clear();
    for (No proc : Filhos(no, "procRef")) {
        TprocRefCollectionItem& p = a.procRef.NovoItem();
        Ler(proc, "nProc", tvTexto, p.nProc);
        LerCodigo(proc, "indProc", p.indProc, CodigoParaIndProc);
        LerCodigo(proc, "tpAto", p.tpAto, CodigoParaTpAto);
    }
}

}  // namespace nfe::xml

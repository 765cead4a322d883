// The NF-e XML reader: fills a TNFe from the text of one NF-e document, in any
// of its three shapes (a bare NFe, or an nfeProc / procNFe that wraps it with
// the authorisation protocol), for the layouts before 3.0, 3.x and 4.x.
//
// Reading rules every group follows:
// - a single group or value is the first child with exactly that name (a few
//   are found by local name); a repeating group is every such child, in order;
//   element order, unknown elements and occurrence counts are never checked;
// - an absent group changes nothing (except dest, which then marks the
//   recipient as a non-taxpayer); a present group assigns every value it
//   lists, a missing child giving the empty value of its kind;
// - values that only exist from layout 3.0 or 4.0 on are neither read nor
//   assigned for older layouts.
//
// The reader catches nothing: a value that does not convert, or a code outside
// a strict table, raises out of LerDocumento and leaves the model filled up to
// that value.
#pragma once

#include "DFeXmlReader.h"
#include "NFe.Classes.h"

namespace nfe::xml {

class TNFeXmlReader : public TDFeXmlReader {
public:
    // The destination is not owned.
    explicit TNFeXmlReader(nfe::model::TNFe* destino) : NFe(destino) {}

    // Parses TextoXml and fills NFe; returns true whenever it returns.
    // Raises runtime::Exception "Destino não informado, informe a classe
    // [TNFe] de destino." without destination, "Arquivo xml da Nfe não
    // carregado." for an empty text, "Arquivo xml incorreto." without infNFe,
    // "Não encontrei o atributo: Id" / "Não encontrei o atributo: versao".
    bool LerDocumento() override;

    nfe::model::TNFe* NFe;

private:
    using No = const TDFeXmlNode*;

    // The layout version read from infNFe before any group; the gates compare it.
    double Versao() const { return NFe->infNFe.versao; }

    // Document, protocol, identification and parties.
    void LerGrupoProtNFe(No no);
    void LerGrupoInfNFe(No no);
    void LerGrupoIde(No no);
    void LerGrupoNFref(No no);
    void LerGrupoGCompraGov(No no);
    void LerItemGPagAntecipado(No no);
    void LerGrupoEmit(No no);
    void LerGrupoEnderEmit(No no);
    void LerGrupoAvulsa(No no);
    void LerGrupoDest(No no);
    void LerGrupoEnderDest(No no);
    void LerGrupoRetirada(No no);
    void LerGrupoEntrega(No no);
    void LerGrupoAutXML(No no);
    void LerGrupoInfIntermed(No no);
    void LerGrupoExporta(No no);
    void LerGrupoCompra(No no);
    void LerGrupoCana(No no);
    void LerGrupoInfRespTec(No no);
    void LerGrupoInfNFeSupl(No no);
    void LerGrupoAgropecuario(No no);

    // Items and products.
    void LerGrupoDet(No no);
    void LerGrupoProd(nfe::model::TDetCollectionItem& item, No no);
    void LerGrupoDI(nfe::model::TProd& prod, No no);
    void LerGrupoDetExport(nfe::model::TProd& prod, No no);
    void LerGrupoRastro(nfe::model::TProd& prod, No no);
    void LerGrupoVeicProd(nfe::model::TProd& prod, No no);
    void LerGrupoMed(nfe::model::TProd& prod, No no);
    void LerGrupoArma(nfe::model::TProd& prod, No no);
    void LerGrupoComb(nfe::model::TProd& prod, No no);
    void LerGrupoObsItem(nfe::model::TDetCollectionItem& item, No no);
    void LerGrupoDFeReferenciado(nfe::model::TDetCollectionItem& item, No no);

    // Item taxes.
    void LerGrupoImposto(nfe::model::TDetCollectionItem& item, No no);
    void LerGrupoICMS(No icms, const char* variante, nfe::model::TICMS& destino);
    void LerGrupoIS(nfe::model::TgIS& destino, No no);
    void LerGrupoIBSCBS(nfe::model::TIBSCBS& destino, No no);
    void LerGrupoGIBSCBS(nfe::model::TgIBSCBS& destino, No no);
    void LerGrupoGIBSUF(nfe::model::TgIBSUF& destino, No no);
    void LerGrupoGIBSMun(nfe::model::TgIBSMun& destino, No no);
    void LerGrupoGCBS(nfe::model::TgCBS& destino, No no);
    void LerGrupoGDifUF(nfe::model::TgDif& destino, No no);
    void LerGrupoGDif(nfe::model::TgDif& destino, No no);
    void LerGrupoGDevTrib(nfe::model::TgDevTrib& destino, No no);
    void LerGrupoGRed(nfe::model::TgRed& destino, No no);
    void LerGrupoGTribRegular(nfe::model::TgTribRegular& destino, No no);
    void LerGrupoGTribCompraGov(nfe::model::TgTribCompraGov& destino, No no);
    void LerGrupoGIBSCBSMono(nfe::model::TgIBSCBSMono& destino, No no);
    void LerGrupoGMonoPadrao(nfe::model::TgMonoPadrao& destino, No no);
    void LerGrupoGMonoReten(nfe::model::TgMonoReten& destino, No no);
    void LerGrupoGMonoRet(nfe::model::TgMonoRet& destino, No no);
    void LerGrupoGMonoDif(nfe::model::TgMonoDif& destino, No no);
    void LerGrupoGTransfCred(nfe::model::TgTransfCred& destino, No no);
    void LerGrupoGAjusteCompet(nfe::model::TgAjusteCompet& destino, No no);
    void LerGrupoGEstornoCred(nfe::model::TgEstornoCred& destino, No no);
    void LerGrupoGCredPresOper(nfe::model::TgCredPresOper& destino, No no);
    void LerGrupoGIBSCredPres(nfe::model::TgIBSCBSCredPres& destino, No no);
    void LerGrupoGCBSCredPres(nfe::model::TgIBSCBSCredPres& destino, No no);
    void LerGrupoGCredPresIBSZFM(nfe::model::TCredPresIBSZFM& destino, No no);

    // Totals, transport, billing, payment and additional information.
    void LerGrupoTotal(No no);
    void LerGrupoISTot(nfe::model::TISTot& destino, No no);
    void LerGrupoIBSCBSTot(nfe::model::TIBSCBSTot& destino, No no);
    void LerGrupoGIBSTot(nfe::model::TgIBSTot& destino, No no);
    void LerGrupoGIBSUFTot(nfe::model::TgIBSUFTot& destino, No no);
    void LerGrupoGIBSMunTot(nfe::model::TgIBSMunTot& destino, No no);
    void LerGrupoGCBSTot(nfe::model::TgCBSTot& destino, No no);
    void LerGrupoGMonoTot(nfe::model::TgMono& destino, No no);
    void LerGrupoGEstornoCredTot(nfe::model::TgEstornoCred& destino, No no);
    void LerGrupoTransp(No no);
    void LerGrupoVol(No no);
    void LerGrupoCobrPag(No infNFe);
    void LerGrupoInfAdic(No no);
};

}  // namespace nfe::xml

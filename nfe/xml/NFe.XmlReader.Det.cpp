// det: one item of the note, numbered by its position among the items, with
// its product, its taxes, the returned amounts and its observations.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

void TNFeXmlReader::LerGrupoDet(No no) {
    if (!no) return;
    TDetCollectionItem& item = NFe->det.NovoItem();
    // The position, not the "nItem" attribute, numbers the item.
    item.prod.nItem = NFe->det.Count();
    Ler(no, "infAdProd", tvTexto, item.infAdProd);
    LerGrupoProd(item, Filho(no, "prod"));
    LerGrupoImposto(item, Filho(no, "imposto"));
    if (No devol = Filho(no, "impostoDevol")) {
        Ler(devol, "pDevol", tvDecimal2, item.pDevol);
        if (No ipi = Filho(devol, "IPI")) Ler(ipi, "vIPIDevol", tvDecimal2, item.vIPIDevol);
    }
    LerGrupoObsItem(item, Filho(no, "obsItem"));
    Ler(no, "vItem", tvDecimal2, item.vItem);
    LerGrupoDFeReferenciado(item, Filho(no, "DFeReferenciado"));
}

void TNFeXmlReader::LerGrupoObsItem(TDetCollectionItem& item, No no) {
    if (!no) return;
    const auto lerObs = [](No obs, TobsItem& destino) {
        if (!obs) return;
        // Without the attribute the field keeps what it held.
        if (const TDFeXmlAttribute* campo = obs->Attributes().FindByName("xCampo"))
            destino.xCampo = campo->GetValue();
        Ler(obs, "xTexto", tvTexto, destino.xTexto);
    };
    lerObs(Filho(no, "obsCont"), item.obsCont);
    lerObs(Filho(no, "obsFisco"), item.obsFisco);
}

void TNFeXmlReader::LerGrupoDFeReferenciado(TDetCollectionItem& item, No no) {
    if (!no) return;
    Ler(no, "chaveAcesso", tvTexto, item.DFeReferenciado.chaveAcesso);
    Ler(no, "nItem", tvInteiro, item.DFeReferenciado.nItem);
}

}  // namespace nfe::xml

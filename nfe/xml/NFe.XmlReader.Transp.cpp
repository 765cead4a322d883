// transp: the freight mode, the carrier, the ICMS withheld on transport, the
// vehicle, trailers and volumes with their seals.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoNFe.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

namespace {

// Vehicle and trailer groups share this reader: placa, UF and RNTC are assigned as text, a missing
// child giving empty text.
void LerVeiculo(No no, detail::TVeiculoCampos& v) {
    Ler(no, tvTexto, {{"placa", &v.placa}, {"UF", &v.UF}, {"RNTC", &v.RNTC}});
}

}  // namespace

void TNFeXmlReader::LerGrupoTransp(No no) {
    // An absent transp group leaves the model's transport data as it was.
    if (!no) return;
    TTransp& t = NFe->transp;
    LerCodigo(no, "modFrete", t.modFrete, CodigoParaModFrete);
    Ler(no, tvTexto, {{"vagao", &t.vagao}, {"balsa", &t.balsa}});
    if (No tr = Filho(no, "transporta")) {
        TTransporta& c = t.transporta;
        c.CNPJCPF = LerCNPJCPF(tr);
        Ler(tr, tvTexto,
            {{"xNome", &c.xNome}, {"IE", &c.IE}, {"xEnder", &c.xEnder}, {"xMun", &c.xMun}, {"UF", &c.UF}});
    }
    if (No ret = Filho(no, "retTransp")) {
        TretTransp& r = t.retTransp;
        Ler(ret, tvDecimal2,
            {{"vServ", &r.vServ}, {"vBCRet", &r.vBCRet}, {"pICMSRet", &r.pICMSRet}, {"vICMSRet", &r.vICMSRet}});
        Ler(ret, "CFOP", tvTextoNumerico, r.CFOP);
        Ler(ret, "cMunFG", tvInteiro, r.cMunFG);
    }
    if (No veic = Filho(no, "veicTransp")) LerVeiculo(veic, t.veicTransp);
    // Trailers are appended, so the collection is emptied first; otherwise reading into an already
    // filled TNFe would keep the earlier trailers.
    t.reboque.Clear();
    for (No reb : Filhos(no, "reboque")) LerVeiculo(reb, t.reboque.NovoItem());
    // LerGrupoVol appends one item per vol child, so the volumes must be emptied before the loop.
    t.vol.Clear();
    for (No vol : Filhos(no, "vol")) LerGrupoVol(vol);
}

void TNFeXmlReader::LerGrupoVol(No no) {
    if (!no) return;
    // Each call adds a new volume; it relies on LerGrupoTransp having cleared the collection.
    TVolCollectionItem& v = NFe->transp.vol.NovoItem();
    Ler(no, "qVol", tvInteiro, v.qVol);
    Ler(no, tvTexto, {{"esp", &v.esp}, {"marca", &v.marca}, {"nVol", &v.nVol}});
    Ler(no, tvDecimal3, {{"pesoL", &v.pesoL}, {"pesoB", &v.pesoB}});
    v.lacres.Clear();
    // One seal item per lacres child, in document order.
    for (No lacre : Filhos(no, "lacres")) Ler(lacre, "nLacre", tvTexto, v.lacres.NovoItem().nLacre);
}

}  // namespace nfe::xml

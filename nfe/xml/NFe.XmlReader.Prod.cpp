// prod: the product of an item with its repeating and optional groups (import
// declarations, export details, batches, vehicle, medicines, weapons, fuel).
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoDFe.h"
#include "ConversaoNFe.h"
#include "DFe.Conversao.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

// Reads the product of one item. Tags found in every layout are read directly, 4.0-only ones
// behind a version check, and the repeating groups go through their own readers.
void TNFeXmlReader::LerGrupoProd(TDetCollectionItem& item, No no) {
    if (!no) return;
    TProd& p = item.prod;
    Ler(no, tvTexto,
        {{"cProd", &p.cProd}, {"cEAN", &p.cEAN}, {"cBarra", &p.cBarra}, {"xProd", &p.xProd},
         {"NCM", &p.NCM}, {"CEST", &p.CEST}});
    // indEscala, CNPJFab, cBenef and gCred are read only for a 4.0 layout.
    if (Versao() >= 4.0) {
        LerCodigo(no, "indEscala", p.indEscala, CodigoParaIndEscala);
        Ler(no, tvTexto, {{"CNPJFab", &p.CNPJFab}, {"cBenef", &p.cBenef}});
        for (No cred : Filhos(no, "gCred")) {
            TCredPresumidoCollectionItem& c = p.gCred.NovoItem();
            // Each gCred child is read through LerValorTipado on its FilhoLocal children and
            // converted with ComoTexto or ComoDecimal, instead of through Ler.
            c.cCredPresumido = LerValorTipado(FilhoLocal(cred, "cCredPresumido"), tvTexto).ComoTexto();
            c.pCredPresumido = LerValorTipado(FilhoLocal(cred, "pCredPresumido"), tvDecimal4).ComoDecimal();
            c.vCredPresumido = LerValorTipado(FilhoLocal(cred, "vCredPresumido"), tvDecimal2).ComoDecimal();
        }
    }
    LerCodigo(no, "tpCredPresIBSZFM", p.tpCredPresIBSZFM, CodigoParaTpCredPresIBSZFM);
    Ler(no, "EXTIPI", tvTexto, p.EXTIPI);
    // The CFOP is read as numeric text and handed to DefinirCFOP, not assigned to a field
    // directly.
    p.DefinirCFOP(Texto(no, "CFOP", tvTextoNumerico));
    Ler(no, "uCom", tvTexto, p.uCom);
    Ler(no, "qCom", tvDecimal4, p.qCom);
    // Unit values use ten decimals, while quantities use four and totals two.
    Ler(no, "vUnCom", tvDecimal10, p.vUnCom);
    Ler(no, "vProd", tvDecimal2, p.vProd);
    Ler(no, tvTexto, {{"cEANTrib", &p.cEANTrib}, {"cBarraTrib", &p.cBarraTrib}, {"uTrib", &p.uTrib}});
    Ler(no, "qTrib", tvDecimal4, p.qTrib);
    Ler(no, "vUnTrib", tvDecimal10, p.vUnTrib);
    Ler(no, tvDecimal2, {{"vFrete", &p.vFrete}, {"vSeg", &p.vSeg}, {"vDesc", &p.vDesc}, {"vOutro", &p.vOutro}});
    LerCodigo(no, "indTot", p.indTot, CodigoParaIndTot);
    Ler(no, tvTexto,
        {{"xPed", &p.xPed}, {"nItemPed", &p.nItemPed}, {"nRECOPI", &p.nRECOPI}, {"nFCI", &p.nFCI}});
    LerCodigo(no, "indBemMovelUsado", p.indBemMovelUsado, CodigoParaIndicadorEx);
    // The text of each NVE child becomes one item.
    for (No nve : Filhos(no, "NVE")) p.NVE.NovoItem().NVE = LerValorTipado(nve, tvTexto).ComoTexto();

    // Each repeating group is cleared before its readers append to it, so after a reread each list
    // matches the XML children one to one.
    p.DI.Clear();
    for (No di : Filhos(no, "DI")) LerGrupoDI(p, di);
    p.detExport.Clear();
    for (No exp : Filhos(no, "detExport")) LerGrupoDetExport(p, exp);
    p.rastro.Clear();
    for (No rastro : Filhos(no, "rastro")) LerGrupoRastro(p, rastro);
    // veicProd and comb are single optional groups. Their readers return when Filho gives a null
    // node.
    LerGrupoVeicProd(p, Filho(no, "veicProd"));
    p.med.Clear();
    for (No med : Filhos(no, "med")) LerGrupoMed(p, med);
    p.arma.Clear();
    for (No arma : Filhos(no, "arma")) LerGrupoArma(p, arma);
    LerGrupoComb(p, Filho(no, "comb"));
}

// Appends one import declaration to prod.DI and then fills its additions.
void TNFeXmlReader::LerGrupoDI(TProd& prod, No no) {
    if (!no) return;
    TDICollectionItem& di = prod.DI.NovoItem();
    Ler(no, "nDI", tvTexto, di.nDI);
    Ler(no, "dDI", tvData, di.dDI);
    Ler(no, tvTexto, {{"xLocDesemb", &di.xLocDesemb}, {"UFDesemb", &di.UFDesemb}});
    Ler(no, "dDesemb", tvData, di.dDesemb);
    // tpViaTransp and tpIntermedio are taken as integer text and mapped with Converter through
    // their code tables.
    di.tpViaTransp = Converter(CodigoParaTpViaTransp, InteiroComoTexto(no, "tpViaTransp"));
    Ler(no, "vAFRMM", tvDecimal2, di.vAFRMM);
    di.tpIntermedio = Converter(CodigoParaTpIntermedio, InteiroComoTexto(no, "tpIntermedio"));
    di.CNPJCPF = LerCNPJCPF(no);
    Ler(no, tvTexto, {{"UFTerceiro", &di.UFTerceiro}, {"cExportador", &di.cExportador}});

    // The additions are cleared per declaration, so each DI holds only its own adi children.
    di.adi.Clear();
    for (No adi : Filhos(no, "adi")) {
        TAdiCollectionItem& a = di.adi.NovoItem();
        Ler(adi, tvInteiro, {{"nAdicao", &a.nAdicao}, {"nSeqAdic", &a.nSeqAdic}});
        Ler(adi, "cFabricante", tvTexto, a.cFabricante);
        Ler(adi, "vDescDI", tvDecimal2, a.vDescDI);
        Ler(adi, "nDraw", tvTexto, a.nDraw);
    }
}

void TNFeXmlReader::LerGrupoDetExport(TProd& prod, No no) {
    if (!no) return;
    TdetExportCollectionItem& e = prod.detExport.NovoItem();
    Ler(no, "nDraw", tvTexto, e.nDraw);
    // exportInd is optional. Without it, only nDraw is filled.
    if (No ind = Filho(no, "exportInd")) {
        Ler(ind, tvTexto, {{"nRE", &e.nRE}, {"chNFe", &e.chNFe}});
        Ler(ind, "qExport", tvDecimal4, e.qExport);
    }
}

void TNFeXmlReader::LerGrupoRastro(TProd& prod, No no) {
    if (!no) return;
    TRastroCollectionItem& r = prod.rastro.NovoItem();
    Ler(no, "nLote", tvTexto, r.nLote);
    // The batch quantity uses three decimals.
    Ler(no, "qLote", tvDecimal3, r.qLote);
    Ler(no, tvData, {{"dFab", &r.dFab}, {"dVal", &r.dVal}});
    Ler(no, "cAgreg", tvTexto, r.cAgreg);
}

void TNFeXmlReader::LerGrupoVeicProd(TProd& prod, No no) {
    if (!no) return;
    TveicProd& v = prod.veicProd;
    LerCodigo(no, "tpOp", v.tpOp, CodigoParaTpOp);
    Ler(no, tvTexto,
        {{"chassi", &v.chassi}, {"cCor", &v.cCor}, {"xCor", &v.xCor}, {"pot", &v.pot}, {"cilin", &v.cilin},
         {"pesoL", &v.pesoL}, {"pesoB", &v.pesoB}, {"nSerie", &v.nSerie}, {"tpComb", &v.tpComb},
         {"nMotor", &v.nMotor}, {"CMT", &v.CMT}, {"dist", &v.dist}});
    Ler(no, tvInteiro, {{"anoMod", &v.anoMod}, {"anoFab", &v.anoFab}});
    Ler(no, "tpPint", tvTexto, v.tpPint);
    Ler(no, tvInteiro, {{"tpVeic", &v.tpVeic}, {"espVeic", &v.espVeic}});
    Ler(no, "VIN", tvTexto, v.VIN);
    LerCodigo(no, "condVeic", v.condVeic, CodigoParaCondVeic);
    Ler(no, tvTexto, {{"cMod", &v.cMod}, {"cCorDENATRAN", &v.cCorDENATRAN}});
    Ler(no, tvInteiro, {{"lota", &v.lota}, {"tpRest", &v.tpRest}});
}

void TNFeXmlReader::LerGrupoMed(TProd& prod, No no) {
    if (!no) return;
    TMedCollectionItem& m = prod.med.NovoItem();
    Ler(no, tvTexto, {{"cProdANVISA", &m.cProdANVISA}, {"xMotivoIsencao", &m.xMotivoIsencao}, {"nLote", &m.nLote}});
    Ler(no, "qLote", tvDecimal3, m.qLote);
    Ler(no, tvData, {{"dFab", &m.dFab}, {"dVal", &m.dVal}});
    Ler(no, "vPMC", tvDecimal2, m.vPMC);
}

void TNFeXmlReader::LerGrupoArma(TProd& prod, No no) {
    if (!no) return;
    TArmaCollectionItem& a = prod.arma.NovoItem();
    LerCodigo(no, "tpArma", a.tpArma, CodigoParaTpArma);
    Ler(no, tvTexto, {{"nSerie", &a.nSerie}, {"nCano", &a.nCano}, {"descr", &a.descr}});
}

void TNFeXmlReader::LerGrupoComb(TProd& prod, No no) {
    if (!no) return;
    TComb& c = prod.comb;
    Ler(no, "cProdANP", tvInteiro, c.cProdANP);
    Ler(no, "qMixGN", tvDecimal4, c.qMixGN);
    Ler(no, "descANP", tvTexto, c.descANP);
    Ler(no, tvDecimal4, {{"pGLP", &c.pGLP}, {"pGNn", &c.pGNn}, {"pGNi", &c.pGNi}});
    Ler(no, "vPart", tvDecimal2, c.vPart);
    Ler(no, "CODIF", tvTextoNumerico, c.CODIF);
    Ler(no, "qTemp", tvDecimal4, c.qTemp);
    // This capital-C tag fills the fuel's own UFCons. The lower-case tag on the next line fills
    // the field inside ICMSCons.
    Ler(no, "UFCons", tvTexto, c.UFCons);
    // The lower-case tag of older layouts fills the consumption state of
    // ICMSCons; a present ICMSCons group replaces it below.
    Ler(no, "UFcons", tvTexto, c.ICMSCons.UFCons);
    if (No cide = Filho(no, "CIDE")) {
        Ler(cide, tvDecimal4, {{"qBCProd", &c.CIDE.qBCProd}, {"vAliqProd", &c.CIDE.vAliqProd}});
        Ler(cide, "vCIDE", tvDecimal2, c.CIDE.vCIDE);
    }
    // The pump readings vEncIni and vEncFin use three decimals.
    if (No enc = Filho(no, "encerrante")) {
        Tencerrante& e = c.encerrante;
        Ler(enc, tvInteiro, {{"nBico", &e.nBico}, {"nBomba", &e.nBomba}, {"nTanque", &e.nTanque}});
        Ler(enc, tvDecimal3, {{"vEncIni", &e.vEncIni}, {"vEncFin", &e.vEncFin}});
    }
    Ler(no, "pBio", tvDecimal4, c.pBio);
    // origComb is reached through a pointer, and each origComb child appends one item to it.
    for (No orig : Filhos(no, "origComb")) {
        TorigCombCollectionItem& o = c.origComb->NovoItem();
        LerCodigo(orig, "indImport", o.indImport, CodigoParaIndImport);
        Ler(orig, "cUFOrig", tvInteiro, o.cUFOrig);
        Ler(orig, "pOrig", tvDecimal4, o.pOrig);
    }
    if (No icms = Filho(no, "ICMSComb")) {
        TICMSComb& i = c.ICMSComb;
        Ler(icms, tvDecimal2,
            {{"vBCICMS", &i.vBCICMS}, {"vICMS", &i.vICMS}, {"vBCICMSST", &i.vBCICMSST}, {"vICMSST", &i.vICMSST}});
    }
    if (No inter = Filho(no, "ICMSInter")) {
        TICMSInter& i = c.ICMSInter;
        Ler(inter, tvDecimal2, {{"vBCICMSSTDest", &i.vBCICMSSTDest}, {"vICMSSTDest", &i.vICMSSTDest}});
    }
    // ICMSCons is read after UFcons, so its UFCons replaces the earlier value. For example, UFcons
    // SP together with an ICMSCons holding UFCons RJ ends as RJ.
    if (No cons = Filho(no, "ICMSCons")) {
        TICMSCons& i = c.ICMSCons;
        Ler(cons, tvDecimal2, {{"vBCICMSSTCons", &i.vBCICMSSTCons}, {"vICMSSTCons", &i.vICMSSTCons}});
        Ler(cons, "UFCons", tvTexto, i.UFCons);
    }
}

}  // namespace nfe::xml

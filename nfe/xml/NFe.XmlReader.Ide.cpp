// ide: the identification of the note, with the documents it references, the
// government purchase and the advance payments.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoDFe.h"
#include "ConversaoNFe.h"
#include "DFe.Conversao.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

void TNFeXmlReader::LerGrupoIde(No no) {
    if (!no) return;
    TIde& ide = NFe->ide;
    Ler(no, "cUF", tvInteiro, ide.cUF);
    Ler(no, "cNF", tvInteiro, ide.cNF);
    // This check runs after the read, so a cNF that ends up as 0 is stored as -2 and any other
    // value is kept. For example, <cNF>0</cNF> gives -2, while 12345678 stays 12345678.
    if (ide.cNF == 0) ide.cNF = -2;
    Ler(no, "natOp", tvTexto, ide.natOp);
    // Read in every layout: a 4.0 ide has no indPag, whose empty code is ipNenhum.
    LerCodigo(no, "indPag", ide.indPag, CodigoParaIndPag);
    Ler(no, tvInteiro, {{"mod", &ide.mod}, {"serie", &ide.serie}, {"nNF", &ide.nNF}});
    // From 3.0 on the issue and exit dates carry their time; before, the time
    // of exit has a tag of its own.
    if (Versao() >= 3.0) {
        // From 3.0 on, the two date fields also take their time from these tags. hSaiEnt is not
        // read in this branch, so ide.hSaiEnt keeps its earlier value.
        Ler(no, tvDataHora, {{"dhEmi", &ide.dEmi}, {"dhSaiEnt", &ide.dSaiEnt}});
    } else {
        Ler(no, tvData, {{"dEmi", &ide.dEmi}, {"dSaiEnt", &ide.dSaiEnt}});
        Ler(no, "hSaiEnt", tvHora, ide.hSaiEnt);
    }
    Ler(no, "dPrevEntrega", tvData, ide.dPrevEntrega);
    LerCodigo(no, "tpNF", ide.tpNF, CodigoParaTpNF);
    // idDest exists only from 3.0. In a 2.x note the field is not touched.
    if (Versao() >= 3.0) LerCodigo(no, "idDest", ide.idDest, CodigoParaIdDest);
    Ler(no, tvInteiro, {{"cMunFG", &ide.cMunFG}, {"cMunFGIBS", &ide.cMunFGIBS}});
    LerCodigo(no, "tpImp", ide.tpImp, CodigoParaTpImp);
    LerCodigo(no, "tpEmis", ide.tpEmis, CodigoParaTpEmis);
    Ler(no, "cDV", tvInteiro, ide.cDV);
    LerCodigo(no, "tpAmb", ide.tpAmb, CodigoParaTpAmb);
    LerCodigo(no, "finNFe", ide.finNFe, CodigoParaFinNFe);
    // The debit and credit note types are read only for a 4.0 layout.
    if (Versao() >= 4.0) {
        LerCodigo(no, "tpNFDebito", ide.tpNFDebito, CodigoParaTpNFDebito);
        LerCodigo(no, "tpNFCredito", ide.tpNFCredito, CodigoParaTpNFCredito);
    }
    if (Versao() >= 3.0) {
        LerCodigo(no, "indFinal", ide.indFinal, CodigoParaIndFinal);
        LerCodigo(no, "indPres", ide.indPres, CodigoParaIndPres);
    }
    if (Versao() >= 4.0) LerCodigo(no, "indIntermed", ide.indIntermed, CodigoParaIndIntermed);
    LerCodigo(no, "procEmi", ide.procEmi, CodigoParaProcEmi);
    Ler(no, "verProc", tvTexto, ide.verProc);
    Ler(no, "dhCont", tvDataHora, ide.dhCont);
    Ler(no, "xJust", tvTexto, ide.xJust);

    // Each NFref child appends one referenced-document item, in document order.
    for (No ref : Filhos(no, "NFref")) LerGrupoNFref(ref);
    // Filho yields a null node when gCompraGov is missing, and LerGrupoGCompraGov then returns at
    // once.
    LerGrupoGCompraGov(Filho(no, "gCompraGov"));
    // Each refNFe under gPagAntecipado adds one advance-payment item. Nothing is added when the
    // group is absent.
    if (No antecipado = Filho(no, "gPagAntecipado"))
        for (No ref : Filhos(antecipado, "refNFe")) LerItemGPagAntecipado(ref);
}

void TNFeXmlReader::LerGrupoNFref(No no) {
    if (!no) return;
    // The item is created before any tag is read. An NFref with none of the known children
    // therefore still adds an empty item.
    TNFrefCollectionItem& item = NFe->ide.NFref.NovoItem();
    Ler(no, tvTextoNumerico, {{"refNFe", &item.refNFe}, {"refNFeSig", &item.refNFeSig}});

    // Each kind of reference fills its own sub-record of the same item, so every kind present in
    // the XML is kept.
    if (No nf = Filho(no, "refNF")) {
        TRefNF& r = item.refNF;
        Ler(nf, "cUF", tvInteiro, r.cUF);
        Ler(nf, tvTextoNumerico, {{"AAMM", &r.AAMM}, {"CNPJ", &r.CNPJ}});
        Ler(nf, tvInteiro, {{"mod", &r.mod}, {"serie", &r.serie}, {"nNF", &r.nNF}});
    }
    if (No nfp = Filho(no, "refNFP")) {
        TRefNFP& r = item.refNFP;
        Ler(nfp, "cUF", tvInteiro, r.cUF);
        Ler(nfp, "AAMM", tvTextoNumerico, r.AAMM);
        r.CNPJCPF = LerCNPJCPF(nfp);
        Ler(nfp, "IE", tvTextoNumerico, r.IE);
        // mod goes through InteiroComoTexto into a text field, whereas the refNF branch reads its
        // mod with Ler as an integer.
        r.mod = InteiroComoTexto(nfp, "mod");
        Ler(nfp, tvInteiro, {{"serie", &r.serie}, {"nNF", &r.nNF}});
    }
    Ler(no, "refCTe", tvTextoNumerico, item.refCTe);
    if (No ecf = Filho(no, "refECF")) {
        TRefECF& r = item.refECF;
        // The ECF model is mapped through the CodigoParaModECF table, not stored as text.
        LerCodigo(ecf, "mod", r.mod, CodigoParaModECF);
        Ler(ecf, tvTexto, {{"nECF", &r.nECF}, {"nCOO", &r.nCOO}});
    }
}

void TNFeXmlReader::LerGrupoGCompraGov(No no) {
    if (!no) return;
    TgCompraGov& g = NFe->ide.gCompraGov;
    LerCodigo(no, "tpEnteGov", g.tpEnteGov, CodigoParaTpEnteGov);
    Ler(no, "pRedutor", tvDecimal4, g.pRedutor);
    LerCodigo(no, "tpOperGov", g.tpOperGov, CodigoParaTpOperGov);
}

void TNFeXmlReader::LerItemGPagAntecipado(No no) {
    if (!no) return;
    // The key is kept as the parser gives it, blanks included.
    NFe->ide.gPagAntecipado.NovoItem().refNFe = no->GetText();
}

}  // namespace nfe::xml

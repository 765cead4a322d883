// The smaller document groups: supplementary data of consumer notes, export,
// purchase, sugar-cane supply and agricultural products.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoNFe.h"

#include <string>

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

namespace {

// Removes only the first occurrence of the mark and leaves the text unchanged when the mark is
// absent; for example "<![CDATA[abc]]>" becomes "abc]]>" after the first mark and "abc" after the
// second.
void RemoverPrimeira(std::string& texto, std::string_view marca) {
    const auto pos = texto.find(marca);
    if (pos != std::string::npos) texto.erase(pos, marca.size());
}

}  // namespace

void TNFeXmlReader::LerGrupoInfNFeSupl(No no) {
    if (!no) return;
    TinfNFeSupl& s = NFe->infNFeSupl;
    Ler(no, "qrCode", tvTexto, s.qrCode);
    // The QR code text can still carry the CDATA markers as literal characters, so the opening
    // mark and then the closing mark are cut from the already read text; a marker that appears a
    // second time stays in place.
    RemoverPrimeira(s.qrCode, "<![CDATA[");
    RemoverPrimeira(s.qrCode, "]]>");
    Ler(no, "urlChave", tvTexto, s.urlChave);
}

void TNFeXmlReader::LerGrupoExporta(No no) {
    if (!no) return;
    TExporta& e = NFe->exporta;
    // Each tag missing from a present group reads as an empty string, so all five fields are
    // overwritten together.
    Ler(no, tvTexto,
        {{"UFEmbarq", &e.UFEmbarq}, {"xLocEmbarq", &e.xLocEmbarq}, {"UFSaidaPais", &e.UFSaidaPais},
         {"xLocExporta", &e.xLocExporta}, {"xLocDespacho", &e.xLocDespacho}});
}

void TNFeXmlReader::LerGrupoCompra(No no) {
    if (!no) return;
    TCompra& c = NFe->compra;
    Ler(no, tvTexto, {{"xNEmp", &c.xNEmp}, {"xPed", &c.xPed}, {"xCont", &c.xCont}});
}

void TNFeXmlReader::LerGrupoCana(No no) {
    if (!no) return;
    Tcana& c = NFe->cana;
    Ler(no, tvTexto, {{"safra", &c.safra}, {"ref", &c.ref}});
    Ler(no, tvDecimal10, {{"qTotMes", &c.qTotMes}, {"qTotAnt", &c.qTotAnt}, {"qTotGer", &c.qTotGer}});
    Ler(no, tvDecimal2, {{"vFor", &c.vFor}, {"vTotDed", &c.vTotDed}, {"vLiqFor", &c.vLiqFor}});

    // Both lists are emptied before they are filled, so reading a second cane group replaces the
    // days and deductions rather than adding to them.
    c.forDia.Clear();
    for (No dia : Filhos(no, "forDia")) {
        TForDiaCollectionItem& item = c.forDia.NovoItem();
        // The day is required; a missing attribute converts like any text
        // that is not an integer.
        const TDFeXmlAttribute* atributo = dia->Attributes().FindByName("dia");
        item.dia = runtime::StrToInt(atributo ? atributo->GetValue() : std::string());
        Ler(dia, "qtde", tvDecimal10, item.qtde);
    }
    c.deduc.Clear();
    for (No deduc : Filhos(no, "deduc")) {
        TDeducCollectionItem& item = c.deduc.NovoItem();
        Ler(deduc, "xDed", tvTexto, item.xDed);
        Ler(deduc, "vDed", tvDecimal2, item.vDed);
    }
}

void TNFeXmlReader::LerGrupoAgropecuario(No no) {
    if (!no) return;
    Tagropecuario& a = NFe->agropecuario;
    // Children here are found by local name, so a prefixed tag still matches; each "defensivo"
    // adds one item to the list.
    for (No def : Filhos(no, "defensivo")) {
        TdefensivoCollectionItem& item = a.defensivo.NovoItem();
        item.nReceituario = LerValorTipado(FilhoLocal(def, "nReceituario"), tvTexto).ComoTexto();
        item.CPFRespTec = LerValorTipado(FilhoLocal(def, "CPFRespTec"), tvTexto).ComoTexto();
    }
    // Without a "guiaTransito" child every guide field keeps what it held.
    if (No guia = FilhoLocal(no, "guiaTransito")) {
        TguiaTransito& g = a.guiaTransito;
        g.UFGuia = LerValorTipado(FilhoLocal(guia, "UFGuia"), tvTexto).ComoTexto();
        g.tpGuia = CodigoParaTpGuia(LerValorTipado(FilhoLocal(guia, "tpGuia"), tvTexto).ComoTexto());
        g.serieGuia = LerValorTipado(FilhoLocal(guia, "serieGuia"), tvTexto).ComoTexto();
        // The number is read as an integer and written back as text, so "00123" is stored as "123"
        // and a missing tag as "0".
        g.nGuia = std::to_string(LerValorTipado(FilhoLocal(guia, "nGuia"), tvInteiro).ComoInteiro());
    }
}

}  // namespace nfe::xml

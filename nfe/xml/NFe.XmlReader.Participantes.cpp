// The parties of the note: issuer, issuing tax office, recipient, pick-up and
// delivery places, parties allowed to obtain the XML, intermediary and the
// technical responsible.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoDFe.h"
#include "ConversaoNFe.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

namespace {

// Every address of the note has these tags; none of them can fail to read.
void LerCamposEndereco(No no, detail::TEnderecoCampos& e) {
    Ler(no, tvTexto, {{"xLgr", &e.xLgr}, {"nro", &e.nro}, {"xCpl", &e.xCpl}, {"xBairro", &e.xBairro}});
    Ler(no, "cMun", tvInteiro, e.cMun);
    Ler(no, tvTexto, {{"xMun", &e.xMun}, {"UF", &e.UF}});
    Ler(no, tvInteiro, {{"CEP", &e.CEP}, {"cPais", &e.cPais}});
    Ler(no, tvTexto, {{"xPais", &e.xPais}, {"fone", &e.fone}});
}

// The issuer's and the recipient's addresses fall back to Brazil when the
// country is missing.
void LerEndereco(No no, detail::TEnderecoCampos& e) {
    LerCamposEndereco(no, e);
    if (e.cPais == 0) e.cPais = 1058;
    if (e.xPais.empty()) e.xPais = "BRASIL";
}

// Pick-up and delivery places: the party, the address (no country default
// here) and the contact.
void LerLocal(const TDFeXmlReader& leitor, No no, detail::TLocalCampos& l) {
    l.CNPJCPF = leitor.LerCNPJCPF(no);
    Ler(no, "xNome", tvTexto, l.xNome);
    LerCamposEndereco(no, l);
    Ler(no, tvTexto, {{"email", &l.email}, {"IE", &l.IE}});
}

}  // namespace

void TNFeXmlReader::LerGrupoEmit(No no) {
    if (!no) return;
    TEmit& e = NFe->emit;
    e.CNPJCPF = LerCNPJCPF(no);
    Ler(no, tvTexto,
        {{"xNome", &e.xNome}, {"xFant", &e.xFant}, {"IE", &e.IE}, {"IEST", &e.IEST}, {"IM", &e.IM},
         {"CNAE", &e.CNAE}});
    LerCodigo(no, "CRT", e.CRT, CodigoParaCRT);
    LerGrupoEnderEmit(Filho(no, "enderEmit"));
}

void TNFeXmlReader::LerGrupoEnderEmit(No no) {
    if (!no) return;
    LerEndereco(no, NFe->emit.enderEmit);
}

void TNFeXmlReader::LerGrupoAvulsa(No no) {
    if (!no) return;
    TAvulsa& a = NFe->avulsa;
    // CNPJ is a plain child here, not the CNPJ-or-CPF choice.
    Ler(no, tvTexto,
        {{"CNPJ", &a.CNPJ}, {"xOrgao", &a.xOrgao}, {"matr", &a.matr}, {"xAgente", &a.xAgente},
         {"fone", &a.fone}, {"UF", &a.UF}, {"nDAR", &a.nDAR}});
    Ler(no, "dEmi", tvData, a.dEmi);
    Ler(no, "vDAR", tvDecimal2, a.vDAR);
    Ler(no, "repEmi", tvTexto, a.repEmi);
    Ler(no, "dPag", tvData, a.dPag);
}

void TNFeXmlReader::LerGrupoDest(No no) {
    TDest& d = NFe->dest;
    if (!no) {
        // A note without recipient is a sale to a non-taxpayer.
        d.indIEDest = TindIEDest::inNaoContribuinte;
        return;
    }
    d.CNPJCPF = LerCNPJCPF(no);
    if (Versao() >= 3.0) Ler(no, "idEstrangeiro", tvTexto, d.idEstrangeiro);
    Ler(no, "xNome", tvTexto, d.xNome);
    if (Versao() >= 3.0) LerCodigo(no, "indIEDest", d.indIEDest, CodigoParaIndIEDest);
    Ler(no, tvTexto, {{"IE", &d.IE}, {"ISUF", &d.ISUF}});
    if (Versao() >= 3.0) Ler(no, "IM", tvTexto, d.IM);
    Ler(no, "email", tvTexto, d.email);
    LerGrupoEnderDest(Filho(no, "enderDest"));
}

void TNFeXmlReader::LerGrupoEnderDest(No no) {
    if (!no) return;
    LerEndereco(no, NFe->dest.enderDest);
}

void TNFeXmlReader::LerGrupoRetirada(No no) {
    if (!no) return;
    LerLocal(*this, no, NFe->retirada);
}

void TNFeXmlReader::LerGrupoEntrega(No no) {
    if (!no) return;
    LerLocal(*this, no, NFe->entrega);
}

void TNFeXmlReader::LerGrupoAutXML(No no) {
    if (!no) return;
    NFe->autXML.NovoItem().CNPJCPF = LerCNPJCPF(no);
}

void TNFeXmlReader::LerGrupoInfIntermed(No no) {
    if (!no) return;
    TinfIntermed& i = NFe->infIntermed;
    Ler(no, tvTexto, {{"CNPJ", &i.CNPJ}, {"idCadIntTran", &i.idCadIntTran}});
}

void TNFeXmlReader::LerGrupoInfRespTec(No no) {
    if (!no) return;
    TinfRespTec& r = NFe->infRespTec;
    Ler(no, tvTexto, {{"CNPJ", &r.CNPJ}, {"xContato", &r.xContato}, {"email", &r.email}, {"fone", &r.fone}});
    Ler(no, "idCSRT", tvInteiro, r.idCSRT);
    Ler(no, "hashCSRT", tvTexto, r.hashCSRT);
}

}  // namespace nfe::xml

// The document walk: the three document shapes, the protocol, the two
// mandatory attributes of infNFe and the order in which its groups are read.
#include "NFe.XmlReader.h"

#include "NFe.XmlReader.Campos.h"

#include "ConversaoDFe.h"
#include "UtilGeral.h"

namespace nfe::xml {

using namespace nfe::model;
using namespace leitura;

bool TNFeXmlReader::LerDocumento() {
    if (!NFe) throw runtime::Exception("Destino não informado, informe a classe [TNFe] de destino.");
    if (TextoVazio(TextoXml)) throw runtime::Exception("Arquivo xml da Nfe não carregado.");

    Documento.ReleaseRoot();
    Documento.ParseXml(TextoXml);

    No raiz = Documento.Root();
    No documento = raiz;
    if (raiz) {
        const std::string nome = raiz->GetNodeName();
        if (nome == "nfeProc" || nome == "procNFe") {
            // A wrapper carries one note; a second would be dropped unread, as
            // when two files lost the "<" that parts them.
            const TDFeXmlNodeArray notas = Filhos(raiz, "NFe");
            if (notas.size() > 1) throw runtime::Exception("O " + nome + " contém mais de uma NFe");
            LerGrupoProtNFe(Filho(raiz, "protNFe"));
            documento = notas.empty() ? nullptr : notas.front();
        }
    }
    // A protocol wrapper without its NFe holds only the protocol.
    if (!documento) return true;

    No infNFe = Filho(documento, "infNFe");
    if (!infNFe) throw runtime::Exception("Arquivo xml incorreto.");

    const TDFeXmlAttribute* id = infNFe->Attributes().FindByName("Id");
    if (!id) throw runtime::Exception("Não encontrei o atributo: Id");
    NFe->infNFe.Id = id->GetValue();

    const TDFeXmlAttribute* versao = infNFe->Attributes().FindByName("versao");
    if (!versao) throw runtime::Exception("Não encontrei o atributo: versao");
    // The version decides which tags are read, so one that does not read is
    // refused, quoted as written rather than as the conversion normalised it.
    const std::string versaoEscrita = versao->GetValue();
    try {
        NFe->infNFe.versao = TextoParaDecimal(versaoEscrita);
    } catch (const runtime::EConvertError&) {
        RecusarValorDoCampo("versao", runtime::SInvalidFloat, versaoEscrita);
    }

    LerGrupoInfNFe(infNFe);

    LerGrupoInfNFeSupl(Filho(documento, "infNFeSupl"));
    LerAssinatura(Filho(documento, "Signature"), NFe->Signature);
    return true;
}

void TNFeXmlReader::LerGrupoInfNFe(No no) {
    if (!no) return;
    LerGrupoIde(Filho(no, "ide"));
    LerGrupoEmit(Filho(no, "emit"));
    LerGrupoAvulsa(Filho(no, "avulsa"));
    LerGrupoDest(Filho(no, "dest"));
    LerGrupoRetirada(Filho(no, "retirada"));
    LerGrupoEntrega(Filho(no, "entrega"));
    for (No aut : Filhos(no, "autXML")) LerGrupoAutXML(aut);
    for (No det : Filhos(no, "det")) LerGrupoDet(det);
    LerGrupoTotal(Filho(no, "total"));
    LerGrupoTransp(Filho(no, "transp"));
    LerGrupoCobrPag(no);
    LerGrupoInfIntermed(Filho(no, "infIntermed"));
    LerGrupoInfAdic(Filho(no, "infAdic"));
    LerGrupoExporta(Filho(no, "exporta"));
    LerGrupoCompra(Filho(no, "compra"));
    LerGrupoCana(Filho(no, "cana"));
    LerGrupoInfRespTec(Filho(no, "infRespTec"));
    LerGrupoAgropecuario(Filho(no, "agropecuario"));
}

void TNFeXmlReader::LerGrupoProtNFe(No no) {
    No inf = FilhoLocal(no, "infProt");
    if (!inf) return;
    TProcNFe& p = NFe->procNFe;
    LerCodigo(inf, "tpAmb", p.tpAmb, CodigoParaTpAmb);
    Ler(inf, "verAplic", tvTexto, p.verAplic);
    Ler(inf, "chNFe", tvTexto, p.chNFe);
    Ler(inf, "dhRecbto", tvDataHora, p.dhRecbto);
    Ler(inf, "nProt", tvTexto, p.nProt);
    Ler(inf, "digVal", tvTexto, p.digVal);
    Ler(inf, "cStat", tvInteiro, p.cStat);
    Ler(inf, "xMotivo", tvTexto, p.xMotivo);
    Ler(inf, "cMsg", tvInteiro, p.cMsg);
    Ler(inf, "xMsg", tvTexto, p.xMsg);
}

}  // namespace nfe::xml

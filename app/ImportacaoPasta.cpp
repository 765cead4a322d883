#include "ImportacaoPasta.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "CodePage.h"
#include "NFe.Classes.h"
#include "NFeNotasFiscais.h"
#include "RunTime.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using runtime::Exception;

// An item is identified by its note's access key and its position in the note:
// number, series and model repeat across issuers.
const char* const SqlItemGravado = "SELECT ID FROM IMPORTACAO_NOTAS WHERE CHAVE_ACESSO = :cha AND SEQUENCIA = :seq";

// File names come from the file system and causes may quote file bytes; either
// may be in the single-byte code page of the machine that wrote them.
std::string EmUtf8(const std::string& texto) { return runtime::Utf8Valido(texto) ? texto : runtime::DFeStr(texto); }

// The mask "*.xml" as the directory search of the system's home platform
// applies it: without regard to letter case.
bool CasaMascaraXml(const std::string& nome) {
    constexpr std::string_view extensao = ".xml";
    if (nome.size() < extensao.size()) return false;
    const std::string_view fim = std::string_view(nome).substr(nome.size() - extensao.size());
    for (std::size_t i = 0; i < extensao.size(); ++i) {
        char c = fim[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extensao[i]) return false;
    }
    return true;
}

class TExecucao {
public:
    TExecucao(const std::function<void(const std::string&)>& log, platform::TDbQuery& query,
              nfe::xml::TNotasFiscais& notas)
        : Log(log), Query(query), NotasFiscais(notas) {}

    // Steps every matching file of the folder; the first failure ends the walk.
    void ImportarArquivos(const std::string& pasta) {
        std::error_code erro;
        int contagem = 0;
        for (fs::directory_iterator it(fs::path(pasta), erro), fim; !erro && it != fim; it.increment(erro)) {
            const std::string nome = it->path().filename().string();
            if (!CasaMascaraXml(nome)) continue;
            std::error_code semTipo;
            if (it->is_directory(semTipo)) continue;
            ++contagem;
            Log("Importando n-" + std::to_string(contagem));
            NotasFiscais.Limpar();
            ImportarArquivo(it->path(), nome);
        }
        if (erro) throw runtime::Exception("Não foi possível ler a pasta " + EmUtf8(pasta) + ": " + EmUtf8(erro.message()));
    }

private:
    void ImportarArquivo(const fs::path& caminho, const std::string& nome) {
        try {
            RecusarArquivoGrande(caminho);
            NotasFiscais.CarregarArquivo(caminho.string(), false);
            // A file without any document fails here with the collection's index error.
            NotasFiscais.ObterItem(0);
            for (int i = 0; i < NotasFiscais.Count(); ++i) ImportarDocumento(NotasFiscais.ObterItem(i).NFe);
        } catch (const std::exception& e) {
            throw runtime::Exception("Erro no arquivo " + EmUtf8(nome) + ": " + EmUtf8(e.what()));
        }
    }

    // A path whose size cannot be read is left to the loading, which names the cause.
    static void RecusarArquivoGrande(const fs::path& caminho) {
        std::error_code erro;
        const std::uintmax_t tamanho = fs::file_size(caminho, erro);
        if (!erro && tamanho > TamanhoMaximoArquivoNFe)
            throw runtime::Exception("Arquivo de " + std::to_string(tamanho) + " bytes excede o limite de " +
                            std::to_string(TamanhoMaximoArquivoNFe / (1024 * 1024)) + " MB de um arquivo de NF-e");
    }

    void ImportarDocumento(const nfe::model::TNFe& nfe) {
        const std::string chave = nfe::model::ChaveAcessoDoId(nfe.infNFe.Id);
        for (int i = 0; i < nfe.det.Count(); ++i) {
            const nfe::model::TProd& prod = nfe.det.ObterItem(i).prod;
            if (!ItemGravado(chave, prod.nItem)) Inserir(nfe, chave, prod);
        }
    }

    bool ItemGravado(const std::string& chave, int nItem) {
        Query.Close();
        Query.SQL().SetText(SqlItemGravado);
        Query.ParamByName("cha").SetAsString(chave);
        Query.ParamByName("seq").SetAsInteger(nItem);
        Query.Open();
        return !Query.IsEmpty();
    }

    void Inserir(const nfe::model::TNFe& nfe, const std::string& chave, const nfe::model::TProd& prod) {
        Query.Close();
        Query.SQL().SetText(SqlInsercaoItem);
        DefinirParametrosDoItem(Query, nfe, chave, prod);
        Query.ExecSQL();
    }

    const std::function<void(const std::string&)>& Log;
    platform::TDbQuery& Query;
    nfe::xml::TNotasFiscais& NotasFiscais;
};

}  // namespace

const char* const SqlInsercaoItem =
    "INSERT INTO IMPORTACAO_NOTAS (   NUMERO_NOTA, SERIE, DATA_EMISSAO, CHAVE_ACESSO, SEQUENCIA,   CODIGO_PRODUTO, "
    "DESCRICAO_PRODUTO, NCM_PRODUTO, EXTIPI_PRODUTO,   VALOR_LIQUIDO, CFOP, MODELO,MONO) VALUES (   :num, :ser, :dat, "
    ":cha, :seq, :cod, :des, :ncm, :ext, :val, :cfop, :mod, :MONO)";

void DefinirParametrosDoItem(platform::TDbQuery& query, const nfe::model::TNFe& nfe, const std::string& chave,
                             const nfe::model::TProd& prod) {
    query.ParamByName("num").SetAsInteger(nfe.ide.nNF);
    query.ParamByName("ser").SetAsString(std::to_string(nfe.ide.serie));
    query.ParamByName("dat").SetAsDate(nfe.ide.dEmi);
    query.ParamByName("cha").SetAsString(chave);
    query.ParamByName("mod").SetAsInteger(nfe.ide.mod);
    query.ParamByName("seq").SetAsInteger(prod.nItem);
    query.ParamByName("cod").SetAsString(prod.cProd);
    query.ParamByName("des").SetAsString(prod.xProd);
    query.ParamByName("ncm").SetAsString(prod.NCM);
    query.ParamByName("ext").SetAsString(prod.EXTIPI);
    query.ParamByName("val").SetAsFloat(prod.vProd.ToDouble());
    query.ParamByName("cfop").SetAsString(prod.CFOP);
    query.ParamByName("MONO").SetAsString("N");
}

void ImportarPasta(platform::TSelectDirectoryDialog& SelectDirectoryDialog1,
                   const std::function<void(const std::string&)>& Log, platform::TDbConnection& conexao,
                   platform::TDbQuery& QueryImportacao, nfe::xml::TNotasFiscais& NotasFiscais) {
    if (!SelectDirectoryDialog1.Execute()) return;

    std::string pasta = SelectDirectoryDialog1.FileName;
    if (pasta.empty() || pasta.back() != fs::path::preferred_separator) pasta += fs::path::preferred_separator;
    Log(EmUtf8(pasta));

    std::optional<std::string> falha;
    {
        // The outcome's message box comes after the run, with the normal cursor.
        platform::TWaitCursor espera;
        conexao.StartTransaction();
        try {
            TExecucao(Log, QueryImportacao, NotasFiscais).ImportarArquivos(pasta);
            conexao.Commit();
        } catch (const std::exception& e) {
            conexao.Rollback();
            falha = "Erro crítico. Operação abortada: " + EmUtf8(e.what());
        }
    }
    platform::ShowMessage(falha ? *falha : std::string("Processamento concluído!"));
}

}  // namespace app

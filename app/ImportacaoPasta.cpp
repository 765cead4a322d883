#include "ImportacaoPasta.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "CodePage.h"
#include "NFe.Classes.h"
#include "NFeNotasFiscais.h"
#include "RunTime.h"
#include "TextRoutines.h"

// After the NF-e headers: Qt's keyword macro "emit" would empty the model's field
// of that name.
#include <QString>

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

struct TArquivo {
    fs::path Caminho;
    std::string Nome;
    std::u16string Ordem;
};

// The name as NTFS orders a folder: in UTF-16, each code unit upper-cased on its
// own by the one-to-one Unicode mapping, as the volume's case table does (a code
// unit of a surrogate pair, or one whose capital lies beyond the first plane,
// stays as it is).
std::u16string ChaveDeOrdem(const std::string& nome) {
    const std::string utf8 = EmUtf8(nome);
    const QString texto = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::u16string chave;
    chave.reserve(static_cast<std::size_t>(texto.size()));
    for (const QChar c : texto) {
        const char32_t maiuscula = QChar::toUpper(static_cast<char32_t>(c.unicode()));
        chave.push_back(c.isSurrogate() || maiuscula > 0xFFFF ? c.unicode() : static_cast<char16_t>(maiuscula));
    }
    return chave;
}

// The folder's matching files in the order Windows lists them, so that a folder
// imports alike on every machine: which copy of a note is stored, and the order
// of the progress lines, do not hang on how the file system keeps its entries.
// Names equal but for case follow their bytes, so no two files tie.
std::vector<TArquivo> ArquivosEmOrdem(const std::string& pasta) {
    std::vector<TArquivo> arquivos;
    std::error_code erro;
    for (fs::directory_iterator it(fs::path(pasta), erro), fim; !erro && it != fim; it.increment(erro)) {
        std::string nome = it->path().filename().string();
        if (!CasaMascaraXml(nome)) continue;
        std::error_code semTipo;
        if (it->is_directory(semTipo)) continue;
        std::u16string ordem = ChaveDeOrdem(nome);
        arquivos.push_back({it->path(), std::move(nome), std::move(ordem)});
    }
    if (erro) throw runtime::Exception("Não foi possível ler a pasta " + EmUtf8(pasta) + ": " + EmUtf8(erro.message()));
    std::sort(arquivos.begin(), arquivos.end(), [](const TArquivo& a, const TArquivo& b) {
        return a.Ordem != b.Ordem ? a.Ordem < b.Ordem : a.Nome < b.Nome;
    });
    return arquivos;
}

// "%.2f" with "." whatever the locale; the buffer holds the widest double.
std::string VersaoDoLeiaute(double versao) {
    char texto[400];
    return std::string(texto, std::to_chars(texto, texto + sizeof texto, versao, std::chars_format::fixed, 2).ptr);
}

// The reports select by issue date, a note's items are found by its key, and the
// summaries group by CFOP and NCM: a note whose rows would be lost or misplaced
// there is refused rather than stored. Each cause quotes the text as the note
// holds it. The note's access key, read once for the check and the rows.
std::string ChaveDaNotaVerificada(const nfe::model::TNFe& nfe) {
    // The reader leaves the date 0 when the field its layout version reads
    // (dhEmi from 3.00 on, dEmi before, as the reader chooses) is missing or empty.
    if (nfe.ide.dEmi == 0)
        throw runtime::Exception("Nota sem data de emissão: a versão " + VersaoDoLeiaute(nfe.infNFe.versao) +
                                 " do leiaute a lê de " + (nfe.infNFe.versao >= 3.0 ? "dhEmi" : "dEmi") +
                                 ", que falta ou está vazio");
    std::optional<std::string> chave = nfe::model::ChaveAcessoExataDoId(nfe.infNFe.Id);
    if (!chave)
        throw runtime::Exception("Id \"" + runtime::MessageQuote(nfe.infNFe.Id) +
                                 "\" não dá uma chave de acesso de 44 dígitos");
    for (int i = 0; i < nfe.det.Count(); ++i) {
        const nfe::model::TProd& prod = nfe.det.ObterItem(i).prod;
        const std::string item = "Item " + std::to_string(prod.nItem) + ": ";
        if (prod.CFOP.size() != 4 || !nfe::model::TextoNumerico(prod.CFOP))
            throw runtime::Exception(item + "CFOP \"" + runtime::MessageQuote(prod.CFOP) + "\" não tem 4 dígitos");
        if (!prod.NCM.empty() && ((prod.NCM.size() != 2 && prod.NCM.size() != 8) || !nfe::model::TextoNumerico(prod.NCM)))
            throw runtime::Exception(item + "NCM \"" + runtime::MessageQuote(prod.NCM) +
                                     "\" não tem 2 nem 8 dígitos");
    }
    return std::move(*chave);
}

class TExecucao {
public:
    TExecucao(const std::function<void(const std::string&)>& log, platform::TDbQuery& query,
              nfe::xml::TNotasFiscais& notas)
        : Log(log), Query(query), NotasFiscais(notas) {}

    // Steps every matching file of the folder, in name order; the first failure
    // ends the walk.
    void ImportarArquivos(const std::string& pasta) {
        int contagem = 0;
        for (const TArquivo& arquivo : ArquivosEmOrdem(pasta)) {
            ++contagem;
            Log("Importando n-" + std::to_string(contagem));
            NotasFiscais.Limpar();
            ImportarArquivo(arquivo.Caminho, arquivo.Nome);
        }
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
        const std::string chave = ChaveDaNotaVerificada(nfe);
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

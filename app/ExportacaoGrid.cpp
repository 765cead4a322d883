#include "ExportacaoGrid.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "DbGridModel.h"
#include "DbQuery.h"
#include "Dialogs.h"
#include "SpreadErrors.h"
#include "SpreadFormat.h"
#include "SpreadReaderWriter.h"
#include "Spreadsheet.h"

namespace app {

namespace {

namespace ss = spreadsheet::model;

// The grid stops following the dataset while the body is read, and follows it
// again on every way out.
class TControlesDesligados {
public:
    explicit TControlesDesligados(platform::TDbQuery& dados) : FDados(dados) { FDados.DisableControls(); }
    ~TControlesDesligados() { FDados.EnableControls(); }
    TControlesDesligados(const TControlesDesligados&) = delete;
    TControlesDesligados& operator=(const TControlesDesligados&) = delete;

private:
    platform::TDbQuery& FDados;
};

// The writer only logs a workbook larger than the format holds and then drops
// what does not fit; the export never reads that log, so it would report a
// success with rows missing. Refused here, before anything is built or opened.
void ExigirQueCaiba(ss::TsWorkbook& livro, std::int64_t linhas, std::int64_t colunas) {
    const ss::TsFormatLimits limites = livro.CreateWriter(static_cast<std::int32_t>(ss::sfOOXML))->SizeLimits();
    if (linhas > limites.MaxRows)
        throw ss::ESpreadsheetWriter(ss::Format(spreadsheet::xlsx::SMaxRowsExceeded, linhas, limites.MaxRows));
    if (colunas > limites.MaxCols)
        throw ss::ESpreadsheetWriter(ss::Format(spreadsheet::xlsx::SMaxColsExceeded, colunas, limites.MaxCols));
}

}  // namespace

void ExportarGrid(platform::TDBGrid& grid, const std::string& arquivo) {
    platform::TDbQuery* dados = grid.DataSet();
    if (!dados || !dados->Active() || dados->IsEmpty()) {
        platform::ShowMessage("O Grid está vazio ou não possui fonte de dados.");
        return;
    }
    platform::TDbGridModel& colunas = grid.Columns();
    const int nColunas = colunas.ColumnCount();

    auto livro = std::make_unique<ss::TsWorkbook>();
    ExigirQueCaiba(*livro, static_cast<std::int64_t>(dados->RecordCount()) + 1, nColunas);
    ss::TsWorksheet* folha = livro->NewWorksheet("Dados_Exportados", false);

    for (int i = 0; i < nColunas; ++i) {
        folha->SetTextAt(0, static_cast<std::uint32_t>(i), colunas.ColumnTitle(i));
        folha->SetFontStyleAt(0, static_cast<std::uint32_t>(i), ss::TsFontStyles{ss::fsbBold});
    }

    {
        TControlesDesligados desligados(*dados);
        // Each column's field is looked up once; the fields follow the current record.
        std::vector<const platform::TDbField*> campos(static_cast<std::size_t>(nColunas), nullptr);
        for (int i = 0; i < nColunas; ++i) {
            const std::string& campo = colunas.ColumnFieldName(i);
            if (!campo.empty()) campos[static_cast<std::size_t>(i)] = &dados->FieldByName(campo);
        }
        dados->First();
        std::uint32_t linha = 1;
        while (!dados->Eof()) {
            for (int i = 0; i < nColunas; ++i) {
                if (const platform::TDbField* campo = campos[static_cast<std::size_t>(i)])
                    folha->SetTextAt(linha, static_cast<std::uint32_t>(i), campo->AsString());
            }
            ++linha;
            dados->Next();
        }
    }

    livro->WriteToFile(arquivo, static_cast<std::int32_t>(ss::sfOOXML), true);
    platform::ShowMessage("Arquivo Excel \"" + arquivo + "\" gerado com sucesso!");
    // A save that had to change a cell (a text cut at the cell limit, invalid
    // characters replaced) is never reported as a plain success.
    const std::string registro = livro->LogText();
    if (!registro.empty()) platform::ShowMessage(registro);
}

}  // namespace app

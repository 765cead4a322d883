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

// The grid stops following the dataset while the save walks it, and follows
// it again on every way out, with the dataset past its last record as a walk
// to the end leaves it (also when the save stopped half-way).
class TPercurso {
public:
    explicit TPercurso(platform::TDbQuery& dados) : FDados(dados) { FDados.DisableControls(); }
    // The way out of a save that succeeded: an error of the dataset here (a
    // closed dataset, a listener of the grid) is the export's error.
    void Concluir() {
        FDados.Last();
        FAtivo = false;
        FDados.EnableControls();
    }
    // Only on the way out of an error: that error is the one the user must
    // see, so neither step may raise over it (nor end the program).
    ~TPercurso() {
        if (!FAtivo) return;
        try {
            FDados.Last();
        } catch (...) {
        }
        try {
            FDados.EnableControls();
        } catch (...) {
        }
    }
    TPercurso(const TPercurso&) = delete;
    TPercurso& operator=(const TPercurso&) = delete;

private:
    platform::TDbQuery& FDados;
    bool FAtivo = true;
};

}  // namespace

// The writer only logs a workbook larger than the format holds and then drops
// what does not fit; the export never reads that log, so it would report a
// success with rows missing. Refused before anything is built or opened.
void ExigirQueCaiba(std::int64_t linhas, std::int64_t colunas) {
    ss::TsWorkbook livro;
    const ss::TsFormatLimits limites = livro.CreateWriter(static_cast<std::int32_t>(ss::sfOOXML))->SizeLimits();
    if (linhas > limites.MaxRows)
        throw ss::ESpreadsheetWriter(ss::Format(spreadsheet::xlsx::SMaxRowsExceeded, linhas, limites.MaxRows));
    if (colunas > limites.MaxCols)
        throw ss::ESpreadsheetWriter(ss::Format(spreadsheet::xlsx::SMaxColsExceeded, colunas, limites.MaxCols));
}

void ExportarGrid(platform::TDBGrid& grid, const std::string& arquivo) {
    platform::TDbQuery* dados = grid.DataSet();
    if (!dados || !dados->Active() || dados->IsEmpty()) {
        platform::ShowMessage("O Grid está vazio ou não possui fonte de dados.");
        return;
    }
    std::string registro;
    {
        platform::TWaitCursor espera;
        platform::TDbGridModel& colunas = grid.Columns();
        const int nColunas = colunas.ColumnCount();
        const std::int64_t nLinhas = static_cast<std::int64_t>(dados->RecordCount()) + 1;

        ExigirQueCaiba(nLinhas, nColunas);
        auto livro = std::make_unique<ss::TsWorkbook>();
        // The sheet is filled as the writer writes it (virtual mode): no cell is
        // held in the model, so the export's memory does not grow with the grid.
        livro->Options.Include(ss::boVirtualMode);
        ss::TsWorksheet* folha = livro->NewWorksheet("Dados_Exportados", false);

        // Each column's field is looked up once; the fields follow the current record.
        std::vector<const platform::TDbField*> campos(static_cast<std::size_t>(nColunas), nullptr);
        bool algumCampo = false;
        for (int i = 0; i < nColunas; ++i) {
            const std::string& campo = colunas.ColumnFieldName(i);
            if (campo.empty()) continue;
            campos[static_cast<std::size_t>(i)] = &dados->FieldByName(campo);
            algumCampo = true;
        }

        // The same file as a sheet of text cells gives: the bold header format,
        // an empty text as an empty cell, a column without a field as no cell, and
        // (with no field at all) no body rows.
        ss::TCell negrito;
        folha->SetFontStyleOfCell(&negrito, ss::TsFontStyles{ss::fsbBold});
        ss::TCell padrao;
        folha->VirtualRowCount = static_cast<std::uint32_t>(algumCampo ? nLinhas : 1);
        folha->VirtualColCount = static_cast<std::uint32_t>(nColunas);
        // The column record of the last column gives the sheet the grid's columns,
        // which the writer's column list follows; it holds nothing else.
        if (nColunas > 0) folha->ObtainColRecord(static_cast<std::uint32_t>(nColunas - 1));

        TPercurso percurso(*dados);
        std::uint32_t linhaAtual = 0;  // the sheet row of the current record
        folha->OnWriteCellData = [&](ss::TsWorksheet*, std::uint32_t linha, std::uint32_t coluna,
                                     ss::TsVirtualCellValue& valor, ss::TCell*& estilo) {
            const auto i = static_cast<std::size_t>(coluna);
            if (linha == 0) {
                std::string titulo = colunas.ColumnTitle(static_cast<int>(coluna));
                if (!titulo.empty()) valor = std::move(titulo);
                estilo = &negrito;
                return;
            }
            // The writer asks row after row, each from its first column.
            while (linhaAtual < linha) {
                if (linhaAtual == 0)
                    dados->First();
                else
                    dados->Next();
                ++linhaAtual;
            }
            if (dados->Eof() || !campos[i]) return;
            std::string texto = campos[i]->AsString();
            if (texto.empty())
                estilo = &padrao;
            else
                valor = std::move(texto);
        };
        livro->WriteToFile(arquivo, static_cast<std::int32_t>(ss::sfOOXML), true);
        percurso.Concluir();
        registro = livro->LogText();
    }
    platform::ShowMessage("Arquivo Excel \"" + arquivo + "\" gerado com sucesso!");
    // A save that had to change a cell (a text cut at the cell limit, invalid
    // characters replaced) is never reported as a plain success.
    if (!registro.empty()) platform::ShowMessage(registro);
}

}  // namespace app

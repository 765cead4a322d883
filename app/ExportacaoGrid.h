// The grid export every report screen carries: what a data-aware grid shows goes
// into a new .xlsx workbook in the working directory, one worksheet
// "Dados_Exportados", a bold header row of the grid's column titles, then one row
// per record of the grid's dataset with every value as text (its plain text form,
// not its display format).
//
// Messages (through the dialog seam):
//   "O Grid está vazio ou não possui fonte de dados."   no dataset, never opened or empty; no file
//   "Arquivo Excel \"<name>\" gerado com sucesso!"      after the save
//   the workbook's error log                             after that, when the save changed a cell
//                                                        (a text cut at the cell limit, invalid
//                                                        characters replaced)
// Errors are not caught: a grid that does not fit a sheet (spreadsheet::ESpreadsheetWriter
// with the writer's texts, before any file is opened), a target that cannot be written
// and every other save error reach the caller after the workbook is freed and the
// dataset's controls are enabled again; no success message is shown then. The dataset
// is left past its last record. After a failed save, an error of the dataset while it
// is put there and its controls enabled (a closed dataset, a listener of the grid) is
// dropped: the save's error is the one that reaches the caller; after a save that
// succeeded, such an error reaches the caller in place of the success message.
//
// The sheet is filled while the writer writes it (the workbook's virtual mode), so no
// cell is held in memory; the file is byte for byte the one a workbook built cell by
// cell (a text cell per value, the header made bold) gives. The wait cursor is up from
// the start of the work to the end of the save, never under a message box or the
// error dialog.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class TDBGrid;
}

namespace app {

void ExportarGrid(platform::TDBGrid& grid, const std::string& arquivo);

// The export's refusal of a grid that a sheet cannot hold: rows counts the header,
// so 1,048,576 rows and 16,384 columns fit; raises ESpreadsheetWriter with the
// writer's "This workbook contains %d rows, but the selected file format does not
// support more than %d rows." (or its column form).
void ExigirQueCaiba(std::int64_t linhas, std::int64_t colunas);

}  // namespace app

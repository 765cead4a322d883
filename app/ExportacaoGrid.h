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
// is left past its last record.
#pragma once

#include <string>

namespace platform {
class TDBGrid;
}

namespace app {

void ExportarGrid(platform::TDBGrid& grid, const std::string& arquivo);

}  // namespace app

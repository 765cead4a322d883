// Helpers shared by the Spreadsheet.*.cpp files only; not part of the model's
// interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Spreadsheet.h"
#include "SpreadUtils.Internal.h"

namespace spreadsheet::model::internal {


// Names compared as Unicode text without regard to case: each code point of
// the two UTF-8 texts is case-folded (simple folding) and compared; a byte that
// is not well-formed UTF-8 only equals the same byte.
bool SameTextFolded(std::string_view a, std::string_view b);
// Only 'A'..'Z' and 'a'..'z' are folded.
using detail::SameTextAscii;

// A "file:" URI as a local file name with the platform's path delimiters:
// the authority, when it names a host, becomes a "//host" prefix; a path of the
// form "/C:/..." loses its leading slash; %XX escapes are decoded; a query or
// fragment is not part of the file name.
std::string FileURIToLocalPath(std::string_view uri);

// Puts a value into a cell: the formula goes, `assign` stores the value (and
// whatever goes with it), the content type is set and the change told.
template <typename Assign>
void StoreValue(TsWorksheet& sheet, TCell* cell, TCellContentType type, Assign&& assign) {
    if (!cell) return;
    sheet.DropFormulaOf(cell);
    assign(*cell);
    cell->ContentType = type;
    sheet.NotifyCellChanged(cell->Row, cell->Col);
}

// The row-and-column form of a setter: the cell is obtained, set and returned.
template <typename Set>
TCell* SetAt(TsWorksheet& sheet, std::uint32_t row, std::uint32_t col, Set&& set) {
    TCell* cell = sheet.ObtainCell(row, col);
    set(cell);
    return cell;
}

// The display text of a number or date-time cell.
std::string NumberCellText(const TsWorkbook& workbook, const TCell& cell,
                           const runtime::TFormatSettings& settings);
// The number-format item of TsWorkbook::CellFormatAsText.
std::string NumberFormatItemText(const TsWorkbook& workbook, const TsCellFormat& format);

}  // namespace spreadsheet::model::internal

// Clipboard exchange: the active sheet's selection written to a stream as a
// small workbook in any registered format, and such a stream pasted back at
// the selection. Kept apart from the other copying operations because it needs
// the format registry's save and read operations, which the library of the
// file formats defines.
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {

void TsWorkbook::ExportSelectionToStream(TStream* stream, std::int32_t formatId, TsStreamParams params) {
    // Without a stream or an active sheet nothing is written and the stream position is left as it
    // was.
    if (!stream || !ActiveWorksheet) return;
    const TsWorksheet& active = *ActiveWorksheet;
    TsWorkbook clip;
    TsWorksheet* sheet = clip.NewWorksheet(active.Name, false);
    // Each selected range is walked over the cells that exist; a merged cell is replaced by its
    // base, which may lie outside the selection and is copied once for each cell of its block.
    for (const TsCellRange& range : active.Selection)
        for (TCell* cell : active.Cells.EnumerateRange(range.Row1, range.Col1, range.Row2, range.Col2)) {
            // A merged block travels as its merge base, at the base's place.
            const TCell* source = TsWorksheet::CellIsMerged(cell) ? active.MergeBaseOf(cell) : cell;
            if (source) sheet->CloneCellInto(source, sheet->ObtainCell(source->Row, source->Col));
        }
    // The selection and active cell travel with the data, so an import can place the cells
    // relative to them.
    sheet->ReplaceSelection(active.Selection);
    if (!active.Selection.empty())
        sheet->SetActiveCell(active.Selection.front().Row1, active.Selection.front().Col1);
    clip.WriteToStream(*stream, formatId, params + TsStreamParams{TsStreamParam::spClipboard});
    // For CSV, one zero byte is written after the text that WriteToStream produced.
    if (formatId == static_cast<std::int32_t>(TsSpreadsheetFormat::sfCSV)) {
        const char zero = 0;
        stream->WriteBuffer(&zero, 1);
    }
    // The stream is rewound so a reader starts at its beginning.
    stream->SetPosition(0);
}

void TsWorkbook::ImportFromStreamAtSelection(TStream* stream, std::int32_t formatId,
                                             TsCopyOperation operation, TsStreamParams params,
                                             bool transposed) {
    (void)transposed;  // no step uses it
    // Missing stream, missing active sheet or cxNone make the import a no-op.
    if (!stream || !ActiveWorksheet || operation == cxNone) return;
    TsWorkbook clip;
    // boReadFormulas is set so formula cells arrive as formulas, which the cxFormula and cxCell
    // operations need.
    clip.Options.Include(boReadFormulas);
    clip.ReadFromStream(*stream, formatId, {}, params + TsStreamParams{TsStreamParam::spClipboard});
    TsWorksheet* source = clip.WorksheetAt(0);
    if (!source) return;
    TsWorksheet& target = *ActiveWorksheet;

    const auto apply = [&](const TCell* cell, std::int64_t row, std::int64_t col) {
        // Positions are signed 64-bit so a shift can go below zero; any cell landing before row or
        // column 0, or at or beyond RowColNone, is skipped.
        if (row < 0 || col < 0 || row >= RowColNone || col >= RowColNone) return;
        TCell* to = target.ObtainCell(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col));
        switch (operation) {
            case cxFormat: target.CloneFormatOnly(cell, to); break;
            case cxValue: target.CloneValueInto(cell, to); break;
            case cxFormula: target.CloneFormulaInto(cell, to); break;
            case cxCell: target.CloneCellInto(cell, to); break;
            case cxNone: break;
        }
    };
    // The source cells are collected first: pasting may add cells to its sheet
    // only when source and target are one, which they never are here.
    std::vector<const TCell*> cells;
    for (TCell* cell : source->Cells.EnumerateAll()) cells.push_back(cell);

    // A selection of exactly one single cell anchors the paste at the active cell; anything else
    // tiles the source block over each selected range.
    const bool oneCell = target.Selection.size() == 1 &&
                         target.Selection[0].Row1 == target.Selection[0].Row2 &&
                         target.Selection[0].Col1 == target.Selection[0].Col2;
    if (oneCell) {
        // The offset makes the source's active cell land on the target's: source active B2 (1,1)
        // and target active D5 (4,3) give (3,2), so source C3 (2,2) goes to (5,4), E6.
        const std::int64_t dRow = std::int64_t{target.ActiveCellRow} - source->ActiveCellRow;
        const std::int64_t dCol = std::int64_t{target.ActiveCellCol} - source->ActiveCellCol;
        for (const TCell* cell : cells) apply(cell, cell->Row + dRow, cell->Col + dCol);
        std::vector<TsCellRange> moved;
        // The source selection is shifted by the same offset and becomes the target's selection.
        for (const TsCellRange& r : source->Selection)
            moved.push_back({static_cast<std::uint32_t>(r.Row1 + dRow), static_cast<std::uint32_t>(r.Col1 + dCol),
                             static_cast<std::uint32_t>(r.Row2 + dRow), static_cast<std::uint32_t>(r.Col2 + dCol)});
        target.ReplaceSelection(moved);
        std::uint32_t row = source->ActiveCellRow;
        std::uint32_t col = source->ActiveCellCol;
        // If the source's active cell has row or column 0, the bottom-right corner of its last
        // selected range is used instead.
        if ((row == 0 || col == 0) && !source->Selection.empty()) {
            row = source->Selection.back().Row2;
            col = source->Selection.back().Col2;
        }
        if (row != RowColNone && col != RowColNone)
            target.SetActiveCell(static_cast<std::uint32_t>(row + dRow), static_cast<std::uint32_t>(col + dCol));
        return;
    }
    if (cells.empty()) return;
    const std::uint32_t firstRow = source->FirstUsedRow(true);
    const std::uint32_t firstCol = source->FirstUsedColumn(true);
    // Height and width of the used block are computed in 64 bits so the +1 cannot overflow.
    const std::uint64_t height = std::uint64_t{source->LastUsedRow(true)} - firstRow + 1;
    const std::uint64_t width = std::uint64_t{source->LastUsedColumn(true)} - firstCol + 1;
    // Each target range is filled with copies of the block at steps of its height and width,
    // clipped at the range's end: a block of 2 rows over target rows 0–4 starts copies at rows 0,
    // 2 and 4, and of the last copy only its first row fits.
    for (const TsCellRange& range : target.Selection)
        for (std::uint64_t r = range.Row1; r <= range.Row2; r += height)
            for (std::uint64_t c = range.Col1; c <= range.Col2; c += width)
                for (const TCell* cell : cells) {
                    const std::uint64_t row = r + (cell->Row - firstRow);
                    const std::uint64_t col = c + (cell->Col - firstCol);
                    if (row <= range.Row2 && col <= range.Col2)
                        apply(cell, static_cast<std::int64_t>(row), static_cast<std::int64_t>(col));
                }
}

}  // namespace spreadsheet::model

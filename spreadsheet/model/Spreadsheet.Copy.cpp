// Copying cells, formats, values and formulas (also into another workbook),
// erasing and deleting cells, the selection and the active cell.
#include <cstring>

#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {

namespace {

// The index in `target` of a font like `font` (in the given position), added
// when the target has none.
int FontIndexIn(TsWorkbook& target, const TsFont& font, TsFontVertPosition position) {
    const int index = target.FindFont(font.FontName, font.Size, font.Style, font.Color, position);
    return index >= 0 ? index : target.AddFont(font.FontName, font.Size, font.Style, font.Color, position);
}

TsWorkbook* WorkbookOf(const TCell* cell) {
    return cell && cell->Worksheet ? cell->Worksheet->Workbook : nullptr;
}

// The positions of the cells that exist inside the ranges, collected first so
// the caller may change the tree.
std::vector<std::pair<std::uint32_t, std::uint32_t>> CellPositionsIn(
    const TsCells& cells, const std::vector<TsCellRange>& ranges) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> positions;
    for (const TsCellRange& range : ranges)
        for (TCell* cell : cells.EnumerateRange(range.Row1, range.Col1, range.Row2, range.Col2))
            positions.emplace_back(cell->Row, cell->Col);
    return positions;
}

}  // namespace

// ---------------------------------------------------------------------------
// Copying

void TsWorksheet::CloneCellInto(const TCell* source, TCell* destination) {
    if (!source || !destination || source == destination) return;
    const TsWorksheet* sourceSheet = source->Worksheet;
    {
        TsCounterLock lock(Workbook->NotificationLock);
        // The merge goes first: MergeRange refuses a block that overlaps a
        // merged range of this sheet before it changes anything, so a refused
        // copy leaves the destination whole (and, raising inside the lock,
        // sends no notification).
        // A block that would run past the sheet's last row or column stops
        // there, instead of wrapping round to index 0 and merging nearly the
        // whole sheet.
        const auto blockEnd = [](std::uint32_t first, std::uint32_t span) {
            return span > RowColNone - 1 - first ? RowColNone - 1 : first + span;
        };
        std::uint32_t r1, c1, r2, c2;
        if (sourceSheet && sourceSheet->CellIsMergeBase(source) &&
            sourceSheet->MergedRangeOf(source, r1, c1, r2, c2))
            MergeRange(destination->Row, destination->Col, blockEnd(destination->Row, r2 - r1),
                       blockEnd(destination->Col, c2 - c1));

        // What the destination carried of its own goes next, so that no
        // comment, link, formula or merge flag is left without its record, nor
        // a record without its flag.
        DropCommentOf(destination);
        DropHyperlinkOf(destination);
        DropFormulaOf(destination);
        const std::uint32_t row = destination->Row;
        const std::uint32_t col = destination->Col;
        TsWorksheet* sheet = destination->Worksheet;
        const bool merged = destination->Flags.Contains(cfMerged);
        *destination = *source;
        destination->Row = row;
        destination->Col = col;
        destination->Worksheet = sheet;
        destination->Flags.Exclude(TsCellFlags{cfHasComment, cfHyperlink, cfMerged});
        if (merged) destination->Flags.Include(cfMerged);

        CloneFormulaInto(source, destination);
        CloneFormatInto(source, destination);

        if (sourceSheet) {
            if (TsWorksheet::CellHasComment(source))
                SetCommentInCell(destination, sourceSheet->CommentTextOf(source));
            if (const TsHyperlink* link = sourceSheet->LookupHyperlink(source))
                SetHyperlinkInCell(destination, link->Target, link->Tooltip);
        }

        const TsWorkbook* sourceBook = WorkbookOf(source);
        if (sourceBook && source->ContentType == cctUTF8String) {
            for (TsRichTextParam& run : destination->RichText)
                if (const TsFont* font = sourceBook->FontAt(run.FontIndex))
                    run.FontIndex = FontIndexIn(*Workbook, *font, font->Position);
        }
    }
    NotifyCellChanged(destination->Row, destination->Col);
    NotifyCellFontChanged(destination->Row, destination->Col);
}

TCell* TsWorksheet::CloneCellTo(std::uint32_t sourceRow, std::uint32_t sourceCol,
                                TsWorksheet* sourceSheet, std::uint32_t destRow,
                                std::uint32_t destCol) {
    const TCell* source = (sourceSheet ? sourceSheet : this)->LookupCell(sourceRow, sourceCol);
    TCell* destination = ObtainCell(destRow, destCol);
    CloneCellInto(source, destination);
    NotifyCellChanged(destRow, destCol);
    NotifyCellFontChanged(destRow, destCol);
    return destination;
}

void TsWorksheet::CloneFormatInto(const TCell* source, TCell* destination) {
    if (!source || !destination) return;
    TsWorkbook* sourceBook = WorkbookOf(source);
    TsWorkbook* targetBook = WorkbookOf(destination);
    if (!sourceBook || !targetBook || sourceBook == targetBook) {
        destination->FormatIndex = source->FormatIndex;
        return;
    }
    // Into another workbook the indexes mean nothing: the font and the number
    // format are found or added there by what they are.
    TsCellFormat format;
    sourceBook->CopyCellFormat(source->FormatIndex, format);
    if (format.UsedFormattingFields.Contains(uffFont))
        if (const TsFont* font = source->Worksheet->FontOfCell(source))
            format.FontIndex = FontIndexIn(*targetBook, *font, TsFontVertPosition::fvpNormal);
    if (format.UsedFormattingFields.Contains(uffNumberFormat)) {
        const TsNumFormatParams* params = sourceBook->NumFormatParamsAt(format.NumberFormatIndex);
        format.NumberFormatIndex =
            params ? targetBook->RegisterNumberFormat(params->ComposeFormatString()) : -1;
    }
    destination->Worksheet->WriteCellFormat(destination, format);
}

void TsWorksheet::CloneFormatOnly(const TCell* source, TCell* destination) {
    if (!source || !destination) return;
    CloneFormatInto(source, destination);
    NotifyCellChanged(destination->Row, destination->Col);
    NotifyCellFontChanged(destination->Row, destination->Col);
}

void TsWorksheet::CloneValueInto(const TCell* source, TCell* destination) {
    if (!destination) return;
    if (source) {
        destination->ContentType = source->ContentType;
        std::memcpy(&destination->NumberValue, &source->NumberValue, sizeof(double));
        destination->TextValue = source->TextValue;
    } else {
        destination->ContentType = cctEmpty;
    }
    DropFormulaOf(destination);
    NotifyCellChanged(destination->Row, destination->Col);
}

void TsWorksheet::CloneFormulaInto(const TCell* source, TCell* destination) {
    if (!source || !destination) return;
    DropFormulaOf(destination);
    const TsWorksheet* sourceSheet = source->Worksheet;
    const TsFormula* formula =
        sourceSheet && source->Flags.Contains(cfHasFormula) ? sourceSheet->Formulas.FindFormula(source)
                                                            : nullptr;
    if (!formula) return;

    std::string text = formula->Text;
    std::unique_ptr<TsFormulaParser> parsed;
    bool otherSheets = source->Flags.Contains(cf3dFormula);
    if (formula->Parser) {
        TsWorkbook& sourceBook = *sourceSheet->Workbook;
        TsFormulaTokens tokens = sourceBook.FormulaEngine->ExportTokens(
            *formula->Parser, std::int64_t{destination->Row} - source->Row,
            std::int64_t{destination->Col} - source->Col);
        // References to other sheets go to the sheets of the same name here,
        // made when this workbook lacks them.
        const auto remap = [&](std::int32_t& sheetIndex) {
            const TsWorksheet* referenced = sourceBook.WorksheetAt(sheetIndex);
            if (!referenced) return;
            TsWorksheet* here = Workbook->FindWorksheet(referenced->Name);
            if (!here) here = Workbook->NewWorksheet(referenced->Name, false);
            sheetIndex = Workbook->WorksheetPosition(here);
        };
        for (TsFormulaToken& token : tokens) {
            const bool second = token.Sheet2 >= 0 && token.Sheet2 != token.Sheet;
            remap(token.Sheet);
            if (second) remap(token.Sheet2);
            else if (token.Sheet2 >= 0) token.Sheet2 = token.Sheet;
        }
        parsed = Workbook->FormulaEngine->ImportTokens(*this, tokens);
        if (parsed) {
            text = Workbook->FormulaEngine->Render(*parsed, TsFormulaDialect::fdExcelA1,
                                                   destination->Row, destination->Col);
            otherSheets = Workbook->FormulaEngine->RefersToOtherSheets(*parsed);
        }
    }
    // An engine without parsed forms (the default one) keeps formulas as text:
    // the copy is the same text, its references not moved.
    Formulas.AddFormula(destination->Row, destination->Col, text, std::move(parsed));
    destination->Flags.Include(cfHasFormula);
    if (otherSheets)
        destination->Flags.Include(cf3dFormula);
    else
        destination->Flags.Exclude(cf3dFormula);
    NotifyCellChanged(destination->Row, destination->Col);
}

TCell* TsWorksheet::CloneFormulaTo(const TCell* source, std::uint32_t destRow, std::uint32_t destCol) {
    TCell* destination = ObtainCell(destRow, destCol);
    CloneFormulaInto(source, destination);
    return destination;
}

// ---------------------------------------------------------------------------
// Erasing and deleting

void TsWorksheet::ClearCell(TCell* cell, bool keepFormat) {
    if (!cell) return;
    const std::uint32_t row = cell->Row;
    const std::uint32_t col = cell->Col;
    if (!keepFormat && CellIsMergeBase(cell)) UnmergeRangeAt(row, col);
    DropCommentOf(cell);
    DropHyperlinkOf(cell);
    DropFormulaOf(cell);
    if (keepFormat) {
        cell->ContentType = cctEmpty;
    } else {
        InitCellRecordAt(*cell, this, row, col);
        // A cell inside a range that stays merged keeps its mark.
        if (MergedCells.FindRangeWithCell(row, col)) cell->Flags.Include(cfMerged);
    }
    NotifyCellChanged(row, col);
}

void TsWorksheet::DiscardCell(TCell* cell) {
    if (!cell) return;
    if (CellHasComment(cell)) SetCommentInCell(cell, {});
    if (CellHasHyperlink(cell)) SetHyperlinkInCell(cell, {});
    if (cell->Flags.Contains(cfHasFormula)) SetFormulaInCell(cell, {});
    if (CellIsMerged(cell)) {
        ClearCell(cell, false);
        return;
    }
    const std::uint32_t row = cell->Row;
    const std::uint32_t col = cell->Col;
    DeleteCellRecord(row, col);
    NotifyCellChanged(row, col);
}

// ---------------------------------------------------------------------------
// Selection and active cell

void TsWorksheet::SetActiveCell(std::uint32_t row, std::uint32_t col) {
    // A merged block is one cell to the user: its merge base becomes active.
    if (const TCell* cell = LookupCell(row, col); cell && CellIsMerged(cell))
        if (const TCell* base = MergeBaseOf(cell)) {
            row = base->Row;
            col = base->Col;
        }
    ActiveCellRow = row;
    ActiveCellCol = col;
    if (Workbook->NotificationsAllowed() && OnCellSelected) OnCellSelected(this, row, col);
}

int TsWorksheet::SelectionIndexOfActiveCell() const {
    for (int i = 0; i < SelectionCount(); ++i) {
        const TsCellRange& range = Selection[static_cast<std::size_t>(i)];
        if (ActiveCellRow >= range.Row1 && ActiveCellRow <= range.Row2 &&
            ActiveCellCol >= range.Col1 && ActiveCellCol <= range.Col2)
            return i;
    }
    return -1;
}

std::string TsWorksheet::SelectionText() const {
    // The list separator of the locale: ";" where the decimal mark is ",".
    const char separator = Workbook->FormatSettings.DecimalSeparator == ',' ? ';' : ',';
    std::string text;
    for (const TsCellRange& range : Selection) {
        if (!text.empty()) text += separator;
        text += CellRangeText(range.Row1, range.Col1, range.Row2, range.Col2, rfAllRel, true);
    }
    return text;
}

void TsWorksheet::DeleteCellsInSelection() {
    for (const auto& [row, col] : CellPositionsIn(Cells, Selection)) DiscardCell(LookupCell(row, col));
    ResetSelection();
}

void TsWorksheet::EraseCellsInSelection(bool keepFormat) {
    for (const auto& [row, col] : CellPositionsIn(Cells, Selection))
        ClearCell(LookupCell(row, col), keepFormat);
    ResetSelection();
}

}  // namespace spreadsheet::model

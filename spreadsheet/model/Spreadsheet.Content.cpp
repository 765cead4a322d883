// Cell content: text, Boolean, error, blank and formula cells, and the display
// text of a cell.
#include "SpreadFormat.h"
#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {

TCell* TsWorksheet::SetTextAt(std::uint32_t row, std::uint32_t col, std::string_view text,
                              const TsRichTextParams& runs) {
    // The cell supplied by internal::SetAt receives the text through SetTextInCell.
    return internal::SetAt(*this, row, col, [&](TCell* cell) { SetTextInCell(cell, text, runs); });
}

void TsWorksheet::SetTextInCell(TCell* cell, std::string_view text, const TsRichTextParams& runs) {
    if (!cell) return;
    std::string value(text);
    // An emptied cell that has a link shows the link's target instead, so a link cell does not
    // become blank.
    if (value.empty() && CellHasHyperlink(cell)) {
        // An emptied link cell shows its target, a local file by its own name.
        value = LookupHyperlink(cell)->Target;
        // This prefix test is case-sensitive, and the whole target, including any bookmark, goes
        // to FileURIToLocalPath.
        if (value.compare(0, 5, "file:") == 0) value = internal::FileURIToLocalPath(value);
    }
    // Text replaces any formula; DropFormulaOf skips this while the workbook's FormulaLock is
    // nonzero.
    DropFormulaOf(cell);
    cell->TextValue = std::move(value);
    // Rich-text runs are stored only with non-empty text; empty text makes the cell cctEmpty and
    // leaves RichText as it was.
    if (!cell->TextValue.empty()) {
        cell->ContentType = TCellContentType::cctUTF8String;
        cell->RichText = runs;
    } else {
        cell->ContentType = TCellContentType::cctEmpty;
    }
    NotifyCellChanged(cell->Row, cell->Col);
}

TCell* TsWorksheet::SetBoolAt(std::uint32_t row, std::uint32_t col, bool value) {
    return internal::SetAt(*this, row, col, [&](TCell* cell) { SetBoolInCell(cell, value); });
}

void TsWorksheet::SetBoolInCell(TCell* cell, bool value) {
    internal::StoreValue(*this, cell, TCellContentType::cctBool,
                         [&](TCell& target) { target.BoolValue = value; });
}

TCell* TsWorksheet::SetErrorAt(std::uint32_t row, std::uint32_t col, TsErrorValue value) {
    return internal::SetAt(*this, row, col, [&](TCell* cell) { SetErrorInCell(cell, value); });
}

void TsWorksheet::SetErrorInCell(TCell* cell, TsErrorValue value) {
    internal::StoreValue(*this, cell, TCellContentType::cctError,
                         [&](TCell& target) { target.ErrorValue = value; });
}

TCell* TsWorksheet::SetBlankAt(std::uint32_t row, std::uint32_t col, bool keepFormula) {
    return internal::SetAt(*this, row, col, [&](TCell* cell) { SetBlankInCell(cell, keepFormula); });
}

void TsWorksheet::SetBlankInCell(TCell* cell, bool keepFormula) {
    if (!cell) return;
    if (!keepFormula) DropFormulaOf(cell);
    // A link cell is blanked through SetTextInCell, so it shows its target rather than becoming
    // empty.
    if (CellHasHyperlink(cell)) {
        SetTextInCell(cell, {});
        return;
    }
    cell->ContentType = TCellContentType::cctEmpty;
    NotifyCellChanged(cell->Row, cell->Col);
}

// ---------------------------------------------------------------------------
// Formulas

TCell* TsWorksheet::SetFormulaAt(std::uint32_t row, std::uint32_t col, std::string_view text,
                                 bool r1c1, bool localized) {
    return internal::SetAt(*this, row, col,
                           [&](TCell* cell) { SetFormulaInCell(cell, text, r1c1, localized); });
}

void TsWorksheet::SetFormulaInCell(TCell* cell, std::string_view text, bool r1c1,
                                   bool localized) {
    if (!cell) return;
    // Empty text removes the formula but leaves the cell's content as it was.
    if (text.empty()) {
        DropFormulaOf(cell);
        NotifyCellChanged(cell->Row, cell->Col);
        return;
    }
    // A single leading '=' is stripped; the remaining text is what is parsed or stored.
    if (text.front() == '=') text.remove_prefix(1);

    std::unique_ptr<TsFormulaParser> parsed;
    std::string formulaText(text);
    // With boIgnoreFormulas set, nothing is parsed and the text is stored exactly as given.
    if (!Workbook->Options.Contains(TsWorkbookOption::boIgnoreFormulas)) {
        // R1C1 takes precedence: when both flags are set, the R1C1 dialect is used.
        const TsFormulaDialect dialect = r1c1        ? TsFormulaDialect::fdExcelR1C1
                                         : localized ? TsFormulaDialect::fdLocalized
                                                     : TsFormulaDialect::fdExcelA1;
        try {
            parsed = Workbook->FormulaEngine->Parse(*this, text, dialect, cell->Row, cell->Col);
        } catch (const std::exception& error) {
            // A parse error is rethrown when the workbook is idle; while it is reading or writing,
            // the error is logged and the cell is left unchanged.
            if (Workbook->IOState == TsWorkbookIOState::iosIdle) throw;
            Workbook->AddLogMessage(Format("Formula error in cell \"%s!%s\": %s", Name,
                                           CellRefText(cell->Row, cell->Col), error.what()));
            return;
        }
        // A parsed formula is stored as rendered A1 text, whichever dialect it was written in.
        if (parsed)
            formulaText = Workbook->FormulaEngine->Render(*parsed, TsFormulaDialect::fdExcelA1,
                                                          cell->Row, cell->Col);
    }
    // Evaluated before `parsed` is moved into the formula tree.
    const bool otherSheets = parsed && Workbook->FormulaEngine->RefersToOtherSheets(*parsed);
    Formulas.AddFormula(cell->Row, cell->Col, formulaText, std::move(parsed));
    if (otherSheets)
        cell->Flags.Include(TsCellFlag::cf3dFormula);
    else
        cell->Flags.Exclude(TsCellFlag::cf3dFormula);
    cell->Flags.Include(TsCellFlag::cfHasFormula);
    NotifyCellChanged(cell->Row, cell->Col);
}

void TsWorksheet::DropFormulaOf(TCell* cell) {
    // While FormulaLock is nonzero the formula and both of its flags stay.
    if (!cell || !cell->Flags.Contains(TsCellFlag::cfHasFormula) || Workbook->FormulaLock != 0)
        return;
    Formulas.DeleteFormula(cell);
    cell->Flags.Exclude(TsCellFlag::cfHasFormula);
    cell->Flags.Exclude(TsCellFlag::cf3dFormula);
}

std::string TsWorksheet::FormulaTextOfCell(const TCell* cell) const {
    // Looks the formula up without testing cfHasFormula; a formula whose text is empty but which
    // has a parser is rendered in A1.
    const TsFormula* formula = Formulas.FindFormula(cell);
    if (!formula) return {};
    if (formula->Text.empty() && formula->Parser)
        return Workbook->FormulaEngine->Render(*formula->Parser, TsFormulaDialect::fdExcelA1,
                                               formula->Row, formula->Col);
    return formula->Text;
}

std::string TsWorksheet::FormulaTextOf(const TCell* cell, bool localized) const {
    return FormulaTextInDialect(
        cell, localized ? TsFormulaDialect::fdLocalized : TsFormulaDialect::fdExcelA1);
}

std::string TsWorksheet::FormulaTextInDialect(const TCell* cell,
                                              TsFormulaDialect dialect) const {
    // Checked first so a cell without the flag never searches the formula tree.
    if (!CellHasFormula(cell)) return {};
    const TsFormula* formula = Formulas.FindFormula(cell);
    if (!formula) return {};
    if (formula->Parser)
        return Workbook->FormulaEngine->Render(*formula->Parser, dialect, cell->Row, cell->Col);
    // An unparsed formula is known only in the dialect it was stored in.
    return dialect == TsFormulaDialect::fdExcelA1 ? formula->Text : std::string();
}

// ---------------------------------------------------------------------------
// Display text

std::string TsWorksheet::CellTextAt(std::uint32_t row, std::uint32_t col) const {
    return CellText(LookupCell(row, col));
}

std::string TsWorksheet::CellText(const TCell* cell) const {
    return CellTextWith(cell, Workbook->FormatSettings);
}

std::string TsWorksheet::CellTextWith(const TCell* cell,
                                      const runtime::TFormatSettings& settings) const {
    if (!cell) return {};
    std::string text;
    switch (cell->ContentType) {
        case TCellContentType::cctNumber:
        // Numbers and dates are formatted with the given settings; other content types use fixed
        // forms, and an empty cell gives an empty string.
        case TCellContentType::cctDateTime: text = internal::NumberCellText(*Workbook, *cell, settings); break;
        case TCellContentType::cctUTF8String: text = cell->TextValue; break;
        case TCellContentType::cctBool: text = cell->BoolValue ? "TRUE" : "FALSE"; break;
        case TCellContentType::cctError: text = ErrorValueText(cell->ErrorValue); break;
        default: break;
    }
    // An otherwise empty link cell shows its raw target, not the display text built by
    // HyperlinkDisplayText.
    if (text.empty() && CellHasHyperlink(cell)) text = LookupHyperlink(cell)->Target;
    return text;
}

}  // namespace spreadsheet::model

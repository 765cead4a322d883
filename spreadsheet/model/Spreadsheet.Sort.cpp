// Formula calculation through the formula engine, and sorting a range of rows
// or columns by key columns or rows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {

namespace {

// Splits a hyperlink result into link target and shown text; a text without it serves as both, so
// "a|#@#|b" gives target "a" and text "b", while "a" gives "a" for each.
constexpr std::string_view kHyperlinkSeparator = "|#@#|";

// Stores what a formula gave in its cell; the workbook's FormulaLock is raised
// so the setters keep the formula.
struct TResultStore {
    // The formula's own sheet; it does the storing and resolves cell references that name no
    // sheet.
    TsWorksheet& Sheet;
    // The cell that receives the result; CalcFormula gets it through ObtainCell, so it exists even
    // when the formula's cell was never stored.
    TCell* Cell;

    void operator()(std::monostate) const { Sheet.SetBlankInCell(Cell, true); }
    void operator()(bool value) const { Sheet.SetBoolInCell(Cell, value); }
    // Integers go through double, so values beyond 2^53 lose precision: 2^53 + 1 is stored as
    // 2^53.
    void operator()(std::int64_t value) const { Sheet.SetNumberInCell(Cell, static_cast<double>(value)); }
    void operator()(double value) const { Sheet.SetNumberInCell(Cell, value); }
    void operator()(const TsFormulaDateTime& value) const { Sheet.SetDateTimeInCell(Cell, value.Value); }
    void operator()(const std::string& value) const { Sheet.SetTextInCell(Cell, value); }
    void operator()(TsErrorValue value) const { Sheet.SetErrorInCell(Cell, value); }
    void operator()(const TsFormulaHyperlink& link) const {
        const std::string_view text = link.Text;
        const std::size_t at = text.find(kHyperlinkSeparator);
        const std::string_view target = at == std::string_view::npos ? text : text.substr(0, at);
        const std::string_view display =
            at == std::string_view::npos ? text : text.substr(at + kHyperlinkSeparator.size());
        Sheet.SetHyperlinkInCell(Cell, target);
        Sheet.SetTextInCell(Cell, display);
    }
    // A reference result copies the value of the cell it names, not its format; an empty sheet
    // name means this sheet, and an unknown sheet or an absent cell stores a blank.
    void operator()(const TsFormulaCellRef& ref) const {
        const TsWorksheet* sheet = ref.SheetName.empty() ? &Sheet : Sheet.Workbook->FindWorksheet(ref.SheetName);
        const TCell* referenced = sheet ? sheet->LookupCell(ref.Row, ref.Col) : nullptr;
        if (!referenced) {
            Sheet.SetBlankInCell(Cell, true);
            return;
        }
        switch (referenced->ContentType) {
            case cctNumber: Sheet.SetNumberInCell(Cell, referenced->NumberValue); break;
            case cctUTF8String: Sheet.SetTextInCell(Cell, referenced->TextValue); break;
            case cctDateTime: Sheet.SetDateTimeInCell(Cell, referenced->DateTimeValue); break;
            case cctBool: Sheet.SetBoolInCell(Cell, referenced->BoolValue); break;
            case cctError: Sheet.SetErrorInCell(Cell, referenced->ErrorValue); break;
            // Empty cells and any other content type also give a blank.
            default: Sheet.SetBlankInCell(Cell, true); break;
        }
    }
};

// Code-point order; with ignoreCase ASCII letters are compared as lower case.
int CompareTexts(std::string_view a, std::string_view b, bool ignoreCase) {
    // Bytes are compared as unsigned, so for valid UTF-8 the byte order equals the code-point
    // order and non-ASCII characters sort after all ASCII ones.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (ignoreCase) {
            // Only A-Z are folded; non-ASCII capitals keep their case, so "É" and "é" still
            // differ.
            if (x >= 'A' && x <= 'Z') x += 32;
            if (y >= 'A' && y <= 'Z') y += 32;
        }
        if (x != y) return x < y ? -1 : 1;
    }
    // On an equal prefix the shorter text comes first: "ab" against "abc" gives -1, and "Apple"
    // against "apple" gives 0 with ignoreCase.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A missing cell and an empty one both count as blank.
bool IsBlank(const TCell* cell) { return !cell || cell->ContentType == cctEmpty; }

}  // namespace

// ---------------------------------------------------------------------------
// Calculation

void TsWorksheet::CalcFormula(TsFormula* formula) {
    // A null formula, or a workbook that ignores formulas, leaves the cell as it is without error.
    if (!formula || Workbook->Options.Contains(boIgnoreFormulas)) return;
    if (formula->Text.empty() && !formula->Parser)
        throw ECalcEngine("CalcFormula: no formula specified.");
    // Stays csCalculating only while the engine runs; it is set to csCalculated at the end even
    // when evaluation failed.
    formula->CalcState = csCalculating;
    TsFormulaEngine& engine = *Workbook->FormulaEngine;
    TsFormulaResult result;
    try {
        if (!formula->Parser) {
            // Parsed once and kept in formula->Parser, so later calculations skip parsing.
            formula->Parser = engine.Parse(*this, formula->Text, TsFormulaDialect::fdExcelA1,
                                           formula->Row, formula->Col);
            // An engine that keeps formulas as text (the default) cannot evaluate them.
            if (!formula->Parser)
                throw ECalcEngine(Format("Formula not evaluated: %s", formula->Text));
        }
        // Evaluated at the formula's own row and column so that relative references resolve from
        // there.
        result = engine.Evaluate(*this, *formula->Parser, formula->Row, formula->Col);
        // A formula given only in parsed form gets its A1 text rendered on its first calculation.
        if (formula->Text.empty())
            formula->Text = engine.Render(*formula->Parser, TsFormulaDialect::fdExcelA1,
                                          formula->Row, formula->Col);
    } catch (const std::exception& error) {
        // Any exception from parsing, evaluation or rendering is logged and becomes errIllegalRef
        // in the cell, so CalculateAllFormulas goes on with the next formula.
        Workbook->AddLogMessage(error.what());
        result = errIllegalRef;
    }
    {
        // The lock lasts only for this block, so the setters see FormulaLock raised and keep the
        // formula.
        TsCounterLock lock(Workbook->FormulaLock);
        std::visit(TResultStore{*this, ObtainCell(formula->Row, formula->Col)}, result);
    }
    formula->CalcState = csCalculated;
}

// Recalculates every sheet of the workbook, not only this one.
void TsWorksheet::CalcSheet() { Workbook->CalculateAllFormulas(); }

TsFormulaTokens TsWorksheet::FormulaTokensOf(const TCell* cell, const TCell* destination) const {
    const TsFormula* formula =
        cell && cell->Flags.Contains(cfHasFormula) ? Formulas.FindFormula(cell) : nullptr;
    // No tokens for a null cell, a cell without the formula flag, or a formula not yet parsed.
    if (!formula || !formula->Parser) return {};
    // The offsets are destination minus source in 64 bits, so they may be negative: copying from
    // row 1, col 1 to row 4, col 3 gives 3 and 2; without a destination both are 0.
    const std::int64_t rowOffset = destination ? std::int64_t{destination->Row} - cell->Row : 0;
    const std::int64_t colOffset = destination ? std::int64_t{destination->Col} - cell->Col : 0;
    return Workbook->FormulaEngine->ExportTokens(*formula->Parser, rowOffset, colOffset);
}

// ---------------------------------------------------------------------------
// Sorting

// A strict weak order, so that the sort is well defined: blanks last whatever
// the direction; texts after numbers (before them with skTextFirst); cells
// that are no number (errors) equal among themselves and after the numbers.
int TsWorksheet::CompareCells(const TCell* cell1, const TCell* cell2, const TsSortKey& key) const {
    const bool blank1 = IsBlank(cell1);
    const bool blank2 = IsBlank(cell2);
    // Decided before the direction is applied at the end, so blanks stay last when descending too:
    // blank against 5 gives 1, and two blanks give 0.
    if (blank1 || blank2) return blank1 == blank2 ? 0 : (blank1 ? 1 : -1);

    int result;
    const bool text1 = cell1->ContentType == cctUTF8String;
    const bool text2 = cell2->ContentType == cctUTF8String;
    if (text1 != text2) {
        // A text against a non-text gives 1 (text after), negated by skTextFirst; skDescending at
        // the end flips it once more.
        result = text1 ? 1 : -1;
        if (key.Options.Contains(skTextFirst)) result = -result;
    } else if (text1) {
        result = CompareTexts(cell1->TextValue, cell2->TextValue, key.Options.Contains(skIgnoreCase));
    } else {
        double a, b;
        const bool number1 = CellAsNumber(cell1, a);
        const bool number2 = CellAsNumber(cell2, b);
        if (number1 && number2)
            result = a == b ? 0 : (a > b ? 1 : -1);
        else
            result = number1 == number2 ? 0 : (number1 ? -1 : 1);
    }
    // Descending flips every result except the blank cases that returned above.
    return key.Options.Contains(skDescending) ? -result : result;
}

int TsWorksheet::CompareByKeys(std::uint32_t index1, std::uint32_t index2) {
    int result = 0;
    // Keys are tried in order; a later key only decides when all earlier ones tied.
    for (const TsSortKey& key : SortParams.Keys) {
        if (result != 0) break;
        const std::uint32_t keyIndex = static_cast<std::uint32_t>(key.Index);
        // With KeysAreColumns the index is a row and key.Index a column; otherwise the index is a
        // column and key.Index a row.
        const TCell* cell1 = SortParams.KeysAreColumns ? LookupCell(index1, keyIndex) : LookupCell(keyIndex, index1);
        const TCell* cell2 = SortParams.KeysAreColumns ? LookupCell(index2, keyIndex) : LookupCell(keyIndex, index2);
        // An installed event takes the place of CompareCells for this key; OnCompareCellsByKey is
        // used when both are set.
        if (OnCompareCellsByKey)
            OnCompareCellsByKey(this, cell1, result, key, cell2);
        else if (OnCompareCellValues)
            OnCompareCellValues(this, cell1, result, cell2);
        else
            result = CompareCells(cell1, cell2, key);
    }
    return result;
}

void TsWorksheet::SortRange(const TsSortParams& params, std::uint32_t row1, std::uint32_t col1,
                            std::uint32_t row2, std::uint32_t col2) {
    // Normalised so the corners may be given in any order.
    const TsCellRange range = NormalisedCellRange(row1, col1, row2, col2);
    // A merged range that overlaps the sort range even in part stops the whole sort before
    // anything moves.
    for (const TsCellRange* merged : MergedCells.EnumerateAll())
        if (merged->Row1 <= range.Row2 && merged->Row2 >= range.Row1 && merged->Col1 <= range.Col2 &&
            merged->Col2 >= range.Col1)
            throw ESpreadsheet("The cell range cannot be sorted because it contains merged cells.");
    // Stored in the sheet because CompareByKeys reads the keys from SortParams.
    SortParams = params;

    // Key columns mean whole rows are moved; key rows mean whole columns.
    const bool rows = params.KeysAreColumns;
    // Only the used part of the other dimension holds anything to move.
    const std::uint32_t crossFirst = rows ? range.Col1 : range.Row1;
    // Example: a range over columns 0 to 25 on a sheet whose last used column is 4 moves only
    // columns 0 to 4 with each row.
    const std::uint32_t crossLast = std::min(rows ? range.Col2 : range.Row2,
                                             rows ? LastUsedColumn(true) : LastUsedRow(true));
    const auto exchange = [&](std::int64_t i, std::int64_t j) {
        // The 64-bit counter cannot wrap when crossLast is the largest 32-bit value.
        for (std::uint64_t k = crossFirst; k <= crossLast; ++k) {
            const auto a = static_cast<std::uint32_t>(i);
            const auto b = static_cast<std::uint32_t>(j);
            const auto cross = static_cast<std::uint32_t>(k);
            if (rows)
                SwapCellPositions(a, cross, b, cross);
            else
                SwapCellPositions(cross, a, cross, b);
        }
    };
    const auto compare = [&](std::int64_t i, std::int64_t j) {
        return CompareByKeys(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
    };
    // Quicksort with the middle element as pivot, recursing into the left part
    // and looping over the right one; the pivot's index follows its exchanges.
    const auto quickSort = [&](auto& self, std::int64_t left, std::int64_t right) -> void {
        std::int64_t i;
        do {
            i = left;
            // Signed 64-bit indices let j fall to left - 1, and to -1 when left is 0, without
            // wrapping.
            std::int64_t j = right;
            // The pivot is held as an index, not a value, so its index has to follow it whenever
            // it is swapped below.
            std::int64_t pivot = (left + right) / 2;
            do {
                // The bounds only matter to a compare event that is no order.
                while (i < right && compare(i, pivot) < 0) ++i;
                while (j > left && compare(j, pivot) > 0) --j;
                if (i <= j) {
                    if (i != j) {
                        exchange(i, j);
                        // Example: left 0, right 4, pivot 2; after exchange(2, 3) the pivot
                        // element sits at 3, so pivot becomes 3.
                        if (pivot == i)
                            pivot = j;
                        else if (pivot == j)
                            pivot = i;
                    }
                    ++i;
                    --j;
                }
            } while (i <= j);
            // Recurses into the left part, then loops with left = i to sort the right part.
            if (left < j) self(self, left, j);
            left = i;
        } while (i < right);
    };
    // Past the used range every cell is blank and already last.
    const std::int64_t first = rows ? range.Row1 : range.Col1;
    // Example: sorting rows 0 to 1000 when the last used row is 20 only sorts rows 0 to 20.
    const std::int64_t last = std::min<std::int64_t>(rows ? range.Row2 : range.Col2,
                                                     rows ? LastUsedRow(true) : LastUsedColumn(true));
    // Nothing moves for a single index or when the range starts past the used cross range;
    // quicksort is not stable, so rows with equal keys may change order.
    if (first < last && crossFirst <= crossLast) quickSort(quickSort, first, last);
    // One notification for the whole sort, given the caller's first corner.
    NotifyCellChanged(row1, col1);
}

}  // namespace spreadsheet::model

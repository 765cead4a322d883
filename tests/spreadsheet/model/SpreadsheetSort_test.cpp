/*
 * Tests sorting and formula calculation on one sheet of a fresh workbook, which SheetFixture
 * creates for each test and reads back column by column as display text. The sort tests fill cells
 * and call SortRange with TsSortParams keys. They check the resulting order, that whole rows or
 * columns move together, that the params are stored on the sheet, and that compare events can
 * decide the order and merged cells can refuse a sort. The calculation tests run the default
 * engine and TableEngine, whose results come from a map. They check the cell kind each result is
 * stored as, that the formula flag is kept, and what goes into the workbook's error log.
 */
#include "Spreadsheet.h"

#include <gtest/gtest.h>

#include <map>

namespace spreadsheet::model {
namespace {

// Members are built in declaration order, so the book exists before NewWorksheet is called on it.
// With false, as the workbook tests show, a taken name is refused rather than numbered.
struct SheetFixture : ::testing::Test {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Plan", false);

    // Column `col` of rows 0..n-1 as display texts ("" for no cell).
    std::vector<std::string> Column(std::uint32_t col, std::uint32_t n) {
        std::vector<std::string> out;
        // CellTextAt gives "" where no cell exists, so gaps show as empty strings; n = 0 gives an
        // empty vector.
        for (std::uint32_t r = 0; r < n; ++r) out.push_back(sheet->CellTextAt(r, col));
        return out;
    }
};

// ---------------------------------------------------------------- sorting

using SpreadsheetSort = SheetFixture;

// Column 0 holds 3 in row 0, nothing in row 1 and 1 in row 2. The range is rows 0 to 2 and columns
// 0 to 1, so column 1's texts are carried along. The row without a number sorts last in both
// directions: 1, 3, blank ascending and 3, 1, blank descending.
TEST_F(SpreadsheetSort, NumbersThenBlanksInBothDirections) {
    sheet->SetNumberAt(0, 0, 3);
    sheet->SetNumberAt(2, 0, 1);
    sheet->SetTextAt(0, 1, "three");
    sheet->SetTextAt(1, 1, "blank");
    sheet->SetTextAt(2, 1, "one");
    TsSortParams params;
    // One key on column 0 with no options sorts ascending.
    params.Keys = {{0, {}}};
    sheet->SortRange(params, 0, 0, 2, 1);
    EXPECT_EQ(Column(0, 3), (std::vector<std::string>{"1", "3", ""}));
    EXPECT_EQ(Column(1, 3), (std::vector<std::string>{"one", "three", "blank"}));  // rows move whole
    // This second sort starts from the already sorted rows; only the key option changes.
    params.Keys = {{0, {skDescending}}};
    sheet->SortRange(params, 0, 0, 2, 1);
    EXPECT_EQ(Column(0, 3), (std::vector<std::string>{"3", "1", ""}));
    // SortRange keeps the last params in sheet->SortParams, so they reflect the descending call.
    EXPECT_EQ(sheet->SortParams.Keys.size(), 1u);
    EXPECT_TRUE(sheet->SortParams.Keys[0].Options.Contains(skDescending));
    // The moved records know their new place.
    EXPECT_EQ(sheet->LookupCell(1, 0)->Row, 1u);
}

// Mixed cells: numbers (and a boolean, which counts as 0 or 1), texts, an error
// and blanks; the order is a strict weak one, so the result does not depend on
// the order the cells came in.
struct MixedCase {
    // Key options for column 0, with the nine display texts expected in rows 0 to 8 afterwards.
    TsSortOptions options;
    std::vector<std::string> expected;
};

// Ascending order puts numbers by value, with TRUE counted as 1, so it lands between 0.5 and 10.
// The error comes next, then the texts, then the two empties (the row with no cell and the blank
// cell). Descending reverses everything except the empties, which stay last. skTextFirst moves the
// texts ahead of the numbers, and the error still follows the numbers.
TEST_F(SpreadsheetSort, MixedCellsGiveOneOrder) {
    const MixedCase cases[] = {
        {{}, {"-2", "0.5", "TRUE", "10", "#DIV/0!", "Apple", "banana", "", ""}},
        {{skDescending}, {"banana", "Apple", "#DIV/0!", "10", "TRUE", "0.5", "-2", "", ""}},
        {{skTextFirst}, {"Apple", "banana", "-2", "0.5", "TRUE", "10", "#DIV/0!", "", ""}},
    };
    // Writes the same nine values, either top down or bottom up. at(i) maps i to n-1-i when
    // reversed, so at(0) = 8. Both fills must give the same expected vector.
    const auto fill = [&](bool reversed) {
        // Clearing removes the previous sort's cells, so the row left out (row 3, or row 5
        // reversed) really has no cell.
        sheet->Cells.Clear();
        const std::uint32_t n = 9;
        auto at = [&](std::uint32_t i) { return reversed ? n - 1 - i : i; };
        sheet->SetTextAt(at(0), 0, "banana");
        sheet->SetNumberAt(at(1), 0, 10);
        sheet->SetErrorAt(at(2), 0, errDivideByZero);
        // row at(3) has no cell
        sheet->SetNumberAt(at(4), 0, -2);
        sheet->SetTextAt(at(5), 0, "Apple");
        sheet->SetBoolAt(at(6), 0, true);
        sheet->SetBlankAt(at(7), 0);
        sheet->SetNumberAt(at(8), 0, 0.5);
    };
    for (const auto& c : cases)
        for (bool reversed : {false, true}) {
            fill(reversed);
            TsSortParams params;
            params.Keys = {{0, c.options}};
            // The range is rows 0 to 8 of column 0 only.
            sheet->SortRange(params, 0, 0, 8, 0);
            // The failure message carries the raw option bits and the fill direction, so a failing
            // case can be identified.
            EXPECT_EQ(Column(0, 9), c.expected) << c.options.Raw() << " reversed " << reversed;
        }
}

// The first key ignores case on column 0, and the second sorts column 1 descending to break ties.
// "A"(2) and "a"(1) tie on the first key, so the higher value goes first. The same happens with
// "b"(1) before "B"(0).
TEST_F(SpreadsheetSort, TwoKeysCaseRuleAndColumns) {
    const char* names[] = {"b", "A", "a", "B"};
    const double values[] = {1, 2, 1, 0};
    for (std::uint32_t r = 0; r < 4; ++r) {
        sheet->SetTextAt(r, 0, names[r]);
        sheet->SetNumberAt(r, 1, values[r]);
    }
    TsSortParams params;
    params.Keys = {{0, {skIgnoreCase}}, {1, {skDescending}}};
    sheet->SortRange(params, 0, 0, 3, 1);
    EXPECT_EQ(Column(0, 4), (std::vector<std::string>{"A", "a", "b", "B"}));
    EXPECT_EQ(Column(1, 4), (std::vector<std::string>{"2", "1", "1", "0"}));
    // This sort starts from A, a, b, B and uses only a case-sensitive key, so capitals come before
    // lower case letters.
    params.Keys = {{0, {}}};  // case counts: upper case first (code-point order)
    sheet->SortRange(params, 0, 0, 3, 1);
    EXPECT_EQ(Column(0, 4), (std::vector<std::string>{"A", "B", "a", "b"}));

    // Columns sorted by the values in row 0.
    TsWorksheet* wide = book.NewWorksheet("Wide", false);
    wide->SetNumberAt(0, 0, 5);
    wide->SetNumberAt(0, 1, 4);
    wide->SetNumberAt(0, 2, 6);
    wide->SetTextAt(1, 1, "four");
    TsSortParams byRow;
    // With KeysAreColumns false, key index 0 names row 0 and whole columns are reordered. Row 0's
    // values 5, 4, 6 become 4, 5, 6, so the column holding 4 and its "four" moves to column 0.
    byRow.KeysAreColumns = false;
    byRow.Keys = {{0, {}}};
    // Rows 0 to 1 and columns 0 to 2 of the second sheet.
    wide->SortRange(byRow, 0, 0, 1, 2);
    EXPECT_EQ(wide->CellTextAt(0, 0), "4");
    EXPECT_EQ(wide->CellTextAt(1, 0), "four");
    EXPECT_EQ(wide->CellTextAt(0, 2), "6");
}

TEST_F(SpreadsheetSort, CompareEventsDecide) {
    // Rows 0, 1 and 2 hold the numbers 0, 1 and 2, already ascending.
    for (std::uint32_t r = 0; r < 3; ++r) sheet->SetNumberAt(r, 0, r);
    // The handler gives 1 when a is smaller, the opposite of the usual sign. The ascending sort
    // therefore yields 2, 1, 0.
    sheet->OnCompareCellValues = [](TsWorksheet*, const TCell* a, int& result, const TCell* b) {
        result = a->NumberValue < b->NumberValue ? 1 : (a->NumberValue > b->NumberValue ? -1 : 0);
    };
    TsSortParams params;
    params.Keys = {{0, {}}};
    sheet->SortRange(params, 0, 0, 2, 0);
    EXPECT_EQ(Column(0, 3), (std::vector<std::string>{"2", "1", "0"}));
    // The key event goes before the value event.
    sheet->OnCompareCellsByKey = [&](TsWorksheet* s, const TCell* a, int& result, const TsSortKey& key,
                                     const TCell* b) { result = s->CompareCells(a, b, key); };
    // The key handler falls back to CompareCells with the key's own options. This restores 0, 1, 2
    // even though the reversing value handler is still set.
    sheet->SortRange(params, 0, 0, 2, 0);
    EXPECT_EQ(Column(0, 3), (std::vector<std::string>{"0", "1", "2"}));
}

// MergeRange(1, 1, 2, 1) merges rows 1 to 2 of column 1. The first sort covers only column 0 and
// runs. The second covers columns 0 to 1, overlaps the merge and throws ESpreadsheet.
TEST_F(SpreadsheetSort, MergedCellsAreRefused) {
    sheet->SetNumberAt(0, 0, 2);
    sheet->SetNumberAt(1, 0, 1);
    sheet->MergeRange(1, 1, 2, 1);
    TsSortParams params;
    params.Keys = {{0, {}}};
    try {
        sheet->SortRange(params, 0, 0, 2, 0);  // the merged block touches only column 1
        sheet->SortRange(params, 0, 0, 2, 1);
        // This is reached only if neither SortRange call threw.
        FAIL() << "no refusal";
    } catch (const ESpreadsheet& e) {
        EXPECT_EQ(e.Message(), "The cell range cannot be sorted because it contains merged cells.");
    }
    // The first sort ran; the refused one changed nothing.
    EXPECT_EQ(Column(0, 2), (std::vector<std::string>{"1", "2"}));
}

// ---------------------------------------------------------------- calculation

using SpreadsheetCalc = SheetFixture;

// The default engine evaluates nothing. For each formula on every sheet it logs "Formula not
// evaluated: " with the formula text, where "=1+1" is logged without its '='. It turns the cell
// into an errIllegalRef error, keeps the formula flag and marks the formula calculated.
TEST_F(SpreadsheetCalc, TheDefaultEngineLogsEveryFormulaAndMarksItsCell) {
    sheet->SetFormulaAt(0, 0, "=1+1");
    sheet->SetFormulaAt(3, 2, "SUM(A1:A2)");
    book.NewWorksheet("Two", false)->SetFormulaAt(1, 1, "Plan!A1");
    book.CalculateAllFormulas();
    EXPECT_EQ(book.ErrorLog, (std::vector<std::string>{"Formula not evaluated: 1+1",
                                                       "Formula not evaluated: SUM(A1:A2)",
                                                       "Formula not evaluated: Plan!A1"}));
    // WorksheetAt(1) is the sheet "Two", whose formula points back at "Plan".
    for (TsWorksheet* s : {sheet, book.WorksheetAt(1)})
        for (TsFormula* f : s->Formulas.EnumerateAll()) {
            const TCell* cell = s->LookupCell(f->Row, f->Col);
            EXPECT_EQ(cell->ContentType, cctError);
            EXPECT_EQ(cell->ErrorValue, errIllegalRef);
            EXPECT_TRUE(cell->Flags.Contains(cfHasFormula));  // the formula stays
            EXPECT_EQ(f->CalcState, csCalculated);
        }
}

// A TsFormula with nothing set makes CalcFormula throw ECalcEngine, unless formulas are ignored.
TEST_F(SpreadsheetCalc, NoFormulaEventAndIgnoredFormulas) {
    TsFormula empty;
    try {
        sheet->CalcFormula(&empty);
        FAIL();
    } catch (const ECalcEngine& e) {
        EXPECT_EQ(e.Message(), "CalcFormula: no formula specified.");
    }
    sheet->SetFormulaAt(0, 0, "1");
    int events = 0;
    // CalcSheet on a single sheet still fires the workbook's OnCalculateWorkbook, once. While it
    // is set, the default engine logs nothing for the formula "1".
    book.OnCalculateWorkbook = [&](TsWorkbook*) { ++events; };
    sheet->CalcSheet();
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(book.ErrorLog.empty());
    book.OnCalculateWorkbook = nullptr;
    // With boIgnoreFormulas, neither CalculateAllFormulas nor CalcFormula does anything. Even the
    // empty formula raises no error.
    book.Options.Include(boIgnoreFormulas);
    book.CalculateAllFormulas();
    sheet->CalcFormula(&empty);  // nothing, not even the refusal
    EXPECT_TRUE(book.ErrorLog.empty());
    // The calculation counter is back at zero after the ignored runs.
    EXPECT_EQ(book.CalcLock, 0);
}

// An engine whose parsed form is the text and whose value is looked up by it.
class TableEngine : public TsFormulaEngine {
public:
    // The parsed form keeps the text exactly, so Render returns it and Evaluate uses it as the key
    // into Results.
    struct Parsed : TsFormulaParser {
        std::string Text;
    };
    // Maps formula text to the result Evaluate returns. The initializer below shows
    // TsFormulaResult taking doubles, integers, booleans, strings, dates, errors, cell references,
    // hyperlinks and std::monostate.
    std::map<std::string, TsFormulaResult> Results;

    std::unique_ptr<TsFormulaParser> Parse(TsWorksheet&, std::string_view text, TsFormulaDialect,
                                           std::uint32_t, std::uint32_t) override {
        auto parsed = std::make_unique<Parsed>();
        parsed->Text = text;
        return parsed;
    }
    std::string Render(const TsFormulaParser& parsed, TsFormulaDialect, std::uint32_t, std::uint32_t) override {
        return static_cast<const Parsed&>(parsed).Text;
    }
    // No formula of this engine depends on another sheet.
    bool RefersToOtherSheets(const TsFormulaParser&) override { return false; }
    TsFormulaResult Evaluate(TsWorksheet&, const TsFormulaParser& parsed, std::uint32_t, std::uint32_t) override {
        // Parse builds only Parsed objects, so the downcast matches what the book got from Parse.
        const auto it = Results.find(static_cast<const Parsed&>(parsed).Text);
        // Names missing from the map throw. The calculation logs the exception message and stores
        // an errIllegalRef error in the cell (rows 13 and the log check below).
        if (it == Results.end()) throw ECalcEngine("unknown name");
        return it->second;
    }
};

// Each result kind is stored as a cell type. Both a double and an int64 become numbers,
// std::monostate leaves the cell empty, and a reference copies the value of the cell it names. A
// reference to a missing cell or sheet gives empty. A hyperlink stores its shown text: the part
// after the "|#@#|" marker, or the whole string when no marker is present.
TEST_F(SpreadsheetCalc, ResultsAreStoredByKindKeepingTheFormula) {
    TableEngine engine;
    book.FormulaEngine = &engine;
    TsWorksheet* other = book.NewWorksheet("Other", false);
    other->SetTextAt(0, 0, "from other");
    // Row 9, column 9 is the cell the "ref" result names. It lies outside rows 0 to 13, which hold
    // the formulas.
    sheet->SetDateTimeAt(9, 9, 45000.5);
    engine.Results = {
        {"n", 2.5},
        {"i", std::int64_t{7}},
        {"b", true},
        {"t", std::string("hi")},
        {"d", TsFormulaDateTime{45000}},
        {"e", errDivideByZero},
        {"z", std::monostate{}},
        {"ref", TsFormulaCellRef{"", 9, 9}},
        {"refOther", TsFormulaCellRef{"Other", 0, 0}},
        {"refAbsent", TsFormulaCellRef{"", 50, 50}},
        {"refNoSheet", TsFormulaCellRef{"Nowhere", 0, 0}},
        {"link", TsFormulaHyperlink{"https://x.example/|#@#|Show"}},
        {"bare", TsFormulaHyperlink{"https://y.example/"}},
    };
    struct Expect {
        const char* formula;
        TCellContentType type;
        std::string text;
    };
    const Expect expects[] = {
        {"n", cctNumber, ""},         {"i", cctNumber, ""},        {"b", cctBool, ""},
        {"t", cctUTF8String, "hi"},   {"d", cctDateTime, ""},      {"e", cctError, ""},
        {"z", cctEmpty, ""},          {"ref", cctDateTime, ""},    {"refOther", cctUTF8String, "from other"},
        {"refAbsent", cctEmpty, ""},  {"refNoSheet", cctEmpty, ""}, {"link", cctUTF8String, "Show"},
        {"bare", cctUTF8String, "https://y.example/"}, {"unknown", cctError, ""},
    };
    // Formulas go into rows 0 to 13 of column 0 in the order of expects, so row 7 is "ref" and row
    // 13 is "unknown".
    std::uint32_t row = 0;
    for (const auto& e : expects) sheet->SetFormulaAt(row++, 0, e.formula);
    book.CalculateAllFormulas();
    row = 0;
    for (const auto& e : expects) {
        const TCell* cell = sheet->LookupCell(row++, 0);
        EXPECT_EQ(cell->ContentType, e.type) << e.formula;
        // Only texts that are not empty are checked; the other values are checked one by one
        // below.
        if (!e.text.empty()) {
            EXPECT_EQ(cell->TextValue, e.text) << e.formula;
        }
        EXPECT_TRUE(cell->Flags.Contains(cfHasFormula)) << e.formula;
    }
    EXPECT_EQ(sheet->LookupCell(0, 0)->NumberValue, 2.5);
    EXPECT_EQ(sheet->LookupCell(1, 0)->NumberValue, 7);
    EXPECT_TRUE(sheet->LookupCell(2, 0)->BoolValue);
    EXPECT_EQ(sheet->LookupCell(4, 0)->DateTimeValue, 45000);
    EXPECT_EQ(sheet->LookupCell(5, 0)->ErrorValue, errDivideByZero);
    EXPECT_EQ(sheet->LookupCell(7, 0)->DateTimeValue, 45000.5);
    // The hyperlink keeps the part before the marker as its target.
    EXPECT_EQ(sheet->HyperlinkOf(sheet->LookupCell(11, 0)).Target, "https://x.example/");
    EXPECT_EQ(sheet->HyperlinkOf(sheet->LookupCell(12, 0)).Target, "https://y.example/");
    EXPECT_EQ(sheet->LookupCell(13, 0)->ErrorValue, errIllegalRef);
    EXPECT_EQ(book.ErrorLog, (std::vector<std::string>{"unknown name"}));
    // engine is a local of this test, so the book gets the default engine back before engine is
    // destroyed.
    book.FormulaEngine = &DefaultFormulaEngine();
}

}  // namespace
}  // namespace spreadsheet::model

// What writing a cell allocates, counted from outside (AllocationCounter.h)
// while a save runs, with the bytes held and their peak. A sheet ten times
// larger may cost a few more allocations for its growing part streams, not
// one more per cell, for the kinds of cell the
// writer's contract says allocate nothing; a formula cell builds its formula
// text, which allocates once it is longer than a short string holds; a cell
// whose text had to be cleaned costs its log line and a few bytes more.
#include "Spreadsheet.h"

#include <gtest/gtest.h>

#include <functional>

#include "AllocationCounter.h"

namespace {

using namespace spreadsheet::model;
using nfe::test::Held;
using nfe::test::PeakHeld;

// The allocations of one save of a sheet holding `rows` rows filled by fill.
long AllocationsOfSave(std::uint32_t rows, const std::function<void(TsWorksheet&, std::uint32_t)>& fill) {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("S", false);
    for (std::uint32_t r = 0; r < rows; ++r) fill(*sheet, r);
    TMemoryStream stream;
    const nfe::test::TCounting counting;
    book.WriteToStream(stream, sfOOXML);
    return counting.Calls();
}

TEST(CellAllocations, PlainCellsAllocateNothingFormulaCellsDo) {
    const struct {
        const char* Kind;
        std::function<void(TsWorksheet&, std::uint32_t)> Fill;
    } plain[] = {
        {"blank", [](TsWorksheet& s, std::uint32_t r) { s.SetBlankAt(r, 0); }},
        {"number", [](TsWorksheet& s, std::uint32_t r) { s.SetNumberAt(r, 0, r * 1.25); }},
        {"date", [](TsWorksheet& s, std::uint32_t r) { s.SetDateTimeAt(r, 0, 45000.5 + r); }},
        {"boolean", [](TsWorksheet& s, std::uint32_t r) { s.SetBoolAt(r, 0, r % 2 == 0); }},
        {"error", [](TsWorksheet& s, std::uint32_t r) { s.SetErrorAt(r, 0, errDivideByZero); }},
        {"text", [](TsWorksheet& s, std::uint32_t r) { s.SetTextAt(r, 0, "PRODUTO " + std::to_string(r)); }},
    };
    for (const auto& c : plain) {
        SCOPED_TRACE(c.Kind);
        const long small = AllocationsOfSave(2000, c.Fill);
        const long large = AllocationsOfSave(20000, c.Fill);
        EXPECT_LT(large - small, 200) << small << " allocations for 2,000 rows, " << large << " for 20,000";
    }
    // A formula text longer than a short string holds.
    const auto formula = [](TsWorksheet& s, std::uint32_t r) { s.SetFormulaAt(r, 0, "=1+2+3+4+5+6+7+8+9"); };
    EXPECT_GT(AllocationsOfSave(20000, formula) - AllocationsOfSave(2000, formula), 18000);
}

// A text that has to be cleaned ("x" and a control byte) and one that needs
// no cleaning but is written the same ("x" and the mark the control byte
// becomes): what the first costs more at the save's peak is what its cells'
// log lines and their records take. Each costs its line and a few bytes, not
// a string of its own or a record of its place.
TEST(CellAllocations, ACleanedCellCostsItsLogLine) {
    constexpr std::uint32_t Rows = 20000;
    const auto peakOfSave = [](const std::string& text, TsWorkbook& book) {
        TsWorksheet* sheet = book.NewWorksheet("S", false);
        for (std::uint32_t r = 0; r < Rows; ++r) sheet->SetTextAt(r, 0, text);
        TMemoryStream stream;
        const long before = Held.load();
        PeakHeld = before;
        book.WriteToStream(stream, sfOOXML);
        return PeakHeld.load() - before;
    };
    TsWorkbook clean, cleaned;
    const long cleanPeak = peakOfSave("x\xE2\x8E\x95", clean);
    const long cleanedPeak = peakOfSave("x\x01", cleaned);
    ASSERT_TRUE(clean.ErrorLog.empty());
    ASSERT_EQ(cleaned.ErrorLog.size(), Rows);
    EXPECT_EQ(cleaned.ErrorLog[Rows - 1], "Invalid character(s) in cell A20000 on sheet \"S\".");
    long lineBytes = 0;
    for (const std::string_view line : cleaned.ErrorLog) lineBytes += static_cast<long>(line.size());
    EXPECT_LE(cleanedPeak - cleanPeak, lineBytes + 16L * Rows)
        << (cleanedPeak - cleanPeak) / Rows << " bytes per cleaned cell for lines of " << lineBytes / Rows;
}

}  // namespace

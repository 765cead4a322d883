// What writing a cell allocates, counted from outside: this test program's
// operator new counts while a save runs. A sheet ten times larger may cost a
// few more allocations for its growing part streams, not one more per cell,
// for the kinds of cell the writer's contract says allocate nothing; a formula
// cell builds its formula text, which allocates once it is longer than a short
// string holds.
#include "Spreadsheet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

namespace {

std::atomic<bool> Counting{false};
std::atomic<long> Allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    if (Counting.load(std::memory_order_relaxed)) Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace spreadsheet::model;

// The allocations of one save of a sheet holding `rows` rows filled by fill.
long AllocationsOfSave(std::uint32_t rows, const std::function<void(TsWorksheet&, std::uint32_t)>& fill) {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("S", false);
    for (std::uint32_t r = 0; r < rows; ++r) fill(*sheet, r);
    TMemoryStream stream;
    Allocations = 0;
    Counting = true;
    book.WriteToStream(stream, sfOOXML);
    Counting = false;
    return Allocations;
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

}  // namespace

// Calculation before a save: one pass for each worksheet, before the writer
// starts, so that a formula depending on a later sheet sees that sheet's
// results.
#include "Spreadsheet.h"
#include "SpreadStreams.h"

#include <gtest/gtest.h>

#include <vector>

namespace spreadsheet::model {
namespace {

TEST(CalcBeforeSaving, EachWorksheetGetsItsPassBeforeTheWriterStarts) {
    for (const int sheets : {1, 3}) {
        SCOPED_TRACE(sheets);
        TsWorkbook book;
        for (int i = 0; i < sheets; ++i) book.NewWorksheet("S" + std::to_string(i), false)->SetNumberAt(0, 0, i);
        std::vector<TsWorkbookIOState> states;
        book.OnCalculateWorkbook = [&](TsWorkbook* b) { states.push_back(b->IOState); };

        TMemoryStream plain;
        book.WriteToStream(plain, sfOOXML);
        EXPECT_TRUE(states.empty());  // without the option nothing is calculated

        book.Options.Include(boCalcBeforeSaving);
        TMemoryStream saved;
        book.WriteToStream(saved, sfOOXML);
        EXPECT_EQ(states, std::vector<TsWorkbookIOState>(static_cast<std::size_t>(sheets), iosIdle));
        EXPECT_GT(saved.TotalSize(), 0);
        EXPECT_EQ(book.CalcLock, 0);
    }
}

// With the engine that evaluates nothing, every pass logs each formula once:
// the log, emptied when the save starts, holds one entry per sheet and formula.
TEST(CalcBeforeSaving, EveryPassCalculatesEveryFormula) {
    TsWorkbook book;
    book.NewWorksheet("First", false)->SetFormulaAt(0, 0, "Second!A1");
    book.NewWorksheet("Second", false)->SetFormulaAt(0, 0, "1+1");
    book.Options.Include(boCalcBeforeSaving);
    book.AddLogMessage("from before");
    TMemoryStream saved;
    book.WriteToStream(saved, sfOOXML);
    EXPECT_EQ(book.ErrorLog, (std::vector<std::string>{
                                 "Formula not evaluated: Second!A1", "Formula not evaluated: 1+1",
                                 "Formula not evaluated: Second!A1", "Formula not evaluated: 1+1"}));
}

}  // namespace
}  // namespace spreadsheet::model

/*
 * Checks that a set of number-format kinds stores each kind as the bit at its own bit number.
 */
#include "SpreadNumTypes.h"

#include <gtest/gtest.h>

namespace spreadsheet::model {
namespace {

TEST(SpreadNumTypes, SectionFlagsUseTheirBitNumbers) {
    TsNumFormatKinds kinds{TsNumFormatKind::nfkPercent, TsNumFormatKind::nfkTime,
                           TsNumFormatKind::nfkHasFactor};
    // 0x421 is 0x20 for nfkTime plus bits 0 and 10 for the other two kinds; excluding time leaves
    // 0x401.
    EXPECT_EQ(kinds.Bits, 0x421u);
    kinds.Exclude(TsNumFormatKind::nfkTime);
    EXPECT_EQ(kinds.Bits, 0x401u);
    EXPECT_TRUE(kinds.Has(TsNumFormatKind::nfkHasFactor));
    EXPECT_FALSE(kinds.HasAny({TsNumFormatKind::nfkDate, TsNumFormatKind::nfkTime}));
}

}  // namespace
}  // namespace spreadsheet::model

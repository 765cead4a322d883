/*
 * Checks the model's basic types: the bit sets behind option and flag enumerations, the default
 * values of the format, cell and limit records, the ordinals of some enumerators, and the name
 * lookup for enumerators.
 */
#include <gtest/gtest.h>

#include "SpreadTypes.h"

using namespace spreadsheet::model;

// Raw gives each enumerator ordinal its own bit, so including ordinals 0 through spObjects gives
// 2047, the eleven lowest bits, which places spObjects at ordinal 10.
TEST(SpreadTypes, SetsExposeTheirBits) {
    TsSheetOptions options{soShowGridLines, soShowHeaders, soAutoDetectCellType};
    EXPECT_EQ(options.Raw(), 0x43u);
    TsWorksheetProtections first11;
    for (uint32_t i = 0; i <= static_cast<uint32_t>(spObjects); ++i)
        first11.Include(static_cast<TsWorksheetProtection>(i));
    EXPECT_EQ(first11.Raw(), 2047u);
    TsCellFlags flags{cfHasFormula};
    // Include and Exclude return the set, so calls chain; after cfHasFormula is excluded only
    // cf3dFormula remains, and its bit is 16.
    flags.Include(cf3dFormula).Exclude(cfHasFormula);
    EXPECT_EQ(flags.Raw(), 16u);
    EXPECT_TRUE(flags.Contains(cf3dFormula));
    // Adding two sets joins them and subtracting removes members; rfAllRel is a ready-made set
    // holding the four lowest flags (15).
    EXPECT_EQ((TsPrintOptions{poFitPages} + TsPrintOptions{poPrintGridLines}).Raw(), 0x2001u);
    EXPECT_EQ(rfAllRel.Raw(), 15u);
    EXPECT_TRUE((TsFontStyleBits{fsbBold, fsbUnderline} - TsFontStyleBits{fsbBold}) ==
                TsFontStyleBits{fsbUnderline});
}

// A default TsCellFormat uses no formatting fields, has no number format (-1), carries only the
// lowest protection bit, has no fill, and has thin black lines on every border edge.
TEST(SpreadTypes, DefaultRecordsAreTheInitialStates) {
    TsCellFormat fmt;
    EXPECT_TRUE(fmt.UsedFormattingFields.Empty());
    EXPECT_EQ(fmt.NumberFormatIndex, -1);
    EXPECT_EQ(fmt.Protection.Raw(), 1u);
    EXPECT_EQ(fmt.Background.Style, fsNoFill);
    EXPECT_EQ(fmt.Background.FgColor, scTransparent);
    EXPECT_EQ(fmt.Background.BgColor, scTransparent);
    for (const auto& edge : fmt.BorderStyles) {
        EXPECT_EQ(edge.LineStyle, lsThin);
        EXPECT_EQ(edge.Color, scBlack);
    }
    TCell cell;
    EXPECT_EQ(cell.ContentType, cctEmpty);
    EXPECT_EQ(cell.NumberValue, 0.0);
    EXPECT_EQ(cell.Worksheet, nullptr);
    TsFormatLimits limits;
    EXPECT_EQ(limits.MaxRows, 65536);
    EXPECT_EQ(limits.MaxTextCellChars, 0);
    // These static_asserts fix enumerator ordinals, so inserting an enumerator before them breaks
    // the build rather than a test.
    static_assert(static_cast<uint32_t>(errFormulaNotSupported) == 8);
    static_assert(static_cast<uint32_t>(boIgnoreFormulas) == 8);
    static_assert(static_cast<uint32_t>(lsSlantDashDot) == 12);
    static_assert(static_cast<uint32_t>(TsNumberFormat::nfCustom) == 19);
}

TEST(SpreadTypes, EnumerationNames) {
    EXPECT_EQ(EnumName(fsThinHatchHor), "fsThinHatchHor");
    EXPECT_EQ(EnumName(haCenter), "haCenter");
    EXPECT_EQ(EnumName(vaBottom), "vaBottom");
    EXPECT_EQ(EnumName(cbDiagDown), "cbDiagDown");
    EXPECT_EQ(EnumName(bdRTL), "bdRTL");
    // An ordinal that has no enumerator gives an empty name.
    EXPECT_EQ(EnumName(static_cast<TsFillStyle>(99)), "");
}

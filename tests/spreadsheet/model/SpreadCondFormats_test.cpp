/*
 * Checks the conditional-format list, where rules are added per worksheet and cell range and each
 * add returns the index of the format holding the rule. Rules for the same sheet and an identical
 * range are appended in order to one format; any other sheet or range opens a new format. Further
 * tests cover operand kinds, default colour-scale and icon-set thresholds, and Assign between rule
 * classes. The last test covers the ESpreadsheet messages raised when a value cannot be stored in
 * .xlsx, after which the list must be unchanged.
 */
#include "SpreadCondFormats.h"

#include "RunTime.h"
#include "SpreadErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace spreadsheet::model {
namespace {

// These addresses are only compared to tell two sheets apart.
TsWorksheet* const kSheetA = reinterpret_cast<TsWorksheet*>(0x1000);
TsWorksheet* const kSheetB = reinterpret_cast<TsWorksheet*>(0x2000);

TEST(SpreadCondFormats, RulesForOneRangeShareOneFormatInOrder) {
    TsConditionalFormatList list;
    const TsCellRange range{1, 2, 5, 3};
    // The first rule on a range creates format 0; the between rule with a number and a text
    // operand then joins the same format.
    EXPECT_EQ(list.AddCellRule(kSheetA, range, TsCFCondition::cfcGreaterThan, 10.0, 3), 0);
    EXPECT_EQ(list.AddCellRule(kSheetA, range, TsCFCondition::cfcBetween, 1, "x", 4), 0);
    ASSERT_EQ(list.Count(), 1);
    ASSERT_EQ(list.Items(0)->RuleCount(), 2);
    auto* first = dynamic_cast<TsCFCellRule*>(list.Items(0)->RuleAt(0));
    auto* second = dynamic_cast<TsCFCellRule*>(list.Items(0)->RuleAt(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Condition, TsCFCondition::cfcGreaterThan);
    EXPECT_EQ(first->Operand1.Number(), 10.0);
    // An operand that is left out stays empty.
    EXPECT_TRUE(first->Operand2.IsEmpty());
    EXPECT_EQ(first->FormatIndex, 3);
    EXPECT_EQ(second->Operand1.Number(), 1.0);
    EXPECT_TRUE(second->Operand2.IsText());
    EXPECT_EQ(second->Operand2.Text(), "x");

    // Any differing range number, or another sheet, gets a format of its own.
    const TsCellRange others[] = {{0, 2, 5, 3}, {1, 0, 5, 3}, {1, 2, 4, 3}, {1, 2, 5, 4}};
    // Each of the four ranges changes exactly one of Row1, Col1, Row2 and Col2, so formats 1..4
    // are expected in turn; the original range on kSheetB then gets 5.
    int expected = 1;
    for (const auto& other : others)
        EXPECT_EQ(list.AddCellRule(kSheetA, other, TsCFCondition::cfcDuplicate, 0), expected++)
            << other.Row1 << other.Col1 << other.Row2 << other.Col2;
    EXPECT_EQ(list.AddCellRule(kSheetB, range, TsCFCondition::cfcUnique, 0), 5);
    EXPECT_EQ(list.Count(), 6);
    // Find gives the format index for a sheet and range, or -1 when none matches.
    EXPECT_EQ(list.Find(kSheetA, range), 0);
    EXPECT_EQ(list.Find(kSheetB, TsCellRange{9, 9, 9, 9}), -1);
}

// A formula operand keeps its text but is not a text operand, reads as NaN when taken as a number,
// and differs from a text operand with the same string; a number operand has empty text.
TEST(SpreadCondFormats, OperandsKeepTheirKind) {
    const TsCFOperand formula = TsCFOperand::Formula("=A1>2");
    EXPECT_TRUE(formula.IsFormula());
    EXPECT_FALSE(formula.IsText());
    EXPECT_EQ(formula.Text(), "=A1>2");
    EXPECT_TRUE(std::isnan(formula.Number()));
    EXPECT_NE(formula, TsCFOperand("=A1>2"));
    EXPECT_EQ(TsCFOperand(2.5).Text(), "");
}

TEST(SpreadCondFormats, ColourScalesAndDataBars) {
    TsConditionalFormatList list;
    const TsCellRange range{0, 0, 9, 0};
    // A two-colour scale: start at vkMin, end at vkValue 7.5.
    list.AddColorRangeRule(kSheetA, range, 0x0000FF, TsCFValueKind::vkMin, 0, 0x00FF00,
                           TsCFValueKind::vkValue, 7.5);
    // A third colour makes the scale three-colour, with the second colour and threshold as its
    // centre.
    list.AddColorRangeRule(kSheetA, range, 1, TsCFValueKind::vkPercent, 10, 2,
                           TsCFValueKind::vkPercentile, 50, 3, TsCFValueKind::vkMax, 0);
    list.AddDataBarRule(kSheetA, range, 0x123456, TsCFValueKind::vkValue, 1, TsCFValueKind::vkPercent, 90);
    // All three rules share one range, so one format holds rules 0..2.
    ASSERT_EQ(list.Count(), 1);
    const auto& two = dynamic_cast<const TsCFColorRangeRule&>(*list.Items(0)->RuleAt(0));
    EXPECT_FALSE(two.ThreeColors);
    // A two-colour scale sets its unused centre to colour 0x40000000, kind vkNone and a NaN value.
    EXPECT_EQ(two.CenterColor, 0x40000000u);
    EXPECT_EQ(two.CenterValueKind, TsCFValueKind::vkNone);
    EXPECT_TRUE(std::isnan(two.CenterValue));
    EXPECT_EQ(two.EndValueKind, TsCFValueKind::vkValue);
    EXPECT_EQ(two.EndValue, 7.5);
    const auto& three = dynamic_cast<const TsCFColorRangeRule&>(*list.Items(0)->RuleAt(1));
    EXPECT_TRUE(three.ThreeColors);
    EXPECT_EQ(three.CenterColor, 2u);
    EXPECT_EQ(three.CenterValueKind, TsCFValueKind::vkPercentile);
    EXPECT_EQ(three.CenterValue, 50);
    const auto& bar = dynamic_cast<const TsCFDatabarRule&>(*list.Items(0)->RuleAt(2));
    EXPECT_EQ(bar.BarColor, 0x123456u);
    EXPECT_EQ(bar.StartValueKind, TsCFValueKind::vkValue);
    EXPECT_EQ(bar.EndValue, 90);

    // A new colour scale is the red-yellow-blue three-colour default.
    const TsCFColorRangeRule fresh;
    EXPECT_EQ(fresh.StartColor, 0x0000FFu);
    EXPECT_EQ(fresh.CenterColor, 0x00FFFFu);
    EXPECT_EQ(fresh.EndColor, 0xFF0000u);
    EXPECT_EQ(fresh.CenterValueKind, TsCFValueKind::vkPercent);
    EXPECT_EQ(fresh.CenterValue, 50);
}

TEST(SpreadCondFormats, IconSetThresholds) {
    TsCFIconSetRule rule;
    // A new rule has three icons and the thresholds 33 and 66.
    EXPECT_EQ(rule.IconCount(), 3);
    EXPECT_EQ(rule.Values, (std::vector<double>{33, 66}));
    rule.SetValue(0, 10);
    // Changing the set rebuilds the thresholds even when the new set has the same number of icons,
    // so the 10 set above is lost; setting the current set again keeps them.
    rule.SetIconSet(TsCFIconSet::is3Flags);  // another set of three: rebuilt
    EXPECT_EQ(rule.Values, (std::vector<double>{33, 66}));
    rule.SetValue(0, 10);
    rule.SetIconSet(TsCFIconSet::is3Flags);  // the same set: kept
    EXPECT_EQ(rule.ValueAt(0), 10);
    rule.SetIconSet(TsCFIconSet::is4Rating);
    // Four icons give 25, 50 and 75, and five give 20, 40, 60 and 80, each a percent threshold.
    EXPECT_EQ(rule.Values, (std::vector<double>{25, 50, 75}));
    rule.SetIconSet(TsCFIconSet::is5Quarters);
    EXPECT_EQ(rule.IconCount(), 5);
    EXPECT_EQ(rule.Values, (std::vector<double>{20, 40, 60, 80}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rule.ValueKindAt(i), TsCFValueKind::vkPercent);

    EXPECT_EQ(IconCountOf(TsCFIconSet::is3ColorSmilies), 3);
    EXPECT_EQ(IconCountOf(TsCFIconSet::is4TrafficLights), 4);
    EXPECT_EQ(IconCountOf(TsCFIconSet::is5Boxes), 5);
}

TEST(SpreadCondFormats, IconSetRulesNeedTheRightNumberOfIcons) {
    TsConditionalFormatList list;
    const TsCellRange range{0, 0, 3, 3};
    using K = TsCFValueKind;
    // An icon set needs one threshold fewer than its icons: two thresholds for four icons, or four
    // for three, return -1 and add nothing.
    EXPECT_EQ(list.AddIconSetRule(kSheetA, range, TsCFIconSet::is4Rating, K::vkValue, 1, K::vkValue, 2), -1);
    EXPECT_EQ(list.AddIconSetRule(kSheetA, range, TsCFIconSet::is3Arrows, K::vkValue, 1, K::vkValue, 2,
                                  K::vkValue, 3, K::vkValue, 4), -1);
    EXPECT_EQ(list.Count(), 0);
    // Three thresholds fit is4Arrows; passing the two flags as true gives ShowValue false and
    // Reverse true.
    EXPECT_EQ(list.AddIconSetRule(kSheetA, range, TsCFIconSet::is4Arrows, K::vkValue, 1,
                                  K::vkPercentile, 2, K::vkPercent, 3, true, true), 0);
    const auto& rule = dynamic_cast<const TsCFIconSetRule&>(*list.Items(0)->RuleAt(0));
    EXPECT_EQ(rule.IconSet, TsCFIconSet::is4Arrows);
    EXPECT_EQ(rule.ValueKinds, (std::vector<K>{K::vkValue, K::vkPercentile, K::vkPercent}));
    EXPECT_EQ(rule.Values, (std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(rule.ShowValue);
    EXPECT_TRUE(rule.Reverse);
}

TEST(SpreadCondFormats, AssignCopiesTheSameClassAndRefusesOthers) {
    TsCFDatabarRule bar;
    bar.StartValueKind = TsCFValueKind::vkValue;
    bar.StartValue = 4;
    bar.EndValue = 8;
    bar.BarColor = 0x00FF00;
    TsCFDatabarRule copy;
    // Assign copies every field from a source of the same rule class.
    copy.Assign(bar);
    EXPECT_EQ(copy.StartValueKind, TsCFValueKind::vkValue);
    EXPECT_EQ(copy.StartValue, 4);
    EXPECT_EQ(copy.EndValue, 8);
    EXPECT_EQ(copy.BarColor, 0x00FF00u);

    TsCFIconSetRule icons;
    icons.SetIconSet(TsCFIconSet::is5Rating);
    icons.SetValue(3, 99);
    icons.ShowValue = false;
    TsCFIconSetRule iconCopy;
    iconCopy.Assign(icons);
    EXPECT_EQ(iconCopy.IconSet, TsCFIconSet::is5Rating);
    // SetValue(3, 99) replaced the last default threshold of five icons, and the copy carries it.
    EXPECT_EQ(iconCopy.Values, (std::vector<double>{20, 40, 60, 99}));
    EXPECT_FALSE(iconCopy.ShowValue);

    TsCFCellRule cell;
    cell.Condition = TsCFCondition::cfcToday;
    cell.Operand1 = TsCFOperand::Formula("B2");
    cell.FormatIndex = 7;
    TsCFColorRangeRule scale;
    scale.StartValue = 3;
    struct Case {
        TsCFRule* target;
        const TsCFRule* source;
        const char* message;
    };
    // Each target is paired with a source of another class, and each pair must throw a
    // runtime::Exception with the message listed.
    const Case cases[] = {
        {&cell, &scale, "Source cannot be assigned to TCVCellRule"},
        {&scale, &cell, "Source cannot be assigned to TsCFColorRangeRule"},
        {&copy, &icons, "Source cannot be assigned to TsCFDataBarRule"},
        {&iconCopy, &bar, "Source cannot be assigned to TsCFIconSetRule"},
    };
    for (const auto& c : cases) {
        try {
            c.target->Assign(*c.source);
            // Reached only when Assign returned without throwing.
            ADD_FAILURE() << c.message;
        } catch (const runtime::Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Every refused target is as it was.
    EXPECT_EQ(cell.Condition, TsCFCondition::cfcToday);
    EXPECT_EQ(cell.Operand1, TsCFOperand::Formula("B2"));
    EXPECT_EQ(cell.FormatIndex, 7);
    EXPECT_EQ(scale.StartValue, 3);
    EXPECT_EQ(copy.BarColor, 0x00FF00u);
    EXPECT_EQ(iconCopy.Values, (std::vector<double>{20, 40, 60, 99}));
}

}  // namespace
}  // namespace spreadsheet::model

namespace spreadsheet::model {
namespace {

// Runs the add and returns the ESpreadsheet text, or "(accepted)" when nothing is thrown; any
// other exception escapes and fails the test.
std::string RefusalOf(const std::function<void()>& add) {
    try {
        add();
    } catch (const ESpreadsheet& e) {
        return e.what();
    }
    return "(accepted)";
}

// Values the .xlsx format cannot hold are refused when the rule is added,
// with the operand or threshold named, and the list stays as it was.
TEST(SpreadCondFormats, ValuesTheFormatCannotHoldAreRefusedWhenAdded) {
    const TsCellRange range{0, 0, 9, 0};
    // Shared tails of the expected messages; each case prefixes the refused value or the part of
    // the rule that holds it.
    const std::string rank = " of a top or bottom rule: the rank must be a whole number from 1.";
    const std::string percent =
        " of a top or bottom percent rule: the rank must be a whole number from 1 to 100.";
    const std::string stdDev = " of an average rule: it must be empty or a whole number from 0.";
    const std::string kinds = " has no threshold kind (vkNone); it needs one of vkMin, vkMax, "
                              "vkPercent, vkPercentile or vkValue.";
    const std::string past =
        " of a comparison rule: the cell lies past the last row (1048576) or column (XFD) of a sheet.";
    const struct {
        std::function<int(TsConditionalFormatList&)> Add;
        std::string Message;
    } cases[] = {
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcTop, 2.5, 0); }, "Invalid rank \"2.5\"" + rank},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcBottom, "ten", 0); }, "Invalid rank \"ten\"" + rank},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcTopPercent, 0); }, "Invalid rank \"\"" + percent},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcBottomPercent, 0, 0); }, "Invalid rank \"0\"" + percent},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcTopPercent, 101, 0); }, "Invalid rank \"101\"" + percent},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcBottomPercent, "4294967295", 0); },
         "Invalid rank \"4294967295\"" + percent},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcTop, -3, 0); }, "Invalid rank \"-3\"" + rank},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcTop, 1e10, 0); }, "Invalid rank \"10000000000\"" + rank},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcAboveAverage, 1.5, 0); },
         "Invalid standard deviation \"1.5\"" + stdDev},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcBelowEqualAverage, "2", 0); },
         "Invalid standard deviation \"2\"" + stdDev},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcBelowAverage, -1, 0); },
         "Invalid standard deviation \"-1\"" + stdDev},
        {[&](auto& l) { return l.AddColorRangeRule(kSheetA, range, 1, vkNone, 0, 2, vkMax, 0); },
         "The start of the colour scale" + kinds},
        {[&](auto& l) { return l.AddColorRangeRule(kSheetA, range, 1, vkMin, 0, 2, vkNone, 0, 3, vkMax, 0); },
         "The centre of the colour scale" + kinds},
        {[&](auto& l) { return l.AddColorRangeRule(kSheetA, range, 1, vkMin, 0, 2, vkNone, 0); },
         "The end of the colour scale" + kinds},
        {[&](auto& l) { return l.AddDataBarRule(kSheetA, range, 1, vkNone, 0, vkMax, 0); },
         "The start of the data bar" + kinds},
        {[&](auto& l) { return l.AddDataBarRule(kSheetA, range, 1, vkMin, 0, vkNone, 0); },
         "The end of the data bar" + kinds},
        {[&](auto& l) {
             return l.AddIconSetRule(kSheetA, range, is4Arrows, vkPercent, 25, vkPercent, 50, vkNone, 75);
         },
         "The icon set's threshold 3" + kinds},
        {[&](auto& l) {
             auto icons = std::make_unique<TsCFIconSetRule>();
             // Removes one value, leaving 2 threshold kinds against 1 value.
             icons->Values.pop_back();
             return l.AddRule(kSheetA, range, std::move(icons));
         },
         "The icon set of 3 icons needs 2 thresholds but has 2 threshold kinds and 1 values."},
        {[&](auto& l) {
             auto icons = std::make_unique<TsCFIconSetRule>();
             // Both lists are emptied, so the 3-icon set has no thresholds at all.
             icons->ValueKinds.clear();
             icons->Values.clear();
             return l.AddRule(kSheetA, range, std::move(icons));
         },
         "The icon set of 3 icons needs 2 thresholds but has 0 threshold kinds and 0 values."},
        {[&](auto& l) {
             auto icons = std::make_unique<TsCFIconSetRule>();
             icons->IconSet = is5Arrows;  // the thresholds of three icons stay
             // is5Arrows needs 4 thresholds, but the default lists hold 2.
             return l.AddRule(kSheetA, range, std::move(icons));
         },
         "The icon set of 5 icons needs 4 thresholds but has 2 threshold kinds and 2 values."},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcEqual, "XFE5", 0); },
         "Invalid cell reference \"XFE5\"" + past},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcNotBetween, 1, "$A$1048577", 0); },
         "Invalid cell reference \"$A$1048577\"" + past},
        {[&](auto& l) { return l.AddCellRule(kSheetA, range, cfcLessThan, TsCFOperand::Formula("XFE1"), 0); },
         "Invalid cell reference \"XFE1\"" + past},
    };
    // Each case starts from a fresh list holding one valid rule on the same range, so a refused
    // add must leave that format with exactly that one rule.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        TsConditionalFormatList list;
        list.AddCellRule(kSheetA, range, cfcDuplicate, 0);
        EXPECT_EQ(RefusalOf([&] { c.Add(list); }), c.Message);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0)->RuleCount(), 1);
    }

    // What the format holds is kept: whole ranks from 1 (also as digits),
    // no or whole deviations, and the unwritten centre of a two-colour scale.
    TsConditionalFormatList list;
    // Rank 1 is the smallest accepted rank, and 100 below is the largest accepted percent rank.
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcTop, 1, 0), 0);
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcBottomPercent, "25", 0), 0);
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcTopPercent, 100, 0), 0);
    // As a number, 4294967295 is accepted for a plain bottom rule; as text it was refused above
    // for a percent rule because it is over 100.
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcBottom, 4294967295.0, 0), 0);
    // An average rule with no operand is the empty deviation.
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcAboveAverage, 0), 0);
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcBelowAverage, 2, 0), 0);
    // A two-colour scale leaves the centre unwritten, so no vkNone centre is checked.
    EXPECT_EQ(list.AddColorRangeRule(kSheetA, range, 1, vkMin, 0, 2, vkMax, 0), 0);
    // The last cell of a sheet; what is not written as a reference: a formula
    // (not looked into), the text of a text rule, a second operand of a rule
    // with one.
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcEqual, "XFD1048576", 0), 0);
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcEqual, TsCFOperand::Formula("=XFE5"), 0), 0);
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcBeginsWith, "XFE5", 0), 0);
    EXPECT_EQ(list.AddCellRule(kSheetA, range, cfcGreaterThan, 1, "XFE5", 0), 0);
    // All 11 accepted rules share the range, so they sit in format 0.
    EXPECT_EQ(list.Items(0)->RuleCount(), 11);
}

}  // namespace
}  // namespace spreadsheet::model

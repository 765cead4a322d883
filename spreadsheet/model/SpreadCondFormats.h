// Conditional formats of a workbook: a worksheet range tied to an ordered list
// of rules (cell rules that apply a cell format when their condition holds,
// colour scales, data bars and icon sets). The model only stores them; nothing
// here evaluates a rule against cell values, the file writers serialise them.
//
// Ownership: a TsConditionalFormat owns its rules; the list owns its formats;
// the worksheet a format refers to is not owned. Rules handed to AddRule are
// owned by the list from then on.
//
// Errors: Assign from a rule of another class raises runtime::Exception with
// "Source cannot be assigned to TCVCellRule" (cell rule),
// "Source cannot be assigned to TsCFColorRangeRule",
// "Source cannot be assigned to TsCFDataBarRule" or
// "Source cannot be assigned to TsCFIconSetRule"; the target is left unchanged.
// AddRule, and so every Add operation, refuses a rule the .xlsx format cannot
// hold with ESpreadsheet, before anything is changed:
// "Invalid rank \"%s\" of a top or bottom rule: the rank must be a whole number from 1."
//   (top/bottom rules: the operand is a whole number from 1, or a text of its digits);
// "Invalid rank \"%s\" of a top or bottom percent rule: the rank must be a whole
//   number from 1 to 100." (the percent forms);
// "Invalid standard deviation \"%s\" of an average rule: it must be empty or a whole number from 0.";
// "The %s has no threshold kind (vkNone); it needs one of vkMin, vkMax, vkPercent,
// vkPercentile or vkValue." for the start or end of a colour scale or data bar,
// the centre of a three-colour scale, or an icon set's threshold N (the centre
// of a two-colour scale is never written and may stay vkNone);
// "The icon set of %d icons needs %d thresholds but has %d threshold kinds and
// %d values." when either array does not hold one threshold per icon after the
// first (the set's icon count, not IconCount, which counts the kinds);
// "Invalid cell reference \"%s\" of a comparison rule: the cell lies past the
// last row (1048576) or column (XFD) of a sheet." for an operand of a
// comparison (cfcEqual to cfcNotBetween, the second operand of the two between
// rules) that the writer writes as a cell reference: a text or formula text
// that is a cell address without a leading "=". References inside a formula
// (an operand with "=", an expression rule) are not looked into.
// Nothing else raises; the icon-set accessors do no range checks. A rule can
// still change after it was added (RuleAt and Rules hand it out), so a writer
// asks CFRuleFault again before it writes one.
#pragma once

#include "SpreadTypes.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace spreadsheet::model {

enum class TsCFCondition : std::uint32_t {
    cfcEqual,
    cfcNotEqual,
    cfcGreaterThan,
    cfcLessThan,
    cfcGreaterEqual,
    cfcLessEqual,
    cfcBetween,
    cfcNotBetween,
    cfcAboveAverage,
    cfcBelowAverage,
    cfcAboveEqualAverage,
    cfcBelowEqualAverage,
    cfcTop,
    cfcBottom,
    cfcTopPercent,
    cfcBottomPercent,
    cfcDuplicate,
    cfcUnique,
    cfcBeginsWith,
    cfcEndsWith,
    cfcContainsText,
    cfcNotContainsText,
    cfcContainsErrors,
    cfcNotContainsErrors,
    cfcYesterday,
    cfcToday,
    cfcTomorrow,
    cfcLast7Days,
    cfcLastWeek,
    cfcThisWeek,
    cfcNextWeek,
    cfcLastMonth,
    cfcThisMonth,
    cfcNextMonth,
    cfcLastYear,
    cfcThisYear,
    cfcNextYear,
    cfcExpression
};
using enum TsCFCondition;
static_assert(static_cast<std::uint32_t>(TsCFCondition::cfcAboveAverage) == 8);
static_assert(static_cast<std::uint32_t>(TsCFCondition::cfcBeginsWith) == 18);
static_assert(static_cast<std::uint32_t>(TsCFCondition::cfcYesterday) == 24);
static_assert(static_cast<std::uint32_t>(TsCFCondition::cfcExpression) == 37);

enum class TsCFValueKind : std::uint32_t { vkNone, vkMin, vkMax, vkPercent, vkPercentile, vkValue };
using enum TsCFValueKind;
static_assert(static_cast<std::uint32_t>(TsCFValueKind::vkValue) == 5);

enum class TsCFIconSet : std::uint32_t {
    is3Arrows,
    is3ArrowsGray,
    is3Flags,
    is3TrafficLights1,
    is3TrafficLights2,
    is3Signs,
    is3Symbols,
    is3Symbols2,
    is3Smilies,
    is3Stars,
    is3Triangles,
    is3ColorSmilies,
    is4Arrows,
    is4ArrowsGray,
    is4RedToBlack,
    is4Rating,
    is4TrafficLights,
    is5Arrows,
    is5ArrowsGray,
    is5Rating,
    is5Quarters,
    is5Boxes
};
using enum TsCFIconSet;
static_assert(static_cast<std::uint32_t>(TsCFIconSet::is4Arrows) == 12);
static_assert(static_cast<std::uint32_t>(TsCFIconSet::is5Arrows) == 17);
static_assert(static_cast<std::uint32_t>(TsCFIconSet::is5Boxes) == 21);

// The number of icons of a set: 3, 4 or 5 (the digit in the member's name).
int IconCountOf(TsCFIconSet iconSet);

// A cell rule's operand: empty, a number, a text, or a formula text. A formula
// is told apart from a text so that a writer emits it as an expression rather
// than as a quoted string; the model keeps either text exactly as given.
class TsCFOperand {
public:
    struct FormulaText {
        std::string Text;
        friend bool operator==(const FormulaText&, const FormulaText&) = default;
    };

    TsCFOperand() = default;
    TsCFOperand(double number) : FValue(number) {}
    TsCFOperand(int number) : FValue(static_cast<double>(number)) {}
    TsCFOperand(std::string text) : FValue(std::move(text)) {}
    TsCFOperand(const char* text) : FValue(std::string(text)) {}
    static TsCFOperand Formula(std::string text) { return TsCFOperand(FormulaText{std::move(text)}); }

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(FValue); }
    bool IsNumber() const { return std::holds_alternative<double>(FValue); }
    bool IsText() const { return std::holds_alternative<std::string>(FValue); }
    bool IsFormula() const { return std::holds_alternative<FormulaText>(FValue); }
    // The number, NaN for an operand that is not a number.
    double Number() const {
        return IsNumber() ? std::get<double>(FValue) : std::numeric_limits<double>::quiet_NaN();
    }
    // The text or formula text; empty for an empty operand or a number.
    const std::string& Text() const;

    friend bool operator==(const TsCFOperand&, const TsCFOperand&) = default;

private:
    explicit TsCFOperand(FormulaText formula) : FValue(std::move(formula)) {}
    std::variant<std::monostate, double, std::string, FormulaText> FValue;
};

class TsCFRule {
public:
    virtual ~TsCFRule() = default;
    virtual void Assign(const TsCFRule& source) = 0;

protected:
    TsCFRule() = default;
    TsCFRule(const TsCFRule&) = default;
    TsCFRule& operator=(const TsCFRule&) = default;
};

class TsCFCellRule : public TsCFRule {
public:
    TsCFCondition Condition = TsCFCondition::cfcEqual;
    TsCFOperand Operand1;
    TsCFOperand Operand2;
    std::int32_t FormatIndex = 0;

    void Assign(const TsCFRule& source) override;
};

class TsCFColorRangeRule : public TsCFRule {
public:
    TsCFValueKind StartValueKind = TsCFValueKind::vkMin;
    TsCFValueKind CenterValueKind = TsCFValueKind::vkPercent;
    TsCFValueKind EndValueKind = TsCFValueKind::vkMax;
    double StartValue = 0;
    double CenterValue = 50;
    double EndValue = 0;
    TsColor StartColor = scRed;
    TsColor CenterColor = scYellow;
    TsColor EndColor = scBlue;
    bool ThreeColors = true;

    void Assign(const TsCFRule& source) override;
    void SetStart(TsColor color, TsCFValueKind kind, double value);
    void SetCenter(TsColor color, TsCFValueKind kind, double value);
    void SetEnd(TsColor color, TsCFValueKind kind, double value);
};

class TsCFDatabarRule : public TsCFRule {
public:
    TsCFValueKind StartValueKind = TsCFValueKind::vkMin;
    TsCFValueKind EndValueKind = TsCFValueKind::vkMax;
    double StartValue = 0;
    double EndValue = 0;
    TsColor BarColor = scBlue;

    void Assign(const TsCFRule& source) override;
};

class TsCFIconSetRule : public TsCFRule {
public:
    TsCFIconSetRule();

    TsCFIconSet IconSet = TsCFIconSet::is3Arrows;
    bool Reverse = false;
    bool ShowValue = true;
    // One threshold per icon after the first.
    std::vector<TsCFValueKind> ValueKinds;
    std::vector<double> Values;

    void Assign(const TsCFRule& source) override;
    // A different set rebuilds the thresholds as even percentages; the same set
    // keeps them.
    void SetIconSet(TsCFIconSet iconSet);
    int IconCount() const { return static_cast<int>(ValueKinds.size()) + 1; }
    TsCFValueKind ValueKindAt(int i) const { return ValueKinds[i]; }
    double ValueAt(int i) const { return Values[i]; }
    void SetValueKind(int i, TsCFValueKind kind) { ValueKinds[i] = kind; }
    void SetValue(int i, double value) { Values[i] = value; }
};

using TsCFRules = std::vector<std::unique_ptr<TsCFRule>>;

class TsConditionalFormat {
public:
    TsConditionalFormat(TsWorksheet* worksheet, const TsCellRange& range)
        : Worksheet(worksheet), CellRange(range) {}

    TsWorksheet* Worksheet;
    TsCellRange CellRange;
    TsCFRules Rules;

    TsCFRule* RuleAt(int i) const { return Rules[i].get(); }
    int RuleCount() const { return static_cast<int>(Rules.size()); }
};

// The refusal AddRule raises for a rule the .xlsx format cannot hold (the
// messages above), or an empty text when the rule holds.
std::string CFRuleFault(const TsCFRule& rule);

// One threshold of an icon set: its value kind and value.
struct TsCFThreshold {
    TsCFValueKind Kind;
    double Value;
};

// The workbook's conditional formats, owned, in the order they were made.
// Every Add operation returns the index of the conditional format that took
// the rule, or -1 when nothing was added.
class TsConditionalFormatList : public std::vector<std::unique_ptr<TsConditionalFormat>> {
public:
    int Count() const { return static_cast<int>(size()); }
    TsConditionalFormat* Items(int i) const { return (*this)[i].get(); }

    int AddRule(TsWorksheet* worksheet, const TsCellRange& range, std::unique_ptr<TsCFRule> rule);
    int Find(const TsWorksheet* worksheet, const TsCellRange& range) const;

    int AddCellRule(TsWorksheet* worksheet, const TsCellRange& range, TsCFCondition condition,
                    std::int32_t formatIndex);
    int AddCellRule(TsWorksheet* worksheet, const TsCellRange& range, TsCFCondition condition,
                    const TsCFOperand& operand1, std::int32_t formatIndex);
    int AddCellRule(TsWorksheet* worksheet, const TsCellRange& range, TsCFCondition condition,
                    const TsCFOperand& operand1, const TsCFOperand& operand2,
                    std::int32_t formatIndex);

    // Two-colour scale: the centre point is left undefined (no colour, vkNone, NaN).
    int AddColorRangeRule(TsWorksheet* worksheet, const TsCellRange& range, TsColor startColor,
                          TsCFValueKind startKind, double startValue, TsColor endColor,
                          TsCFValueKind endKind, double endValue);
    int AddColorRangeRule(TsWorksheet* worksheet, const TsCellRange& range, TsColor startColor,
                          TsCFValueKind startKind, double startValue, TsColor centerColor,
                          TsCFValueKind centerKind, double centerValue, TsColor endColor,
                          TsCFValueKind endKind, double endValue);

    int AddDataBarRule(TsWorksheet* worksheet, const TsCellRange& range, TsColor barColor,
                       TsCFValueKind startKind, double startValue, TsCFValueKind endKind,
                       double endValue);

    // For 3, 4 and 5 icons: two, three or four thresholds. A set with another
    // number of icons adds nothing and gives -1.
    int AddIconSetRule(TsWorksheet* worksheet, const TsCellRange& range, TsCFIconSet iconSet,
                       TsCFValueKind kind1, double value1, TsCFValueKind kind2, double value2,
                       bool hideValue = false, bool reverse = false);
    int AddIconSetRule(TsWorksheet* worksheet, const TsCellRange& range, TsCFIconSet iconSet,
                       TsCFValueKind kind1, double value1, TsCFValueKind kind2, double value2,
                       TsCFValueKind kind3, double value3, bool hideValue = false,
                       bool reverse = false);
    int AddIconSetRule(TsWorksheet* worksheet, const TsCellRange& range, TsCFIconSet iconSet,
                       TsCFValueKind kind1, double value1, TsCFValueKind kind2, double value2,
                       TsCFValueKind kind3, double value3, TsCFValueKind kind4, double value4,
                       bool hideValue = false, bool reverse = false);

private:
    int AddIconSet(TsWorksheet* worksheet, const TsCellRange& range, TsCFIconSet iconSet,
                   const std::vector<TsCFThreshold>& thresholds, bool hideValue, bool reverse);
};

}  // namespace spreadsheet::model

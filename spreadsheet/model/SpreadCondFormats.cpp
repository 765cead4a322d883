/*
 * Stores conditional-format rules per worksheet range, and refuses any rule that CFRuleFault says
 * the .xlsx format cannot hold before storing it. Each Add operation builds a rule, fills its
 * fields and hands it to AddRule. AddRule runs CFRuleFault, then reuses the format whose worksheet
 * and range match (via Find) or appends a new one, and appends the rule to that format's rule
 * list. Icon-set rules keep one threshold kind and one value per icon after the first; SetIconSet
 * sizes both arrays from kIconCounts, and CFRuleFault checks their lengths against the same table.
 */
#include "SpreadCondFormats.h"

#include "RunTime.h"
#include "SpreadErrors.h"
#include "SpreadFormat.h"
#include "SpreadUtils.h"

#include <array>
#include <cmath>
#include <limits>

namespace spreadsheet::model {

namespace {

// Icons per set, in the order of TsCFIconSet.
constexpr std::array<std::uint8_t, 22> kIconCounts{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                                   4, 4, 4, 4, 4, 5, 5, 5, 5, 5};
// These asserts pin the table to the enum at the first 3-, 4- and 5-icon members, so a reordered
// or inserted enumerator breaks the build instead of giving a wrong count.
static_assert(kIconCounts[static_cast<std::size_t>(TsCFIconSet::is3ColorSmilies)] == 3);
static_assert(kIconCounts[static_cast<std::size_t>(TsCFIconSet::is4TrafficLights)] == 4);
static_assert(kIconCounts[static_cast<std::size_t>(TsCFIconSet::is5Arrows)] == 5);
// The table has exactly one entry per enumerator, from 0 up to is5Boxes.
static_assert(kIconCounts.size() == static_cast<std::size_t>(TsCFIconSet::is5Boxes) + 1);

// The source as the target's own class, or the class's refusal.
template <class Rule>
const Rule& SameClass(const TsCFRule& source, const char* message) {
    // dynamic_cast yields null for a source that is not a Rule, and the throw happens before any
    // assignment, so the target keeps its old fields.
    const auto* rule = dynamic_cast<const Rule*>(&source);
    if (!rule) throw runtime::Exception(message);
    return *rule;
}

}  // namespace

int IconCountOf(TsCFIconSet iconSet) {
    // Indexes the table by the enumerator's underlying value, e.g. is4Rating (15) gives 4,
    // is5Boxes (21) gives 5.
    return kIconCounts[static_cast<std::size_t>(iconSet)];
}

const std::string& TsCFOperand::Text() const {
    // A static empty string lets the method return a reference for an empty or numeric operand,
    // where the variant holds no string.
    static const std::string empty;
    if (const auto* text = std::get_if<std::string>(&FValue)) return *text;
    if (const auto* formula = std::get_if<FormulaText>(&FValue)) return formula->Text;
    return empty;
}

void TsCFCellRule::Assign(const TsCFRule& source) {
    *this = SameClass<TsCFCellRule>(source, "Source cannot be assigned to TCVCellRule");
}

// Copies every field, including ThreeColors and all three points, through the defaulted copy
// assignment.
void TsCFColorRangeRule::Assign(const TsCFRule& source) {
    *this = SameClass<TsCFColorRangeRule>(source, "Source cannot be assigned to TsCFColorRangeRule");
}

void TsCFColorRangeRule::SetStart(TsColor color, TsCFValueKind kind, double value) {
    StartColor = color;
    StartValueKind = kind;
    StartValue = value;
}

void TsCFColorRangeRule::SetCenter(TsColor color, TsCFValueKind kind, double value) {
    CenterColor = color;
    CenterValueKind = kind;
    CenterValue = value;
}

void TsCFColorRangeRule::SetEnd(TsColor color, TsCFValueKind kind, double value) {
    EndColor = color;
    EndValueKind = kind;
    EndValue = value;
}

void TsCFDatabarRule::Assign(const TsCFRule& source) {
    *this = SameClass<TsCFDatabarRule>(source, "Source cannot be assigned to TsCFDataBarRule");
}

// These defaults match what SetIconSet would build for is3Arrows. They must be set here because
// SetIconSet returns early when the set is unchanged, so it never fills them for the default set.
TsCFIconSetRule::TsCFIconSetRule()
    : ValueKinds{TsCFValueKind::vkPercent, TsCFValueKind::vkPercent}, Values{33, 66} {}

void TsCFIconSetRule::Assign(const TsCFRule& source) {
    const auto& rule = SameClass<TsCFIconSetRule>(source, "Source cannot be assigned to TsCFIconSetRule");
    // The set is applied before the arrays are copied, because a change of set rebuilds ValueKinds
    // and Values. Copying first would have the source's thresholds overwritten.
    SetIconSet(rule.IconSet);
    ValueKinds = rule.ValueKinds;
    Values = rule.Values;
    Reverse = rule.Reverse;
    ShowValue = rule.ShowValue;
}

void TsCFIconSetRule::SetIconSet(TsCFIconSet iconSet) {
    // Leaving the same set alone keeps any thresholds the caller already adjusted.
    if (iconSet == IconSet) return;
    IconSet = iconSet;
    const int n = IconCountOf(iconSet);
    ValueKinds.assign(n - 1, TsCFValueKind::vkPercent);
    Values.resize(n - 1);
    // Integer division spreads the thresholds evenly: 3 icons give 33 and 66, 4 give 25, 50 and
    // 75, 5 give 20, 40, 60 and 80.
    for (int i = 0; i < n - 1; ++i) Values[i] = (i + 1) * 100 / n;
}

// Scans linearly and returns the first format on the same worksheet pointer with an equal range;
// AddRule relies on this to group rules under one format.
int TsConditionalFormatList::Find(const TsWorksheet* worksheet, const TsCellRange& range) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Worksheet == worksheet && Items(i)->CellRange == range) return i;
    return -1;
}

namespace {

// The operand as the refusal names it: a number in its general form with ".".
std::string OperandText(const TsCFOperand& operand) {
    // Text and formula operands are quoted as stored; an empty operand yields an empty text.
    if (!operand.IsNumber()) return operand.Text();
    // A copy of the current settings with its separator forced to '.', so the message shows 2.5
    // whatever the locale's decimal separator is.
    runtime::TFormatSettings point = runtime::FormatSettings();
    point.DecimalSeparator = '.';
    return runtime::FloatToStr(operand.Number(), point);
}

// A whole number from first to last, given as a number or as a text of digits.
bool WholeNumberOperand(const TsCFOperand& operand, double first, double last) {
    // Number() is NaN for an empty or formula operand, so those fail the isfinite test below.
    double value = operand.Number();
    if (operand.IsText()) {
        const std::string& text = operand.Text();
        // Only plain digits count: "12" passes, while "", "-3", "2.0" or "1e3" are refused. At
        // most 15 digits keeps the value below 2^53, so stod converts it exactly.
        if (text.empty() || text.size() > 15 ||
            text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stod(text);
    }
    // For example, 10 with range 1 to 100 passes; 0, 2.5 or 101 fail.
    return std::isfinite(value) && std::floor(value) == value && value >= first && value <= last;
}

std::string OperandFault(std::string_view pattern, const TsCFOperand& operand) {
    return Format(pattern, OperandText(operand));
}

// The operand of a comparison that the writer writes as a cell reference (a
// text or formula text that is a cell address, without a leading "=") past
// the last row or column of an .xlsx sheet; references inside a formula are
// not looked into.
bool CellOperandPastTheSheet(const TsCFOperand& operand) {
    const std::string& text = operand.Text();
    // Numbers, empty texts and texts starting with "=" are never written as a reference, so they
    // are skipped.
    if (operand.IsNumber() || text.empty() || text.front() == '=') return false;
    std::uint32_t row = 0, col = 0;
    // The address must parse and name both a row and a column. It counts as past the sheet when
    // either index reaches the package limit.
    return ParseCellAddress(text, row, col) && row != RowColNone && col != RowColNone &&
           (row >= PackageSheetRows || col >= PackageSheetCols);
}

std::string NoneThresholdFault(TsCFValueKind kind, std::string_view where) {
    // Every kind other than vkNone yields the empty text that means "no fault".
    if (kind != TsCFValueKind::vkNone) return {};
    return Format("The %s has no threshold kind (vkNone); it needs one of vkMin, "
                  "vkMax, vkPercent, vkPercentile or vkValue.",
                  where);
}

}  // namespace

// What the .xlsx format cannot hold of a rule: a cell reference past the
// sheet, a rank that is not a whole number from 1 (from 1 to 100 for a
// percent rank), a number of standard deviations that is not a whole number
// from 0, thresholds that do not match the icons, and a threshold without
// kind where the rule needs one. The centre of a two-colour scale is never
// written, so its kind none is no fault.
std::string CFRuleFault(const TsCFRule& rule) {
    if (const auto* cell = dynamic_cast<const TsCFCellRule*>(&rule)) {
        // cfcEqual through cfcNotBetween are the first eight conditions, the only ones whose
        // operands may be written as cell references.
        if (cell->Condition <= cfcNotBetween) {
            // The comparisons write their first operand, the two between rules both.
            const TsCFOperand* operands[] = {&cell->Operand1, &cell->Operand2};
            // For example, cfcBetween checks Operand1 and Operand2, while cfcGreaterThan checks
            // only Operand1.
            const int written = cell->Condition == cfcBetween || cell->Condition == cfcNotBetween ? 2 : 1;
            for (int k = 0; k < written; ++k)
                if (CellOperandPastTheSheet(*operands[k]))
                    return OperandFault("Invalid cell reference \"%s\" of a comparison rule: the cell lies "
                                        "past the last row (1048576) or column (XFD) of a sheet.",
                                        *operands[k]);
        }
        switch (cell->Condition) {
        case cfcTop: case cfcBottom:
            // The upper bound is the largest unsigned 32-bit value; both a numeric operand and a
            // digit text are accepted.
            if (!WholeNumberOperand(cell->Operand1, 1, std::numeric_limits<std::uint32_t>::max()))
                return OperandFault("Invalid rank \"%s\" of a top or bottom rule: the rank must be a "
                                    "whole number from 1.",
                                    cell->Operand1);
            break;
        case cfcTopPercent: case cfcBottomPercent:
            if (!WholeNumberOperand(cell->Operand1, 1, 100))
                return OperandFault("Invalid rank \"%s\" of a top or bottom percent rule: the rank "
                                    "must be a whole number from 1 to 100.",
                                    cell->Operand1);
            break;
        case cfcAboveAverage: case cfcBelowAverage: case cfcAboveEqualAverage: case cfcBelowEqualAverage:
            // An empty operand is allowed. Otherwise only a number is accepted, so even the text
            // "1" is refused, unlike the rank rules.
            if (!cell->Operand1.IsEmpty() &&
                !(cell->Operand1.IsNumber() &&
                  WholeNumberOperand(cell->Operand1, 0, std::numeric_limits<std::int32_t>::max())))
                return OperandFault("Invalid standard deviation \"%s\" of an average rule: it must be "
                                    "empty or a whole number from 0.",
                                    cell->Operand1);
            break;
        default:
            break;
        }
        // A cell rule never reaches the threshold checks below; conditions outside the cases above
        // have no check.
        return {};
    }
    std::string fault;
    // Only the first missing kind is reported; later calls keep the earlier message.
    const auto check = [&fault](TsCFValueKind kind, std::string_view where) {
        if (fault.empty()) fault = NoneThresholdFault(kind, where);
    };
    if (const auto* scale = dynamic_cast<const TsCFColorRangeRule*>(&rule)) {
        check(scale->StartValueKind, "start of the colour scale");
        // A two-colour scale's centre is never written, so its vkNone, as set by the two-colour
        // AddColorRangeRule, is not a fault.
        if (scale->ThreeColors) check(scale->CenterValueKind, "centre of the colour scale");
        check(scale->EndValueKind, "end of the colour scale");
    } else if (const auto* bar = dynamic_cast<const TsCFDatabarRule*>(&rule)) {
        check(bar->StartValueKind, "start of the data bar");
        check(bar->EndValueKind, "end of the data bar");
    } else if (const auto* icons = dynamic_cast<const TsCFIconSetRule*>(&rule)) {
        // For example, is4Arrows needs 3 thresholds. Two kinds and two values then give "The icon
        // set of 4 icons needs 3 thresholds but has 2 threshold kinds and 2 values."
        const std::size_t needed = static_cast<std::size_t>(IconCountOf(icons->IconSet)) - 1;
        if (icons->ValueKinds.size() != needed || icons->Values.size() != needed)
            return Format("The icon set of %d icons needs %d thresholds but has %d threshold kinds and %d values.",
                          static_cast<std::int64_t>(needed) + 1, static_cast<std::int64_t>(needed),
                          static_cast<std::int64_t>(icons->ValueKinds.size()),
                          static_cast<std::int64_t>(icons->Values.size()));
        // After the size check, IconCount() is needed + 1, so the loop reads each valid threshold
        // and numbers it from 1 in the message.
        for (int i = 0; i + 1 < icons->IconCount(); ++i)
            check(icons->ValueKindAt(i), Format("icon set's threshold %d", static_cast<std::int64_t>(i) + 1));
    }
    // Rules of any other class get an empty fault and are accepted.
    return fault;
}

int TsConditionalFormatList::AddRule(TsWorksheet* worksheet, const TsCellRange& range,
                                     std::unique_ptr<TsCFRule> rule) {
    // The check runs before Find or push_back, so a refused rule leaves the list exactly as it
    // was; a null rule skips the check.
    if (rule)
        if (std::string fault = CFRuleFault(*rule); !fault.empty()) throw ESpreadsheet(fault);
    int index = Find(worksheet, range);
    if (index < 0) {
        push_back(std::make_unique<TsConditionalFormat>(worksheet, range));
        // The new format is at the end, so its index is the last one.
        index = Count() - 1;
    }
    // Rules keep the order in which they were added within their format.
    Items(index)->Rules.push_back(std::move(rule));
    return index;
}

int TsConditionalFormatList::AddCellRule(TsWorksheet* worksheet, const TsCellRange& range,
                                         TsCFCondition condition, std::int32_t formatIndex) {
    // Operands the caller leaves out become empty operands.
    return AddCellRule(worksheet, range, condition, TsCFOperand(), TsCFOperand(), formatIndex);
}

int TsConditionalFormatList::AddCellRule(TsWorksheet* worksheet, const TsCellRange& range,
                                         TsCFCondition condition, const TsCFOperand& operand1,
                                         std::int32_t formatIndex) {
    return AddCellRule(worksheet, range, condition, operand1, TsCFOperand(), formatIndex);
}

int TsConditionalFormatList::AddCellRule(TsWorksheet* worksheet, const TsCellRange& range,
                                         TsCFCondition condition, const TsCFOperand& operand1,
                                         const TsCFOperand& operand2, std::int32_t formatIndex) {
    auto rule = std::make_unique<TsCFCellRule>();
    rule->Condition = condition;
    rule->Operand1 = operand1;
    rule->Operand2 = operand2;
    rule->FormatIndex = formatIndex;
    return AddRule(worksheet, range, std::move(rule));
}

namespace {

std::unique_ptr<TsCFColorRangeRule> ColorRange(TsColor startColor, TsCFValueKind startKind,
                                               double startValue, TsColor centerColor,
                                               TsCFValueKind centerKind, double centerValue,
                                               TsColor endColor, TsCFValueKind endKind,
                                               double endValue) {
    // All three points are set here; the two-colour overload then marks the centre unused.
    auto rule = std::make_unique<TsCFColorRangeRule>();
    rule->SetStart(startColor, startKind, startValue);
    rule->SetCenter(centerColor, centerKind, centerValue);
    rule->SetEnd(endColor, endKind, endValue);
    return rule;
}

}  // namespace

int TsConditionalFormatList::AddColorRangeRule(TsWorksheet* worksheet, const TsCellRange& range,
                                               TsColor startColor, TsCFValueKind startKind,
                                               double startValue, TsColor endColor,
                                               TsCFValueKind endKind, double endValue) {
    auto rule = ColorRange(startColor, startKind, startValue, scNotDefined, vkNone,
                           std::numeric_limits<double>::quiet_NaN(), endColor, endKind, endValue);
    // ThreeColors false is what lets CFRuleFault skip the vkNone centre given just above.
    rule->ThreeColors = false;
    return AddRule(worksheet, range, std::move(rule));
}

int TsConditionalFormatList::AddColorRangeRule(TsWorksheet* worksheet, const TsCellRange& range,
                                               TsColor startColor, TsCFValueKind startKind,
                                               double startValue, TsColor centerColor,
                                               TsCFValueKind centerKind, double centerValue,
                                               TsColor endColor, TsCFValueKind endKind,
                                               double endValue) {
    // ThreeColors keeps its default true, so a vkNone centre kind is refused here.
    return AddRule(worksheet, range,
                   ColorRange(startColor, startKind, startValue, centerColor, centerKind,
                              centerValue, endColor, endKind, endValue));
}

int TsConditionalFormatList::AddDataBarRule(TsWorksheet* worksheet, const TsCellRange& range,
                                            TsColor barColor, TsCFValueKind startKind,
                                            double startValue, TsCFValueKind endKind,
                                            double endValue) {
    auto rule = std::make_unique<TsCFDatabarRule>();
    rule->BarColor = barColor;
    rule->StartValueKind = startKind;
    rule->StartValue = startValue;
    rule->EndValueKind = endKind;
    rule->EndValue = endValue;
    // A vkNone start or end kind makes AddRule throw.
    return AddRule(worksheet, range, std::move(rule));
}

int TsConditionalFormatList::AddIconSet(TsWorksheet* worksheet, const TsCellRange& range,
                                        TsCFIconSet iconSet,
                                        const std::vector<TsCFThreshold>& thresholds,
                                        bool hideValue, bool reverse) {
    auto rule = std::make_unique<TsCFIconSetRule>();
    // Sizes the threshold arrays for the set, so IconCount() now equals the set's icon count.
    rule->SetIconSet(iconSet);
    // For example, is4Arrows passed two thresholds gives 4 against 3, so the rule is dropped
    // without throwing and -1 is returned.
    if (rule->IconCount() != static_cast<int>(thresholds.size()) + 1) return -1;
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        rule->ValueKinds[i] = thresholds[i].Kind;
        rule->Values[i] = thresholds[i].Value;
    }
    // The public flag is the inverse of the stored one: hideValue true stores ShowValue false.
    rule->ShowValue = !hideValue;
    rule->Reverse = reverse;
    return AddRule(worksheet, range, std::move(rule));
}

int TsConditionalFormatList::AddIconSetRule(TsWorksheet* worksheet, const TsCellRange& range,
                                            TsCFIconSet iconSet, TsCFValueKind kind1,
                                            double value1, TsCFValueKind kind2, double value2,
                                            bool hideValue, bool reverse) {
    // Suits only 3-icon sets; any other set returns -1 from AddIconSet.
    return AddIconSet(worksheet, range, iconSet, {{kind1, value1}, {kind2, value2}}, hideValue,
                      reverse);
}

int TsConditionalFormatList::AddIconSetRule(TsWorksheet* worksheet, const TsCellRange& range,
                                            TsCFIconSet iconSet, TsCFValueKind kind1,
                                            double value1, TsCFValueKind kind2, double value2,
                                            TsCFValueKind kind3, double value3, bool hideValue,
                                            bool reverse) {
    // Three thresholds match only the 4-icon sets.
    return AddIconSet(worksheet, range, iconSet, {{kind1, value1}, {kind2, value2}, {kind3, value3}},
                      hideValue, reverse);
}

int TsConditionalFormatList::AddIconSetRule(TsWorksheet* worksheet, const TsCellRange& range,
                                            TsCFIconSet iconSet, TsCFValueKind kind1,
                                            double value1, TsCFValueKind kind2, double value2,
                                            TsCFValueKind kind3, double value3,
                                            TsCFValueKind kind4, double value4, bool hideValue,
                                            bool reverse) {
    // Four thresholds match only the 5-icon sets.
    return AddIconSet(worksheet, range, iconSet,
                      {{kind1, value1}, {kind2, value2}, {kind3, value3}, {kind4, value4}},
                      hideValue, reverse);
}

}  // namespace spreadsheet::model

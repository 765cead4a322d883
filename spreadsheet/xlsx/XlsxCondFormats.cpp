// Conditional formatting of a worksheet: each conditional format of the sheet
// as a conditionalFormatting element, its rules as cfRule elements.
//
// Every text that comes from the user's rules (operands, the text of a text
// rule, an expression) is cleaned and escaped before it reaches the part, so
// that neither an operand with "<", "&" or a quote nor one with a control
// character can break the XML.
#include "XlsxWriter.h"

#include "SpreadFormat.h"
#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "XlsxText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace spreadsheet::xlsx {

using namespace model;

namespace {

// The attribute a cell rule's condition adds beside type and operator.
enum class TCFExtra { None, StdDev, Rank, Text, TimePeriod };

// Each row gives EmitCellRule the cfRule type, the optional operator, which extra attribute the
// first operand fills, two fixed attributes, the time period name and a formula pattern. Rows are
// found by casting the rule's Condition to an index, so the row order must follow that enumeration
// member for member.
struct TCFConditionRecord {
    std::string_view Type;
    std::string_view Operator;  // empty: no operator attribute
    TCFExtra Extra;
    std::string_view Slot1;     // fixed first-slot attribute (aboveAverage, bottom)
    std::string_view Slot2;     // fixed second-slot attribute (equalAverage, percent)
    std::string_view Period;    // timePeriod name
    std::string_view Formula;   // pattern: %0:s the first cell, %1:s the operand's text
};

// The formula patterns of the comparisons and of the expression are built from
// the operands themselves; those rows leave Formula empty.
constexpr std::array<TCFConditionRecord, 38> ConditionTable{{
    {"cellIs", "equal", TCFExtra::None, "", "", "", ""},
    {"cellIs", "notEqual", TCFExtra::None, "", "", "", ""},
    {"cellIs", "greaterThan", TCFExtra::None, "", "", "", ""},
    {"cellIs", "lessThan", TCFExtra::None, "", "", "", ""},
    {"cellIs", "greaterThanOrEqual", TCFExtra::None, "", "", "", ""},
    {"cellIs", "lessThanOrEqual", TCFExtra::None, "", "", "", ""},
    {"cellIs", "between", TCFExtra::None, "", "", "", ""},
    {"cellIs", "notBetween", TCFExtra::None, "", "", "", ""},
    {"aboveAverage", "", TCFExtra::StdDev, "", "", "", ""},
    {"aboveAverage", "", TCFExtra::StdDev, " aboveAverage=\"0\"", "", "", ""},
    {"aboveAverage", "", TCFExtra::StdDev, "", " equalAverage=\"1\"", "", ""},
    {"aboveAverage", "", TCFExtra::StdDev, " aboveAverage=\"0\"", " equalAverage=\"1\"", "", ""},
    {"top10", "", TCFExtra::Rank, "", "", "", ""},
    {"top10", "", TCFExtra::Rank, " bottom=\"1\"", "", "", ""},
    {"top10", "", TCFExtra::Rank, "", " percent=\"1\"", "", ""},
    {"top10", "", TCFExtra::Rank, " bottom=\"1\"", " percent=\"1\"", "", ""},
    {"duplicateValues", "", TCFExtra::None, "", "", "", ""},
    {"uniqueValues", "", TCFExtra::None, "", "", "", ""},
    {"beginsWith", "", TCFExtra::Text, "", "", "", "LEFT(%0:s,LEN(\"%1:s\"))=\"%1:s\""},
    {"endsWith", "", TCFExtra::Text, "", "", "", "RIGHT(%0:s,Len(\"%1:s\"))=\"%1:s\""},
    {"containsText", "", TCFExtra::Text, "", "", "", "NOT(ISERROR(SEARCH(\"%1:s\",%0:s)))"},
    {"notContainsText", "notContains", TCFExtra::Text, "", "", "", "ISERROR(SEARCH(\"%1:s\",%0:s))"},
    {"containsErrors", "", TCFExtra::Text, "", "", "", "ISERROR(%0:s)"},
    {"notContainsErrors", "", TCFExtra::Text, "", "", "", "NOT(ISERROR(%0:s))"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "yesterday", "FLOOR(%s,1)=TODAY()-1"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "today", "FLOOR(%s,1)=TODAY()"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "tomorrow", "FLOOR(%s,1)=TODAY()+1"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "last7Days",
     "AND(TODAY()-FLOOR(%0:s,1)&lt;=6,FLOOR(%0:s,1)&lt;=TODAY())"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "lastWeek",
     "AND(TODAY()-ROUNDDOWN(%0:s,0)&gt;=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN(%0:s,0)&lt;(WEEKDAY(TODAY())+7))"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "thisWeek",
     "AND(TODAY()-ROUNDDOWN(%0:s,0)&lt;=WEEKDAY(TODAY())-1,ROUNDDOWN(%0:s,0)-TODAY()&lt;=7-WEEKDAY(TODAY()))"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "nextWeek",
     "AND(ROUNDDOWN(%0:s,0)-TODAY()&gt;(7-WEEKDAY(TODAY())),ROUNDDOWN(%0:s,0)-TODAY()&lt;(15-WEEKDAY(TODAY())))"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "lastMonth",
     "AND(MONTH(%0:s)=MONTH(EDATE(TODAY(),0-1)),YEAR(%0:s)=YEAR(EDATE(TODAY(),0-1)))"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "thisMonth",
     "AND(MONTH(%0:s)=MONTH(TODAY()),YEAR(%0:s)=YEAR(TODAY()))"},
    {"timePeriod", "", TCFExtra::TimePeriod, "", "", "nextMonth",
     "AND(MONTH(%0:s)=MONTH(EDATE(TODAY(),0+1)),YEAR(%0:s)=YEAR(EDATE(TODAY(),0+1)))"},
    {"expression", "", TCFExtra::None, "", "", "", "YEAR(%0:s)=YEAR(TODAY())-1"},
    {"expression", "", TCFExtra::None, "", "", "", "YEAR(%0:s)=YEAR(TODAY())"},
    {"expression", "", TCFExtra::None, "", "", "", "YEAR(%0:s)=YEAR(TODAY())+1"},
    {"expression", "", TCFExtra::None, "", "", "", ""},
}};
// Because the table is indexed by the condition's numeric value, its size must equal the
// enumeration's last member plus one. These spot checks stop the build if a row is added, dropped
// or moved out of step with the enumeration.
static_assert(ConditionTable.size() == static_cast<std::size_t>(cfcExpression) + 1);
static_assert(ConditionTable[static_cast<std::size_t>(cfcNotBetween)].Operator == "notBetween");
static_assert(ConditionTable[static_cast<std::size_t>(cfcBottomPercent)].Slot2 == " percent=\"1\"");
static_assert(ConditionTable[static_cast<std::size_t>(cfcNotContainsText)].Operator == "notContains");
static_assert(ConditionTable[static_cast<std::size_t>(cfcYesterday)].Period == "yesterday");
static_assert(ConditionTable[static_cast<std::size_t>(cfcNextMonth)].Period == "nextMonth");
static_assert(ConditionTable[static_cast<std::size_t>(cfcNextYear)].Type == "expression");

// The two three-light sets take the standard names in member order.
constexpr std::array<std::string_view, 22> IconSetNames{
    "3Arrows",    "3ArrowsGray",    "3Flags",         "3TrafficLights1", "3TrafficLights2",
    "3Signs",     "3Symbols",       "3Symbols2",      "3Signs",          "3Signs",
    "3Signs",     "3Signs",         "4Arrows",        "4ArrowsGray",     "4RedToBlack",
    "4Rating",    "4TrafficLights", "5Arrows",        "5ArrowsGray",     "5Rating",
    "5Quarters",  "5Quarters"};
// EmitIconSetRule indexes this list by rule.IconSet, so the same kind of check ties the size to
// the last icon set member and pins two rows.
static_assert(IconSetNames.size() == static_cast<std::size_t>(is5Boxes) + 1);
static_assert(IconSetNames[static_cast<std::size_t>(is4Arrows)] == "4Arrows");
static_assert(IconSetNames[static_cast<std::size_t>(is5Arrows)] == "5Arrows");

// An operand's own text: a number in the package's general form, else its text.
std::string PlainOperandText(const TsCFOperand& operand) {
    // Unlike CFOperandText, this adds no quotes, reads no cell address and escapes nothing. The
    // caller escapes the result for its own place: the number 2.5 gives 2.5, and the text abc
    // stays abc.
    return operand.IsNumber() ? GeneralText(operand.Number()) : operand.Text();
}

// Inside a formula's string literal a quote is written twice.
std::string FormulaStringText(std::string_view text) {
    // Only quotes are doubled, so say "hi" becomes say ""hi"" and can sit inside a formula's
    // string literal. XML escaping is left to the caller and happens after this step.
    std::string result;
    for (const char c : text) {
        result += c;
        if (c == '"') result += '"';
    }
    return result;
}

}  // namespace

// Gives the text of a cellIs formula element by checking, in this order: number, empty text,
// formula, cell address, then plain text.
std::string TsSpreadOOXMLWriter::CFOperandText(const TsCFOperand& operand,
                                               const runtime::TFormatSettings& /*settings*/) {
    // The package's general form always writes "." whatever the settings say.
    if (operand.IsNumber()) return GeneralText(operand.Number());
    std::string text = operand.Text();
    // An empty operand gives an empty formula element.
    if (text.empty()) return text;
    // A leading "=" marks a formula: it is dropped and the rest is escaped as element text, so
    // =A1*2 writes A1*2.
    if (text.front() == '=') return XmlText(std::string_view(text).substr(1), xrElementText);
    // Text is rewritten in the writer's address form only when it parses as an address with both a
    // row and a column. Any other text falls through to the string case.
    std::uint32_t row = 0, col = 0;
    if (ParseCellAddress(text, row, col) && row != RowColNone && col != RowColNone)
        return CellAddressText(row, col, TsAddressFlags{});
    // A text operand becomes a string literal by wrapping it in quotes, unless it already starts
    // and ends with one: abc gives "abc", while "abc" is kept as it is.
    if (operand.IsText() && !(text.size() >= 2 && text.front() == '"' && text.back() == '"'))
        text = '"' + text + '"';
    return XmlText(text, xrElementText);
}

// Min and max carry no value, and the three valued kinds write their number in the general form.
// For example, vkPercent with 50 gives <cfvo type="percent" val="50" />, while vkNone gives a bare
// <cfvo />.
std::string TsSpreadOOXMLWriter::EmitCFValueObject(TsCFValueKind kind, double value) const {
    std::string x = "<cfvo";
    switch (kind) {
        case vkMin: x += " type=\"min\""; break;
        case vkMax: x += " type=\"max\""; break;
        case vkPercent: x += " type=\"percent\" val=\"" + GeneralText(value) + "\""; break;
        case vkPercentile: x += " type=\"percentile\" val=\"" + GeneralText(value) + "\""; break;
        case vkValue: x += " type=\"num\" val=\"" + GeneralText(value) + "\""; break;
        case vkNone: break;
    }
    return x + " />";
}

std::string TsSpreadOOXMLWriter::CFColorElement(TsColor colour) {
    // The colour is written as an ARGB text in the rgb attribute.
    return "<color rgb=\"" + ColorToARGBText(colour) + "\" />";
}

void TsSpreadOOXMLWriter::EmitConditionalFormats(TStream& stream, TsWorksheet& sheet) {
    // What is written, decided before the first rule so that the priorities
    // count the written rules only: each format of the sheet on its part of
    // the sheet, with the rules that still hold. The rules can have changed
    // since they were added, and a rule the format cannot hold would make a
    // package no reader takes.
    std::vector<TsCFWritten> written;
    // After the first pass this holds the count of rules that will be written.
    // EmitConditionalFormat takes it by reference, so the numbering carries on from one format to
    // the next.
    int priority = 0;
    for (int i = 0; i < Workbook.ConditionalFormatCount(); ++i) {
        const TsConditionalFormat* format = Workbook.ConditionalFormatAt(i);
        // Conditional formats are held by the workbook, so only those whose Worksheet is this
        // sheet are written here.
        if (format->Worksheet != &sheet) continue;
        // FitRange works on a copy, so the format's own range is unchanged and is still the one
        // named in the log message below.
        TsCFWritten w{format->CellRange, {}};
        // When FitRange returns false, the whole format is left out and none of its rules count
        // toward the priorities.
        if (!FitRange(w.Range, sheet, "conditional format")) continue;
        const TsCellRange& r = format->CellRange;
        for (int k = 0; k < format->RuleCount(); ++k) {
            const TsCFRule* rule = format->RuleAt(k);
            // A null rule position is skipped without a message. A rule with a non-empty
            // CFRuleFault is logged with its 1-based position and only that rule is dropped.
            if (!rule) continue;
            if (const std::string fault = CFRuleFault(*rule); !fault.empty()) {
                Workbook.AddLogMessage(Format(
                    "The rule %d of the conditional format %s on sheet \"%s\" is not valid and has been "
                    "left out: %s",
                    static_cast<std::int64_t>(k) + 1, CellRangeText(r.Row1, r.Col1, r.Row2, r.Col2),
                    sheet.Name, fault));
                continue;
            }
            w.Rules.push_back(rule);
        }
        if (w.Rules.empty()) continue;  // the element needs a rule
        // Example: two formats kept with 2 and 3 rules leave priority at 5. The first format's
        // rules are then written as 5 and 4, and the second's as 3, 2 and 1.
        priority += static_cast<int>(w.Rules.size());
        written.push_back(std::move(w));
    }
    for (const TsCFWritten& w : written) EmitConditionalFormat(stream, w, priority);
}

void TsSpreadOOXMLWriter::EmitConditionalFormat(TStream& stream, const TsCFWritten& format,
                                                int& priority) {
    // This is the range FitRange accepted, not the format's stored one.
    const TsCellRange& r = format.Range;
    stream.WriteText("<conditionalFormatting sqref=\"" +
                     CellRangeText(r.Row1, r.Col1, r.Row2, r.Col2) + "\">");
    for (const TsCFRule* rule : format.Rules) {
        // The rule's dynamic type selects the writer, and each writer receives the current
        // priority value.
        if (const auto* cell = dynamic_cast<const TsCFCellRule*>(rule))
            EmitCellRule(stream, *cell, priority, r);
        else if (const auto* scale = dynamic_cast<const TsCFColorRangeRule*>(rule))
            EmitColorScaleRule(stream, *scale, priority);
        else if (const auto* bar = dynamic_cast<const TsCFDatabarRule*>(rule))
            EmitDataBarRule(stream, *bar, priority);
        else if (const auto* icons = dynamic_cast<const TsCFIconSetRule*>(rule))
            EmitIconSetRule(stream, *icons, priority);
        // The priority drops by one after each rule in written order, so the last rule on the
        // sheet always gets priority 1.
        --priority;
    }
    stream.WriteText("</conditionalFormatting>");
}

void TsSpreadOOXMLWriter::EmitCellRule(TStream& stream, const TsCFCellRule& given, int priority,
                                       const TsCellRange& range) {
    // The operands' texts cleaned first: every form below is built from them.
    TsCFCellRule rule = given;
    // The lambda names the format and, when a sheet is set, the sheet's place. CleanText receives
    // it to name the operand in its log messages.
    const auto place = [&] {
        return "the conditional format " + CellRangeText(range.Row1, range.Col1, range.Row2, range.Col2) +
               (Worksheet ? " on " + SheetPlace(*Worksheet) : std::string());
    };
    // The rule is a copy of the const original. When CleanText returns true the operand is left
    // alone; otherwise the cleaned text replaces it, as a formula if it was one and as a plain
    // operand if not.
    for (TsCFOperand* operand : {&rule.Operand1, &rule.Operand2}) {
        std::string text = operand->Text();
        if (CleanText(text, place)) continue;
        *operand = operand->IsFormula() ? TsCFOperand::Formula(std::move(text)) : TsCFOperand(std::move(text));
    }
    // dxfId is the position of the rule's FormatIndex in DiffFormatList. A format not in the list
    // gives -1, and that value is still written.
    const auto found = std::find(DiffFormatList.begin(), DiffFormatList.end(), rule.FormatIndex);
    const int dxf = found == DiffFormatList.end()
                        ? -1
                        : static_cast<int>(found - DiffFormatList.begin());
    // The row is chosen by the condition's numeric value, which the static_asserts above keep in
    // line with the table.
    const TCFConditionRecord& c = ConditionTable[static_cast<std::size_t>(rule.Condition)];
    const std::string op = c.Operator.empty() ? "" : " operator=\"" + std::string(c.Operator) + "\"";

    // These are written after the operator in slot order 1, 2, 3. Slot3 holds stdDev or rank; the
    // text and timePeriod attributes overwrite slot1, whose fixed value is empty in those rows.
    std::string slot1(c.Slot1), slot2(c.Slot2), slot3;
    // The operand is escaped for an attribute once here and shared by the rank and text
    // attributes.
    const std::string opText = XmlText(PlainOperandText(rule.Operand1), xrAttributeValue);
    switch (c.Extra) {
        case TCFExtra::StdDev:
            // Only a number says how many deviations; another operand writes none.
            if (rule.Operand1.IsNumber())
                slot3 = " stdDev=\"" + GeneralText(rule.Operand1.Number()) + "\"";
            break;
        // The operand's text goes in as written, so an operand of 10 gives rank="10".
        case TCFExtra::Rank: slot3 = " rank=\"" + opText + "\""; break;
        case TCFExtra::Text: slot1 = " text=\"" + opText + "\""; break;
        case TCFExtra::TimePeriod: slot1 = " timePeriod=\"" + std::string(c.Period) + "\""; break;
        case TCFExtra::None: break;
    }

    // This is the range's first cell, which replaces %0:s in the table's patterns.
    const std::string r1 = CellAddressText(range.Row1, range.Col1);
    std::string formula1, formula2;
    // There are three ways to get a formula: cellIs uses CFOperandText, the plain expression uses
    // its own text, and the other rows fill a pattern. Rows with none of these, such as averages,
    // ranks and duplicate or unique values, get no formula.
    if (c.Type == "cellIs") {
        formula1 = "<formula>" + CFOperandText(rule.Operand1, PointFormatSettings) + "</formula>";
        // Only between and notBetween read the second operand.
        if (rule.Condition == cfcBetween || rule.Condition == cfcNotBetween)
            formula2 = "<formula>" + CFOperandText(rule.Operand2, PointFormatSettings) + "</formula>";
    } else if (rule.Condition == cfcExpression) {
        // Only one leading "=" is removed; the rest of the expression is escaped whole.
        std::string text = rule.Operand1.Text();
        if (!text.empty() && text.front() == '=') text.erase(0, 1);
        formula1 = "<formula>" + XmlText(text, xrElementText) + "</formula>";
    } else if (!c.Formula.empty()) {
        // The operand's quotes are doubled first and the result is then escaped. The table's
        // patterns already hold &lt; and &gt;, so Format's output is not escaped again. Example:
        // beginsWith with ab gives LEFT(first cell,LEN("ab"))="ab".
        const std::string literal = XmlText(FormulaStringText(PlainOperandText(rule.Operand1)), xrElementText);
        formula1 = "<formula>" + Format(c.Formula, r1, literal) + "</formula>";
    }

    std::string x = "<cfRule type=\"" + std::string(c.Type) + "\" dxfId=\"" + IntText(dxf) +
                    "\" priority=\"" + IntText(priority) + "\"" + op + slot1 + slot2 + slot3;
    // A rule without a formula element is written as a self-closing cfRule.
    if (formula1.empty())
        x += " />";
    else
        x += ">" + formula1 + formula2 + "</cfRule>";
    stream.WriteText(x);
}

void TsSpreadOOXMLWriter::EmitColorScaleRule(TStream& stream, const TsCFColorRangeRule& rule,
                                             int priority) {
    // A colour scale carries no dxfId. All value objects come before all colours, two or three of
    // each depending on ThreeColors, with the centre one in the middle.
    std::string x = "<cfRule type=\"colorScale\" priority=\"" + IntText(priority) + "\"><colorScale>";
    x += EmitCFValueObject(rule.StartValueKind, rule.StartValue);
    if (rule.ThreeColors) x += EmitCFValueObject(rule.CenterValueKind, rule.CenterValue);
    x += EmitCFValueObject(rule.EndValueKind, rule.EndValue);
    x += CFColorElement(rule.StartColor);
    if (rule.ThreeColors) x += CFColorElement(rule.CenterColor);
    x += CFColorElement(rule.EndColor);
    stream.WriteText(x + "</colorScale></cfRule>");
}

void TsSpreadOOXMLWriter::EmitDataBarRule(TStream& stream, const TsCFDatabarRule& rule,
                                          int priority) {
    // A data bar writes its start and end value objects, then a single bar colour.
    std::string x = "<cfRule type=\"dataBar\" priority=\"" + IntText(priority) + "\"><dataBar>";
    x += EmitCFValueObject(rule.StartValueKind, rule.StartValue);
    x += EmitCFValueObject(rule.EndValueKind, rule.EndValue);
    x += CFColorElement(rule.BarColor);
    stream.WriteText(x + "</dataBar></cfRule>");
}

void TsSpreadOOXMLWriter::EmitIconSetRule(TStream& stream, const TsCFIconSetRule& rule,
                                          int priority) {
    // The two flags are written only when they differ from the defaults, so a
    // rule that hides its values or reverses its icons keeps that in the file.
    std::string flags;
    if (rule.Reverse) flags += " reverse=\"1\"";
    if (!rule.ShowValue) flags += " showValue=\"0\"";
    // The lowest threshold is always a fixed percent 0 cfvo, so the rule's own values supply only
    // the thresholds above it.
    std::string x = "<cfRule type=\"iconSet\" priority=\"" + IntText(priority) +
                    "\"><iconSet iconSet=\"" +
                    std::string(IconSetNames[static_cast<std::size_t>(rule.IconSet)]) + "\"" +
                    flags + "><cfvo type=\"percent\" val=\"0\" />";
    // The loop writes IconCount()-1 thresholds, from index 0 to IconCount()-2. Three icons give
    // value objects 0 and 1, so three cfvo in all; a count below 2 adds none.
    for (int i = 0; i <= rule.IconCount() - 2; ++i)
        x += EmitCFValueObject(rule.ValueKindAt(i), rule.ValueAt(i));
    stream.WriteText(x + "</iconSet></cfRule>");
}

}  // namespace spreadsheet::xlsx

// Conditional-format rules as cfRule texts: the condition table with its
// formula patterns, operands, priorities, value objects and icon-set names.
#include "Spreadsheet.h"
#include "XlsxPictureSupport.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace spreadsheet::model;
using spreadsheet::xlsx::TsSpreadOOXMLWriter;

namespace {

// One row of the condition table: the condition, up to two operands, and the expected cfRule text
// after the common head. An unused operand is written {}. Operands are given as text, as whole or
// fractional numbers, or through TsCFOperand::Formula, and each form is written differently (see
// the cases).
struct TRuleCase {
    TsCFCondition Condition;
    TsCFOperand Operand1;
    TsCFOperand Operand2;
    const char* Expected;
};

// The rule's cfRule on C2:C9 with priority 1 and the only differential format.
std::string CellRuleText(const TRuleCase& c) {
    // A fresh workbook for each case means the differential-format list holds only the highlight
    // format. That is why every expected text carries dxfId="0".
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("A", false);
    // Rows 1 to 8 of column 2, zero-based, are C2:C9. The text and date formulas below refer to
    // C2, the top-left cell of this range.
    const TsCellRange range = xlsxtest::Range(1, 2, 8, 2);
    book.ConditionalFormats->AddCellRule(sheet, range, c.Condition, c.Operand1, c.Operand2,
                                         xlsxtest::HighlightFormat(book));
    TsSpreadOOXMLWriter writer(book);
    // Fills the writer's differential-format list (DiffFormatList, checked in the next test),
    // which the dxfId attribute indexes into. It runs before the rule is emitted, so the dxfId can
    // be found in that list.
    writer.GatherDiffFormats();
    TMemoryStream stream;
    // The rule is the first rule of the only format. The dynamic_cast to a reference throws
    // std::bad_cast if it is not a cell rule.
    const auto& rule = dynamic_cast<const TsCFCellRule&>(*book.ConditionalFormatAt(0)->RuleAt(0));
    // The priority is passed in as 1 rather than computed. The range is passed so the text and
    // date formulas can name its top-left cell.
    writer.EmitCellRule(stream, rule, 1, range);
    return std::string(stream.Text());
}

}  // namespace

// Worked operand forms from the table. Text "abc" is quoted and escaped to &quot;abc&quot;. "B3"
// is taken as a cell and made absolute as $B$3. A leading "=" marks a formula, so "=A1<5" loses
// the "=" and becomes A1&lt;5. Text already in quotes ("q") is not quoted again. Text "7" still
// gives rank="7". For average rules, stdDev is written only when an operand is given. The year
// conditions come out as type "expression", not "timePeriod".
TEST(CellRules, ConditionTableAndFormulaPatterns) {
    // Every expected text starts with this head, so the table rows hold only what follows it.
    const std::string head = "<cfRule type=\"";
    const TRuleCase cases[] = {
        {cfcEqual, "abc", {}, "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"equal\"><formula>&quot;abc&quot;</formula></cfRule>"},
        {cfcEqual, "B3", {}, "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"equal\"><formula>$B$3</formula></cfRule>"},
        {cfcNotEqual, "=A1<5", {}, "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"notEqual\"><formula>A1&lt;5</formula></cfRule>"},
        {cfcGreaterThan, 2.5, {}, "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"greaterThan\"><formula>2.5</formula></cfRule>"},
        {cfcLessThan, "\"q\"", {}, "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"lessThan\"><formula>&quot;q&quot;</formula></cfRule>"},
        {cfcGreaterEqual, 0, {}, "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"greaterThanOrEqual\"><formula>0</formula></cfRule>"},
        {cfcLessEqual, -1, {}, "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"lessThanOrEqual\"><formula>-1</formula></cfRule>"},
        {cfcBetween, 1, 10, "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"between\"><formula>1</formula><formula>10</formula></cfRule>"},
        {cfcNotBetween, 1, "D4", "cellIs\" dxfId=\"0\" priority=\"1\" operator=\"notBetween\"><formula>1</formula><formula>$D$4</formula></cfRule>"},
        {cfcAboveAverage, {}, {}, "aboveAverage\" dxfId=\"0\" priority=\"1\" />"},
        {cfcBelowAverage, 1, {}, "aboveAverage\" dxfId=\"0\" priority=\"1\" aboveAverage=\"0\" stdDev=\"1\" />"},
        {cfcAboveEqualAverage, {}, {}, "aboveAverage\" dxfId=\"0\" priority=\"1\" equalAverage=\"1\" />"},
        {cfcBelowEqualAverage, 2, {}, "aboveAverage\" dxfId=\"0\" priority=\"1\" aboveAverage=\"0\" equalAverage=\"1\" stdDev=\"2\" />"},
        {cfcTop, 10, {}, "top10\" dxfId=\"0\" priority=\"1\" rank=\"10\" />"},
        {cfcTop, "7", {}, "top10\" dxfId=\"0\" priority=\"1\" rank=\"7\" />"},
        {cfcBottom, 3, {}, "top10\" dxfId=\"0\" priority=\"1\" bottom=\"1\" rank=\"3\" />"},
        {cfcTopPercent, 5, {}, "top10\" dxfId=\"0\" priority=\"1\" percent=\"1\" rank=\"5\" />"},
        {cfcBottomPercent, 5, {}, "top10\" dxfId=\"0\" priority=\"1\" bottom=\"1\" percent=\"1\" rank=\"5\" />"},
        {cfcDuplicate, {}, {}, "duplicateValues\" dxfId=\"0\" priority=\"1\" />"},
        {cfcUnique, {}, {}, "uniqueValues\" dxfId=\"0\" priority=\"1\" />"},
        {cfcBeginsWith, "x", {}, "beginsWith\" dxfId=\"0\" priority=\"1\" text=\"x\"><formula>LEFT(C2,LEN(\"x\"))=\"x\"</formula></cfRule>"},
        {cfcEndsWith, "a&b", {}, "endsWith\" dxfId=\"0\" priority=\"1\" text=\"a&amp;b\"><formula>RIGHT(C2,Len(\"a&amp;b\"))=\"a&amp;b\"</formula></cfRule>"},
        {cfcContainsText, "say \"hi\"", {}, "containsText\" dxfId=\"0\" priority=\"1\" text=\"say &quot;hi&quot;\"><formula>NOT(ISERROR(SEARCH(\"say &quot;&quot;hi&quot;&quot;\",C2)))</formula></cfRule>"},
        {cfcNotContainsText, "<z>", {}, "notContainsText\" dxfId=\"0\" priority=\"1\" operator=\"notContains\" text=\"&lt;z&gt;\"><formula>ISERROR(SEARCH(\"&lt;z&gt;\",C2))</formula></cfRule>"},
        {cfcContainsErrors, {}, {}, "containsErrors\" dxfId=\"0\" priority=\"1\" text=\"\"><formula>ISERROR(C2)</formula></cfRule>"},
        {cfcNotContainsErrors, {}, {}, "notContainsErrors\" dxfId=\"0\" priority=\"1\" text=\"\"><formula>NOT(ISERROR(C2))</formula></cfRule>"},
        {cfcYesterday, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"yesterday\"><formula>FLOOR(C2,1)=TODAY()-1</formula></cfRule>"},
        {cfcToday, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"today\"><formula>FLOOR(C2,1)=TODAY()</formula></cfRule>"},
        {cfcTomorrow, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"tomorrow\"><formula>FLOOR(C2,1)=TODAY()+1</formula></cfRule>"},
        {cfcLast7Days, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"last7Days\"><formula>AND(TODAY()-FLOOR(C2,1)&lt;=6,FLOOR(C2,1)&lt;=TODAY())</formula></cfRule>"},
        {cfcLastWeek, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"lastWeek\"><formula>AND(TODAY()-ROUNDDOWN(C2,0)&gt;=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN(C2,0)&lt;(WEEKDAY(TODAY())+7))</formula></cfRule>"},
        {cfcThisWeek, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"thisWeek\"><formula>AND(TODAY()-ROUNDDOWN(C2,0)&lt;=WEEKDAY(TODAY())-1,ROUNDDOWN(C2,0)-TODAY()&lt;=7-WEEKDAY(TODAY()))</formula></cfRule>"},
        {cfcNextWeek, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"nextWeek\"><formula>AND(ROUNDDOWN(C2,0)-TODAY()&gt;(7-WEEKDAY(TODAY())),ROUNDDOWN(C2,0)-TODAY()&lt;(15-WEEKDAY(TODAY())))</formula></cfRule>"},
        {cfcLastMonth, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"lastMonth\"><formula>AND(MONTH(C2)=MONTH(EDATE(TODAY(),0-1)),YEAR(C2)=YEAR(EDATE(TODAY(),0-1)))</formula></cfRule>"},
        {cfcThisMonth, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"thisMonth\"><formula>AND(MONTH(C2)=MONTH(TODAY()),YEAR(C2)=YEAR(TODAY()))</formula></cfRule>"},
        {cfcNextMonth, {}, {}, "timePeriod\" dxfId=\"0\" priority=\"1\" timePeriod=\"nextMonth\"><formula>AND(MONTH(C2)=MONTH(EDATE(TODAY(),0+1)),YEAR(C2)=YEAR(EDATE(TODAY(),0+1)))</formula></cfRule>"},
        {cfcLastYear, {}, {}, "expression\" dxfId=\"0\" priority=\"1\"><formula>YEAR(C2)=YEAR(TODAY())-1</formula></cfRule>"},
        {cfcThisYear, {}, {}, "expression\" dxfId=\"0\" priority=\"1\"><formula>YEAR(C2)=YEAR(TODAY())</formula></cfRule>"},
        {cfcNextYear, {}, {}, "expression\" dxfId=\"0\" priority=\"1\"><formula>YEAR(C2)=YEAR(TODAY())+1</formula></cfRule>"},
        {cfcExpression, "=AND(C2>0,C2<9)", {}, "expression\" dxfId=\"0\" priority=\"1\"><formula>AND(C2&gt;0,C2&lt;9)</formula></cfRule>"},
        {cfcExpression, TsCFOperand::Formula("ISBLANK(C2)"), {}, "expression\" dxfId=\"0\" priority=\"1\"><formula>ISBLANK(C2)</formula></cfRule>"},
    };
    // The condition's number is streamed with a failure, so a wrong row can be found among the
    // many cases that share one type.
    for (const TRuleCase& c : cases)
        EXPECT_EQ(CellRuleText(c), head + c.Expected) << static_cast<int>(c.Condition);
}

// Priorities count down over the sheet's rules in the order they are written;
// another sheet's formats neither count nor appear.
TEST(ConditionalFormats, PrioritiesAndDifferentialFormats) {
    TsWorkbook book;
    TsWorksheet* a = book.NewWorksheet("A", false);
    TsWorksheet* b = book.NewWorksheet("B", false);
    // red is the highlight format. blue below is a copy of it with an italic 12-point Arial font,
    // so the two differ only in their font.
    const int red = xlsxtest::HighlightFormat(book);
    // The cell format is copied by value, so changing FontIndex does not touch red.
    TsCellFormat other = *book.GetPointerToCellFormat(red);
    other.FontIndex = book.AddFont("Arial", 12, TsFontStyles{fsbItalic}, scBlue);
    const int blue = book.AddCellFormat(other);
    TsConditionalFormatList& cf = *book.ConditionalFormats;
    // Sheet B's rule is added first and uses blue. The gathered list therefore starts with blue,
    // giving blue dxfId 0 and red dxfId 1, even though only sheet A is written below.
    cf.AddCellRule(b, xlsxtest::Range(0, 0, 0, 0), cfcDuplicate, blue);
    // The unique and duplicate rules share one range and come out inside one conditionalFormatting
    // element for A1:A4.
    cf.AddCellRule(a, xlsxtest::Range(0, 0, 3, 0), cfcUnique, red);
    cf.AddCellRule(a, xlsxtest::Range(0, 0, 3, 0), cfcDuplicate, blue);
    // Range(4, 1, 4, 1) is row 4, column 1, zero-based, which is cell B5.
    cf.AddCellRule(a, xlsxtest::Range(4, 1, 4, 1), cfcTop, TsCFOperand(3), red);

    TsSpreadOOXMLWriter writer(book);
    writer.GatherDiffFormats();
    // The list holds each format once, in the order of first use over all sheets: blue from sheet
    // B, then red.
    EXPECT_EQ(writer.DiffFormatList, (std::vector<std::int32_t>{blue, red}));
    TMemoryStream stream;
    // Only sheet A is emitted. Its three rules get priorities 3, 2 and 1 in writing order, and
    // sheet B's rule takes no number.
    writer.EmitConditionalFormats(stream, *a);
    EXPECT_EQ(stream.Text(),
              "<conditionalFormatting sqref=\"A1:A4\">"
              "<cfRule type=\"uniqueValues\" dxfId=\"1\" priority=\"3\" />"
              "<cfRule type=\"duplicateValues\" dxfId=\"0\" priority=\"2\" />"
              "</conditionalFormatting>"
              "<conditionalFormatting sqref=\"B5\"><cfRule type=\"top10\" dxfId=\"1\" priority=\"1\" rank=\"3\" />"
              "</conditionalFormatting>");
}

// Value objects write "." whatever the user's locale; every icon set has its
// name, the flags that differ from the defaults are kept.
TEST(ConditionalFormats, ValueObjectsAndIconSets) {
    // Passing nullptr only queries the current locale. The name is copied into saved because a
    // later setlocale call may overwrite the returned string.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    // This locale writes numbers with a decimal comma. If it is not installed, setlocale returns
    // null and the checks run in the current locale.
    std::setlocale(LC_ALL, "pt_BR.UTF-8");
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("A", false);
    TsSpreadOOXMLWriter writer(book);
    // The value kinds map to the type names "percent", "percentile" and "num". vkNone writes a
    // bare cfvo and drops its value of 7.
    EXPECT_EQ(writer.EmitCFValueObject(vkPercent, 0.5), "<cfvo type=\"percent\" val=\"0.5\" />");
    EXPECT_EQ(writer.EmitCFValueObject(vkPercentile, 12.25), "<cfvo type=\"percentile\" val=\"12.25\" />");
    EXPECT_EQ(writer.EmitCFValueObject(vkValue, -3), "<cfvo type=\"num\" val=\"-3\" />");
    EXPECT_EQ(writer.EmitCFValueObject(vkNone, 7), "<cfvo />");
    // The operand is written through PointFormatSettings, so 0.5 keeps its point under the comma
    // locale.
    EXPECT_EQ(TsSpreadOOXMLWriter::CFOperandText(TsCFOperand(0.5), writer.PointFormatSettings), "0.5");
    // The old locale is restored before the icon-set checks. The rest of the test and any later
    // test run as before.
    std::setlocale(LC_ALL, saved.c_str());

    // Names as the writer is expected to write them. is3Smilies, is3Stars, is3Triangles and
    // is3ColorSmilies all come out as "3Signs", and is5Boxes as "5Quarters".
    const std::pair<TsCFIconSet, const char*> names[] = {
        {is3Arrows, "3Arrows"}, {is3ArrowsGray, "3ArrowsGray"}, {is3Flags, "3Flags"},
        {is3TrafficLights1, "3TrafficLights1"}, {is3TrafficLights2, "3TrafficLights2"},
        {is3Signs, "3Signs"}, {is3Symbols, "3Symbols"}, {is3Symbols2, "3Symbols2"},
        {is3Smilies, "3Signs"}, {is3Stars, "3Signs"}, {is3Triangles, "3Signs"},
        {is3ColorSmilies, "3Signs"}, {is4Arrows, "4Arrows"}, {is4ArrowsGray, "4ArrowsGray"},
        {is4RedToBlack, "4RedToBlack"}, {is4Rating, "4Rating"}, {is4TrafficLights, "4TrafficLights"},
        {is5Arrows, "5Arrows"}, {is5ArrowsGray, "5ArrowsGray"}, {is5Rating, "5Rating"},
        {is5Quarters, "5Quarters"}, {is5Boxes, "5Quarters"}};
    for (const auto& [set, name] : names) {
        // A fresh rule is set to each icon set, so the thresholds checked are the defaults that
        // SetIconSet leaves.
        TsCFIconSetRule rule;
        rule.SetIconSet(set);
        TMemoryStream stream;
        // Priority 2 is passed in. An icon-set rule carries no dxfId attribute.
        writer.EmitIconSetRule(stream, rule, 2);
        std::string expected = "<cfRule type=\"iconSet\" priority=\"2\"><iconSet iconSet=\"" + std::string(name) +
                               "\"><cfvo type=\"percent\" val=\"0\" />";
        // The defaults are percents at i * 100 / n with integer division. For 3 icons that gives
        // 0, 33 and 66; for 4 icons 0, 25, 50 and 75; for 5 icons 0, 20, 40, 60 and 80.
        for (int i = 1; i < IconCountOf(set); ++i)
            expected += "<cfvo type=\"percent\" val=\"" + std::to_string(i * 100 / IconCountOf(set)) + "\" />";
        EXPECT_EQ(stream.Text(), expected + "</iconSet></cfRule>") << name;
    }

    // A default rule is written with the 3Arrows set. Only the flags changed from their defaults
    // appear, as reverse="1" and showValue="0".
    TsCFIconSetRule flagged;
    flagged.Reverse = true;
    flagged.ShowValue = false;
    TMemoryStream stream;
    writer.EmitIconSetRule(stream, flagged, 1);
    EXPECT_NE(stream.Text().find("<iconSet iconSet=\"3Arrows\" reverse=\"1\" showValue=\"0\">"),
              std::string::npos);
    (void)sheet;
}

// A rule can change after it was added (RuleAt hands it out): the writer asks
// the rule check again, leaves out each rule that no longer holds with one
// line, numbers the priorities over the rules it writes, and leaves out a
// format none of whose rules holds; openpyxl reads the rest without a warning.
TEST(ConditionalFormats, RulesChangedAfterAddingAreCheckedAgainWhenWritten) {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("A", false);
    const int red = xlsxtest::HighlightFormat(book);
    TsConditionalFormatList& cf = *book.ConditionalFormats;
    const TsCellRange range = xlsxtest::Range(0, 0, 3, 0);
    // All nine rules on A1:A4 go into format 0, as the later RuleAt calls show. Each rule is valid
    // when added.
    cf.AddCellRule(sheet, range, cfcTopPercent, TsCFOperand(10), red);
    cf.AddCellRule(sheet, range, cfcAboveAverage, TsCFOperand(1), red);
    cf.AddCellRule(sheet, range, cfcDuplicate, red);
    // A set of 3 icons gets its 2 thresholds as two kind/value pairs: 33 and 66 percent.
    cf.AddIconSetRule(sheet, range, is3Arrows, vkPercent, 33, vkPercent, 66, false, false);
    cf.AddDataBarRule(sheet, range, scBlue, vkMin, 0, vkMax, 0);
    cf.AddCellRule(sheet, range, cfcUnique, red);
    cf.AddIconSetRule(sheet, range, is3Arrows, vkPercent, 33, vkPercent, 66, false, false);
    cf.AddIconSetRule(sheet, range, is3Arrows, vkPercent, 33, vkPercent, 66, false, false);
    cf.AddCellRule(sheet, range, cfcEqual, TsCFOperand("B3"), red);
    // The rule on A6 forms a second format. It is its only rule.
    cf.AddCellRule(sheet, xlsxtest::Range(5, 0, 5, 0), cfcTop, TsCFOperand(2), red);
    TsConditionalFormat& first = *book.ConditionalFormatAt(0);
    // A percent rank of 101 passes the upper bound of 100, so rule 1 is left out.
    dynamic_cast<TsCFCellRule&>(*first.RuleAt(0)).Operand1 = TsCFOperand(101);
    // A standard deviation must be a whole number, so 1.5 leaves out rule 2.
    dynamic_cast<TsCFCellRule&>(*first.RuleAt(1)).Operand1 = TsCFOperand(1.5);
    // This leaves 2 kinds but 1 value, so rule 4 is left out. Rule 3, the duplicate rule, is
    // untouched.
    dynamic_cast<TsCFIconSetRule&>(*first.RuleAt(3)).Values.pop_back();
    // The data bar's end has no threshold kind, so rule 5 is left out.
    dynamic_cast<TsCFDatabarRule&>(*first.RuleAt(4)).EndValueKind = vkNone;
    // Both lists are cleared, so rule 7 has 0 kinds and 0 values.
    auto& cleared = dynamic_cast<TsCFIconSetRule&>(*first.RuleAt(6));
    cleared.ValueKinds.clear();
    cleared.Values.clear();
    // Five arrows need 4 thresholds, but only the 2 pairs given for three icons remain, so rule 8
    // is left out.
    dynamic_cast<TsCFIconSetRule&>(*first.RuleAt(7)).IconSet = is5Arrows;
    // XFE is one column past XFD, the last column, so rule 9 is left out.
    dynamic_cast<TsCFCellRule&>(*first.RuleAt(8)).Operand1 = TsCFOperand("XFE5");
    // Rank 0 breaks the only rule of format 1. The whole A6 format then vanishes from the sheet.
    dynamic_cast<TsCFCellRule&>(*book.ConditionalFormatAt(1)->RuleAt(0)).Operand1 = TsCFOperand(0);

    xlsxtest::TTempDir dir;
    const std::string file = dir.File("rules.xlsx");
    // The invalid rules end up as lines in ErrorLog; the save itself still goes through.
    book.WriteToFile(file, 4, true, {});
    // Rules are numbered from 1 by their place in the format as added, not as written. That is why
    // the numbers skip 3 and 6, the two rules that survive.
    EXPECT_EQ(book.ErrorLog,
              (std::vector<std::string>{
                  "The rule 1 of the conditional format A1:A4 on sheet \"A\" is not valid and has been left out: "
                  "Invalid rank \"101\" of a top or bottom percent rule: the rank must be a whole number from 1 to 100.",
                  "The rule 2 of the conditional format A1:A4 on sheet \"A\" is not valid and has been left out: "
                  "Invalid standard deviation \"1.5\" of an average rule: it must be empty or a whole number from 0.",
                  "The rule 4 of the conditional format A1:A4 on sheet \"A\" is not valid and has been left out: "
                  "The icon set of 3 icons needs 2 thresholds but has 2 threshold kinds and 1 values.",
                  "The rule 5 of the conditional format A1:A4 on sheet \"A\" is not valid and has been left out: "
                  "The end of the data bar has no threshold kind (vkNone); it needs one of vkMin, vkMax, vkPercent, "
                  "vkPercentile or vkValue.",
                  "The rule 7 of the conditional format A1:A4 on sheet \"A\" is not valid and has been left out: "
                  "The icon set of 3 icons needs 2 thresholds but has 0 threshold kinds and 0 values.",
                  "The rule 8 of the conditional format A1:A4 on sheet \"A\" is not valid and has been left out: "
                  "The icon set of 5 icons needs 4 thresholds but has 2 threshold kinds and 2 values.",
                  "The rule 9 of the conditional format A1:A4 on sheet \"A\" is not valid and has been left out: "
                  "Invalid cell reference \"XFE5\" of a comparison rule: the cell lies past the last row (1048576) "
                  "or column (XFD) of a sheet.",
                  "The rule 1 of the conditional format A6 on sheet \"A\" is not valid and has been left out: "
                  "Invalid rank \"0\" of a top or bottom rule: the rank must be a whole number from 1."}));
    const std::string part = xlsxtest::FindEntry(xlsxtest::ReadZip(file), "xl/worksheets/sheet1.xml")->Data;
    const std::size_t start = part.find("<conditionalFormatting");
    ASSERT_NE(start, std::string::npos);
    // The slice runs from the first conditionalFormatting up to pageMargins. Only the duplicate
    // and unique rules remain, numbered 2 and 1 over the rules actually written. No element for A6
    // appears.
    EXPECT_EQ(part.substr(start, part.find("<pageMargins") - start),
              "<conditionalFormatting sqref=\"A1:A4\">"
              "<cfRule type=\"duplicateValues\" dxfId=\"0\" priority=\"2\" />"
              "<cfRule type=\"uniqueValues\" dxfId=\"0\" priority=\"1\" />"
              "</conditionalFormatting>");
    // The script opens the file with openpyxl. A non-zero status means a refusal or a warning.
    const xlsxtest::TRun r = xlsxtest::Run(
        {xlsxtest::Python(), std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/check_xlsx.py", file});
    ASSERT_EQ(r.Status, 0) << "openpyxl refused or warned:\n" << r.Errors;
    // The script reports the number of rules it found, which must equal the two written.
    EXPECT_NE(r.Output.find("\"rules\": 2"), std::string::npos) << r.Output;
}

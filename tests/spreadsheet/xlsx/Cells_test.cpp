// Cell records of every kind, the shared-string items they add, and the
// number texts under a comma locale.
#include "Spreadsheet.h"
#include "SpreadStreams.h"
#include "XlsxText.h"
#include "XlsxWriter.h"
#include "XlsxTestSupport.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <clocale>
#include <random>

using namespace spreadsheet::model;
using namespace spreadsheet::xlsx;

namespace {

// Copies the whole stream from its start, whatever its current position. After the read the
// position is at the end. An empty stream gives an empty string without any read.
std::string Contents(TStream& s) {
    std::string text(static_cast<std::size_t>(s.TotalSize()), '\0');
    s.SetPosition(0);
    if (!text.empty()) s.ReadData(text.data(), static_cast<std::int64_t>(text.size()));
    return text;
}

// A writer ready to write cells of the workbook's first sheet.
struct TCellBench {
    // The members are built in declaration order, so the book exists before the sheet and the
    // writer are made from it.
    TsWorkbook Book;
    TsWorksheet* Sheet = Book.NewWorksheet("S", false);
    // Owner holds the writer. Writer views the same object as the OOXML writer, so the test can
    // reach members that the base class does not show.
    std::unique_ptr<TsBasicSpreadWriter> Owner = OOXMLWriterClass.Create(Book);
    TsSpreadOOXMLWriter& Writer = static_cast<TsSpreadOOXMLWriter&>(*Owner);

    // The part streams are opened first, so SharedStringsScratch exists before Emit reads its
    // size. The current sheet is set to "S"; a cell from another sheet still reports its own
    // sheet.
    TCellBench() {
        Writer.OpenPartStreams();
        Writer.Worksheet = Sheet;
    }
    // The record of the cell and the shared-string items it added.
    std::pair<std::string, std::string> Emit(TCell* cell) {
        TMemoryStream out;
        // The scratch size before the cell is written, so substr returns only the items this cell
        // added. For the first text, 0 bytes come before it and the whole scratch is its item.
        const auto before = static_cast<std::size_t>(Writer.SharedStringsScratch->TotalSize());
        // The cell record goes to out, and any shared-string item goes to the writer's scratch
        // stream.
        Writer.EmitCell(out, *cell);
        return {Contents(out), Contents(*Writer.SharedStringsScratch).substr(before)};
    }
};

}  // namespace

TEST(CellRecords, EveryKindAsATable) {
    TCellBench b;
    TsWorksheet& s = *b.Sheet;
    struct TRow {
        const char* Name;
        TCell* Cell;
        std::string Record;
        std::string Item;
    };
    // A formula with a cached number gets `<v>6</v>` after its `<f>`. The formula text is written
    // without its leading "=".
    TCell* formula = s.SetFormulaAt(5, 0, "=SUM(A1:A3)", false, false);
    formula->ContentType = cctNumber;
    formula->NumberValue = 6;
    TCell* boldText = s.SetTextAt(6, 1, "bold");
    // The bold style makes the record's style index s="1" in the table below. A plain cell gets
    // s="0".
    s.SetFontStyleAt(6, 1, TsFontStyles{fsbBold});
    // Shared-string indices follow the order of emitting, not the order of setting. "bold" was set
    // before the other texts but is emitted last, so it gets index 4.
    const std::vector<TRow> rows = {
        {"blank", s.ObtainCell(0, 0), "<c r=\"A1\" s=\"0\"><v></v></c>", ""},
        {"number", xlsxtest::SetNumber(s, 0, 1, 1.5),
         "<c r=\"B1\" s=\"0\" t=\"n\"><v>1.5</v></c>", ""},
        {"integer", xlsxtest::SetNumber(s, 0, 2, 100),
         "<c r=\"C1\" s=\"0\" t=\"n\"><v>100</v></c>", ""},
        {"third", xlsxtest::SetNumber(s, 0, 3, 1.0 / 3),
         "<c r=\"D1\" s=\"0\" t=\"n\"><v>0.333333333333333</v></c>", ""},
        {"15 digits", xlsxtest::SetNumber(s, 0, 4, 123456789012345678.0),
         "<c r=\"E1\" s=\"0\" t=\"n\"><v>1.23456789012346E17</v></c>", ""},
        {"large", xlsxtest::SetNumber(s, 0, 5, 1e20),
         "<c r=\"F1\" s=\"0\" t=\"n\"><v>1E20</v></c>", ""},
        {"small", xlsxtest::SetNumber(s, 0, 6, -2.5e-7),
         "<c r=\"G1\" s=\"0\" t=\"n\"><v>-2.5E-7</v></c>", ""},
        {"tenth", xlsxtest::SetNumber(s, 0, 7, 0.1),
         "<c r=\"H1\" s=\"0\" t=\"n\"><v>0.1</v></c>", ""},
        {"date", xlsxtest::SetDate(s, 1, 0, 45000.25),
         "<c r=\"A2\" s=\"0\" t=\"n\"><v>45000.25</v></c>", ""},
        {"true", [&] { TCell* c = s.ObtainCell(1, 1); s.SetBoolInCell(c, true); return c; }(),
         "<c r=\"B2\" s=\"0\" t=\"b\"><v>1</v></c>", ""},
        {"false", [&] { TCell* c = s.ObtainCell(1, 2); s.SetBoolInCell(c, false); return c; }(),
         "<c r=\"C2\" s=\"0\" t=\"b\"><v>0</v></c>", ""},
        {"error", [&] { TCell* c = s.ObtainCell(1, 3); s.SetErrorInCell(c, errDivideByZero); return c; }(),
         "<c r=\"D2\" s=\"0\" t=\"e\"><v>#DIV/0!</v></c>", ""},
        {"text", s.SetTextAt(2, 0, "plain"), "<c r=\"A3\" s=\"0\" t=\"s\"><v>0</v></c>",
         "<si><t xml:space=\"preserve\">plain</t></si>"},
        {"specials", s.SetTextAt(2, 1, "a<b>&\"c\" 'd' 50% &amp; x"),
         "<c r=\"B3\" s=\"0\" t=\"s\"><v>1</v></c>",
         "<si><t xml:space=\"preserve\">a&lt;b&gt;&amp;&quot;c&quot; &apos;d&apos; 50&#37; &amp;amp; x</t></si>"},
        {"LF and TAB stay raw, CR is a reference", s.SetTextAt(2, 2, "a\r\nb\tc"),
         "<c r=\"C3\" s=\"0\" t=\"s\"><v>2</v></c>", "<si><t xml:space=\"preserve\">a&#13;\nb\tc</t></si>"},
        {"multi-byte", s.SetTextAt(2, 3, "São Paulo – ação"),
         "<c r=\"D3\" s=\"0\" t=\"s\"><v>3</v></c>", "<si><t xml:space=\"preserve\">São Paulo – ação</t></si>"},
        {"formula", formula, "<c r=\"A6\" s=\"0\"><f>SUM(A1:A3)</f><v>6</v></c>", ""},
        {"bold header", boldText, "<c r=\"B7\" s=\"1\" t=\"s\"><v>4</v></c>",
         "<si><t xml:space=\"preserve\">bold</t></si>"},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Name);
        const auto [record, item] = b.Emit(r.Cell);
        EXPECT_EQ(record, r.Record);
        EXPECT_EQ(item, r.Item);
    }
    // None of these texts needs cleaning or cutting, so nothing may be logged.
    EXPECT_TRUE(b.Book.ErrorLog.empty());
}

// Equal texts are not merged. Ten emits of "same" give indices 0 to 9 and a count of 10.
TEST(CellRecords, RepeatedTextsGetAnItemEach) {
    TCellBench b;
    for (int i = 0; i < 10; ++i) {
        const auto [record, item] = b.Emit(b.Sheet->SetTextAt(i, 0, "same"));
        EXPECT_EQ(record, "<c r=\"A" + std::to_string(i + 1) + "\" s=\"0\" t=\"s\"><v>" + std::to_string(i) + "</v></c>");
    }
    EXPECT_EQ(b.Writer.SharedStringCount, 10);
}

TEST(CellRecords, LongTextsAreCutAtTheLimitAndLogged) {
    TCellBench b;
    // 40000 ASCII characters are cut to 32767, and the cut logs one line naming A1.
    const auto [r1, ascii] = b.Emit(b.Sheet->SetTextAt(0, 0, std::string(40000, 'x')));
    EXPECT_EQ(ascii, "<si><t xml:space=\"preserve\">" + std::string(32767, 'x') + "</t></si>");
    ASSERT_EQ(b.Book.ErrorLog.size(), 1u);
    EXPECT_EQ(b.Book.ErrorLog[0], "Text value exceeds the 32767 character limit in cell A1 on sheet \"S\" and has been truncated.");

    std::string twoByte;
    for (int i = 0; i < 20000; ++i) twoByte += "ç";
    // 20000 "ç" take 40000 bytes but only 20000 characters, so the text stays whole. The limit
    // counts characters, not bytes.
    const auto [r2, whole] = b.Emit(b.Sheet->SetTextAt(1, 0, twoByte));
    EXPECT_EQ(whole, "<si><t xml:space=\"preserve\">" + twoByte + "</t></si>");
    std::string over;
    for (int i = 0; i < 32768; ++i) over += "é";
    // 32768 two-byte "é" are cut after 32767 characters, which is 65534 bytes.
    const auto [r3, cut] = b.Emit(b.Sheet->SetTextAt(2, 1, over));
    EXPECT_EQ(cut, "<si><t xml:space=\"preserve\">" + over.substr(0, 2 * 32767) + "</t></si>");
    // Only the two cut texts were logged. The whole two-byte text added no line.
    ASSERT_EQ(b.Book.ErrorLog.size(), 2u);
    EXPECT_EQ(b.Book.ErrorLog[1], "Text value exceeds the 32767 character limit in cell B3 on sheet \"S\" and has been truncated.");
}

// The format's limit counts UTF-16 units: a character outside the Basic
// Multilingual Plane takes two, and the cut never splits one.
TEST(CellRecords, TheLimitCountsUtf16UnitsAndTheCutKeepsWholeCharacters) {
    // One emoji is four bytes and two units. 16383 of them give 32766 units, so one more ASCII
    // character reaches the limit exactly.
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, two units
    auto times = [](const std::string& piece, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += piece;
        return text;
    };
    struct TRow {
        const char* Name;
        std::string Text;
        std::string Written;
        bool Cut;
    };
    const std::vector<TRow> rows = {
        {"32767 ASCII units", std::string(32767, 'x'), std::string(32767, 'x'), false},
        {"32768 ASCII units", std::string(32768, 'x'), std::string(32767, 'x'), true},
        {"32767 units with pairs", times(emoji, 16383) + "a", times(emoji, 16383) + "a", false},
        {"one unit more", times(emoji, 16383) + "ab", times(emoji, 16383) + "a", true},
        {"a pair across the limit", times(emoji, 16383) + emoji, times(emoji, 16383), true},
        {"32767 pairs", times(emoji, 32767), times(emoji, 16383), true},
        {"three-byte characters", times("\xE2\x82\xAC", 32768), times("\xE2\x82\xAC", 32767), true},
        {"control bytes count as their mark", std::string(32768, '\x01'), times("\xE2\x8E\x95", 32767), true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TCellBench b;
        const auto [record, item] = b.Emit(b.Sheet->SetTextAt(0, 0, row.Text));
        EXPECT_EQ(item, "<si><t xml:space=\"preserve\">" + row.Written + "</t></si>");
        const std::string limitLine =
            "Text value exceeds the 32767 character limit in cell A1 on sheet \"S\" and has been truncated.";
        // Only the limit line is counted. The control-byte row also logs an invalid-character
        // line, so the log's size would not fit.
        EXPECT_EQ(std::count(b.Book.ErrorLog.begin(), b.Book.ErrorLog.end(), limitLine), row.Cut ? 1 : 0);
    }

    // Rich text is cut the same way, before its runs are laid over it.
    TCellBench b;
    // "ab" plus 16383 emoji is 32768 units. The cut drops the last emoji whole, leaving 16382 of
    // them, and the run starting at code point 3 covers only those emoji.
    const auto [record, item] = b.Emit(b.Sheet->SetTextAt(0, 0, "ab" + times(emoji, 16383), TsRichTextParams{{3, 2, 0}}));
    EXPECT_EQ(item, "<si><r><t xml:space=\"preserve\">ab</t></r><r><rPr><sz val=\"10\" /><rFont val=\"Arial\" /><b /></rPr>"
                    "<t xml:space=\"preserve\">" + times(emoji, 16382) + "</t></r></si>");
    // The one line is the cut's.
    EXPECT_EQ(b.Book.ErrorLog.size(), 1u);
}

// Each row goes to its own column, A1 to F1, and the log is cleared first. So one line per cell is
// expected even when a text has several bad bytes.
TEST(CellRecords, InvalidCharactersBecomeTheMarkerAndAreLoggedOncePerCell) {
    TCellBench b;
    const std::string mark = "\xE2\x8E\x95";
    struct TRow {
        std::string Text;
        std::string Written;
    };
    const std::vector<TRow> rows = {
        {"a\x01" "b\x1f" "c", "a" + mark + "b" + mark + "c"},
        {"bad \xff byte", "bad " + mark + " byte"},
        {"cut \xc3", "cut " + mark},
        {"lone \x80\x80 continuation", "lone " + mark + mark + " continuation"},
        {"overlong \xc0\xaf", "overlong " + mark + mark},
        {"surrogate \xed\xa0\x80", "surrogate " + mark},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        b.Book.ErrorLog.clear();
        // The column letter is 'A' plus the row's index, which holds while the table has at most
        // 26 rows.
        const auto [record, item] = b.Emit(b.Sheet->SetTextAt(0, static_cast<std::uint32_t>(i), rows[i].Text));
        EXPECT_EQ(item, "<si><t xml:space=\"preserve\">" + rows[i].Written + "</t></si>");
        ASSERT_EQ(b.Book.ErrorLog.size(), 1u);
        EXPECT_EQ(b.Book.ErrorLog[0],
                  "Invalid character(s) in cell " + std::string(1, char('A' + i)) + "1 on sheet \"S\".");
    }
}

// A cell of another sheet than the one being written (the writer's current
// sheet is "S"): its formula is its own sheet's, and the log lines name its sheet.
TEST(CellRecords, ACellIsWrittenAndLoggedUnderItsOwnSheet) {
    // The current sheet "S" has its own formula at A1. The emitted A1 of "Other" must still write
    // its own formula text.
    TCellBench b;
    b.Sheet->SetFormulaAt(0, 0, "=1+1");
    TsWorksheet* other = b.Book.NewWorksheet("Other", false);
    TCell* formula = other->SetFormulaAt(0, 0, "=\"x\x01\"");
    const auto [record, item] = b.Emit(formula);
    // The control byte inside the formula becomes the mark, and the quotes are escaped.
    EXPECT_EQ(record, "<c r=\"A1\" s=\"0\"><f>&quot;x\xE2\x8E\x95&quot;</f></c>");
    b.Emit(other->SetTextAt(1, 1, "y\x02"));
    b.Emit(other->SetTextAt(2, 2, std::string(32768, 'z')));
    // All three lines name "Other", and the formula's cleaning has its own wording.
    EXPECT_EQ(b.Book.ErrorLog, (std::vector<std::string>{
                                   "Invalid character(s) in the formula of cell A1 on sheet \"Other\".",
                                   "Invalid character(s) in cell B2 on sheet \"Other\".",
                                   "Text value exceeds the 32767 character limit in cell C3 on sheet \"Other\" and "
                                   "has been truncated."}));
}

// What an XML reader (libxml2) reads from the one pass: the element form and
// the attribute form both give back the stored text as cleaning left it, tabs
// and line breaks included, and the pass reports the cleaning that
// SanitizeXMLText reports. Short texts drawn from the bytes that matter
// (controls, the escaped characters, every lead and continuation byte) plus a
// few whole characters, with a fixed seed.
std::string ReadBack(const std::string& xml, bool attribute) {
    // The parse does no network access and prints no errors or warnings. Text that is not well
    // formed returns a marker string, so the comparison fails and shows that marker.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "t.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return "<not well formed>";
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // Both calls return an allocated copy, which is freed here after it is copied into result.
    xmlChar* value = attribute ? xmlGetProp(root, BAD_CAST "v") : xmlNodeGetContent(root);
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    xmlFreeDoc(doc);
    return result;
}

// The test builds texts of zero to six pieces from the byte table, over 20000 rounds. The
// generator's fixed seed makes every run draw the same texts.
TEST(CellTexts, TheOnePassReadsBackAsStoredAndTheCutLandsOnItsSteps) {
    const std::vector<std::string> pieces = {
        "a", "\x01", "\x1f", "\t", "\n", "\r", "\r\n", "\x7f", "&", "<", ">", "\"", "'", "%", "&amp;", "\x80", "\xbf",
        "\xc0", "\xc2", "\xdf", "\xe0", "\xe0\xa0", "\xed", "\xed\xa0", "\xef\xbf", "\xf0", "\xf0\x90",
        "\xf4", "\xf4\x90", "\xf5", "\xff", "\xc3\xa7", "\xe2\x82\xac", "\xed\x9f\xbf", "\xed\xa0\x80",
        "\xef\xbf\xbd", "\xef\xbf\xbe", "\xef\xbf\xbf", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf", std::string(1, '\0')};
    // UTF-16 units of a well-formed text.
    auto units = [](std::string_view t) {
        std::size_t n = 0;
        // Each byte that is not a continuation byte starts one unit, and a lead byte of 0xF0 or
        // above adds a second. For an emoji that is 1+1=2; "ç" gives 1. The count holds only for
        // well-formed text, which a cleaned head is.
        for (unsigned char c : t) n += ((c & 0xC0) != 0x80) + (c >= 0xF0);
        return n;
    };
    std::mt19937 random(29);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = static_cast<int>(random() % 7); k > 0; --k) text += pieces[random() % pieces.size()];
        SCOPED_TRACE(::testing::PrintToString(text));
        std::string cleaned = text;
        // The cleaned copy is what a reader must get back. Its result must match what each
        // one-pass append reports.
        const bool expectedClean = SanitizeXMLText(cleaned, false, false);
        std::string element = "<t>";
        EXPECT_EQ(AppendXMLText(element, text, xrElementText), expectedClean);
        EXPECT_EQ(ReadBack(element + "</t>", false), cleaned);
        std::string attribute = "<t v=\"";
        EXPECT_EQ(AppendXMLText(attribute, text, xrAttributeValue), expectedClean);
        EXPECT_EQ(ReadBack(attribute + "\" />", true), cleaned);

        // Every limit from 0 to the text's byte length is tried, and Utf16Prefix returns the cut
        // as a byte count.
        for (std::size_t limit = 0; limit <= text.size(); ++limit) {
            const std::size_t cut = Utf16Prefix(text, limit);
            std::string head = text.substr(0, cut);
            // The head is cleaned on its own. It must equal the start of the cleaned whole, so no
            // cut leaves a partial sequence that cleans differently.
            SanitizeXMLText(head, false, false);
            // Whole characters, within the limit, and no shorter than it must be.
            ASSERT_EQ(cleaned.compare(0, head.size(), head), 0) << "limit " << limit;
            ASSERT_LE(units(head), limit);
            if (cut < text.size()) {
                // When text is left over, the head is at most one unit short of the limit, since
                // the next character may be a two-unit pair. At limit 5, "abcd" followed by an
                // emoji passes (4+2≥6), but a head of 3 units would fail.
                ASSERT_GE(units(head) + 2, limit + 1) << "limit " << limit;
            }
        }
    }
}

TEST(CellRecords, RichTextRunsCountCodePointsFromOne) {
    TCellBench b;
    // The run starts at code point 2, which is "ç" even though "ç" takes two bytes. The run
    // reaches the end, so the second run holds "çb".
    TCell* cell = b.Sheet->SetTextAt(0, 0, "açb", TsRichTextParams{{2, 2, 0}});
    const auto [record, item] = b.Emit(cell);
    EXPECT_EQ(item, "<si><r><t xml:space=\"preserve\">a</t></r><r><rPr><sz val=\"10\" /><rFont val=\"Arial\" /><b /></rPr>"
                    "<t xml:space=\"preserve\">çb</t></r></si>");
}

TEST(NumberTexts, DotWhateverTheLocale) {
    // The locale name is copied at once, because a later setlocale call may overwrite the buffer
    // that the call returns.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    // This is the only fatal check. It comes before anything is changed, so the restore at the end
    // always runs when the test gets past it.
    ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "the pt_BR.UTF-8 locale is missing";
    const runtime::TFormatSettings savedSettings = runtime::FormatSettings();
    runtime::FormatSettings().DecimalSeparator = ',';
    runtime::FormatSettings().ThousandSeparator = '.';

    TCellBench b;
    // The workbook's own settings also use a comma, and the value is still written as 1234.5.
    b.Book.FormatSettings.DecimalSeparator = ',';
    xlsxtest::SetNumber(*b.Sheet, 0, 0, 1234.5);
    EXPECT_EQ(b.Emit(b.Sheet->ObtainCell(0, 0)).first, "<c r=\"A1\" s=\"0\" t=\"n\"><v>1234.5</v></c>");
    // GeneralText writes 17 significant digits, unlike the 15 digits of a cell record.
    EXPECT_EQ(GeneralText(0.7), "0.69999999999999996");
    EXPECT_EQ(GeneralText(10.0), "10");
    // Two decimals, rounded: 13.128 becomes 13.13.
    EXPECT_EQ(Fixed2Text(13.128), "13.13");
    TMemoryStream s;
    b.Writer.EmitSheetFormatPr(s, *b.Sheet);
    EXPECT_EQ(Contents(s), "<sheetFormatPr baseColWidth=\"10\" defaultColWidth=\"13.13\" defaultRowHeight=\"15.00\" customHeight=\"true\" />");
    TMemoryStream m;
    b.Writer.EmitPageMargins(m, *b.Sheet);
    // The margins are checked only for the absence of any comma, whatever their numbers are.
    EXPECT_EQ(Contents(m).find(','), std::string::npos) << Contents(m);

    // The runtime settings are restored before the C locale.
    runtime::FormatSettings() = savedSettings;
    std::setlocale(LC_ALL, saved.c_str());
}

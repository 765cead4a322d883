// What the writer saves reads back the same from outside: openpyxl loads each
// package with warnings as errors (read_back.py), and libxml2 reads the
// attribute values openpyxl does not expose. Each test holds the cases of one
// kind of text or reference that readers used to refuse or misread.
#include "Spreadsheet.h"
#include "XlsxPictureSupport.h"
#include "XlsxTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <regex>

using namespace spreadsheet::model;
using xlsxtest::TTempDir;

namespace {

// What openpyxl read of the file; nothing, the failure giving openpyxl's
// reason, when it refused or warned.
QJsonObject ReadBack(const std::string& file) {
    const xlsxtest::TRun r = xlsxtest::Run(
        {xlsxtest::Python(), std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/read_back.py", file});
    EXPECT_EQ(r.Status, 0) << "openpyxl refused or warned about " << file << ":\n" << r.Errors;
    if (r.Status != 0) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.Output)).object();
}

QJsonObject FirstSheet(const QJsonObject& book) { return book["sheets"].toArray()[0].toObject(); }

std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

// The values libxml2 reads for an attribute (by local name) of every element
// of that local name.
std::vector<std::string> AttributeValues(const std::string& xml, const std::string& element,
                                         const std::string& attribute) {
    std::vector<std::string> values;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return {"<not well formed>"};
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr node) {
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            if (element == reinterpret_cast<const char*>(node->name))
                for (xmlAttrPtr a = node->properties; a; a = a->next)
                    if (attribute == reinterpret_cast<const char*>(a->name)) {
                        xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
                        values.emplace_back(v ? reinterpret_cast<const char*>(v) : "");
                        xmlFree(v);
                    }
            walk(node->children);
        }
    };
    walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return values;
}

struct TSaved {
    std::vector<xlsxtest::TEntry> Entries;
    QJsonObject Read;
    std::vector<std::string> Log;
    const std::string& Part(const std::string& name) const {
        static const std::string none;
        const xlsxtest::TEntry* e = xlsxtest::FindEntry(Entries, name);
        return e ? e->Data : none;
    }
};

// A workbook with one sheet "S" holding "a" in A1, changed by fill, saved and read back.
// Read is empty when openpyxl refused the file: a test stops there, its
// reason given, before it looks into what was read.
TSaved SaveAndRead(const std::function<void(TsWorkbook&, TsWorksheet&)>& fill) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("S", false);
    sheet->SetTextAt(0, 0, "a");
    fill(book, *sheet);
    const std::string file = dir.File("t.xlsx");
    book.WriteToFile(file, 4, true, {});
    TSaved saved{xlsxtest::ReadZip(file), ReadBack(file), {book.ErrorLog.begin(), book.ErrorLog.end()}};
    for (const auto& e : saved.Entries) {
        if (!e.Name.starts_with("xl/media/")) {
            EXPECT_TRUE(xlsxtest::WellFormed(e.Data)) << e.Name;
        }
    }
    return saved;
}

}  // namespace

// Line breaks and tabs in cell texts and in every attribute value that holds
// a user's text come back as they were stored, not as LF for CR or blanks.
TEST(ReadBack, LineBreaksAndTabsComeBackAsStored) {
    const std::string tip = "tip\nsecond\tline\r";
    const TSaved saved = SaveAndRead([&](TsWorkbook& book, TsWorksheet& sheet) {
        sheet.SetTextAt(1, 0, "line1\r\nline2");
        sheet.SetTextAt(2, 0, "a\rb");
        sheet.SetTextAt(3, 0, "tab\there\n");
        sheet.SetHyperlinkAt(1, 1, "#S!A1", tip);
        sheet.SetTextAt(1, 1, "shown\there");
        sheet.SetNumberWithFormatText(sheet.ObtainCell(4, 0), 1, TsNumberFormat::nfCustom, "0\"\tunits\"");
        sheet.SetFontIndexOfCell(sheet.ObtainCell(5, 0), book.AddFont("Odd\tFont", 11, {}, scBlack));
        TsImage& image = xlsxtest::PlacePicture(sheet, 6, 1, xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "a\tb.png"));
        image.HyperlinkTarget = "https://example.com/";
        image.Tooltip = "see\r\nthis";
        sheet.PageLayout->AddHeaderImage(1, hfsCenter, xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "logo\nx.png"));
        book.MetaData->SetCustomProperty("name\twith tab", "value\rwith CR");
        book.NewWorksheet("tab\tname", false);
    });
    ASSERT_FALSE(saved.Read.isEmpty());
    EXPECT_EQ(Str(saved.Read["sheets"].toArray()[1].toObject()["name"]), "tab\tname");
    EXPECT_TRUE(saved.Log.empty());
    const QJsonObject sheet = FirstSheet(saved.Read);
    const QJsonObject cells = sheet["cells"].toObject();
    EXPECT_EQ(Str(cells["A2"].toArray()[0]), "line1\r\nline2");
    EXPECT_EQ(Str(cells["A3"].toArray()[0]), "a\rb");
    EXPECT_EQ(Str(cells["A4"].toArray()[0]), "tab\there\n");
    EXPECT_EQ(Str(cells["A5"].toArray()[1]), "0\"\tunits\"");
    const QJsonArray link = sheet["hyperlinks"].toArray()[0].toArray();
    EXPECT_EQ(Str(link[3]), tip);
    EXPECT_EQ(Str(link[4]), "shown\there");

    const std::string& drawing = saved.Part("xl/drawings/drawing1.xml");
    EXPECT_EQ(AttributeValues(drawing, "cNvPr", "descr"), std::vector<std::string>{"a\tb.png"});
    EXPECT_EQ(AttributeValues(drawing, "hlinkClick", "tooltip"), std::vector<std::string>{"see\r\nthis"});
    EXPECT_EQ(AttributeValues(saved.Part("xl/drawings/vmlDrawing1.vml"), "imagedata", "title"),
              std::vector<std::string>{"logo\nx"});
    EXPECT_EQ(AttributeValues(saved.Part("xl/styles.xml"), "name", "val").back(), "Odd\tFont");
    EXPECT_EQ(AttributeValues(saved.Part("docProps/custom.xml"), "property", "name"),
              std::vector<std::string>{"name\twith tab"});
    EXPECT_NE(saved.Part("docProps/custom.xml").find("value&#13;with CR"), std::string::npos);
}

// A header or footer text is written as readers parse it: "&L", "&C" and
// "&R" each at most once, in that order, none empty. The text before the
// first section code belongs to the centre section (also a whole text without
// one); a piece that shows nothing is left out beside one that does, and
// pieces of one section are joined with the font set back between them, as
// the section code did. openpyxl then reads each text in the section where it
// shows; a text already in that form is written as it is.
TEST(ReadBack, HeadersAreWrittenWithEachSectionOnceInOrder) {
    const QJsonValue none = QJsonValue::Null;
    const struct {
        std::string Text;
        std::string Written;
        QJsonArray Sections;  // left, centre, right as openpyxl reads them; empty: not compared
        std::optional<float> DefaultSize = {};  // none: the workbook's own
    } cases[] = {
        {"x", "&amp;Cx", {none, "x", none}},
        {"a&&b", "&amp;Ca&amp;&amp;b", {none, "a&&b", none}},
        {"&12", "&amp;C&amp;12", {none, "", none}},
        {"&T&D", "&amp;C&amp;T&amp;D", {none, "&T&D", none}},
        {"&\"Arial,Bold\"x", "&amp;C&amp;&quot;Arial,Bold&quot;x", {none, "x", none}},
        {"&Kff0000x", "&amp;C&amp;Kff0000x", {none, "&Kff0000x", none}},
        {"x&", "&amp;Cx&amp;", {none, "x&", none}},
        {"&lx", "&amp;C&amp;lx", {none, "&lx", none}},
        {"&Lx&Cy&Rz", "&amp;Lx&amp;Cy&amp;Rz", {"x", "y", "z"}},
        {"&Lxx&C&\"Arial\"", "&amp;Lxx&amp;C&amp;&quot;Arial&quot;", {"xx", "", none}},
        {"xx&R", "&amp;Cxx", {none, "xx", none}},
        {"&\"Arial\"&Lxx", "&amp;Lxx&amp;C&amp;&quot;Arial&quot;", {"xx", "", none}},
        {" &Lx", "&amp;Lx&amp;C ", {"x", " ", none}},
        {"&B&Cx", "&amp;Cx", {none, "x", none}},
        {"&L&Cx&R", "&amp;Cx", {none, "x", none}},
        {"&Rz&Lx", "&amp;Lx&amp;Rz", {"x", none, "z"}},
        {"&Ca&Lx&Cb", "&amp;Lx&amp;Cab", {"x", "ab", none}},
        {"&B&Ia&Cb", "&amp;C&amp;B&amp;Ia&amp;B&amp;Ib", {none, "&B&Ia&B&Ib", none}},
        {"&14&K00FF00a&Cb", "&amp;C&amp;14&amp;K00FF00a&amp;10&amp;K000000b", {none, "ab", none}},
        // openpyxl reads a second font name of a section into the first.
        {"&\"Courier\"a&Cb", "&amp;C&amp;&quot;Courier&quot;a&amp;&quot;Arial&quot;b", {}},
        {"&\"A&Lx\"y", "&amp;C&amp;&quot;A&amp;Lx&quot;y", {none, "y", none}},
        // A colour code takes six hex digits, as the parser reads it: "BAD" is text.
        {"&LA&L&KFF0000BAD", "&amp;LA&amp;KFF0000BAD", {"ABAD", none, none}},
        // Each piece is written as the parser reads it: a lone "&" that would
        // join the next code is left out, a font name is closed, and a size
        // code never stands before a digit or ".".
        {"&Ra&Lb&", "&amp;Lb&amp;Ra", {"b", none, "a"}},
        {"&Rx&Ly&\"", "&amp;Ly&amp;&quot;&quot;&amp;Rx", {"y&\"\"", none, "x"}},
        {"&L&20a&Cx&L1b", "&amp;L&amp;20a&amp;10&amp;B&amp;B1b&amp;Cx", {"a&B&B1b", "x", none}},
        {"&L&14a&Cx&L..b", "&amp;L&amp;14a&amp;10&amp;B&amp;B..b&amp;Cx", {"a&B&B..b", "x", none}},
        // Where no code sets the default size back, the piece's own size code
        // would run into the next piece.
        {"&La&12&Rx&L3", "&amp;La&amp;12&amp;B&amp;B3&amp;Rx", {"a&B&B3", none, "x"}, -1.0f},
        {"&La&12&Rx&L.5b", "&amp;La&amp;12&amp;B&amp;B.5b&amp;Rx", {"a&B&B.5b", none, "x"}, -1.0f},
        // A CR and an LF with a code between them are two breaks already.
        {"&Ra&B\r&Cx&R\nb", "&amp;Cx&amp;Ra&amp;B&#13;&amp;B\nb", {none, "x", "a&B\r&B\nb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TSaved saved = SaveAndRead([&](TsWorkbook& book, TsWorksheet& sheet) {
            if (c.DefaultSize) book.SetDefaultFont(std::string(book.DefaultFont()->FontName), *c.DefaultSize);
            sheet.PageLayout->SetHeaders(1, c.Text);
            sheet.PageLayout->SetFooters(1, c.Text);
        });
        ASSERT_FALSE(saved.Read.isEmpty());
        const std::string& part = saved.Part("xl/worksheets/sheet1.xml");
        EXPECT_NE(part.find("<oddHeader>" + c.Written + "</oddHeader><oddFooter>" + c.Written + "</oddFooter>"),
                  std::string::npos)
            << part;
        if (!c.Sections.isEmpty()) {
            EXPECT_EQ(FirstSheet(saved.Read)["header"].toArray(), c.Sections);
            EXPECT_EQ(FirstSheet(saved.Read)["footer"].toArray(), c.Sections);
        }
    }
}

// A password hash or salt that is not base64 is never written: the protection
// stays, without its password, and one line says so. A base64 hash and salt
// are written as they are.
TEST(ReadBack, PasswordsThatAreNotBase64AreLeftOut) {
    const struct {
        const char* Name;
        std::string Hash;
        std::string Salt;
        bool Kept;
    } cases[] = {
        {"hash of one letter", "x", "", false},
        {"salt not base64", "q83v7w==", "!", false},
        {"unused bits set before the padding", "AB==", "", false},
        {"blank inside", "q83v 7w=", "", false},
        {"padding inside the hash", "AB=C", "", false},
        {"padding inside the salt", "q83v7w==", "q8=v7w==", false},
        {"hash and salt in base64", "q83v7w==", "AAECAw==", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSaved saved = SaveAndRead([&](TsWorkbook& book, TsWorksheet& sheet) {
            sheet.SetProtected(true);
            sheet.CryptoInfo = {c.Hash, caSHA512, c.Salt, 100000};
            book.Protection.Include(bpLockStructure);
            book.CryptoInfo = {c.Hash, caSHA512, c.Salt, 100000};
        });
        ASSERT_FALSE(saved.Read.isEmpty());
        const QJsonObject sheetProtection = FirstSheet(saved.Read)["protection"].toObject();
        const QJsonObject bookProtection = saved.Read["workbook"].toObject();
        EXPECT_TRUE(bookProtection["lockStructure"].toBool());
        if (c.Kept) {
            EXPECT_TRUE(saved.Log.empty());
            EXPECT_EQ(Str(sheetProtection["hashValue"]), c.Hash);
            EXPECT_EQ(Str(sheetProtection["saltValue"]), c.Salt);
            EXPECT_EQ(Str(bookProtection["hashValue"]), c.Hash);
            continue;
        }
        EXPECT_TRUE(sheetProtection["hashValue"].isNull());
        EXPECT_TRUE(bookProtection["hashValue"].isNull());
        EXPECT_EQ(saved.Part("xl/worksheets/sheet1.xml").find("spinCount"), std::string::npos);
        EXPECT_EQ(saved.Log, (std::vector<std::string>{
                                 "The password hash or salt of the workbook protection is not base64; the "
                                 "password has been left out.",
                                 "The password hash or salt of the protection of sheet \"S\" is not base64; the "
                                 "password has been left out."}));
    }
}

namespace {

// Every A1 reference in a part past XFD1048576.
std::vector<std::string> ReferencesPastTheSheet(const std::string& xml) {
    std::vector<std::string> past;
    const std::regex reference("\\b\\$?([A-Z]{1,3})\\$?([0-9]{1,10})\\b");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), reference); it != std::sregex_iterator(); ++it) {
        std::uint32_t col = 0;
        for (char c : (*it)[1].str()) col = col * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
        if (col > 16384 || std::stoull((*it)[2].str()) > 1048576) past.push_back(it->str());
    }
    return past;
}

}  // namespace

// The model has no last row or column; the package has. What lies past it is
// left out, what starts on the sheet and reaches past it is cut at its edge,
// each with one line, and what stays on the sheet keeps its place in the ids.
TEST(ReadBack, ReferencesPastTheSheetAreLeftOutOrCutAtItsEdge) {
    const std::string past = " lies past the sheet's last row or column and has been left out.";
    const std::string cut = " reaches past the sheet's last row or column and has been cut to ";
    const struct {
        const char* Name;
        std::function<void(TsWorkbook&, TsWorksheet&)> Put;
        std::string Logged;
        std::function<void(const QJsonObject&)> Check;
    } cases[] = {
        {"comment on the row after the last",
         [](TsWorkbook&, TsWorksheet& s) {
             // Straight into the tree: a cell there would make a sheet of a million rows.
             s.Comments.AddComment(1048576, 0, "gone");
             s.SetCommentAt(1, 1, "kept");
         },
         "The comment at A1048577 on sheet \"S\"" + past,
         [](const QJsonObject& s) { EXPECT_EQ(s["comments"].toArray(), (QJsonArray{QJsonArray{"B2", "kept"}})); }},
        {"the only comment past the last column",
         [](TsWorkbook&, TsWorksheet& s) { s.Comments.AddComment(0, 16384, "gone"); },
         "The comment at XFE1 on sheet \"S\"" + past,
         [](const QJsonObject& s) { EXPECT_TRUE(s["comments"].toArray().isEmpty()); }},
        {"conditional format below the last row",
         [](TsWorkbook& b, TsWorksheet& s) {
             b.ConditionalFormats->AddCellRule(&s, xlsxtest::Range(1048576, 0, 1048577, 0), cfcDuplicate,
                                              xlsxtest::HighlightFormat(b));
         },
         "The conditional format A1048577:A1048578 on sheet \"S\"" + past,
         [](const QJsonObject& s) { EXPECT_TRUE(s["formats"].toArray().isEmpty()); }},
        {"conditional format across the last row",
         [](TsWorkbook& b, TsWorksheet& s) {
             b.ConditionalFormats->AddCellRule(&s, xlsxtest::Range(1048574, 0, 1048577, 0), cfcDuplicate,
                                              xlsxtest::HighlightFormat(b));
         },
         "The conditional format A1048575:A1048578 on sheet \"S\"" + cut + "A1048575:A1048576.",
         [](const QJsonObject& s) {
             EXPECT_EQ(s["formats"].toArray(), (QJsonArray{QJsonArray{"A1048575:A1048576", 1}}));
         }},
        {"conditional-format operand past the last column",
         [](TsWorkbook& b, TsWorksheet& s) {
             b.ConditionalFormats->AddCellRule(&s, xlsxtest::Range(0, 0, 0, 0), cfcEqual, TsCFOperand("B3"),
                                              xlsxtest::HighlightFormat(b));
             // Refused when added, so changed after.
             dynamic_cast<TsCFCellRule&>(*b.ConditionalFormatAt(0)->RuleAt(0)).Operand1 = TsCFOperand("XFE5");
         },
         "The rule 1 of the conditional format A1 on sheet \"S\" is not valid and has been left out: Invalid cell "
         "reference \"XFE5\" of a comparison rule: the cell lies past the last row (1048576) or column (XFD) of a "
         "sheet.",
         [](const QJsonObject& s) { EXPECT_TRUE(s["formats"].toArray().isEmpty()); }},
        {"hyperlink past the last column before one on the sheet",
         [](TsWorkbook&, TsWorksheet& s) {
             s.Hyperlinks.AddHyperlink(0, 16384, "https://example.com/gone", "");
             s.SetHyperlinkAt(1, 0, "https://example.com/kept");
         },
         "The hyperlink at XFE1 on sheet \"S\"" + past,
         [](const QJsonObject& s) {
             const QJsonArray links = s["hyperlinks"].toArray();
             ASSERT_EQ(links.size(), 1);
             EXPECT_EQ(links[0].toArray()[1], "https://example.com/kept");
         }},
        {"merge cut to one cell",
         [](TsWorkbook&, TsWorksheet& s) { s.MergeRange(0, 16383, 0, 16385); },
         "The merged range XFD1:XFF1 on sheet \"S\"" + past,
         [](const QJsonObject& s) { EXPECT_TRUE(s["merged"].toArray().isEmpty()); }},
        {"merge across the last column",
         [](TsWorkbook&, TsWorksheet& s) { s.MergeRange(0, 16382, 1, 16385); },
         "The merged range XFC1:XFF2 on sheet \"S\"" + cut + "XFC1:XFD2.",
         [](const QJsonObject& s) { EXPECT_EQ(s["merged"].toArray(), (QJsonArray{"XFC1:XFD2"})); }},
        {"print area across both edges",
         [](TsWorkbook&, TsWorksheet& s) { s.PageLayout->AddPrintRange(0, 0, 1048577, 16386); },
         "The print range A1:XFG1048578 on sheet \"S\"" + cut + "A1:XFD1048576.",
         [](const QJsonObject& s) { EXPECT_EQ(Str(s["print_area"]), "$A$1:$XFD$1048576"); }},
        {"print area past the last row",
         [](TsWorkbook&, TsWorksheet& s) { s.PageLayout->AddPrintRange(1048577, 0, 1048578, 2); },
         "The print range A1048578:C1048579 on sheet \"S\"" + past,
         [](const QJsonObject& s) { EXPECT_TRUE(s["print_area"].isNull()); }},
        {"repeated rows across the last row",
         [](TsWorkbook&, TsWorksheet& s) { s.PageLayout->SetRepeatedRows(1048575, 1048577); },
         "The repeated rows of the range A1048576:A1048578 on sheet \"S\"" + cut + "A1048576.",
         [](const QJsonObject& s) { EXPECT_EQ(Str(s["print_rows"]), "$1048576:$1048576"); }},
        {"repeated columns past the last column",
         [](TsWorkbook&, TsWorksheet& s) { s.PageLayout->SetRepeatedCols(16384, 16385); },
         "The repeated columns of the range XFE1:XFF1 on sheet \"S\"" + past,
         [](const QJsonObject& s) { EXPECT_TRUE(s["print_cols"].isNull()); }},
        {"active cell below the last row",
         [](TsWorkbook&, TsWorksheet& s) { s.ActiveCellRow = 1048576; },
         "The active cell A1048577 on sheet \"S\"" + past, [](const QJsonObject&) {}},
        {"frozen panes split below the last row",
         [](TsWorkbook&, TsWorksheet& s) {
             s.FrozenRows = 1048576;
             s.Options.Include(soHasFrozenPanes);
         },
         "The split of the frozen panes at A1048577 on sheet \"S\"" + cut + "A1048576.", [](const QJsonObject&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSaved saved = SaveAndRead(c.Put);
        ASSERT_FALSE(saved.Read.isEmpty());
        // The cells past the sheet the fill made are logged by the size check.
        std::vector<std::string> lines;
        for (const std::string& line : saved.Log)
            if (!line.starts_with("This workbook contains")) lines.push_back(line);
        EXPECT_EQ(lines, std::vector<std::string>{c.Logged});
        c.Check(FirstSheet(saved.Read));
        for (const auto& e : saved.Entries) {
            if (e.Name.ends_with(".xml") || e.Name.ends_with(".rels")) {
                EXPECT_TRUE(ReferencesPastTheSheet(e.Data).empty())
                    << e.Name << ": " << ReferencesPastTheSheet(e.Data)[0];
            }
        }
        EXPECT_EQ(saved.Part("xl/drawings/vmlDrawing1.vml").find("<x:Column>16384</x:Column>"), std::string::npos);
        EXPECT_EQ(saved.Part("xl/drawings/vmlDrawing1.vml").find("<x:Row>1048576</x:Row>"), std::string::npos);
    }
}

// A number whose 15-digit form would pass the largest double is written in
// its shortest form that reads back as itself; every other number keeps the
// 15-digit form.
TEST(ReadBack, TheLargestNumbersReadBackAsThemselves) {
    const struct {
        double Value;
        std::string Written;
    } cases[] = {
        {DBL_MAX, "1.7976931348623157E308"},
        {-DBL_MAX, "-1.7976931348623157E308"},
        {std::nextafter(DBL_MAX, 0.0), "1.7976931348623155E308"},
        {1.79769313486231e308, "1.79769313486231E308"},
        {1.0 / 3, "0.333333333333333"},
        {DBL_MIN, "2.2250738585072E-308"},
    };
    const TSaved saved = SaveAndRead([&](TsWorkbook&, TsWorksheet& sheet) {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            xlsxtest::SetNumber(sheet, static_cast<std::uint32_t>(i + 1), 0, cases[i].Value);
    });
    ASSERT_FALSE(saved.Read.isEmpty());
    const std::string& part = saved.Part("xl/worksheets/sheet1.xml");
    const QJsonObject cells = FirstSheet(saved.Read)["cells"].toObject();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Written);
        const std::string ref = "A" + std::to_string(i + 2);
        EXPECT_NE(part.find("<c r=\"" + ref + "\" s=\"0\" t=\"n\"><v>" + cases[i].Written + "</v></c>"),
                  std::string::npos);
        if (std::fabs(cases[i].Value) > 1e308) {
            EXPECT_EQ(cells[QString::fromStdString(ref)].toArray()[0].toDouble(), cases[i].Value);
        }
    }
}

// Packages that use the whole model, judged from outside: every part well
// formed by libxml2, the content types naming exactly the parts written,
// openpyxl opening the file without a warning and LibreOffice converting it;
// and every place a user text reaches a part, given characters XML cannot hold.
#include "Spreadsheet.h"
#include "XlsxPictureSupport.h"
#include "XlsxTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>

using namespace spreadsheet::model;
using xlsxtest::TTempDir;

namespace {

// The test expects this three-byte UTF-8 sequence between the "x" and "y" of each bad text, in
// place of the one byte the writer rejects.
const std::string Mark = "\xE2\x8E\x95";  // U+2395, the replacement mark

// Dereferences format 0 into a local copy, lets the caller change that copy and returns it by
// value, so the workbook's own format 0 is left as it was.
TsCellFormat FormatOf(TsWorkbook& book, const std::function<void(TsCellFormat&)>& change) {
    TsCellFormat f = *book.GetPointerToCellFormat(0);
    change(f);
    return f;
}

// Three sheets that between them use every part and element the writer makes.
void BuildFullBook(TsWorkbook& book) {
    // Sheets are added in the order Dados, Oculta, Resumo; the expected part names later (sheet1
    // to sheet3, comments1 and comments3) rest on this order.
    TsWorksheet* a = book.NewWorksheet("Dados", false);
    a->SetTextAt(0, 0, "Produto");
    a->SetTextAt(0, 1, "Valor");
    a->SetTextAt(0, 2, "Data");
    xlsxtest::SetNumber(*a, 1, 1, 1234.5);
    a->WriteCurrencyValue(a->ObtainCell(2, 1), -99.25, TsNumberFormat::nfCurrency, 2, "R$");
    a->SetNumberWithFormatText(a->ObtainCell(3, 1), 0.125, TsNumberFormat::nfCustom, "0.000%");
    // 29 February 2024 is a leap day, and 31 December 9999 below is the date the LibreOffice check
    // searches for in the CSV, spelled as its yyyy-mm-dd format gives it.
    xlsxtest::SetDate(*a, 1, 2, runtime::EncodeDate(2024, 2, 29), "dd/mm/yyyy");
    xlsxtest::SetDate(*a, 2, 2, runtime::EncodeDate(9999, 12, 31), "yyyy-mm-dd");
    const int bold = book.AddFont("Courier New", 12, TsFontStyles{fsbBold}, scRed);
    // The two runs switch between the bold font just added and font 0, so this text is written as
    // rich text with more than one font.
    a->SetTextAt(1, 0, "negrito e normal", {{1, bold, 0}, {8, 0, 0}});
    a->SetBoolAt(3, 0, true);
    a->SetErrorAt(4, 0, TsErrorValue::errDivideByZero);
    // Rows and columns are zero-based, so B2:B4 covers rows 1 to 3 of column 1: the number 1234.5,
    // the currency -99.25 and the percentage 0.125.
    a->SetFormulaAt(4, 1, "=SUM(B2:B4)");
    // Each changed property is paired with its flag in UsedFormattingFields; the background colour
    // goes through SetFormatBackgroundColor.
    a->WriteCellFormat(a->ObtainCell(5, 0), FormatOf(book, [](TsCellFormat& f) {
        SetFormatBackgroundColor(f, scYellow);
        f.UsedFormattingFields.Include(uffTextRotation);
        f.TextRotation = rt90DegreeClockwiseRotation;
        f.UsedFormattingFields.Include(uffWordWrap);
    }));
    a->SetTextAt(5, 0, "girado");
    // Merges A7:C7; openpyxl must then report one merged range on the first sheet.
    a->MergeRange(6, 0, 6, 2);
    a->SetTextAt(6, 0, "mesclado");
    // The '&' in the URL has to be escaped wherever the writer puts this target, or the part that
    // holds it stops being well formed.
    a->SetHyperlinkAt(7, 0, "https://example.com/?a=1&b=2", "dica");
    a->SetTextAt(7, 0, "site");
    // An internal link to Resumo, a sheet that only exists once the third sheet is added below.
    a->SetHyperlinkAt(8, 0, "#Resumo!A1");
    a->SetCommentAt(1, 1, "nota");
    a->SetRowHidden(9);
    a->SetColWidth(0, 20, suChars);
    a->TabColor = scGreen;
    // Frozen panes need both counts and the soHasFrozenPanes option; here one row and one column
    // are frozen.
    a->FrozenRows = 1;
    a->FrozenCols = 1;
    a->Options.Include(soHasFrozenPanes);
    // The header text carries the section and field codes (&L, &R, &D), whose ampersands must be
    // escaped in the sheet part, plus a non-ASCII UTF-8 character.
    a->PageLayout->SetHeaders(1, "&LRelat\xC3\xB3rio&R&D");
    a->PageLayout->SetFooters(1, "&LNF-e&CP\xC3\xA1gina &P de &N");
    a->PageLayout->Orientation = spoLandscape;
    // Print area A1:C10, with row 1 repeated on each printed page.
    a->PageLayout->AddPrintRange(0, 0, 9, 2);
    a->PageLayout->SetRepeatedRows(0, 0);
    a->AddRowPageBreak(5);
    // A PNG and a JPEG are added so the content types need Default entries for both extensions,
    // which the test checks by exact text.
    const int png = xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "logo.png");
    const int jpg = xlsxtest::AddPicture(book, xlsxtest::TinyJpeg(), "foto.jpg");
    TsImage& linked = xlsxtest::PlacePicture(*a, 2, 4, png, 10, 10);
    linked.HyperlinkTarget = "https://example.com/logo";
    linked.Tooltip = "logotipo";
    xlsxtest::PlacePicture(*a, 8, 4, jpg, 20, 20);
    // Header and footer pictures go to a VML drawing, which is not in the expected Override set
    // and so must be covered by a Default for its extension.
    a->PageLayout->AddHeaderImage(1, hfsLeft, png);
    a->PageLayout->AddFooterImage(1, hfsCenter, jpg);

    // Every kind of conditional format.
    const int red = xlsxtest::HighlightFormat(book);
    // B2:B10, the range shared by the ten rule-based formats below.
    const TsCellRange numbers = xlsxtest::Range(1, 1, 9, 1);
    // Ten rules here plus two colour scales, one data bar and three icon sets make the 16 rules
    // openpyxl must report for this sheet.
    a->AddCellRuleFormat2(numbers, cfcBetween, 1, 10, red);
    a->AddCellRuleFormat1(numbers, cfcEqual, TsCFOperand("abc"), red);
    a->AddCellRuleFormat1(numbers, cfcBelowAverage, 1, red);
    a->AddCellRuleFormat1(numbers, cfcTopPercent, 10, red);
    a->AddCellRuleFormat(numbers, cfcDuplicate, red);
    // The operand holds a double quote, which must survive being written into the rule's text and
    // formula.
    a->AddCellRuleFormat1(numbers, cfcContainsText, TsCFOperand("a\"b"), red);
    a->AddCellRuleFormat(numbers, cfcContainsErrors, red);
    a->AddCellRuleFormat(numbers, cfcLastWeek, red);
    a->AddCellRuleFormat(numbers, cfcNextYear, red);
    a->AddCellRuleFormat1(numbers, cfcExpression, TsCFOperand::Formula("B2>A2"), red);
    a->AddColorScale2Format(xlsxtest::Range(1, 2, 9, 2), scRed, vkMin, 0, scBlue, vkMax, 0);
    a->AddColorScale3Format(xlsxtest::Range(1, 3, 9, 3), scRed, vkPercent, 10, scYellow,
                            vkPercentile, 50, scGreen, vkValue, 90);
    a->AddDataBarFormat(xlsxtest::Range(1, 4, 9, 4), scBlue, vkMin, 0, vkMax, 0);
    // Three icons need two thresholds, four need three and five need four, as the following calls
    // pass.
    a->AddIconSet3Format(xlsxtest::Range(1, 5, 9, 5), is3Flags, vkPercent, 33, vkPercent, 67);
    a->AddIconSet4Format(xlsxtest::Range(1, 6, 9, 6), is4Rating, vkValue, 1, vkValue, 2, vkValue, 3);
    a->AddIconSet5Format(xlsxtest::Range(1, 7, 9, 7), is5Quarters, vkPercentile, 20, vkPercentile, 40,
                         vkPercentile, 60, vkPercentile, 80, true, true);

    // Between two sheets with comments, a hidden one of numbers only, so the
    // comments parts have a gap.
    TsWorksheet* c = book.NewWorksheet("Oculta", false);
    xlsxtest::SetNumber(*c, 0, 0, 3);
    // Hidden, but still a sheet: openpyxl must report three sheets, the middle one with no
    // comments.
    c->Options.Include(soHidden);

    TsWorksheet* b = book.NewWorksheet("Resumo", false);
    xlsxtest::SetNumber(*b, 0, 0, 1);
    b->SetCommentAt(0, 0, "segunda nota");
    b->SetProtected(true);
    // A password hash with caExcel as its algorithm; the same fields carry the bad text in the
    // sheet-protection place below.
    b->CryptoInfo.PasswordHash = "CC1A";
    b->CryptoInfo.Algorithm = caExcel;
    b->PageLayout->SetFitWidthToPages(1);
    b->PageLayout->SetFitHeightToPages(2);
    // The fit sizes of 1 page wide by 2 tall come with the poFitPages option.
    b->PageLayout->Options.Include(poFitPages);

    book.Protection.Include(bpLockStructure);
    TsMetaData& meta = *book.MetaData;
    meta.Title = "Relat\xC3\xB3rio";
    meta.Subject = "Notas & itens";
    // Authors are given as one text separated by ';'.
    meta.SetAuthorsText("Ana;Bruno");
    meta.Keywords = {"nfe", "icms st"};
    meta.Comments = {"linha 1", "linha 2"};
    // openpyxl's lastModifiedBy is compared with this value later.
    meta.LastModifiedBy = "Carla";
    meta.CreatedAt = runtime::EncodeDate(2024, 1, 2);
    meta.ModifiedAt = runtime::EncodeDate(2024, 3, 4);
    // The value holds '<' and '>', which must be escaped; this property is what makes
    // docProps/custom.xml appear among the Overrides.
    meta.SetCustomProperty("Empresa", "ACME <Ltda>");
}

// Returns the value of the first ` name="..."` in the element's text, or an empty string when
// there is none; the leading space stops a name from matching the end of a longer attribute name.
std::string Attr(const std::string& element, const std::string& name) {
    std::smatch m;
    if (std::regex_search(element, m, std::regex(" " + name + "=\"([^\"]*)\""))) return m[1];
    return {};
}

// EXPECT rather than ASSERT, so a refusal is reported and the output is still parsed; output that
// is not JSON gives an empty object, and the later sheet-count assertion then fails.
QJsonObject CheckedByOpenpyxl(const std::string& file) {
    const xlsxtest::TRun r = xlsxtest::Run(
        {xlsxtest::Python(), std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/check_xlsx.py", file});
    EXPECT_EQ(r.Status, 0) << "openpyxl refused or warned about " << file << ":\n" << r.Errors;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.Output)).object();
}

}  // namespace

TEST(Validity, AWorkbookUsingEveryPartIsReadByEveryReader) {
    TTempDir dir;
    TsWorkbook book;
    BuildFullBook(book);
    const std::string file = dir.File("completo.xlsx");
    book.WriteToFile(file, 4, true, {});
    // The full book holds no invalid characters, so nothing may be logged while writing it.
    EXPECT_TRUE(book.ErrorLog.empty()) << book.LogText();
    const auto entries = xlsxtest::ReadZip(file);

    std::set<std::string> written;
    for (const auto& e : entries) {
        // The content-types part is not named in itself, so it is kept out of the set of written
        // parts.
        if (e.Name == "[Content_Types].xml") continue;
        written.insert(e.Name);
        // Media entries are binary pictures, not XML, so only the other entries are parsed.
        if (!e.Name.starts_with("xl/media/")) {
            EXPECT_TRUE(xlsxtest::WellFormed(e.Data)) << e.Name;
        }
    }
    const std::string& ct = xlsxtest::FindEntry(entries, "[Content_Types].xml")->Data;
    ASSERT_TRUE(xlsxtest::WellFormed(ct));
    // Every Override names a part the package holds; every part has an
    // Override or a Default for its extension; every picture type has a
    // registered MIME type.
    std::set<std::string> overridden, defaults;
    const std::regex element("<(Override|Default) [^>]*>");
    for (auto it = std::sregex_iterator(ct.begin(), ct.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string e = it->str();
        if (e.starts_with("<Override")) {
            // PartName begins with '/', which zip entry names lack: "/xl/workbook.xml" becomes
            // "xl/workbook.xml".
            const std::string part = Attr(e, "PartName").substr(1);
            EXPECT_TRUE(written.count(part)) << "content type for a missing part: " << part;
            overridden.insert(part);
        } else {
            defaults.insert(Attr(e, "Extension"));
        }
    }
    for (const std::string& part : written)
        EXPECT_TRUE(overridden.count(part) || defaults.count(part.substr(part.rfind('.') + 1))) << part;
    // Matched as exact text, including the space before "/>", so both the MIME type and the
    // attribute order are fixed.
    EXPECT_NE(ct.find("<Default Extension=\"jpg\" ContentType=\"image/jpeg\" />"), std::string::npos);
    EXPECT_NE(ct.find("<Default Extension=\"png\" ContentType=\"image/png\" />"), std::string::npos);
    // Exactly these eleven: no comments2.xml because the hidden sheet has no comment, and only
    // drawing1.xml because only the first sheet has pictures; every other part must rely on a
    // Default.
    EXPECT_EQ(overridden, (std::set<std::string>{
                              "xl/workbook.xml", "xl/styles.xml", "xl/sharedStrings.xml",
                              "docProps/core.xml", "docProps/custom.xml", "xl/worksheets/sheet1.xml",
                              "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml",
                              "xl/drawings/drawing1.xml", "xl/comments1.xml", "xl/comments3.xml"}));

    // openpyxl keeps every rule, comment, link and merge, with no warning.
    const QJsonObject seen = CheckedByOpenpyxl(file);
    const QJsonArray sheets = seen["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 3);
    const QJsonObject first = sheets[0].toObject();
    EXPECT_EQ(first["rules"].toInt(), 16);
    EXPECT_EQ(first["comments"].toInt(), 1);
    // The two cell links, on A8 and A9.
    EXPECT_EQ(first["hyperlinks"].toInt(), 2);
    EXPECT_EQ(first["merged"].toInt(), 1);
    EXPECT_EQ(sheets[1].toObject()["comments"].toInt(), 0);
    EXPECT_EQ(sheets[2].toObject()["comments"].toInt(), 1);
    // toStdString gives UTF-8, so the title is compared byte for byte with the text set in
    // BuildFullBook.
    EXPECT_EQ(seen["title"].toString().toStdString(), "Relat\xC3\xB3rio");
    EXPECT_EQ(seen["lastModifiedBy"].toString(), "Carla");

    // LibreOffice converts it; 31 December 9999 is still a date there.
    const std::string csv = xlsxtest::SofficeCsv(dir, file, 1);
    EXPECT_NE(csv.find("Produto"), std::string::npos) << csv;
    EXPECT_NE(csv.find("9999-12-31"), std::string::npos) << csv;
}

namespace {

// One place a user text reaches: how the text gets there, the part it lands
// in and the start of the place's name in the log.
struct TPlace {
    const char* Name;
    // Puts the given text into one place of the workbook or the sheet.
    std::function<void(TsWorkbook&, TsWorksheet&, const std::string&)> Put;
    const char* Part;
    // What the log line must begin with after "Invalid character(s) in ".
    const char* Logged;
};

// Built once on first call; each entry names the part its text must reach, and the sheet name "S"
// used in the test appears in every sheet-related Logged text.
const std::vector<TPlace>& Places() {
    static const std::vector<TPlace> places{
        {"font name",
         [](TsWorkbook& book, TsWorksheet& sheet, const std::string& t) {
             // The font is set on cell D4 as well as added to the workbook.
             const int font = book.AddFont(t, 11, {}, scBlack);
             sheet.SetFontIndexOfCell(sheet.ObtainCell(3, 3), font);
         },
         "xl/styles.xml", "the name of font "},
        {"font of a rich-text run",
         [](TsWorkbook& book, TsWorksheet& sheet, const std::string& t) {
             const int font = book.AddFont(t, 11, {}, scBlack);
             // A run using the new font over "abcdef", so the font name is written inside the
             // string's rich text.
             sheet.SetTextAt(3, 3, "abcdef", {{3, font, 0}});
         },
         "xl/sharedStrings.xml", "the name of font "},
        {"number format",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) {
             // The text sits inside quotes in a custom format; 164 is the first id after the
             // built-in number formats, so it is the first custom one.
             sheet.SetNumberWithFormatText(sheet.ObtainCell(3, 3), 1, TsNumberFormat::nfCustom,
                                           "0\"" + t + "\"");
         },
         "xl/styles.xml", "number format 164"},
        {"header",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) { sheet.PageLayout->SetHeaders(1, t); },
         "xl/worksheets/sheet1.xml", "the oddHeader of sheet \"S\""},
        {"footer",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) { sheet.PageLayout->SetFooters(1, t); },
         "xl/worksheets/sheet1.xml", "the oddFooter of sheet \"S\""},
        {"hyperlink location",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) { sheet.SetHyperlinkAt(1, 1, "#" + t); },
         "xl/worksheets/sheet1.xml", "the hyperlink of cell B2 on sheet \"S\""},
        {"hyperlink tooltip",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) {
             sheet.SetHyperlinkAt(1, 1, "#A1", t);
         },
         "xl/worksheets/sheet1.xml", "the hyperlink of cell B2 on sheet \"S\""},
        {"hyperlink external target",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) {
             sheet.SetHyperlinkAt(1, 1, "https://example.com/" + t);
         },
         "xl/worksheets/_rels/sheet1.xml.rels", "the hyperlink of cell B2 on sheet \"S\""},
        {"formula",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) {
             // The text becomes a string literal inside the formula in C3.
             sheet.SetFormulaAt(2, 2, "=\"" + t + "\"");
         },
         "xl/worksheets/sheet1.xml", "the formula of cell C3 on sheet \"S\""},
        {"text result of a formula",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) {
             TCell* cell = sheet.SetFormulaAt(2, 2, "=A1");
             // Overrides the cached result with the bad text, so it is written as the formula's
             // text result rather than its formula.
             cell->ContentType = cctUTF8String;
             cell->TextValue = t;
         },
         "xl/worksheets/sheet1.xml", "the formula result of cell C3 on sheet \"S\""},
        {"title", [](TsWorkbook& book, TsWorksheet&, const std::string& t) { book.MetaData->Title = t; },
         "docProps/core.xml", "the document property title"},
        {"subject", [](TsWorkbook& book, TsWorksheet&, const std::string& t) { book.MetaData->Subject = t; },
         "docProps/core.xml", "the document property subject"},
        {"creator",
         [](TsWorkbook& book, TsWorksheet&, const std::string& t) { book.MetaData->Authors = {t}; },
         "docProps/core.xml", "the document property creator"},
        {"keywords",
         [](TsWorkbook& book, TsWorksheet&, const std::string& t) { book.MetaData->Keywords = {t}; },
         "docProps/core.xml", "the document property keywords"},
        {"description",
         [](TsWorkbook& book, TsWorksheet&, const std::string& t) { book.MetaData->Comments = {t}; },
         "docProps/core.xml", "the document property description"},
        {"last modified by",
         [](TsWorkbook& book, TsWorksheet&, const std::string& t) { book.MetaData->LastModifiedBy = t; },
         "docProps/core.xml", "the document property lastModifiedBy"},
        {"custom property name",
         [](TsWorkbook& book, TsWorksheet&, const std::string& t) {
             // A name=value list; the bad text is in the name of the second entry, hence "custom
             // document property 2".
             book.MetaData->Custom = {"ok=1", t + "=v"};
         },
         "docProps/custom.xml", "custom document property 2"},
        {"custom property value",
         [](TsWorkbook& book, TsWorksheet&, const std::string& t) {
             book.MetaData->Custom = {"n=" + t};
         },
         "docProps/custom.xml", "custom document property 1"},
        {"picture description",
         [](TsWorkbook& book, TsWorksheet& sheet, const std::string& t) {
             // The text reaches the drawing through the picture's file name.
             xlsxtest::PlacePicture(sheet, 1, 1, xlsxtest::AddPicture(book, xlsxtest::TinyPng(), t + ".png"));
         },
         "xl/drawings/drawing1.xml", "picture 1 on sheet \"S\""},
        {"picture tooltip",
         [](TsWorkbook& book, TsWorksheet& sheet, const std::string& t) {
             TsImage& image =
                 xlsxtest::PlacePicture(sheet, 1, 1, xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "p.png"));
             // A target is set alongside the tooltip.
             image.HyperlinkTarget = "https://example.com/";
             image.Tooltip = t;
         },
         "xl/drawings/drawing1.xml", "picture 1 on sheet \"S\""},
        {"picture hyperlink",
         [](TsWorkbook& book, TsWorksheet& sheet, const std::string& t) {
             TsImage& image =
                 xlsxtest::PlacePicture(sheet, 1, 1, xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "p.png"));
             // The target reaches the drawing's relationships, not the drawing itself.
             image.HyperlinkTarget = "https://example.com/" + t;
         },
         "xl/drawings/_rels/drawing1.xml.rels", "picture 1 on sheet \"S\""},
        {"header picture title",
         [](TsWorkbook& book, TsWorksheet& sheet, const std::string& t) {
             // Placed with hfsCenter, which the logged text names as the centre header picture;
             // the title comes from the file name.
             sheet.PageLayout->AddHeaderImage(1, hfsCenter, xlsxtest::AddPicture(book, xlsxtest::TinyPng(), t + ".png"));
         },
         "xl/drawings/vmlDrawing1.vml", "the centre header picture of sheet \"S\""},
        {"conditional-format text",
         [](TsWorkbook& book, TsWorksheet& sheet, const std::string& t) {
             // A begins-with rule over A1:A4 whose operand is the bad text.
             sheet.AddCellRuleFormat1(xlsxtest::Range(0, 0, 3, 0), cfcBeginsWith, TsCFOperand(t),
                                      xlsxtest::HighlightFormat(book));
         },
         "xl/worksheets/sheet1.xml", "the conditional format A1:A4 on sheet \"S\""},
        {"conditional-format formula",
         [](TsWorkbook& book, TsWorksheet& sheet, const std::string& t) {
             sheet.AddCellRuleFormat1(xlsxtest::Range(0, 0, 3, 0), cfcExpression,
                                      TsCFOperand::Formula("A1=\"" + t + "\""), xlsxtest::HighlightFormat(book));
         },
         "xl/worksheets/sheet1.xml", "the conditional format A1:A4 on sheet \"S\""},
        {"comment",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) { sheet.SetCommentAt(0, 1, t); },
         "xl/comments1.xml", "the comment of cell B1 on sheet \"S\""},
        {"sheet protection",
         [](TsWorkbook&, TsWorksheet& sheet, const std::string& t) {
             sheet.SetProtected(true);
             // The bad text travels as the password hash into the sheet's protection element.
             sheet.CryptoInfo.PasswordHash = t;
             sheet.CryptoInfo.Algorithm = caExcel;
         },
         "xl/worksheets/sheet1.xml", "the protection of sheet \"S\""},
    };
    return places;
}

}  // namespace

// Each place given a control character, a NUL byte and a byte that is not
// UTF-8: the part stays well formed, the mark stands where the byte was, and
// the log names the place once.
TEST(Validity, EveryPlaceOfUserTextIsCleanedAndLogged) {
    // The bad byte sits at index 1 of each: 0x01, NUL and 0xFF; the NUL text needs an explicit
    // length of 3, or the literal would end at the NUL.
    const std::string bad[] = {"x\x01y", std::string("x\0y", 3), "x\xFFy"};
    for (const TPlace& place : Places()) {
        for (const std::string& text : bad) {
            SCOPED_TRACE(std::string(place.Name) + " / byte " +
                         std::to_string(static_cast<unsigned char>(text[1])));
            // A new folder, workbook and log for each place and byte, so log lines from one case
            // cannot count toward another.
            TTempDir dir;
            TsWorkbook book;
            TsWorksheet* sheet = book.NewWorksheet("S", false);
            sheet->SetTextAt(0, 0, "a");
            place.Put(book, *sheet, text);
            const std::string file = dir.File("p.xlsx");
            book.WriteToFile(file, 4, true, {});
            const auto entries = xlsxtest::ReadZip(file);
            // Every non-media part must stay well formed, not only the part where the text lands.
            for (const auto& e : entries)
                if (!e.Name.starts_with("xl/media/")) {
            EXPECT_TRUE(xlsxtest::WellFormed(e.Data)) << e.Name;
        }
            const xlsxtest::TEntry* part = xlsxtest::FindEntry(entries, place.Part);
            ASSERT_NE(part, nullptr);
            // One rejected byte becomes one mark, with the neighbouring "x" and "y" kept.
            EXPECT_NE(part->Data.find("x" + Mark + "y"), std::string::npos) << part->Data;
            const std::string line = std::string("Invalid character(s) in ") + place.Logged;
            // Exactly one line that starts with the expected prefix and ends with "." is counted,
            // so a place logged twice fails as surely as one not logged.
            EXPECT_EQ(std::count_if(book.ErrorLog.begin(), book.ErrorLog.end(),
                                    [&](std::string_view l) { return l.starts_with(line) && l.ends_with("."); }),
                      1)
                << book.LogText();
        }
    }
}

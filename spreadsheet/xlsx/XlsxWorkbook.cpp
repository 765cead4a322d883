// The workbook part, xl/workbook.xml: sheet list, view, protection, print names.
#include "XlsxWriter.h"

#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "SpreadPageLayout.h"
#include "XlsxText.h"

namespace spreadsheet::xlsx {

using namespace model;

namespace {

// The schema's base64 (xsd:base64Binary in its canonical form, as hashes and
// salts are written): groups of four of A-Z a-z 0-9 + /, the last one padded
// with "=" or "==" after a character whose unused bits are zero.
bool IsBase64(std::string_view text) {
    // Canonical base64 here means the length is a multiple of four and there is at most two "=" of
    // padding. Empty text is refused, so callers must skip an empty salt before calling.
    constexpr std::string_view Alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.empty() || text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    const std::string_view body = text.substr(0, text.size() - padding);
    if (body.find_first_not_of(Alphabet) != std::string_view::npos) return false;
    // With "==" the last data character carries only its top two bits. It must be A, Q, g or w
    // (alphabet indices 0, 16, 32, 48), whose low four bits are zero.
    if (padding == 2) return std::string_view("AQgw").find(body.back()) != std::string_view::npos;
    // With one "=" the last character's low two bits must be zero. These are the indices divisible
    // by four: 0, 4, 8, …, 60.
    if (padding == 1) return std::string_view("AEIMQUYcgkosw048").find(body.back()) != std::string_view::npos;
    return true;
}

}  // namespace

// The protection attributes workbooks and sheets share; prefix is "workbook" or "".
std::string TsSpreadOOXMLWriter::ProtectionHashAttrs(const TsCryptoInfo& info,
                                                     const std::string& prefix,
                                                     const std::string& place) const {
    // The result is either empty or a run of attributes, each with its leading blank, so callers
    // append it directly to their own attributes.
    std::string x;
    if (info.PasswordHash.empty()) return x;
    // For example, prefix "workbook" gives "workbookHashValue", and an empty prefix gives the
    // sheet form "hashValue".
    auto name = [&prefix](std::string_view bare, std::string_view capital) {
        return prefix.empty() ? std::string(bare) : prefix + std::string(capital);
    };
    // PartText takes the place as a callable, for its messages about the value.
    const auto where = [&place] { return place; };
    // The legacy algorithm writes one password attribute holding the hash escaped by PartText. The
    // base64 check below does not apply to it.
    if (info.Algorithm == caExcel) {
        AppendAttr(x, name("password", "Password"), PartText(info.PasswordHash, xrAttributeValue, where));
        return x;
    }
    // Readers refuse the whole file for a hash or salt that is not base64, and
    // the password could not be checked against it anyway.
    if (!IsBase64(info.PasswordHash) || (!info.SaltValue.empty() && !IsBase64(info.SaltValue))) {
        Workbook.AddLogMessage(
            Format("The password hash or salt of %s is not base64; the password has been left out.", place));
        return x;
    }
    // Written as it stands: the check above allows only base64 characters, and none of them needs
    // escaping in an attribute.
    AppendAttr(x, name("hashValue", "HashValue"), info.PasswordHash);
    // An unknown algorithm writes no name at all, rather than an empty one.
    if (info.Algorithm != caUnknown)
        AppendAttr(x, name("algorithmName", "AlgorithmName"),
                   HashAlgorithmName(info.Algorithm, 0));
    if (!info.SaltValue.empty()) AppendAttr(x, name("saltValue", "SaltValue"), info.SaltValue);
    // A spin count of zero is left out.
    if (info.SpinCount != 0) AppendAttr(x, name("spinCount", "SpinCount"), IntText(info.SpinCount));
    return x;
}

// The position is zero-based. With no active sheet the attribute is omitted, and readers fall back
// to their own default.
std::string TsSpreadOOXMLWriter::ActiveTabAttr() const {
    if (!Workbook.ActiveWorksheet) return {};
    return " activeTab=\"" + IntText(Workbook.WorksheetPosition(Workbook.ActiveWorksheet)) + "\"";
}

void TsSpreadOOXMLWriter::BuildWorkbookPart(TStream& stream) {
    // The calls below follow the schema's child order of workbook: fileVersion, workbookPr,
    // workbookProtection, bookViews, sheets, definedNames, calcPr.
    stream.WriteText(std::string(XmlHeader) + "<workbook xmlns=\"" + std::string(NsSpreadsheetML) +
                          "\" xmlns:r=\"" + std::string(NsOfficeRelationships) + "\">" +
                          "<fileVersion appName=\"spreadsheet\" />" +
                          "<workbookPr defaultThemeVersion=\"124226\" />");
    EmitWorkbookProtection(stream);
    stream.WriteText("<bookViews><workbookView xWindow=\"480\" yWindow=\"90\" windowWidth=\"15195\" windowHeight=\"12525\"" +
                          ActiveTabAttr() + "/></bookViews>");
    EmitSheetEntries(stream);
    EmitDefinedNames(stream);
    stream.WriteText("<calcPr calcId=\"114210\" /></workbook>");
}

void TsSpreadOOXMLWriter::EmitWorkbookProtection(TStream& stream) {
    // The element is written only if there is a hash or at least one lock flag. A workbook with
    // neither gets no workbookProtection at all.
    std::string attrs = ProtectionHashAttrs(Workbook.CryptoInfo, "workbook", "the workbook protection");
    if (Workbook.Protection.Contains(bpLockStructure)) attrs += " lockStructure=\"1\"";
    if (Workbook.Protection.Contains(bpLockWindows)) attrs += " lockWindows=\"1\"";
    if (Workbook.Protection.Contains(bpLockRevision)) attrs += " lockRevision=\"1\"";
    if (!attrs.empty()) stream.WriteText("<workbookProtection" + attrs + " />");
}

void TsSpreadOOXMLWriter::EmitSheetEntries(TStream& stream) {
    // Sheet i gets sheetId i+1 and relationship rId(i+1). These line up only while the workbook's
    // relationship part numbers its worksheets from rId1 in this same order.
    std::string x = "<sheets>";
    for (int i = 0; i < Workbook.WorksheetCount(); ++i) {
        const TsWorksheet* sheet = Workbook.WorksheetAt(i);
        const std::string n = IntText(i + 1);
        // A hidden sheet adds state="hidden"; a visible one writes no state.
        x += "<sheet name=\"" + XmlText(sheet->Name, xrAttributeValue) + "\" sheetId=\"" + n +
             "\" r:id=\"rId" + n + "\"" +
             (sheet->Options.Contains(soHidden) ? " state=\"hidden\"" : "") + " />";
    }
    stream.WriteText(x + "</sheets>");
}

// Each sheet can yield a Print_Area name and a Print_Titles name. localSheetId is the zero-based
// position, unlike the one-based sheetId.
void TsSpreadOOXMLWriter::EmitDefinedNames(TStream& stream) {
    std::string all;
    for (int i = 0; i < Workbook.WorksheetCount(); ++i) {
        const TsWorksheet* sheet = Workbook.WorksheetAt(i);
        const TsPageLayout& layout = *sheet->PageLayout;
        // A quote inside the name is doubled, as a reference to the sheet must write it.
        std::string name = sheet->Name;
        // Stepping p by two moves past both the inserted quote and the original. For example,
        // Bob's becomes Bob''s, and two quotes in a row become four.
        for (std::size_t p = 0; (p = name.find('\'', p)) != std::string::npos; p += 2)
            name.insert(p, 1, '\'');
        // The name is always quoted, so names with blanks or other characters need no separate
        // test.
        const std::string quoted = "'" + XmlText(name, xrElementText) + "'";
        std::string list;
        for (TsCellRange r : layout.PrintRanges) {
            // r is a copy, so a cut range changes only what is written, not the layout. A range
            // that starts off the sheet is logged and skipped.
            if (!FitRange(r, *sheet, "print range")) continue;
            // Each range gets a leading comma, and substr(1) drops the first one. This gives a
            // comma-separated list, for example 'S'!A1:B2,'S'!D1:D5.
            list += "," + quoted + "!" + CellRangeText(r.Row1, r.Col1, r.Row2, r.Col2, {}, false);
        }
        if (!list.empty())
            all += "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"" + IntText(i) + "\">" +
                   list.substr(1) + "</definedName>";
        list.clear();
        // The repeated columns and rows as ranges of the sheet, to be fitted to it.
        const auto repeated = [](const TsRowColRange& span) {
            return span.LastIndex == RowColNone ? span.FirstIndex : span.LastIndex;
        };
        if (layout.RepeatedCols.FirstIndex != RowColNone) {
            // Row 0 is a placeholder that is always on the sheet, so FitRange judges only the
            // columns here. Rows do the same with column 0 below.
            TsCellRange r{0, layout.RepeatedCols.FirstIndex, 0, repeated(layout.RepeatedCols)};
            if (FitRange(r, *sheet, "repeated columns of the range"))
                list += "," + quoted + "!$" + ColumnLetters(r.Col1) + ":$" + ColumnLetters(r.Col2);
        }
        if (layout.RepeatedRows.FirstIndex != RowColNone) {
            TsCellRange r{layout.RepeatedRows.FirstIndex, 0, repeated(layout.RepeatedRows), 0};
            if (FitRange(r, *sheet, "repeated rows of the range"))
                list += "," + quoted + "!$" + IntText(std::int64_t{r.Row1} + 1) + ":$" +
                        IntText(std::int64_t{r.Row2} + 1);
        }
        if (!list.empty())
            all += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + IntText(i) + "\">" +
                   list.substr(1) + "</definedName>";
    }
    // A workbook with no print areas or titles writes no definedNames element.
    if (!all.empty()) stream.WriteText("<definedNames>" + all + "</definedNames>");
}

}  // namespace spreadsheet::xlsx

// The workbook part, xl/workbook.xml: sheet list, view, protection, print names.
#include "XlsxWriter.h"

#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "SpreadPageLayout.h"
#include "XlsxText.h"

namespace spreadsheet::xlsx {

using namespace model;

// The protection attributes workbooks and sheets share; prefix is "workbook" or "".
std::string TsSpreadOOXMLWriter::ProtectionHashAttrs(const TsCryptoInfo& info,
                                                     const std::string& prefix,
                                                     const std::string& place) const {
    std::string x;
    if (info.PasswordHash.empty()) return x;
    auto name = [&prefix](std::string_view bare, std::string_view capital) {
        return prefix.empty() ? std::string(bare) : prefix + std::string(capital);
    };
    const auto where = [&place] { return place; };
    if (info.Algorithm == caExcel) {
        AppendAttr(x, name("password", "Password"), PartText(info.PasswordHash, where));
        return x;
    }
    AppendAttr(x, name("hashValue", "HashValue"), PartText(info.PasswordHash, where));
    if (info.Algorithm != caUnknown)
        AppendAttr(x, name("algorithmName", "AlgorithmName"),
                   HashAlgorithmName(info.Algorithm, 0));
    if (!info.SaltValue.empty())
        AppendAttr(x, name("saltValue", "SaltValue"), PartText(info.SaltValue, where));
    if (info.SpinCount != 0) AppendAttr(x, name("spinCount", "SpinCount"), IntText(info.SpinCount));
    return x;
}

std::string TsSpreadOOXMLWriter::ActiveTabAttr() const {
    if (!Workbook.ActiveWorksheet) return {};
    return " activeTab=\"" + IntText(Workbook.WorksheetPosition(Workbook.ActiveWorksheet)) + "\"";
}

void TsSpreadOOXMLWriter::BuildWorkbookPart(TStream& stream) {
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
    std::string attrs = ProtectionHashAttrs(Workbook.CryptoInfo, "workbook", "the workbook protection");
    if (Workbook.Protection.Contains(bpLockStructure)) attrs += " lockStructure=\"1\"";
    if (Workbook.Protection.Contains(bpLockWindows)) attrs += " lockWindows=\"1\"";
    if (Workbook.Protection.Contains(bpLockRevision)) attrs += " lockRevision=\"1\"";
    if (!attrs.empty()) stream.WriteText("<workbookProtection" + attrs + " />");
}

void TsSpreadOOXMLWriter::EmitSheetEntries(TStream& stream) {
    std::string x = "<sheets>";
    for (int i = 0; i < Workbook.WorksheetCount(); ++i) {
        const TsWorksheet* sheet = Workbook.WorksheetAt(i);
        const std::string n = IntText(i + 1);
        x += "<sheet name=\"" + EscapeXMLText(sheet->Name, false) + "\" sheetId=\"" + n +
             "\" r:id=\"rId" + n + "\"" +
             (sheet->Options.Contains(soHidden) ? " state=\"hidden\"" : "") + " />";
    }
    stream.WriteText(x + "</sheets>");
}

void TsSpreadOOXMLWriter::EmitDefinedNames(TStream& stream) {
    std::string all;
    for (int i = 0; i < Workbook.WorksheetCount(); ++i) {
        const TsWorksheet* sheet = Workbook.WorksheetAt(i);
        const TsPageLayout& layout = *sheet->PageLayout;
        // A quote inside the name is doubled, as a reference to the sheet must write it.
        std::string name = sheet->Name;
        for (std::size_t p = 0; (p = name.find('\'', p)) != std::string::npos; p += 2)
            name.insert(p, 1, '\'');
        const std::string quoted = "'" + EscapeXMLText(name, false) + "'";
        std::string list;
        for (const TsCellRange& r : layout.PrintRanges) {
            list += "," + quoted + "!" + CellRangeText(r.Row1, r.Col1, r.Row2, r.Col2, {}, false);
        }
        if (!list.empty())
            all += "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"" + IntText(i) + "\">" +
                   list.substr(1) + "</definedName>";
        list.clear();
        if (layout.RepeatedCols.FirstIndex != RowColNone) {
            const std::uint32_t first = layout.RepeatedCols.FirstIndex;
            const std::uint32_t last =
                layout.RepeatedCols.LastIndex == RowColNone ? first : layout.RepeatedCols.LastIndex;
            list += "," + quoted + "!$" + ColumnLetters(first) + ":$" + ColumnLetters(last);
        }
        if (layout.RepeatedRows.FirstIndex != RowColNone) {
            const std::uint32_t first = layout.RepeatedRows.FirstIndex;
            const std::uint32_t last =
                layout.RepeatedRows.LastIndex == RowColNone ? first : layout.RepeatedRows.LastIndex;
            list += "," + quoted + "!$" + IntText(std::int64_t{first} + 1) + ":$" +
                    IntText(std::int64_t{last} + 1);
        }
        if (!list.empty())
            all += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + IntText(i) + "\">" +
                   list.substr(1) + "</definedName>";
    }
    if (!all.empty()) stream.WriteText("<definedNames>" + all + "</definedNames>");
}

}  // namespace spreadsheet::xlsx

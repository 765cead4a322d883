// The document properties: docProps/core.xml and docProps/custom.xml.
#include "XlsxWriter.h"

#include "SpreadStreams.h"
#include "XlsxText.h"

#include <ctime>

namespace spreadsheet::xlsx {

using namespace model;

namespace {

// Minutes to add to local time to get UTC, as the machine has it now.
double LocalTimeOffsetMinutes() {
    // tm_gmtoff is in seconds east of UTC, so negating it and dividing by 60 gives minutes to add.
    // At UTC+2, 7200 becomes -120.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return -static_cast<double>(local.tm_gmtoff) / 60.0;
}

std::string UtcText(runtime::TDateTime value) {
    // TDateTime counts days, so minutes are divided by 1440. For 12:00 local time at UTC+2, adding
    // -120/1440 gives 10:00, written with a Z suffix.
    return runtime::FormatDateTime("yyyy\"-\"mm\"-\"dd\"T\"hh\":\"nn\":\"ss\"Z\"",
                                   value + LocalTimeOffsetMinutes() / 1440.0);
}

// The string list's comma text: entries holding a blank, a comma or a quote are quoted.
std::string CommaText(const std::vector<std::string>& entries) {
    std::string x;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) x += ',';
        const std::string& e = entries[i];
        // An entry without a blank, comma or quote is written bare. A b and c give "a b",c, and
        // say "x" becomes "say ""x""" with its quotes doubled.
        if (e.find_first_of(" ,\"") == std::string::npos) {
            x += e;
            continue;
        }
        x += '"';
        for (char c : e) {
            if (c == '"') x += '"';
            x += c;
        }
        x += '"';
    }
    return x;
}

// The description's lines as one text, each CR LF written as the format's escape.
std::string Description(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each CR LF pair becomes only the escape, since ++i skips the LF, while a lone CR or LF
        // is kept. The lines a and b give a\r\nb, then a_x000d_b.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result += "_x000d_";
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

void AddElement(std::string& x, const std::string& open, const std::string& value,
                const std::string& close) {
    x += open + value + close;
}

}  // namespace

void TsSpreadOOXMLWriter::BuildCorePropsPart(TStream& stream) {
    const TsMetaData& meta = *Workbook.MetaData;
    std::string x(XmlHeader);
    x += "<cp:coreProperties xmlns:cp=\"" + std::string(NsCoreProperties) + "\" xmlns:dc=\"" +
         std::string(NsDcElements) + "\" xmlns:dcterms=\"" + std::string(NsDcTerms) +
         "\" xmlns:dcmitype=\"" + std::string(NsDcmiType) + "\" xmlns:xsi=\"" + std::string(NsXsi) +
         "\">";
    // Each property is a place of its own in the log.
    const auto property = [&](const char* open, const char* name, const std::string& value,
                              const char* close) {
        // An empty value writes no element, so an empty keyword list or empty comments leave their
        // element out.
        if (value.empty()) return;
        AddElement(x, open, PartText(value, xrElementText, [name] { return std::string("the document property ") + name; }),
                   close);
    };
    property("<dc:title>", "title", meta.Title, "</dc:title>");
    property("<dc:subject>", "subject", meta.Subject, "</dc:subject>");
    property("<dc:creator>", "creator", meta.AuthorsText(), "</dc:creator>");
    property("<cp:keywords>", "keywords", CommaText(meta.Keywords), "</cp:keywords>");
    property("<dc:description>", "description", Description(meta.Comments), "</dc:description>");
    property("<cp:lastModifiedBy>", "lastModifiedBy", meta.LastModifiedBy, "</cp:lastModifiedBy>");
    // A date is written only when it is positive; zero or less counts as unset.
    if (meta.CreatedAt > 0)
        AddElement(x, "<dcterms:created xsi:type=\"dcterms:W3CDTF\">", UtcText(meta.CreatedAt),
                   "</dcterms:created>");
    if (meta.ModifiedAt > 0)
        AddElement(x, "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">", UtcText(meta.ModifiedAt),
                   "</dcterms:modified>");
    stream.WriteText(x + "</cp:coreProperties>");
}

void TsSpreadOOXMLWriter::BuildCustomPropsPart(TStream& stream) {
    const std::vector<std::string>& custom = Workbook.MetaData->Custom;
    // Without custom entries, nothing at all is written to the stream.
    if (custom.empty()) return;
    std::string x = "<Properties xmlns=\"" + std::string(NsCustomProperties) + "\" xmlns:vt=\"" +
                    std::string(NsVariantTypes) + "\">";
    for (std::size_t i = 0; i < custom.size(); ++i) {
        const std::string& entry = custom[i];
        // The entry is split at its first "=": a=b=c gives name a and value b=c. An entry without
        // "=" becomes a name with an empty value.
        const auto eq = entry.find('=');
        const std::string name = entry.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
        const auto place = [i] {
            return "custom document property " + IntText(static_cast<std::int64_t>(i) + 1);
        };
        // The pid counts from 2 (i+2), while the log place counts entries from 1.
        x += "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"" +
             IntText(static_cast<std::int64_t>(i) + 2) + "\" name=\"" + PartText(name, xrAttributeValue, place) +
             "\"><vt:lpwstr>" + PartText(value, xrElementText, place) + "</vt:lpwstr></property>";
    }
    stream.WriteText(x + "</Properties>");
}

}  // namespace spreadsheet::xlsx

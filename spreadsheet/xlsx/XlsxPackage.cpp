// The package: the writer's construction, the part streams, the relationship
// and content-type parts and the zip container.
#include "XlsxWriter.h"

#include "SpreadImages.h"
#include "SpreadCondFormats.h"
#include "SpreadNumFormat.h"
#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "XlsxText.h"
#include "XlsxZip.h"

#include <algorithm>

namespace spreadsheet::xlsx {

using namespace model;

// Writes a workbook as an OOXML package. SaveToStream first gathers the distinct fills, borders
// and differential formats, then opens one stream per part and builds the properties, root
// relationships and styles parts. It then builds the workbook part, each sheet's parts and the
// shared strings, and builds the content types last, because that part lists only the streams that
// ended up non-empty. Finally it rewinds every stream and copies it into a zip container, while a
// guard closes the streams on every way out. The position lookups read the gathered lists, so the
// lists must be filled before any part is built.
TsSpreadFormatID OOXMLFormatId = sfidOOXML;
// The factory entry through which the generic writer machinery constructs this writer for a
// workbook.
const TsSpreadWriterClass OOXMLWriterClass{&TsCustomSpreadWriter::Construct<TsSpreadOOXMLWriter>};

namespace {

// Whatever happens inside the package operation, the part streams go.
struct TPartStreamsGuard {
    // A reference only: the guard must not outlive the writer whose streams it closes.
    TsSpreadOOXMLWriter& Writer;
    // Runs on normal return and during exception unwinding alike, so temporary part files are
    // released even when building a part throws.
    ~TPartStreamsGuard() { Writer.ClosePartStreams(); }
};

// A null stream and a stream with nothing written both count as absent, so a part that wrote
// nothing gets neither a zip entry nor a content-type override.
bool IsEmptyPart(const TPartStream& stream) { return !stream || stream->TotalSize() == 0; }

// Numbers entries by vector index plus one, so the number matches the sheet's number. For example,
// if only the first and third sheets have comments, the entries are comments1.xml and
// comments3.xml, with no comments2.xml.
void AddNumberedEntries(TZipPackage& zip, std::vector<TPartStream>& streams,
                        const std::string& prefix, const std::string& suffix) {
    for (std::size_t i = 0; i < streams.size(); ++i)
        if (!IsEmptyPart(streams[i]))
            zip.AddEntry(prefix + IntText(static_cast<std::int64_t>(i) + 1) + suffix, *streams[i]);
}

}  // namespace

TsSpreadOOXMLWriter::TsSpreadOOXMLWriter(TsWorkbook& workbook) : TsCustomSpreadWriter(workbook) {
    // Zero is passed on as the workbook's date mode; its meaning is set where the workbook part
    // reads it.
    DateMode = 0;
    PointFormatSettings = runtime::FormatSettings();
    // A copy of the default settings with a point as the decimal separator, kept apart from the
    // workbook's own FormatSettings.
    PointFormatSettings.DecimalSeparator = '.';
    SetOOXMLSizeLimits();
}

TsSpreadOOXMLWriter::~TsSpreadOOXMLWriter() { ClosePartStreams(); }

void TsSpreadOOXMLWriter::SetOOXMLSizeLimits() {
    Limits.MaxRows = PackageSheetRows;
    Limits.MaxCols = PackageSheetCols;
    // Sheet names may hold at most 31 characters, and a text cell at most 32767.
    Limits.MaxSheetNameChars = 31;
    Limits.MaxTextCellChars = 32767;
}

void TsSpreadOOXMLWriter::LogInvalidText(const std::string& place, bool uniquePlace) const {
    // Unless the caller marks the place as unique, each place is logged only once per save: insert
    // reports false for a repeat. LoggedPlaces is changed here even though the method is const.
    if (!uniquePlace && !LoggedPlaces.insert(place).second) return;
    std::string line;
    // 25 is the length of the fixed text, "Invalid character(s) in " (24 characters) plus the
    // closing full stop.
    line.reserve(place.size() + 25);
    line.append("Invalid character(s) in ").append(place).append(".");
    Workbook.AddLogMessage(line);
}

std::string TsSpreadOOXMLWriter::SheetPlace(const TsWorksheet& sheet) {
    return "sheet \"" + sheet.Name + "\"";
}

std::string TsSpreadOOXMLWriter::CellPlace(const TsWorksheet& sheet, std::uint32_t row,
                                           std::uint32_t col) {
    return "cell " + CellAddressText(row, col) + " on " + SheetPlace(sheet);
}

void TsSpreadOOXMLWriter::SeedNumberFormats() {
    // Ids below 164 belong to the built-in formats, so custom formats start at 164. EmitNumFmts
    // writes only the list positions from this id upward, which makes a format's list position its
    // numFmtId.
    FirstNumFormatId = 164;
    AddExcelBuiltinNumFormats(NumFormatList, Workbook.FormatSettings, FirstNumFormatId - 1);
}

TPartStream TsSpreadOOXMLWriter::CreatePartStream(const std::string& baseName) {
    const auto options = Workbook.Options;
    // Either stream option makes every part a temporary stream named from baseName. Otherwise each
    // part gets a TBufStream.
    if (options.Contains(boFileStream) || options.Contains(boBufStream))
        return CreateTempPartStream(Workbook, baseName);
    // The export's case: bounded memory, the rest in a temporary file.
    return std::make_unique<TBufStream>("", false);
}

void TsSpreadOOXMLWriter::OpenPartStreams() {
    ContentTypesStream = CreatePartStream("spsCT");
    RootRelsStream = CreatePartStream("spsRR");
    WorkbookRelsStream = CreatePartStream("spsWBR");
    WorkbookStream = CreatePartStream("spsWB");
    StylesStream = CreatePartStream("spsSTY");
    // Text cells write their shared-string items into the scratch stream. BuildSharedStringsPart
    // later replaces SharedStringsStream with a frame that reads the scratch in place.
    SharedStringsScratch = CreatePartStream("spsSS");
    SharedStringsStream = CreatePartStream("spsSSC");
    CorePropsStream = CreatePartStream("spsMETA");
    CustomPropsStream = CreatePartStream("spsCM");
}

void TsSpreadOOXMLWriter::ClosePartStreams() {
    // Destroys each single stream that is set, including the scratch stream, which the framed
    // shared-strings stream only refers to.
    for (TPartStream* stream : {&CustomPropsStream, &CorePropsStream, &ContentTypesStream,
                                &RootRelsStream, &WorkbookRelsStream, &WorkbookStream,
                                &StylesStream, &SharedStringsScratch, &SharedStringsStream})
        if (*stream) DestroyTempPartStream(*stream);
    for (auto* list : {&SheetStreams, &CommentsStreams, &SheetRelsStreams, &VmlStreams,
                       &VmlRelsStreams, &DrawingStreams, &DrawingRelsStreams}) {
        for (TPartStream& stream : *list)
            if (stream) DestroyTempPartStream(stream);
        // Clearing the vectors means a second call, from the destructor after the guard has run,
        // finds no per-sheet streams left.
        list->clear();
    }
}

void TsSpreadOOXMLWriter::RewindPartStreams() {
    // The scratch stream is left out: the framed shared-strings stream sets the scratch stream's
    // position itself on every read.
    for (TPartStream* stream : {&ContentTypesStream, &RootRelsStream, &WorkbookRelsStream,
                                &WorkbookStream, &StylesStream, &SharedStringsStream,
                                &CorePropsStream, &CustomPropsStream})
        if (*stream) (*stream)->SetPosition(0);
    // Every per-sheet stream is rewound so the zip writer reads each part from its first byte.
    for (auto* list : {&SheetStreams, &CommentsStreams, &SheetRelsStreams, &VmlStreams,
                       &VmlRelsStreams, &DrawingStreams, &DrawingRelsStreams})
        for (TPartStream& stream : *list)
            if (stream) stream->SetPosition(0);
}

namespace {

// Every cell format whose position in the list is -1, in format order.
template <class TPosition>
void GatherDistinct(const TsWorkbook& workbook, std::vector<const TsCellFormat*>& list,
                    std::size_t empties, TPosition position) {
    // The first empties slots stay null and are reserved for the fixed leading entries.
    list.assign(empties, nullptr);
    for (int i = 0; i < workbook.CellFormatCount(); ++i) {
        const TsCellFormat* format = workbook.GetPointerToCellFormat(i);
        // The position lookup searches the list as it grows, so a format matching an earlier entry
        // gets that entry's index and is not added twice. For example, red, red, blue fills give
        // [null, null, red, blue], and formats without a fill return 0 and are skipped.
        if (position(*format) == -1) list.push_back(format);
    }
}

}  // namespace

void TsSpreadOOXMLWriter::GatherFills() {
    // Fill slots 0 and 1 are reserved for the fixed none and gray125 fills that EmitFills writes.
    GatherDistinct(Workbook, FillList, 2, [this](const TsCellFormat& f) { return FillPosition(f); });
}

int TsSpreadOOXMLWriter::FillPosition(const TsCellFormat& format) const {
    // A format without a background maps to fill 0, the none fill.
    if (!format.UsedFormattingFields.Contains(uffBackground)) return 0;
    // The search starts at 1 and skips null slots, so the reserved leading entries never match a
    // real fill.
    for (std::size_t i = 1; i < FillList.size(); ++i) {
        const TsCellFormat* other = FillList[i];
        if (!other || !other->UsedFormattingFields.Contains(uffBackground))
            continue;
        // A fill matches only if its style and both of its colours are the same.
        if (other->Background.Style == format.Background.Style &&
            other->Background.BgColor == format.Background.BgColor &&
            other->Background.FgColor == format.Background.FgColor)
            return static_cast<int>(i);
    }
    // -1 means the fill is not in the list yet. GatherFills adds such formats, and EmitXf turns
    // any remaining -1 into 0.
    return -1;
}

void TsSpreadOOXMLWriter::GatherBorders() {
    // Border slot 0 is reserved for the empty border that EmitBorders writes first.
    GatherDistinct(Workbook, BorderList, 1, [this](const TsCellFormat& f) { return BorderPosition(f); });
}

int TsSpreadOOXMLWriter::BorderPosition(const TsCellFormat& format) const {
    // A format without a border maps to border 0, the empty border.
    if (!format.UsedFormattingFields.Contains(uffBorder)) return 0;
    for (std::size_t i = 0; i < BorderList.size(); ++i) {
        const TsCellFormat* other = BorderList[i];
        // This comparison includes slot 0, so the null reserved entry is passed to
        // SameCellBorders.
        if (SameCellBorders(other, &format)) return static_cast<int>(i);
    }
    // -1 means the border is not in the list yet. GatherBorders adds such formats, and EmitXf
    // turns any remaining -1 into 0.
    return -1;
}

void TsSpreadOOXMLWriter::GatherDiffFormats() {
    // Collects the cell-format index of every cell rule, across all conditional formats, once each
    // in first-seen order. EmitDxfList writes dxf records in this order.
    DiffFormatList.clear();
    for (int i = 0; i < Workbook.ConditionalFormatCount(); ++i) {
        const TsConditionalFormat* cf = Workbook.ConditionalFormatAt(i);
        for (int k = 0; k < cf->RuleCount(); ++k) {
            // Rules that are not cell rules fail the cast and add nothing.
            const auto* rule = dynamic_cast<const TsCFCellRule*>(cf->RuleAt(k));
            if (rule && std::find(DiffFormatList.begin(), DiffFormatList.end(), rule->FormatIndex) ==
                            DiffFormatList.end())
                DiffFormatList.push_back(rule->FormatIndex);
        }
    }
}

void TsSpreadOOXMLWriter::BuildPackageLevelParts() {
    // These parts depend on nothing built later, so they come first. The styles part relies on the
    // lists gathered before the streams were opened.
    BuildCorePropsPart(*CorePropsStream);
    BuildCustomPropsPart(*CustomPropsStream);
    BuildRootRelsPart(*RootRelsStream);
    // The styles part, one line.
    TStream& s = *StylesStream;
    s.WriteText(XmlHeader);
    s.WriteText("<styleSheet xmlns=\"" + std::string(NsSpreadsheetML) + "\">");
    EmitNumFmts(s);
    EmitFonts(s);
    EmitFills(s);
    EmitBorders(s);
    s.WriteText("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" /></cellStyleXfs>");
    EmitXfList(s, "cellXfs");
    s.WriteText("<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\" /></cellStyles>");
    EmitDxfList(s);
    s.WriteText("<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\" />");
    EmitStylesExtra(s);
    s.WriteText("</styleSheet>");
}

void TsSpreadOOXMLWriter::BuildMainParts() {
    BuildWorkbookPart(*WorkbookStream);
    // Reset before the sheets are built, because building the sheets raises the count. Both the
    // shared-strings part and the workbook relationships read it afterwards.
    SharedStringCount = 0;
    for (int i = 0; i < Workbook.WorksheetCount(); ++i) {
        // Worksheet is member state that the per-sheet builders may read while this sheet is
        // built.
        Worksheet = Workbook.WorksheetAt(i);
        BuildWorksheetPart(*Worksheet);
        BuildCommentsPart(*Worksheet);
        BuildVmlParts(*Worksheet);
        BuildVmlRelsPart(*Worksheet);
        BuildDrawingPart(*Worksheet);
        BuildDrawingRelsPart(*Worksheet);
        BuildSheetRelsPart(*Worksheet);
    }
    // With no text cells, no shared-strings part is framed, and the stream from OpenPartStreams
    // stays empty.
    if (SharedStringCount > 0) BuildSharedStringsPart();
    // Built last because its shared-strings relationship depends on the final SharedStringCount.
    BuildWorkbookRelsPart(*WorkbookRelsStream);
}

void TsSpreadOOXMLWriter::BuildRootRelsPart(TStream& s) {
    std::string x;
    x += XmlHeader;
    x += LineEnd;
    x += "<Relationships xmlns=\"" + std::string(NsPackageRelationships) + "\">";
    x += LineEnd;
    x += "<Relationship Id=\"rId1\" Target=\"xl/workbook.xml\" Type=\"" +
         std::string(RelTypeOfficeDocument) + "\" />";
    x += LineEnd;
    x += "<Relationship Id=\"rId2\" Target=\"docProps/core.xml\" Type=\"" +
         std::string(RelTypeCoreProperties) + "\" />";
    x += LineEnd;
    // The custom-properties relationship exists only when there is custom metadata. The content
    // types and the zip entries test the same condition, so all three stay consistent.
    if (!Workbook.MetaData->Custom.empty()) {
        x += "<Relationship Id=\"rId3\" Target=\"docProps/custom.xml\" Type=\"" +
             std::string(RelTypeCustomProperties) + "\" />";
        x += LineEnd;
    }
    x += "</Relationships>";
    s.WriteText(x);
}

void TsSpreadOOXMLWriter::BuildWorkbookRelsPart(TStream& s) {
    const int sheets = Workbook.WorksheetCount();
    std::string x;
    x += XmlHeader;
    x += LineEnd;
    x += "<Relationships xmlns=\"" + std::string(NsPackageRelationships) + "\">";
    x += LineEnd;
    // Sheet n gets rId n, styles gets the next id, and shared strings the one after that. For
    // example, three sheets give rId1 to rId3 for the sheets, rId4 for styles and rId5 for shared
    // strings.
    for (int n = 1; n <= sheets; ++n) {
        x += "  <Relationship Id=\"rId" + IntText(n) + "\" Target=\"worksheets/sheet" + IntText(n) +
             ".xml\" Type=\"" + std::string(RelTypeWorksheet) + "\" />";
        x += LineEnd;
    }
    x += "  <Relationship Id=\"rId" + IntText(sheets + 1) + "\" Target=\"styles.xml\" Type=\"" +
         std::string(RelTypeStyles) + "\" />";
    x += LineEnd;
    // Written only when a shared-strings part exists, matching the test in BuildMainParts.
    if (SharedStringCount > 0) {
        x += "  <Relationship Id=\"rId" + IntText(sheets + 2) +
             "\" Target=\"sharedStrings.xml\" Type=\"" + std::string(RelTypeSharedStrings) + "\" />";
        x += LineEnd;
    }
    x += "</Relationships>";
    s.WriteText(x);
}

// An Override for each part the package holds and for no other: the parts are
// complete by now, so their streams tell which exist.
void TsSpreadOOXMLWriter::BuildContentTypesPart(TStream& s) {
    const std::string ml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    std::string x;
    auto line = [&x](const std::string& item) {
        x += item;
        x += LineEnd;
    };
    auto override = [&line](const std::string& part, const std::string& type) {
        line("<Override PartName=\"" + part + "\" ContentType=\"" + type + "\" />");
    };
    auto numbered = [&override](const std::vector<TPartStream>& streams, const std::string& prefix,
                                const std::string& type) {
        for (std::size_t i = 0; i < streams.size(); ++i)
            if (!IsEmptyPart(streams[i]))
                override(prefix + IntText(static_cast<std::int64_t>(i) + 1) + ".xml", type);
    };
    line(std::string(XmlHeader));
    line("<Types xmlns=\"" + std::string(NsContentTypes) + "\">");
    line("<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\" />");
    line("<Default Extension=\"xml\" ContentType=\"application/xml\" />");
    line("<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\" />");
    // One Default entry per distinct image extension, however many embedded objects use it.
    std::vector<std::string> extensions;
    for (int i = 0; i < Workbook.EmbeddedObjCount(); ++i) {
        const int type = Workbook.EmbeddedObjAt(i)->ImageType;
        const std::string ext = ImageTypeExtension(type);
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) continue;
        extensions.push_back(ext);
        line("<Default Extension=\"" + ext + "\" ContentType=\"" + ImageMimeType(type) + "\" />");
    }
    override("/xl/workbook.xml", ml + "sheet.main+xml");
    // Every sheet stream gets a worksheet override, but a drawing override is added only when that
    // sheet's drawing stream holds data.
    for (std::size_t i = 0; i < SheetStreams.size(); ++i) {
        const std::string n = IntText(static_cast<std::int64_t>(i) + 1);
        override("/xl/worksheets/sheet" + n + ".xml", ml + "worksheet+xml");
        if (i < DrawingStreams.size() && !IsEmptyPart(DrawingStreams[i]))
            line("<Override PartName=\"/xl/drawings/drawing" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>");
    }
    numbered(CommentsStreams, "/xl/comments", ml + "comments+xml");
    override("/xl/styles.xml", ml + "styles+xml");
    // The shared-strings override follows the same emptiness test as its zip entry. A framed
    // stream is never empty, because its head text alone has bytes.
    if (!IsEmptyPart(SharedStringsStream)) override("/xl/sharedStrings.xml", ml + "sharedStrings+xml");
    x += "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\" />";
    if (!Workbook.MetaData->Custom.empty())
        x += "<Override PartName=\"/docProps/custom.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.custom-properties+xml\" />";
    x += "</Types>";
    s.WriteText(x);
}

void TsSpreadOOXMLWriter::SaveToStream(TStream& stream, TsStreamParams /*params*/) {
    // Reset on each save so that VML part numbering and the log's once-per-place rule start over.
    VmlPartCounter = 1;
    LoggedPlaces.clear();
    // Gathering comes before the streams open, because the styles part and the cells look up
    // positions in these lists.
    GatherNumFormats();
    GatherFills();
    GatherBorders();
    GatherDiffFormats();
    // The guard is created before OpenPartStreams, so streams opened before an exception are still
    // closed.
    TPartStreamsGuard guard{*this};
    OpenPartStreams();
    BuildPackageLevelParts();
    BuildMainParts();
    // Built after every other part, because it decides from their final sizes which parts exist.
    BuildContentTypesPart(*ContentTypesStream);
    // Every part has just been written, so each stream sits at its end until rewound.
    RewindPartStreams();

    TZipPackage zip(stream);
    zip.AddEntry("[Content_Types].xml", *ContentTypesStream);
    zip.AddEntry("_rels/.rels", *RootRelsStream);
    zip.AddEntry("xl/_rels/workbook.xml.rels", *WorkbookRelsStream);
    zip.AddEntry("xl/workbook.xml", *WorkbookStream);
    zip.AddEntry("xl/styles.xml", *StylesStream);
    if (!IsEmptyPart(SharedStringsStream)) zip.AddEntry("xl/sharedStrings.xml", *SharedStringsStream);
    zip.AddEntry("docProps/core.xml", *CorePropsStream);
    if (!Workbook.MetaData->Custom.empty()) zip.AddEntry("docProps/custom.xml", *CustomPropsStream);
    AddMediaToZip(zip);
    // Every sheet stream gets an entry, unlike the other per-sheet parts, which are added only
    // when non-empty.
    for (std::size_t i = 0; i < SheetStreams.size(); ++i)
        zip.AddEntry("xl/worksheets/sheet" + IntText(static_cast<std::int64_t>(i) + 1) + ".xml",
                     *SheetStreams[i]);
    AddNumberedEntries(zip, CommentsStreams, "xl/comments", ".xml");
    AddNumberedEntries(zip, SheetRelsStreams, "xl/worksheets/_rels/sheet", ".xml.rels");
    AddNumberedEntries(zip, DrawingStreams, "xl/drawings/drawing", ".xml");
    AddNumberedEntries(zip, VmlStreams, "xl/drawings/vmlDrawing", ".vml");
    AddNumberedEntries(zip, DrawingRelsStreams, "xl/drawings/_rels/drawing", ".xml.rels");
    AddNumberedEntries(zip, VmlRelsStreams, "xl/drawings/_rels/vmlDrawing", ".vml.rels");
    zip.Close();
}

}  // namespace spreadsheet::xlsx

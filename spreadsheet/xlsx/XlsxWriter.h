// The .xlsx writer: a workbook as an Office Open XML spreadsheet package.
//
// Contract:
// - Registered under format id 4 (OOXMLFormatId) with no reader; the workbook
//   builds it through OOXMLWriterClass and frees it after one save.
// - SaveToStream builds every part into a part stream of its own and then zips
//   them into the given (writable, seekable) stream; nothing reaches that stream
//   before the zip is written. With empty workbook options the part streams
//   are buffered streams (1 MiB in memory, then a temporary file), so the
//   memory a save needs stays bounded whatever the sheet size; boFileStream and
//   boBufStream choose file or buffered-file part streams as the workbook asks.
//   Every part stream and temporary file is gone when SaveToStream returns or
//   raises.
// - Cell problems (text too long, invalid characters, cells past the format's
//   limits) go to the workbook's error log; the save goes on. The line of a
//   cut text names its cell and sheet as the invalid-character line does:
//   "Text value exceeds the 32767 character limit in cell B2 on sheet
//   \"Data\" and has been truncated." A picture
//   anchored or reaching beyond the format's last column or row is drawn up to
//   that column's right or that row's bottom edge, logged once as "The picture
//   <n> at <anchor> on sheet \"<name>\" lies past the sheet's last row or
//   column and has been moved to <cell>." or "... reaches past the sheet's
//   last row or column and has been cut to <range>." (n counts the sheet's
//   pictures from 1). A picture whose record was given a negative size after
//   it was placed is written with an extent of 0.
// - Every user text reaches a part through the stream utilities' one pass
//   (AppendXMLText, through PartText, CleanText or directly): what XML 1.0
//   cannot hold (control bytes other than tab, line feed and carriage return,
//   NUL, ill-formed UTF-8) is replaced by U+2395, so each part is well-formed,
//   and the form of the place keeps line breaks and tabs as stored (element
//   text writes CR as "&#13;", attribute values TAB, LF and CR as references).
//   Each place whose text had to change is logged once per save as
//   "Invalid character(s) in %s." with the place named (cell B2 on sheet
//   "Data", a cell's formula, a document property, a picture, ...). Sheet names
//   are not cleaned: the workbook refuses such names where they are set, and
//   the save refuses a name that got past it with "\"%s\" is not a valid
//   worksheet name.". A sheet name may hold 31 UTF-16 units, a cell text 32767.
// - No reference past the last row (1,048,576) or column (16,384) reaches the
//   package: cells there are left out (VerifySizeLimits logs the count); a
//   comment, hyperlink, merged range, conditional format, print range,
//   repeated row or column range, page break or active cell there is left
//   out, and one that starts on the sheet and reaches past it (frozen panes
//   too) is cut at its edge, each with one log line: "The <thing> <reference>
//   on sheet \"<name>\" lies past the sheet's last row or column and has been
//   left out." or "... reaches past the sheet's last row or column and has
//   been cut to <reference>.". A merge cut to one cell is left out. A
//   conditional-format operand written as a cell reference (a text or formula
//   text that is a cell address, without "=") past the sheet makes its rule
//   one that does not hold (below); references inside a formula operand or an
//   expression rule are not looked into.
// - A password hash or salt that is not base64 is never written: the
//   protection is written without its password attributes, logged once as
//   "The password hash or salt of <the protection of sheet \"S\" | the
//   workbook protection> is not base64; the password has been left out.".
// - A conditional-format rule that no longer holds (changed after it was
//   added, as model::CFRuleFault finds) is left out with one log line,
//   "The rule <n> of the conditional format <range> on sheet \"<name>\" is not
//   valid and has been left out: <the fault>"; the priorities count the rules
//   written, and a format left without a rule is not written.
// - A header or footer text is written as readers parse it: "&L", "&C" and "&R"
//   each at most once, in that order, none of them empty. The text before the
//   first section code (a whole text without one too) belongs to the centre
//   section, as spreadsheet programs show it; the pieces of a section are
//   joined in order, one that shows nothing left out beside one that does, with
//   the codes between them that give the next piece the default font again as a
//   section code does (the style letters switched back, the workbook's default
//   font name and size, black). Section codes are upper case, as the header and
//   footer parser reads them. A text already in that form is written as it is.
//   Any other is written so that the header and footer parser, given the
//   workbook's default font, reads each section with the texts, codes and fonts
//   it read in the text that was set: each piece keeps its characters and codes
//   as the parser read them, but a lone "&" at the end stays only where nothing
//   is written after it, a font name without its closing quote gets one, a lone
//   CR that ends a piece becomes CR LF where the next piece of its section
//   follows it directly with an LF, and "&B&B" (bold on and off again) stands
//   wherever the text written so far ends in a size code (the default's, or
//   the piece's own where the default is not written) and the next piece
//   starts with a digit or "."; the default size is written in the fewest
//   decimal digits that read back as the very number the font holds, with a
//   "." only for a fraction and no exponent (10 as "&10", 10.5 as "&10.5"),
//   and not at all when no size code holds it (a size with a minus sign, -0
//   too, an infinite one or not a number).
// - A header or footer picture whose section holds no image code is logged
//   "Incorrect position of %G code in Header" (or Footer), one whose section
//   holds the code in more than one text "Only one image per Header section
//   allowed." (or Footer); such a picture is left out and the save goes on.
// - Errors: libzip failures raise ESpreadsheetWriter with libzip's own text;
//   stream and model errors pass through unchanged.
#pragma once

#include "SpreadCondFormats.h"
#include "SpreadReaderWriter.h"
#include "SpreadStreams.h"
#include "XlsxText.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace spreadsheet::xlsx {

class TsSpreadOOXMLWriter;
class TZipPackage;

// The id the .xlsx registration returned (4).
extern TsSpreadFormatID OOXMLFormatId;
extern const TsSpreadWriterClass OOXMLWriterClass;
// Registers the .xlsx writer (id 4, no reader) and keeps its id in OOXMLFormatId;
// the registry does so when it is first used.
void RegisterOOXMLFormat(TsSpreadFormatRegistry& registry);

// Sizes (width, height) in millimetres of the 91 paper-size codes.
struct TPaperDimension {
    double Width;
    double Height;
};
extern const TPaperDimension ExcelPaperDimensions[91];

struct TsSheetRelIds {
    int CommentsId = -1;
    int HeaderFooterVmlId = -1;
    int DrawingId = -1;
    int FirstHyperlinkId = -1;
};

using TPartStream = std::unique_ptr<model::TStream>;

// A length in millimetres as English metric units (36000 to the millimetre),
// rounded half away from zero. A length no drawing can have (a huge picture
// scale) stops at the largest coordinate the schema allows, 27273042316900,
// or its negative, instead of overflowing the conversion; not a number gives 0.
std::int64_t Emu(double millimetres);

class TsSpreadOOXMLWriter : public TsCustomSpreadWriter {
public:
    explicit TsSpreadOOXMLWriter(model::TsWorkbook& workbook);
    ~TsSpreadOOXMLWriter() override;

    void SaveToStream(model::TStream& stream, model::TsStreamParams params) override;
    void SeedNumberFormats() override;

    // Cell records.
    void EmitBlankCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                       model::TCell& cell) override;
    void EmitBoolCell(model::TStream& stream, std::uint32_t row, std::uint32_t col, bool value,
                      model::TCell& cell) override;
    void EmitDateTimeCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                          double value, model::TCell& cell) override;
    void EmitErrorCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                       model::TsErrorValue value, model::TCell& cell) override;
    void EmitFormulaCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                         model::TCell& cell) override;
    void EmitTextCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                      const std::string& value, model::TCell& cell) override;
    void EmitNumberCell(model::TStream& stream, std::uint32_t row, std::uint32_t col,
                        double value, model::TCell& cell) override;
    int CellStyleIndex(const model::TCell& cell) const;
    // The formula text of the cell at (row, col) of sheet without its leading
    // "=", cleaned and escaped; a change is logged under that sheet.
    std::string FormulaBody(const std::string& text, const model::TsWorksheet& sheet, std::uint32_t row,
                            std::uint32_t col) const;
    // The sheet a cell belongs to; the current one for a cell without.
    const model::TsWorksheet& SheetOf(const model::TCell& cell) const;

    // The cleaning of user texts (see the contract). place is a callable giving
    // the place's name; it is called only when the text had to change.
    template <class TPlace>
    bool CleanText(std::string& text, const TPlace& place) const {
        if (model::SanitizeXMLText(text, false, false)) return true;
        LogInvalidText(place());
        return false;
    }
    // The text cleaned as CleanText cleans it and escaped in the form of the
    // place (model::xrElementText or model::xrAttributeValue), in one pass.
    template <class TPlace>
    std::string PartText(std::string_view text, unsigned form, const TPlace& place) const {
        std::string out;
        if (!model::AppendXMLText(out, text, form)) LogInvalidText(place());
        return out;
    }
    // Logs the place once per save. uniquePlace: the place comes up only once in a
    // save (a cell's own text: every cell is written once), so no record of it
    // is kept; a save that cleans a million cells keeps only their lines.
    void LogInvalidText(const std::string& place, bool uniquePlace = false) const;
    // Names of places: "sheet \"Data\"", "cell B2 on sheet \"Data\"".
    static std::string SheetPlace(const model::TsWorksheet& sheet);
    static std::string CellPlace(const model::TsWorksheet& sheet, std::uint32_t row, std::uint32_t col);
    // References past the format's last row or column (see the contract).
    bool OnSheet(std::uint32_t row, std::uint32_t col) const;
    // Logs what is left out, what names it: "comment at", "merged range", ...
    void LogLeftOut(const model::TsWorksheet& sheet, std::string_view what, const std::string& reference) const;
    void LogCut(const model::TsWorksheet& sheet, std::string_view what, const std::string& reference,
                const std::string& cutTo) const;
    // The range cut to the sheet, false when it starts past it; both logged
    // with what. A range that needs two cells (a merge) and is cut to one is
    // left out.
    bool FitRange(model::TsCellRange& range, const model::TsWorksheet& sheet, std::string_view what,
                  bool needsTwoCells = false) const;
    // The comments and hyperlinks of the sheet that lie on it, in tree order;
    // with logLeftOut, each one past the sheet is logged as left out (once per
    // save: by the part that writes them).
    std::vector<const model::TsComment*> SheetComments(const model::TsWorksheet& sheet,
                                                       bool logLeftOut = false) const;
    std::vector<const model::TsHyperlink*> SheetHyperlinks(const model::TsWorksheet& sheet,
                                                           bool logLeftOut = false) const;
    // The password-hash attributes of a protection element, each with a leading
    // blank; prefix "workbook" gives workbookPassword, workbookHashValue, ...,
    // an empty prefix password, hashValue, .... Nothing without a hash.
    std::string ProtectionHashAttrs(const model::TsCryptoInfo& info, const std::string& prefix,
                                    const std::string& place) const;

    // Styles part.
    void EmitNumFmts(model::TStream& stream);
    void EmitFonts(model::TStream& stream);
    // richTextRun: the "rPr"/"rFont" form of a shared-string run, else "font"/"name".
    void EmitFont(model::TStream& stream, const model::TsFont& font, bool richTextRun);
    std::string FontElement(const model::TsFont& font, bool richTextRun) const;
    int FontIndexOf(const model::TsFont& font) const;
    void EmitFills(model::TStream& stream);
    void EmitBorders(model::TStream& stream);
    void EmitXfList(model::TStream& stream, const std::string& tag);
    void EmitXf(model::TStream& stream, const std::string& tag, const model::TsCellFormat& format);
    void EmitDxfList(model::TStream& stream);
    void EmitDxf(model::TStream& stream, const model::TsCellFormat& format);
    void EmitBorderEdge(model::TStream& stream, const model::TsCellFormat& format,
                        const std::string& edgeName, model::TsCellBorder edge);
    void EmitDxfBorderEdge(model::TStream& stream, const model::TsCellFormat& format,
                           const std::string& edgeName, model::TsCellBorder edge);
    void EmitStylesExtra(model::TStream& /*stream*/) {}
    int FillPosition(const model::TsCellFormat& format) const;
    int BorderPosition(const model::TsCellFormat& format) const;

    // Workbook part and document properties.
    void BuildWorkbookPart(model::TStream& stream);
    void BuildCorePropsPart(model::TStream& stream);
    void BuildCustomPropsPart(model::TStream& stream);
    void EmitWorkbookProtection(model::TStream& stream);
    void EmitSheetEntries(model::TStream& stream);
    void EmitDefinedNames(model::TStream& stream);
    std::string ActiveTabAttr() const;

    // Worksheet part.
    void BuildWorksheetPart(model::TsWorksheet& sheet);
    TsSheetRelIds SheetRelIds(model::TsWorksheet& sheet) const;
    void EmitSheetPr(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitDimension(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitSheetViews(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitSheetFormatPr(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitCols(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitSheetData(model::TStream& stream, model::TsWorksheet& sheet);
    // Virtual mode: asks the sheet's OnWriteCellData for the cell at (row, col);
    // false when no cell is to be written there.
    bool VirtualCell(model::TsWorksheet& sheet, std::uint32_t row, std::uint32_t col,
                     model::TCell& cell);
    void EmitSheetProtection(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitMergeCells(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitHyperlinks(model::TStream& stream, model::TsWorksheet& sheet, int firstId);
    void EmitPrintOptions(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitPageMargins(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitPageSetup(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitRowBreaks(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitColBreaks(model::TStream& stream, model::TsWorksheet& sheet);
    void EmitHeaderFooter(model::TStream& stream, model::TsWorksheet& sheet);
    // A header or footer text in the form readers parse (see the contract).
    std::string HeaderFooterText(std::string_view text) const;
    void BuildSheetRelsPart(model::TsWorksheet& sheet);

    // Comments, VML drawings, drawings and media (XlsxComments.cpp, XlsxDrawings.cpp).
    void BuildCommentsPart(model::TsWorksheet& sheet);
    void BuildVmlParts(model::TsWorksheet& sheet);
    void BuildCommentVmlPart(model::TsWorksheet& sheet);
    void BuildHeaderFooterVmlPart(model::TsWorksheet& sheet);
    // Writes one header/footer picture shape unless the placement is ambiguous
    // ('x') or missing (' '), which is logged; number and spid grow per shape.
    void EmitHeaderFooterImageShape(model::TStream& stream, int imageIndex, char placement,
                                    char letter, const std::string& kindName, int& number,
                                    int& spid);
    void BuildVmlRelsPart(model::TsWorksheet& sheet);
    void BuildDrawingPart(model::TsWorksheet& sheet);
    void BuildDrawingRelsPart(model::TsWorksheet& sheet);
    void AddMediaToZip(TZipPackage& zip);
    // The list lengthened to the current sheet's position + 1, and a new part
    // stream at that position.
    model::TStream& NewSheetPart(std::vector<TPartStream>& list, const std::string& baseName);

    // Conditional formatting (XlsxCondFormats.cpp).
    void EmitConditionalFormats(model::TStream& stream, model::TsWorksheet& sheet);
    // A conditional format as it is written: its range fitted to the sheet and
    // the rules that hold.
    struct TsCFWritten {
        model::TsCellRange Range;
        std::vector<const model::TsCFRule*> Rules;
    };
    void EmitConditionalFormat(model::TStream& stream, const TsCFWritten& format, int& priority);
    void EmitCellRule(model::TStream& stream, const model::TsCFCellRule& rule, int priority,
                      const model::TsCellRange& range);
    void EmitColorScaleRule(model::TStream& stream, const model::TsCFColorRangeRule& rule,
                            int priority);
    void EmitDataBarRule(model::TStream& stream, const model::TsCFDatabarRule& rule, int priority);
    void EmitIconSetRule(model::TStream& stream, const model::TsCFIconSetRule& rule, int priority);
    std::string EmitCFValueObject(model::TsCFValueKind kind, double value) const;
    static std::string CFColorElement(model::TsColor colour);
    static std::string CFOperandText(const model::TsCFOperand& operand,
                                     const runtime::TFormatSettings& settings);

    // Package.
    void GatherFills();
    void GatherBorders();
    void GatherDiffFormats();
    void OpenPartStreams();
    void BuildPackageLevelParts();
    void BuildMainParts();
    void BuildRootRelsPart(model::TStream& stream);
    void BuildWorkbookRelsPart(model::TStream& stream);
    void BuildContentTypesPart(model::TStream& stream);
    // Makes SharedStringsStream the framed view of the scratch stream.
    void BuildSharedStringsPart();
    void RewindPartStreams();
    void ClosePartStreams();
    void SetOOXMLSizeLimits();
    TPartStream CreatePartStream(const std::string& baseName);

    std::int32_t FirstNumFormatId = 164;
    std::int32_t VmlPartCounter = 1;
    std::int32_t DateMode = 0;
    runtime::TFormatSettings PointFormatSettings;
    std::int32_t SharedStringCount = 0;
    // The record of the cell being written and its shared-string item, reused
    // from cell to cell.
    std::string CellBuffer;
    std::string ItemBuffer;
    std::vector<const model::TsCellFormat*> FillList;
    std::vector<const model::TsCellFormat*> BorderList;
    std::vector<std::int32_t> DiffFormatList;
    TPartStream ContentTypesStream;
    TPartStream RootRelsStream;
    TPartStream WorkbookStream;
    TPartStream WorkbookRelsStream;
    TPartStream CorePropsStream;
    TPartStream CustomPropsStream;
    TPartStream StylesStream;
    TPartStream SharedStringsScratch;
    TPartStream SharedStringsStream;
    std::vector<TPartStream> SheetStreams;
    std::vector<TPartStream> SheetRelsStreams;
    std::vector<TPartStream> CommentsStreams;
    std::vector<TPartStream> DrawingStreams;
    std::vector<TPartStream> DrawingRelsStreams;
    std::vector<TPartStream> VmlStreams;
    std::vector<TPartStream> VmlRelsStreams;
    std::int32_t CurSheetIndex = 0;
    // The places logged by LogInvalidText in the current save, those that
    // can come up more than once.
    mutable std::set<std::string> LoggedPlaces;
};

}  // namespace spreadsheet::xlsx

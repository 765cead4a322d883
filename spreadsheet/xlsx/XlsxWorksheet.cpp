// The worksheet part, xl/worksheets/sheetN.xml, and its relationship part.
#include "XlsxWriter.h"

#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "SpreadHeaderFooter.h"
#include "SpreadPageLayout.h"
#include "XlsxText.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>

namespace spreadsheet::xlsx {

using namespace model;

// Width x height in millimetres by paper-size code; inch sizes times 25.4.
const TPaperDimension ExcelPaperDimensions[91] = {
    {0, 0},           {215.9, 279.4},   {215.9, 279.4},   {279.4, 431.8},   {431.8, 279.4},
    {215.9, 355.6},   {139.7, 215.9},   {184.15, 266.7},  {297, 420},       {210, 297},
    {210, 297},       {148, 210},       {257, 364},       {182, 257},       {215.9, 330.2},
    {215, 275},       {254, 355.6},     {279.4, 431.8},   {215.9, 279.4},   {98.425, 225.425},
    {104.775, 241.3}, {114.3, 263.525}, {120.65, 279.4},  {127, 292.1},     {431.8, 558.8},
    {558.8, 863.6},   {863.6, 1117.6},  {110, 220},       {162, 229},       {324, 458},
    {229, 324},       {114, 162},       {114, 229},       {250, 353},       {176, 250},
    {125, 176},       {110, 230},       {98.425, 190.5},  {92.075, 165.1},  {377.825, 279.4},
    {215.9, 304.8},   {215.9, 330.2},   {250, 353},       {100, 148},       {228.6, 279.4},
    {254, 279.4},     {381, 279.4},     {220, 220},       {0, 0},           {0, 0},
    {241.3, 279.4},   {241.3, 381},     {296.8625, 457.2}, {235, 322},      {215.9, 279.4},
    {210, 297},       {241.3, 279.4},   {227, 356},       {305, 487},       {215.9, 322.2625},
    {210, 330},       {148, 210},       {182, 257},       {322, 445},       {174, 235},
    {201, 276},       {420, 594},       {297, 420},       {322, 445},       {200, 148},
    {105, 148},       {0, 0},           {0, 0},           {0, 0},           {0, 0},
    {279.4, 215.9},   {420, 297},       {297, 210},       {210, 148},       {364, 257},
    {257, 182},       {148, 100},       {148, 200},       {148, 105},       {0, 0},
    {0, 0},           {0, 0},           {0, 0},           {128, 182},       {182, 128},
    {304.8, 279.4}};
// The table index is the paper-size code. EmitPageSetup loops over exactly these 91 entries, so
// the table and the loop must change together.
static_assert(std::size(ExcelPaperDimensions) == 91);

namespace {

// The run-time library's comparison with its default tolerance.
bool SameValue(double a, double b) {
    // The tolerance is 1e-12 times the smaller magnitude, but never below 1e-12. For example, 210
    // against 210.0000000001: epsilon is 2.1e-10, the difference is 1e-10, so they count as equal.
    const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    return std::fabs(a - b) <= epsilon;
}

std::string Address(std::uint32_t row, std::uint32_t col) { return CellAddressText(row, col); }

// One stretch of a header or footer text between section codes, as the
// header and footer parser reads it. Written holds its characters and codes
// again, each code as the parser read it, so that it cannot run into what is
// written after it: a font name without its closing quote gets one, and a
// lone "&" at the text's end is left out (LoneAmpersand), for it would join
// the code written after it. Shows says whether it shows anything (a
// character, "&&", a field, a line break); Styles holds the style letters it
// switches an odd number of times, and Name, Size and Colour whether it sets
// a font name, size or colour. The section's font is the default one again at
// each section code.
struct THeaderFooterPiece {
    int Section = 1;  // 0 left, 1 centre, 2 right
    // This views the caller's text, so pieces must not outlive it. It is used only to judge
    // whether the text is already in the sectioned form.
    std::string_view Text;
    std::string Written;
    bool Shows = false;
    std::string Styles;  // the style letters switched an odd number of times, in their code order
    bool Name = false, Size = false, Colour = false;
    bool LoneAmpersand = false;
    bool EndsInBreakCR = false;  // a line break's lone CR, which an LF written after it would join
    bool EndsInSizeCode = false;  // which a digit or "." written after it would join
};

// The pieces of a text, its codes read by the header and footer parser's own
// reader; the text before the first section code is the first piece, in the
// centre.
std::vector<THeaderFooterPiece> HeaderFooterPieces(std::string_view text) {
    // The first piece has the default Section 1, so text before any section code counts as centre.
    std::vector<THeaderFooterPiece> pieces(1);  // the text before the first section code
    std::size_t start = 0, i = 0;
    // Bit b stands for style code b and is flipped at each occurrence. A style switched twice
    // cancels out before close turns the bits into letters.
    unsigned toggled = 0;
    // close gives the current piece its slice from start up to end, and then resets the toggles
    // for the next piece.
    const auto close = [&](std::size_t end) {
        THeaderFooterPiece& piece = pieces.back();
        piece.Text = text.substr(start, end - start);
        for (std::size_t b = 0; b < kHeaderFooterStyleCodes.size(); ++b)
            if (toggled & (1u << b)) piece.Styles += kHeaderFooterStyleCodes[b];
        toggled = 0;
    };
    while (i < text.size()) {
        if (text[i] != '&') {
            THeaderFooterPiece& piece = pieces.back();
            // substr yields an empty view at the text's end, so a final CR counts as a lone CR.
            piece.EndsInBreakCR = text[i] == '\r' && text.substr(i + 1, 1) != "\n";
            piece.EndsInSizeCode = false;
            // Any character other than "&", CR and LF included, is copied and counts as showing
            // something.
            piece.Written += text[i++];
            piece.Shows = true;
            continue;
        }
        // The reader returns the code's kind, its index (section or style) and the position just
        // past it.
        const TsHeaderFooterCode code = ReadHeaderFooterCode(text, i);
        if (code.Kind == hfcSection) {
            // The slice ends before the section code, and start moves past it, so the code itself
            // belongs to neither piece's Text.
            close(i);
            pieces.emplace_back().Section = code.Index;
            start = i = code.End;
            continue;
        }
        // Held only where the vector does not grow: a section code's new
        // piece may move it.
        THeaderFooterPiece& piece = pieces.back();
        const std::size_t before = piece.Written.size();
        const std::string_view written = text.substr(i, code.End - i);
        switch (code.Kind) {
            // A lone "&" writes nothing; the flag lets HeaderFooterText put it back only at the
            // very end.
            case hfcNone: piece.LoneAmpersand = true; break;
            case hfcAmpersand: case hfcField: piece.Written += written; piece.Shows = true; break;
            case hfcFontName:
                piece.Written += written;
                // For example, &"Arial with no closing quote becomes &"Arial", and a bare &"
                // becomes &"".
                if (written.size() < 3 || written.back() != '"') piece.Written += '"';
                piece.Name = true;
                break;
            case hfcSize: piece.Written += written; piece.Size = true; break;
            case hfcColor: piece.Written += written; piece.Colour = true; break;
            case hfcStyle: piece.Written += written; toggled ^= 1u << code.Index; break;
            default: piece.Written += written; break;  // an unknown code reads as nothing wherever it stands
        }
        // Only a code that wrote something changes the ending flags. After a lone "&" the piece
        // still ends as it did before.
        if (piece.Written.size() != before) {
            piece.EndsInBreakCR = false;
            piece.EndsInSizeCode = code.Kind == hfcSize;
        }
        i = code.End;
    }
    // The last piece runs to the end of the text.
    close(text.size());
    return pieces;
}

}  // namespace

// Readers that parse the sections take a text only in that form: one with
// text before its first section code, an empty section, or sections out of
// order or twice is refused whole or read with its text in the wrong section.
std::string TsSpreadOOXMLWriter::HeaderFooterText(std::string_view text) const {
    // A text is in form if nothing stands before the first section code, every section has text,
    // and the sections rise strictly. "&Lx&Ry" is returned unchanged. "&Rx&Ly" and "&L&Cx" are
    // rebuilt.
    const std::vector<THeaderFooterPiece> pieces = HeaderFooterPieces(text);
    bool inForm = pieces.front().Text.empty();
    for (std::size_t k = 1; k < pieces.size() && inForm; ++k)
        inForm = !pieces[k].Text.empty() && (k == 1 || pieces[k - 1].Section < pieces[k].Section);
    if (inForm) return std::string(text);
    // Otherwise the pieces are regrouped by section in L, C, R order. The default font supplies
    // the codes that undo what one piece set before the next.
    const TsFont* font = Workbook.DefaultFont();
    // The default size in the digits and point the parser reads back as the
    // same number (no exponent, the font's float taken whole); a size no code
    // holds is not set back.
    const double defaultSize = font->Size;
    std::string sizeCode;
    // Fixed format without a precision gives the shortest digits that read back: 10 gives "&10"
    // and 11.5 gives "&11.5". A negative or non-finite size leaves sizeCode empty, and then no
    // size is reset.
    if (std::isfinite(defaultSize) && !std::signbit(defaultSize)) {
        char digits[400];
        sizeCode = "&";
        sizeCode.append(digits, std::to_chars(digits, std::end(digits), defaultSize, std::chars_format::fixed).ptr);
    }
    std::string result;
    const THeaderFooterPiece* last = nullptr;
    for (int section = 0; section < 3; ++section) {
        std::vector<const THeaderFooterPiece*> kept;
        for (const THeaderFooterPiece& piece : pieces)
            if (piece.Section == section && !piece.Written.empty()) kept.push_back(&piece);
        if (kept.empty()) continue;
        // If any piece of the section shows something, the pieces of codes alone are dropped.
        // Otherwise only the last piece is kept, so the section is still written once.
        if (std::any_of(kept.begin(), kept.end(), [](const auto* p) { return p->Shows; }))
            std::erase_if(kept, [](const auto* p) { return !p->Shows; });
        else
            kept.erase(kept.begin(), kept.end() - 1);
        result += '&';
        result += "LCR"[section];
        // Every kept piece after the first follows one that ended at a section code in the source.
        // Its toggled styles, font name, size and colour are set back first.
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const std::string& written = kept[k]->Written;
            if (k > 0) {
                // The font is the default one again, as after a section code.
                const THeaderFooterPiece& before = *kept[k - 1];
                // With no code written here the text still ends as that
                // piece does, maybe in its own size code.
                bool sizeCodeLast = before.EndsInSizeCode;
                const auto append = [&](const std::string& code, bool isSize) {
                    result += code;
                    sizeCodeLast = isSize;
                };
                // Writing each odd-toggled letter once switches it back. For example, a piece
                // "&Bx" followed by "y" gets "&B" between them, so y is not bold.
                for (const char letter : before.Styles) append(std::string("&") + letter, false);
                // A default font name containing a quote could not be written between quotes, so
                // it is not set back.
                if (before.Name && font->FontName.find('"') == std::string::npos)
                    append("&\"" + font->FontName + "\"", false);
                if (before.Size && !sizeCode.empty()) append(sizeCode, true);
                if (before.Colour) append("&K000000", false);
                // A size code reads every digit and "." after it; bold
                // switched on and off again ends it and changes nothing.
                if (sizeCodeLast &&
                    (std::isdigit(static_cast<unsigned char>(written.front())) || written.front() == '.'))
                    result += "&B&B";
                // A break's CR and an LF after it would read as one break.
                if (before.EndsInBreakCR && result.back() == '\r' && written.front() == '\n') result += '\n';
            }
            result += written;
            // This tracks the last piece written across all sections, for the lone "&" check
            // below.
            last = kept[k];
        }
    }
    // Nothing follows it there for it to join.
    if (last && last->LoneAmpersand) result += '&';
    return result;
}

// Both indices are zero-based, so row == MaxRows is already off the sheet.
bool TsSpreadOOXMLWriter::OnSheet(std::uint32_t row, std::uint32_t col) const {
    return row < static_cast<std::uint32_t>(Limits.MaxRows) && col < static_cast<std::uint32_t>(Limits.MaxCols);
}

void TsSpreadOOXMLWriter::LogLeftOut(const TsWorksheet& sheet, std::string_view what,
                                     const std::string& reference) const {
    Workbook.AddLogMessage(Format("The %s %s on sheet \"%s\" lies past the sheet's last row or column "
                                  "and has been left out.",
                                  std::string(what), reference, sheet.Name));
}

void TsSpreadOOXMLWriter::LogCut(const TsWorksheet& sheet, std::string_view what, const std::string& reference,
                                 const std::string& cutTo) const {
    Workbook.AddLogMessage(Format("The %s %s on sheet \"%s\" reaches past the sheet's last row or column "
                                  "and has been cut to %s.",
                                  std::string(what), reference, sheet.Name, cutTo));
}

// The start cell decides whether the range is kept at all; only the end is clamped. For example,
// rows 1048570..1048600 with MaxRows 1048576 are cut to 1048570..1048575 and logged.
bool TsSpreadOOXMLWriter::FitRange(TsCellRange& range, const TsWorksheet& sheet, std::string_view what,
                                   bool needsTwoCells) const {
    const auto text = [](const TsCellRange& r) { return CellRangeText(r.Row1, r.Col1, r.Row2, r.Col2); };
    if (!OnSheet(range.Row1, range.Col1)) {
        LogLeftOut(sheet, what, text(range));
        return false;
    }
    if (OnSheet(range.Row2, range.Col2)) return true;
    TsCellRange cut = range;
    cut.Row2 = std::min(cut.Row2, static_cast<std::uint32_t>(Limits.MaxRows) - 1);
    cut.Col2 = std::min(cut.Col2, static_cast<std::uint32_t>(Limits.MaxCols) - 1);
    // A range that needs two cells, such as a merge, is dropped if cutting leaves one cell.
    if (needsTwoCells && cut.Row1 == cut.Row2 && cut.Col1 == cut.Col2) {
        LogLeftOut(sheet, what, text(range));
        return false;
    }
    LogCut(sheet, what, text(range), text(cut));
    // The caller's range is changed only when it is kept and was cut.
    range = cut;
    return true;
}

namespace {

// The items of an enumerator that keep accepts, in its order.
template <class TItem, class TEnumerator, class TKeep>
std::vector<const TItem*> ItemsKept(TEnumerator items, TKeep keep) {
    // The result points into the enumerated container, so it is valid only while that container is
    // unchanged.
    std::vector<const TItem*> result;
    for (const TItem* item : items)
        if (keep(*item)) result.push_back(item);
    return result;
}

}  // namespace

// The id count calls this without logging, and the writers ask for the log, so each left-out
// comment or link is reported once.
std::vector<const TsComment*> TsSpreadOOXMLWriter::SheetComments(const TsWorksheet& sheet,
                                                                 bool logLeftOut) const {
    return ItemsKept<TsComment>(sheet.Comments.EnumerateAll(), [&](const TsComment& comment) {
        if (OnSheet(comment.Row, comment.Col)) return true;
        if (logLeftOut) LogLeftOut(sheet, "comment at", Address(comment.Row, comment.Col));
        return false;
    });
}

std::vector<const TsHyperlink*> TsSpreadOOXMLWriter::SheetHyperlinks(const TsWorksheet& sheet,
                                                                     bool logLeftOut) const {
    return ItemsKept<TsHyperlink>(sheet.Hyperlinks.EnumerateAll(), [&](const TsHyperlink& link) {
        if (OnSheet(link.Row, link.Col)) return true;
        if (logLeftOut) LogLeftOut(sheet, "hyperlink at", Address(link.Row, link.Col));
        return false;
    });
}

// Comments take two ids: the VML drawing gets CommentsId and the comments part gets CommentsId+1.
// That is why the next free id is 3. Hyperlinks take ids from FirstHyperlinkId upward, one per
// external target. For example, comments, images and two external links give comments 1, drawing
// 3, and links 4 and 5. An id of 0 means absent.
TsSheetRelIds TsSpreadOOXMLWriter::SheetRelIds(TsWorksheet& sheet) const {
    TsSheetRelIds ids;
    int n = 1;
    if (!SheetComments(sheet).empty()) {
        ids.CommentsId = 1;
        n = 3;
    }
    if (!sheet.Images.empty()) ids.DrawingId = n++;
    if (sheet.PageLayout->HasHeaderFooterImages()) ids.HeaderFooterVmlId = n++;
    if (!SheetHyperlinks(sheet).empty()) ids.FirstHyperlinkId = n;
    return ids;
}

void TsSpreadOOXMLWriter::BuildWorksheetPart(TsWorksheet& sheet) {
    // The index is zero-based and is read again by BuildSheetRelsPart. The sheet's relationship
    // part must therefore be built after this part and before the next sheet's.
    CurSheetIndex = static_cast<std::int32_t>(SheetStreams.size());
    const TsSheetRelIds ids = SheetRelIds(sheet);
    SheetStreams.push_back(CreatePartStream("spsSH" + IntText(CurSheetIndex)));
    TStream& s = *SheetStreams.back();
    s.WriteText(std::string(XmlHeader) + "<worksheet xmlns=\"" + std::string(NsSpreadsheetML) +
                     "\" xmlns:r=\"" + std::string(NsOfficeRelationships) + "\">");
    // The calls follow the schema's child order of worksheet; moving one makes the part invalid
    // for strict readers.
    EmitSheetPr(s, sheet);
    EmitDimension(s, sheet);
    EmitSheetViews(s, sheet);
    EmitSheetFormatPr(s, sheet);
    EmitCols(s, sheet);
    EmitSheetData(s, sheet);
    EmitSheetProtection(s, sheet);
    EmitMergeCells(s, sheet);
    EmitConditionalFormats(s, sheet);
    EmitHyperlinks(s, sheet, ids.FirstHyperlinkId);
    EmitPrintOptions(s, sheet);
    EmitPageMargins(s, sheet);
    EmitPageSetup(s, sheet);
    // The schema wants the header and footer before the breaks.
    EmitHeaderFooter(s, sheet);
    EmitRowBreaks(s, sheet);
    EmitColBreaks(s, sheet);
    // These three references close the worksheet in the schema's order. Their ids come from the
    // same SheetRelIds that BuildSheetRelsPart uses.
    if (ids.DrawingId > 0) s.WriteText("<drawing r:id=\"rId" + IntText(ids.DrawingId) + "\" />");
    if (ids.CommentsId > 0)
        s.WriteText("<legacyDrawing r:id=\"rId" + IntText(ids.CommentsId) + "\" />");
    if (ids.HeaderFooterVmlId > 0)
        s.WriteText("<legacyDrawingHF r:id=\"rId" + IntText(ids.HeaderFooterVmlId) + "\" />");
    s.WriteText("</worksheet>");
}

// The tab colour is written opaque whatever the model's top byte holds. fitToPage here depends
// only on the fit counts, not on poFitPages.
void TsSpreadOOXMLWriter::EmitSheetPr(TStream& stream, TsWorksheet& sheet) {
    const TsPageLayout& layout = *sheet.PageLayout;
    std::string content;
    // The schema's order: tab colour, outline, page-setup properties.
    if (sheet.TabColor != scNotDefined)
        content += "<tabColor rgb=\"" + ColorToARGBText(sheet.TabColor) + "\" />";
    if (layout.FitWidthToPages > 0 || layout.FitHeightToPages > 0)
        content += "<pageSetUpPr fitToPage=\"1\" />";
    if (!content.empty()) stream.WriteText("<sheetPr>" + content + "</sheetPr>");
}

// A single-cell range is written as one address, "A1" rather than "A1:A1".
void TsSpreadOOXMLWriter::EmitDimension(TStream& stream, TsWorksheet& sheet) {
    std::uint32_t r1, r2, c1, c2;
    UsedRange(sheet, r1, r2, c1, c2);
    const std::string ref = (r1 == r2 && c1 == c2) ? Address(r1, c1) : CellRangeText(r1, c1, r2, c2);
    stream.WriteText("<dimension ref=\"" + ref + "\" />");
}

// Window protection is written only when the sheet asks for it and the workbook is protected.
void TsSpreadOOXMLWriter::EmitSheetViews(TStream& stream, TsWorksheet& sheet) {
    std::string attrs;
    if (sheet.Options.Contains(soPanesProtection) && Workbook.IsProtected())
        attrs += " windowProtection=\"1\"";
    if (!sheet.Options.Contains(soShowGridLines)) attrs += " showGridLines=\"0\"";
    if (!sheet.Options.Contains(soShowHeaders)) attrs += " showRowColHeaders=\"0\"";
    if (Workbook.ActiveWorksheet == &sheet) attrs += " tabSelected=\"1\"";
    // The zoom is written only above a 0.001 difference from 1. For example, 1.5 gives
    // zoomScale="150".
    if (Workbook.Options.Contains(boWriteZoomFactor) && std::fabs(sheet.ZoomFactor - 1.0) > 0.001)
        attrs += " zoomScale=\"" + Fixed0Text(sheet.ZoomFactor * 100) + "\"";
    // Any other BiDi mode writes no rightToLeft attribute.
    if (sheet.BiDiMode == bdLTR) attrs += " rightToLeft=\"0\"";
    if (sheet.BiDiMode == bdRTL) attrs += " rightToLeft=\"1\"";

    std::string active;
    // The active cell is used only when both its row and column are set. One off the sheet is
    // logged and dropped, and the pane's default takes its place.
    if (sheet.ActiveCellRow != RowColNone && sheet.ActiveCellCol != RowColNone) {
        if (OnSheet(sheet.ActiveCellRow, sheet.ActiveCellCol))
            active = Address(sheet.ActiveCellRow, sheet.ActiveCellCol);
        else
            LogLeftOut(sheet, "active cell", Address(sheet.ActiveCellRow, sheet.ActiveCellCol));
    }
    const std::string open = "<sheetViews><sheetView workbookViewId=\"0\"" + attrs + ">";
    const std::string close = "</sheetView></sheetViews>";
    auto selection = [](const std::string& pane, const std::string& cell) {
        return "<selection pane=\"" + pane + "\" activeCell=\"" + cell + "\" sqref=\"" + cell + "\" />";
    };
    // x counts frozen columns and y counts frozen rows. Their first unfrozen cell is at column x,
    // row y.
    int x = sheet.FrozenCols;
    int y = sheet.FrozenRows;
    if (sheet.Options.Contains(soHasFrozenPanes) && (x != 0 || y != 0)) {
        // Panes split past the sheet would name a first cell no sheet has.
        if (x >= Limits.MaxCols || y >= Limits.MaxRows) {
            // Negative counts are clamped to 0 for the message only.
            const auto corner = [](int cx, int cy) {
                return Address(static_cast<std::uint32_t>(std::max(cy, 0)), static_cast<std::uint32_t>(std::max(cx, 0)));
            };
            const std::string before = corner(x, y);
            // For example, FrozenRows 2000000 with MaxRows 1048576 is cut to 1048575.
            x = std::min(x, Limits.MaxCols - 1);
            y = std::min(y, Limits.MaxRows - 1);
            LogCut(sheet, "split of the frozen panes at", before, corner(x, y));
        }
        const std::uint32_t ux = static_cast<std::uint32_t>(x);
        const std::uint32_t uy = static_cast<std::uint32_t>(y);
        // For example, x=1, y=2 gives topRight B1, bottomLeft A3 and bottomRight B3, and B3 is
        // also the topLeftCell.
        if (x >= 1 && y >= 1) {
            const std::string tr = Address(0, ux), bl = Address(uy, 0), br = Address(uy, ux);
            if (active.empty()) active = br;
            stream.WriteText(open + "<pane xSplit=\"" + IntText(x) + "\" ySplit=\"" + IntText(y) +
                                  "\" topLeftCell=\"" + br +
                                  "\" activePane=\"bottomRight\" state=\"frozen\" />" +
                                  selection("topRight", tr) + selection("bottomLeft", bl) +
                                  selection("bottomRight", active) + close);
        } else if (x >= 1 && y == 0) {
            const std::string tr = Address(0, ux);
            if (active.empty()) active = tr;
            stream.WriteText(open + "<pane xSplit=\"" + IntText(x) + "\" topLeftCell=\"" + tr +
                                  "\" activePane=\"topRight\" state=\"frozen\" />" +
                                  selection("topRight", active) + close);
        } else if (y >= 1 && x == 0) {
            const std::string bl = Address(uy, 0);
            if (active.empty()) active = bl;
            stream.WriteText(open + "<pane ySplit=\"" + IntText(y) + "\" topLeftCell=\"" + bl +
                                  "\" activePane=\"bottomLeft\" state=\"frozen\" />" +
                                  selection("bottomLeft", active) + close);
        }
        return;
    }
    // Without frozen panes there is one selection on the active cell, or A1 if none is set.
    if (active.empty()) active = "A1";
    stream.WriteText(open + "<selection activeCell=\"" + active + "\" sqref=\"" + active + "\" />" + close);
}

// The default width is in character units and the height in points, both with two decimals.
void TsSpreadOOXMLWriter::EmitSheetFormatPr(TStream& stream, TsWorksheet& sheet) {
    stream.WriteText("<sheetFormatPr baseColWidth=\"10\" defaultColWidth=\"" +
                          Fixed2Text(sheet.DefaultColWidthIn(suChars)) + "\" defaultRowHeight=\"" +
                          Fixed2Text(static_cast<float>(sheet.DefaultRowHeightIn(suPoints))) +
                          "\" customHeight=\"true\" />");
}

void TsSpreadOOXMLWriter::EmitCols(TStream& stream, TsWorksheet& sheet) {
    std::string x = "<cols>";
    const double defaultWidth = sheet.DefaultColWidthIn(suChars);
    const std::uint32_t last = sheet.LastUsedColumn(false);
    // Every column from A to the last used one gets its own col element, even one without a
    // record, with the default width. The loop also stops at MaxCols.
    for (std::uint32_t c = 0; c <= last && c < static_cast<std::uint32_t>(Limits.MaxCols); ++c) {
        double width = defaultWidth;
        std::string custom, style, hidden;
        if (const TsColRecord* rec = sheet.LookupColRecord(c)) {
            if (rec->WidthType == cwtCustom) {
                // A custom width is converted from the workbook's units to characters; any other
                // width type keeps the default.
                width = Workbook.ConvertLength(rec->Width, Workbook.Units, suChars);
                custom = "customWidth=\"1\" ";
            }
            // Format index 0 writes no style attribute.
            if (rec->FormatIndex > 0) style = "style=\"" + IntText(rec->FormatIndex) + "\" ";
            if (rec->Options.Contains(rcoHidden)) hidden = " hidden=\"1\"";
        }
        const std::string n = IntText(std::int64_t{c} + 1);
        x += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + Fixed2Text(width) + "\" " + custom +
             style + hidden + " />";
    }
    stream.WriteText(x + "</cols>");
}

namespace {

std::string RowAttrs(const TsWorksheet& sheet, const TsRowRecord* rec) {
    std::string a;
    if (!rec) return a;
    // A record kept for its format alone holds no height of its own: its row
    // has the sheet's default height, not zero (which would hide it).
    const float height = rec->HeightType == rhtDefault ? sheet.DefaultRowHeight : rec->Height;
    const TsWorkbook& workbook = *sheet.Workbook;
    // The height is converted from the workbook's units to points.
    a += " ht=\"" + Fixed2Text(workbook.ConvertLength(height, workbook.Units, suPoints)) + "\"";
    if (rec->HeightType == rhtCustom) a += " customHeight=\"1\"";
    // customFormat marks the row's style as applying to the whole row.
    if (rec->FormatIndex > 0) a += " s=\"" + IntText(rec->FormatIndex) + "\" customFormat=\"1\"";
    if (rec->Options.Contains(rcoHidden)) a += " hidden=\"1\"";
    return a;
}

// "<row r=\"7\" spans=\"1:6\">" with the row record's attributes, as the buffer's new content.
std::string_view RowStart(std::string& out, const TsWorksheet& sheet, std::uint32_t row, std::string_view spans) {
    // The buffer is overwritten, so the returned view is valid only until the next call.
    out.assign("<row r=\"");
    AppendInt(out, std::int64_t{row} + 1);
    out += spans;
    if (const TsRowRecord* rec = sheet.LookupRowRecord(row)) out += RowAttrs(sheet, rec);
    out += '>';
    return out;
}

}  // namespace

void TsSpreadOOXMLWriter::EmitSheetData(TStream& stream, TsWorksheet& sheet) {
    stream.WriteText("<sheetData>");
    std::uint32_t r1, r2, c1, c2;
    // The used range is a rectangle; every row in it gets a row element, empty rows included.
    UsedRange(sheet, r1, r2, c1, c2);
    std::string line;  // the row's start tag, reused row by row
    if (!Workbook.Options.Contains(boVirtualMode)) {
        // A range the wrong way round holds no cell, and walking up from its
        // first row to its last would pass every row index there is.
        if (r1 > r2 || c1 > c2) {
            stream.WriteText("</sheetData>");
            return;
        }
        // The spans are one-based columns. For example, c1=0 and c2=5 give spans="1:6".
        const std::string spans = "\" spans=\"" + IntText(std::int64_t{c1} + 1) + ":" +
                                  IntText(std::int64_t{c2} + 1) + "\"";
        // One walk over the used rectangle in tree order, row by row.
        auto cells = sheet.Cells.EnumerateRange(r1, c1, r2, c2);
        auto next = cells.begin();
        for (std::uint32_t r = r1;; ++r) {
            stream.WriteText(RowStart(line, sheet, r, spans));
            // The inner loop takes the cells of row r only. This relies on the enumeration giving
            // cells row by row in rising order, and a cell of an earlier row would stall it.
            for (; next != cells.end() && (*next)->Row == r; ++next) EmitCell(stream, **next);
            stream.WriteText("</row>");
            if (r == r2) break;  // r2 may be the last index a row can have
        }
    } else if (sheet.OnWriteCellData && sheet.VirtualRowCount != 0 && sheet.VirtualColCount != 0) {
        // The columns as UsedRange clamped them, as in the rows' cells.
        const std::string spans = "\" spans=\"1:" + IntText(std::int64_t{c2} + 1) + "\"";
        for (std::uint32_t r = 0; r <= r2; ++r) {
            stream.WriteText(RowStart(line, sheet, r, spans));
            for (std::uint32_t c = 0; c <= c2; ++c) {
                TCell cell;
                if (VirtualCell(sheet, r, c, cell)) EmitCell(stream, cell);
            }
            stream.WriteText("</row>");
            if (r == r2) break;
        }
    }
    stream.WriteText("</sheetData>");
}

// The callback fills a value and may name a style cell. With neither, there is no cell.
bool TsSpreadOOXMLWriter::VirtualCell(TsWorksheet& sheet, std::uint32_t row, std::uint32_t col,
                                      TCell& cell) {
    TsVirtualCellValue value;
    TCell* styleCell = nullptr;
    sheet.OnWriteCellData(&sheet, row, col, value, styleCell);
    if (std::holds_alternative<std::monostate>(value) && !styleCell) return false;
    // The style cell is copied whole; the position, flags and content are then overwritten, so
    // only its other fields remain.
    if (styleCell) cell = *styleCell;
    cell.Row = row;
    cell.Col = col;
    cell.Worksheet = &sheet;
    cell.Flags = {};
    // A monostate value with a style cell gives an empty cell that still carries the style cell's
    // other fields.
    cell.ContentType = cctEmpty;
    if (const double* number = std::get_if<double>(&value)) {
        cell.ContentType = cctNumber;
        cell.NumberValue = *number;
    } else if (const TsDateValue* date = std::get_if<TsDateValue>(&value)) {
        // The value itself: a detour through its text would drop the milliseconds.
        cell.ContentType = cctDateTime;
        cell.DateTimeValue = date->Value;
    } else if (std::string* text = std::get_if<std::string>(&value)) {
        cell.ContentType = cctUTF8String;
        // The text is moved out of the callback's value, which is local and not used again.
        cell.TextValue = std::move(*text);
    } else if (const bool* flag = std::get_if<bool>(&value)) {
        cell.ContentType = cctBool;
        cell.BoolValue = *flag;
    }
    return true;
}

void TsSpreadOOXMLWriter::EmitSheetProtection(TStream& stream, TsWorksheet& sheet) {
    // Nothing is written for an unprotected sheet, even if it holds a hash.
    if (!sheet.Options.Contains(soProtected)) return;
    std::string attrs = " sheet=\"1\" scenarios=\"1\"";
    attrs += ProtectionHashAttrs(sheet.CryptoInfo, "", "the protection of " + SheetPlace(sheet));
    const TsWorksheetProtections p = sheet.Protection;
    if (p.Contains(spObjects)) attrs += " objects=\"1\"";
    if (p.Contains(spSelectLockedCells)) attrs += " selectLockedCells=\"1\"";
    if (p.Contains(spSelectUnlockedCells)) attrs += " selectUnlockedCells=\"1\"";
    // Each of these permissions is written as 0 when the protection set lacks it, and left out
    // when it holds it.
    static constexpr std::pair<TsWorksheetProtection, std::string_view> Absent[] = {
        {spDeleteColumns, " deleteColumns=\"0\""}, {spDeleteRows, " deleteRows=\"0\""},
        {spFormatCells, " formatCells=\"0\""},     {spFormatColumns, " formatColumns=\"0\""},
        {spFormatRows, " formatRows=\"0\""},       {spInsertColumns, " insertColumns=\"0\""},
        {spInsertHyperlinks, " insertHyperlinks=\"0\""}, {spInsertRows, " insertRows=\"0\""},
        {spSort, " sort=\"0\""}};
    for (const auto& [member, text] : Absent)
        if (!p.Contains(member)) attrs += text;
    stream.WriteText("<sheetProtection" + attrs + " />");
}

void TsSpreadOOXMLWriter::EmitMergeCells(TStream& stream, TsWorksheet& sheet) {
    if (sheet.MergedCells.Empty()) return;
    std::string items;
    std::int64_t count = 0;
    for (const TsCellRange* merged : sheet.MergedCells.EnumerateAll()) {
        TsCellRange r = *merged;
        // A merge cut down to one cell is dropped, since it needs two cells. count holds only the
        // kept ranges.
        if (!FitRange(r, sheet, "merged range", true)) continue;
        items += "<mergeCell ref=\"" + CellRangeText(r.Row1, r.Col1, r.Row2, r.Col2) + "\" />";
        ++count;
    }
    if (count > 0) stream.WriteText("<mergeCells count=\"" + IntText(count) + "\">" + items + "</mergeCells>");
}

void TsSpreadOOXMLWriter::EmitHyperlinks(TStream& stream, TsWorksheet& sheet, int id) {
    if (sheet.Hyperlinks.Empty()) return;
    // This pass logs the links left out; the relationship part filters the same links silently.
    const std::vector<const TsHyperlink*> links = SheetHyperlinks(sheet, true);
    if (links.empty()) return;
    std::string x = "<hyperlinks>";
    for (const TsHyperlink* link : links) {
        std::string external, location;
        SplitHyperlinkTarget(link->Target, external, location);
        std::string attrs = "ref=\"" + Address(link->Row, link->Col) + "\"";
        // Only external targets take an id. The ids rise in the same order and with the same
        // filter as in BuildSheetRelsPart, so each r:id matches its relationship.
        if (!external.empty()) attrs += " r:id=\"rId" + IntText(id++) + "\"";
        const auto place = [&] { return "the hyperlink of " + CellPlace(sheet, link->Row, link->Col); };
        if (!location.empty()) attrs += " location=\"" + PartText(location, xrAttributeValue, place) + "\"";
        const std::string display = sheet.CellTextAt(link->Row, link->Col);
        // The display text is written only when the cell shows something other than the target.
        if (!display.empty() && display != link->Target)
            attrs += " display=\"" + PartText(display, xrAttributeValue, place) + "\"";
        if (!link->Tooltip.empty())
            attrs += " tooltip=\"" + PartText(link->Tooltip, xrAttributeValue, place) + "\"";
        x += "<hyperlink " + attrs + " />";
    }
    stream.WriteText(x + "</hyperlinks>");
}

void TsSpreadOOXMLWriter::BuildSheetRelsPart(TsWorksheet& sheet) {
    const TsSheetRelIds ids = SheetRelIds(sheet);
    const std::size_t index = static_cast<std::size_t>(CurSheetIndex);
    // The vector grows so that this sheet's slot exists even if earlier sheets had no relationship
    // part.
    if (SheetRelsStreams.size() <= index) SheetRelsStreams.resize(index + 1);
    const auto vmlItem = [this](int id) {
        // The VML drawings were appended in this order, so the counter names them.
        return "  <Relationship Id=\"rId" + IntText(id) + "\" Target=\"../drawings/vmlDrawing" +
               IntText(VmlPartCounter++) + ".vml\" Type=\"" + std::string(RelTypeVmlDrawing) +
               "\" />" + std::string(LineEnd);
    };
    std::string items;
    if (ids.CommentsId > 0) {
        // The comments part takes CommentsId+1 and its VML drawing takes CommentsId, matching the
        // legacyDrawing reference in the sheet.
        items += "  <Relationship Id=\"rId" + IntText(ids.CommentsId + 1) + "\" Target=\"../comments" +
                 IntText(CurSheetIndex + 1) + ".xml\" Type=\"" + std::string(RelTypeComments) + "\" />";
        items += LineEnd;
        items += vmlItem(ids.CommentsId);
    }
    int id = ids.FirstHyperlinkId;
    // This is the same filter and order as EmitHyperlinks, starting from the same
    // FirstHyperlinkId.
    for (const TsHyperlink* link : SheetHyperlinks(sheet)) {
        std::string external, location;
        SplitHyperlinkTarget(link->Target, external, location);
        if (external.empty()) continue;
        items += "  <Relationship Id=\"rId" + IntText(id++) + "\" Target=\"" +
                 PartText(external, xrAttributeValue,
                          [&] { return "the hyperlink of " + CellPlace(sheet, link->Row, link->Col); }) +
                 "\" TargetMode=\"External\" Type=\"" +
                 std::string(RelTypeHyperlink) + "\" />";
        items += LineEnd;
    }
    if (ids.DrawingId > 0) {
        items += "  <Relationship Id=\"rId" + IntText(ids.DrawingId) + "\" Target=\"../drawings/drawing" +
                 IntText(CurSheetIndex + 1) + ".xml\" Type=\"" + std::string(RelTypeDrawing) + "\" />";
        items += LineEnd;
    }
    if (ids.HeaderFooterVmlId > 0) items += vmlItem(ids.HeaderFooterVmlId);
    // A sheet with no relationships gets no relationship part.
    if (items.empty()) return;
    NewSheetPart(SheetRelsStreams, "spsWSR").WriteText(std::string(XmlHeader) + std::string(LineEnd) +
                                            "<Relationships xmlns=\"" +
                                            std::string(NsPackageRelationships) + "\">" +
                                            std::string(LineEnd) + items + "</Relationships>");
}

void TsSpreadOOXMLWriter::EmitPrintOptions(TStream& stream, TsWorksheet& sheet) {
    const TsPrintOptions o = sheet.PageLayout->Options;
    std::string attrs;
    if (o.Contains(poPrintGridLines)) attrs += " gridLines=\"1\"";
    if (o.Contains(poPrintHeaders)) attrs += " headings=\"1\"";
    if (!attrs.empty()) stream.WriteText("<printOptions" + attrs + " />");
}

void TsSpreadOOXMLWriter::EmitPageMargins(TStream& stream, TsWorksheet& sheet) {
    const TsPageLayout& l = *sheet.PageLayout;
    // Margins are held in millimetres and written in inches. For example, 25.4 gives "1".
    auto inch = [](double mm) { return GeneralText(mm / 25.4); };
    stream.WriteText("<pageMargins left=\"" + inch(l.LeftMargin) + "\" right=\"" + inch(l.RightMargin) +
                          "\" top=\"" + inch(l.TopMargin) + "\" bottom=\"" + inch(l.BottomMargin) +
                          "\" header=\"" + inch(l.HeaderMargin) + "\" footer=\"" +
                          inch(l.FooterMargin) + "\" />");
}

void TsSpreadOOXMLWriter::EmitPageSetup(TStream& stream, TsWorksheet& sheet) {
    const TsPageLayout& l = *sheet.PageLayout;
    std::string attrs;
    // The first entry whose size matches either way round gives the code. A page 210 wide and 297
    // high matches index 9. With no match, paperSize is left out.
    for (int i = 0; i < 91; ++i) {
        const TPaperDimension& d = ExcelPaperDimensions[i];
        if ((SameValue(l.PageHeight, d.Width) && SameValue(l.PageWidth, d.Height)) ||
            (SameValue(l.PageHeight, d.Height) && SameValue(l.PageWidth, d.Width))) {
            attrs += " paperSize=\"" + IntText(i) + "\"";
            break;
        }
    }
    // Fitting writes the page counts, and otherwise the scale is written; the two are never
    // written together.
    if (l.Options.Contains(poFitPages))
        attrs += " fitToWidth=\"" + IntText(l.FitWidthToPages) + "\" fitToHeight=\"" +
                 IntText(l.FitHeightToPages) + "\"";
    else
        attrs += " scale=\"" + IntText(l.ScalingFactor) + "\"";
    attrs += l.Orientation == spoPortrait ? " orientation=\"portrait\"" : " orientation=\"landscape\"";
    if (l.Options.Contains(poUseStartPageNumber)) attrs += " useFirstPageNumber=\"1\"";
    // The first page number is written whether or not useFirstPageNumber is set.
    attrs += " firstPageNumber=\"" + IntText(l.StartPageNumber) + "\"";
    if (l.Options.Contains(poPrintPagesByRows)) attrs += " pageOrder=\"overThenDown\"";
    if (l.Options.Contains(poMonochrome)) attrs += " blackAndWhite=\"1\"";
    if (l.Options.Contains(poDraftQuality)) attrs += " draft=\"1\"";
    stream.WriteText("<pageSetup" + attrs + " />");
}

namespace {

// The manual page breaks of row or column records; index is Row or Col, and
// a break that keep refuses is left out.
template <class TRecords, class TIndex, class TKeep>
std::string Breaks(const TRecords& records, TIndex index, TKeep keep, std::string_view tag, std::string_view max) {
    std::string items;
    int count = 0;
    // count holds only breaks that keep accepts. When none are left the element is omitted, rather
    // than written with count 0.
    for (const auto* rec : records)
        if (rec->Options.Contains(rcoPageBreak) && keep(index(*rec))) {
            // The id is the record's index as it stands.
            items += "<brk id=\"" + IntText(index(*rec)) + "\" max=\"" + std::string(max) + "\" man=\"1\" />";
            ++count;
        }
    if (count == 0) return {};
    const std::string n = IntText(count);
    return "<" + std::string(tag) + " count=\"" + n + "\" manualBreakCount=\"" + n + "\">" + items + "</" +
           std::string(tag) + ">";
}

}  // namespace

void TsSpreadOOXMLWriter::EmitRowBreaks(TStream& stream, TsWorksheet& sheet) {
    const auto onSheet = [&](std::uint32_t row) {
        // Column 0 is always on the sheet, so only the row is checked. The log gives the row
        // one-based.
        if (OnSheet(row, 0)) return true;
        LogLeftOut(sheet, "page break at row", IntText(std::int64_t{row} + 1));
        return false;
    };
    stream.WriteText(Breaks(sheet.Rows, [](const TsRowRecord& r) { return r.Row; }, onSheet, "rowBreaks", "16383"));
}

void TsSpreadOOXMLWriter::EmitColBreaks(TStream& stream, TsWorksheet& sheet) {
    const auto onSheet = [&](std::uint32_t col) {
        // Row 0 is always on the sheet, so only the column is checked. The log gives the column as
        // letters.
        if (OnSheet(0, col)) return true;
        LogLeftOut(sheet, "page break at column", ColumnLetters(col));
        return false;
    };
    stream.WriteText(Breaks(sheet.Cols, [](const TsColRecord& c) { return c.Col; }, onSheet, "colBreaks", "1048575"));
}

void TsSpreadOOXMLWriter::EmitHeaderFooter(TStream& stream, TsWorksheet& sheet) {
    const TsPageLayout& l = *sheet.PageLayout;
    // A sheet without a header and without a footer writes no headerFooter element.
    if (!l.HasHeader() && !l.HasFooter()) return;
    const bool first = l.Options.Contains(poDifferentFirst);
    const bool oddEven = l.Options.Contains(poDifferentOddEven);
    std::string x = "<headerFooter";
    if (first) x += " differentFirst=\"1\"";
    if (oddEven) x += " differentOddEven=\"1\"";
    x += ">";
    // Each text is first put into sectioned form by HeaderFooterText and then escaped by PartText.
    // An empty text is skipped unless always is set.
    auto element = [&](const std::string& tag, const std::string& text, bool always) {
        if (always || !text.empty())
            x += "<" + tag + ">" +
                 PartText(HeaderFooterText(text), xrElementText,
                          [&] { return "the " + tag + " of " + SheetPlace(sheet); }) +
                 "</" + tag + ">";
    };
    // Index 1 holds the odd-page texts, 2 the even-page texts and 0 the first-page texts.
    element("oddHeader", l.GetHeaders(1), false);
    element("oddFooter", l.GetFooters(1), false);
    // The schema's order: odd, even, first.
    if (oddEven) {
        // With differentOddEven set, the even elements are written even when empty.
        element("evenHeader", l.GetHeaders(2), true);
        element("evenFooter", l.GetFooters(2), true);
    }
    if (first) {
        element("firstHeader", l.GetHeaders(0), false);
        element("firstFooter", l.GetFooters(0), false);
    }
    stream.WriteText(x + "</headerFooter>");
}

}  // namespace spreadsheet::xlsx

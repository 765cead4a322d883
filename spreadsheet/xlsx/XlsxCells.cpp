// Cell records: one "c" element per cell, and the shared-string items of text cells.
//
// Every record is built in the writer's CellBuffer and every item in its
// ItemBuffer, both reused from cell to cell, and reaches its stream in one
// write: once the buffers have grown, a blank, number, date, boolean, error or
// plain text cell allocates nothing (CellAllocations_test counts it). A
// formula cell builds its formula text (an allocation unless it is short), a
// rich-text cell copies its text and runs, and a text that is cut or had to be
// cleaned allocates its log line.
#include "XlsxWriter.h"

#include "CodePage.h"
#include "SpreadFormat.h"
#include "SpreadNumFormat.h"
#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "XlsxText.h"

#include <algorithm>
#include <cmath>

namespace spreadsheet::xlsx {

using namespace model;

namespace {

constexpr std::string_view TextOpen = "<t xml:space=\"preserve\">";
constexpr std::string_view TextClose = "</t>";

// "<c r=\"B7\" s=\"3\"" — the opening every cell record shares — as the
// buffer's new content. The relative address without the general address
// formatter: this runs for every cell of a sheet.
void StartCell(std::string& out, std::uint32_t row, std::uint32_t col, int style) {
    out.assign("<c r=\"");
    out += ColumnLetters(col);  // at most three letters: no allocation
    AppendInt(out, std::int64_t{row} + 1);
    out += "\" s=\"";
    AppendInt(out, style);
    out += '"';
}

// Byte offset of the code point with the given 0-based index (or the end).
std::size_t CodePointOffset(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    while (index > 0 && pos < text.size()) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
        --index;
    }
    return pos;
}

// Code points from first (0-based), count of them.
std::string_view CodePoints(std::string_view text, std::size_t first, std::size_t count) {
    const std::size_t from = CodePointOffset(text, first);
    return text.substr(from, CodePointOffset(text.substr(from), count));
}

}  // namespace

int TsSpreadOOXMLWriter::CellStyleIndex(const TCell& cell) const { return cell.FormatIndex; }

const TsWorksheet& TsSpreadOOXMLWriter::SheetOf(const TCell& cell) const {
    return cell.Worksheet ? *cell.Worksheet : *Worksheet;
}

std::string TsSpreadOOXMLWriter::FormulaBody(const std::string& text, const TsWorksheet& sheet,
                                             std::uint32_t row, std::uint32_t col) const {
    std::string_view body = text;
    if (!body.empty() && body.front() == '=') body.remove_prefix(1);
    return PartText(body, xrElementText,
                    [&] { return "the formula of " + CellPlace(sheet, row, col); });
}

void TsSpreadOOXMLWriter::EmitBlankCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                        TCell& cell) {
    StartCell(CellBuffer, row, col, CellStyleIndex(cell));
    CellBuffer += "><v></v></c>";
    stream.WriteText(CellBuffer);
}

void TsSpreadOOXMLWriter::EmitBoolCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                       bool value, TCell& cell) {
    StartCell(CellBuffer, row, col, CellStyleIndex(cell));
    CellBuffer += value ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
    stream.WriteText(CellBuffer);
}

void TsSpreadOOXMLWriter::EmitErrorCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                        TsErrorValue value, TCell& cell) {
    StartCell(CellBuffer, row, col, CellStyleIndex(cell));
    CellBuffer += " t=\"e\"><v>";
    AppendXMLText(CellBuffer, ErrorValueText(value), xrElementText);  // a fixed text such as "#DIV/0!": only escaped
    CellBuffer += "</v></c>";
    stream.WriteText(CellBuffer);
}

void TsSpreadOOXMLWriter::EmitNumberCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                         double value, TCell& cell) {
    // A value no spreadsheet can hold is written as the error it stands for.
    if (!std::isfinite(value)) {
        EmitErrorCell(stream, row, col, TsErrorValue::errOverflow, cell);
        return;
    }
    StartCell(CellBuffer, row, col, CellStyleIndex(cell));
    CellBuffer += " t=\"n\"><v>";
    AppendGeneral(CellBuffer, value, 15);  // the run-time library's FloatToStr, "." as separator
    CellBuffer += "</v></c>";
    stream.WriteText(CellBuffer);
}

void TsSpreadOOXMLWriter::EmitDateTimeCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                           double value, TCell& cell) {
    const TsCellFormat* format = Workbook.GetPointerToCellFormat(cell.FormatIndex);
    const TsNumFormatParams* params = Workbook.NumFormatParamsAt(format->NumberFormatIndex);
    const bool interval = params && IsTimeIntervalFormat(params);
    EmitNumberCell(stream, row, col,
                   interval ? value : ConvertDateTimeToExcelDateTime(value, DateMode), cell);
}

void TsSpreadOOXMLWriter::EmitFormulaCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                          TCell& cell) {
    // The cell's own sheet holds its formula, whichever sheet is being written.
    const TsWorksheet& sheet = SheetOf(cell);
    const std::string formula = FormulaBody(sheet.FormulaTextOfCell(&cell), sheet, row, col);
    StartCell(CellBuffer, row, col, CellStyleIndex(cell));
    switch (cell.ContentType) {
    case TCellContentType::cctUTF8String: CellBuffer += " t=\"str\""; break;
    case TCellContentType::cctBool: CellBuffer += " t=\"b\""; break;
    case TCellContentType::cctError: CellBuffer += " t=\"e\""; break;
    default: break;
    }
    CellBuffer += "><f>";
    CellBuffer += formula;
    CellBuffer += "</f>";
    switch (cell.ContentType) {
    case TCellContentType::cctNumber:
    case TCellContentType::cctDateTime:
        CellBuffer += "<v>";
        AppendGeneral(CellBuffer, cell.ContentType == cctNumber ? cell.NumberValue : cell.DateTimeValue, 17);
        CellBuffer += "</v>";
        break;
    case TCellContentType::cctUTF8String:
        CellBuffer += "<v>";
        CellBuffer += PartText(cell.TextValue, xrElementText,
                               [&] { return "the formula result of " + CellPlace(sheet, row, col); });
        CellBuffer += "</v>";
        break;
    case TCellContentType::cctBool:
        CellBuffer += cell.BoolValue ? "<v>1</v>" : "<v>0</v>";
        break;
    case TCellContentType::cctError:
        CellBuffer += "<v>";
        AppendXMLText(CellBuffer, ErrorValueText(cell.ErrorValue), xrElementText);
        CellBuffer += "</v>";
        break;
    default:
        break;
    }
    CellBuffer += "</c>";
    stream.WriteText(CellBuffer);
}

void TsSpreadOOXMLWriter::EmitTextCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                       const std::string& value, TCell& cell) {
    // The format's limit counts UTF-16 units. A UTF-8 text has at least as many
    // bytes as units, so a text within the limit in bytes needs no counting.
    const auto limit = static_cast<std::size_t>(Limits.MaxTextCellChars);
    std::string_view text = value;
    if (text.size() > limit) {
        const std::size_t cut = Utf16Prefix(text, limit);
        if (cut < text.size()) {
            text = text.substr(0, cut);
            Workbook.AddLogMessage(Format("Text value exceeds the %d character limit in %s and has been truncated.",
                                          Limits.MaxTextCellChars, CellPlace(SheetOf(cell), row, col)));
        }
    }
    bool clean = true;
    ItemBuffer.assign("<si>");
    if (cell.RichText.empty()) {
        ItemBuffer += TextOpen;
        clean = AppendXMLText(ItemBuffer, text, xrElementText);
        ItemBuffer += TextClose;
    } else {
        std::string plain(text);
        TsRichTextParams runs = cell.RichText;
        RemoveCarriageReturns(plain, runs);
        const std::size_t n = runtime::Utf8Length(plain);
        auto piece = [&](std::size_t first, std::size_t count) {
            ItemBuffer += TextOpen;
            clean = AppendXMLText(ItemBuffer, CodePoints(plain, first, count), xrElementText) && clean;
            ItemBuffer += TextClose;
        };
        if (runs.front().FirstIndex > 1) {
            ItemBuffer += "<r>";
            piece(0, runs.front().FirstIndex - 1);
            ItemBuffer += "</r>";
        }
        for (std::size_t k = 0; k < runs.size(); ++k) {
            // Runs the model could not have made (starting before 1 or overlapping)
            // give empty pieces rather than text written twice.
            const std::size_t start = std::max<std::size_t>(1, runs[k].FirstIndex);
            const std::size_t end =
                k + 1 < runs.size() ? std::max<std::size_t>(1, runs[k + 1].FirstIndex) : n + 1;
            ItemBuffer += "<r>";
            if (const TsFont* font = Workbook.FontAt(runs[k].FontIndex))
                ItemBuffer += FontElement(*font, true);
            piece(start - 1, end > start ? end - start : 0);
            ItemBuffer += "</r>";
        }
    }
    ItemBuffer += "</si>";
    if (!clean) LogInvalidText(CellPlace(SheetOf(cell), row, col), true);
    SharedStringsScratch->WriteText(ItemBuffer);
    StartCell(CellBuffer, row, col, CellStyleIndex(cell));
    CellBuffer += " t=\"s\"><v>";
    AppendInt(CellBuffer, SharedStringCount);
    CellBuffer += "</v></c>";
    stream.WriteText(CellBuffer);
    ++SharedStringCount;
}

}  // namespace spreadsheet::xlsx

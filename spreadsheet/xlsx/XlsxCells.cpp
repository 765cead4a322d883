// Cell records: one "c" element per cell, and the shared-string items of text cells.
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

// The relative A1 address, without the general address formatter: this runs
// for every cell of a sheet.
std::string CellRef(std::uint32_t row, std::uint32_t col) {
    return ColumnLetters(col) + IntText(std::int64_t{row} + 1);
}

// "<c r=\"B7\" s=\"3\"" — the opening every cell record shares.
std::string CellStart(std::uint32_t row, std::uint32_t col, int style) {
    std::string x = "<c r=\"";
    x += CellRef(row, col);
    x += "\" s=\"";
    x += IntText(style);
    x += '"';
    return x;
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
std::string CodePoints(std::string_view text, std::size_t first, std::size_t count) {
    const std::size_t from = CodePointOffset(text, first);
    const std::size_t to = from + CodePointOffset(text.substr(from), count);
    return std::string(text.substr(from, to - from));
}

}  // namespace

int TsSpreadOOXMLWriter::CellStyleIndex(const TCell& cell) const { return cell.FormatIndex; }

std::string TsSpreadOOXMLWriter::FormulaBody(const std::string& text, std::uint32_t row,
                                             std::uint32_t col) const {
    std::string_view body = text;
    if (!body.empty() && body.front() == '=') body.remove_prefix(1);
    return PartText(std::string(body),
                    [&] { return "the formula of " + CellPlace(*Worksheet, row, col); });
}

void TsSpreadOOXMLWriter::EmitBlankCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                        TCell& cell) {
    stream.WriteText(CellStart(row, col, CellStyleIndex(cell)) + "><v></v></c>");
}

void TsSpreadOOXMLWriter::EmitBoolCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                       bool value, TCell& cell) {
    stream.WriteText(CellStart(row, col, CellStyleIndex(cell)) + " t=\"b\"><v>" +
                          (value ? "1" : "0") + "</v></c>");
}

void TsSpreadOOXMLWriter::EmitErrorCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                        TsErrorValue value, TCell& cell) {
    stream.WriteText(CellStart(row, col, CellStyleIndex(cell)) + " t=\"e\"><v>" +
                          EscapeXMLText(ErrorValueText(value)) + "</v></c>");
}

void TsSpreadOOXMLWriter::EmitNumberCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                         double value, TCell& cell) {
    // A value no spreadsheet can hold is written as the error it stands for.
    if (!std::isfinite(value)) {
        EmitErrorCell(stream, row, col, TsErrorValue::errOverflow, cell);
        return;
    }
    stream.WriteText(CellStart(row, col, CellStyleIndex(cell)) + " t=\"n\"><v>" +
                          runtime::FloatToStr(value, PointFormatSettings) + "</v></c>");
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
    const std::string formula = FormulaBody(Worksheet->FormulaTextOfCell(&cell), row, col);
    std::string type;
    std::string value;
    switch (cell.ContentType) {
    case TCellContentType::cctNumber:
        value = "<v>" + GeneralText(cell.NumberValue) + "</v>";
        break;
    case TCellContentType::cctDateTime:
        value = "<v>" + GeneralText(cell.DateTimeValue) + "</v>";
        break;
    case TCellContentType::cctUTF8String:
        type = " t=\"str\"";
        value = "<v>" +
                PartText(cell.TextValue,
                         [&] { return "the formula result of " + CellPlace(*Worksheet, row, col); }) +
                "</v>";
        break;
    case TCellContentType::cctBool:
        type = " t=\"b\"";
        value = cell.BoolValue ? "<v>1</v>" : "<v>0</v>";
        break;
    case TCellContentType::cctError:
        type = " t=\"e\"";
        value = "<v>" + EscapeXMLText(ErrorValueText(cell.ErrorValue)) + "</v>";
        break;
    default:
        break;
    }
    stream.WriteText(CellStart(row, col, CellStyleIndex(cell)) + type + "><f>" + formula + "</f>" +
                          value + "</c>");
}

void TsSpreadOOXMLWriter::EmitTextCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                       const std::string& value, TCell& cell) {
    const auto limit = static_cast<std::size_t>(Limits.MaxTextCellChars);
    std::string text = value;
    if (runtime::Utf8Length(text) > limit) {
        text = runtime::Utf8Left(text, limit);
        Workbook.AddLogMessage(
            Format("Text value exceeds the %d character limit in cell %s and has been truncated.",
                   Limits.MaxTextCellChars, CellAddressText(row, col)));
    }
    bool clean = true;
    std::string item;
    if (cell.RichText.empty()) {
        std::string escaped = text;
        clean = SanitizeXMLText(escaped, true, false) && clean;
        item = "<si><t xml:space=\"preserve\">" + escaped + "</t></si>";
    } else {
        TsRichTextParams runs = cell.RichText;
        RemoveCarriageReturns(text, runs);
        const std::size_t n = runtime::Utf8Length(text);
        auto piece = [&](std::size_t first, std::size_t count) {
            std::string p = CodePoints(text, first, count);
            clean = SanitizeXMLText(p, true, false) && clean;
            return "<t xml:space=\"preserve\">" + p + "</t>";
        };
        item = "<si>";
        if (runs.front().FirstIndex > 1) item += "<r>" + piece(0, runs.front().FirstIndex - 1) + "</r>";
        for (std::size_t k = 0; k < runs.size(); ++k) {
            // Runs the model could not have made (starting before 1 or overlapping)
            // give empty pieces rather than text written twice.
            const std::size_t start = std::max<std::size_t>(1, runs[k].FirstIndex);
            const std::size_t end =
                k + 1 < runs.size() ? std::max<std::size_t>(1, runs[k + 1].FirstIndex) : n + 1;
            item += "<r>";
            if (const TsFont* font = Workbook.FontAt(runs[k].FontIndex))
                item += FontElement(*font, true);
            item += piece(start - 1, end > start ? end - start : 0) + "</r>";
        }
        item += "</si>";
    }
    if (!clean)
        Workbook.AddLogMessage(Format("Invalid character(s) in cell %s.", CellAddressText(row, col)));
    SharedStringsScratch->WriteText(item);
    stream.WriteText(CellStart(row, col, CellStyleIndex(cell)) + " t=\"s\"><v>" +
                          IntText(SharedStringCount) + "</v></c>");
    ++SharedStringCount;
}

}  // namespace spreadsheet::xlsx

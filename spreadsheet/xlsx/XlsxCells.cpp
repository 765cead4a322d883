// Cell records: one "c" element per cell, and the shared-string items of text cells.
#include "XlsxWriter.h"

#include "CodePage.h"
#include "SpreadFormat.h"
#include "SpreadNumFormat.h"
#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "XlsxStreamAccess.h"
#include "XlsxText.h"

#include <algorithm>
#include <cmath>

namespace spreadsheet::xlsx {

using namespace model;

namespace {

// "<c r=\"B7\" s=\"3\"" — the opening every cell record shares.
std::string CellStart(std::uint32_t row, std::uint32_t col, int style) {
    std::string x = "<c r=\"";
    x += CellAddressText(row, col);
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

// A byte sequence that is not UTF-8, or a code point XML does not allow
// (surrogates, U+FFFE, U+FFFF), would make the package unreadable: each such
// sequence becomes the marker SanitizeXMLText puts for control bytes.
bool ReplaceMalformedUtf8(std::string& text) {
    static constexpr std::string_view Marker = "\xE2\x8E\x95";
    bool clean = true;
    std::string result;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto cont = [&](std::size_t k) {
        return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
    };
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            len = 2;
            cp = ((b & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
        } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
            len = 3;
            cp = ((b & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) len = 0;
        } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            len = 4;
            cp = ((b & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) |
                 (text[i + 3] & 0x3Fu);
            if (cp < 0x10000 || cp > 0x10FFFF) len = 0;
        }
        if (len == 0) {
            result += Marker;
            clean = false;
            ++i;
            while (cont(i)) ++i;
        } else {
            result.append(text, i, len);
            i += len;
        }
    }
    if (!clean) text = std::move(result);
    return clean;
}

}  // namespace

int TsSpreadOOXMLWriter::CellStyleIndex(const TCell& cell) const { return cell.FormatIndex; }

std::string TsSpreadOOXMLWriter::FormulaBody(const std::string& text) const {
    std::string_view body = text;
    if (!body.empty() && body.front() == '=') body.remove_prefix(1);
    return EscapeXMLText(std::string(body), false);
}

void TsSpreadOOXMLWriter::EmitBlankCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                        TCell& cell) {
    WriteText(stream, CellStart(row, col, CellStyleIndex(cell)) + "><v></v></c>");
}

void TsSpreadOOXMLWriter::EmitBoolCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                       bool value, TCell& cell) {
    WriteText(stream, CellStart(row, col, CellStyleIndex(cell)) + " t=\"b\"><v>" +
                          (value ? "1" : "0") + "</v></c>");
}

void TsSpreadOOXMLWriter::EmitErrorCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                        TsErrorValue value, TCell& cell) {
    WriteText(stream, CellStart(row, col, CellStyleIndex(cell)) + " t=\"e\"><v>" +
                          EscapeXMLText(ErrorValueText(value), false) + "</v></c>");
}

void TsSpreadOOXMLWriter::EmitNumberCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                         double value, TCell& cell) {
    // A value no spreadsheet can hold is written as the error it stands for.
    if (!std::isfinite(value)) {
        EmitErrorCell(stream, row, col, TsErrorValue::errOverflow, cell);
        return;
    }
    WriteText(stream, CellStart(row, col, CellStyleIndex(cell)) + " t=\"n\"><v>" +
                          runtime::FloatToStr(value, PointFormatSettings) + "</v></c>");
}

void TsSpreadOOXMLWriter::EmitDateTimeCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                           double value, TCell& cell) {
    const TsCellFormat* format = Workbook.GetPointerToCellFormat(cell.FormatIndex);
    const TsNumFormatParams* params = Workbook.NumFormatParamsAt(format->NumberFormatIndex);
    const bool interval = params && IsTimeIntervalFormat(*params);
    EmitNumberCell(stream, row, col,
                   interval ? value : ConvertDateTimeToExcelDateTime(DateMode, value), cell);
}

void TsSpreadOOXMLWriter::EmitFormulaCell(TStream& stream, std::uint32_t row, std::uint32_t col,
                                          TCell& cell) {
    const std::string formula = FormulaBody(Worksheet->FormulaTextOfCell(&cell));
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
        value = "<v>" + EscapeXMLText(cell.TextValue, false) + "</v>";
        break;
    case TCellContentType::cctBool:
        type = " t=\"b\"";
        value = cell.BoolValue ? "<v>1</v>" : "<v>0</v>";
        break;
    case TCellContentType::cctError:
        type = " t=\"e\"";
        value = "<v>" + EscapeXMLText(ErrorValueText(cell.ErrorValue), false) + "</v>";
        break;
    default:
        break;
    }
    WriteText(stream, CellStart(row, col, CellStyleIndex(cell)) + type + "><f>" + formula + "</f>" +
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
    bool clean = ReplaceMalformedUtf8(text);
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
    WriteText(*SharedStringsScratch, item);
    WriteText(stream, CellStart(row, col, CellStyleIndex(cell)) + " t=\"s\"><v>" +
                          IntText(SharedStringCount) + "</v></c>");
    ++SharedStringCount;
}

}  // namespace spreadsheet::xlsx

// Tiny pictures made by the tests themselves, and the placing of pictures on
// a sheet as the tests of drawings need them.
#pragma once

#include "Spreadsheet.h"

#include <cstdint>
#include <string>

namespace xlsxtest {

inline std::uint32_t Crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string BigEndian32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
           BigEndian32(Crc32(type + data));
}

// A PNG of the signature and the header alone, which may claim any size: it
// is recognised and measured like any PNG, but has no pixels to show.
inline std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IEND", "");
}

// A width x height grey PNG: every pixel black, the image data one stored
// (uncompressed) deflate block.
inline std::string TinyPng(std::uint32_t width = 2, std::uint32_t height = 2) {
    std::string raw;
    for (std::uint32_t y = 0; y < height; ++y) raw += std::string(1 + width, '\0');
    std::uint32_t a = 1, b = 0;
    for (const unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const auto len = static_cast<std::uint16_t>(raw.size());
    std::string zlib = "\x78\x01";
    zlib += '\x01';
    zlib += static_cast<char>(len & 0xFF);
    zlib += static_cast<char>(len >> 8);
    zlib += static_cast<char>(~len & 0xFF);
    zlib += static_cast<char>((~len >> 8) & 0xFF);
    zlib += raw + BigEndian32((b << 16) | a);
    const std::string ihdr = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", zlib) +
           PngChunk("IEND", "");
}

// A 1 x 1 grey baseline JPEG: one quantisation table, one-code Huffman
// tables and a scan whose only block is all zero.
inline std::string TinyJpeg() {
    std::string j("\xFF\xD8", 2);
    j += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    j += std::string("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
    const std::string bits = std::string("\x01", 1) + std::string(15, '\0');
    j += std::string("\xFF\xC4\x00\x14\x00", 5) + bits + std::string("\x00", 1);
    j += std::string("\xFF\xC4\x00\x14\x10", 5) + bits + std::string("\x00", 1);
    j += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    j += std::string("\x3F\xFF\xD9", 3);
    return j;
}

// The picture's index in the workbook.
inline int AddPicture(spreadsheet::model::TsWorkbook& book, const std::string& bytes,
                      const std::string& name) {
    spreadsheet::model::TMemoryStream stream;
    stream.WriteText(bytes);
    return book.LoadEmbeddedObject(stream, name);
}

inline spreadsheet::model::TsImage& PlacePicture(spreadsheet::model::TsWorksheet& sheet,
                                                 std::uint32_t row, std::uint32_t col, int index,
                                                 double scaleX = 1, double scaleY = 1) {
    return *sheet.ImageRecordAt(sheet.PlaceImage(row, col, 0, 0, scaleX, scaleY, index));
}

inline spreadsheet::model::TsCellRange Range(std::uint32_t row1, std::uint32_t col1,
                                             std::uint32_t row2, std::uint32_t col2) {
    return {row1, col1, row2, col2};
}

// A cell format with a bold red font, for the cell rules.
inline int HighlightFormat(spreadsheet::model::TsWorkbook& book) {
    using namespace spreadsheet::model;
    TsCellFormat f = *book.GetPointerToCellFormat(0);
    f.FontIndex = book.AddFont("Arial", 10, TsFontStyles{fsbBold}, scRed);
    f.UsedFormattingFields.Include(uffFont);
    return book.AddCellFormat(f);
}

}  // namespace xlsxtest

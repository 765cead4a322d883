// Pictures embedded in a workbook and the registry of picture types.
//
// The registry holds, per type, its file extensions ("|"-separated, the first
// is the default), its MIME type and a detection routine; the position of a
// record is the type's id and -1 means no type. It is a function-local table
// that starts with the nine built-in types (ids itPNG to itPCX, in that order)
// on first use; RegisterImageType appends further ones.
//
// Detection reads the picture's header from a bounded byte view: a routine
// reads only what it needs, never past the end of the bytes, and fails on data
// that is too short or damaged. A width or height of zero or less, or one
// beyond every whole number of pixels, counts as damaged. It never raises.
// Resolutions a header leaves at zero or does not give are taken as 96 dots
// per inch (BMP: 72), so sizes in inches are always finite.
//
// TsEmbeddedObj owns a memory stream with the picture's bytes. LoadFromStream
// copies the bytes and recognises the picture; on failure it keeps the bytes,
// leaves FileName unchanged and answers false. Workbooks keep the size in their
// own units (TsWorkbook::LoadEmbeddedObject converts from inches).
#pragma once

#include "SpreadStreams.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace spreadsheet::model {

// Pixel size and resolution (dots per inch) read from a picture's header.
struct TsImageDimensions {
    double Width = 0;
    double Height = 0;
    double HorResolution = 0;
    double VertResolution = 0;
};

// True when the bytes are a picture of the routine's type; then fills dims.
using TsImageDetectFunc = bool (*)(std::span<const std::uint8_t> data, TsImageDimensions& dims);

struct TImageTypeRecord {
    std::string Ext;
    std::string MimeType;
    TsImageDetectFunc Detect = nullptr;
};

inline constexpr int itUnknown = -1;
inline constexpr int itPNG = 0;
inline constexpr int itJPEG = 1;
inline constexpr int itTIFF = 2;
inline constexpr int itBMP = 3;
inline constexpr int itGIF = 4;
inline constexpr int itSVG = 5;
inline constexpr int itWMF = 6;
inline constexpr int itEMF = 7;
inline constexpr int itPCX = 8;

// Appends a type; returns its id.
int RegisterImageType(std::string mimeType, std::string extensions, TsImageDetectFunc detect);
int ImageTypeCount();
// The first extension without a leading "."; empty for an unknown id.
std::string ImageTypeExtension(int id);
// Empty for an unknown id.
std::string ImageMimeType(int id);

// With a registered typeId only that type is tried; otherwise every type in id
// order, the first that succeeds giving the id. -1 when none does. The stream
// is read from its start; its position is left at its end.
int DetectImage(std::span<const std::uint8_t> data, int typeId, TsImageDimensions& dims);
int DetectImage(TStream& stream, int typeId, TsImageDimensions& dims);
// DetectImage, then the pixel sizes divided by the resolutions; 0 by 0 when no
// type is recognised.
int ImageSizeInInches(TStream& stream, int typeId, double& width, double& height);

constexpr std::uint16_t SwapWordIf(std::uint16_t value, bool swap) {
    return swap ? static_cast<std::uint16_t>((value >> 8) | (value << 8)) : value;
}
constexpr std::uint32_t SwapLongIf(std::uint32_t value, bool swap) {
    return swap ? ((value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24))
                : value;
}

// A drawing's largest coordinate (27,273,042,316,900 EMU) in millimetres: no
// picture offset or size beyond it has a place on any sheet.
inline constexpr double ImageLargestLength = 27273042316900.0 / 36000;

// Where a placed image starts and ends in cell coordinates (lengths in the
// workbook's units): its anchor cell and offsets, its size, its absolute left
// and top edge, and the cell with the offsets at which it ends.
struct TsImageExtent {
    std::uint32_t Row = 0;
    std::uint32_t Col = 0;
    double OffsetX = 0;
    double OffsetY = 0;
    double Width = 0;
    double Height = 0;
    double Left = 0;
    double Top = 0;
    std::uint32_t EndRow = 0;
    std::uint32_t EndCol = 0;
    double EndOffsetX = 0;
    double EndOffsetY = 0;
};

class TsEmbeddedObj {
public:
    TsEmbeddedObj();
    virtual ~TsEmbeddedObj();
    TsEmbeddedObj(const TsEmbeddedObj&) = delete;
    TsEmbeddedObj& operator=(const TsEmbeddedObj&) = delete;

    // Copies size bytes from the stream's position (-1: the whole stream from
    // its start), then CheckImage(-1); on success FileName becomes name. A
    // source shorter than size raises EStreamError ("Stream read error").
    bool LoadFromStream(TStream& stream, const std::string& name, std::int64_t size = -1);
    // Type and size in inches from the own bytes; true when the type is known.
    bool CheckImage(int typeId);

    std::string FileName;
    std::unique_ptr<TMemoryStream> Stream;
    std::int32_t ImageType = itUnknown;
    double ImageWidth = 0;
    double ImageHeight = 0;
};

}  // namespace spreadsheet::model

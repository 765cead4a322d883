/*
 * Recognises a picture's type from its raw bytes and reads its pixel size and dots per inch, then
 * turns these into a size in inches for an embedded object. Each per-format routine reads through
 * TBytes and only fills dims. The registry lists those routines by id, with the built-ins first in
 * the order of the itXXX constants. DetectImage either runs the one routine named by a valid id or
 * tries them all in id order through RunDetect, which rejects unusable sizes and supplies missing
 * resolutions. TsEmbeddedObj copies bytes into its own memory stream and keeps the detected type
 * and its size in inches.
 */
#include "SpreadImages.h"

#include "RunTime.h"
#include "SpreadNumFormat.h"
#include "SpreadUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace spreadsheet::model {

namespace {

// Dots per inch taken whenever a header gives no usable resolution; RunDetect and the PNG, GIF and
// TIFF routines fall back to it.
constexpr double kDefaultResolution = 96;

// A bounded view of the picture bytes. Every read is preceded by Has(); the
// offset arithmetic is done in 64 bits so a header's lengths cannot wrap.
class TBytes {
public:
    explicit TBytes(std::span<const std::uint8_t> data) : FData(data) {}

    std::uint64_t Size() const { return FData.size(); }
    // True when count bytes from offset lie inside the data. The offset is tested first so the
    // subtraction cannot wrap: with 10 bytes, Has(8, 4) tests 4 <= 2 and is false, and Has(12, 0)
    // is false because 12 > 10.
    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= FData.size() && count <= FData.size() - offset;
    }
    // U8, U16 and U32 do not check bounds themselves; every caller must have confirmed the range
    // with Has first.
    std::uint8_t U8(std::uint64_t offset) const { return FData[offset]; }
    // Assembles the two bytes little-endian and swaps them when bigEndian, so bytes 0x12 0x34 give
    // 0x3412 little-endian and 0x1234 big-endian.
    std::uint16_t U16(std::uint64_t offset, bool bigEndian) const {
        const std::uint16_t le = static_cast<std::uint16_t>(FData[offset] | (FData[offset + 1] << 8));
        return SwapWordIf(le, bigEndian);
    }
    std::uint32_t U32(std::uint64_t offset, bool bigEndian) const {
        const std::uint32_t le = static_cast<std::uint32_t>(FData[offset]) |
                                 (static_cast<std::uint32_t>(FData[offset + 1]) << 8) |
                                 (static_cast<std::uint32_t>(FData[offset + 2]) << 16) |
                                 (static_cast<std::uint32_t>(FData[offset + 3]) << 24);
        return SwapLongIf(le, bigEndian);
    }
    std::int16_t I16(std::uint64_t offset) const { return static_cast<std::int16_t>(U16(offset, false)); }
    std::int32_t I32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset, false)); }
    // Returns false instead of reading when the data is too short. The comparison uses the view's
    // size, so embedded NULs, as in the Exif check, are compared too.
    bool Equals(std::uint64_t offset, std::string_view text) const {
        return Has(offset, text.size()) &&
               std::equal(text.begin(), text.end(), FData.begin() + offset,
                          [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
    }
    // Unlike the readers, From clamps instead of failing: an offset past the end yields an empty
    // span, and count is cut to the bytes that remain, so a header claiming more than is present
    // gets a shorter view.
    std::span<const std::uint8_t> From(std::uint64_t offset, std::uint64_t count) const {
        offset = std::min<std::uint64_t>(offset, FData.size());
        return FData.subspan(offset, std::min<std::uint64_t>(count, FData.size() - offset));
    }

private:
    std::span<const std::uint8_t> FData;
};

bool DetectPNG(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    // Width and height are read big-endian at fixed offsets 16 and 20, then the chunk list is
    // walked for pHYs; without one, the resolution stays at the default.
    const TBytes b(data);
    if (!b.Equals(0, "\x89PNG\r\n\x1a") || !b.Has(16, 8)) return false;
    // The header's width and height are 32 bits wide; all of them count.
    dims.Width = b.U32(16, true);
    dims.Height = b.U32(20, true);
    dims.HorResolution = dims.VertResolution = kDefaultResolution;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the next chunk
    // starts at pos + 8 + length + 4; 64-bit sums keep a huge length from wrapping, and the walk
    // ends when fewer than 8 bytes remain.
    for (std::uint64_t pos = 8; b.Has(pos, 8); pos += 8 + std::uint64_t{b.U32(pos, true)} + 4) {
        if (!b.Equals(pos + 4, "pHYs")) continue;
        // Only a unit of metres gives a resolution; unit 0 is an aspect ratio.
        if (b.Has(pos + 8, 9) && b.U8(pos + 16) == 1) {
            // pHYs holds pixels per metre; multiplying by 0.0254 gives dots per inch, e.g. 3780
            // becomes 96.012.
            dims.HorResolution = b.U32(pos + 8, true) * 0.0254;
            dims.VertResolution = b.U32(pos + 12, true) * 0.0254;
        }
        // Only the first pHYs chunk is looked at, whatever its unit.
        break;
    }
    return true;
}

// A TIFF header and its first directory; offsets are from the header's start.
bool DetectTIFF(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    // Reads the byte-order mark and checks the value 42. It then scans the 12-byte entries of the
    // first directory until all five wanted tags are seen or the count runs out; later directories
    // are not followed. The JPEG routine also uses it for the block inside an Exif segment.
    const TBytes b(data);
    if (!b.Has(0, 8)) return false;
    bool big;
    if (b.Equals(0, "II"))
        big = false;
    else if (b.Equals(0, "MM"))
        big = true;
    else
        return false;
    if (b.U16(2, big) != 42) return false;
    const std::uint64_t dir = b.U32(4, big);
    if (!b.Has(dir, 2)) return false;
    const unsigned count = b.U16(dir, big);
    double xres = 0, yres = 0;
    unsigned unit = 0;
    unsigned found = 0;  // width, height, x and y resolution, unit
    // found collects one bit per tag; 0x1F means all five were seen, so the scan stops early.
    for (unsigned i = 0; i < count && found != 0x1F; ++i) {
        const std::uint64_t entry = dir + 2 + 12 * std::uint64_t{i};
        if (!b.Has(entry, 12)) return false;
        const unsigned tag = b.U16(entry, big);
        // A SHORT value stands in the first two bytes of the value field in
        // either byte order.
        const bool isShort = b.U16(entry + 2, big) == 3;
        const std::uint32_t value = isShort ? b.U16(entry + 8, big) : b.U32(entry + 8, big);
        switch (tag) {
            case 256:
                dims.Width = value;
                found |= 1;
                break;
            case 257:
                dims.Height = value;
                found |= 2;
                break;
            case 282:
            case 283: {
                // The resolution tags hold an offset to an unsigned fraction, numerator then
                // denominator; e.g. 300/1 gives 300. A zero denominator gives 0, which RunDetect
                // later replaces with the default.
                const std::uint64_t at = b.U32(entry + 8, big);
                if (!b.Has(at, 8)) return false;
                const std::uint32_t den = b.U32(at + 4, big);
                const double res = den == 0 ? 0 : double(b.U32(at, big)) / den;
                (tag == 282 ? xres : yres) = res;
                found |= tag == 282 ? 4 : 8;
                break;
            }
            case 296:
                // Masked to 16 bits because the unit tag's value is a SHORT.
                unit = value & 0xFFFF;
                found |= 16;
                break;
            default:
                break;
        }
    }
    // Unit 1 has no absolute measure, so both resolutions become the default. Unit 3 is per
    // centimetre, and multiplying by 2.54 gives per inch, so 118.11 becomes 300. Any other unit,
    // including none found, keeps the values as read.
    if (unit == 1) {
        xres = yres = kDefaultResolution;
    } else if (unit == 3) {
        xres *= 2.54;
        yres *= 2.54;
    }
    dims.HorResolution = xres;
    dims.VertResolution = yres;
    return true;
}

bool DetectJPEG(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    const TBytes b(data);
    // Requires the FF D8 start marker, then walks marker segments from offset 2 for as long as
    // each begins with FF; the D9 end marker stops the walk.
    if (!b.Has(0, 2) || b.U8(0) != 0xFF || b.U8(1) != 0xD8) return false;
    bool haveSize = false;
    double xres = 0, yres = 0;
    for (std::uint64_t pos = 2; b.Has(pos, 4) && b.U8(pos) == 0xFF;) {
        const std::uint8_t marker = b.U8(pos + 1);
        if (marker == 0xD9) break;
        // The big-endian length counts its own two bytes but not the marker's, hence the step pos
        // += 2 + length at the bottom. A length below 2 could not cover itself, so the picture
        // fails.
        const std::uint64_t length = b.U16(pos + 2, true);
        if (length < 2) return false;
        const std::uint64_t seg = pos + 4;
        // Markers C0 to C3 are frame headers: after one precision byte come height then width,
        // big-endian. A later frame header overwrites an earlier one.
        if (marker >= 0xC0 && marker <= 0xC3) {
            if (!b.Has(seg, 5)) return false;
            dims.Height = b.U16(seg + 1, true);
            dims.Width = b.U16(seg + 3, true);
            haveSize = true;
        } else if (marker == 0xE0) {
            if (!b.Equals(seg, "JFIF")) break;
            if (b.Has(seg + 7, 5)) {
                const std::uint8_t unit = b.U8(seg + 7);
                // JFIF unit 1 is dots per inch and unit 2 dots per centimetre (multiplied by
                // 2.54). Unit 0 is only an aspect ratio and gives 0, which later becomes the
                // default.
                const double factor = unit == 1 ? 1 : unit == 2 ? 2.54 : 0;
                xres = b.U16(seg + 8, true) * factor;
                yres = b.U16(seg + 10, true) * factor;
            }
        } else if (marker == 0xE1 && b.Equals(seg, std::string_view("Exif\0\0", 6))) {
            // Other APP1 segments (XMP and the like) carry no resolution.
            TsImageDimensions exif;
            // The TIFF view starts after the six bytes of Exif and its two NULs and covers the
            // rest of the segment: length 100 leaves 98 data bytes and 92 for TIFF, and From cuts
            // this at the end of the file.
            if (!DetectTIFF(b.From(seg + 6, length - 2 - std::min<std::uint64_t>(length - 2, 6)), exif))
                return false;
            // The last JFIF or Exif segment read sets the resolutions, replacing any earlier ones.
            xres = exif.HorResolution;
            yres = exif.VertResolution;
        }
        pos += 2 + length;
    }
    // Without a frame header no size is known, so the picture is not recognised even if
    // resolutions were read.
    if (!haveSize) return false;
    dims.HorResolution = xres;
    dims.VertResolution = yres;
    return true;
}

bool DetectBMP(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    const TBytes b(data);
    // 54 bytes covers the 14-byte file header and a 40-byte info header, so every fixed field read
    // below is in range.
    if (!b.Has(0, 54) || !b.Equals(0, "BM")) return false;
    dims.Width = b.I32(18);
    // A negative height marks rows stored top-down, so its magnitude is used; the width keeps its
    // sign, and a negative width is rejected in RunDetect.
    dims.Height = std::fabs(double(b.I32(22)));
    double xres = 0, yres = 0;
    // Only an info header of 40 bytes or more has the pixels-per-metre fields at 38 and 42; a
    // shorter header leaves 0, which becomes 72 dots per inch.
    if (b.U32(14, false) >= 40) {
        xres = b.U32(38, false) * 0.0254;
        yres = b.U32(42, false) * 0.0254;
    }
    dims.HorResolution = xres == 0 ? 72 : xres;
    dims.VertResolution = yres == 0 ? 72 : yres;
    return true;
}

// The blocks after the header are walked (extensions skipped by their
// sub-block lengths) up to the first image descriptor; a byte scan for ","
// would stop inside an extension whose data holds that byte.
bool DetectGIF(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    const TBytes b(data);
    if (!b.Has(0, 13) || !(b.Equals(0, "GIF87a") || b.Equals(0, "GIF89a"))) return false;
    std::uint64_t pos = 13;
    const std::uint8_t flags = b.U8(10);
    // A global colour table follows the 13-byte header when bit 7 of the flags is set; it takes 3
    // * 2^(n+1) bytes for low bits n, so n = 7 skips 768 bytes.
    if (flags & 0x80) pos += 3 * (std::uint64_t{1} << ((flags & 7) + 1));
    // A table may end exactly at the end of the data; the loop then finds no block and the
    // function fails.
    if (pos > b.Size()) return false;
    while (b.Has(pos, 1)) {
        const std::uint8_t block = b.U8(pos);
        if (block == ',') {
            // An image descriptor is ',' followed by left, top, width and height as little-endian
            // 16-bit values, so the width sits at pos + 5 and the height at pos + 7.
            if (!b.Has(pos + 1, 9)) return false;
            dims.Width = b.U16(pos + 5, false);
            dims.Height = b.U16(pos + 7, false);
            dims.HorResolution = dims.VertResolution = kDefaultResolution;
            return true;
        }
        // Anything but an extension, the ';' trailer included, ends the search without a size.
        if (block != '!') return false;
        // Skips the '!' and the extension's label byte; after that, each sub-block is a size byte
        // and that many bytes, until a size of 0.
        pos += 2;
        while (b.Has(pos, 1)) {
            const std::uint8_t size = b.U8(pos);
            pos += 1 + std::uint64_t{size};
            if (size == 0) break;
        }
    }
    return false;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of an attribute of the svg element's attribute text: the name found
// without regard to case as a whole word, then blanks, quotes and "=" skipped,
// up to the next quote. Empty when absent.
std::string SvgAttribute(std::string_view attrs, std::string_view name) {
    // Tries every position where the name fits and takes the first match standing as a whole word:
    // in stroke-width="2" width="10cm" the match inside stroke-width is skipped because '-'
    // precedes it, and 10cm is returned.
    for (std::size_t at = 0; at + name.size() <= attrs.size(); ++at) {
        if (!std::equal(name.begin(), name.end(), attrs.begin() + at,
                        [](char n, char c) { return AsciiLower(n) == AsciiLower(c); }))
            continue;
        if (at > 0 && !IsBlank(attrs[at - 1])) continue;
        std::size_t pos = at + name.size();
        if (pos < attrs.size() && !IsBlank(attrs[pos]) && attrs[pos] != '=') continue;
        // Skipping blanks, quotes and '=' together also accepts spaced forms such as width = '5'.
        while (pos < attrs.size() && (IsBlank(attrs[pos]) || attrs[pos] == '"' ||
                                      attrs[pos] == '\'' || attrs[pos] == '='))
            ++pos;
        const std::size_t end = attrs.find_first_of("\"'", pos);
        // Without a closing quote, the rest of the attribute text is taken, since substr with npos
        // reads to the end.
        return std::string(attrs.substr(pos, end == std::string_view::npos ? end : end - pos));
    }
    return {};
}

double PlainNumber(std::string_view text) {
    // Parses with '.' as the decimal separator whatever the current settings say.
    runtime::TFormatSettings point;
    point.DecimalSeparator = '.';
    return runtime::StrToFloat(text, point);
}

// A viewBox number in inches: a bare number counts as millimetres, one with a
// unit goes through the length conversion.
double ViewBoxInches(const std::string& text) {
    // A bare "210" gives 8.27 inches; "210mm" or "8in" go through HTMLLengthTextToPts, whose
    // points divided by 72 give inches.
    if (!text.empty() && text.back() >= '0' && text.back() <= '9') return PlainNumber(text) / 25.4;
    return HTMLLengthTextToPts(text, "pt") / 72;
}

bool DetectSVG(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    // Only "<svg" followed by a blank counts as the element, so a name such as <svgx is passed
    // over; the attribute text runs from after that blank up to the first '>'.
    std::size_t start = text.find("<svg");
    while (start != std::string_view::npos &&
           (start + 4 >= text.size() || !IsBlank(text[start + 4])))
        start = text.find("<svg", start + 4);
    if (start == std::string_view::npos) return false;
    const std::size_t end = text.find('>', start);
    if (end == std::string_view::npos) return false;
    const std::string_view attrs = text.substr(start + 5, end - start - 5);
    // Pixels per inch for the size reported; ImageSizeInInches divides by it again, so only the
    // size in inches matters.
    constexpr double resolution = 100;
    try {
        const std::string width = SvgAttribute(attrs, "width");
        const std::string height = SvgAttribute(attrs, "height");
        std::vector<std::string> box;
        {
            const std::string viewBox = SvgAttribute(attrs, "viewBox");
            std::size_t pos = 0;
            // Splits the viewBox on blanks; anything other than exactly four parts falls back to
            // width and height alone.
            while (pos < viewBox.size()) {
                while (pos < viewBox.size() && IsBlank(viewBox[pos])) ++pos;
                const std::size_t stop = std::min(viewBox.find_first_of(" \t\r\n", pos), viewBox.size());
                if (stop > pos) box.push_back(viewBox.substr(pos, stop - pos));
                pos = stop;
            }
        }
        double w = 0, h = 0;
        if (box.size() == 4) {
            // Each box extent is its second value minus its first, in inches: "0 0 210 297" gives
            // 8.27 by 11.69.
            const double boxWidth = ViewBoxInches(box[2]) - ViewBoxInches(box[0]);
            const double boxHeight = ViewBoxInches(box[3]) - ViewBoxInches(box[1]);
            // A percentage scales the box extent, so "50%" halves it. With a viewBox, any other
            // width or height is ignored and the box extent alone gives the size: at 100 per inch,
            // 8.27 inches becomes 826.8 and rounds to 827 pixels.
            auto sized = [&](const std::string& length, double boxLength) {
                if (!length.empty() && length.back() == '%')
                    return PlainNumber(std::string_view(length).substr(0, length.size() - 1)) / 100 *
                           boxLength * resolution;
                return boxLength * resolution;
            };
            w = sized(width, boxWidth);
            h = sized(height, boxHeight);
        } else {
            // Without a four-part viewBox, each given length converts to points and then to
            // inches; a missing length stays 0 and fails in RunDetect.
            if (!width.empty()) w = HTMLLengthTextToPts(width, "pt") / 72 * resolution;
            if (!height.empty()) h = HTMLLengthTextToPts(height, "pt") / 72 * resolution;
        }
        // A length beyond every whole number of pixels is damaged data.
        std::int64_t pixelsWide = 0, pixelsHigh = 0;
        if (!TryRoundHalfAway(w, pixelsWide) || !TryRoundHalfAway(h, pixelsHigh)) return false;
        dims.Width = static_cast<double>(pixelsWide);
        dims.Height = static_cast<double>(pixelsHigh);
    } catch (const runtime::Exception&) {
        return false;  // a length that does not convert: damaged
    }
    dims.HorResolution = dims.VertResolution = resolution;
    return true;
}

bool DetectWMF(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    const TBytes b(data);
    // 22 bytes covers the fields read: signed 16-bit bounds from offset 6, and the 16-bit value at
    // 14, which is taken as the resolution.
    if (!b.Has(0, 22) || b.U32(0, false) != 0x9AC6CDD7u) return false;
    dims.Width = b.I16(10) - b.I16(6);
    dims.Height = b.I16(12) - b.I16(8);
    dims.HorResolution = dims.VertResolution = b.U16(14, false);
    return true;
}

bool DetectEMF(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    const TBytes b(data);
    if (!b.Has(0, 88) || !b.Equals(40, " EMF")) return false;
    // The differences are taken in double so that extreme 32-bit bounds cannot overflow; with 2540
    // per inch, a frame width of 21000 is 8.27 inches.
    dims.Width = double(b.I32(32)) - b.I32(24);
    dims.Height = double(b.I32(36)) - b.I32(28);
    dims.HorResolution = dims.VertResolution = 2540;  // the frame is in 1/100 mm
    return true;
}

bool DetectPCX(std::span<const std::uint8_t> data, TsImageDimensions& dims) {
    const TBytes b(data);
    // Accepts either of two values in the first byte. The bounds are inclusive, so xmin 0 and xmax
    // 639 give 640 pixels; the fields at 12 and 14 are used as the resolutions as given.
    if (!b.Has(0, 126) || (b.U8(0) != 10 && b.U8(0) != 205)) return false;
    dims.Width = b.U16(8, false) - b.U16(4, false) + 1;
    dims.Height = b.U16(10, false) - b.U16(6, false) + 1;
    dims.HorResolution = b.U16(12, false);
    dims.VertResolution = b.U16(14, false);
    return true;
}

struct TBuiltinType {
    int Id;
    std::string_view Ext;
    std::string_view MimeType;
    TsImageDetectFunc Detect;
};

constexpr std::array<TBuiltinType, 9> kBuiltinTypes{{
    {itPNG, "png", "image/png", DetectPNG},
    {itJPEG, "jpg|jpeg|jfif|jfe", "image/jpeg", DetectJPEG},
    {itTIFF, "tif|tiff", "image/tiff", DetectTIFF},
    {itBMP, "bmp|dib", "image/bmp", DetectBMP},
    {itGIF, "gif", "image/gif", DetectGIF},
    {itSVG, "svg", "image/svg+xml", DetectSVG},
    {itWMF, "wmf", "application/x-msmetafile", DetectWMF},
    {itEMF, "emf", "image/x-emf", DetectEMF},
    {itPCX, "pcx", "image/pcx", DetectPCX},
}};
// Checked at compile time: each built-in's position must equal its id constant, because a record's
// registry index is its id.
constexpr bool IdsFollowOrder() {
    for (std::size_t i = 0; i < kBuiltinTypes.size(); ++i)
        if (kBuiltinTypes[i].Id != static_cast<int>(i)) return false;
    return true;
}
static_assert(IdsFollowOrder());

std::vector<TImageTypeRecord>& Registry() {
    // Built once on first use from the built-in table; registrations only append, so the ids of
    // the built-ins never change.
    static std::vector<TImageTypeRecord> registry = [] {
        std::vector<TImageTypeRecord> types;
        for (const auto& t : kBuiltinTypes)
            types.push_back({std::string(t.Ext), std::string(t.MimeType), t.Detect});
        return types;
    }();
    return registry;
}

const TImageTypeRecord* TypeAt(int id) {
    const auto& registry = Registry();
    // Any id outside the registry, itUnknown included, gives nullptr; DetectImage then tries every
    // type.
    return id >= 0 && id < static_cast<int>(registry.size()) ? &registry[id] : nullptr;
}

// Runs one routine; unknown or zero resolutions become the screen default. A
// header that gives no size, or bounds the wrong way round (a negative BMP
// width, WMF, EMF or PCX bounds with the end before the start, a negative SVG
// length), is damaged like any other: a drawing of that size cannot be made.
bool RunDetect(const TImageTypeRecord& type, std::span<const std::uint8_t> data,
               TsImageDimensions& dims) {
    // Cleared before each routine so that fields left by a failed attempt do not carry into the
    // next type tried.
    dims = {};
    if (!type.Detect(data, dims)) return false;
    // Written as a negated test so that NaN fails as well.
    if (!(dims.Width > 0 && dims.Height > 0 && std::isfinite(dims.Width) &&
          std::isfinite(dims.Height))) {
        dims = {};
        return false;
    }
    if (!(dims.HorResolution > 0)) dims.HorResolution = kDefaultResolution;
    if (!(dims.VertResolution > 0)) dims.VertResolution = kDefaultResolution;
    return true;
}

}  // namespace

int RegisterImageType(std::string mimeType, std::string extensions, TsImageDetectFunc detect) {
    auto& registry = Registry();
    // push_back may move the records, so a pointer obtained from TypeAt does not survive a
    // registration.
    registry.push_back({std::move(extensions), std::move(mimeType), detect});
    return static_cast<int>(registry.size()) - 1;
}

int ImageTypeCount() { return static_cast<int>(Registry().size()); }

std::string ImageTypeExtension(int id) {
    const TImageTypeRecord* type = TypeAt(id);
    if (!type) return {};
    // Takes the text up to the first '|': "jpg|jpeg|jfif|jfe" gives "jpg".
    std::string ext = type->Ext.substr(0, type->Ext.find('|'));
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return ext;
}

std::string ImageMimeType(int id) {
    const TImageTypeRecord* type = TypeAt(id);
    return type ? type->MimeType : std::string();
}

int DetectImage(std::span<const std::uint8_t> data, int typeId, TsImageDimensions& dims) {
    if (const TImageTypeRecord* type = TypeAt(typeId))
        return RunDetect(*type, data, dims) ? typeId : itUnknown;
    // Reached only when typeId names no registered type. The first type whose routine and
    // RunDetect checks both pass wins, so registry order decides between formats whose checks
    // could both succeed.
    for (int id = 0; id < ImageTypeCount(); ++id)
        if (RunDetect(Registry()[id], data, dims)) return id;
    dims = {};
    return itUnknown;
}

int DetectImage(TStream& stream, int typeId, TsImageDimensions& dims) {
    const std::int64_t size = stream.TotalSize();
    int id;
    // A memory stream's bytes are viewed in place without copying; any other stream is read whole
    // from position 0 into a buffer.
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
        id = DetectImage(std::span(memory->Memory(), static_cast<std::size_t>(size)), typeId, dims);
    } else {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
        stream.SetPosition(0);
        // Shrinks the buffer to what ReadData returned, treating a negative result as nothing
        // read, so detection sees only the bytes actually present.
        bytes.resize(static_cast<std::size_t>(
            std::max<std::int64_t>(stream.ReadData(bytes.data(), static_cast<std::int64_t>(bytes.size())), 0)));
        id = DetectImage(bytes, typeId, dims);
    }
    // Both paths leave the position at the end.
    stream.SetPosition(size);
    return id;
}

int ImageSizeInInches(TStream& stream, int typeId, double& width, double& height) {
    TsImageDimensions dims;
    const int id = DetectImage(stream, typeId, dims);
    // RunDetect guarantees positive resolutions, so for a recognised type these divisions are
    // finite; e.g. 827 pixels at 100 per inch is 8.27 inches.
    width = id == itUnknown ? 0 : dims.Width / dims.HorResolution;
    height = id == itUnknown ? 0 : dims.Height / dims.VertResolution;
    return id;
}

TsEmbeddedObj::TsEmbeddedObj() = default;
TsEmbeddedObj::~TsEmbeddedObj() = default;

bool TsEmbeddedObj::LoadFromStream(TStream& stream, const std::string& name, std::int64_t size) {
    Stream = std::make_unique<TMemoryStream>();
    if (size == -1) {
        stream.SetPosition(0);
        size = stream.TotalSize();
    }
    // A size of 0 or less leaves the new stream empty, and CheckImage then fails to recognise it.
    if (size > 0) Stream->CopyFrom(stream, size);
    // itUnknown makes CheckImage try every registered type.
    if (!CheckImage(itUnknown)) return false;
    FileName = name;
    return true;
}

bool TsEmbeddedObj::CheckImage(int typeId) {
    // Ensures a stream exists, so an object without bytes reports itUnknown and a size of 0 by 0
    // inches.
    if (!Stream) Stream = std::make_unique<TMemoryStream>();
    ImageType = ImageSizeInInches(*Stream, typeId, ImageWidth, ImageHeight);
    return ImageType != itUnknown;
}

}  // namespace spreadsheet::model

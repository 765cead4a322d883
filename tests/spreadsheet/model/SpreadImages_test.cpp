/*
 * Checks image-header detection against small headers that are built in memory for PNG, JPEG,
 * TIFF, BMP, GIF, SVG, WMF, EMF and PCX with a chaining byte writer. DetectImage is run on each
 * header and must give the expected type id, the size in pixels and the resolution, or itUnknown
 * when the header is truncated, damaged or has a size of zero or less. ImageSizeInInches reads the
 * same bytes through a TMemoryStream and reports inches. Further tests cover the id-to-MIME-type
 * and extension registry, the byte-swap helpers, and TsEmbeddedObj loading from a given stream
 * position. Each test builds its own fixtures, so the tests share no state.
 */
#include "SpreadImages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace spreadsheet::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Small writers for header fixtures.
struct Writer {
    // The bytes written so far. Every writer method appends to this and returns *this, so one
    // fixture can be written as a single chain of calls.
    Bytes b;
    Writer& raw(std::string_view s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Each int keeps only its low byte through the cast to uint8_t, which lets callers pass values
    // such as 0xFF or a char.
    Writer& u8(std::initializer_list<int> v) {
        for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
        return *this;
    }
    // Big-endian puts the high byte first, so 0x1234 becomes 12 34. le16 on the next line writes
    // the same value as 34 12.
    Writer& be16(unsigned v) { return u8({int(v >> 8) & 0xFF, int(v) & 0xFF}); }
    Writer& le16(unsigned v) { return u8({int(v) & 0xFF, int(v >> 8) & 0xFF}); }
    // The value is split into 16-bit halves, high half first: 0x00010002 is written as 00 01 00
    // 02. le32 writes the low half first, giving 02 00 01 00.
    Writer& be32(std::uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    Writer& le32(std::uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    Writer& zeros(std::size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
};

Bytes Png(std::uint32_t w, std::uint32_t h, int physUnit = -1, std::uint32_t ppu = 0) {
    Writer p;
    // Writes the 8-byte signature, then a 13-byte IHDR chunk with width, height, bit depth 8,
    // colour type 2 and three zero bytes. The chunk's CRC is written as zero.
    p.u8({0x89}).raw("PNG\r\n\x1a\n").be32(13).raw("IHDR").be32(w).be32(h).u8({8, 2, 0, 0, 0}).be32(0);
    // A gAMA chunk comes between IHDR and pHYs, so the resolution chunk is not the one right after
    // the header.
    p.be32(4).raw("gAMA").be32(45455).be32(0);
    // The same pixels-per-unit goes on both axes. With unit 1 (metre), 3780 * 0.0254 = 96.012 dpi,
    // which the first case expects. With unit 0 only an aspect ratio is given, and the case
    // expects the default 96.
    if (physUnit >= 0) p.be32(9).raw("pHYs").be32(ppu).be32(ppu).u8({physUnit}).be32(0);
    p.be32(0).raw("IEND").be32(0);
    return p.b;
}

// Writes SOI, a JFIF APP0 segment and a baseline SOF0 frame of 160 by 120. With sofFirst the frame
// comes before APP0, which tests finding the density whatever the segment order.
Bytes Jpeg(int unit, unsigned density, bool sofFirst = false) {
    Writer j;
    j.u8({0xFF, 0xD8});
    // SOF0 has length 17 and precision 8, then height 120 before width 160, which is why the cases
    // expect width 160 and height 120.
    auto sof = [&] { j.u8({0xFF, 0xC0}).be16(17).u8({8}).be16(120).be16(160).zeros(10); };
    if (sofFirst) sof();
    // APP0 has length 16 and the 5-byte "JFIF\0" identifier, then version 1.2 and the density unit
    // (0 none, 1 per inch, 2 per cm). Unit 2 with 100 gives 100 * 2.54 = 254 dpi.
    j.u8({0xFF, 0xE0}).be16(16).raw(std::string_view("JFIF\0", 5)).u8({1, 2, unit});
    j.be16(density).be16(density).u8({0, 0});
    if (!sofFirst) sof();
    j.u8({0xFF, 0xD9});
    return j.b;
}

// A big-endian TIFF directory: width (SHORT), height (LONG), resolutions and unit.
Bytes TiffMM(std::uint32_t xnum, std::uint32_t den, int unit) {
    Writer t;
    // The ResolutionUnit entry is written only when unit >= 0, which gives five or four directory
    // entries.
    const int entries = unit >= 0 ? 5 : 4;
    // The rationals start after the 8-byte header, the 2-byte entry count, 12 bytes per entry and
    // the 4-byte next-directory offset: with five entries that is 8 + 2 + 60 + 4 = 74.
    const std::uint32_t dataAt = 8 + 2 + 12 * entries + 4;
    t.raw("MM").be16(42).be32(8).be16(entries);
    // ImageWidth is a SHORT, so the value 640 sits in the first two bytes of the 4-byte value
    // field and is padded with zeros. ImageHeight on the next line is a LONG.
    t.be16(256).be16(3).be32(1).be16(640).be16(0);
    t.be16(257).be16(4).be32(1).be32(480);
    // XResolution and YResolution are RATIONALs (type 5) whose value fields hold offsets to the
    // two 8-byte fractions written last.
    t.be16(282).be16(5).be32(1).be32(dataAt);
    t.be16(283).be16(5).be32(1).be32(dataAt + 8);
    if (unit >= 0) t.be16(296).be16(3).be32(1).be16(unit).be16(0);
    // A zero next-directory offset, then the numerator and denominator for X and for Y. For "tiff
    // MM per cm", 100/2 = 50 per cm, and 50 * 2.54 = 127 dpi.
    t.be32(0).be32(xnum).be32(den).be32(xnum).be32(den);
    return t.b;
}

// Little-endian directory with only width and height as SHORTs and no resolution tags, so the
// reader has to fall back to 96 dpi.
Bytes TiffII(std::uint16_t w, std::uint16_t h) {
    Writer t;
    t.raw("II").le16(42).le32(8).le16(2);
    t.le16(256).le16(3).le32(1).le16(w).le16(0);
    t.le16(257).le16(3).le32(1).le16(h).le16(0);
    t.le32(0);
    return t.b;
}

Bytes Bmp(std::int32_t w, std::int32_t h, std::uint32_t ppm) {
    Writer m;
    // The 14-byte file header (data offset 54), then a 40-byte info header. A negative height
    // marks a bottom-up/top-down flip, and the case Bmp(10, -20) expects a height of 20.
    m.raw("BM").le32(54).le32(0).le32(54).le32(40).le32(w).le32(static_cast<std::uint32_t>(h));
    // Planes 1, 24 bits, no compression, then pixels per metre on both axes: 2835 * 0.0254 =
    // 72.009 dpi. With zero the case expects 72.
    m.le16(1).le16(24).le32(0).le32(0).le32(ppm).le32(ppm).le32(0).le32(0);
    return m.b;
}

// GIF89a with a two-entry colour table and a graphic control extension whose
// packed byte and delay are "," (0x2C).
Bytes Gif(unsigned w, unsigned h) {
    Writer g;
    // Packed byte 0x80 sets the global colour table flag with size field 0, which means 2 entries,
    // so 6 table bytes follow.
    g.raw("GIF89a").le16(w).le16(h).u8({0x80, 0, 0}).zeros(6);
    g.u8({0x21, 0xF9, 4, 0x2C, 0x2C, 0, 0, 0});
    // The image descriptor: ',' separator, left and top 0, width, height, and packed byte 0. The
    // extension before it holds the same ',' byte twice, so a byte scan that does not skip
    // extensions would land on the wrong descriptor.
    g.u8({','}).le16(0).le16(0).le16(w).le16(h).u8({0});
    return g.b;
}

Bytes Wmf(int right, int bottom, unsigned inch) {
    Writer w;
    // Placeable-metafile key, handle, then left, top, right and bottom at offsets 6 to 13, units
    // per inch at 14, reserved, and checksum, 22 bytes in all. With 1440 units per inch and right
    // 1440 the picture is 1 inch wide.
    w.le32(0x9AC6CDD7).le16(0).le16(0).le16(0).le16(right).le16(bottom).le16(inch).le32(0).le16(0);
    return w.b;
}

Bytes Emf(std::int32_t right, std::int32_t bottom) {
    Writer e;
    // Record type 1 of size 88, 16 bytes of bounds, then the frame rectangle and the " EMF"
    // signature at offset 40, padded to 88 bytes. The frame unit is 0.01 mm, so 2540 is one inch.
    e.le32(1).le32(88).zeros(16).le32(0).le32(0).le32(right).le32(bottom).raw(" EMF").zeros(44);
    return e.b;
}

Bytes Pcx(unsigned xmax, unsigned ymax, unsigned dpi, unsigned xmin = 0, unsigned ymin = 0) {
    Writer p;
    // Manufacturer 10, version 5, RLE encoding 1, 8 bits, then the window xmin, ymin, xmax, ymax
    // and the two dpi values, 128 bytes in all. The window bounds are inclusive, so xmax 99 gives
    // 100 pixels.
    p.u8({10, 5, 1, 8}).le16(xmin).le16(ymin).le16(xmax).le16(ymax).le16(dpi).le16(dpi).zeros(112);
    return p.b;
}

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

struct Case {
    const char* name;
    Bytes data;
    int type;
    double width, height, xdpi, ydpi;
};

// Returns one case per format and edge case, each with its expected type, pixel size and dpi.
std::vector<Case> Cases() {
    // APP1 length = TIFF size + 8: two bytes for the length field and six for "Exif\0\0". The
    // embedded directory gives 300/1 per inch and the frame is 20 wide by 10 high.
    Writer exif;  // JPEG whose resolution comes from its EXIF directory only
    {
        const Bytes tiff = TiffMM(300, 1, 2);
        exif.u8({0xFF, 0xD8, 0xFF, 0xE1}).be16(static_cast<unsigned>(tiff.size() + 8));
        exif.raw(std::string_view("Exif\0\0", 6));
        exif.b.insert(exif.b.end(), tiff.begin(), tiff.end());
        exif.u8({0xFF, 0xC0}).be16(17).u8({8}).be16(10).be16(20).zeros(10).u8({0xFF, 0xD9});
    }
    Writer xmp;  // an APP1 that is not EXIF is skipped
    xmp.u8({0xFF, 0xD8, 0xFF, 0xE1}).be16(12).raw("http://ns").u8({0});
    xmp.u8({0xFF, 0xC0}).be16(17).u8({8}).be16(10).be16(20).zeros(10);
    return {
        {"png pHYs metres", Png(300, 200, 1, 3780), itPNG, 300, 200, 96.012, 96.012},
        {"png without pHYs", Png(300, 200), itPNG, 300, 200, 96, 96},
        {"png pHYs aspect only", Png(70000, 2, 0, 1), itPNG, 70000, 2, 96, 96},
        {"jpeg dpi", Jpeg(1, 300), itJPEG, 160, 120, 300, 300},
        {"jpeg dots per cm", Jpeg(2, 100, true), itJPEG, 160, 120, 254, 254},
        {"jpeg no unit", Jpeg(0, 1), itJPEG, 160, 120, 96, 96},
        {"jpeg exif", exif.b, itJPEG, 20, 10, 300, 300},
        {"jpeg xmp", xmp.b, itJPEG, 20, 10, 96, 96},
        {"tiff MM per cm", TiffMM(100, 2, 3), itTIFF, 640, 480, 127, 127},
        {"tiff MM no unit tag", TiffMM(72, 1, -1), itTIFF, 640, 480, 72, 72},
        {"tiff MM zero denominator", TiffMM(72, 0, 2), itTIFF, 640, 480, 96, 96},
        {"tiff II without resolution", TiffII(33, 44), itTIFF, 33, 44, 96, 96},
        {"bmp", Bmp(10, -20, 2835), itBMP, 10, 20, 72.009, 72.009},
        {"bmp zero resolution", Bmp(10, 20, 0), itBMP, 10, 20, 72, 72},
        {"gif", Gif(16, 16), itGIF, 16, 16, 96, 96},
        {"svg lengths", Text("<?xml?><svg stroke-width=\"9\" width=\"2in\" height='72pt'>"), itSVG,
         200, 100, 100, 100},
        {"svg viewBox", Text("<svg\n viewBox=\"0 0 210 297\" width=\"50%\"><g/></svg>"), itSVG,
         413, 1169, 100, 100},
        {"wmf", Wmf(1440, 720, 1440), itWMF, 1440, 720, 1440, 1440},
        {"wmf zero inch", Wmf(96, 48, 0), itWMF, 96, 48, 96, 96},
        {"emf", Emf(2540, 5080), itEMF, 2540, 5080, 2540, 2540},
        {"pcx", Pcx(99, 49, 100), itPCX, 100, 50, 100, 100},
        {"pcx zero dpi", Pcx(95, 47, 0), itPCX, 96, 48, 96, 96},
    };
}

// The same dims object is reused for every call, so each successful DetectImage has to write all
// four fields.
TEST(SpreadImages, EachTypeIsRecognisedAndMeasured) {
    for (const auto& c : Cases()) {
        TsImageDimensions dims;
        EXPECT_EQ(DetectImage(c.data, -1, dims), c.type) << c.name;
        EXPECT_EQ(dims.Width, c.width) << c.name;
        EXPECT_EQ(dims.Height, c.height) << c.name;
        EXPECT_NEAR(dims.HorResolution, c.xdpi, 1e-3) << c.name;
        EXPECT_NEAR(dims.VertResolution, c.ydpi, 1e-3) << c.name;
        // Asking for the type itself gives the same; asking for another refuses.
        EXPECT_EQ(DetectImage(c.data, c.type, dims), c.type) << c.name;
        // (type + 1) % 9 wraps the last id back to 0, so every case is checked against a different
        // type.
        EXPECT_EQ(DetectImage(c.data, (c.type + 1) % 9, dims), itUnknown) << c.name;
    }
}

// Expected inches are pixels divided by dpi. 300 / 96.012 ≈ 3.1246. PCX 95 means 96 pixels at the
// default 96 dpi, which is 1 inch. TiffII 96 by 192 at the default 96 gives 1 by 2.
TEST(SpreadImages, SizeInInches) {
    struct Inches {
        Bytes data;
        double width, height;
    };
    const Inches cases[] = {
        {Png(300, 200, 1, 3780), 3.1246, 2.0831},
        {Gif(16, 16), 16.0 / 96, 16.0 / 96},
        {Wmf(1440, 720, 1440), 1, 0.5},
        {Wmf(96, 48, 0), 1, 0.5},
        {Emf(2540, 5080), 1, 2},
        {Pcx(95, 47, 0), 1, 0.5},
        {TiffII(96, 192), 1, 2},
    };
    for (const auto& c : cases) {
        TMemoryStream stream;
        stream.WriteBuffer(c.data.data(), static_cast<std::int64_t>(c.data.size()));
        // Starting at -1 shows that the call wrote both outputs.
        double w = -1, h = -1;
        EXPECT_NE(ImageSizeInInches(stream, -1, w, h), itUnknown);
        EXPECT_NEAR(w, c.width, 1e-4);
        EXPECT_NEAR(h, c.height, 1e-4);
    }
}

// Every prefix shorter than the bytes a header needs is refused, and no
// routine reads past the end (each prefix is its own exactly sized buffer).
TEST(SpreadImages, TruncatedHeadersAreRefused) {
    struct Need {
        Bytes data;
        int type;
        std::size_t needed;
    };
    Writer jpeg;
    jpeg.u8({0xFF, 0xD8, 0xFF, 0xC0}).be16(17).u8({8}).be16(1).be16(1);
    // PNG needs 24 bytes: the 8-byte signature, the chunk length and type, and the width and
    // height. This JPEG fixture ends right after its frame's width, so it needs all of its bytes.
    const Need cases[] = {
        {Png(1, 1, 1, 3780), itPNG, 24},  {jpeg.b, itJPEG, jpeg.b.size()},
        {TiffMM(1, 1, 2), itTIFF, TiffMM(1, 1, 2).size()},
        {Bmp(1, 1, 1), itBMP, 54},       {Gif(1, 1), itGIF, Gif(1, 1).size()},
        {Wmf(1, 1, 1), itWMF, 22},       {Emf(1, 1), itEMF, 88},
        {Pcx(1, 1, 1), itPCX, 126},
    };
    for (const auto& c : cases) {
        for (std::size_t n = 0; n <= c.data.size(); ++n) {
            const Bytes prefix(c.data.begin(), c.data.begin() + static_cast<std::ptrdiff_t>(n));
            TsImageDimensions dims;
            const int id = DetectImage(prefix, c.type, dims);
            if (n < c.needed)
                EXPECT_EQ(id, itUnknown) << c.type << " at " << n;
            else
                EXPECT_EQ(id, c.type) << c.type << " at " << n;
            // The result is ignored. This call runs every type's detection on the short prefix.
            DetectImage(prefix, -1, dims);  // every routine on every prefix
        }
    }
}

TEST(SpreadImages, DamagedHeadersAreRefused) {
    Bytes tiffBadDir = TiffMM(1, 1, 2);
    // Sets the low byte of the big-endian directory offset at bytes 4 to 7, which moves the
    // directory to 0xF0 = 240, past the 74-byte file.
    tiffBadDir[7] = 0xF0;  // directory beyond the data
    Bytes tiffBadRational = TiffMM(1, 1, 2);
    // Byte 45 is the last byte of the XResolution entry's value field (entry 3 starts at 10 + 24 =
    // 34, and its value is at 42 to 45), so the offset 74 becomes 0xFF.
    tiffBadRational[8 + 2 + 24 + 11] = 0xFF;  // resolution value offset beyond the data
    Writer badExif;  // EXIF whose TIFF header is broken fails the JPEG
    // APP1 length 16 is 2 + 6 + 8: the identifier is followed by 8 bytes whose byte-order mark is
    // neither "II" nor "MM".
    badExif.u8({0xFF, 0xD8, 0xFF, 0xE1}).be16(16).raw(std::string_view("Exif\0\0", 6)).raw("XX*\0\0\0\0\0");
    badExif.u8({0xFF, 0xC0}).be16(17).u8({8}).be16(1).be16(1).zeros(10);
    Writer noSof;
    noSof.u8({0xFF, 0xD8, 0xFF, 0xD9});
    Writer gifTable;  // a colour table running past the end
    // Packed 0x87 announces a global table of 2^(7+1) = 256 entries, or 768 bytes, but only 20
    // bytes follow.
    gifTable.raw("GIF87a").le16(1).le16(1).u8({0x87, 0, 0}).zeros(20);
    Writer gifTrailer;
    // No colour table, and the ';' trailer comes right after the screen descriptor, so there is no
    // image descriptor.
    gifTrailer.raw("GIF87a").le16(1).le16(1).u8({0, 0, 0, ';'});
    const std::pair<const char*, Bytes> cases[] = {
        {"tiff directory", tiffBadDir},
        {"tiff rational", tiffBadRational},
        {"jpeg exif", badExif.b},
        {"jpeg without frame", noSof.b},
        {"gif colour table", gifTable.b},
        {"gif without image", gifTrailer.b},
        {"svg unclosed", Text("<svg width=\"1in\"")},
        {"svg bad length", Text("<svg width=\"wide\">")},
        // Sizes beyond every whole number of pixels.
        {"svg huge width", Text("<svg width=\"1e30\" height=\"1\">")},
        {"svg huge viewBox", Text("<svg viewBox=\"0 0 1e300 1\">")},
        {"svg huge percentage", Text("<svg viewBox=\"0 0 10 10\" width=\"1e308%\">")},
        {"unknown", Text("just some text, not a picture")},
        {"empty", {}},
    };
    for (const auto& [name, data] : cases) {
        TsImageDimensions dims;
        EXPECT_EQ(DetectImage(data, -1, dims), itUnknown) << name;
    }
}

// A header whose size is zero or less (bounds the wrong way round) is damaged;
// each case differs from an accepted picture only in that size.
TEST(SpreadImages, SizesOfZeroOrLessAreRefused) {
    Bytes wmfReversed = Wmf(0, 720, 1440);
    // Byte 6 is the low byte of the left bound, so left becomes 64 while right stays 0.
    wmfReversed[6] = 0x40;  // left 64, right 0
    const std::pair<const char*, Bytes> cases[] = {
        {"bmp negative width", Bmp(-10, 20, 2835)},
        {"bmp zero width", Bmp(0, 20, 2835)},
        {"bmp zero height", Bmp(10, 0, 2835)},
        {"wmf right before left", wmfReversed},
        {"wmf bottom above top", Wmf(1440, -720, 1440)},
        {"wmf empty box", Wmf(0, 0, 1440)},
        {"emf right before left", Emf(-2540, 5080)},
        {"emf bottom above top", Emf(2540, -5080)},
        {"pcx xmax before xmin", Pcx(10, 49, 100, 20, 0)},
        {"pcx ymax before ymin", Pcx(99, 10, 100, 0, 12)},
        {"png zero width", Png(0, 200)},
        {"gif zero height", Gif(16, 0)},
        {"svg negative width", Text("<svg width=\"-2in\" height=\"1in\">")},
        {"svg negative viewBox", Text("<svg viewBox=\"0 0 -210 297\">")},
        {"svg no size", Text("<svg xmlns=\"x\"></svg>")},
        {"svg below half a pixel", Text("<svg width=\"0.001in\" height=\"1in\">")},
    };
    for (const auto& [name, data] : cases) {
        // Non-zero starting values show that a refused header resets the width to 0.
        TsImageDimensions dims{1, 1, 1, 1};
        EXPECT_EQ(DetectImage(data, -1, dims), itUnknown) << name;
        EXPECT_EQ(dims.Width, 0) << name;
        TMemoryStream stream;
        stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
        double w = -1, h = -1;
        EXPECT_EQ(ImageSizeInInches(stream, -1, w, h), itUnknown) << name;
        EXPECT_EQ(w, 0) << name;
        EXPECT_EQ(h, 0) << name;
    }
    // One pixel each way is a size.
    TsImageDimensions dims;
    // When xmax equals xmin and ymax equals ymin, the inclusive bounds give one pixel in each
    // direction.
    EXPECT_EQ(DetectImage(Pcx(20, 12, 100, 20, 12), -1, dims), itPCX);
    EXPECT_EQ(dims.Width, 1);
    EXPECT_EQ(dims.Height, 1);
}

TEST(SpreadImages, Registry) {
    const char* mimes[] = {"image/png", "image/jpeg", "image/tiff", "image/bmp", "image/gif",
                           "image/svg+xml", "application/x-msmetafile", "image/x-emf", "image/pcx"};
    const char* exts[] = {"png", "jpg", "tif", "bmp", "gif", "svg", "wmf", "emf", "pcx"};
    // Ids 0 to 8 follow the order png, jpg, tif, bmp, gif, svg, wmf, emf, pcx, which the other
    // tests rely on for (type + 1) % 9.
    ASSERT_GE(ImageTypeCount(), 9);
    for (int id = 0; id < 9; ++id) {
        EXPECT_EQ(ImageMimeType(id), mimes[id]);
        EXPECT_EQ(ImageTypeExtension(id), exts[id]);
    }
    // Ids below 0 or at or past ImageTypeCount() give an empty string.
    EXPECT_EQ(ImageTypeExtension(-1), "");
    EXPECT_EQ(ImageMimeType(-1), "");
    EXPECT_EQ(ImageTypeExtension(ImageTypeCount()), "");
    // The byte order is reversed only when the flag is true.
    EXPECT_EQ(SwapWordIf(0x1234, true), 0x3412);
    EXPECT_EQ(SwapWordIf(0x1234, false), 0x1234);
    EXPECT_EQ(SwapLongIf(0x12345678u, true), 0x78563412u);
}

TEST(SpreadImages, EmbeddedObjectLoadsFromAStream) {
    const Bytes gif = Gif(48, 96);
    TMemoryStream source;
    source.WriteText("junk");
    source.WriteBuffer(gif.data(), static_cast<std::int64_t>(gif.size()));

    TsEmbeddedObj obj;
    // The GIF starts after the 4 bytes of "junk". With the explicit size, only the GIF's bytes are
    // loaded: 48 / 96 = 0.5 inch wide and 96 / 96 = 1 inch high.
    source.SetPosition(4);
    ASSERT_TRUE(obj.LoadFromStream(source, "pic.gif", static_cast<std::int64_t>(gif.size())));
    EXPECT_EQ(obj.FileName, "pic.gif");
    EXPECT_EQ(obj.ImageType, itGIF);
    EXPECT_DOUBLE_EQ(obj.ImageWidth, 0.5);
    EXPECT_DOUBLE_EQ(obj.ImageHeight, 1);
    EXPECT_EQ(obj.Stream->TotalSize(), static_cast<std::int64_t>(gif.size()));

    // The whole stream from its start: the junk in front makes it unknown; the
    // bytes are kept, the name is not.
    source.SetPosition(10);
    // The call fails even though the position is 10. The stored stream then matches the source's
    // full size, and the earlier FileName is still there.
    EXPECT_FALSE(obj.LoadFromStream(source, "other.gif"));
    EXPECT_EQ(obj.FileName, "pic.gif");
    EXPECT_EQ(obj.ImageType, itUnknown);
    EXPECT_EQ(obj.Stream->TotalSize(), source.TotalSize());
    EXPECT_TRUE(obj.CheckImage(itUnknown) == false);
}

}  // namespace
}  // namespace spreadsheet::model

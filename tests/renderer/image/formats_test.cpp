/*
 * Feeds in-memory image files to R_LoadImageFile and checks the pixels, the printed messages and
 * the memory left behind. Input comes from a set of sample variants, patched by a few bytes where
 * a test needs one odd header field, or for PNG is built chunk by chunk. The loader finds its
 * files in fakeEngine.files and gives back an optional that is empty on failure. Output gathers
 * until TakeOutput empties it, so a test must take the text of one load before it compares that of
 * the next.
 */
#include <zlib.h>

#include "core/zone.h"
#include "renderer/fixtures/renderer_test.h"
#include "renderer/image/formats/loader.h"
#include "support/image_variants.h"

namespace {

using namespace std::string_literals;

class ImageFormatTest : public RendererTest {
protected:
    ImageFormatTest() {
        Set({{"developer", "1"}});
        // An allocation of 1 MiB or more fails the test, so a header that claims a huge picture
        // must be refused before its pixels are allocated. The request is still passed on, so the
        // test runs to its end.
        engine.ZoneAlloc = [](int64_t size) {
            EXPECT_LT(size, 1 << 20) << "more memory than any of these files can fill";
            return Z_TagMalloc(size, TAG_RENDERER);
        };
        TakeOutput();
    }
    // Runs once the results held by the test body are gone, so renderer memory still counted here
    // was left behind by a load, be it a finished one or one that gave up half way.
    ~ImageFormatTest() override { EXPECT_EQ(Z_BytesInUse(TAG_RENDERER), 0); }

    // Replaces the whole file set, so when the named file is refused there is no file with another
    // extension to fall back on.
    static std::optional<ImageFile> Load(const std::string& name, const std::string& contents) {
        fakeEngine.files = {{name, contents}};
        return R_LoadImageFile(name);
    }

    // An unknown name makes the index equal to the size, and at() then throws instead of reading
    // past the end.
    const ImageVariant& Variant(std::string_view name) const {
        return variants.at(std::ranges::find(variants, name, &ImageVariant::name) - variants.begin());
    }

    /// A good file with bytes written over from `offset` on.
    std::string Patched(std::string_view name, std::size_t offset, const std::string& bytes) const {
        // Overwrites as many bytes as it is given, so the length stays the same while the patch
        // ends within the file. Checks of the file size therefore don't hide the field under test.
        return std::string(Variant(name).file).replace(offset, bytes.size(), bytes);
    }

    const std::vector<ImageVariant> variants = LoadImageVariants(IMAGE_VARIANTS);
};

std::string Pixels(const std::optional<ImageFile>& file) {
    return file ? std::string(AsText(BytesOfArray(file->picture.view().pixels))) : "none";
}

TEST_F(ImageFormatTest, ReadsWhatImageMagickReads) {
    // Without the count, an empty sample set would pass the loop unnoticed.
    ASSERT_EQ(variants.size(), 65u);
    for (const ImageVariant& variant : variants) {
        SCOPED_TRACE(variant.name);
        const auto file = Load(variant.name, variant.file);
        ASSERT_TRUE(file);
        EXPECT_EQ(std::pair(file->picture.width, file->picture.height), std::pair(variant.width, variant.height));
        EXPECT_EQ(Pixels(file), variant.pixels);
    }
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ImageFormatTest, HeadersThatSayTopDownAreIgnored) {
    // Byte 17 is the image descriptor, and its bit 0x20 says that the top row comes first. The
    // rows are still read bottom up, so the pixels match those of the unpatched file.
    EXPECT_EQ(Pixels(Load("a.tga", Patched("type2_24.tga", 17, "\x20"))), Variant("type2_24.tga").pixels);
    EXPECT_EQ(TakeOutput(), "^5WARNING: 'a.tga' TGA file header declares top-down image, ignoring\n");
    // The four bytes at 22 are the height, here -9 in little-endian order. The minus sign is how a
    // BMP says top-down.
    EXPECT_EQ(Pixels(Load("a.bmp", Patched("bits24.bmp", 22, "\xF7\xFF\xFF\xFF"))), Variant("bits24.bmp").pixels);
}

TEST_F(ImageFormatTest, ABmpPaletteHasWhatItsHeaderDeclares) {
    // The first pixel of these files, which ends up first in the last row.
    const auto withFirstPixel = [](const ImageVariant& variant, const std::string& color) {
        // A BMP stores its bottom row first. In a picture of 13 by 9 the first stored pixel would
        // land at byte 4 * 13 * 8 = 416 of the output.
        return std::string(variant.pixels).replace(std::size_t{4} * variant.width * (variant.height - 1), 4, color);
    };
    // The shortest header ends where the compression would be, and its palette begins with blue 0x40 there.
    const ImageVariant& short16 = Variant("bits8_os2_header16.bmp");
    // 14 bytes of file header and 16 of info header put the palette at 30. In a longer header a
    // nonzero value there means compression and is refused, as the damaged files below show.
    EXPECT_EQ(Pixels(Load("a.bmp", Patched(short16.name, 30, "\x40"))), withFirstPixel(short16, "\0\0\x40\xFF"s));
    // Its 16 colours leave the other entries black; the first pixel takes entry 200.
    const ImageVariant& few = Variant("bits8_v5_colors16.bmp");
    // The file header, the 124-byte info header and 16 entries of 4 bytes end at 202, where the
    // pixels start. 0xC8 is entry 200.
    EXPECT_EQ(Pixels(Load("a.bmp", Patched(few.name, 14 + 124 + 16 * 4, "\xC8"))), withFirstPixel(few, "\0\0\0\xFF"s));
}

TEST_F(ImageFormatTest, ATgaPacketMayOutlastThePicture) {
    // A picture of 2 by 1 whose one packet, 0xFF, repeats a colour 128 times: the surplus 126 must
    // be dropped. The literal is split because the b of bgr would otherwise be read as another
    // digit of the hex escape.
    EXPECT_EQ(Pixels(Load("a.tga",
                          "\0\0\x0A\0\0\0\0\0\0\0\0\0\2\0\1\0\x18\0\xFF"
                          "bgr"s)),
              "rgb\xFFrgb\xFF");
}

TEST_F(ImageFormatTest, DamagedTgaAndBmpFilesAreReportedAndGiveNothing) {
    // 20480 by 20480, or 1677721600 bytes of RGBA. That still fits a signed 32-bit size, so the
    // refusal has to come from comparing it with the length of the file.
    const std::string huge = "\0\x50\0\x50"s;
    // Cuts and patches sit right at the limits. 1077 is one byte short of 14 + 40 + 256 * 4, and a
    // zero colour count at 46 stands for 256 colours, more than that file holds. A height of
    // 0x80000000 has no positive counterpart in 32 bits.
    const std::pair<std::string, std::string> cases[] = {
        {Variant("type2_24.tga").file.substr(0, 17), "LoadTGA: header too short (a.tga)"},
        {Variant("type2_24.tga").file.substr(0, 19), "LoadTGA: header too short (a.tga)"},
        {Patched("type2_24.tga", 2, "\1"), "LoadTGA: Only type 2 (RGB), 3 (gray), and 10 (RGB) TGA images supported"},
        {Patched("type2_24.tga", 1, "\1"), "LoadTGA: colormaps not supported"},
        {Patched("type10_24.tga", 16, "\x10"), "LoadTGA: Only 32 or 24 bit images supported (no colormaps)"},
        {Patched("type3_8.tga", 16, "\4"), "LoadTGA: illegal pixel_size '4' in file 'a.tga'"},
        {Patched("type2_24.tga", 12, "\0\0"s), "LoadTGA: a.tga has an invalid image size"},
        {Patched("type2_24.tga", 12, "\xFF\xFF\xFF\xFF"), "LoadTGA: a.tga has an invalid image size"},
        {Patched("type2_32.tga", 12, huge), "LoadTGA: file truncated (a.tga)"},
        {Patched("type10_32.tga", 12, huge), "LoadTGA: file truncated (a.tga)"},
        {Variant("bits8.bmp").file.substr(0, 1077), "LoadBMP: header too short (a.bmp)"},
        {Variant("bits8_os2_colors16.bmp").file.substr(0, 1077), "LoadBMP: header too short (a.bmp)"},
        {Patched("bits8_v5_colors16.bmp", 46, "\0"s), "LoadBMP: header too short (a.bmp)"},
        {Patched("bits24.bmp", 13, "\x80"), "LoadBMP: invalid offset value in header (a.bmp)"},
        {Patched("bits24.bmp", 0, "BA"), "LoadBMP: only Windows-style BMP files supported (a.bmp)"},
        {Variant("bits24.bmp").file + "x", "LoadBMP: header size does not match file size (414 vs. 415) (a.bmp)"},
        {Patched("bits24.bmp", 30, "\1"), "LoadBMP: only uncompressed BMP files supported (a.bmp)"},
        {Patched("bits24.bmp", 28, "\4"), "LoadBMP: monochrome and 4-bit BMP files not supported (a.bmp)"},
        {Patched("bits24.bmp", 28, "\x0F"), "LoadBMP: illegal pixel_size '15' in file 'a.bmp'"},
        {Patched("bits24.bmp", 21, "\x80"), "LoadBMP: a.bmp has an invalid image size"},
        {Patched("bits24.bmp", 22, "\0\0\0\x80"s), "LoadBMP: a.bmp has an invalid image size"},
        {Patched("bits32.bmp", 18, "\0\0\0\x10\1\0\0\0"s), "LoadBMP: file truncated (a.bmp)"},
    };
    for (const auto& [file, message] : cases) {
        // The extension picks the loader, so the file name is chosen by the loader that the
        // message names.
        EXPECT_FALSE(Load(message.starts_with("LoadTGA") ? "a.tga" : "a.bmp", file)) << message;
        EXPECT_EQ(TakeOutput(), "^3" + message + "\n");
    }
}

TEST_F(ImageFormatTest, DamagedPcxFilesAreReportedAndGiveNothing) {
    const std::string& good = Variant("few_colors.pcx").file;
    // Bytes 8 to 11 hold the last column and row, counted from zero: 0x03FF gives a width of 1024,
    // which is refused, while 0x03FE gives 1023, which passes and fails later for want of data.
    // The palette is the last 768 bytes, with a marker byte just before it.
    const std::pair<std::string, std::string> cases[] = {
        {good.substr(0, 127), "PCX truncated: a.pcx\n"},
        {Patched("few_colors.pcx", 8, "\xFF\x03"), "Bad or unsupported pcx file a.pcx (1024x21@8)\n"},
        {Patched("few_colors.pcx", 65, "\3"), "Bad or unsupported pcx file a.pcx (38x21@8)\n"},
        {Patched("few_colors.pcx", 8, "\xFE\x03\xFE\x03"), "PCX file truncated: a.pcx\n"},
        {good.substr(0, good.size() - 1), "PCX missing palette: a.pcx\n"},
        {Patched("few_colors.pcx", good.size() - 769, "x"), "PCX missing palette: a.pcx\n"},
    };
    for (const auto& [file, message] : cases) {
        EXPECT_FALSE(Load("a.pcx", file)) << message;
        EXPECT_EQ(TakeOutput(), message);
    }
}

std::string BigEndian(std::size_t value) {
    return std::string(AsText(BytesOf(Zx_Swap32(static_cast<uint32_t>(value)))));
}

/// With a wrong checksum, which is not to matter.
std::string Chunk(const char* type, const std::string& data) { return BigEndian(data.size()) + type + data + "????"; }

std::string DataChunk(const std::string& rows) {
    std::vector<uint8_t> deflated(rows.size() + 64);
    uLongf size = deflated.size();
    compress(deflated.data(), &size, AsBytes(rows).data(), rows.size());
    // The last 4 bytes of a zlib stream are its checksum, which is overwritten here as well. The
    // rows passed in must each begin with their filter byte.
    return Chunk("IDAT", std::string(AsText(deflated).substr(0, size - 4)) + "????");
}

/// `format` is the bit depth, the colour type, and the methods of compression, filtering and interlacing.
std::string Png(uint32_t width, uint32_t height, std::string format, const std::string& chunks) {
    // Fields left out become zero, so a format of just the depth 8 means grey without interlacing.
    // No end chunk is added, and the good files load without one.
    format.resize(5);
    return "\x89PNG\r\n\x1A\n" + Chunk("IHDR", BigEndian(width) + BigEndian(height) + format) + chunks;
}

TEST_F(ImageFormatTest, PngChecksumsAreIgnoredAndColorsBeyondThePaletteAreBlack) {
    // After the filter byte the row holds entries 0 and 7 of a palette with one colour.
    EXPECT_EQ(Pixels(Load("a.png", Png(2, 1, "\x08\3", Chunk("PLTE", "rgb") + DataChunk("\0\0\7"s)))),
              "rgb\xFF\0\0\0\xFF"s);
    const std::string alphas = Chunk("tRNS", "\x80\x40\x20");
    // The third pixel is beyond the two colours and comes out opaque, although there is a third
    // alpha, 0x20.
    EXPECT_EQ(Pixels(Load("a.png", Png(3, 1, "\x08\3", Chunk("PLTE", "rgbRGB") + alphas + DataChunk("\0\1\0\2"s)))),
              "RGB\x40rgb\x80\0\0\0\xFF"s);
}

TEST_F(ImageFormatTest, APngTooLargeToTakeOnTrustLoadsWhenItsDataIsThere) {
    constexpr uint32_t SIZE = 2050;
    // Takes the 1 MiB limit off again, as this picture needs 2050 * 2050 * 4 = 16810000 bytes.
    engine = FakeServices();
    std::string rows(std::size_t{SIZE} * (SIZE * 8 + 1), '\0');
    // The last pixel has 16 bits per channel, high byte first. The letters survive and the dots,
    // the low bytes, are dropped.
    rows.replace(rows.size() - 8, 8, "r.g.b.a.");
    EXPECT_TRUE(Pixels(Load("a.png", Png(SIZE, SIZE, "\x10\6", DataChunk(rows)))).ends_with("rgba"));
}

TEST_F(ImageFormatTest, DamagedPngFilesGiveNothing) {
    const std::string grey = DataChunk("\0g"s);
    // Shows that the file most cases vary is good, so that they fail for the named reason.
    ASSERT_EQ(Pixels(Load("a.png", Png(1, 1, "\x08", grey))), "ggg\xFF");
    // A grey 1 by 1 picture needs 2 bytes of rows, a filter and a pixel. The 100000 bytes of junk
    // are enough to make 8000 by 8000 plausible at deflate's best ratio of about 1032 to 1, so
    // that case fails in unpacking. 0x1FFFFFFF pixels are 0x7FFFFFFC bytes of RGBA, just within 31
    // bits, but one row at 8 bytes a pixel is not.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"signature", Png(1, 1, "\x08", grey).replace(1, 1, "X")},
        {"depth", Png(1, 1, "\3", grey)},
        {"depth for its colour type", Png(1, 1, "\x10\3", Chunk("PLTE", "rgb") + DataChunk("\0gg"s))},
        {"interlace method", Png(1, 1, "\x08\0\0\0\2"s, grey)},
        {"no palette", Png(1, 1, "\x08\3", grey)},
        {"palette too long", Png(1, 1, "\x08\3", Chunk("PLTE", std::string(257 * 3, 'x')) + grey)},
        {"too many alphas", Png(1, 1, "\x08\3", Chunk("PLTE", "rgb") + Chunk("tRNS", std::string(257, 'x')) + grey)},
        {"transparency beside alpha", Png(1, 1, "\x08\4", Chunk("tRNS", "xx") + DataChunk("\0ga"s))},
        {"no data", Png(1, 1, "\x08", "")},
        {"data shorter than its wrapping", Png(1, 1, "\x08", Chunk("IDAT", "12345"))},
        {"chunk past the end", Png(1, 1, "\x08", grey + Chunk("IDAT", "12345").substr(0, 10))},
        {"too little data", Png(2, 1, "\x08", grey)},
        {"too much data", Png(1, 1, "\x08", DataChunk("\0gg"s))},
        {"filter", Png(1, 1, "\x08", DataChunk("\5g"))},
        {"more than deflate can pack", Png(4000, 4000, "\x08", grey)},
        {"rows beyond 32 bits", Png(0x1FFFFFFF, 1, "\x10\6", grey)},
        {"large, and junk", Png(8000, 8000, "\x08", Chunk("IDAT", std::string(100000, 'x')))},
    };
    for (const auto& [fault, file] : cases) EXPECT_FALSE(Load("a.png", file)) << fault;
    EXPECT_EQ(TakeOutput(), "");

    // 2^16 * 2^13 pixels of 4 bytes make 2^31, one more than a signed 32-bit size can hold. Unlike
    // the cases above, this one is reported.
    EXPECT_FALSE(Load("a.png", Png(0x10000, 0x2000, "\x08", grey)));
    EXPECT_EQ(TakeOutput(), "^3a.png: invalid image size\n");
}

TEST_F(ImageFormatTest, TriesTheNamedExtensionAndThenTheOthersInOrder) {
    engine.JpegLoad = [](std::string_view path) {
        return path == "a.jpeg" ? std::optional(Picture{Z_NewArray<Rgba>(1, TAG_RENDERER), 1, 1}) : std::nullopt;
    };
    fakeEngine.files = {{"a.png", "damaged"}, {"a.bmp", Variant("bits8.bmp").file}, {"a.b.tga", PlainTga()}};
    const auto found = [](const char* name) { return std::string(R_LoadImageFile(name).value().path); };
    EXPECT_EQ(found("a.bmp"), "a.bmp");
    // The BMP is there too, but jpeg comes before it in the order.
    EXPECT_EQ(found("a"), "a.jpeg");
    EXPECT_EQ(found("a.JPG"), "a.jpeg");
    // An ending that names no image format stays part of the name, and extensions are added after
    // it.
    EXPECT_EQ(found("a.b"), "a.b.tga");
    fakeEngine.files["a.tga"] = PlainTga();
    // The named file exists but is damaged, so the search goes on, and tga comes before jpeg.
    EXPECT_EQ(found("a.png"), "a.tga");
    EXPECT_FALSE(R_LoadImageFile("b.tga"));
}

}  // namespace

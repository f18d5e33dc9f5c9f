/*
 * Loads and writes JPEG files through the game's file system and checks pixels, messages and what
 * is left allocated. Load stores bytes as a.jpg and decodes them, while Compress encodes a frame
 * to out.jpg and returns the file. Damaged input is mostly made by encoding a small grey picture
 * and then changing bytes at the place that FrameSizeOffset finds.
 */
#include "client/media/jpeg.h"

#include <random>

#include "core/zone.h"
#include "filesystem/fixtures/game_files.h"
#include "filesystem/whole_file.h"
#include "support/core_test.h"
#include "support/image_variants.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;

class JpegTest : public CoreTest {
protected:
    std::optional<Picture> Load(std::string_view contents) {
        files.write("a.jpg", contents);
        // Drops earlier output, so that a test's next TakeOutput gives the text of this load
        // alone.
        TakeOutput();
        return LoadJPG("a.jpg");
    }

    std::string Compress(int quality, const FramePixels& frame) {
        EXPECT_TRUE(WriteJPGFile("out.jpg", quality, frame));
        return files.read("out.jpg").value_or("");
    }

    std::string GreyFile(int quality = 90) {
        return Compress(quality, {std::vector<uint8_t>(16 * 16 * 3, 128), 16, 16});
    }

    GameFiles files;
};

/// Where a baseline file gives its height, its width and then its components.
std::size_t FrameSizeOffset(const std::string& file) { return file.find("\xFF\xC0") + 5; }

TEST_F(JpegTest, ReadsWhatImageMagickReads) {
    const auto variants = LoadImageVariants(IMAGE_VARIANTS);
    ASSERT_EQ(variants.size(), 5u);
    for (const ImageVariant& variant : variants) {
        SCOPED_TRACE(variant.name);
        const auto picture = Load(variant.file);
        ASSERT_TRUE(picture);
        EXPECT_EQ(std::pair(picture->width, picture->height), std::pair(variant.width, variant.height));
        EXPECT_EQ(AsText(BytesOfArray(picture->pixels)), variant.pixels);
    }
}

TEST_F(JpegTest, DamageIsReportedOnOneLineAndLeaksNothing) {
    std::string secondFrameAtEnd = GreyFile();
    // Copies the frame header of 19 bytes, a marker of 2 and a segment of 17 for three components,
    // to just before the 2-byte end marker.
    secondFrameAtEnd.insert(secondFrameAtEnd.size() - 2,
                            secondFrameAtEnd.substr(FrameSizeOffset(secondFrameAtEnd) - 5, 19));
    std::string tooLargeForItsData = GreyFile();
    // 0x4E20 is 20000, and 20000 x 20000 x 4 = 1,600,000,000 still fits 31 bits, so this does not
    // meet the size error that 40000 x 40000 gives further down.
    tooLargeForItsData.replace(FrameSizeOffset(tooLargeForItsData), 4, "\x4E\x20\x4E\x20");

    for (const std::string& file :
         {std::string("not a picture"), std::string(), secondFrameAtEnd, tooLargeForItsData}) {
        const int64_t before = Z_BytesInUse(TAG_GENERAL);
        EXPECT_FALSE(Load(file));
        const std::string output = TakeOutput();
        EXPECT_TRUE(output.starts_with("Error: ") && output.ends_with(", loading file a.jpg\n")) << output;
        EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), before);
        EXPECT_EQ(FS_OutstandingLoads(), 0);
    }
    EXPECT_FALSE(LoadJPG("missing.jpg"));
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(JpegTest, EndlessScansAreRefused) {
    const auto variants = LoadImageVariants(IMAGE_VARIANTS);
    std::string file = std::ranges::find(variants, "progressive.jpg", &ImageVariant::name)->file;
    const std::size_t lastScan = file.rfind("\xFF\xDA");
    // Runs from the last scan's marker up to the 2-byte end marker and leaves that out, so the
    // copies do not end the file early.
    const std::string scan = file.substr(lastScan, file.size() - 2 - lastScan);
    for (int i = 0; i < 300; ++i) file.insert(lastScan, scan);
    EXPECT_FALSE(Load(file));
    EXPECT_THAT(TakeOutput(), HasSubstr("Error: Invalid scan script"));
}

TEST_F(JpegTest, AFileCutShortLoadsWithTheLibrarysWarning) {
    const std::string file = GreyFile();
    // Takes off the 2-byte end marker and the last 2 bytes before it.
    EXPECT_TRUE(Load(file.substr(0, file.size() - 4)));
    EXPECT_EQ(TakeOutput(), "Premature end of JPEG file\n");
}

TEST_F(JpegTest, ASizeBeyond31BitsIsReportedAndGivesNothing) {
    std::string file = GreyFile();
    // 0x9C40 is 40000; the message shows the product computed without wrapping.
    file.replace(FrameSizeOffset(file), 4, "\x9C\x40\x9C\x40");
    EXPECT_FALSE(Load(file));
    EXPECT_EQ(TakeOutput(), "^3LoadJPG: a.jpg has an invalid image format: 40000x40000*4=6400000000, components: 3\n");
    EXPECT_EQ(FS_OutstandingLoads(), 0);
}

TEST_F(JpegTest, WritesPaddedRowsFromTheBottomUp) {
    const std::vector<uint8_t> redThenBlue{250, 0, 0, 99, 0, 0, 250, 99};
    // Width 1, height 2 and 1 byte of padding make rows of 4 bytes, with 99 as the padding. The
    // first row, red, is the bottom one, so it comes back as pixel 1.
    const auto picture = Load(Compress(100, {redThenBlue, 1, 2, 1}));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->pixels.size(), 2u);
    EXPECT_NEAR(picture->pixels[0][2], 250, 3);
    EXPECT_NEAR(picture->pixels[0][0], 0, 3);
    EXPECT_NEAR(picture->pixels[1][0], 250, 3);
}

TEST_F(JpegTest, HighQualitiesKeepAllColorSamples) {
    for (const auto& [quality, lumaSampling] : {std::pair(84, 0x22), std::pair(85, 0x11)}) {
        const std::string file = GreyFile(quality);
        // Skips height and width (4 bytes), the component count and the first component's number.
        // 0x22 samples brightness twice as finely as colour both ways, and 0x11 equally.
        EXPECT_EQ(file.at(FrameSizeOffset(file) + 6), lumaSampling) << quality;
    }
}

TEST_F(JpegTest, NoiseFitsAFileButNotAShortBuffer) {
    std::vector<uint8_t> noise(128 * 128 * 3);
    // The generator has its default seed, so each run gets the same noise of 0 and 255, which
    // compresses badly.
    std::ranges::generate(noise, [chance = std::mt19937()]() mutable { return chance() % 2 * 255; });
    const FramePixels frame{noise, 128, 128};
    EXPECT_THAT(Compress(100, frame), EndsWith("\xFF\xD9"));

    std::vector<uint8_t> buffer(1000);
    EXPECT_EQ(ErrorFrom([&] { CompressJPGToBuffer(buffer, 100, frame); }),
              FatalError("Output buffer for encoded JPEG image has insufficient size of 1000 bytes"));
}

TEST_F(JpegTest, AFailedCompressionWritesNoFile) {
    TakeOutput();
    EXPECT_FALSE(WriteJPGFile("empty.jpg", 90, {}));
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("Error: Empty JPEG image"), EndsWith("\n")));
    EXPECT_FALSE(files.read("empty.jpg"));
}

}  // namespace

/*
 * Creates images through the registry and reads back what reached the fake driver: level sizes,
 * pixels, formats and sampling parameters. StartMaterials starts the renderer with the given
 * settings and must come before the uploads. Settings and driver strings from an earlier start in
 * the same test stay in force, so later steps build on them. The helpers upload grey pixels and
 * return the texture that fakeGL recorded under the image's GL name. Changes to lightScale,
 * glConfig or glDriver act on shared state, which later steps of a test also see.
 */
#include "renderer/fixtures/renderer_test.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/fog.h"
#include "renderer/image/gamma.h"
#include "renderer/image/pixels.h"
#include "renderer/image/registry.h"
#include "renderer/state.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr imageFlags TEXTURE = IMAGE_MIPMAP | IMAGE_PICMIP;

constexpr Rgba Grey(uint8_t value, uint8_t alpha = 255) { return {value, value, value, alpha}; }

std::vector<Rgba> Greys(std::initializer_list<uint8_t> values) {
    std::vector<Rgba> pixels;
    for (const uint8_t value : values) pixels.push_back(Grey(value));
    return pixels;
}

// Throws if the driver has no texture of that name. The reference stays tied to the recorded
// texture, so later changes to its parameters show through it.
FakeTexture& TextureOf(const image_t* image) { return fakeGL.textures.at(image->glName); }

// The height is the pixel count divided by the width, so the width must divide it evenly. Creating
// an image under a name in use adds another, which lets the tests repeat the default name.
FakeTexture& Upload(std::vector<Rgba> pixels, int width, imageFlags flags, std::string_view name = "image") {
    return TextureOf(R_CreateImage(name, {pixels, width, static_cast<int>(pixels.size()) / width}, flags));
}

FakeTexture& UploadPlain(int width, int height, imageFlags flags, Rgba color = Grey(100),
                         std::string_view name = "image") {
    return Upload(std::vector(static_cast<std::size_t>(width) * height, color), width, flags, name);
}

// Every size is followed by a space, the last one too, so the expected strings end in one.
std::string LevelSizes(const FakeTexture& texture) {
    std::string sizes;
    for (const auto& level : texture.levels) sizes += Formatted<32>("%ix%i ", level.width, level.height).view();
    return sizes;
}

using ImageTest = RendererTest;

TEST_F(ImageTest, SizesFollowRoundingPicmipAndTheDriversLimit) {
    const auto sizes = [](int width, int height, imageFlags flags) {
        return LevelSizes(UploadPlain(width, height, flags));
    };
    StartMaterials();
    EXPECT_EQ(sizes(300, 200, 0), "256x128 ");
    EXPECT_EQ(sizes(300, 200, IMAGE_KEEP_SIZE), "300x200 ");
    // Rounded down to 16x8, then halved once by picmip before the levels are made.
    EXPECT_EQ(sizes(20, 9, TEXTURE), "8x4 4x2 2x1 1x1 ");
    EXPECT_EQ(sizes(1, 4, IMAGE_MIPMAP), "1x4 1x2 1x1 ");
    // The limit here is 2048. Both sides are halved until the larger fits: 5000, 2500, 1250 and
    // 10, 5, 2.
    EXPECT_EQ(sizes(5000, 10, IMAGE_KEEP_SIZE), "1250x2 ");
    EXPECT_EQ(sizes(4096, 1, 0), "2048x1 ");
    EXPECT_EQ(sizes(1, 4096, 0), "1x2048 ");
    // The path of a lightmap file, recognised in capitals too, keeps 6x3 although the flags don't
    // ask for that.
    EXPECT_EQ(LevelSizes(UploadPlain(6, 3, IMAGE_MIPMAP, Grey(1), "MAPS/a/lm_0")), "6x3 3x1 1x1 ");

    StartMaterials({{"r_roundImagesDown", "0"}, {"r_nomip", "1"}, {"r_picmip", "16"}});
    // With r_nomip, picmip is left out unless a map is loading, so this is just 300x200 rounded
    // up.
    EXPECT_EQ(sizes(300, 200, IMAGE_PICMIP), "512x256 ");
    renderer.worldMapLoading = true;
    // Sixteen halvings would bring 512 and 256 to zero, and each side is held at 1.
    EXPECT_EQ(sizes(300, 200, IMAGE_PICMIP), "1x1 ");
}

TEST_F(ImageTest, ResamplingAveragesFourSamplesEvenOfVeryWideSources) {
    StartMaterials();
    // Columns 0 and 1, then 1 and 2; rows likewise.
    EXPECT_EQ(Upload(Greys({0, 4, 8, 40, 44, 48, 80, 84, 90}), 3, 0).levels[0].pixels, Greys({22, 26, 62, 66}));

    // 131072 columns become 2048, so each texel covers 64 and the edge at 65536 falls exactly
    // between 1023 and 1024. The width in 16.16 fixed point would be 2^33, too much for 32 bits.
    std::vector<Rgba> wide(1 << 17, Grey(0));
    std::fill(wide.begin() + (1 << 16), wide.end(), Grey(200));
    const std::vector<Rgba> pixels = Upload(wide, 1 << 17, 0).levels[0].pixels;
    EXPECT_EQ(std::pair(pixels.at(1023), pixels.at(1024)), std::pair(Grey(0), Grey(200)));

    EXPECT_EQ(ErrorFrom([&] {
                  // One column more than the widest output, 2048, which the upload above has just
                  // used.
                  ResampleTexture({wide, 1, 1}, {wide, 2049, 1});
              }),
              DropError("ResampleTexture: max width"));
}

TEST_F(ImageTest, MipLevelsAreFilteredAndTinted) {
    std::vector<Rgba> dot(8 * 4, Grey(0));
    dot[0] = Grey(255);
    StartMaterials();
    const FakeTexture& box = Upload(dot, 8, IMAGE_MIPMAP);
    // The corner averages to 255 / 4 = 63. Each level is made from the one before it, so the
    // fractions cut off add up: 63 / 4 = 15, and then 15 / 2 = 7 where one row is left.
    EXPECT_EQ(box.levels[1].pixels, Greys({63, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(box.levels[2].pixels, Greys({15, 0}));
    EXPECT_EQ(box.levels[3].pixels, Greys({7}));

    // The dot weighs 4/36 in its own cell, and 2/36 and 1/36 in those that reach it round the edges.
    StartMaterials({{"r_simpleMipMaps", "0"}});
    // 255 * 4 / 36 = 28, 255 * 2 / 36 = 14 and 255 / 36 = 7. The last column and row get their
    // share because the filter wraps, as a repeating texture does.
    EXPECT_EQ(Upload(dot, 8, IMAGE_MIPMAP).levels[1].pixels, Greys({28, 0, 0, 14, 14, 0, 0, 7}));
    EXPECT_EQ(Upload(Greys({10, 21}), 1, IMAGE_MIPMAP).levels[1].pixels, Greys({15}));

    StartMaterials({{"r_colorMipLevels", "1"}});
    const FakeTexture& tinted = UploadPlain(2, 2, IMAGE_MIPMAP, Grey(100, 7));
    EXPECT_THAT(tinted.levels[0].pixels, Each(Grey(100, 7)));
    // Red is favoured over the other two channels, and the alpha of 7 is kept. The base level
    // above is left untinted.
    EXPECT_THAT(tinted.levels[1].pixels, ElementsAre(Rgba{88, 24, 24, 7}));
}

TEST_F(ImageTest, TheFormatFollowsAlphaBitsAndCompression) {
    const auto formats = [] {
        // In order: opaque, opaque but not to be compressed, one texel just short of opaque, and a
        // lightmap, whose alpha of 0 must not count.
        return std::vector{UploadPlain(2, 2, 0).internalFormat, UploadPlain(2, 2, IMAGE_NO_COMPRESS).internalFormat,
                           Upload({Grey(1), Grey(1, 254)}, 2, 0).internalFormat,
                           UploadPlain(2, 2, IMAGE_LIGHTMAP, Grey(1, 0)).internalFormat};
    };
    StartMaterials();
    EXPECT_THAT(formats(), ElementsAre(GL_RGB, GL_RGB, GL_RGBA, GL_RGB));
    // Without pixels there is no alpha to examine, so the format keeps room for one.
    EXPECT_EQ(TextureOf(R_CreateImage("blank", {{}, 4, 4}, IMAGE_MIPMAP)).internalFormat, GL_RGBA);
    EXPECT_EQ(TextureOf(R_ScratchImage(3, 4, 4)).internalFormat, GL_RGB);

    fakeGL.strings[GL_EXTENSIONS] = "GL_S3_s3tc";
    StartMaterials({{"r_texturebits", "16"}, {"r_ext_compressed_textures", "1"}});
    // The older extension compresses the opaque image alone. The one with alpha and the one marked
    // against compression follow r_texturebits, and the lightmap follows neither setting.
    EXPECT_THAT(formats(), ElementsAre(GL_RGB4_S3TC, GL_RGB5, GL_RGBA4, GL_RGB));

    // Both kinds of compression are now on offer, and the newer one wins. Compression itself is
    // still switched on from the start above.
    fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_texture_compression GL_EXT_texture_compression_s3tc";
    StartMaterials({{"r_texturebits", "32"}});
    EXPECT_THAT(formats(), ElementsAre(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_RGB8, GL_RGBA8, GL_RGB));
}

TEST_F(ImageTest, GammaGoesIntoTexturesOnlyWhenNothingAppliesItLater) {
    const auto brightness = [](imageFlags flags) { return UploadPlain(2, 2, flags, Grey(32, 9)).levels[0].pixels[0]; };
    StartMaterials({{"r_gamma", "2"}, {"r_intensity", "2"}});
    EXPECT_EQ(brightness(IMAGE_MIPMAP), Grey(128, 9));  // The square root of 64/255.
    // Without mipmaps the intensity is left out: the square root of 32/255, times 255, is 90.
    // Alpha stays 9 in all of these.
    EXPECT_EQ(brightness(IMAGE_PICMIP), Grey(90, 9));
    EXPECT_EQ(brightness(0), Grey(32, 9));
    EXPECT_EQ(brightness(IMAGE_MIPMAP | IMAGE_NO_LIGHT_SCALE), Grey(32, 9));
    EXPECT_EQ(brightness(IMAGE_COLOR_SHIFT), Grey(128, 9));

    fakeEngine.hardwareGamma = true;
    StartMaterials();
    // The ramp now does the gamma, so what remains in the texture is the intensity, 32 * 2.
    EXPECT_EQ(brightness(IMAGE_MIPMAP), Grey(64, 9));
    EXPECT_EQ(brightness(IMAGE_PICMIP), Grey(32, 9));
    EXPECT_EQ(fakeEngine.gammaRamps.back()[64], 128);
    // Pixels read back from the screen haven't passed through the ramp, so the table has to be
    // applied to them: 64 becomes 128.
    std::array<uint8_t, 2> readBack{64, 255};
    R_ApplyGammaTable(readBack);
    EXPECT_THAT(readBack, ElementsAre(128, 255));

    glDriver.framebufferInUse = true;
    RE_ApplyGamma();
    // With a framebuffer the ramp goes back to identity, or gamma would be applied twice. The
    // table must then leave pixels alone too; another pass would turn 128 into 181.
    EXPECT_EQ(fakeEngine.gammaRamps.back()[64], 64);
    R_ApplyGammaTable(readBack);
    EXPECT_THAT(readBack, ElementsAre(128, 255));
}

TEST_F(ImageTest, OverbrightNeedsAWayToBrightenTheDisplay) {
    struct Case {
        const char* wanted;
        bool ramp, fullscreen, framebuffer;
        int colorBits, bits, identityByte;
    };
    StartMaterials();
    // A positive wish needs a full screen or a framebuffer, and a negative one asks for the same
    // in a window. Without a ramp or a framebuffer neither helps. The result is at most 2, or 1
    // with 16-bit colour. The lowest int has no positive counterpart, so it can't simply be
    // negated.
    for (const Case& test : {Case{"1", true, false, false, 32, 0, 255}, Case{"-1", true, false, false, 32, 1, 127},
                             Case{"1", true, true, false, 32, 1, 127}, Case{"-1", false, true, false, 32, 0, 255},
                             Case{"5", false, false, true, 32, 2, 63}, Case{"2", true, true, false, 16, 1, 127},
                             Case{"-2147483648", true, false, false, 32, 2, 63}}) {
        Set({{"r_overBrightBits", test.wanted}});
        glConfig.deviceSupportsGamma = test.ramp;
        glConfig.isFullscreen = test.fullscreen;
        glConfig.colorBits = test.colorBits;
        glDriver.framebufferInUse = test.framebuffer;
        RE_ApplyGamma();
        // The identity byte is 255 shifted right by the bits: 255, 127 or 63.
        EXPECT_EQ(std::tuple(lightScale.overbrightBits, lightScale.identityLightByte),
                  std::tuple(test.bits, test.identityByte))
            << test.wanted;
        // The table makes up for the darker light by doubling once per bit: 100, 200, then 400
        // held at 255.
        EXPECT_EQ(lightScale.gammaTable[100], std::min(100 << test.bits, 255));
    }
}

TEST_F(ImageTest, SamplingFollowsTheFlagsAndTheTextureMode) {
    // The extension and its limit have to be in place before the start, which decides on
    // anisotropy from them. The setting of 4 is below the driver's 16 and wins.
    fakeGL.strings[GL_EXTENSIONS] += " GL_EXT_texture_filter_anisotropic";
    fakeGL.integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 16;
    StartMaterials({{"r_ext_texture_filter_anisotropic", "1"}, {"r_ext_max_anisotropy", "4"}, {"r_nobind", "1"}});
    const auto sampling = [](const FakeTexture& texture) {
        const auto& set = texture.parameters;
        return std::vector{set.at(GL_TEXTURE_MIN_FILTER), set.at(GL_TEXTURE_MAG_FILTER), set.at(GL_TEXTURE_WRAP_S),
                           set.at(GL_TEXTURE_MAX_ANISOTROPY_EXT)};
    };
    // Both references are read again after the mode changes, to show that textures already
    // uploaded are updated.
    const FakeTexture& wall = UploadPlain(2, 2, IMAGE_MIPMAP);
    const FakeTexture& icon = UploadPlain(2, 2, IMAGE_CLAMP);
    EXPECT_THAT(sampling(wall), ElementsAre(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, 4));
    // With both flags given, clamping to the border takes precedence.
    EXPECT_EQ(sampling(UploadPlain(2, 2, IMAGE_CLAMP | IMAGE_BORDER_CLAMP))[2], GL_CLAMP_TO_BORDER);

    // The name is matched without case. The unknown one that follows must print its message and
    // leave this mode in place.
    R_SetTextureMode("gl_nearest_mipmap_linear");
    R_SetTextureMode("GL_BLURRY");
    EXPECT_EQ(TakeOutput(), "bad texture filter name 'GL_BLURRY'\n");
    EXPECT_THAT(sampling(wall), ElementsAre(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, GL_REPEAT, 4));
    // An image without mipmaps keeps linear filtering and an anisotropy of 1 whatever the mode.
    EXPECT_THAT(sampling(icon), ElementsAre(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, 1));
}

TEST_F(ImageTest, CreationLeavesTheBindingAloneAndUpdatesReachEveryLevel) {
    StartMaterials();
    GL_Bind(standardImages.white);
    image_t* atlas = R_CreateImage("atlas", {{}, 4, 2}, IMAGE_LIGHTMAP | IMAGE_MIPMAP);
    // Lightmaps belong to unit 1. Creation has to switch back to unit 0 afterwards, with the white
    // image still bound there.
    EXPECT_EQ(atlas->textureUnit, 1);
    EXPECT_EQ(fakeGL.activeUnit, GL_TEXTURE0_ARB);
    EXPECT_EQ(fakeGL.boundTextures[GL_TEXTURE0_ARB], standardImages.white->glName);

    std::vector<Rgba> tile = Greys({10, 20, 30, 40});
    // Updating no image must do nothing.
    R_UpdateImageRect({tile, 2, 2}, 2, 0, nullptr);
    R_UpdateImageRect({tile, 2, 2}, 2, 0, atlas);
    const Rgba none{};
    EXPECT_THAT(TextureOf(atlas).levels[0].pixels,
                ElementsAre(none, none, Grey(10), Grey(20), none, none, Grey(30), Grey(40)));
    // The tile covers the right half of the 4x2 base, so in the 2x1 level it shrinks to one texel,
    // (10 + 20 + 30 + 40) / 4 = 25.
    EXPECT_THAT(TextureOf(atlas).levels[1].pixels, ElementsAre(none, Grey(25)));

    renderer.frameCount = 5;
    GL_Bind(standardImages.fog);
    GL_Bind(atlas);
    // Counts the images bound in frame 5, at their base size without mip levels. White was bound
    // before the frame number changed and is left out.
    EXPECT_EQ(R_CountUsedTexels(5), 256 * 32 + 4 * 2);
    R_FreeAllTextures();
    EXPECT_TRUE(fakeGL.textures.empty());
}

TEST_F(ImageTest, NamesAreFoundWithoutCaseAndBareOnesWithAnyExtension) {
    fakeEngine.files = {{"art/a.tga", PlainTga({200, 100, 0, 255})}, {"art/b.tga", PlainTga({200, 100, 0, 255})}};
    StartMaterials({{"developer", "1"}, {"r_mapGreyScale", "0.5"}});
    const image_t* bare = R_FindImageFile("art/a", 0);
    ASSERT_TRUE(bare);
    EXPECT_EQ(TextureOf(bare).levels[0].pixels[0], (Rgba{200, 100, 0, 255}));
    // An image stored under a bare name answers to any extension, and its flags stay as they were
    // first given. The mismatch is warned about, though not for the built-in white image.
    EXPECT_EQ(R_FindImageFile("ART/A.jpg", IMAGE_CLAMP), bare);
    EXPECT_EQ(R_FindImageFile("*white", IMAGE_CLAMP), standardImages.white);
    EXPECT_EQ(TakeOutput(), "^5WARNING: reused image ART/A with mixed flags (0 vs 4)\n");
    EXPECT_EQ(R_FindImageFile("art/c", 0), nullptr);

    renderer.worldMapLoading = true;
    const image_t* extended = R_FindImageFile("art/b.tga", 0);
    // Grey scaling applies while a map loads, which is why art/a kept its colours. The grey is
    // 0.2126 * 200 + 0.7152 * 100, and half way to it 200 becomes 157 and 0 becomes 57.
    EXPECT_EQ(TextureOf(extended).levels[0].pixels[0], (Rgba{157, 107, 57, 255}));  // Half way to 114.04.
    // The reverse does not hold: an image stored with its extension isn't found by the bare name,
    // and a second one is made.
    EXPECT_NE(R_FindImageFile("art/b", 0), extended);
}

TEST_F(ImageTest, LongNamesAFullRegistryAndDriverErrorsAreRaised) {
    StartMaterials({{"r_ignoreGLErrors", "0"}});
    // 64 characters is the first length refused, as the terminating zero needs a place too.
    const std::string name(64, 'n');
    EXPECT_EQ(ErrorFrom([&] { UploadPlain(1, 1, 0, Grey(0), name); }),
              DropError("R_CreateImage: \"" + name + "\" is too long"));
    // A driver error is fatal, while a bad name or a full registry merely drops.
    fakeGL.pendingError = GL_OUT_OF_MEMORY;
    EXPECT_EQ(ErrorFrom([] { UploadPlain(1, 1, 0); }), FatalError("GL_CheckErrors: GL_OUT_OF_MEMORY"));
    while (R_AllImages().size() < MAX_DRAWIMAGES) UploadPlain(1, 1, 0);
    EXPECT_EQ(ErrorFrom([] { UploadPlain(1, 1, 0); }), DropError("R_CreateImage: MAX_DRAWIMAGES hit"));
}

TEST_F(ImageTest, StandardImagesHaveTheirPixels) {
    const auto pixel = [](const image_t* image, int x, int y) {
        return TextureOf(image).levels[0].pixels.at(y * image->width + x);
    };
    // A ramp on a full screen allows one overbright bit, which makes the identity light 127 below.
    fakeEngine.hardwareGamma = fakeEngine.fullscreen = true;
    StartMaterials();
    EXPECT_EQ(pixel(standardImages.defaultImage, 15, 3), Grey(255));
    EXPECT_EQ(pixel(standardImages.defaultImage, 1, 1), Grey(32, 32));
    EXPECT_EQ(pixel(standardImages.identityLight, 0, 0), Grey(127));
    // The centre lies at 7.5, so the squared distance is 0.5 and 4000 / 0.5 is held at 255.
    EXPECT_EQ(pixel(standardImages.dlight, 7, 7), Grey(255));
    EXPECT_EQ(pixel(standardImages.dlight, 1, 7), Grey(94));  // 4000 / 42.5
    // 4000 / 56.5 would still be 70, but so faint a rim is cut to 0, so the light ends inside its
    // texture.
    EXPECT_EQ(pixel(standardImages.dlight, 0, 7), Grey(0));
    EXPECT_EQ(pixel(standardImages.fog, 200, 0), Grey(255, 0));
    // A quarter is entry 63 of a table of square roots, and the root of 63/255, times 255, is 126
    // once cut.
    EXPECT_EQ(pixel(standardImages.fog, 8, 31), Grey(255, 126));  // A quarter of the way to opaque.
    EXPECT_EQ(pixel(standardImages.fog, 200, 31), Grey(255, 255));
    // The distance of 0.1 counts eightfold as 0.8, half the height halves that to 0.4, and 0.4 *
    // 255 is entry 102.
    EXPECT_FLOAT_EQ(R_FogDensityAt(1.0f / 512 + 0.1f, 0.5f), std::sqrt(102.0f / 255));

    // Seven digits are neither of the two colour forms, so this choice is looked up as a file.
    // Three digits are doubled, f80 to ff8800, and a choice that is neither colour nor file leaves
    // the built-in image with its white edge.
    fakeEngine.files["#ff80000.tga"] = PlainTga({1, 2, 3, 4});
    for (const auto& [choice, color] :
         {std::pair("#f80", Rgba{255, 136, 0, 255}), std::pair("#0A1b2C", Rgba{10, 27, 44, 255}),
          std::pair("#ff80000", Rgba{1, 2, 3, 4}), std::pair("#f8g", Grey(255))}) {
        StartMaterials({{"r_defaultImage", choice}});
        EXPECT_EQ(pixel(standardImages.defaultImage, 0, 0), color) << choice;
    }
}

TEST_F(ImageTest, TheListShowsSizesAndOtherFileNames) {
    fakeEngine.files["art/a.tga"] = PlainTga();
    StartMaterials();
    R_FindImageFile("art/a.png", 0);
    // Recording is off for the large image, as the list needs its size and format, not its texels.
    fakeGL.recording = false;
    R_CreateImage("large", {{}, 1024, 1024}, IMAGE_MIPMAP);
    R_ListImages_f();
    // The first five images are the standard ones, numbered from 0. Mip levels are estimated as
    // half the base again: 4 MiB + 2 MiB is the 6Mb shown, or 6144 of the 6179 kbytes. The arrow
    // gives the file that was really loaded when its extension differs from the one asked for.
    EXPECT_THAT(TakeOutput(), HasSubstr("   4   256    32 RGBA    32kb *fog\n"
                                        "   5     2     2 RGB     12b  art/a.png => ^3a.tga\n"
                                        "   6  1024  1024 RGBA     6Mb large\n"
                                        " -----------------------\n"
                                        " approx 6179 kbytes\n"
                                        " 7 total images\n\n"));
}

}  // namespace

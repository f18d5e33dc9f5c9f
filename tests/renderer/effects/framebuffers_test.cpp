// The framebuffer path: pictures as the window path draws them, gamma by program, multisampling, scaling and bloom.

#include "renderer/effects/framebuffers.h"

#include <algorithm>
#include <cmath>

#include "renderer/effects/programs.h"
#include "renderer/effects/yard_tour_test.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"

namespace {

using testing::HasSubstr;
using testing::Not;

using YardFramebufferTest = YardTourTest;

// The window path's pictures are the reference. The same tour then runs twice through the
// framebuffers, with a change of map between, so what a map leaves behind in them would show in
// the second pass.
TEST_F(YardFramebufferTest, TheYardLooksTheSameThroughTheFramebuffers) {
    StartYard(host, RSHUT_WINDOW);
    ASSERT_FALSE(glDriver.framebufferInUse);
    const std::vector<Screen> expected = tour();

    set({{"r_fbo", "1"}});
    StartYard(host, RSHUT_WINDOW);
    // The streamed TakeOutput() runs only if the assertion fails, so on success the output is
    // still there for the check of "Failed" below.
    ASSERT_TRUE(glDriver.framebufferInUse) << TakeOutput();
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("Failed")));
    for (int pass = 0; pass < 2; ++pass) {
        // The index starts again at 0 for each pass and is raised at the end of the body, which
        // keeps each picture paired with its own viewpoint.
        for (std::size_t i = 0; const Screen& screen : tour()) {
            EXPECT_LE(screen.differenceFrom(expected[i], 2), 0.001) << YARD_VIEWPOINTS[i].name << " pass " << pass;
            ++i;
        }
        StartYard(host);  // A change of map keeps the framebuffers.
        ASSERT_TRUE(glDriver.framebufferInUse);
    }
}

// Bounded from both sides: a coarse tolerance of 24 lets up to 0.05 of the picture differ, while a
// tolerance of 1 must still find some difference. Without the lower bound, a run in which
// multisampling did nothing would pass.
TEST_F(YardFramebufferTest, MultisamplingChangesOnlyTheEdges) {
    StartYard(host, RSHUT_WINDOW);
    const std::vector<Screen> expected = tour();
    set({{"r_fbo", "1"}, {"r_ext_multisample", "4"}, {"r_flares", "1"}});
    // Drops what was printed so far, so that the MSAA message can only come from the start that
    // follows.
    TakeOutput();
    StartYard(host, RSHUT_WINDOW);
    ASSERT_TRUE(glDriver.framebufferInUse);
    EXPECT_THAT(TakeOutput(), HasSubstr("...using 4x MSAA\n"));
    for (std::size_t i = 0; const Screen& screen : tour()) {
        EXPECT_LE(screen.differenceFrom(expected[i], 24), 0.05) << YARD_VIEWPOINTS[i].name;
        EXPECT_GE(screen.differenceFrom(expected[i], 1), 0.0001) << YARD_VIEWPOINTS[i].name << " is smoothed";
        ++i;
    }
}

class FramebufferTest : public BackEndTest {
protected:
    // Only sets the variables; a test has to start the renderer itself. The width of 128 matches
    // the ramp below, one texel to a column of pixels.
    FramebufferTest() : BackEndTest(Driver::Real, {128, 32}) {
        set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}, {"r_fbo", "1"}});
    }
};

// Texel x of the ramp has a red of 2x, and a gamma of 2 takes the square root of the shade. Column
// 40 thus holds 80 and should come out as 255 * sqrt(80 / 255), about 143.
TEST_F(FramebufferTest, GammaIsAppliedByTheProgramAtTheEnd) {
    std::string ramp = PlainTga({0, 0, 0, 255}, 128, 1);
    // A TGA header takes 18 bytes and each texel four, in the order blue, green, red, alpha, so
    // the offset of 2 picks the red. The largest value, 254 at x = 127, still fits a byte.
    for (int x = 0; x < 128; ++x) ramp[18 + 4 * x + 2] = static_cast<char>(2 * x);
    fakeEngine.files["ramp.tga"] = ramp;
    const std::string shader = define("{ map ramp.tga; }");
    start({{"r_gamma", "2"}, {"r_fbo", "1"}});
    ASSERT_TRUE(glDriver.framebufferInUse);
    ASSERT_TRUE(glConfig.deviceSupportsGamma) << "the ramp of the display stays as it is";
    const shaderHandle_t handle = re().RegisterShader(shader);
    const Screen& screen = host.frame([&] { re().DrawStretchPic(0, 0, 128, 32, 0, 0.5f, 1, 0.5f, handle); });
    for (const int x : {0, 1, 10, 40, 64, 100, 127}) {
        const double expected = 255 * std::sqrt(2 * x / 255.0);
        EXPECT_NEAR(screen.at(x, 16)[0], expected, 3) << x;
    }
}

/// One channel of a picture, with the texture units' way of sampling it: linear, clamped to the edges.
struct Plane {
    int width;
    int height;
    std::vector<double> values;  // In rows.

    // The values start at 0, so a new plane is black until something is written.
    Plane(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h) {}

    // Unlike the const overload this one does not clamp, so the coordinates must lie inside the
    // plane. It is also the one chosen for reads from a plane that is not const.
    double& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    // The clamping lets sample() ask for neighbours outside the plane and get the edge texel, as
    // clamped texture units would give.
    double at(int x, int y) const {
        return values[static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)];
    }

    /// At a point given in texels, whose centres lie at halves.
    double sample(double u, double v) const {
        const double fx = u - 0.5;
        const double fy = v - 0.5;
        // floor and not a plain cast, because fx is negative left of the first centre. At u = 0.2,
        // fx is -0.3, x is -1 and a is 0.7, and both neighbours clamp to texel 0; a cast would
        // give x = 0 and a weight of -0.3.
        const int x = static_cast<int>(std::floor(fx));
        const int y = static_cast<int>(std::floor(fy));
        const double a = fx - x;
        const double b = fy - y;
        return (1 - b) * ((1 - a) * at(x, y) + a * at(x + 1, y)) + b * ((1 - a) * at(x, y + 1) + a * at(x + 1, y + 1));
    }

    /// Drawn over all of a picture of that size, as each pass draws, into a target of `bits` a channel that takes
    /// the nearest value below the shade or above it.
    Plane drawnAt(int w, int h, int bits, bool above, const FunctionRef<double(double u, double v)>& shade) const {
        Plane drawn(w, h);
        // The highest value that the target can store: 1023 for 10 bits, 255 for 8.
        const double levels = std::ldexp(1.0, bits) - 1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The centre of the target's pixel, in texels of this plane. When the size is
                // halved, pixel 0 lands at u = 1, the border of texels 0 and 1, so one linear
                // sample averages two texels each way.
                const double u = (x + 0.5) / w * width;
                const double v = (y + 0.5) / h * height;
                // The clamp stands for a target that holds only 0 to 1. With 10 bits a shade of
                // 0.3 scales to 306.9 and is stored as 306 or 307, depending on `above`.
                const double scaled = std::clamp(shade(u, v), 0.0, 1.0) * levels;
                drawn.at(x, y) = (above ? std::ceil(scaled) : std::floor(scaled)) / levels;
            }
        }
        return drawn;
    }
};

/// The taps of a blur: offsets in texels and weights, binomial but for three taps, which spread wider.
std::vector<std::pair<double, double>> BlurTaps(int count) {
    // The weights add up to 1, so the blur keeps the brightness of an even area.
    if (count == 3) return {{-1.2, 5.0 / 16}, {0, 6.0 / 16}, {1.2, 5.0 / 16}};
    std::vector<std::pair<double, double>> taps;
    for (int i = 0; i < count; ++i) {
        // tgamma(n) is (n - 1)!, which makes this the binomial coefficient of count - 1 over i.
        // Six taps get 1, 5, 10, 10, 5, 1 over 32 at offsets from -2.5 to 2.5; a single tap gets
        // weight 1 at offset 0 and changes nothing.
        const double binomial = std::tgamma(count) / (std::tgamma(i + 1) * std::tgamma(count - i));
        taps.emplace_back(i - (count - 1) / 2.0, binomial / std::ldexp(1.0, count - 1));
    }
    return taps;
}

struct BloomSettings {
    // Counts the bright parts at full size as level 0, so 5 levels mean four halvings.
    int levels;
    int base;  // The first level added.
    int taps;
    double threshold;
    double intensity;
};

/// The scene with its bloom, worked out pass by pass: the bright parts, then levels of half the size before, each
/// blurred across and then down, summed from level `base` and added to the scene with `intensity`. A driver may
/// store either of the two nearest values of a target's channel; as every pass only weights and adds, the picture
/// lies between the one that always takes the lower and the one that always takes the upper.
Plane BloomOf(const Plane& scene, const BloomSettings& settings, bool above) {
    constexpr int LEVEL_BITS = 10;
    const int levels = settings.levels;
    // The shade that only samples. It holds its plane by reference, so the plane has to outlive
    // the drawnAt call that uses it.
    const auto copy = [](const Plane& from) { return [&from](double u, double v) { return from.sample(u, v); }; };
    // Level 0. A value at the threshold or above passes whole and a lower one becomes 0; nothing
    // is subtracted from what passes.
    std::vector<Plane> level{scene.drawnAt(scene.width, scene.height, LEVEL_BITS, above, [&](double u, double v) {
        const double value = scene.sample(u, v);
        return value >= settings.threshold ? value : 0;
    })};
    const std::vector<std::pair<double, double>> blur = BlurTaps(settings.taps);
    for (int i = 1; i < levels; ++i) {
        // A reference into the vector, valid only until the push_back at the end of this round,
        // which may move the planes. It is last read when `half` is drawn.
        const Plane& larger = level.back();
        const Plane half = larger.drawnAt(larger.width / 2, larger.height / 2, LEVEL_BITS, above, copy(larger));
        // Two passes of one direction each give the product of their weights. The rounding to 10
        // bits happens after each of them, which is why `across` is a plane of its own and not one
        // combined sum.
        const Plane across = half.drawnAt(half.width, half.height, LEVEL_BITS, above, [&](double u, double v) {
            double sum = 0;
            for (const auto& [offset, weight] : blur) sum += weight * half.sample(u + offset, v);
            return sum;
        });
        level.push_back(across.drawnAt(across.width, across.height, LEVEL_BITS, above, [&](double u, double v) {
            double sum = 0;
            for (const auto& [offset, weight] : blur) sum += weight * across.sample(u, v + offset);
            return sum;
        }));
    }
    // Summed at the scene's size, with u and v scaled to each level: u = 100.5 in a scene 256 wide
    // is about 6.28 in a level 16 wide. The total is cut at 1 here, before the intensity is
    // applied.
    const Plane sum = scene.drawnAt(scene.width, scene.height, LEVEL_BITS, above, [&](double u, double v) {
        double total = 0;
        for (int i = settings.base; i < levels; ++i) {
            total += level[i].sample(u * level[i].width / scene.width, v * level[i].height / scene.height);
        }
        return total;
    });
    return scene.drawnAt(scene.width, scene.height, 8, above, [&](double u, double v) {
        return scene.sample(u, v) + settings.intensity * sum.sample(u, v);
    });
}

class BloomTest : public BackEndTest {
protected:
    static constexpr PixelSize SIZE{256, 128};
    using Rectangle = std::array<int, 4>;  // Left, top, width and height.

    BloomTest() : BackEndTest(Driver::Real, SIZE) {
        set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}, {"r_fbo", "1"}, {"r_bloom", "2"}});
    }

    /// A frame with a black scene, and a white rectangle drawn over it before the bloom.
    const Screen& frame(const Rectangle& bright) const {
        const shaderHandle_t white = shader(white_);
        return host.frame([&] {
            re().RenderScene(host.cameraAt({}, {}, SDF_NO_WORLD));
            const auto [x, y, w, h] = bright;
            re().DrawStretchPic(x, y, w, h, 0, 0, 1, 1, white);
        });
    }

private:
    // Initialised after the base class is constructed and before the constructor's body, so
    // define() can already be used.
    const std::string white_ = define("{ map $whiteimage; }");
};

// Each case starts the renderer anew, draws one white rectangle and compares every pixel's red
// with the two bounds from BloomOf.
TEST_F(BloomTest, TheBloomOfABrightTexelOrRectangleIsItsBlurredLevelsAdded) {
    struct Case {
        Rectangle bright;
        const char* taps;
        const char* intensity;
        const char* passes;
        // The level that first falls below the limit is still made: from 128 rows the heights are
        // 128, 64, 32, 16, 8, 4 and 2, so 8 passes asked for give 7 levels.
        int levels;  // Levels stop once a side is below 4.
        const char* base;
    };
    const Case cases[] = {
        {{117, 61, 1, 1}, "6", "4", "5", 5, "1"},    // One texel.
        {{101, 50, 8, 6}, "6", "0.5", "5", 5, "1"},  // As set at first.
        {{101, 50, 8, 6}, "3", "1.5", "5", 5, "1"},  // Three taps spread wider.
        {{101, 50, 8, 6}, "1", "1", "5", 5, "1"},
        {{101, 50, 8, 6}, "6", "1", "8", 7, "2"},  // Fewer levels than passes.
    };
    for (const auto& [bright, taps, intensity, passes, levels, base] : cases) {
        Plane scene(SIZE.width, SIZE.height);
        const auto [left, top, w, h] = bright;
        for (int y = top; y < top + h; ++y) {
            for (int x = left; x < left + w; ++x) scene.at(x, y) = 1;
        }
        set({{"r_bloom_filter_size", taps},
             {"r_bloom_intensity", intensity},
             {"r_bloom_passes", passes},
             {"r_bloom_blend_base", base}});
        host.start(RSHUT_WINDOW);
        ASSERT_TRUE(glDriver.framebufferInUse);
        // Clears the output of the start, because the bloom's message is expected from the first
        // frame that draws a scene.
        TakeOutput();
        const Screen& screen = frame(bright);
        EXPECT_THAT(TakeOutput(), HasSubstr("..." + std::to_string(levels) + " bloom passes\n"));
        // Only the levels that were made are summed.
        const std::string combine = ARB_ProgramText(PROGRAM_BLOOM_COMBINE);
        // The combining program reads one unit for each summed level. Levels 1 to 4 of 5 take
        // units 0 to 3, so "texture[3]" must occur and "texture[4]" must not.
        const std::string lastUnit = "texture[" + std::to_string(levels - std::stoi(base) - 1) + "]";
        EXPECT_THAT(combine, HasSubstr(lastUnit));
        EXPECT_THAT(combine, Not(HasSubstr("texture[" + std::to_string(levels - std::stoi(base)) + "]")));
        // The scene holds only 0 and 1, so a threshold of 0.6 selects exactly the white rectangle.
        const BloomSettings settings{levels, std::stoi(base), std::stoi(taps), 0.6, std::stod(intensity)};
        const Plane lowest = BloomOf(scene, settings, false);
        const Plane highest = BloomOf(scene, settings, true);
        double brightest = 0;  // Of the bloom around the rectangle.
        int differing = 0;
        for (int y = 0; y < SIZE.height; ++y) {
            for (int x = 0; x < SIZE.width; ++x) {
                // A pixel more for the texture units' steps of weight.
                const long low = std::lround(lowest.at(x, y) * 255) - 1;
                const long high = std::lround(highest.at(x, y) * 255) + 1;
                const int got = screen.at(x, y)[0];
                // Looks only at pixels that the scene leaves black, so the final check proves that
                // the case has bloom to compare and not just the rectangle itself.
                if (scene.at(x, y) == 0) brightest = std::max(brightest, lowest.at(x, y));
                // The count goes up for each pixel out of bounds, but only the first five are
                // printed.
                if ((got < low || got > high) && differing++ < 5) {
                    ADD_FAILURE() << taps << " taps at " << x << ", " << y << ": " << got << " for " << low << " to "
                                  << high;
                }
            }
        }
        EXPECT_EQ(differing, 0) << taps << " taps";
        EXPECT_GE(brightest, 0.05) << taps << " taps";
    }
}

class FakeFramebufferTest : public BackEndTest {
protected:
    FakeFramebufferTest() : BackEndTest(Driver::Fake, {1920, 1080}) {
        // The names in the extension string are separated by spaces, hence the leading one.
        fakeGL.strings[GL_EXTENSIONS] +=
            " GL_ARB_vertex_program GL_ARB_fragment_program GL_EXT_framebuffer_object GL_EXT_framebuffer_blit";
    }

    // Runs an empty frame with the log of calls cleared, so the last blit returned is the one that
    // brings the picture to the window.
    std::vector<GLCall> blitsOfFrame() const {
        fakeGL.calls.clear();
        host.frame([] {});
        return fakeGL.callsOf("glBlitFramebuffer");
    }
};

TEST_F(FakeFramebufferTest, AScaledPictureKeepsItsShapeOrFillsTheWindow) {
    // Mode 2 keeps the shape of 800 by 600: at a height of 1080 it is 1440 wide, which leaves 240
    // pixels on each side, so x runs from 240 to 1680. Mode 3 stretches over all 1920 and filters
    // linearly.
    for (const auto& [mode, x0, x1, filter] : {std::tuple{"2", 240, 1680, GL_NEAREST}, {"3", 0, 1920, GL_LINEAR}}) {
        start({{"r_fbo", "1"}, {"r_renderScale", mode}, {"r_renderWidth", "800"}, {"r_renderHeight", "600"}});
        host.start(RSHUT_WINDOW);
        ASSERT_TRUE(glDriver.framebufferInUse) << TakeOutput();
        const std::vector<GLCall> blits = blitsOfFrame();
        ASSERT_FALSE(blits.empty());
        EXPECT_EQ(blits.back().args,
                  (std::vector<double>{0, 0, 800, 600, static_cast<double>(x0), 0, static_cast<double>(x1), 1080,
                                       GL_COLOR_BUFFER_BIT, static_cast<double>(filter)}))
            << mode;
    }
}

TEST_F(FakeFramebufferTest, WithoutFramebuffersTheScaleIsIgnoredAndSaidSo) {
    fakeGL.strings[GL_EXTENSIONS] = "GL_ARB_multitexture";
    set({{"r_fbo", "0"}, {"r_renderScale", "2"}});
    host.start(RSHUT_WINDOW);
    EXPECT_FALSE(glDriver.framebufferInUse);
    // The driver offers framebuffers again while r_fbo is still 0, so the message must follow from
    // the setting alone.
    fakeGL.strings[GL_EXTENSIONS] +=
        " GL_ARB_vertex_program GL_ARB_fragment_program GL_EXT_framebuffer_object GL_EXT_framebuffer_blit";
    TakeOutput();
    host.start(RSHUT_WINDOW);
    EXPECT_THAT(TakeOutput(), HasSubstr("...ignoring r_renderScale due to disabled FBO\n"));
}

// A request for 3 samples is tried as 4, then as 2, and at last without multisampling.
// resolvePending tells the outcomes apart: it is set only when the multisampled buffer was
// accepted.
TEST_F(FakeFramebufferTest, SampleCountsStepDownToWhatTheDriverHas) {
    start({{"r_fbo", "1"}, {"r_ext_multisample", "3"}});
    // A real driver reports a refused sample count through glGetError; the fake one does so
    // through pendingError.
    gl.RenderbufferStorageMultisample = [](GLenum, GLsizei samples, GLenum, GLsizei, GLsizei) {
        if (samples > 2) fakeGL.pendingError = GL_INVALID_OPERATION;
    };
    TakeOutput();
    FBO_Start();
    const std::string output = TakeOutput();
    EXPECT_THAT(output, HasSubstr("...4x MSAA is not available\n...using 2x MSAA\n"));
    EXPECT_TRUE(glDriver.framebufferInUse);
    EXPECT_TRUE(fboState.resolvePending);

    gl.RenderbufferStorageMultisample = [](GLenum, GLsizei, GLenum, GLsizei, GLsizei) {
        fakeGL.pendingError = GL_INVALID_VALUE;
    };
    FBO_Start();
    EXPECT_THAT(TakeOutput(), HasSubstr("...2x MSAA is not available\n...using GL_RGBA8"));
    EXPECT_TRUE(glDriver.framebufferInUse);
    EXPECT_FALSE(fboState.resolvePending);
}

TEST_F(FakeFramebufferTest, ColourFormatsFollowTheHdrSetting) {
    start({{"r_fbo", "1"}});
    for (const auto& [hdr, name] : {std::pair{"-1", "GL_RGBA4"}, {"0", "GL_RGBA8"}, {"5", "GL_RGBA16"}}) {
        set({{"r_fbo", "1"}, {"r_hdr", hdr}});
        TakeOutput();
        FBO_Start();
        // The text after the name makes the match exact: a longer format name that begins the same
        // way would not pass.
        EXPECT_THAT(TakeOutput(), HasSubstr(std::string("...using ") + name + " (GL_RGBA:")) << hdr;
    }
}

TEST_F(FakeFramebufferTest, BloomLevelsHalveUntilASideIsSmall) {
    fakeEngine.windowSize = {400, 100};
    start({{"r_fbo", "1"}, {"r_bloom", "1"}, {"r_bloom_passes", "8"}});
    // Enough units for all 8 passes asked for, so that the height and not the number of units ends
    // the levels.
    fakeGL.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 8;
    host.start(RSHUT_WINDOW);
    ASSERT_TRUE(glDriver.framebufferInUse);
    TakeOutput();
    host.frame([&] { re().RenderScene(host.cameraAt({}, {}, SDF_NO_WORLD)); });
    // Heights 100, 50, 25, 12, 6 and 3.
    EXPECT_THAT(TakeOutput(), HasSubstr("...6 bloom passes\n...bloom framebuffers created\n"));
}

TEST_F(FakeFramebufferTest, TooFewUnitsForBloomSwitchItOff) {
    fakeGL.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 4;
    fakeGL.integers[GL_MAX_TEXTURE_UNITS_ARB] = 4;
    start({{"r_fbo", "1"}, {"r_bloom", "1"}, {"r_bloom_passes", "5"}});
    host.start(RSHUT_WINDOW);
    TakeOutput();
    host.frame([&] { re().RenderScene(host.cameraAt({}, {}, SDF_NO_WORLD)); });
    EXPECT_THAT(TakeOutput(), HasSubstr("...not enough texture units (4) for 5-pass bloom\n^3...error creating "
                                        "framebuffers for bloom\n"));
    // The setting itself is cleared after the failure, so later frames find bloom turned off.
    EXPECT_EQ(Cvar_StringByName("r_bloom"), "0");
}

TEST_F(FakeFramebufferTest, WhileMinimisedTheFrameStaysInAFramebuffer) {
    start({{"r_fbo", "1"}});
    ASSERT_TRUE(glDriver.framebufferInUse);
    fakeEngine.minimized = true;
    fakeGL.calls.clear();
    FBO_Present();
    EXPECT_TRUE(fakeGL.callsOf("glBlitFramebuffer").empty());
    double drawnInto = 0;
    double readFrom = 0;
    // Replays the bindings to find the last framebuffer for each purpose. GL_FRAMEBUFFER binds for
    // both drawing and reading, so each test excludes only the other purpose's target. Framebuffer
    // 0 would be the window.
    for (const GLCall& call : fakeGL.callsOf("glBindFramebuffer")) {
        if (call.args[0] != GL_READ_FRAMEBUFFER) drawnInto = call.args[1];
        if (call.args[0] != GL_DRAW_FRAMEBUFFER) readFrom = call.args[1];
    }
    EXPECT_NE(drawnInto, 0) << "the gamma pass draws into the post framebuffer";
    EXPECT_EQ(readFrom, drawnInto) << "a capture then reads the picture that has its gamma";
    // fakeEngine outlives this test, so the flag is put back. The checks after it was set are
    // EXPECTs, which do not return early.
    fakeEngine.minimized = false;
}

TEST_F(FakeFramebufferTest, TheScreenImageIsBlurredByBinomialTaps) {
    start({{"r_fbo", "1"}});
    fakeGL.calls.clear();
    FBO_BuildScreenMap();
    std::vector<std::vector<double>> locals;
    for (const GLCall& call : fakeGL.callsOf("glProgramLocalParameter4fARB")) locals.push_back(call.args);
    // Six taps for the pass across, then six for the pass down.
    ASSERT_EQ(locals.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        const double offset = i - 2.5;
        const double weight = std::tgamma(6) / (std::tgamma(i + 1) * std::tgamma(6 - i)) / 32;
        // The arguments are target, index, x, y, z and w: the offsets sit in x or y and the weight
        // in w. Tap 2 has an offset of -0.5 / 128 across and a weight of 10 / 32; the second pass
        // steps in 64ths down.
        EXPECT_NEAR(locals[i][2], offset / 128, 1e-6) << i;
        EXPECT_NEAR(locals[i][5], weight, 1e-6) << i;
        EXPECT_EQ(locals[6 + i][2], 0);
        EXPECT_NEAR(locals[6 + i][3], offset / 64, 1e-6) << i;
    }
}

}  // namespace

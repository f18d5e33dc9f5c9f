// The framebuffer path: pictures as the window path draws them, gamma by program, multisampling, scaling and bloom.

#include "renderer/effects/framebuffers.h"

#include <cmath>

#include "renderer/effects/yard_tour_test.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"

namespace {

using testing::HasSubstr;
using testing::Not;

using YardFramebufferTest = YardTourTest;

TEST_F(YardFramebufferTest, TheYardLooksTheSameThroughTheFramebuffers) {
    StartYard(host, RSHUT_WINDOW);
    ASSERT_FALSE(glDriver.framebufferInUse);
    const std::vector<Screen> expected = tour();

    set({{"r_fbo", "1"}});
    StartYard(host, RSHUT_WINDOW);
    ASSERT_TRUE(glDriver.framebufferInUse) << TakeOutput();
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("Failed")));
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; const Screen& screen : tour()) {
            EXPECT_LE(screen.differenceFrom(expected[i], 2), 0.001) << YARD_VIEWPOINTS[i].name << " pass " << pass;
            ++i;
        }
        StartYard(host);  // A change of map keeps the framebuffers.
        ASSERT_TRUE(glDriver.framebufferInUse);
    }
}

TEST_F(YardFramebufferTest, MultisamplingChangesOnlyTheEdges) {
    StartYard(host, RSHUT_WINDOW);
    const std::vector<Screen> expected = tour();
    set({{"r_fbo", "1"}, {"r_ext_multisample", "4"}, {"r_flares", "1"}});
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
    FramebufferTest() : BackEndTest(Driver::Real, {128, 32}) {
        set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}, {"r_fbo", "1"}});
    }
};

TEST_F(FramebufferTest, GammaIsAppliedByTheProgramAtTheEnd) {
    std::string ramp = PlainTga({0, 0, 0, 255}, 128, 1);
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

class FakeFramebufferTest : public BackEndTest {
protected:
    FakeFramebufferTest() : BackEndTest(Driver::Fake, {1920, 1080}) {
        fakeGL.strings[GL_EXTENSIONS] +=
            " GL_ARB_vertex_program GL_ARB_fragment_program GL_EXT_framebuffer_object GL_EXT_framebuffer_blit";
    }

    std::vector<GLCall> blitsOfFrame() const {
        fakeGL.calls.clear();
        host.frame([] {});
        return fakeGL.callsOf("glBlitFramebuffer");
    }
};

TEST_F(FakeFramebufferTest, AScaledPictureKeepsItsShapeOrFillsTheWindow) {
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
    fakeGL.strings[GL_EXTENSIONS] +=
        " GL_ARB_vertex_program GL_ARB_fragment_program GL_EXT_framebuffer_object GL_EXT_framebuffer_blit";
    TakeOutput();
    host.start(RSHUT_WINDOW);
    EXPECT_THAT(TakeOutput(), HasSubstr("...ignoring r_renderScale due to disabled FBO\n"));
}

TEST_F(FakeFramebufferTest, SampleCountsStepDownToWhatTheDriverHas) {
    start({{"r_fbo", "1"}, {"r_ext_multisample", "3"}});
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
        EXPECT_THAT(TakeOutput(), HasSubstr(std::string("...using ") + name + " (GL_RGBA:")) << hdr;
    }
}

TEST_F(FakeFramebufferTest, BloomLevelsHalveUntilASideIsSmall) {
    fakeEngine.windowSize = {400, 100};
    start({{"r_fbo", "1"}, {"r_bloom", "1"}, {"r_bloom_passes", "8"}});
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
    for (const GLCall& call : fakeGL.calls) {
        if (call.name == "glBindFramebuffer" && call.args[0] == GL_DRAW_FRAMEBUFFER) drawnInto = call.args[1];
    }
    EXPECT_NE(drawnInto, 0) << "the gamma pass draws into the post framebuffer";

    // A capture then takes the picture that has its gamma.
    fakeGL.calls.clear();
    FBO_BlitForCapture();
    ASSERT_FALSE(fakeGL.callsOf("glBindFramebuffer").empty());
    EXPECT_EQ(fakeGL.callsOf("glBindFramebuffer").at(1).args, (std::vector<double>{GL_READ_FRAMEBUFFER, drawnInto}));
    fakeEngine.minimized = false;
}

TEST_F(FakeFramebufferTest, TheScreenImageIsBlurredByBinomialTaps) {
    start({{"r_fbo", "1"}});
    fakeGL.calls.clear();
    FBO_BuildScreenMap();
    std::vector<std::vector<double>> locals;
    for (const GLCall& call : fakeGL.callsOf("glProgramLocalParameter4fARB")) locals.push_back(call.args);
    ASSERT_EQ(locals.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        const double offset = i - 2.5;
        const double weight = std::tgamma(6) / (std::tgamma(i + 1) * std::tgamma(6 - i)) / 32;
        EXPECT_NEAR(locals[i][2], offset / 128, 1e-6) << i;
        EXPECT_NEAR(locals[i][5], weight, 1e-6) << i;
        EXPECT_EQ(locals[6 + i][2], 0);
        EXPECT_NEAR(locals[6 + i][3], offset / 64, 1e-6) << i;
    }
}

}  // namespace

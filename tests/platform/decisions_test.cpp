// The choices that the window makes, which need no display to be checked.

#include <numeric>

#include "core/cvar.h"
#include "platform/window.h"
#include "platform/window/gamma_ramp.h"
#include "platform/window/pixel_format.h"
#include "platform/window/placement.h"
#include "platform/window/situation.h"
#include "platform/window/variables.h"
#include "platform/window/video_mode.h"
#include "support/core_test.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Checks the decisions behind opening a window as plain functions: pixel formats, the retry in a
// safe mode, gamma ramps, placement, and when the mouse and display are let go. Tables of made-up
// monitors, formats and outcomes go in, and the answers are compared with worked values, so no
// window is opened. Tests on the fixture also steer the code through console variables and read
// its messages with TakeOutput, which hands over the text gathered so far; the order of forced
// variables, calls and TakeOutput within a test therefore matters. The placement and situation
// tests need no fixture, as their answers depend on the arguments alone.
constexpr uint32_t USABLE = PIXELS_DOUBLE_BUFFER | PIXELS_DRAW_TO_WINDOW | PIXELS_OPENGL;

class WindowDecisionTest : public CoreTest {
protected:
    // The variables are registered before the test body runs, because the bodies force values such
    // as r_depthbits and then call code that reads them.
    WindowDecisionTest() {
        GLW_RegisterVariables();
        GLW_RegisterDriverVariables();
    }

    // Formats are numbered from 1 in the order given, so 0 is free to mean that none was
    // acceptable.
    static int Pick(const std::vector<PixelFormat>& formats, const PixelFormat& wanted) {
        return GLW_PickPixelFormat(formats, wanted).value_or(0);
    }
};

// Stencil follows the depth that results, not the colour. A depth of "0" means choose by colour:
// 32 bits give 24 and 16 bits give 16. A depth of 24 or 32 brings 8 stencil bits, even at 16-bit
// colour, while 23 brings none.
TEST_F(WindowDecisionTest, AsksForStencilOnlyBesideADeepDepthBuffer) {
    const auto bits = [](const char* depthBits, int colorBits) {
        Cvar_ForceSet("r_depthbits", depthBits);
        const PixelFormat wanted = GLW_WantedPixelFormat(colorBits, true);
        return std::pair(wanted.depthBits, wanted.stencilBits);
    };
    EXPECT_EQ(bits("0", 32), std::pair(24, 8));
    EXPECT_EQ(bits("0", 16), std::pair(16, 0));
    EXPECT_EQ(bits("23", 32), std::pair(23, 0));
    EXPECT_EQ(bits("32", 16), std::pair(32, 8));

    EXPECT_EQ(GLW_WantedPixelFormat(32, true).flags, USABLE);
    Cvar_ForceSet("r_stereoEnabled", "1");
    // Two things changed since the call above, the second argument and the stereo variable, so two
    // more flags are expected at once.
    EXPECT_EQ(GLW_WantedPixelFormat(32, false).flags, USABLE | PIXELS_COMPOSITION | PIXELS_STEREO);
}

// The plainer format takes its colour from the monitor, here 16 instead of 32, drops the stencil
// and keeps the depth of 24. When there is nothing left to give up, the result is empty, which is
// what ends the retrying.
TEST_F(WindowDecisionTest, RetriesWithoutStencilAtTheMonitorsDepth) {
    const auto plainer = GLW_PlainerPixelFormat({USABLE, 32, 24, 8}, 16).value();
    EXPECT_EQ(std::tuple(plainer.colorBits, plainer.depthBits, plainer.stencilBits), std::tuple(16, 24, 0));
    Cvar_ForceSet("r_colorbits", "16");
    EXPECT_FALSE(GLW_PlainerPixelFormat({USABLE, 16, 16, 0}, 16));
}

// In each row the better format loses on the less important properties, which proves the order of
// importance. An unwanted stereo flag costs more than halved colour, and an exact 24-bit colour
// beats 32 despite a shallower depth. Where two values lie equally far from the wanted one, the
// larger wins: for 24, both 32 and 16 are 8 away and 32 is taken.
TEST_F(WindowDecisionTest, PrefersStereoThenColourThenDepthThenStencil) {
    const struct {
        PixelFormat wanted, better, worse;
    } cases[]{
        {{USABLE, 32, 24, 8}, {USABLE, 16, 16, 4}, {USABLE | PIXELS_STEREO, 32, 24, 8}},
        {{USABLE, 24, 24, 8}, {USABLE, 24, 16, 4}, {USABLE, 32, 24, 8}},
        {{USABLE, 24, 24, 8}, {USABLE, 32, 16, 4}, {USABLE, 16, 24, 8}},
        {{USABLE, 32, 24, 8}, {USABLE, 32, 24, 4}, {USABLE, 32, 32, 8}},
        {{USABLE, 32, 24, 8}, {USABLE, 32, 32, 4}, {USABLE, 32, 16, 8}},
        {{USABLE, 32, 24, 8}, {USABLE, 32, 24, 8}, {USABLE, 32, 24, 16}},
        {{USABLE, 32, 24, 8}, {USABLE, 32, 24, 6}, {USABLE, 32, 24, 4}},
        {{USABLE, 32, 24, 0}, {USABLE, 32, 24, 0}, {USABLE, 32, 24, 8}},
    };
    // The first list shows that neither a worse format nor an equal one displaces an earlier
    // choice; the second shows that a better one does, and that the worse one after it does not
    // win the place back.
    for (const auto& [wanted, better, worse] : cases) {
        EXPECT_EQ(Pick({better, worse, better}, wanted), 1) << better.depthBits << " " << better.stencilBits;
        EXPECT_EQ(Pick({worse, better, worse}, wanted), 2) << better.depthBits << " " << better.stencilBits;
    }
}

TEST_F(WindowDecisionTest, RejectsUnusableFormatsAndSoftwareUnlessAllowed) {
    const PixelFormat wanted{USABLE | PIXELS_COMPOSITION, 32, 24, 8};
    // One defect to a row: software rendering, no RGBA, missing flags, 14 depth bits, 3 stencil
    // bits. Their order fixes the numbers in the messages below.
    const std::vector<PixelFormat> formats{
        {USABLE | PIXELS_GENERIC, 32, 24, 8},
        {USABLE, 32, 24, 8, false},
        {PIXELS_OPENGL, 32, 24, 8},
        {USABLE, 32, 14, 8},
        {USABLE, 32, 24, 3},
    };
    EXPECT_EQ(Pick(formats, wanted), 0);
    EXPECT_EQ(TakeOutput(), "...GLW_ChoosePFD failed\n");

    // Being verbose adds a reason for the first three; the formats with too little depth or
    // stencil are passed over without a line. The numbers in the third message are flag masks: 20
    // is PIXELS_OPENGL alone, 25 the three flags of USABLE.
    Cvar_ForceSet("r_verbose", "1");
    Pick(formats, {USABLE, 32, 24, 8});
    EXPECT_EQ(TakeOutput(),
              "...PFD 1 rejected, software acceleration\n...PFD 2 rejected, not RGBA\n"
              "...PFD 3 rejected, improper flags (20 instead of 25)\n...GLW_ChoosePFD failed\n");

    // Composition is a preference and no requirement. Format 1 lacks it and is still taken when
    // nothing else will do, yet in the last check a 16-bit format that has it beats a 32-bit one
    // without.
    Cvar_ForceSet("r_allowSoftwareGL", "1");
    EXPECT_EQ(Pick(formats, wanted), 1);
    EXPECT_THAT(TakeOutput(), testing::EndsWith("...using software emulation\n"));
    EXPECT_EQ(Pick({{USABLE, 32, 24, 8}, {USABLE | PIXELS_COMPOSITION, 16, 16, 4}}, wanted), 2);
}

TEST_F(WindowDecisionTest, FallsBackToTheSafeModeAndNeverCallsNoWindowASuccess) {
    using enum ModeResult;
    const ModeRequest usual{6, "-2", 0, false};
    const ModeRequest safe{3, "-2", 16, true};
    // The results are what successive attempts report, and their number is also the number of
    // attempts expected. A usual request that fails or ends in a window is tried once more in the
    // safe mode; a safe request is not repeated. The last attempt decides: a window counts as
    // success there, but a window followed by a failure does not.
    const struct {
        ModeRequest request;
        std::vector<ModeResult> results;
        bool succeeds;
    } cases[]{
        {usual, {Ok}, true},
        {usual, {Failed, Ok}, true},
        {usual, {WindowedInstead, WindowedInstead}, true},
        {usual, {WindowedInstead, Failed}, false},
        {safe, {WindowedInstead}, true},
        {safe, {Failed}, false},
    };
    for (const auto& row : cases) {
        std::size_t attempts = 0;
        const auto setMode = [&](const ModeRequest& tried) {
            // The counter goes up on return, so 1 marks the second attempt. It must ask for mode 3
            // at 16 bits with an empty fullscreen mode, whatever the first request held.
            if (attempts == 1) {
                EXPECT_EQ(std::tuple(tried.mode, tried.fullscreenMode, tried.colorBits), std::tuple(3, "", 16));
            }
            // One attempt too many makes at() throw, and the count after the call catches one too
            // few.
            return row.results.at(attempts++);
        };
        EXPECT_EQ(GLW_SetModeOrSafeMode(row.request, setMode), row.succeeds);
        EXPECT_EQ(attempts, row.results.size());
    }
    EXPECT_THAT(TakeOutput(), HasSubstr("unavailable in this mode\n...WARNING: could not set the given mode (3)\n"));

    EXPECT_TRUE(GLW_IsDoubtfulDepth(usual, 24) && GLW_IsDoubtfulDepth({3, "", 16, false}, 8));
    EXPECT_FALSE(GLW_IsDoubtfulDepth(usual, 32) || GLW_IsDoubtfulDepth(usual, 15) || GLW_IsDoubtfulDepth(safe, 8));
}

// Entries in the lower half have a ceiling of (128 + index) * 256, itself capped at 0xFE00. With a
// ramp full of 255, index 1 gives 129 * 256 = 0x8100 and index 127 would give 0xFF00 but is held
// at 0xFE00. From 128 on there is no ceiling, and 255 * 257 = 0xFFFF passes.
TEST_F(WindowDecisionTest, ClampsGammaRampsIntoWhatTheSystemAccepts) {
    GammaRamp ramp;
    ramp.fill(255);
    DeviceChannel channel = GLW_DeviceChannel(ramp);
    EXPECT_THAT((std::array{channel[0], channel[1], channel[126], channel[127], channel[128]}),
                ElementsAre(0x8000, 0x8100, 0xFE00, 0xFE00, 0xFFFF));

    std::iota(ramp.begin(), ramp.end(), 0);
    // A dip is levelled up to its neighbour, since a channel must not fall: 2 would give 0x0202
    // and becomes the 0x0909 of index 9, while index 11 keeps its own 0x0B0B.
    ramp[10] = 2;
    channel = GLW_DeviceChannel(ramp);
    EXPECT_THAT(std::span(channel).subspan(9, 3), ElementsAre(0x0909, 0x0909, 0x0B0B));
}

TEST_F(WindowDecisionTest, DistrustsFlatAndSaturatedDesktopRamps) {
    DeviceChannel linear;
    for (int index = 0; index < 256; ++index) linear[index] = static_cast<uint16_t>(index * 257);
    DeviceRamp ramp{linear, linear, linear};
    EXPECT_TRUE(GLW_VetDesktopRamp(ramp));
    EXPECT_EQ(ramp[0], linear);

    // One entry far too bright makes the ramp suspicious, and the whole of it is replaced by index
    // * 256. Hence blue, which was not touched, now ends at 255 * 256 = 0xFF00 and no longer at
    // 0xFFFF.
    ramp[0][181] = 0xFF00;
    EXPECT_TRUE(GLW_VetDesktopRamp(ramp));
    EXPECT_EQ(std::pair(ramp[0][181], ramp[2][255]), (std::pair<uint16_t, uint16_t>(181 * 256, 0xFF00)));

    // A last entry whose high byte is 0, like that of the first, gets the ramp refused instead of
    // replaced.
    ramp[2][255] = 0x00FF;
    EXPECT_FALSE(GLW_VetDesktopRamp(ramp));
    EXPECT_THAT(TakeOutput(), testing::ContainsRegex("suspicious gamma.*\n.*broken gamma"));
}

TEST(WindowPlacement, KeepsWindowsOnTheirMonitorAndSnapsThemToItsEdges) {
    // The monitor lies left of the origin and covers x from -1920 to 0 and y from 100 to 1180, so
    // negative positions are valid. A 640 by 480 window fits up to x = 0 - 640 = -640 and y = 1180
    // - 480 = 700. The window as tall as the monitor keeps its y of 150.
    const DesktopRect monitor{-1920, 100, 1920, 1080};
    EXPECT_EQ(GLW_PlaceOnMonitor({-1000, 300, 640, 480}, monitor), (DesktopPoint{-1000, 300}));
    EXPECT_EQ(GLW_PlaceOnMonitor({-100, 1100, 640, 480}, monitor), (DesktopPoint{-640, 700}));
    EXPECT_EQ(GLW_PlaceOnMonitor({-3000, 150, 640, 1080}, monitor), (DesktopPoint{-1920, 150}));

    // Distances of 8 and 10 snap, 11 does not. In the last case the right edge already touches 0,
    // but the left edge, 5 away, wins and moves the window.
    EXPECT_EQ(GLW_SnapToMonitor({-1912, 90, 640, 480}, monitor), (DesktopPoint{-1920, 100}));
    EXPECT_EQ(GLW_SnapToMonitor({-632, 692, 640, 480}, monitor), (DesktopPoint{-640, 700}));
    EXPECT_EQ(GLW_SnapToMonitor({-1909, 711, 640, 480}, monitor), (DesktopPoint{-1909, 711}));
    EXPECT_EQ(GLW_SnapToMonitor({-1915, 300, 1915, 480}, monitor), (DesktopPoint{-1920, 300}));
}

TEST(WindowPlacement, FindsTheDpiScaleAndThePointersArea) {
    // The scale is a percentage on which both axes must agree: 2560 / 1707 and 1440 / 960 both
    // round to 150. For 1280 by 1024 they give 200 and about 141, so there is no answer, as there
    // is none for equal sizes.
    EXPECT_EQ(GLW_DpiScale({0, 0, 1707, 960}, 2560, 1440), 150);
    EXPECT_EQ(GLW_DpiScale({0, 0, 2560, 1440}, 2560, 1440), std::nullopt);
    EXPECT_EQ(GLW_DpiScale({0, 0, 1280, 1024}, 2560, 1440), std::nullopt);

    // The bottom is cut from 1000 to 900, leaving a height of 300, but the left edge stays at
    // -100. The centre is that of the visible part: x between 0 and 300, y between 600 and 900.
    const MouseArea area = GLW_MouseArea({-100, 600, 400, 400}, {0, 0, 1280, 900});
    EXPECT_EQ(area.confinement, (DesktopRect{-100, 600, 400, 300}));
    EXPECT_EQ(area.center, (DesktopPoint{150, 750}));
}

TEST(WindowSituations, LeaveTheMouseAndTheDisplayToTheUserWhenThereIsSomewhereToGo) {
    // Rows three and four differ in the monitor count alone. With one monitor, an open console in
    // fullscreen leaves the mouse grabbed; with a second one the pointer is let go, and gamma and
    // display are kept.
    const struct {
        WindowSituation situation;
        bool wantsMouse, yieldsGamma, yieldsDisplay;
    } cases[]{
        {{.active = true}, true, true, false},
        {{.active = true, .consoleOpen = true}, false, true, false},
        {{.active = true, .fullscreen = true, .consoleOpen = true}, true, true, true},
        {{.active = true, .fullscreen = true, .monitorCount = 2, .consoleOpen = true}, false, false, false},
        {{.active = true, .minimized = true, .fullscreen = true, .monitorCount = 2}, false, true, false},
        {{.fullscreen = true, .captureNeedsWindow = true}, false, true, false},
    };
    for (const auto& [situation, wantsMouse, yieldsGamma, yieldsDisplay] : cases) {
        EXPECT_EQ(std::tuple(situation.wantsMouse(), situation.yieldsGamma(), situation.yieldsDisplay()),
                  std::tuple(wantsMouse, yieldsGamma, yieldsDisplay));
    }
}

}  // namespace

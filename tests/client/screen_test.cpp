// What a frame is composed of, flat drawing, and sizes.
#include "client/screen/screen.h"

#include "client/console/console.h"
#include "client/fixtures/client_test.h"
#include "client/input/key_events.h"
#include "client/modules/lifecycle.h"
#include "client/screen/debug_graph.h"
#include "client/screen/renderer.h"
#include "client/screen/video_modes.h"

namespace {

using testing::Contains;
using testing::FieldsAre;
using testing::FloatEq;

// Drives the screen code against a fake renderer and fake modules, then checks the pictures,
// renderer calls and module calls they recorded. Most tests set a window size, state or console
// variable, draw once and compare rectangles and colours in order of drawing. Recorded lists keep
// growing until they are cleared or taken, so indexes and counts depend on what was drawn before.
class ScreenTest : public ClientTest {
protected:
    // The client takes up the new size only when its modules are restarted; pictures drawn during
    // that restart are discarded.
    void resize(int width, int height) {
        fakeRenderer.width = width;
        fakeRenderer.height = height;
        CL_ResetModulesAndMemory();
        fakeRenderer.pictures.clear();
    }

    std::vector<DrawnPicture>& pictures = fakeRenderer.pictures;
};

TEST_F(ScreenTest, EachStateIsDrawnByItsOwner) {
    client.enterGame();
    const ModuleCall asked{UIVM_IS_FULLSCREEN};
    const ModuleCall refresh{UIVM_REFRESH, cls.realtime};
    const struct {
        clConnState_t state;
        std::size_t levelFrames;
        std::vector<ModuleCall> menuCalls;
    } CASES[] = {
        {CONNSTATE_DISCONNECTED, 0, {asked, {UIVM_SET_MENU, UIMENU_MAIN}}},
        {CONNSTATE_REQUESTING_CONNECT, 0, {asked, refresh, {UIVM_DRAW_CONNECT_SCREEN, 0}}},
        {CONNSTATE_LOADING, 1, {asked, refresh, {UIVM_DRAW_CONNECT_SCREEN, 1}}},
        {CONNSTATE_CINEMATIC, 0, {asked}},
        {CONNSTATE_IN_GAME, 1, {asked}},
    };
    for (const auto& each : CASES) {
        // Setting the state directly avoids a real connection; it remains CONNSTATE_IN_GAME for
        // the stereo part below.
        cls.state = each.state;
        SCR_DrawNextFrame();
        EXPECT_EQ(ui.takeCalls(), each.menuCalls) << each.state;
        EXPECT_EQ(cgame.takeCalls().size(), each.levelFrames) << each.state;
    }

    fakeRenderer.takeCalls();
    RunConsole("set r_anaglyphMode 1");
    Key_SetCaptureMask(KEYCAPTURE_UI);
    // Answering 1 to every call makes the menu claim the full screen, so the level is not drawn.
    // Anaglyph mode draws the frame once per eye but ends it only once.
    ui.onCall = [](const ModuleCall&) { return 1; };
    SCR_DrawNextFrame();
    EXPECT_THAT(ui.takeCalls(), ElementsAre(asked, refresh, asked, refresh));
    EXPECT_THAT(cgame.takeCalls(), IsEmpty());
    EXPECT_THAT(fakeRenderer.takeCalls(), ElementsAre("BeginFrame 1", "BeginFrame 2", "EndFrame"));
}

TEST_F(ScreenTest, AWideWindowIsBlackBehindTheMenu) {
    resize(1280, 720);
    SCR_DrawNextFrame();
    EXPECT_THAT(pictures.at(0), FieldsAre(FieldsAre(0, 0, 1280, 720), 0, 0, FakeRenderer::WHITE, COLOR_BLACK));
    // The 640x480 layout is scaled by the smaller ratio and centred. Here 720 / 480 = 1.5 makes it
    // 960 wide, leaving 160 on either side; for 1280x1024 the scale is 2, leaving 32 above and
    // below.
    EXPECT_EQ(std::tuple(cls.screenScale, cls.screenBiasX, cls.screenBiasY), std::tuple(1.5f, 160, 0));
    resize(1280, 1024);
    EXPECT_EQ(std::tuple(cls.screenScale, cls.screenBiasX, cls.screenBiasY), std::tuple(2, 0, 32));
}

TEST_F(ScreenTest, UpdatesWithinOneFrameReachTheDisplayOnceIn16Milliseconds) {
    SCR_DrawNextFrame();
    // The pauses add up: after the first update, 15 ms is too early, one more reaches 16 and is
    // shown, and another at the same moment is skipped.
    for (const auto& [pause, skipped] : {std::pair{0, false}, {15, true}, {1, false}, {0, true}}) {
        fakeRenderer.takeCalls();
        client.clock.advance(pause);
        SCR_UpdateScreen();
        EXPECT_EQ(fakeRenderer.takeCalls().at(0) == "SkipFrameBackEnd", skipped);
    }
    SCR_DrawNextFrame();
    EXPECT_THAT(fakeRenderer.takeCalls(), Not(Contains("SkipFrameBackEnd")));
}

TEST_F(PlayingClientTest, AModuleMayNestOneUpdateButNotTwo) {
    int nestings = 0;
    // Each call opens another update while nestings is above zero. The closing 1 in the list
    // proves that the error left no nesting count behind.
    cgame.onCall = [&](const ModuleCall&) { return nestings-- > 0 ? cgame.trap(cgameTrap_t::UpdateScreen) : 0; };
    for (const int wanted : {1, 2, 1}) {
        nestings = wanted;
        EXPECT_EQ(ErrorFrom([] { SCR_UpdateScreen(); }),
                  wanted == 1 ? std::nullopt : std::optional(DropError("SCR_UpdateScreen: recursively called")));
    }
}

TEST_F(ScreenTest, EscapesColourTheTextUnlessForcedAndShowOnlyWhenAsked) {
    const FloatRgba faint{1, 1, 1, 0.5f};
    // The escape takes no room and the space draws nothing, so "b" lands at 10 + 2 * 8 = 26. It
    // takes its colour from the escape but keeps the given alpha of 0.5.
    SCR_DrawSmallStringExt(10, 20, "a^B b^^", faint, false, false);
    EXPECT_EQ(fakeRenderer.text(), "ab^^");
    EXPECT_THAT(pictures[1].rect, FieldsAre(26, 20, 8, 16));
    EXPECT_THAT(pictures[1].color, ElementsAre(1, 0.26795f, 0, 0.5f));

    pictures.clear();
    SCR_DrawSmallStringExt(0, 0, "^1\xFF", faint, true, true);
    // Unlike the call before it, this function draws escapes and spaces as characters. The single
    // character after it lies wholly above the window and is left out.
    SCR_DrawSmallString(0, 0, " ^1");
    SCR_DrawSmallChar(0, -17, 'x');
    EXPECT_EQ(fakeRenderer.text(), "^1\xFF ^1");
    EXPECT_EQ(pictures[2].color, faint);
    EXPECT_EQ(pictures[5].color, COLOR_WHITE);
}

TEST_F(ScreenTest, BigTextIsStretchedOverTheWindowAboveItsShadow) {
    resize(1280, 720);
    SCR_DrawBigString(100, 200, "^2ab", 0.5f, false);
    EXPECT_EQ(fakeRenderer.text(), "abab");
    // Big text stretches each axis on its own, by 2 and 1.5, without the centring. The "b" starts
    // at (100 + 16) * 2 = 232 and 200 * 1.5 = 300; its shadow lies 2 units further each way, at
    // 236 and 303. All shadows come before the text.
    EXPECT_THAT(pictures[1],
                FieldsAre(FieldsAre(236, FloatEq(303), 32, FloatEq(24)), 0.125f, 0.375f, 1, FloatRgba{0, 0, 0, 0.5f}));
    EXPECT_THAT(pictures[3],
                FieldsAre(FieldsAre(232, FloatEq(300), 32, FloatEq(24)), 0.125f, 0.375f, 1, FloatRgba{0, 1, 0, 0.5f}));
}

TEST_F(ScreenTest, TheGraphScrollsAndWrapsAndNeedsAHeight) {
    RunConsole("debuggraph 1; graphshift -40; graphscale 2");
    // A column's height is value * 2 - 40, wrapped into the graph's 32 pixels. The newest value is
    // at the right edge: 39.75 gives 39, wrapped to 7; 4 gives -32, wrapped to 0; and 0 gives -40,
    // wrapped to 24.
    for (const float value : {0.0f, 4.0f, 39.75f}) SCR_DebugGraph(value);
    SCR_DrawDebugGraph();
    ASSERT_EQ(pictures.size(), 641u);
    EXPECT_THAT(pictures[0].rect, FieldsAre(0, 448, 640, 32));
    EXPECT_THAT(pictures[1].rect, FieldsAre(639, 473, 1, 7));
    EXPECT_THAT(pictures[2].rect, FieldsAre(638, 480, 1, 0));
    EXPECT_THAT(pictures[3].rect, FieldsAre(637, 456, 1, 24));

    RunConsole("graphheight 0");
    SCR_DrawDebugGraph();
    EXPECT_EQ(pictures.size(), 641u);
}

TEST_F(ScreenTest, CharactersGrowWithTheSurfaceAndNeverVanish) {
    const struct {
        const char* scale;
        int width, height;
        int charWidth, charHeight, bigSize;
    } CASES[] = {
        {"1", 1920, 1080, 8, 16, 16}, {"1", 2560, 1440, 10, 21, 21}, {"1", 3840, 2160, 16, 32, 32},
        {"0.1", 640, 480, 4, 8, 16},  {"99", 960, 480, 80, 160, 16}, {"1", 4, 4, 1, 1, 16},
    };
    for (const auto& each : CASES) {
        Cvar_ForceSet("con_scale", each.scale);
        resize(each.width, each.height);
        EXPECT_THAT(consoleFont, FieldsAre(each.charWidth, each.charHeight, each.bigSize, each.bigSize)) << each.width;
    }
}

TEST_F(ScreenTest, VideoModesComeFromTheTableTheDesktopOrTheVariables) {
    const auto mode = [](int width, int height, float aspect) {
        return testing::Optional(FieldsAre(width, height, aspect));
    };
    // The pixel aspect of 2 affects only the desktop and custom sizes: 800 / (400 * 2) = 1.
    Cvar_ForceSet("r_customPixelAspect", "2");
    // The text replaces the first number only if the last argument is true, so "13" is ignored
    // here. A desktop without a height falls back to 640x480.
    EXPECT_THAT(CL_LookupVideoMode(8, "13", 0, 0, false), mode(1280, 1024, 1.25f));
    EXPECT_THAT(CL_LookupVideoMode(8, "-2", 800, 400, true), mode(800, 400, 1));
    EXPECT_THAT(CL_LookupVideoMode(-2, "", 800, 0, true), mode(640, 480, 4.0f / 3));
    EXPECT_THAT(CL_LookupVideoMode(-1, "", 0, 0, false), mode(1600, 1024, 1600.0f / 2048));
    EXPECT_FALSE(CL_LookupVideoMode(25, "", 0, 0, false) || CL_LookupVideoMode(-3, "", 0, 0, false));
    EXPECT_THAT(RunConsole("modelist"), testing::AllOf(testing::StartsWith("\nMode  0: 320x240\n"),
                                                       testing::EndsWith("Mode 24: 4096x2160 (4K)\n\n")));
}

TEST_F(ScreenTest, TheRenderersMessagesAreColouredAndItsClockScaled) {
    for (const auto level : {PrintLevel::Normal, PrintLevel::Developer, PrintLevel::Warning, PrintLevel::Error}) {
        // The message must be printed as it stands, not used as a format. The developer level
        // prints nothing here, leaving three lines.
        fakeRenderer.services.Print(level, "%d\n");
    }
    EXPECT_EQ(TakeOutput(), "%d\n^3%d\n^1%d\n");
    RunConsole("timescale 0.5");
    EXPECT_EQ(fakeRenderer.services.Milliseconds(), client.clock.now() / 2);
}

}  // namespace

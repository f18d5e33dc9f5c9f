/*
 * Composes and shows a client frame, or a progress update from within a long one.
 * SCR_DrawNextFrame advances cls.framecount and goes through SCR_UpdateScreen, which modules can
 * also reach; that count and a timer tell it whether to ask the renderer to skip its back end.
 * Drawing runs from what cls.state calls for, through captured menus, to the console and the debug
 * graph. Until SCR_Init has run, an update returns at once.
 */
#include "client/screen/screen.h"

#include "base/number.h"
#include "base/scope_guard.h"
#include "client/cgame/module.h"
#include "client/connection/connection.h"
#include "client/console/console.h"
#include "client/film/cinematic.h"
#include "client/input/key_events.h"
#include "client/screen/debug_graph.h"
#include "client/screen/draw.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "filesystem/file.h"
#include "platform/system.h"

namespace {

// The outer update counts as 1 and one nested in it as 2; a third level raises the drop error.
constexpr int MAX_UPDATE_DEPTH = 2;
constexpr int32_t REPEATED_UPDATE_MSEC = 16;

bool screenInitialized = false;
int updateDepth = 0;
int32_t lastUpdateFrame = 0;
std::optional<int32_t> nextFullUpdate;

/// A module that reports on every file it loads would otherwise spend its time waiting for the display.
bool FollowsLastUpdateTooClosely() {
    // The exchange stores the current frame and compares the previous one in a single step. The
    // first update of a frame clears the timer and is drawn in full. The second sets the timer,
    // say at 1000 ms to 1016, so a third at 1010 is told to skip.
    if (std::exchange(lastUpdateFrame, cls.framecount) != cls.framecount) {
        nextFullUpdate.reset();
        return false;
    }
    const int32_t now = Sys_ElapsedMsec();
    // The sign of the wrapped difference keeps the order right when the millisecond clock
    // overflows.
    if (nextFullUpdate && WrappingSub(now, *nextFullUpdate) < 0) return true;
    nextFullUpdate = WrappingAdd(now, REPEATED_UPDATE_MSEC);
    return false;
}

/// The menus keep to 4:3, and nothing else would paint the sides of a wider window.
void BlackOutWideWindow() {
    const int64_t width = cls.glConfig.vidWidth;
    const int64_t height = cls.glConfig.vidHeight;
    // Cross-multiplied to compare the ratios without rounding: 1024x768 is exactly 4:3 and
    // returns, while 1920x1080 is wider and gets painted.
    if (width * VIRTUAL_SCREEN_HEIGHT <= height * VIRTUAL_SCREEN_WIDTH) return;
    re.SetDrawColor(&COLOR_BLACK);
    SCR_FillPixels({0, 0, static_cast<float>(width), static_cast<float>(height)});
    re.SetDrawColor(nullptr);
}

void DrawRecordingNote() {
    constexpr int SIZE = 8;
    constexpr int TOP = 20;
    if (!clConn.demorecording || clConn.spDemoRecording) return;
    const auto text =
        Formatted<128>("RECORDING %s: %ik", clConn.recordingShortName, FS_TellHandle(clConn.recordfile) / 1024);
    const int left = (VIRTUAL_SCREEN_WIDTH - static_cast<int>(text.length()) * SIZE) / 2;
    SCR_DrawShadowedString(left, TOP, SIZE, text, COLOR_WHITE, true, false);
}

void DrawConnectScreen(bool asOverlay) {
    CL_CallUI(UIVM_REFRESH, cls.realtime);
    CL_CallUI(UIVM_DRAW_CONNECT_SCREEN, asOverlay);
}

void DrawConnectionState(stereoFrame_t eye) {
    switch (cls.state) {
        case CONNSTATE_DISCONNECTED: return CL_ShowMainMenu();
        case CONNSTATE_REQUESTING_CHALLENGE:
        case CONNSTATE_REQUESTING_CONNECT:
        case CONNSTATE_CONNECTED: return DrawConnectScreen(false);
        case CONNSTATE_LOADING:
        // The game goes first because the connection screen is laid over it.
        case CONNSTATE_AWAITING_SNAPSHOT: CL_DrawCGameFrame(eye); return DrawConnectScreen(true);
        case CONNSTATE_IN_GAME: CL_DrawCGameFrame(eye); return DrawRecordingNote();
        case CONNSTATE_CINEMATIC: return SCR_DrawCinematic();
        default: Com_RaiseError(ERR_FATAL, "SCR_DrawScreenField: bad cls.state");
    }
}

void SCR_DrawScreenField(stereoFrame_t eye) {
    re.BeginFrame(eye);
    const bool menuHidesAll = CL_CallUI(UIVM_IS_FULLSCREEN) != 0;
    if (menuHidesAll || cls.state < CONNSTATE_LOADING) BlackOutWideWindow();
    if (!menuHidesAll) DrawConnectionState(eye);
    // Menus come after the state's own picture so that they lie on top of a running game.
    if (Key_IsCaptured(KEYCAPTURE_UI)) CL_CallUI(UIVM_REFRESH, cls.realtime);
    Con_DrawConsole();
    SCR_DrawDebugGraph();
}

bool IsStereo() { return cls.glConfig.stereoEnabled || Cvar_IntByName("r_anaglyphMode") != 0; }

void DrawAndShow() {
    if (IsStereo()) SCR_DrawScreenField(STEREO_LEFT);
    // Asked again: a module may have changed the variable, and the wrong eye is fatal to the renderer.
    SCR_DrawScreenField(IsStereo() ? STEREO_RIGHT : STEREO_CENTER);
    const FrameTimes times = re.EndFrame();
    if (!comVars.speeds->enabled()) return;
    com_timeFrontend = times.frontEndMsec;
    com_timeBackend = times.backEndMsec;
}

}  // namespace

void SCR_Init() {
    SCR_InitDebugGraph();
    // An update before the first counted frame ranks as a repeat, but with no timer set it is
    // still drawn in full.
    lastUpdateFrame = cls.framecount;
    nextFullUpdate.reset();
    screenInitialized = true;
}

void SCR_DrawNextFrame() {
    updateDepth = 0;  // A crash skips the guard that restores it.
    cls.framecount = WrappingAdd(cls.framecount, 1);
    SCR_UpdateScreen();
}

void SCR_UpdateScreen() {
    if (!screenInitialized) return;
    const bool skipped = FollowsLastUpdateTooClosely();
    const ScopedValue nested(updateDepth, updateDepth + 1);
    if (updateDepth > MAX_UPDATE_DEPTH) Com_RaiseError(ERR_DROP, "SCR_UpdateScreen: recursively called");
    if (!uiVM) return;
    // Drawing goes on after this, so the modules get their calls even in a skipped update.
    if (skipped) re.SkipFrameBackEnd();
    DrawAndShow();
}

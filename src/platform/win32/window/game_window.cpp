// Making the game window in a video mode, and taking it down.

#include "platform/win32/window/game_window.h"

#include <algorithm>

#include "api/keys.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "platform/system.h"
#include "platform/win32/crash.h"
#include "platform/win32/messages.h"
#include "platform/win32/window/context.h"
#include "platform/win32/window/display_mode.h"
#include "platform/win32/window/gamma.h"
#include "platform/win32/window/monitor.h"
#include "platform/window/native.h"
#include "platform/window/variables.h"

namespace {

constexpr const char* WINDOW_CLASS = ENGINE_NAME.data();

/// Without a system menu a pop-up passes for a tooltip under Wine, and cannot keep the focus.
constexpr DWORD COMMON_STYLE = WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr DWORD BARE_STYLE = COMMON_STYLE | WS_POPUP;
constexpr DWORD FRAMED_STYLE = COMMON_STYLE | WS_CAPTION;

/// No desktop reaches this far, and sums of such coordinates cannot overflow.
constexpr int MAX_COORDINATE = 1 << 20;

// The shape of the window, not the mode of the display. `ShapeWindow` sets it and
// `DestroyGameWindow` clears it.
bool isFullscreen = false;
bool isBorderless = false;

// Limits sizes as well as positions. The largest right edge is 1048576 + 1048576 = 2097152, well
// within an int.
DesktopRect AtConfiguredPosition(int width, int height) {
    const auto limit = [](int value) { return std::clamp(value, -MAX_COORDINATE, MAX_COORDINATE); };
    return {limit(windowVars.xPos->integer), limit(windowVars.yPos->integer), limit(width), limit(height)};
}

void RestoreDisplayAfterCrash() {
    GLW_RestoreGamma();
    // A fullscreen window would otherwise go on covering the desktop.
    if (isFullscreen) ShowWindow(GameWindow(), SW_HIDE);
}

void RegisterWindowClass() {
    static bool registered = false;
    if (registered) return;
    // CS_OWNDC gives the window one device context for its whole life, so its pixel format and
    // OpenGL context can stay attached to it.
    const WNDCLASSA description{.style = CS_OWNDC,
                                .lpfnWndProc = GuardedWindowProc<GLW_WndProc>,
                                .hInstance = GetModuleHandleA(nullptr),
                                .hIcon = LoadIconA(nullptr, IDI_APPLICATION),
                                .hCursor = LoadCursorA(nullptr, IDC_ARROW),
                                .lpszClassName = WINDOW_CLASS};
    registered = RegisterClassA(&description) != 0;
    if (!registered) Com_RaiseError(ERR_FATAL, "%s: could not register window class", "GLW_CreateWindow");
}

DesktopRect OuterRectFor(const VideoMode& mode, DWORD style, bool fullscreen) {
    RECT framed = ToNative(AtConfiguredPosition(mode.width, mode.height));
    AdjustWindowRect(&framed, style, FALSE);
    // Only the size is taken from the framed rectangle, and the configured position stays the
    // outer corner. If a frame adds 8 pixels at the sides and bottom and 31 on top, 640x480 at
    // 100,100 becomes 656x519, still at 100,100 and not at 92,69. `OnMoveOrSize` stores the outer
    // corner too, so the window does not creep with each restart.
    const DesktopRect outer = AtConfiguredPosition(FromNative(framed).width, FromNative(framed).height);
    const DesktopRect& monitor = GLW_Monitor().extent;
    const DesktopPoint origin = fullscreen ? monitor.origin() : GLW_PlaceOnMonitor(outer, monitor);
    return {origin.x, origin.y, outer.width, outer.height};
}

/// Creates the window, or gives the one that exists its new frame and size.
void ShapeWindow(const VideoMode& mode, bool fullscreen, glDriverConfig_t& config) {
    // Both flags must be set before the window is touched, because creating or resizing it sends
    // messages at once, and their handlers read these flags through `GLW_Situation` and
    // `GLW_IsBorderless`.
    isFullscreen = fullscreen;
    isBorderless = !fullscreen && windowVars.noBorder->enabled();
    const DWORD style = fullscreen || isBorderless ? BARE_STYLE : FRAMED_STYLE;
    const DesktopRect outer = OuterRectFor(mode, style, fullscreen);
    if (GameWindow()) {
        // A new style shows only after the frame is recalculated, which SWP_FRAMECHANGED asks for
        // in the next call.
        SetWindowLongA(GameWindow(), GWL_STYLE, static_cast<LONG>(style));
        SetWindowPos(GameWindow(), nullptr, outer.x, outer.y, outer.width, outer.height,
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (!CreateWindowExA(0, WINDOW_CLASS, com_gameWindowTitle.c_str(), style, outer.x, outer.y, outer.width,
                                outer.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {
        Com_RaiseError(ERR_FATAL, "GLW_CreateWindow() - Couldn't create window");
    }
    windowErrors.rethrow();

    RECT client{};
    GetClientRect(GameWindow(), &client);  // The system may have refused the size.
    // A client rectangle starts at 0,0, so its right and bottom edges are the width and height.
    config.vidWidth = client.right;
    config.vidHeight = client.bottom;
    config.windowAspect = mode.aspect;
}

void DestroyGameWindow() {
    isFullscreen = false;  // Losing the focus on the way out must not minimise it.
    // WM_DESTROY is handled before this returns, so `OnDestroy` has already stopped the keyboard.
    if (GameWindow()) DestroyWindow(GameWindow());
    sysWindowState.mainWindow = nullptr;
}

bool GLW_CreateWindow(const VideoMode& mode, int colorBits, bool fullscreen, glDriverConfig_t& config) {
    RegisterWindowClass();
    crashHooks.restoreDisplay = RestoreDisplayAfterCrash;
    // `GLW_SetVideoMode` has looked for the monitor already, but a switch to fullscreen may have
    // changed its extent since, and now the real size of the window is known.
    GLW_UpdateMonitor(AtConfiguredPosition(mode.width, mode.height));
    if (GameWindow()) {
        Com_Print("...window already present, CreateWindowEx skipped\n");
        if (fullscreen != isFullscreen) ShapeWindow(mode, fullscreen, config);
    } else {
        ShapeWindow(mode, fullscreen, config);
        const DesktopRect outer = OuterRect(GameWindow());
        Com_Print("...created window@%d,%d (%dx%d)\n", outer.x, outer.y, outer.width, outer.height);
    }
    // A depth of 0 stands for the monitor's own, so on a 32-bit desktop the context is asked for
    // with 32.
    if (GLW_CreateContext(colorBits != 0 ? colorBits : GLW_Monitor().colorBits, fullscreen, config)) return true;
    // A failure takes the window down as well, so that another attempt starts with a new one. The
    // context goes first because it is tied to the window's device context.
    GLW_DestroyContext();
    DestroyGameWindow();
    return false;
}

bool UserAcceptsDepth() {
    return MessageBoxA(nullptr,
                       "It is highly unlikely that a correct\nwindowed display can be initialized with\n"
                       "the current desktop display depth.  Select\n'OK' to try anyway.  Press 'Cancel' if you\n"
                       "have a 3Dfx Voodoo, Voodoo-2, or Voodoo Rush\n3D accelerator installed, or if you otherwise\n"
                       "wish to quit.",
                       "Low Desktop Color Depth", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

}  // namespace

ModeResult GLW_SetVideoMode(const ModeRequest& request, glDriverConfig_t& config) {
    GLW_UpdateMonitor(AtConfiguredPosition(320, 240));
    GLW_SaveDesktopModeOnce();
    const Monitor& monitor = GLW_Monitor();
    const auto mode = GLW_ResolveMode(request, monitor.extent.width, monitor.extent.height);
    if (!mode || (GLW_IsDoubtfulDepth(request, monitor.colorBits) && !UserAcceptsDepth())) return ModeResult::Failed;

    // The desktop's mode must be back before the window is placed, or it would be laid out for the
    // fullscreen size.
    if (!request.fullscreen) GLW_LeaveFullscreenMode();
    // A refused fullscreen mode is not an error. The same size is opened as a window, and the
    // caller learns of it through `WindowedInstead`.
    const bool fullscreen = request.fullscreen && GLW_EnterFullscreenMode(*mode, request.colorBits);
    if (!GLW_CreateWindow(*mode, request.colorBits, fullscreen, config)) {
        GLW_LeaveFullscreenMode();
        return ModeResult::Failed;
    }
    // Read back from the display, since the mode in force may be a higher one than was asked for.
    // If the reading fails, `config` keeps its earlier values.
    if (const auto current = GLW_CurrentDisplayMode()) {
        config.displayFrequency = static_cast<int32_t>(current->dmDisplayFrequency);
        config.colorBits = static_cast<int32_t>(current->dmBitsPerPel);
    }
    config.isFullscreen = fullscreen;
    return fullscreen == request.fullscreen ? ModeResult::Ok : ModeResult::WindowedInstead;
}

void GLW_ShowWindow() {
    // A late change of focus that was meant for the console window would minimise a fullscreen game.
    Sys_PumpMessages();
    ShowWindow(GameWindow(), SW_SHOW);
    SetForegroundWindow(GameWindow());
    SetFocus(GameWindow());
}

// Undoes the setup in reverse: the gamma ramp, the context, the window, and last the display mode.
// Each step copes with having nothing to undo, so this may be called with no window open.
void GLW_CloseWindow() {
    GLW_EndGamma();
    GLW_DestroyContext();
    if (GameWindow()) Com_Print("...destroying window\n");
    DestroyGameWindow();
    GLW_LeaveFullscreenMode();
}

WindowSituation GLW_Situation() {
    return {.active = sysWindowState.windowActive,
            .minimized = sysWindowState.windowMinimized,
            .fullscreen = isFullscreen,
            .monitorCount = GLW_Monitor().count,
            .consoleOpen = (windowHooks.keyCaptureMask() & KEYCAPTURE_CONSOLE) != 0,
            .captureNeedsWindow = windowHooks.isCapturingVideo() && !windowHooks.isRendererUsingFramebuffer()};
}

bool GLW_IsBorderless() { return isBorderless; }

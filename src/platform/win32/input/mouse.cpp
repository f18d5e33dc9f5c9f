/*
 * Picks one mouse source and turns its reports into motion, button and wheel events. IN_Initialize
 * chooses the source, each IN_PollMouse then grabs or releases the mouse to suit the window's
 * situation, and IN_HandleMouseMessage takes what arrives in between. Apart from the wheel,
 * messages count only while the mouse is grabbed. With `in_lagged`, motion from raw input or the
 * pointer waits for the poll and is not queued as its message comes in.
 */
#include "platform/win32/input/mouse.h"

#include <windowsx.h>

#include "core/command.h"
#include "core/cvar.h"
#include "core/error.h"
#include "platform/input.h"
#include "platform/input/mouse_events.h"
#include "platform/system.h"
#include "platform/win32/input/direct_input.h"
#include "platform/win32/input/keyboard.h"
#include "platform/win32/input/raw_input.h"
#include "platform/win32/messages.h"
#include "platform/win32/window/activation.h"
#include "platform/win32/window/game_window.h"
#include "platform/win32/window/monitor.h"

namespace {

enum class MouseSource { None, RawInput, DirectInput, Messages };

/// The values of `in_mouse`.
constexpr int MOUSE_OFF = 0;
constexpr int MOUSE_BY_MESSAGES = -1;

cvar_t* in_mouse;
cvar_t* in_nograb;
cvar_t* in_lagged;
cvar_t* in_logitechbug;
cvar_t* in_minimize;

constexpr CvarDefinition VARIABLES[]{
    {&in_mouse, "in_mouse", "1", CVAR_ARCHIVE | CVAR_LATCHED, IntRange("-1", "1"),
     "Mouse data input source:\n  0 - disable mouse input\n  1 - di/raw mouse\n -1 - win32 mouse"},
    {&in_nograb, "in_nograb", "0"},
    {&in_lagged,
     "in_lagged",
     "0",
     0,
     {},
     "Mouse movement processing order:\n 0 - before rendering\n 1 - before framerate limiter"},
    {&in_logitechbug, "in_logitechbug", "0", CVAR_SETTING},
    {&in_minimize, "in_minimize", "", CVAR_ARCHIVE | CVAR_LATCHED},
};

MouseSource source = MouseSource::None;
bool grabbed = false;
MouseArea area;
DesktopPoint clientOrigin;
// The screen position from which the next motion is measured.
DesktopPoint lastPosition;
uint32_t reportedButtons = 0;
DesktopPoint heldRawMotion;  // Waits for the next poll, with `in_lagged`.

// Tests the variable too, so `in_nograb` works at once and not only after the next poll has
// released the mouse.
bool IN_MouseGrabbed() { return grabbed && !in_nograb->enabled(); }

MouseSource FallBackToMessages() {
    Com_DevPrint("Falling back to Win32 mouse support...\n");
    return MouseSource::Messages;
}

MouseSource IN_SelectMouseSource() {
    if (in_mouse->integer == MOUSE_OFF) {
        Com_DevPrint("Mouse control not active.\n");
        return MouseSource::None;
    }
    if (in_mouse->integer == MOUSE_BY_MESSAGES) {
        Com_DevPrint("Skipping check for Raw/DirectInput\n");
        return MouseSource::Messages;
    }
    // DirectInput is opened for the game window, so the window has to exist by now.
    if (!GameWindow()) Com_RaiseError(ERR_FATAL, "No window for mouse init");
    if (IN_StartRawInput()) return MouseSource::RawInput;
    return IN_StartDirectInput() ? MouseSource::DirectInput : FallBackToMessages();
}

void CenterPointer() {
    SetCursorPos(area.center.x, area.center.y);
    // Has to follow the pointer, or the jump to the centre would be taken for motion by the
    // player.
    lastPosition = area.center;
}

void GrabMouse() {
    // Leaves `grabbed` false, so this poll queues no motion and the next one tries again.
    if (source == MouseSource::RawInput && !IN_RegisterRawMouse()) return;
    if (source == MouseSource::DirectInput && !IN_AcquireDirectInput()) {
        source = FallBackToMessages();
        // Makes the setting agree with the source now in use.
        Cvar_ForceSetInt(in_mouse->name, MOUSE_BY_MESSAGES);
    }
    // Set before the rectangle is updated, because IN_UpdateMouseRect confines the pointer only
    // while this is true. Centring comes after that, as it needs the new area.
    grabbed = true;
    IN_UpdateMouseRect();
    CenterPointer();
    SetCapture(GameWindow());
    while (ShowCursor(FALSE) >= 0) continue;
}

// Undoes GrabMouse, and does nothing when the mouse is not grabbed. ShowCursor keeps a count and
// shows the pointer at 0 or above, so both functions loop until the count has crossed that line.
void IN_ReleaseMouse() {
    if (!std::exchange(grabbed, false)) return;
    // The next grab then starts clean: it does not compare with old buttons or replay motion from
    // before the release.
    reportedButtons = 0;
    heldRawMotion = {};
    if (source == MouseSource::RawInput) IN_UnregisterRawMouse();
    if (source == MouseSource::DirectInput) IN_UnacquireDirectInput();
    if (!sysWindowState.windowMinimized) CenterPointer();
    ReleaseCapture();
    ClipCursor(nullptr);
    while (ShowCursor(TRUE) < 0) continue;
}

/// Without `in_lagged` the messages have reported it already.
DesktopPoint TakePointerMotion() {
    POINT pointer{};
    if (in_lagged->enabled() && GetCursorPos(&pointer)) lastPosition = {pointer.x, pointer.y};
    // With the centre at (640, 480), a pointer at (650, 475) has moved by (10, -5).
    const DesktopPoint motion = lastPosition - area.center;
    // Done without `in_lagged` as well: a pointer left to drift would stop at the edge of its
    // confinement, and motion would stop with it.
    if (motion != DesktopPoint{}) CenterPointer();
    return in_lagged->enabled() ? motion : DesktopPoint{};
}

DesktopPoint TakeMotion() {
    if (source == MouseSource::DirectInput) return IN_ReadDirectInput();
    return source == MouseSource::RawInput ? std::exchange(heldRawMotion, {}) : TakePointerMotion();
}

void IN_RawInputEvent(HRAWINPUT input) {
    const auto mouse = IN_ReadRawMouse(input);
    if (!mouse) return;
    const DesktopPoint motion{mouse->lLastX, mouse->lLastY};
    if (in_lagged->enabled()) {
        // Several reports can arrive between two polls, so they are added up: (3, 0) and (2, -1)
        // are taken as (5, -1).
        heldRawMotion = heldRawMotion + motion;
    } else {
        IN_QueueMotion(Sys_MessageTime(), motion);
    }
    // Buttons and the wheel are queued at once, even while motion is held back.
    IN_QueueButtonTransitions(Sys_MessageTime(), mouse->usButtonFlags);
    if (mouse->usButtonFlags & RI_MOUSE_WHEEL) {
        // The field is unsigned but holds a signed amount: 0xFF88 has to become -120.
        IN_QueueWheelNotches(Sys_MessageTime(), IN_StartedNotches(static_cast<int16_t>(mouse->usButtonData)));
    }
}

uint32_t HeldButtons(WPARAM keyState) {
    uint32_t buttons = 0;
    // Packs the scattered message flags into consecutive bits, in the order of this list: left and
    // middle together give 1 + 4 = 5.
    for (uint32_t bit = 1; const WPARAM button : {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2}) {
        if (keyState & button) buttons |= bit;
        bit <<= 1;
    }
    return buttons;
}

void IN_Win32MouseEvent(DesktopPoint inWindow, uint32_t buttons) {
    const DesktopPoint position = clientOrigin + inWindow;
    // From (640, 480) to (645, 478) queues (5, -2). The message that follows a centring finds
    // `lastPosition` already there and so adds no motion. With `in_lagged` the position is left
    // for the poll to measure.
    if (!in_lagged->enabled()) IN_QueueMotion(Sys_MessageTime(), position - std::exchange(lastPosition, position));
    IN_QueueButtonChanges(Sys_MessageTime(), std::exchange(reportedButtons, buttons), buttons);
}

/// The devices report the wheel themselves, except while the console has made them let go.
bool OnWheelMessage(int wheelUnits) {
    const WindowSituation situation = GLW_Situation();
    if (source == MouseSource::None) return false;
    if (source != MouseSource::Messages && (situation.coversDesktop() || !situation.consoleOpen)) return false;
    const auto queue = in_logitechbug->enabled() ? IN_QueueAlternatingWheel : IN_QueueWheelNotches;
    // Keeps whole notches only, with their sign.
    queue(Sys_MessageTime(), wheelUnits / WHEEL_NOTCH);
    return true;
}

void IN_Minimize_f() {
    if (GLW_Situation().mayMinimize()) GLW_Minimize();
}

void IN_Restart_f() {
    IN_ShutdownInput();
    IN_Initialize();
}

constexpr CommandDefinition COMMANDS[]{{"minimize", IN_Minimize_f}, {"in_restart", IN_Restart_f}};

}  // namespace

void IN_Initialize() {
    Cvar_Register(VARIABLES);
    Cmd_AddCommands(COMMANDS);
    IN_SetHotkey(IN_ParseMinimizeHotkey(*in_minimize));

    Com_DevPrint("\n------- Input Initialization -------\n");
    source = IN_SelectMouseSource();
    Com_DevPrint("------------------------------------\n");
    in_mouse->modified = false;
}

void IN_ShutdownInput() {
    // The order matters: releasing looks at `source` to know which device to let go, and
    // unacquires the DirectInput mouse, which must still exist then.
    IN_ReleaseMouse();
    IN_StopDirectInput();
    source = MouseSource::None;
    Cmd_DeleteCommands(COMMANDS);
}

void IN_PollMouse() {
    if (source == MouseSource::None) return;
    // Centring the pointer would lose the way that it went while the last frame was drawn.
    if (source == MouseSource::Messages) Sys_PumpMessages();
    // Runs on each such poll, which costs little because a second release returns at once.
    if (!GLW_Situation().wantsMouse() || in_nograb->enabled()) return IN_ReleaseMouse();
    if (!grabbed) GrabMouse();
    IN_InstallKeyboardHook();
    // Tested again because GrabMouse can fail.
    if (grabbed) IN_QueueMotion(0, TakeMotion());
}

void IN_OnActivate(bool active) {
    // Nothing is grabbed on activation; the next poll does that if the window wants the mouse.
    if (!active) IN_ReleaseMouse();
}

void IN_UpdateMouseRect() {
    RECT client{};
    GetClientRect(GameWindow(), &client);
    POINT origin{};
    ClientToScreen(GameWindow(), &origin);
    clientOrigin = {origin.x, origin.y};
    // A client rectangle starts at (0, 0), so its right and bottom are its width and height.
    const DesktopRect inside{origin.x, origin.y, client.right, client.bottom};
    // A minimised window has an empty client area, so the outer rectangle stands in for it.
    area = GLW_MouseArea(IsRectEmpty(&client) ? OuterRect(GameWindow()) : inside, GLW_Monitor().workArea);

    const RECT confinement = ToNative(area.confinement);
    // An inactive window must not confine the pointer that other programs are using.
    if (grabbed && sysWindowState.windowActive) ClipCursor(&confinement);
}

bool IN_HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Comes before the grab test, since the wheel has to scroll the console while the mouse is
    // released.
    if (message == WM_MOUSEWHEEL) return OnWheelMessage(GET_WHEEL_DELTA_WPARAM(wParam));
    if (!IN_MouseGrabbed()) return false;
    // Goes on to return false below, so the system still gets the message and can clean up after
    // it.
    if (message == WM_INPUT && source == MouseSource::RawInput) IN_RawInputEvent(reinterpret_cast<HRAWINPUT>(lParam));
    if (message < WM_MOUSEFIRST || message > WM_XBUTTONUP || source != MouseSource::Messages) return false;
    // These macros keep the sign: with the mouse captured, a position left of or above the client
    // area is negative.
    IN_Win32MouseEvent({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, HeldButtons(wParam));
    return true;
}

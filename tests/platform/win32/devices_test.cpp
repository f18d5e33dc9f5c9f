// The window procedure and the input devices, driven through the system's own input queue.

#include <windows.h>

#include "../queued_events.h"
#include "../window_test.h"
#include "api/keys.h"
#include "core/command.h"
#include "core/print.h"
#include "platform/clipboard.h"
#include "platform/input.h"
#include "platform/input/mouse_events.h"
#include "platform/system.h"
#include "platform/win32/input/direct_input.h"
#include "platform/win32/window/game_window.h"

namespace {

using testing::HasSubstr;

// Opens the real game window and plays keys, mouse movements and window messages into Windows,
// then checks what the engine queued, printed or changed. Open puts the hooks in place, applies
// the settings, starts the window and waits until it has the foreground, because simulated input
// goes to the foreground window. Input arrives with a delay, so the tests pump messages until an
// expected last event shows up and compare the whole text then. The two counters here are globals
// because the hooks that use them capture nothing.
int captureMask = 0;
int releases = 0;

// Waits up to 1000 times 10 ms, less when messages keep arriving. The condition is called once
// more after it has come true, so it must bear repeating and stay true.
bool Eventually(FunctionRef<bool()> condition) {
    for (int tries = 0; tries < 1000 && !condition(); ++tries) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Sys_PumpMessages();
    }
    return condition();
}

/// Gathers events, polling as the main loop does, until `last` is among them.
std::string EventsUntil(std::string_view last) {
    // The search covers the text gathered so far, not the latest batch, and on a timeout that text
    // is still returned, so that a failed comparison shows what did arrive.
    std::string all;
    Eventually([&] {
        IN_PollMouse();
        if (const std::string events = TakeEvents(); !events.empty()) all += (all.empty() ? "" : " ") + events;
        return all.find(last) != std::string::npos;
    });
    return all;
}

void Press(BYTE virtualKey, bool down) {
    // Both Ctrl keys share a scan code, and the extended flag is what marks the right one.
    const DWORD flags = (down ? 0 : KEYEVENTF_KEYUP) | (virtualKey == VK_RCONTROL ? KEYEVENTF_EXTENDEDKEY : 0);
    keybd_event(virtualKey, static_cast<BYTE>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)), flags, 0);
}

/// Presses the keys in order, and releases them in reverse.
void Chord(std::vector<BYTE> keys) {
    for (const BYTE key : keys) Press(key, true);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) Press(*key, false);
}

void Mouse(DWORD flags, int dx = 0, int dy = 0, int data = 0) { mouse_event(flags, dx, dy, data, 0); }

bool IsPointerHidden() {
    // ShowCursor returns the new display count, and the pointer is visible from 0 up. A hidden
    // pointer at -1 gives 0 here, a visible one at 0 gives 1; the second call restores the count.
    const int count = ShowCursor(TRUE);
    ShowCursor(FALSE);
    return count <= 0;
}

class DeviceTest : public WindowTest {
protected:
    void Open(std::string_view settings = "") {
        captureMask = 0;
        windowHooks.keyCaptureMask = [] { return captureMask; };
        windowHooks.releaseAllKeys = [] { ++releases; };
        RunConsole(settings);
        GLW_RegisterVariables();
        GLW_StartOpenGL(config);
        ASSERT_TRUE(Eventually([] { return sysWindowState.windowActive && GetForegroundWindow() == GameWindow(); }));
        // Polling once lets the mouse settle into its state, and the events left over from
        // starting are thrown away, so that a test sees its own input alone.
        IN_PollMouse();
        TakeEvents();
    }
};

TEST_F(DeviceTest, KeysArriveAsKeysAndCharactersAndTheSystemsKeysAreTaken) {
    Open("set in_mouse 0");
    // The key is reported as 119, a lower-case w, and the character as 87, the capital that Shift
    // makes of it.
    Chord({VK_SHIFT, 'W'});
    EXPECT_EQ(EventsUntil("-138"), "+138 +119 '87 -119 -138");
    // The console key must produce no character, or it would be typed into the console that it
    // opens.
    Chord({VK_OEM_3});
    EXPECT_EQ(EventsUntil("-269"), "+269 -269");
    Chord({VK_LWIN});
    Chord({VK_SNAPSHOT});
    EXPECT_EQ(EventsUntil("-237"), "+233 -233 +237 -237");
}

TEST_F(DeviceTest, AltEnterAndClosingGoThroughTheCommandBuffer) {
    Open("set in_mouse 0");
    // Lines that reach this hook are printed in brackets, which makes the buffered commands
    // visible in the output.
    commandHooks.forwardToServer = [](std::string_view line) { Com_Print("[%s]", line); };
    Cvar_ForceSet("cl_running", "1");
    Chord({VK_CONTROL, VK_RETURN});
    EXPECT_THAT(EventsUntil("-137"), HasSubstr("+13 "));
    EXPECT_EQ(Cvar_IntByName("r_fullscreen"), 0);

    Chord({VK_MENU, VK_RETURN});
    EXPECT_THAT(EventsUntil("-136"), testing::Not(HasSubstr("+13 ")));
    EXPECT_EQ(Cvar_IntByName("r_fullscreen"), 1);
    SendMessageA(GameWindow(), WM_CLOSE, 0, 0);
    // The commands wait in the buffer until the console runs. Closing therefore asks for "quit"
    // and leaves the window standing.
    EXPECT_EQ(RunConsole(""), "[vid_restart][quit]");
    EXPECT_TRUE(IsWindow(GameWindow()));
}

class MouseSourceTest : public DeviceTest, public testing::WithParamInterface<const char*> {};

TEST_P(MouseSourceTest, ReportsMotionButtonsAndWheelOnlyWhileGrabbed) {
    Open(GetParam());
    EXPECT_TRUE(IsPointerHidden());
    Mouse(MOUSEEVENTF_MOVE, 3, -2);
    EXPECT_EQ(EventsUntil(","), "3,-2");
    for (const DWORD flags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) Mouse(flags);
    for (const DWORD flags : {MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP}) Mouse(flags, 0, 0, XBUTTON2);
    Mouse(MOUSEEVENTF_WHEEL, 0, 0, -WHEEL_NOTCH);
    EXPECT_EQ(EventsUntil("-183"), "+178 -178 +182 -182 +183 -183");

    // An open console releases the mouse. The motion is sent before the wheel, so if it were still
    // reported it would stand in front of "+184"; the wheel goes on working, to scroll the
    // console.
    captureMask = KEYCAPTURE_CONSOLE;
    IN_PollMouse();
    EXPECT_FALSE(IsPointerHidden());
    Mouse(MOUSEEVENTF_MOVE, 3, -2);
    Mouse(MOUSEEVENTF_WHEEL, 0, 0, WHEEL_NOTCH);
    EXPECT_EQ(EventsUntil("-184"), "+184 -184");
}

INSTANTIATE_TEST_SUITE_P(Settings, MouseSourceTest,
                         testing::Values("set in_mouse 1", "set in_mouse 1; set in_lagged 1", "set in_mouse -1",
                                         "set in_mouse -1; set in_lagged 1"));

TEST_F(DeviceTest, AMouseThatIsOffIsSilentUntilInputRestarts) {
    Open("set in_mouse 0");
    captureMask = KEYCAPTURE_CONSOLE;
    Mouse(MOUSEEVENTF_MOVE, 3, -2);
    Mouse(MOUSEEVENTF_WHEEL, 0, 0, WHEEL_NOTCH);
    // Shift serves as a marker: once its release has arrived, mouse events sent before it would
    // have shown up too.
    Chord({VK_SHIFT});
    EXPECT_EQ(EventsUntil("-138"), "+138 -138");

    captureMask = 0;
    // Turning the mouse on takes a restart of the input, while in_nograb is noticed at the next
    // poll.
    RunConsole("in_mouse 1; in_restart");
    IN_PollMouse();
    EXPECT_TRUE(IsPointerHidden());
    RunConsole("in_nograb 1");
    IN_PollMouse();
    EXPECT_FALSE(IsPointerHidden());
}

TEST_F(DeviceTest, DirectInputReportsOnTheEnginesClock) {
    Open("set in_mouse 0");
    ASSERT_TRUE(IN_StartDirectInput() && IN_AcquireDirectInput());
    const int32_t before = Sys_ElapsedMsec();
    Mouse(MOUSEEVENTF_MOVE, 3, -2);
    Mouse(MOUSEEVENTF_RIGHTDOWN);
    Mouse(MOUSEEVENTF_RIGHTUP);

    // Static because the hook is a lambda without captures. A release is stored as the negated
    // key, so one number holds both key and direction.
    static std::vector<std::pair<int, int32_t>> presses;
    eventHooks.key = [](int key, bool down, int32_t time) { presses.emplace_back(down ? key : -key, time); };
    DesktopPoint motion;
    ASSERT_TRUE(Eventually([&] {
        // Motion may come in several portions and is summed until both button events are there.
        motion = motion + IN_ReadDirectInput();
        Com_EventLoop();
        return presses.size() >= 2;
    }));
    EXPECT_EQ(motion, (DesktopPoint{3, -2}));
    EXPECT_EQ(std::pair(presses[0].first, presses[1].first), std::pair(+K_MOUSE2, -K_MOUSE2));
    constexpr int CLOCK_GRAIN = 100;
    // The time stamp must lie between the moment before the input and now, give or take 100 ms,
    // which fails if the device's own clock is passed on unconverted.
    EXPECT_THAT(presses[0].second,
                testing::AllOf(testing::Ge(before - CLOCK_GRAIN), testing::Le(Sys_ElapsedMsec() + CLOCK_GRAIN)));
    IN_UnacquireDirectInput();
}

TEST_F(DeviceTest, TheHotkeyMinimisesOnlyFromItsOwnSideAndNotUnderACapture) {
    Open("set in_minimize \"lctrl m\"");
    // The message is the same for both sides; what differs is the Ctrl key held down while it is
    // handled.
    const auto fireHotkey = [](BYTE control) {
        Press(control, true);
        SendMessageA(GameWindow(), WM_HOTKEY, 0, 0);
        Press(control, false);
    };
    // Windows refuses a combination that is already registered, so the failure proves that the
    // window holds it.
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL, 'M')) << "the window should hold this key";
    fireHotkey(VK_RCONTROL);
    // During a capture the hotkey, the console command and the system menu must all leave the
    // window open.
    windowHooks.isCapturingVideo = [] { return true; };
    fireHotkey(VK_LCONTROL);
    RunConsole("minimize");
    SendMessageA(GameWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsIconic(GameWindow()));

    // The capture is still on, but with a renderer that draws to a framebuffer it no longer
    // prevents minimising. The same hotkey then brings the window back.
    windowHooks.isRendererUsingFramebuffer = [] { return true; };
    fireHotkey(VK_LCONTROL);
    EXPECT_TRUE(Eventually([] { return sysWindowState.windowMinimized; }));
    IN_PollMouse();
    EXPECT_FALSE(IsPointerHidden());

    fireHotkey(VK_LCONTROL);
    EXPECT_TRUE(Eventually([] { return !sysWindowState.windowMinimized && sysWindowState.windowActive; }));
}

TEST_F(DeviceTest, LosingTheFocusLetsGoOfKeysAndMouse) {
    Open();
    // Reset after Open, since starting the window may already have released keys.
    releases = 0;
    SendMessageA(GameWindow(), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(sysWindowState.windowActive || IsPointerHidden());
}

TEST_F(DeviceTest, ABorderlessWindowSnapsAndRemembersItsPlace) {
    Open("set in_mouse 0; set r_noborder 1; set vid_xpos 100; set vid_ypos 100");
    EXPECT_EQ(OuterRect(GameWindow()), (DesktopRect{100, 100, 320, 200}));
    // A left edge at 8 is close enough to snap to 0, and y = 50 stays. The new place is written
    // back to the variables without marking them modified.
    SetWindowPos(GameWindow(), nullptr, 8, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(OuterRect(GameWindow()).origin(), (DesktopPoint{0, 50}));
    EXPECT_EQ(std::pair(Cvar_IntByName("vid_xpos"), Cvar_IntByName("vid_ypos")), std::pair(0, 50));
    EXPECT_FALSE(Cvar_Find("vid_ypos")->modified);
}

TEST_F(DeviceTest, ARefusedFullscreenModeEndsInAWindow) {
    // Whatever mode is asked for, one side is 20000 pixels, which makes fullscreen fail and leaves
    // a window as the way out.
    windowHooks.lookUpVideoMode = [](int mode, std::string_view, int, int, bool) {
        return std::optional(VideoMode{mode == 3 ? 20000 : 400, mode == 3 ? 300 : 20000, 1});
    };
    Cvar_ForceSet("r_fullscreen", "1");
    GLW_StartOpenGL(config);
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("...trying next higher resolution: failed, bad mode\n"),
                                             HasSubstr("...WARNING: fullscreen unavailable in this mode\n"),
                                             HasSubstr("...window already present")));
    RECT client;
    GetClientRect(GameWindow(), &client);
    // The height is compared with the client area that the window really got, not with the 20000
    // asked for.
    EXPECT_EQ(std::tuple(config.isFullscreen, config.vidWidth, config.vidHeight), std::tuple(0, 400, client.bottom));
}

TEST_F(DeviceTest, TheClipboardGivesOneLineAndTakesABitmap) {
    Open("set in_mouse 0");
    constexpr std::string_view TEXT = "first\r\nsecond";
    // The extra zeroed byte ends the text, as CF_TEXT requires. Once SetClipboardData succeeds the
    // block belongs to the system and must not be freed here.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, TEXT.size() + 1);
    TEXT.copy(static_cast<char*>(GlobalLock(block)), TEXT.size());
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(GameWindow()) && EmptyClipboard() && SetClipboardData(CF_TEXT, block) &&
                CloseClipboard());
    EXPECT_EQ(Sys_GetClipboardText(), "first");

    // Header and pixel lie directly behind one another, the layout of a CF_DIB block: one pixel at
    // 32 bits.
    const struct {
        BITMAPINFOHEADER header{sizeof(header), 1, 1, 1, 32};
        uint32_t pixel = 0x123456;
    } bitmap;
    Sys_SetClipboardBitmap({reinterpret_cast<const uint8_t*>(&bitmap), sizeof(bitmap)});
    // Setting the bitmap replaces the earlier text, so asking for text now gives an empty string.
    EXPECT_EQ(Sys_GetClipboardText(), "");
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE pasted = GetClipboardData(CF_DIB);
    EXPECT_EQ(static_cast<decltype(&bitmap)>(GlobalLock(pasted))->pixel, bitmap.pixel);
    // The handle still belongs to the clipboard: it is unlocked but not freed, and read before the
    // clipboard is closed.
    GlobalUnlock(pasted);
    CloseClipboard();
}

}  // namespace

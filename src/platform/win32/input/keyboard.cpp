/*
 * Feeds the keyboard to the engine by two routes: window messages become key and character events,
 * while a low-level hook catches the Windows keys and Print Screen before the system acts on them.
 * Both read the variables unchecked, so IN_StartKeyboard registers these before it installs the
 * hook. The minimise hot key is kept apart from its registration: it can be set before there is a
 * window and registered later.
 */
#include "platform/win32/input/keyboard.h"

#include <algorithm>

#include "api/keys.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/events.h"
#include "platform/input/key_map.h"
#include "platform/win32/messages.h"
#include "platform/win32/window/game_window.h"
#include "platform/window.h"

namespace {

cvar_t* in_blockWinKey;
cvar_t* in_useInGamePrintScrn;
cvar_t* in_forceCharset;

constexpr CvarDefinition VARIABLES[]{
    {&in_blockWinKey, "in_blockWinKey", "1", CVAR_SETTING},
    {&in_useInGamePrintScrn, "in_useInGamePrintScrn", "1", CVAR_SETTING},
    {&in_forceCharset, "in_forceCharset", "1", CVAR_SETTING},
};

struct HotkeySide {
    HotkeyBits bit;
    int virtualKey;
};

constexpr HotkeySide HOTKEY_SIDES[]{
    {HOTKEY_LEFT_ALT, VK_LMENU},      {HOTKEY_RIGHT_ALT, VK_RMENU},   {HOTKEY_LEFT_CTRL, VK_LCONTROL},
    {HOTKEY_RIGHT_CTRL, VK_RCONTROL}, {HOTKEY_LEFT_SHIFT, VK_LSHIFT}, {HOTKEY_RIGHT_SHIFT, VK_RSHIFT},
    {HOTKEY_LEFT_WIN, VK_LWIN},       {HOTKEY_RIGHT_WIN, VK_RWIN},
};

HHOOK keyboardHook = nullptr;
Hotkey minimizeHotkey;
ATOM hotkeyAtom = 0;  // 0 while the hot key is not registered.

/// The key code of a key that the game takes from the system at this moment.
std::optional<int> TakenKey(DWORD virtualKey) {
    // While one of these captures is on, the Windows keys stay with the system even if blocking is
    // enabled.
    constexpr int TYPING = KEYCAPTURE_CONSOLE | KEYCAPTURE_UI | KEYCAPTURE_CHAT;
    const bool windowsKey = virtualKey == VK_LWIN || virtualKey == VK_RWIN;
    if (windowsKey && in_blockWinKey->enabled() && !(windowHooks.keyCaptureMask() & TYPING)) return K_WINDOWS;
    if (virtualKey == VK_SNAPSHOT && in_useInGamePrintScrn->enabled()) return K_PRINT;
    return std::nullopt;
}

LRESULT CALLBACK IN_LowLevelKeyboardHook(int code, WPARAM message, LPARAM lParam) {
    // The structure is only valid for HC_ACTION, and other codes have to be passed on untouched.
    const auto key = code == HC_ACTION ? TakenKey(reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam)->vkCode) : std::nullopt;
    if (!key) return CallNextHookEx(nullptr, code, message, lParam);
    windowErrors.run([&] { Sys_QueEvent(0, SE_KEY, *key, message == WM_KEYDOWN || message == WM_SYSKEYDOWN); });
    // A nonzero result keeps the key from the system and from the hooks further down the chain.
    return TRUE;
}

void IN_UnregisterHotkey() {
    if (hotkeyAtom == 0) return;
    UnregisterHotKey(GameWindow(), hotkeyAtom);
    GlobalDeleteAtom(std::exchange(hotkeyAtom, 0));
}

void ToggleFullscreen() {
    Cvar_ForceSetInt("r_fullscreen", !GLW_Situation().fullscreen);
    // Queued as a command, so the restart does not run here, inside the handling of a window
    // message.
    Cbuf_AddText("vid_restart\n");
}

void QueueKey(int virtualKey, KeyPlace place, bool down) {
    Sys_QueEvent(Sys_MessageTime(), SE_KEY, IN_MapKey(virtualKey, place, windowHooks.keyCaptureMask() != 0), down);
}

void QueueCharacter(int character, KeyPlace place) {
    // The low bit of the key state is the toggle, on or off; the sign bit, which IN_IsKeyHeld
    // tests, tells whether the key is down.
    const ShiftState state{.shift = IN_IsKeyHeld(VK_SHIFT), .capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0};
    // A character that maps to nothing queues no event.
    if (const auto typed = IN_MapCharacter(character, place, state, in_forceCharset->integer)) {
        Sys_QueEvent(Sys_MessageTime(), SE_CHAR, *typed, 0);
    }
}

}  // namespace

void IN_StartKeyboard() {
    Cvar_Register(VARIABLES);
    IN_InstallKeyboardHook();
}

void IN_StopKeyboard() {
    IN_UnregisterHotkey();
    IN_RemoveKeyboardHook();
}

bool IN_HandleKeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto code = static_cast<int>(wParam);
    const KeyPlace place(static_cast<uint32_t>(lParam));
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Where the right Alt is AltGr, it does not make a system key.
            if (code == VK_RETURN && (message == WM_SYSKEYDOWN || IN_IsKeyHeld(VK_RMENU))) {
                ToggleFullscreen();
                return true;
            }
            QueueKey(code, place, true);
            // False lets the system's handling go on, so combinations such as Alt+F4 keep working.
            return false;
        case WM_KEYUP:
        case WM_SYSKEYUP: QueueKey(code, place, false); return false;
        case WM_CHAR: QueueCharacter(code, place); return true;
        default: return false;
    }
}

void IN_InstallKeyboardHook() {
    // A second hook would queue these keys twice and lose the handle of the first.
    if (keyboardHook) return;
    keyboardHook = SetWindowsHookExA(WH_KEYBOARD_LL, IN_LowLevelKeyboardHook, GetModuleHandleA(nullptr), 0);
}

void IN_RemoveKeyboardHook() {
    if (keyboardHook) UnhookWindowsHookEx(std::exchange(keyboardHook, nullptr));
}

void IN_SetHotkey(Hotkey hotkey) {
    // Has to come first: IN_RegisterHotkey does nothing while an atom is held, so the old key
    // would stay in force.
    IN_UnregisterHotkey();
    minimizeHotkey = hotkey;
    IN_RegisterHotkey();
}

void IN_RegisterHotkey() {
    // Does nothing when the key is already registered, when there is no window yet or when no key
    // is set.
    if (hotkeyAtom != 0 || !GameWindow() || minimizeHotkey.virtualKey() == 0) return;
    hotkeyAtom = GlobalAddAtomA("VxMinimizeHotkey");
    if (!RegisterHotKey(GameWindow(), hotkeyAtom, minimizeHotkey.systemModifiers(), minimizeHotkey.virtualKey())) {
        // Registration fails when another program holds the combination. Returning the atom leaves
        // 0, so a later call can try again.
        GlobalDeleteAtom(std::exchange(hotkeyAtom, 0));
    }
}

bool IN_HotkeySidesHeld() {
    return std::ranges::all_of(HOTKEY_SIDES, [](const HotkeySide& side) {
        // Sides that the hot key does not name pass unchecked: with only HOTKEY_LEFT_ALT set,
        // VK_LMENU alone has to be down. The result is negative while a key is held.
        return !(minimizeHotkey.bits & side.bit) || GetAsyncKeyState(side.virtualKey) < 0;
    });
}

// Key codes, and who receives the keys. Both client modules see these numbers.
#pragma once

#include <cstdint>

// clang-format off
/// Printable characters are their own codes, letters in lower case.
enum keyCode_t : int32_t {
    K_TAB = 9,
    K_ENTER = 13,
    K_ESCAPE = 27,
    K_SPACE = 32,
    K_SEMICOLON = 59,
    K_BACKSPACE = 127,

    K_COMMAND, K_CAPSLOCK, K_POWER, K_PAUSE, K_UPARROW, K_DOWNARROW, K_LEFTARROW, K_RIGHTARROW,
    K_ALT, K_CTRL, K_SHIFT, K_INS, K_DEL, K_PGDN, K_PGUP, K_HOME, K_END,

    K_F1, K_F2, K_F3, K_F4, K_F5, K_F6, K_F7, K_F8, K_F9, K_F10, K_F11, K_F12, K_F13, K_F14, K_F15,

    K_KP_HOME, K_KP_UPARROW, K_KP_PGUP, K_KP_LEFTARROW, K_KP_5, K_KP_RIGHTARROW, K_KP_END, K_KP_DOWNARROW,
    K_KP_PGDN, K_KP_ENTER, K_KP_INS, K_KP_DEL, K_KP_SLASH, K_KP_MINUS, K_KP_PLUS, K_KP_NUMLOCK,
    K_KP_EQUALS = 177,

    K_MOUSE1, K_MOUSE2, K_MOUSE3, K_MOUSE4, K_MOUSE5, K_MWHEELDOWN, K_MWHEELUP,

    K_JOY1,
    K_JOY32 = K_JOY1 + 31,
    K_AUX1,
    K_AUX16 = K_AUX1 + 15,

    K_WINDOWS, K_COMPOSE, K_MODE, K_HELP, K_PRINT, K_SYSREQ, K_SCROLLOCK, K_BREAK, K_MENU, K_EURO, K_UNDO,

    K_PAD0_A, K_PAD0_B, K_PAD0_X, K_PAD0_Y, K_PAD0_BACK, K_PAD0_GUIDE, K_PAD0_START, K_PAD0_LEFTSTICK_CLICK,
    K_PAD0_RIGHTSTICK_CLICK, K_PAD0_LEFTSHOULDER, K_PAD0_RIGHTSHOULDER, K_PAD0_DPAD_UP, K_PAD0_DPAD_DOWN,
    K_PAD0_DPAD_LEFT, K_PAD0_DPAD_RIGHT, K_PAD0_LEFTSTICK_LEFT, K_PAD0_LEFTSTICK_RIGHT, K_PAD0_LEFTSTICK_UP,
    K_PAD0_LEFTSTICK_DOWN, K_PAD0_RIGHTSTICK_LEFT, K_PAD0_RIGHTSTICK_RIGHT, K_PAD0_RIGHTSTICK_UP,
    K_PAD0_RIGHTSTICK_DOWN, K_PAD0_LEFTTRIGGER, K_PAD0_RIGHTTRIGGER,

    K_CONSOLE,  // The key left of '1', whatever the layout prints on it.
    MAX_KEYS,
};
// clang-format on
static_assert(K_F1 == 145 && K_KP_NUMLOCK == 175 && K_WINDOWS == 233 && K_PAD0_A == 244 && MAX_KEYS == 270);

/// Set in the key of a user-interface key event that carries a typed character.
constexpr int32_t KEY_CHARACTER_FLAG = 1024;

/// The bits of the key capture mask. While it is 0, keys act through their bindings.
enum keyCaptureBits : int32_t {
    KEYCAPTURE_CONSOLE = 1,
    KEYCAPTURE_UI = 2,
    KEYCAPTURE_CHAT = 4,
    KEYCAPTURE_CGAME = 8,
};

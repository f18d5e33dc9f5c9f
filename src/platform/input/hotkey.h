// Reading a key combination such as "ctrl+alt+m".
#pragma once

#include <cstdint>

#include "api/cvar.h"

/// The modifiers as Windows numbers them, moved up by 8 bits, and the side that each must be held on.
enum HotkeyBits : uint32_t {
    HOTKEY_ALT = 0x100,
    HOTKEY_CTRL = 0x200,
    HOTKEY_SHIFT = 0x400,
    HOTKEY_WIN = 0x800,
    HOTKEY_LEFT_ALT = 0x1000,
    HOTKEY_RIGHT_ALT = 0x2000,
    HOTKEY_LEFT_CTRL = 0x4000,
    HOTKEY_RIGHT_CTRL = 0x8000,
    HOTKEY_LEFT_SHIFT = 0x10000,
    HOTKEY_RIGHT_SHIFT = 0x20000,
    HOTKEY_LEFT_WIN = 0x40000,
    HOTKEY_RIGHT_WIN = 0x80000,
};

struct Hotkey {
    uint32_t bits = 0;  // A virtual key code in the low byte, with `HotkeyBits` above it.

    uint32_t virtualKey() const { return bits & 0xFF; }
    uint32_t systemModifiers() const { return (bits >> 8) & 0xF; }
};

/// Empty, after a message, when the variable's text is no combination or one that the game needs for itself.
Hotkey IN_ParseMinimizeHotkey(const cvar_t& variable);

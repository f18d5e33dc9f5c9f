// From a PC keyboard's scan codes to key codes and characters. Bindings follow a key's place, not its label.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// The scan code and the extended-key bit, unpacked from the flags of a keyboard message.
struct KeyPlace {
    explicit KeyPlace(uint32_t keyFlags) : scanCode((keyFlags >> 16) & 0xFF), extended((keyFlags >> 24) & 1) {}

    uint32_t scanCode;
    bool extended;
};

/// 0 for a key without a code. `typing` says that somebody has captured the keys.
int IN_MapKey(int virtualKey, KeyPlace place, bool typing);

struct ShiftState {
    bool shift = false;
    bool capsLock = false;
};

/// What to type for the `character` that the user's layout made; none when the key types nothing.
/// `forceCharset` 1 replaces what is not printable ASCII by the key's US character, and 2 or more replaces all.
std::optional<int> IN_MapCharacter(int character, KeyPlace place, ShiftState state, int forceCharset);

/// The part of the clipboard's text that is pasted.
std::string_view IN_FirstClipboardLine(std::string_view text);

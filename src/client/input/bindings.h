// The table of keys: which are held, and the command text bound to each. Codes out of range act as unbound keys.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "api/keys.h"
#include "base/function.h"
#include "core/command.h"

struct keyEntry_t {
    bool down = false;
    int repeats = 0;                                // Press events since it went down.
    const char* command = nullptr;                  // A zone block; null for a key that was never bound.
    CommandSource source = CommandSource::Trusted;  // Of the binding, under which its commands run.
};
inline std::array<keyEntry_t, MAX_KEYS> keyTable;

/// Starts with no key bound or held, and registers "bind", "unbind", "unbindall" and "bindlist".
void Key_RegisterCommands();

bool Key_IsDown(int key);

/// The binding runs as the source that runs now wrote it. One that the configuration could not give back as it is,
/// with that source's restriction, is refused with a message.
void Key_SetBinding(int key, std::string_view text);

/// Empty for an unbound key. The view lasts until the key is bound again.
std::string_view Key_GetBoundCommand(int key);

/// The lowest key bound to `text`, ignoring case; -1 when there is none.
int Key_FindBinding(std::string_view text);

/// Hands over the lines of a script that restores the bindings.
void Key_SaveBindings(FunctionRef<void(std::string_view line)> write);

/// Queues the key's commands. Those that begin with '+' get the key and the time, and a '-' form on release.
void Key_ExecuteBinding(int key, bool down, int32_t time);

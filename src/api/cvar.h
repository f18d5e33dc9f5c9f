// Console variables as their owners and the game modules see them.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/fixed_string.h"

/// A set of the `CVAR_` bits. Modules pass them by value.
using cvarFlags = uint32_t;

constexpr cvarFlags CVAR_ARCHIVE = 0x1;                 // Written to the configuration file.
constexpr cvarFlags CVAR_USERINFO = 0x2;                // Sent to the server.
constexpr cvarFlags CVAR_SERVERINFO = 0x4;              // Shown in status answers.
constexpr cvarFlags CVAR_SYSTEMINFO = 0x8;              // Imposed on every client.
constexpr cvarFlags CVAR_WRITE_PROTECT = 0x10;          // Only the command line can set it.
constexpr cvarFlags CVAR_LATCHED = 0x20;                // A user's change waits for the next registration.
constexpr cvarFlags CVAR_ROM = 0x40;                    // Users cannot set it at all.
constexpr cvarFlags CVAR_USER_CREATED = 0x80;           // Set by a user and not registered yet.
constexpr cvarFlags CVAR_TRANSIENT = 0x100;             // Has no effect in the engine.
constexpr cvarFlags CVAR_CHEAT_PROTECT = 0x200;         // Users need `sv_cheats` to set it.
constexpr cvarFlags CVAR_KEEP_ON_RESTART = 0x400;       // Survives `Cvar_ResetAll`.
constexpr cvarFlags CVAR_FROM_SERVER = 0x800;           // Created by a server's system info.
constexpr cvarFlags CVAR_MODULE_CREATED = 0x1000;       // Registered by a game module.
constexpr cvarFlags CVAR_RESTRICTED = 0x2000;           // Modules and servers can neither set nor register it.
constexpr cvarFlags CVAR_ARCHIVE_IF_CHANGED = 0x4000;   // With `CVAR_ARCHIVE`: not written while at its default.
constexpr cvarFlags CVAR_HIDDEN_FROM_MODULES = 0x8000;  // Restricted, and restricted modules cannot read it.
constexpr cvarFlags CVAR_DEVELOPER_ONLY = 0x10000;      // Users need `developer` to set it.
constexpr cvarFlags CVAR_NO_COMPLETION = 0x20000;       // Not offered by completion.

/// Only in the result of `Cvar_FlagsByName`.
constexpr cvarFlags CVAR_FLAG_MODIFIED = 0x40000000;
constexpr cvarFlags CVAR_FLAG_MISSING = 0x80000000;

/// The usual flags of a setting: saved once the user has changed it.
constexpr cvarFlags CVAR_SETTING = CVAR_ARCHIVE | CVAR_ARCHIVE_IF_CHANGED;

enum cvarValidation_t : int32_t { CVAL_NONE, CVAL_FLOAT_RANGE, CVAL_INT_RANGE, CVAL_PATH_NAME };

/// Lets an owner ask at once whether any of its variables changed.
enum cvarGroup : int32_t { CVAR_GROUP_DEFAULT, CVAR_GROUP_RENDERER, CVAR_GROUP_SERVER };

/// Owners keep the pointer from registration and read the fields; of them they write only `modified` and `flags`.
/// Every text is terminated, and a view of one lasts until the variable changes.
struct cvar_t {
    std::string_view name;
    std::string_view string;
    std::string_view resetString;  // The default.
    const char* latchedString = nullptr;
    cvarFlags flags = 0;
    bool modified = false;  // Set by every change, cleared by whoever watches the variable.
    int32_t modificationCount = 0;
    float value = 0;
    int32_t integer = 0;
    cvarValidation_t validate = CVAL_NONE;
    const char* mins = nullptr;
    const char* maxs = nullptr;
    const char* description = nullptr;
    cvarGroup group = CVAR_GROUP_DEFAULT;
    // Each is set when a restricted source, or what one wrote, wrote that text: it then runs restricted too.
    bool restrictedValue = false;
    bool restrictedDefault = false;
    bool restrictedLatch = false;

    bool enabled() const { return integer != 0; }
};

/// What values a variable accepts. A null bound is open.
struct CvarRule {
    cvarValidation_t kind = CVAL_NONE;
    const char* min = nullptr;
    const char* max = nullptr;
};

constexpr CvarRule IntRange(const char* min = nullptr, const char* max = nullptr) { return {CVAL_INT_RANGE, min, max}; }
constexpr CvarRule FloatRange(const char* min = nullptr, const char* max = nullptr) {
    return {CVAL_FLOAT_RANGE, min, max};
}

/// One row of a subsystem's table of variables.
struct CvarDefinition {
    cvar_t** record;  // Where the owner keeps the variable; null when it never reads it.
    const char* name;
    const char* defaultValue;
    cvarFlags flags = 0;
    CvarRule rule = {};
    const char* help = "";
    cvarGroup group = CVAR_GROUP_DEFAULT;
};

constexpr int MAX_CVAR_VALUE_STRING = 256;

/// A module's copy of a variable, in its own memory.
struct moduleCvar_t {
    int32_t handle;
    int32_t modificationCount;
    float value;
    int32_t integer;
    FixedString<MAX_CVAR_VALUE_STRING> string;
};
static_assert(sizeof(moduleCvar_t) == 272);

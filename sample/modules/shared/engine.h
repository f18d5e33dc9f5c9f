// The engine's services that all three modules use, whatever numbers each of them calls them by.
#pragma once

#include <cstdint>

#include "api/cvar.h"
#include "runtime/module.h"
#include "shared/text.h"

struct CommonCalls {
    int32_t print;
    int32_t error;
    int32_t registerCvar;
    int32_t updateCvar;
    int32_t setCvar;
    int32_t argCount;
    int32_t arg;
};

/// From a module's own enumeration of its system calls.
template <typename Trap>
constexpr CommonCalls CommonCallsOf() {
    return {CallNumber(Trap::Print),      CallNumber(Trap::Error),   CallNumber(Trap::RegisterCvar),
            CallNumber(Trap::UpdateCvar), CallNumber(Trap::SetCvar), CallNumber(Trap::ArgCount),
            CallNumber(Trap::Arg)};
}

/// Each module defines its own.
extern const CommonCalls COMMON_CALLS;

/// Prints texts and integers, one after another.
template <typename... Parts>
void Print(const Parts&... parts) {
    Syscall(COMMON_CALLS.print, Join(parts...).c_str());
}

/// Ends the game with a drop error. A native module comes back from it, and should return at once.
inline void Fail(const char* message) { Syscall(COMMON_CALLS.error, message); }

inline void SetVariable(const char* name, const char* value) { Syscall(COMMON_CALLS.setCvar, name, value); }

/// The module's copy of a console variable.
class Variable {
public:
    /// Creates the variable if there is none.
    void attach(const char* name, const char* defaultValue, cvarFlags flags = 0) {
        Syscall(COMMON_CALLS.registerCvar, &copy_, name, defaultValue, flags);
    }

    /// The variable as it is now.
    const moduleCvar_t& read() {
        Syscall(COMMON_CALLS.updateCvar, &copy_);
        return copy_;
    }

private:
    moduleCvar_t copy_{};
};

/// The words of the command being run, its name first.
inline int ArgCount() { return Syscall(COMMON_CALLS.argCount); }
Text Arg(int index);
Text JoinArgs(int first);

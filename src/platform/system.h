// The process: its clocks, its processor, and how it ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytes.h"

/// Asks for a fine timer resolution and publishes "arch".
void Sys_PlatformInit();

/// Milliseconds since the first call. It wraps, so subtract with `WrappingSub`.
int32_t Sys_ElapsedMsec();

/// A negative count waits until console input or a packet arrives.
void Sys_SleepMsec(int msec);

/// Fills `buffer` from the system's cryptographic source; false when that fails.
bool Sys_SecureRandomBytes(MutableBytes buffer);

/// Pins the process to the processors in `mask`; 0 restores those that it started with.
void Sys_ApplyAffinityMask(int32_t mask);

constexpr int64_t LOW_PHYSICAL_MEMORY = 96 << 20;

/// Whether the machine has no more memory than that.
bool Sys_PhysicalMemoryLow();

/// The player has entered a game. Neither platform needs to act on it.
inline void Sys_NotifyGameActive() {}

/// Dispatches pending window messages, which may queue events.
void Sys_PumpMessages();

/// Shows the message until the user has seen it, then ends the process with status 1.
[[noreturn]] void Sys_FatalError(std::string_view message);

/// Ends the process: with status 1 after `Sys_FatalError`, otherwise 0.
[[noreturn]] void Sys_Exit();

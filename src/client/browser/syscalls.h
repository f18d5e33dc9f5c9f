// The user-interface module's system calls on server lists and pings.
#pragma once

#include <cstdint>
#include <optional>

class SyscallArgs;

/// None when the call is not one of them.
std::optional<int64_t> CL_DispatchBrowserTrap(const SyscallArgs& args);

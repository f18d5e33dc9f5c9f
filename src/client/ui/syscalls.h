// The user-interface module's system calls.
#pragma once

#include <cstdint>

class SyscallArgs;

/// An unknown number and a bad pointer are drop errors.
int64_t CL_DispatchUITrap(const SyscallArgs& args);

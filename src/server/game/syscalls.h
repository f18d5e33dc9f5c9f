// The game module's system calls.
#pragma once

#include <cstdint>

#include "vm/syscall_args.h"

/// Serves one call. An unknown number and memory that is not the module's are drop errors.
int64_t SV_DispatchGameTrap(const SyscallArgs& args);

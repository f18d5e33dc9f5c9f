// The game module's system calls that are operations of the bot library.
#pragma once

#include <cstdint>
#include <optional>

#include "api/botlib.h"
#include "vm/syscall_args.h"

/// Serves one call; none when its number is not the library's.
std::optional<int64_t> SV_DispatchBotTrap(const SyscallArgs& args, const botlib_api_t& library);

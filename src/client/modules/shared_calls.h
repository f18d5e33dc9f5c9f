// The system calls that both of the client's modules have, under numbers of their own.
// "api/cgame_calls.h" gives their arguments.
#pragma once

#include <cstdint>

#include "api/botlib.h"
#include "api/renderer.h"
#include "vm/syscall_args.h"

/// A null name counts as an empty one, which the service answers with a message and its default.
int64_t Syscall_RegisterModel(const SyscallArgs& args);
int64_t Syscall_RegisterSkin(const SyscallArgs& args);
int64_t Syscall_RegisterSound(const SyscallArgs& args);
int64_t Syscall_StartBackgroundTrack(const SyscallArgs& args);

int64_t Syscall_AddRefEntity(const SyscallArgs& args, bool shaderTimeInMsec);
int64_t Syscall_AddPolys(const SyscallArgs& args, int32_t polygonCount);
int64_t Syscall_AddLight(const SyscallArgs& args, decltype(refFunctions_t::AddDlightToScene) add);
int64_t Syscall_AddLinearLight(const SyscallArgs& args);
int64_t Syscall_ModelBounds(const SyscallArgs& args);

/// A module can open the console, but never close it.
int64_t Syscall_SetKeyCapture(const SyscallArgs& args);

/// The extensions that both modules can ask for, by the numbers of the one that asks.
struct ClientExtensions {
    int32_t addRefEntityTimed;
    int32_t addLinearLight;
};
int64_t Syscall_QueryClientExtension(const SyscallArgs& args, const ClientExtensions& numbers);

/// Without a bot library, a table whose functions all fail.
const botlib_api_t& CL_ScriptLibrary();

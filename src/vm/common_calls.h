// The system calls that several kinds of module have, under numbers of their own. The comments give the arguments.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "api/botlib.h"
#include "core/command.h"
#include "filesystem/module_files.h"
#include "vm/syscall_args.h"

/// Text. The second is a drop error.
int64_t Syscall_Print(const SyscallArgs& args);
[[noreturn]] void Syscall_Error(const SyscallArgs& args);

/// The module's copy or null, name, default, flags. The copy of a variable with any of `hiddenFlags`, and with
/// `CVAR_HIDDEN_FROM_MODULES` among them of a secret, is left as it was, as by the readings below.
int64_t Syscall_RegisterCvar(const SyscallArgs& args, cvarFlags hiddenFlags);
/// The same without the first.
int64_t Syscall_CreateCvar(const SyscallArgs& args, cvarFlags hiddenFlags);
/// The module's copy.
int64_t Syscall_UpdateCvar(const SyscallArgs& args, cvarFlags hiddenFlags);
/// Name, value or null for the default.
int64_t Syscall_SetCvar(const SyscallArgs& args);
/// Name, number.
int64_t Syscall_SetCvarFloat(const SyscallArgs& args);
/// Name, buffer, size. A variable with any of `hiddenFlags` reads as empty, and with `CVAR_HIDDEN_FROM_MODULES` among
/// them so does every secret; as 0 below.
int64_t Syscall_CvarString(const SyscallArgs& args, cvarFlags hiddenFlags);
/// Name. Each returns the reading, the float as its bits.
int64_t Syscall_CvarInteger(const SyscallArgs& args, cvarFlags hiddenFlags);
int64_t Syscall_CvarFloat(const SyscallArgs& args, cvarFlags hiddenFlags);

/// Index, buffer, size: one word of the current command line.
int64_t Syscall_Arg(const SyscallArgs& args);
/// `execMode_t`, text. An unknown mode is a drop error.
int64_t Syscall_CommandText(const SyscallArgs& args);

/// Path, handle to receive or null, `fsOpenMode_t`. An unknown mode and writing code or an archive are drop errors.
int64_t Syscall_OpenFile(const SyscallArgs& args, fsOwner_t owner);
/// Buffer, length, handle. Reading returns the number of bytes.
int64_t Syscall_ReadFile(const SyscallArgs& args, fsOwner_t owner);
int64_t Syscall_WriteFile(const SyscallArgs& args, fsOwner_t owner);
/// Handle, offset, `fsSeekOrigin_t`. An unknown origin is a drop error.
int64_t Syscall_SeekFile(const SyscallArgs& args, fsOwner_t owner);
/// Handle.
int64_t Syscall_CloseFile(const SyscallArgs& args, fsOwner_t owner);
/// Directory, extension, buffer, size. Returns the number of names.
int64_t Syscall_FileList(const SyscallArgs& args);

/// `CalendarTime` to receive, or null. Returns the seconds since 1970.
int64_t Syscall_RealTime(const SyscallArgs& args);

/// Destination, byte or source, count: as `memset`, `memmove` and `strncpy`. Each returns its first argument.
int64_t Syscall_FillBytes(const SyscallArgs& args);
int64_t Syscall_CopyBytes(const SyscallArgs& args);
int64_t Syscall_CopyString(const SyscallArgs& args);

/// Floats, computed in double precision. The arc tangent takes y, then x.
int64_t Syscall_Sin(const SyscallArgs& args);
int64_t Syscall_Cos(const SyscallArgs& args);
int64_t Syscall_Atan2(const SyscallArgs& args);
int64_t Syscall_Sqrt(const SyscallArgs& args);
int64_t Syscall_Floor(const SyscallArgs& args);
int64_t Syscall_Ceil(const SyscallArgs& args);

/// A vector, to round in place.
int64_t Syscall_SnapVector(const SyscallArgs& args);

/// Buffer, number. Each returns the number of characters written.
int64_t Syscall_FormatInteger(const SyscallArgs& args);
int64_t Syscall_FormatFloat(const SyscallArgs& args);

/// Something that the engine offers beyond the fixed numbers, and the number by which a module uses it.
struct ModuleExtension {
    std::string_view name;
    int32_t value;
};

/// Buffer, size, name. Writes the value of that extension and returns 1, or returns 0.
int64_t Syscall_QueryExtension(const SyscallArgs& args, std::span<const ModuleExtension> extensions);

/// Handle, name buffer, line to receive. The precompiler's other calls need only `ForwardSyscall`.
int64_t Syscall_ScriptFileLine(const SyscallArgs& args, const botlib_api_t& library);

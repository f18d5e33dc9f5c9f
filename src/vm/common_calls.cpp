/*
 * Implements the system calls that different kinds of module have in common. Each function reads
 * its arguments through SyscallArgs, numbered from 1, calls the engine and returns the module's
 * result as an integer. What differs between modules comes in as a parameter, such as the owner of
 * file handles, the flags of hidden variables or the list of extensions. Bad modes, overlong paths
 * and the like raise ERR_DROP, which does not return to the caller.
 */
#include "vm/common_calls.h"

#include <algorithm>
#include <cmath>

#include "base/limits.h"
#include "base/text.h"
#include "core/clock.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "core/error.h"
#include "filesystem/file.h"
#include "filesystem/listing.h"

namespace {

/// The services take a value outside the enumeration for the engine's own fault, which is fatal.
template <typename Enum>
Enum EnumArgument(const SyscallArgs& args, int index, Enum last) {
    const int32_t value = args.integer(index);
    // The last enumerator is itself allowed, hence the + 1. The test precedes the cast, so no
    // unlisted value reaches a service.
    if (!IsIndex(value, last + 1)) Com_RaiseError(ERR_DROP, "program passed the bad mode %i to a system call", value);
    return static_cast<Enum>(value);
}

std::string_view VariableName(const SyscallArgs& args, int index) {
    const std::string_view name = args.text(index);
    // A name that already exists is always accepted, since using it adds no variable.
    if (!Cvar_HasRoomForOutsiders() && !Cvar_Find(name)) {
        Com_RaiseError(ERR_DROP, "program tried to create too many variables");
    }
    return name;
}

/// No file has a path this long, and one too long to be joined to a root is fatal.
std::string_view CheckedPath(std::string_view path) {
    if (path.size() >= MAX_STRING_CHARS) Com_RaiseError(ERR_DROP, "program passed too long a path to a system call");
    return path;
}

// The functions below compute in double and round to float once, at the end.
double Wide(const SyscallArgs& args, int index) { return args.real(index); }
int64_t Narrowed(double value) { return FloatResult(static_cast<float>(value)); }

int64_t WriteNumberText(const SyscallArgs& args, std::string_view text) {
    // The text goes to the address in argument 1, and the result is its length without a
    // terminator: 3 for "-12".
    args.writeText(1, text);
    return std::ssize(text);
}

}  // namespace

int64_t Syscall_Print(const SyscallArgs& args) {
    Com_Print("%s", args.text(1));
    return 0;
}

void Syscall_Error(const SyscallArgs& args) { Com_RaiseError(ERR_DROP, "%s", args.text(1)); }

int64_t Syscall_RegisterCvar(const SyscallArgs& args, cvarFlags hiddenFlags) {
    Cvar_ModuleRegister(args.optionalRecord<moduleCvar_t>(1), VariableName(args, 2), args.text(3), args.integer(4),
                        hiddenFlags);
    return 0;
}

int64_t Syscall_CreateCvar(const SyscallArgs& args, cvarFlags hiddenFlags) {
    // Without a record to fill, the name is argument 1 here, not 2 as in Syscall_RegisterCvar.
    Cvar_ModuleRegister(nullptr, VariableName(args, 1), args.text(2), args.integer(3), hiddenFlags);
    return 0;
}

int64_t Syscall_UpdateCvar(const SyscallArgs& args, cvarFlags hiddenFlags) {
    Cvar_Update(args.record<moduleCvar_t>(1), hiddenFlags);
    return 0;
}

int64_t Syscall_SetCvar(const SyscallArgs& args) {
    Cvar_RestrictedSet(VariableName(args, 1), args.optionalText(2));
    return 0;
}

int64_t Syscall_SetCvarFloat(const SyscallArgs& args) {
    Cvar_RestrictedSetFloat(VariableName(args, 1), args.real(2));
    return 0;
}

int64_t Syscall_CvarString(const SyscallArgs& args, cvarFlags hiddenFlags) {
    if (const auto out = args.buffer(2); !out.empty()) Cvar_CopyStringUnlessFlags(args.text(1), out, hiddenFlags);
    return 0;
}

int64_t Syscall_CvarInteger(const SyscallArgs& args, cvarFlags hiddenFlags) {
    const cvar_t* variable = Cvar_FindForModule(args.text(1), hiddenFlags);
    // A variable that is not found reads as 0, so the module cannot tell it from one that is set
    // to 0.
    return variable ? variable->integer : 0;
}

int64_t Syscall_CvarFloat(const SyscallArgs& args, cvarFlags hiddenFlags) {
    const cvar_t* variable = Cvar_FindForModule(args.text(1), hiddenFlags);
    // The float has to travel inside the integer result. A plain conversion would turn 0.5 into 0.
    return FloatResult(variable ? variable->value : 0.0f);
}

int64_t Syscall_Arg(const SyscallArgs& args) {
    args.copyText(2, Cmd_Arg(args.integer(1)));
    return 0;
}

int64_t Syscall_CommandText(const SyscallArgs& args) {
    // A missing text counts as an empty one, and the mode is still checked.
    Cbuf_ExecuteText(EnumArgument(args, 1, EXEC_APPEND), args.optionalText(2).value_or(""));
    return 0;
}

int64_t Syscall_OpenFile(const SyscallArgs& args, fsOwner_t owner) {
    const std::string_view path = CheckedPath(args.text(1));
    const fsOpenMode_t mode = EnumArgument(args, 3, FSOM_APPEND_FLUSH);
    // Opening such a name would end the program; a name that is only unusable just fails to open.
    if (RefusedExtension extension; mode != FSOM_READ && !FS_GameFileWritable(path, &extension) && !extension.empty()) {
        Com_RaiseError(ERR_DROP, "program tried to write the protected file %s", path);
    }
    return FS_OwnerOpen(path, args.optionalRecord<fsHandle_t>(2), mode, owner);
}

int64_t Syscall_ReadFile(const SyscallArgs& args, fsOwner_t owner) {
    // The buffer takes up two arguments, address and length, which makes the handle the third.
    return FS_OwnerRead(args.bytes(1), args.integer(3), owner);
}

int64_t Syscall_WriteFile(const SyscallArgs& args, fsOwner_t owner) {
    FS_OwnerWrite(args.bytes(1), args.integer(3), owner);
    return 0;
}

int64_t Syscall_SeekFile(const SyscallArgs& args, fsOwner_t owner) {
    return FS_OwnerSeek(args.integer(1), args.integer(2), EnumArgument(args, 3, FSSEEK_START), owner);
}

int64_t Syscall_CloseFile(const SyscallArgs& args, fsOwner_t owner) {
    FS_OwnerClose(args.integer(1), owner);
    return 0;
}

int64_t Syscall_FileList(const SyscallArgs& args) {
    const std::span<char> out = args.buffer(3);
    // With no room for output the paths are not even read, and the count is 0.
    if (out.empty()) return 0;
    return FS_ListIntoBuffer(CheckedPath(args.text(1)), CheckedPath(args.optionalText(2).value_or("")), out);
}

int64_t Syscall_RealTime(const SyscallArgs& args) { return Com_LocalTime(args.optionalRecord<CalendarTime>(1)); }

int64_t Syscall_FillBytes(const SyscallArgs& args) {
    // Only the low byte of the value is used, so 0x1FF fills with 0xFF. Like memset, the call
    // returns the destination address.
    std::ranges::fill(args.array<uint8_t>(1, args.integer(3)), static_cast<uint8_t>(args.integer(2)));
    return args.address(1);
}

int64_t Syscall_CopyBytes(const SyscallArgs& args) {
    const std::span destination = args.array<char>(1, args.integer(3));
    const std::span source = args.array<char>(2, args.integer(3));
    // A move, as the two ranges may overlap in the module's memory.
    std::char_traits<char>::move(destination.data(), source.data(), source.size());
    return args.address(1);
}

// Follows strncpy: "ab" copied with a count of 5 is padded with three zeros, but with a count of 2
// it gets no terminator.
int64_t Syscall_CopyString(const SyscallArgs& args) {
    const std::span destination = args.array<char>(1, args.integer(3));
    const std::string_view source = args.memory().text(args.address(2), std::ssize(destination));
    std::char_traits<char>::move(destination.data(), source.data(), source.size());
    std::ranges::fill(destination.subspan(source.size()), '\0');
    return args.address(1);
}

int64_t Syscall_Sin(const SyscallArgs& args) { return Narrowed(std::sin(Wide(args, 1))); }
int64_t Syscall_Cos(const SyscallArgs& args) { return Narrowed(std::cos(Wide(args, 1))); }
// The order is that of std::atan2, with y first.
int64_t Syscall_Atan2(const SyscallArgs& args) { return Narrowed(std::atan2(Wide(args, 1), Wide(args, 2))); }
int64_t Syscall_Sqrt(const SyscallArgs& args) { return Narrowed(std::sqrt(Wide(args, 1))); }
int64_t Syscall_Floor(const SyscallArgs& args) { return Narrowed(std::floor(Wide(args, 1))); }
int64_t Syscall_Ceil(const SyscallArgs& args) { return Narrowed(std::ceil(Wide(args, 1))); }

int64_t Syscall_SnapVector(const SyscallArgs& args) {
    // The vector is rounded in place, being read from and written to the same address.
    args.write(1, Com_RoundVec3(args.read<Vec3>(1)));
    return 0;
}

int64_t Syscall_FormatInteger(const SyscallArgs& args) {
    // Twelve characters hold the longest case, "-2147483648", and its terminator.
    return WriteNumberText(args, Formatted<12>("%i", args.integer(2)));
}
int64_t Syscall_FormatFloat(const SyscallArgs& args) {
    // The largest negative float needs a sign, 39 digits, a point and 6 decimals, which is 47
    // characters and a terminator.
    return WriteNumberText(args, Formatted<48>("%f", args.real(2)));
}

int64_t Syscall_QueryExtension(const SyscallArgs& args, std::span<const ModuleExtension> extensions) {
    const std::span<char> out = args.buffer(1);
    const std::string_view name = args.text(3);
    const ModuleExtension* found = FindNamed(extensions, name);
    if (!found) return 0;
    // The value is handed over as decimal text. With an empty buffer the module still learns from
    // the result 1 that the extension exists.
    if (!out.empty()) Com_sprintf(out, "%i", found->value);
    return 1;
}

int64_t Syscall_ScriptFileLine(const SyscallArgs& args, const botlib_api_t& library) {
    // The library is given no size for the file name, so the full MAX_ZXPATH characters are
    // claimed from the module's memory beforehand.
    return library.Precomp_HandleFileLine(args.integer(1), args.array<char>(2, MAX_ZXPATH), args.record<int32_t>(3));
}

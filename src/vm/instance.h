// The record of one loaded game module, which the loader and the three ways of running it share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "api/cvar.h"

struct NativeLibrary;
class SyscallArgs;

enum vmKind_t : int32_t { VMK_GAME, VMK_CGAME, VMK_UI };
constexpr int VM_KIND_COUNT = 3;

/// Any other value acts as `VMLOAD_COMPILE`.
enum vmLoadMode_t : int32_t {
    VMLOAD_NATIVE,     // A native library if there is one, otherwise as `VMLOAD_COMPILE`.
    VMLOAD_INTERPRET,  // Bytecode, interpreted.
    VMLOAD_COMPILE,    // Bytecode, compiled; interpreted when compiling fails.
};

/// A kind's dispatcher. It may raise errors: they come out of the `VM_Call` that entered the module.
using SyscallHandler = int64_t (*)(const SyscallArgs& args);

/// What a native library receives through `dllEntry`, and the `vmMain` that it exports.
using NativeSyscall = int64_t (*)(int64_t number, ...);
using NativeEntry = int64_t (*)(int32_t callNumber, int32_t first, int32_t second, int32_t third);

/// Bytes behind the data segment that absorb wide accesses at its end and reads of arguments never passed.
constexpr int32_t VM_DATA_GUARD_SIZE = 1024;

/// The program stack lies at the top of the data segment, and may reach into the end of the image's bss.
constexpr int32_t VM_PROGRAM_STACK_SIZE = 0x18000;

/// A procedure's name, from the module's map file.
struct vmSymbol_t {
    vmSymbol_t* next;
    int32_t value;  // An instruction number or, in a compiled module, the low half of its code address.
    int32_t profileCount;
    std::string_view name;
};

/// All zero while the slot is free.
struct vmInstance_t {
    SyscallHandler syscallHandler;
    uint8_t* dataBase;     // Null for a native module.
    int32_t* opStack;      // The operand cells of the compiled call under way.
    int32_t programStack;  // A data offset; the stack grows down to `stackBottom`.
    int32_t stackBottom;
    std::string_view moduleName;
    vmKind_t kind;

    NativeLibrary* libHandle;
    NativeEntry nativeEntry;
    NativeSyscall nativeSyscall;

    void (*destroyHook)(vmInstance_t& vm);
    bool compiled;
    void* codeBase;      // The machine code, or the interpreter's instructions.
    int32_t codeSize;    // Of the whole executable block.
    int32_t codeLength;  // Of the image's code segment, or of the machine code.
    int32_t instructionCount;
    const uint64_t* instructionAddrs;

    uint32_t dataMask;        // The segment's size, a power of two, less 1; all ones for a native module.
    int32_t dataLength;       // What the image declares, with room for the stack.
    int32_t exactDataLength;  // What the image declares.
    int32_t dataAlloc;        // The segment and its guard; -1 for a native module.

    int32_t symbolCount;
    vmSymbol_t* symbols;
    int32_t callDepth;
    int32_t breakCount;

    int32_t* jumpTargets;  // What computed jumps may reach; null when the image does not say.
    int32_t jumpTargetCount;
    uint32_t imageCrc;
    bool forceDataChecks;       // Compiled code wraps bad addresses in place of refusing them.
    cvarFlags hiddenCvarFlags;  // Variables with any of these flags are out of the module's reach.

    bool inUse() const { return !moduleName.empty(); }
    bool isNative() const { return nativeEntry != nullptr; }
};

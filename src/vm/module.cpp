/*
 * Keeps one slot for each module kind and takes it through loading, calls, restart and freeing.
 * VM_Create tries a native library only in native mode and otherwise, or when that fails, loads
 * bytecode, which is compiled or prepared for the interpreter. Entry calls pass through
 * VM_CallWith, which counts them in callDepth, and VM_Free refuses a slot whose count is not 0
 * unless forced. VM_Setup has to come before any load, because it empties the slots without
 * freeing what they hold.
 */
#include "vm/module.h"

#include "base/scope_guard.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/hunk.h"
#include "platform/library.h"
#include "vm/bytecode/execution.h"
#include "vm/bytecode/image.h"
#include "vm/bytecode/symbols.h"
#include "vm/commands.h"
#include "vm/compiler/compile.h"
#include "vm/interpreter.h"
#include "vm/native.h"

namespace {

constexpr std::array<std::string_view, VM_KIND_COUNT> MODULE_NAMES{"zxgame", "cgame", "ui"};

constexpr CvarDefinition LOAD_MODE_VARIABLES[] = {
    {nullptr, "vm_ui", "2", CVAR_ARCHIVE | CVAR_RESTRICTED},
    {nullptr, "vm_cgame", "2", CVAR_ARCHIVE | CVAR_RESTRICTED},
    {nullptr, "vm_game", "2", CVAR_ARCHIVE | CVAR_RESTRICTED},
};

/// A module can have the engine call it again without end, each time for far more machine stack than program stack.
constexpr int MAX_NESTED_BYTECODE_CALLS = 32;

std::array<vmInstance_t, VM_KIND_COUNT> vmSlots;
bool forceFreeFlag = false;

bool LoadNative(vmInstance_t& vm) {
    if (Cvar_IntByName("fs_restrict") != 0) return false;
    if (VM_LoadDll(vm)) return true;
    Com_Print("Failed to load dll, looking for zvm.\n");
    return false;
}

bool LoadBytecode(vmInstance_t& vm, int32_t mode) {
    const std::optional<ZvmImage> image = VM_LoadZVM(vm, ImageLoad::Allocate);
    if (!image) return false;
    vm.instructionCount = image->header.numInstructions;
    vm.codeLength = image->header.codeLen;
    // The stack starts at the top of the data segment: a dataMask of 0xFFFF gives 0x10000, one
    // past the last byte.
    vm.programStack = static_cast<int32_t>(vm.dataMask + 1);
    vm.stackBottom = vm.programStack - VM_PROGRAM_STACK_SIZE;
    // A compiler that returns false is no failure of the load: `compiled` stays false and the
    // interpreter takes the same code. The load fails only if that refuses it too.
    vm.compiled = mode != VMLOAD_INTERPRET && VM_Compile(vm, image->code());
    return vm.compiled || VM_PrepareInterpreter2(vm, image->code());
}

}  // namespace

void VM_Setup() {
    Cvar_Register(LOAD_MODE_VARIABLES);
    VM_AddCommands();
    vmSlots = {};
}

vmInstance_t& VM_Slot(vmKind_t kind) { return vmSlots[kind]; }

vmInstance_t* VM_Create(vmKind_t kind, SyscallHandler handler, NativeSyscall nativeSyscall, int32_t mode) {
    if (!handler) Com_RaiseError(ERR_FATAL, "VM_Create: bad parms");
    if (!IsIndex(kind, VM_KIND_COUNT)) Com_RaiseError(ERR_DROP, "VM_Create: bad vm index %i", kind);
    vmInstance_t& vm = vmSlots[kind];
    // A loaded module is returned as it is; the handler, system-call entry and mode passed this
    // time are ignored.
    if (vm.inUse()) {
        if (vm.kind != kind) Com_RaiseError(ERR_DROP, "VM_Create: bad allocated vm index %i", vm.kind);
        return &vm;
    }

    const int freeBefore = Hunk_FreeSpace();
    vm = {.syscallHandler = handler,
          .moduleName = MODULE_NAMES[kind],
          .kind = kind,
          .nativeSyscall = nativeSyscall,
          .hiddenCvarFlags = CVAR_HIDDEN_FROM_MODULES};
    // Covers both the null return and an error thrown while loading, so a half-filled slot never
    // stays in use.
    ScopeGuard freeUnlessLoaded([&] { VM_Free(&vm); });
    if (mode != VMLOAD_NATIVE || !LoadNative(vm)) {
        if (!LoadBytecode(vm, mode)) return nullptr;
        VM_LoadSymbols(vm);
        Com_Print("%s loaded in %d bytes on the hunk\n", vm.moduleName, freeBefore - Hunk_FreeSpace());
    }
    freeUnlessLoaded.dismiss();
    return &vm;
}

vmInstance_t* VM_Restart(vmInstance_t* vm) {
    if (vm->isNative()) {
        // VM_Free clears the record that `vm` points to, so the values VM_Create needs are copied
        // out first.
        const vmInstance_t former = *vm;
        VM_Free(vm);
        return VM_Create(former.kind, former.syscallHandler, former.nativeSyscall, VMLOAD_NATIVE);
    }
    if (!VM_LoadZVM(*vm, ImageLoad::Reuse)) {
        VM_Free(vm);
        Com_Print("^1VM_Restart() failed\n");
        return nullptr;
    }
    Com_Print("VM_Restart()\n");
    return vm;
}

void VM_Free(vmInstance_t* vm) {
    if (!vm) return;
    if (vm->callDepth != 0) {
        if (!forceFreeFlag) Com_RaiseError(ERR_FATAL, "VM_Free(%s) on running vm", vm->moduleName);
        Com_Print("forcefully unloading %s vm\n", vm->moduleName);
    }
    // The hook runs while the record is still filled in; only after it is the library unloaded and
    // the slot emptied.
    if (vm->destroyHook) vm->destroyHook(*vm);
    Sys_UnloadLibrary(vm->libHandle);
    *vm = {};
}

void VM_FreeAll() {
    for (vmInstance_t& vm : vmSlots) VM_Free(&vm);
}

void VM_ForceFreeBegin() { forceFreeFlag = true; }
void VM_ForceFreeEnd() { forceFreeFlag = false; }
bool VM_CanFree(const vmInstance_t& vm) { return vm.callDepth == 0 || forceFreeFlag; }

int64_t VM_CallWith(vmInstance_t* vm, std::span<const int32_t> values) {
    if (!vm || !vm->inUse()) Com_RaiseError(ERR_FATAL, "VM_Call with NULL vm");

    // After an error too, the module is called again to shut down.
    const ScopeGuard leave([vm, programStack = vm->programStack] {
        if (vm->callDepth == 0) return;  // It was unloaded by force.
        --vm->callDepth;
        // Puts back the value from before the call, so a call that an error cut short does not
        // leave the next one with less stack.
        vm->programStack = programStack;
    });
    ++vm->callDepth;
    const ScopedValue willReturn(forceFreeFlag, false);  // Even within a forced shutdown, this call is returned into.
    if (vm->isNative()) return VM_CallNative(*vm, values);
    // callDepth already includes this call, so 32 may nest and the 33rd faults. The guard above
    // takes the count back down.
    if (vm->callDepth > MAX_NESTED_BYTECODE_CALLS) VM_RaiseFault(Fault::ProgramStackOverflow);
    return vm->compiled ? VM_CallCompiled(*vm, values) : VM_CallInterpreted2(*vm, values);
}

void VM_CallShutdown(vmInstance_t& vm, int32_t callNumber) {
    if (!com_inErrorHandler) {
        VM_Call(&vm, callNumber, 0);
        return;
    }
    // With the flag cleared, an error in the shutdown call can reach the catch below; the former
    // value returns on leaving.
    const ScopedValue errorsAllowed(com_inErrorHandler, false);
    try {
        VM_Call(&vm, callNumber, 0);
    } catch (const EngineError&) {
        Com_Print("^3WARNING: the module %s also failed to shut down: %s\n", vm.moduleName, Com_ErrorText());
    }
}

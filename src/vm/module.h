// The module manager: loading, calling and freeing the game, client-game and user-interface modules.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "vm/instance.h"

/// Registers the load-mode variables, "vminfo" and "vmprofile", and empties the slots.
void VM_Setup();

/// The kind's record, whether in use or not.
vmInstance_t& VM_Slot(vmKind_t kind);

/// Loads the kind's module, or returns the one already loaded. Null, with the reason printed, when there is none.
/// `nativeSyscall` is `VM_NativeSyscall<kind>` of "vm/native.h"; `mode` is the kind's "vm_" variable.
vmInstance_t* VM_Create(vmKind_t kind, SyscallHandler handler, NativeSyscall nativeSyscall, int32_t mode);

/// Gives the module its initial data again. Null, and the slot freed, when that fails.
vmInstance_t* VM_Restart(vmInstance_t* vm);

/// Ignores null. Freeing a module that is running is fatal unless forced.
void VM_Free(vmInstance_t* vm);
void VM_FreeAll();

/// Bracket a shutdown that may have begun inside a system call.
void VM_ForceFreeBegin();
void VM_ForceFreeEnd();

/// Whether the module is idle, or may be freed although it is not.
bool VM_CanFree(const vmInstance_t& vm);

constexpr int VM_MAX_CALL_ARGS = 3;

/// The worker of `VM_Call`. `values` holds the call number and its arguments.
int64_t VM_CallWith(vmInstance_t* vm, std::span<const int32_t> values);

/// Makes the module's last call. One that has just failed is apt to fail again, and an error during the recovery from
/// another would end the program: such an error is only printed.
void VM_CallShutdown(vmInstance_t& vm, int32_t callNumber);

/// Runs one entry call, whose arguments are integers, flags or enumerators. Calls may nest through system calls.
template <typename Number, typename... Args>
int64_t VM_Call(vmInstance_t* vm, Number callNumber, Args... args) {
    static_assert(sizeof...(Args) <= VM_MAX_CALL_ARGS);
    const std::array values{static_cast<int32_t>(callNumber), static_cast<int32_t>(args)...};
    return VM_CallWith(vm, values);
}

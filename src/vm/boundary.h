// Where the engine and a module's machine code call each other. An exception cannot unwind through that code, so an
// error is caught before it, carried past it by a jump, and thrown again beyond it.
#pragma once

#include <cstdint>

#include "base/function.h"
#include "vm/syscall_args.h"

/// Calls compiled or native code. Nothing between here and that code may need destroying.
int64_t VM_EnterForeignCode(FunctionRef<int64_t()> code);

/// Works on behalf of such code. If `work` throws, this never returns and the innermost entry throws in its place.
int64_t VM_EnterEngine(FunctionRef<int64_t()> work);

/// Hands a system call to the module's dispatcher.
int64_t VM_Dispatch(const vmInstance_t& vm, const SyscallValues& values);

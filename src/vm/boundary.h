// Where the engine and a module's machine code call each other. An exception cannot unwind through that code, so an
// error is caught before it, carried past it by a jump, and thrown again beyond it.
#pragma once

#include <cstdint>

#include "base/function.h"
#include "core/command.h"
#include "vm/syscall_args.h"

/// Calls compiled or native code. Nothing between here and that code may need destroying.
int64_t VM_EnterForeignCode(FunctionRef<int64_t()> code);

/// Works on behalf of such code. If `work` throws, this never returns and the innermost entry throws in its place.
int64_t VM_EnterEngine(FunctionRef<int64_t()> work);

/// Whose trust what a module does through its calls has. This is the one place that decides it: a bytecode module may
/// have come from any server, so what it queues, binds or sets runs restricted, while a native module is code that
/// the player installed, and works as whoever called into it.
CommandSource VM_Source(const vmInstance_t& vm);

/// Hands a system call to the module's dispatcher, as `VM_Source` says.
int64_t VM_Dispatch(const vmInstance_t& vm, const SyscallValues& values);

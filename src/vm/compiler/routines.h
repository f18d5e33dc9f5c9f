// The code that every compiled module has once: its entry, its ways of calling, its block copy and its error exits.
#pragma once

#include "vm/bytecode/execution.h"
#include "vm/compiler/x86.h"

/// Their positions. Most follow the module's own code, which so refers to them as the pass before placed them.
struct Routines {
    int32_t moduleCode = 0;
    int32_t call = 0;       // The target is in eax.
    int32_t syscall = 0;    // The number is in eax, and the result too.
    int32_t blockCopy = 0;  // Copies ecx bytes from edx to eax, and changes all three.
    std::array<int32_t, FAULT_COUNT> faults{};

    int32_t fault(Fault which) const { return faults[static_cast<int>(which)]; }
};

using CompiledEntry = void(__attribute__((ms_abi)) *)();

/// A `CompiledEntry`, which runs instruction 0 on the module's `opStack` and `programStack`.
void EmitEntry(Assembler& out, const vmInstance_t& vm, Routines& routines);

void EmitSharedRoutines(Assembler& out, const vmInstance_t& vm, Routines& routines);

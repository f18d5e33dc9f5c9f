// From an image's code segment to instructions that are safe to interpret or to compile.
#pragma once

#include "vm/bytecode/instruction.h"
#include "vm/instance.h"

/// What computed jumps may reach. Without a table, or with a bad one, that is inferred.
using JumpTable = std::optional<std::span<const int32_t>>;

/// Verifies decoded code, marks its jump targets and rewrites its wasteful patterns.
CodeError VM_CheckInstructions(Instructions code, JumpTable jumpTargets, int32_t dataLength);

/// Decodes, checks and patches the module's code into `instructions`.
CodeError VM_PrepareInstructions(vmInstance_t& vm, Bytes code, Instructions instructions);

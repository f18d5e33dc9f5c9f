// Corrections to a few published modules, each known by its kind, checksum and sizes together.
#pragma once

#include "vm/bytecode/instruction.h"
#include "vm/instance.h"

/// `code` has the module's `instructionCount`. True when the module is one of them.
bool VM_ApplyImagePatches(vmInstance_t& vm, Instructions code);

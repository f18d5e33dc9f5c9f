// Removes the waste that simple compilers leave in verified code.
#pragma once

#include "vm/bytecode/instruction.h"

void VM_RewriteInstructions(Instructions code);

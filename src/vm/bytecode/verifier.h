// The static checks of decoded code. Code that passes is made of procedures that keep to their own frames and
// instructions, and has one operand depth at each instruction however that is reached by fixed jumps.
#pragma once

#include "vm/bytecode/instruction.h"

/// Also sets the instructions' flags, and the greatest depth of each `OP_ENTER`.
CodeError VM_VerifyInstructions(Instructions code, int32_t dataLength);

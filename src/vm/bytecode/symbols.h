// The names of a bytecode module's procedures, for developers.
#pragma once

#include "vm/instance.h"

/// Reads "vm/NAME.map" onto the hunk, if `developer` is on.
void VM_LoadSymbols(vmInstance_t& vm);

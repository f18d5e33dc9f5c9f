// Compiles bytecode to x86-64 machine code, and calls that code.
#pragma once

#include <span>

#include "base/bytes.h"
#include "vm/instance.h"

/// False, with the reason printed, when the module should be interpreted.
bool VM_Compile(vmInstance_t& vm, Bytes code);

/// `values` holds the call number and its arguments.
int32_t VM_CallCompiled(vmInstance_t& vm, std::span<const int32_t> values);

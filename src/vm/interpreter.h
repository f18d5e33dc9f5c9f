// Runs bytecode one instruction at a time.
#pragma once

#include <span>

#include "base/bytes.h"
#include "vm/instance.h"

/// Decodes and checks the image's code onto the hunk. False, with the reason printed, when it is refused.
bool VM_PrepareInterpreter2(vmInstance_t& vm, Bytes code);

/// `values` holds the call number and its arguments.
int32_t VM_CallInterpreted2(vmInstance_t& vm, std::span<const int32_t> values);

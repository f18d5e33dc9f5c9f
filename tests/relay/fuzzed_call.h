// System calls out of a fuzzer's input, as fuzz/seeding.py writes them: a 16-bit number, a count and that many
// arguments. An argument is a kind and a value.
#pragma once

#include "base/function.h"
#include "relay/relayed_module.h"

/// `special` reads the one kind of argument that each fuzzer defines for itself.
SyscallValues ReadFuzzedCall(ByteReader& input, RelayedModule& module, FunctionRef<int32_t()> special);

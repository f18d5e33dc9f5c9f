// Modules that are native libraries.
#pragma once

#include <cstdint>
#include <span>

#include "vm/instance.h"

/// The system-call entry that a library of this kind receives. It hands the call to the kind's dispatcher.
template <vmKind_t Kind>
int64_t VM_NativeSyscall(int64_t number, ...);

/// Loads and connects the module's library. False, with the record as it was, when there is no usable one.
bool VM_LoadDll(vmInstance_t& vm);

/// `values` holds the call number and its arguments.
int64_t VM_CallNative(vmInstance_t& vm, std::span<const int32_t> values);

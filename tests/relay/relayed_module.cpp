/*
 * Hands out scratch addresses in a module's own memory and runs a test's calls through its
 * dispatcher.
 */
#include "relay/relayed_module.h"

#include "vm/boundary.h"
#include "vm/module.h"

vmInstance_t& RelayedModule::vm() const { return VM_Slot(kind_); }

int32_t RelayedModule::reserve(int32_t size) {
    // Starting over reuses the space of earlier arguments, so old addresses do not last.
    if (reserved_ + size > SCRATCH_BYTES) reserved_ = 0;
    // From 0, a size of 5 returns `arena_` and moves the mark to 8.
    return arena_ + std::exchange(reserved_, RoundUp(reserved_ + size, 4));
}

int32_t RelayedModule::put(std::string_view text) {
    const auto size = static_cast<int32_t>(text.size() + 1);
    const int32_t address = reserve(size);
    Zx_strncpyz(ModuleMemory(vm()).array<char>(address, size), text);
    return address;
}

int32_t RelayedModule::dispatch(const SyscallValues& values) {
    const CommandSourceScope source(VM_Source(vm()));
    return static_cast<int32_t>(dispatcher_(SyscallArgs(vm(), values)));
}

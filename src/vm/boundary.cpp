#include "vm/boundary.h"

#include <array>
#include <exception>

#include "base/scope_guard.h"
#include "core/error.h"

namespace {

/// For the compiler's own jump, which only restores registers. The C library's unwinds on Windows.
using JumpBuffer = std::array<void*, 5>;

JumpBuffer* innermostEntry = nullptr;
std::exception_ptr carriedError;

/// False when the code was left by a jump.
[[gnu::noinline]] bool RunToEnd(FunctionRef<int64_t()> code, JumpBuffer& entry, int64_t& result) {
    if (__builtin_setjmp(entry.data())) return false;
    result = code();
    return true;
}

[[noreturn, gnu::noinline]] void JumpToInnermostEntry() { __builtin_longjmp(innermostEntry->data(), 1); }

}  // namespace

int64_t VM_EnterForeignCode(FunctionRef<int64_t()> code) {
    JumpBuffer entry;
    const ScopedValue innermost(innermostEntry, &entry);
    int64_t result = 0;
    if (!RunToEnd(code, entry, result)) std::rethrow_exception(std::exchange(carriedError, nullptr));
    return result;
}

int64_t VM_EnterEngine(FunctionRef<int64_t()> work) {
    try {
        return work();
    } catch (...) {
        carriedError = std::current_exception();
    }
    JumpToInnermostEntry();
}

CommandSource VM_Source(const vmInstance_t& vm) { return vm.isNative() ? Cmd_Source() : CommandSource::Restricted; }

int64_t VM_Dispatch(const vmInstance_t& vm, const SyscallValues& values) {
    const int64_t result = [&] {
        const CommandSourceScope source(VM_Source(vm));
        return vm.syscallHandler(SyscallArgs(vm, values));
    }();
    // A forced unload has taken away the code that this call would return to.
    if (vm.callDepth == 0) Com_RaiseError(ERR_DROP, "VM_Dispatch: the module was unloaded while it was running");
    return result;
}

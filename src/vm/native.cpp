/*
 * Loads a module as a native library and carries calls in both directions. VM_LoadDll fills the
 * record and then gives the library its system-call entry through dllEntry. From then on
 * VM_CallNative enters the module at vmMain, and its system calls come back through
 * VM_NativeSyscall to the slot of its kind. Crossings into the module are wrapped in
 * VM_EnterForeignCode, those back in VM_EnterEngine.
 */
#include "vm/native.h"

#include <cstdarg>

#include "base/path.h"
#include "base/scope_guard.h"
#include "core/print.h"
#include "filesystem/locations.h"
#include "filesystem/module_files.h"
#include "platform/library.h"
#include "vm/boundary.h"
#include "vm/module.h"

namespace {

using DllEntry = void (*)(NativeSyscall syscall);

NativeLibrary* OpenLibrary(std::string_view moduleName) {
    Com_Print("Loading dll file %s.\n", moduleName);
    const auto path = Formatted<MAX_ZXPATH>("%s%c%sx86_64%s", FS_ActiveGameDir(), '\\', moduleName, LIBRARY_EXTENSION);
    NativeLibrary* library = FS_OpenModuleLibrary(path);
    if (library) {
        Com_Print("VM_LoadDLL '%s' ok\n", path);
    } else {
        Com_Print("VM_LoadDLL '%s' failed\n", path);
    }
    return library;
}

void Connect(vmInstance_t& vm, DllEntry dllEntry) {
    // Marks the module as running during dllEntry, so that VM_Free will not quietly unload it from
    // inside its own code.
    const ScopedValue running(vm.callDepth, 1);
    VM_EnterForeignCode([&] {
        dllEntry(vm.nativeSyscall);
        return 0;
    });
}

}  // namespace

/// A call does not say how many arguments it has, so this reads past them into its caller's stack.
template <vmKind_t Kind>
[[gnu::no_sanitize_address]] int64_t VM_NativeSyscall(int64_t number, ...) {
    SyscallValues values{number};
    va_list arguments;
    va_start(arguments, number);
    // Index 0 already holds the number, so argument 1 lands at index 1, as SyscallArgs counts.
    for (int64_t& value : std::span(values).subspan(1)) value = va_arg(arguments, int64_t);
    va_end(arguments);
    return VM_EnterEngine([&] { return VM_Dispatch(VM_Slot(Kind), values); });
}

template int64_t VM_NativeSyscall<VMK_GAME>(int64_t number, ...);
template int64_t VM_NativeSyscall<VMK_CGAME>(int64_t number, ...);
template int64_t VM_NativeSyscall<VMK_UI>(int64_t number, ...);

bool VM_LoadDll(vmInstance_t& vm) {
    NativeLibrary* library = OpenLibrary(vm.moduleName);
    if (!library) return false;
    void* dllEntry = Sys_LookupSymbol(library, "dllEntry");
    void* vmMain = Sys_LookupSymbol(library, "vmMain");
    // Both symbols are required before the record is touched, which leaves it fit for the bytecode
    // fallback.
    if (!dllEntry || !vmMain) {
        Sys_UnloadLibrary(library);
        return false;
    }

    // Filled in before Connect, since dllEntry may already make system calls that look at this
    // record.
    vm.libHandle = library;
    vm.nativeEntry = reinterpret_cast<NativeEntry>(vmMain);
    vm.hiddenCvarFlags = 0;
    vm.dataAlloc = -1;
    vm.dataMask = UINT32_MAX;
    Com_Print("VM_LoadDll(%s) found **vmMain** at %p\n", vm.moduleName, vmMain);
    Connect(vm, reinterpret_cast<DllEntry>(dllEntry));
    Com_Print("VM_LoadDll(%s) succeeded!\n", vm.moduleName);
    return true;
}

int64_t VM_CallNative(vmInstance_t& vm, std::span<const int32_t> values) {
    // Arguments not given are passed as 0: values {5, 7} become (5, 7, 0, 0). The copy does not
    // check the length; VM_Call's static_assert keeps it to four.
    std::array<int32_t, 1 + VM_MAX_CALL_ARGS> all{};
    std::ranges::copy(values, all.begin());
    return VM_EnterForeignCode([&] { return vm.nativeEntry(all[0], all[1], all[2], all[3]); });
}

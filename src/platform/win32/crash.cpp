/*
 * Runs a piece of work so that a processor exception in it ends the work and not the process.
 * Sys_RunCatchingCrashes captures a recovery point and notes its thread; the filter saves the
 * exception record, sets `crashed` and restores that point, so the capture returns once more and
 * the flag tells the two returns apart. The filter has to be installed beforehand. There is one
 * recovery point for the whole process, so one call has to end before another begins.
 */
#include "platform/win32/crash.h"

#include <malloc.h>
#include <windows.h>

#include "base/format.h"
#include "core/engine_state.h"

namespace {

/// The low three bytes of the codes that carry C++ exceptions, which the runtime's own filter must see.
constexpr DWORD GCC_EXCEPTION_MARK = 0x474343;

struct ExceptionName {
    DWORD code;
    const char* name;
};

constexpr ExceptionName EXCEPTION_NAMES[]{
    {EXCEPTION_GUARD_PAGE, "GUARD_PAGE"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "DATATYPE_MISALIGNMENT"},
    {EXCEPTION_ACCESS_VIOLATION, "ACCESS_VIOLATION"},
    {EXCEPTION_IN_PAGE_ERROR, "IN_PAGE_ERROR"},
    {EXCEPTION_INVALID_HANDLE, "INVALID_HANDLE"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "ILLEGAL_INSTRUCTION"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "NONCONTINUABLE_EXCEPTION"},
    {EXCEPTION_INVALID_DISPOSITION, "INVALID_DISPOSITION"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "ARRAY_BOUNDS_EXCEEDED"},
    {EXCEPTION_PRIV_INSTRUCTION, "PRIV_INSTRUCTION"},
    {EXCEPTION_STACK_OVERFLOW, "STACK_OVERFLOW"},
};

LPTOP_LEVEL_EXCEPTION_FILTER runtimeFilter = nullptr;
CONTEXT recoveryPoint;
DWORD recoveringThread = 0;  // 0 while there is no recovery point.
// Volatile because the filter sets it behind the compiler's back, between the capture and the
// tests that follow.
volatile bool crashed = false;
EXCEPTION_RECORD crash;

FixedString<32> NameOf(DWORD code) {
    for (const ExceptionName& known : EXCEPTION_NAMES) {
        if (known.code == code) return FixedString<32>(known.name);
    }
    // A code outside the table is given as a number, such as 0xC0000094.
    return Formatted<32>("0x%08X", code);
}

std::string_view Describe(const EXCEPTION_RECORD& record) {
    const auto address = reinterpret_cast<uintptr_t>(record.ExceptionAddress);
    const auto image = reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
    // An offset into the image stays the same wherever the image is loaded: with the image at
    // 0x400000, a fault at 0x401234 is shown as 0x1234.
    return Com_FormatTemp("Exception Code: %s\nException Address: %p%s", NameOf(record.ExceptionCode),
                          reinterpret_cast<void*>(address >= image ? address - image : address),
                          address >= image ? " (VMA)" : "");
}

/// Does as little as it can: the stack may be all but used up.
LONG WINAPI Sys_ExceptionFilter(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    // Masking drops the top byte, so 0x20474343 matches as 0x474343.
    if ((code & 0xFFFFFF) == GCC_EXCEPTION_MARK && runtimeFilter) return runtimeFilter(exception);
    if (!IsEnabled(comVars.dedicated) && !IsEnabled(comVars.clRunning)) crashHooks.restoreDisplay();
    // The recovery point belongs to one thread's stack, so a fault on another thread cannot
    // continue from it.
    if (code == EXCEPTION_BREAKPOINT || GetCurrentThreadId() != recoveringThread) return EXCEPTION_EXECUTE_HANDLER;

    crash = *exception->ExceptionRecord;
    crashed = true;
    RtlRestoreContext(&recoveryPoint, nullptr);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void Sys_InstallExceptionFilter() { runtimeFilter = SetUnhandledExceptionFilter(Sys_ExceptionFilter); }

std::optional<std::string_view> Sys_RunCatchingCrashes(void (*work)()) {
    crashed = false;
    RtlCaptureContext(&recoveryPoint);  // Returns a second time after a crash.
    if (!crashed) {
        recoveringThread = GetCurrentThreadId();
        work();
    }
    // Cleared on both paths: the captured frame is gone once this function returns, and no later
    // fault may jump into it.
    recoveringThread = 0;
    if (!crashed) return std::nullopt;
    // Puts back the guard page that the overflow used up, without which a second overflow could
    // not be caught. It has to wait until the deep frames are abandoned.
    if (crash.ExceptionCode == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    return Describe(crash);
}

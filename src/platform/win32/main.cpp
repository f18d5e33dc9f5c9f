// The process entry.

#include <windows.h>

#include "platform/host.h"
#include "platform/system.h"
#include "platform/win32/console_window.h"
#include "platform/win32/crash.h"

namespace {

void RaisePriority() {
    const DWORD priority = GetPriorityClass(GetCurrentProcess());
    // Other classes stay as they are, so a priority that was set lower, or already higher, is
    // kept.
    if (priority == NORMAL_PRIORITY_CLASS || priority == ABOVE_NORMAL_PRIORITY_CLASS) {
        SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    }
}

void RunSurvivingCrashes(void (*work)()) {
    if (const auto description = Sys_RunCatchingCrashes(work)) PROGRAM.recoverFromCrash(*description);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE previousInstance, LPSTR commandLine, int) {
    if (previousInstance) return 0;
    RaisePriority();
    Sys_CreateConsole(PROGRAM.readCommandLine(commandLine));
    SetErrorMode(SEM_FAILCRITICALERRORS);
    Sys_InstallExceptionFilter();
    // Without a clock hook, the first call fixes the clock's zero, so it is made early and its
    // result dropped.
    Sys_ElapsedMsec();

    // A crash during the start is handled like one in a pass: once the recovery returns, the loop
    // begins all the same.
    RunSurvivingCrashes(PROGRAM.start);
    while (true) RunSurvivingCrashes(PROGRAM.runPass);
}

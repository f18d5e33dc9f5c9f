/*
 * Gives the engine its clock, sleeping, random bytes, processor affinity and ways of ending on
 * Windows. Sys_PlatformInit raises the timer's resolution, and Sys_Exit ends the multimedia
 * timer's part of that. `exitStatus` starts as success; Sys_FatalError turns it to failure, and
 * Sys_Exit hands it to the system. A fatal error shuts the client down, prints its text, pumps
 * messages if the console is to stay open, and ends in Sys_Exit.
 */
#include "platform/system.h"

#include <windows.h>

#include <mmsystem.h>
#include <wincrypt.h>

#include <cstdlib>

#include "core/cvar.h"
#include "core/print.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/win32/console_window.h"
#include "platform/win32/messages.h"
#include "platform/win32/symbol.h"

namespace {

constexpr UINT TIMER_PERIOD_MSEC = 1;

int exitStatus = EXIT_SUCCESS;

/// Below the millisecond that the multimedia timer offers, which makes the frame limiter's sleeps more even.
void RequestFinestTimer() {
    constexpr ULONG FINEST_USEFUL = 5000;  // In units of 100 ns.
    const HMODULE kernel = GetModuleHandleA("ntdll.dll");
    const auto query = FindSymbol<LONG WINAPI(ULONG*, ULONG*, ULONG*)>(kernel, "NtQueryTimerResolution");
    const auto set = FindSymbol<LONG WINAPI(ULONG, BOOLEAN, ULONG*)>(kernel, "NtSetTimerResolution");
    ULONG coarsest = 0;
    ULONG finest = 0;
    ULONG current = 0;
    // Smaller numbers are finer: a finest of 5000 asks for 0.5 ms, one of 10000 for 1 ms, and one
    // of 1000 is held to 5000.
    if (query && set && query(&coarsest, &finest, &current) >= 0) set(std::max(finest, FINEST_USEFUL), TRUE, &current);
}

DWORD_PTR OriginalAffinity() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    return process != 0 ? process : system;
}

}  // namespace

void Sys_PlatformInit() {
    timeBeginPeriod(TIMER_PERIOD_MSEC);
    RequestFinestTimer();
    Cvar_ForceSet("arch", "winnt");
}

int32_t Sys_ElapsedMsec() {
    if (platformHooks.clock) return platformHooks.clock();
    static const DWORD start = timeGetTime();
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 makes 32.
    return static_cast<int32_t>(timeGetTime() - start);
}

void Sys_SleepMsec(int msec) {
    constexpr DWORD INPUT_WAIT_MSEC = 300;
    constexpr int PACKET_WAIT_MICROSECONDS = 10000;
    if (msec > 0) Sleep(msec);
    // A negative time waits without limit for a message or a packet, and 0 returns at once.
    // Sockets do not wake the message wait, so each 300 ms without input is followed by a look for
    // packets of up to 10 ms.
    while (msec < 0 && MsgWaitForMultipleObjects(0, nullptr, FALSE, INPUT_WAIT_MSEC, QS_ALLINPUT) == WAIT_TIMEOUT &&
           !platformHooks.waitForPackets(PACKET_WAIT_MICROSECONDS)) {
    }
}

bool Sys_SecureRandomBytes(MutableBytes buffer) {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return false;
    const bool filled = CryptGenRandom(provider, static_cast<DWORD>(buffer.size()), buffer.data());
    CryptReleaseContext(provider, 0);
    return filled;
}

void Sys_ApplyAffinityMask(int32_t mask) {
    // Read once, before the first change made here, so that a mask of 0 can bring the starting
    // affinity back.
    static const DWORD_PTR original = OriginalAffinity();
    // By way of uint32_t, a mask of -1 means the lowest 32 processors; sign extension would set
    // all 64 bits in a 64-bit process.
    const DWORD_PTR wanted = mask != 0 ? static_cast<uint32_t>(mask) : original;
    if (!SetProcessAffinityMask(GetCurrentProcess(), wanted))
        return Com_Print("^3error setting CPU affinity mask %i\n", wanted);
    Sleep(0);
    Com_Print("setting CPU affinity mask to %i\n", wanted);
}

bool Sys_PhysicalMemoryLow() {
    MEMORYSTATUSEX status{.dwLength = sizeof(status)};
    // Compares the machine's total memory, not what is free. A failed query counts as not low.
    return GlobalMemoryStatusEx(&status) && status.ullTotalPhys <= LOW_PHYSICAL_MEMORY;
}

void Sys_FatalError(std::string_view message) {
    const FixedString<4096> text(message);
    // A second failure while the client shuts down comes back here, and must not try that again.
    if (std::exchange(exitStatus, EXIT_FAILURE) == EXIT_SUCCESS) {
        ErrorBarrier().run([&] { platformHooks.shutDownClient(text); });
    }
    Sys_ConsolePrint(text);
    Sys_ConsolePrint("\n");
    if (Sys_ShowConsoleError(text)) {
        Sys_ShowConsole(CONSOLE_SHOWN, true);
        Sys_PumpUntilQuit();
    }
    // An error raised while quitting is held here, so that Sys_Exit is still reached.
    ErrorBarrier().run([] { platformHooks.quit(); });
    Sys_Exit();
}

void Sys_Exit() {
    timeEndPeriod(TIMER_PERIOD_MSEC);
    Sys_DestroyConsole();
    std::exit(exitStatus);
}

/*
 * Gives the engine its clock, sleep, random bytes, processor affinity and ways to end on Linux.
 * Hooks can replace the clock and cut an open-ended sleep short. A quit request noted by the
 * terminal code reaches its hook when messages are pumped.
 */
#include "platform/system.h"

#include <sched.h>
#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/cvar.h"
#include "core/print.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/posix/terminal.h"

void Sys_PlatformInit() { Cvar_ForceSet("arch", "linux"); }

int32_t Sys_ElapsedMsec() {
    if (platformHooks.clock) return platformHooks.clock();
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<int32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void Sys_SleepMsec(int msec) {
    constexpr int SLICE_MSEC = 20;
    if (msec >= 0) return std::this_thread::sleep_for(std::chrono::milliseconds(msec));
    // A negative time sleeps until input, a quit request or a packet comes; packets are looked for
    // between terminal waits of up to 20 ms.
    while (!Sys_WaitForTerminal(SLICE_MSEC) && !platformHooks.waitForPackets(0)) {
    }
}

bool Sys_SecureRandomBytes(MutableBytes buffer) {
    return getrandom(buffer.data(), buffer.size(), 0) == std::ssize(buffer);
}

void Sys_ApplyAffinityMask(int32_t mask) {
    // Read before the first change, so that a mask of 0 can restore it later.
    static const cpu_set_t original = [] {
        cpu_set_t processors{};
        sched_getaffinity(0, sizeof(processors), &processors);
        return processors;
    }();
    cpu_set_t wanted = mask == 0 ? original : cpu_set_t{};
    for (int processor = 0; processor < 32; ++processor) {
        // A mask of 5 picks processors 0 and 2.
        if (mask >> processor & 1) CPU_SET(processor, &wanted);
    }
    if (sched_setaffinity(0, sizeof(wanted), &wanted) != 0)
        return Com_Print("^3error setting CPU affinity mask %i\n", mask);
    Com_Print("setting CPU affinity mask to %i\n", mask);
}

bool Sys_PhysicalMemoryLow() { return sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) <= LOW_PHYSICAL_MEMORY; }

void Sys_PumpMessages() {
    if (Sys_TakeQuitRequest()) platformHooks.quit();
}

void Sys_FatalError(std::string_view message) {
    Sys_ConsolePrint(message);
    Sys_ConsolePrint("\n");
    // _Exit runs no exit handlers and need not flush streams, so both jobs are done here.
    Sys_ReleaseTerminal();
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

void Sys_Exit() {
    Sys_ReleaseTerminal();
    std::exit(EXIT_SUCCESS);
}

/*
 * Registers three console commands that provoke an error, a crash or a hang on purpose.
 */
#include "app/test_commands.h"

#include "base/number.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/error.h"
#include "core/events.h"

namespace {

void Com_TestError_f() {
    // Raising does not return, so `error x` drops the game and a bare `error` ends the program.
    if (Cmd_ArgCount() > 1) Com_RaiseError(ERR_DROP, "Testing drop error");
    Com_RaiseError(ERR_FATAL, "Testing fatal error");
}

void Com_ForceCrash_f() {
    volatile int* volatile nowhere = nullptr;  // Hidden from the optimiser, which would put a trap in its place.
    *nowhere = 0;
}

void Com_SpinFreeze_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("freeze <seconds>\n");
    const float msec = Zx_atofFinite(Cmd_Arg(1)) * 1000;
    const int32_t start = Com_EventClock();
    // The wrapping difference stays right when the clock passes its largest value: from 2147483647
    // to -2147483648 is 1 ms. `freeze 2` spins for 2000 ms.
    while (static_cast<float>(WrappingSub(Com_EventClock(), start)) <= msec) {
    }
}

constexpr CommandDefinition COMMANDS[]{
    {"error", Com_TestError_f}, {"crash", Com_ForceCrash_f}, {"freeze", Com_SpinFreeze_f}};

}  // namespace

void Com_RegisterTestCommands() { Cmd_AddCommands(COMMANDS); }

// What the process entry runs, and the one place where raised errors land.

#include <exception>

#include "app/command_line.h"
#include "app/frame.h"
#include "app/lifecycle.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "client/frame.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "network/socket/sockets.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

// Until `Start` has run to its end, even an error that would otherwise only end the game ends the
// program.
bool inMainLoop = false;

void Recover(EngineError error) {
    Com_RecoverFromError(error);
    if (!inMainLoop) Sys_FatalError("Error during initialization");
}

// Recorded as a drop, so that in the main loop a crash ends the game and not the program.
void RecoverFromCrash(std::string_view description) {
    com_restartingGameDir = false;  // A crash skips the guard that clears it.
    Recover(Com_RecordError(ERR_DROP, Formatted<MAX_PRINT_CHARS>("Unhandled exception caught\n%s", description)));
}

// Turns a function into one without arguments that `PROGRAM` can hold. The stack has unwound to
// here before recovery begins, and what recovery itself raises is not caught by these handlers.
template <void (*Work)()>
void Recovering() {
    try {
        Work();
    } catch (const EngineError& error) {
        Recover(error);
    } catch (const std::exception& exception) {
        RecoverFromCrash(exception.what());
    }
}

void Start() {
    Com_ConnectSubsystems();
    Com_InitEngine();
    NET_Startup();
    Com_Print("Working directory: %s\n", Sys_ExecutableDir());
    if (!comVars.dedicated->enabled() && !comVars.viewlog->enabled()) Sys_ShowConsole(CONSOLE_HIDDEN, false);
    // Set last, since anything raised above must still count as a failed start.
    inMainLoop = true;
}

void RunPass() {
    IN_PollMouse();
    Com_RunFrame(CL_SkipFrameWait());
}

}  // namespace

const Program PROGRAM{
    .readCommandLine = Com_PreScanCommandLine,
    .start = Recovering<Start>,
    .runPass = Recovering<RunPass>,
    .recoverFromCrash = RecoverFromCrash,
};

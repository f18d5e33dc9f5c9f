/*
 * Feeds printed text to a console log that opens lazily. Com_WriteToLog opens it through OpenLog
 * on the first call that finds it enabled, then writes; after Com_CloseLog it ignores text until
 * Com_InitLog runs again.
 */
#include "core/log_file.h"

#include <ctime>

#include "base/scope_guard.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/file_services.h"
#include "core/print.h"

namespace {

int com_logHandle = 0;
bool com_logOpening = false;  // The filesystem may print while it opens or writes; that must not start either again.
bool writing = false;
bool closedForGood = false;

const cvar_t* LogVariable() { return Com_EarlyVariable(comVars.logfile, "logfile"); }

void OpenLog() {
    const ScopedValue opening(com_logOpening, true);
    const int mode = LogVariable()->integer;
    // 1 starts an empty log and 3 appends, both buffered; 2 and 4 do the same unbuffered.
    com_logHandle = coreFiles.open("zxconsole.log", mode > 2 ? CoreFileMode::Append : CoreFileMode::Write).handle;
    if (com_logHandle == 0) {
        Com_Print("Opening zxconsole.log failed!\n");
        // Switching the variable off keeps the next print from trying again.
        return Cvar_ForceSet("logfile", "0");
    }
    if (mode % 2 == 0) coreFiles.makeUnbuffered(com_logHandle);
    const std::time_t now = std::time(nullptr);
    Com_Print("logfile opened on %s\n", std::ctime(&now));
}

}  // namespace

void Com_InitLog() {
    com_logHandle = 0;
    closedForGood = false;
}

void Com_WriteToLog(std::string_view text) {
    if (!IsEnabled(LogVariable()) || closedForGood || writing || !coreFiles.isReady()) return;
    if (com_logHandle == 0 && !com_logOpening) OpenLog();
    // Set only after OpenLog, so that its "opened" line reaches the log ahead of this text.
    const ScopedValue busy(writing, true);
    if (com_logHandle != 0) coreFiles.write(com_logHandle, AsBytes(text));
}

void Com_CloseLog() {
    closedForGood = true;
    if (com_logHandle != 0) coreFiles.close(std::exchange(com_logHandle, 0));
}

#include "core/error.h"

#include <optional>

#include "base/number.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "platform/system.h"

namespace {

/// A game that fails again the moment it has recovered would otherwise loop for ever.
constexpr int BURST_INTERVAL_MSEC = 100;
constexpr int MAX_BURST_FOLLOWERS = 3;

FixedString<MAX_PRINT_CHARS> com_errorMessageText;
std::optional<int32_t> com_errorClock;
int com_errorBurst = 0;

/// Reads the raw clock: the event clock could raise the very error that is being counted.
bool ExtendsBurstTooFar() {
    const int32_t now = Sys_ElapsedMsec();
    const bool followsClosely = com_errorClock && WrappingSub(now, *com_errorClock) < BURST_INTERVAL_MSEC;
    com_errorBurst = followsClosely ? com_errorBurst + 1 : 0;
    com_errorClock = now;
    return com_errorBurst > MAX_BURST_FOLLOWERS;
}

}  // namespace

EngineError Com_RecordError(errorKind_t kind, std::string_view text) {
    if (com_inErrorHandler && !com_fatalShutdown) {
        com_fatalShutdown = true;
        Sys_FatalError(Formatted<MAX_PRINT_CHARS>("recursive error after: %s", com_errorMessageText));
    }
    com_inErrorHandler = true;
    com_errorMessageText = text;
    Cvar_ForceSetInt("com_errorCode", kind);
    if (ExtendsBurstTooFar() || IsEnabled(comVars.buildScript)) kind = ERR_FATAL;
    if (kind != ERR_FATAL && kind != ERR_LOCAL_DISCONNECT) Cvar_ForceSet("com_errorMessage", com_errorMessageText);
    Cbuf_Reset();
    return {kind};
}

std::string_view Com_ErrorText() { return com_errorMessageText; }

void Com_ForgetErrors() {
    com_inErrorHandler = false;
    com_errorClock.reset();
}

/*
 * Installs the base library's print and error hooks before anything else starts, and the small
 * zone before commands and variables, so that it can already serve their allocations.
 */
#include "core/start.h"

#include "core/command.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/events.h"
#include "core/history.h"
#include "core/log_file.h"
#include "core/zone.h"

void Com_InitCore() {
    baseHooks = {
        .print = Com_PrintText,
        .raiseError = [](errorKind_t kind, std::string_view text) { Com_RaiseError(kind, "%s", text); },
    };
    Com_ForgetErrors();
    Com_InitLog();
    Com_InitEvents();
    Z_InitSmallZone();
    Cmd_Init();
    Cvar_Init();
    Cbuf_Reset();
    Cbuf_Wait(0);
    CmdHistory_Reset();
}

/*
 * Turns console lines and client state into reliable commands for the server. Unknown console
 * words, "cmd" lines, the pure list and changed user information all end in
 * CL_QueueReliableCommand, which numbers each text and stores it under that number. The two
 * functions that pass on console input read the words of the line last tokenized, so they must run
 * before another line replaces it.
 */
#include "client/connection/reliable.h"

#include "base/number.h"
#include "client/connection/connection.h"
#include "client/connection/handshake.h"
#include "client/level.h"
#include "client/state.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "filesystem/pure.h"

namespace {

/// Only the client itself may say this, from its variables.
constexpr std::string_view USERINFO_COMMAND = "userinfo";

}  // namespace

void CL_QueueReliableCommand(std::string_view text, bool isDisconnect) {
    if (clConn.serverAddress.type == ADR_NONE) return;
    const int32_t unacknowledged = WrappingSub(clConn.reliableSequence, clConn.reliableAcknowledge);
    if (unacknowledged >= MAX_RELIABLE_COMMANDS + (isDisconnect ? 1 : 0)) {
        // Raising a second error while one is being handled would recurse, so here the command is
        // dropped silently.
        if (com_inErrorHandler) return;
        Com_RaiseError(ERR_DROP, "Client command overflow");
    }
    clConn.reliableSequence = WrappingAdd(clConn.reliableSequence, 1);
    clConn.reliableCommands[clConn.reliableSequence] = text;
}

void CL_RelayCommandToServer(std::string_view line) {
    const std::string_view word = Cmd_Arg(0);
    // A word with "-" is ignored without a message, whereas one with "+" is reported as unknown
    // below.
    if (word.starts_with('-') || word == USERINFO_COMMAND) return;
    if (clConn.demoplaying || cls.state < CONNSTATE_CONNECTED || word.starts_with('+')) {
        return Com_Print("Unknown command \"%s^7\"\n", word);
    }
    CL_QueueReliableCommand(Cmd_ArgCount() > 1 ? line : word);
}

void CL_PassToServer_f() {
    if (cls.state != CONNSTATE_IN_GAME || clConn.demoplaying) return Com_Print("Not connected to a server.\n");
    if (Cmd_ArgCount() > 1 && Cmd_Arg(1) != USERINFO_COMMAND) CL_QueueReliableCommand(Cmd_JoinArgs(1));
}

void CL_SendPureList() {
    constexpr std::size_t MAX_LENGTH = 1022;
    if (!clConn.serverIsPure || clConn.demoplaying) return;
    auto command = Formatted<MAX_STRING_CHARS>("cp %d ", cl.serverId);
    // The prefix counts towards the limit: "cp 7 " has five characters and leaves 1017 for the
    // list.
    command += FS_PureValidationList(MAX_LENGTH - command.length());
    CL_QueueReliableCommand(command);
}

void CL_SendChangedUserinfo() {
    if (!(cvarModifiedMask & CVAR_USERINFO)) return;
    // Cleared before the string is built, so that one change is sent once.
    cvarModifiedMask &= ~CVAR_USERINFO;

    bool truncated = false;
    const std::string_view userinfo = Cvar_BuildInfoString(CVAR_USERINFO, &truncated);
    if (truncated || userinfo.size() > MAX_USERINFO_LENGTH) {
        Com_Print("^3WARNING: oversize userinfo, you might be not able to play on remote server!\n");
    }
    CL_QueueReliableCommand(Com_FormatTemp("userinfo \"%s\"", userinfo));
}

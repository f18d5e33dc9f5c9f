/*
 * Takes a server message apart one operation at a time. CL_ParseServerMessage reads the
 * acknowledgement, then ParseOperation handles one operation after another, each starting where
 * the last stopped, until an end marker, an operation that gives up the rest, or a lost
 * connection. Gamestates, snapshots and downloads go to their own parsers, while server commands
 * are stored here in `clConn` by number. Malformed input leaves through Com_RaiseError.
 */
#include "client/parse/message.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "client/cgame/module.h"
#include "client/connection/connection.h"
#include "client/connection/disconnect.h"
#include "client/download/channel.h"
#include "client/download/http.h"
#include "client/download/map.h"
#include "client/parse/gamestate.h"
#include "client/parse/snapshot.h"
#include "client/parse/trace.h"
#include "client/state.h"
#include "core/command_args.h"

namespace {

// Indexed by the operation's number, so the order must follow that of the `svc_` values.
constexpr std::string_view OPERATION_NAMES[] = {
    "svc_bad",      "svc_nop",      "svc_gamestate", "svc_configstring", "svc_baseline", "svc_serverCommand",
    "svc_download", "svc_snapshot", "svc_EOF",       "svc_voipSpeex",    "svc_voipOpus",
};

void TraceMessage(const msg_t& msg) {
    if (clVars.showNet->integer == SHOWNET_SIZES) Com_Print("%i ", msg.curSize);
    if (clVars.showNet->integer >= SHOWNET_OPERATIONS) Com_Print("------------------\n");
}

void TraceOperation(const msg_t& msg, int32_t operation) {
    if (IsIndex(operation, std::ssize(OPERATION_NAMES))) {
        CL_TraceParse(msg, operation == svc_EOF ? "END OF MESSAGE" : OPERATION_NAMES[operation]);
    } else if (clVars.showNet->integer >= SHOWNET_OPERATIONS) {
        Com_Print("%3i:BAD CMD %i\n", msg.readCount - 1, operation);
    }
}

/// A number that no waiting command has is no error: demos hold those of the client that recorded them.
void ReadAcknowledge(msg_t& msg) {
    const int32_t acknowledge = MSG_Read32(msg);
    // Widened to 64 bits, as the difference of two 32-bit numbers can overflow. With the sequence
    // at 10, an acknowledge of 7 leaves 3 waiting; one of 12 gives -2, and the sequence itself is
    // taken, as if nothing were waiting.
    const bool plausible = IsRange(0, int64_t{clConn.reliableSequence} - acknowledge, MAX_RELIABLE_COMMANDS);
    clConn.reliableAcknowledge = plausible ? acknowledge : clConn.reliableSequence;
}

/// The module takes server commands only along with snapshots, and a server that has dropped the client sends none.
bool NobodyWillReadCommands() {
    if (CL_cURL_Active() || CL_MapDownloadActive()) return false;
    if (cgameVM) return cls.state == CONNSTATE_AWAITING_SNAPSHOT;
    return cls.state == CONNSTATE_CONNECTED && clConn.downloadFile != 0;
}

/// Returns whether the command was "disconnect".
bool ObeyDisconnect(std::string_view command) {
    CL_TokenizeServerCommand(command);
    if (Cmd_Arg(0) != "disconnect") return false;
    const auto message = Cmd_ArgCount() > 1 ? Formatted<MAX_STRING_CHARS>("Server disconnected: %s", Cmd_Arg(1))
                                            : FixedString<MAX_STRING_CHARS>("Server disconnected.");
    Com_Print("%s\n", message);
    CL_AbandonLevel(message, true);
    return true;
}

void ParseServerCommand(msg_t& msg) {
    const int32_t number = MSG_Read32(msg);
    const std::string_view text = MSG_ReadString(msg);
    if (clVars.showNet->integer >= SHOWNET_DETAILS) {
        Com_Print(" %3i(%3i) %s\n", number, clConn.serverCommandSequence, Com_EscapeControls(text));
    }
    // The same command can come more than once, and only a number above the last stored one is
    // new: after 41, another 41 is skipped and 42 is stored.
    if (number <= clConn.serverCommandSequence) return;

    clConn.serverCommands[number] = text;
    clConn.serverCommandSkip[number] = false;
    clConn.serverCommandSequence = number;
    // A disconnect is obeyed at once here, since no module would come to read it. The level has
    // then been abandoned, so the flag stays unset.
    if (NobodyWillReadCommands() && ObeyDisconnect(text)) return;
    clConn.parseFlags |= PARSED_SERVER_COMMAND;
}

/// Returns whether another operation follows that can be read.
bool ParseOperation(msg_t& msg) {
    // Catches an overrun by the previous operation before anything more is taken for a new one.
    CL_RequireWithinMessage(msg);
    const int32_t operation = MSG_ReadU8(msg);
    TraceOperation(msg, operation);
    switch (operation) {
        case svc_EOF: return false;
        case svc_nop: return true;
        case svc_gamestate: CL_ParseGamestate(msg); return true;
        case svc_serverCommand: ParseServerCommand(msg); return true;
        case svc_snapshot: CL_ParseSnapshot(msg); return true;
        case svc_download: return !clConn.demoplaying && CL_ParseDownload(msg);
        case svc_voipSpeex:
        case svc_voipOpus: clConn.protocol68Flag = false; return false;
        // svc_configstring and svc_baseline have names in the table but no case, so as operations
        // of their own they end here too.
        default: Com_RaiseError(ERR_DROP, "CL_ParseServerMessage: Illegible server message");
    }
}

}  // namespace

void CL_ParseServerMessage(msg_t& msg) {
    TraceMessage(msg);
    clConn.parseFlags = 0;
    MSG_UseBitMode(msg);
    ReadAcknowledge(msg);
    // An operation may end the connection, and what follows it must not land in the cleared records.
    while (ParseOperation(msg) && CL_IsConnected()) {
    }
}

void CL_RequireWithinMessage(const msg_t& msg) {
    if (msg.readPastEnd()) Com_RaiseError(ERR_DROP, "CL_ParseServerMessage: read past end of server message");
}

void CL_BlankServerControls(std::span<char> text) { std::ranges::replace_if(text, IsControlInsideLines, ' '); }

void CL_TokenizeServerCommand(std::string_view command) {
    Cmd_Tokenize(command);
    Cmd_BlankArgChars(0, [](char c) { return IsControlInsideLines(c); });
}

// Tests the prefix and the least size, not the rest of the archive. An empty zip is just its
// 22-byte end record, which starts with PK\5\6; one with files starts with a local header, PK\3\4.
bool CL_IsPakSignature(Bytes start) {
    constexpr std::size_t EMPTY_ARCHIVE_SIZE = 22;
    const std::string_view text = AsText(start);
    return text.size() >= EMPTY_ARCHIVE_SIZE && (text.starts_with("PK\3\4") || text.starts_with("PK\5\6"));
}

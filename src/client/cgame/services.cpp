/*
 * Answers the client-game module's requests for snapshots, user commands and server commands by
 * number. Each request turns the number into an age relative to the newest one: a negative age
 * raises a drop error, and an age beyond the history kept fails or raises an error. Server
 * commands are also tokenized and partly carried out here, by Interpret, before the module sees
 * them. Oversized configstrings are collected over several commands in bigConfigString, so their
 * pieces must be asked for in order.
 */
#include "client/cgame/services.h"

#include "base/number.h"
#include "base/text.h"
#include "client/connection/connection.h"
#include "client/console/console.h"
#include "client/level.h"
#include "client/parse/gamestate.h"
#include "client/parse/message.h"
#include "client/state.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/engine_state.h"
#include "platform/system.h"

namespace {

/// A configstring too long for one command comes as "bcs0", any number of "bcs1", and "bcs2". They add up to this "cs".
FixedString<BIG_INFO_STRING> bigConfigString;

void AppendPiece(std::string_view piece) {
    if (bigConfigString.length() + piece.size() > bigConfigString.capacity()) {
        Com_RaiseError(ERR_DROP, "bcs exceeded BIG_INFO_STRING");
    }
    bigConfigString += piece;
}

[[noreturn]] void RaiseDisconnect() {
    if (Cmd_ArgCount() < 2) Com_RaiseError(ERR_DISCONNECTED_BY_SERVER, "Server disconnected");
    Com_RaiseError(ERR_DISCONNECTED_BY_SERVER, "Server disconnected - %s", Cmd_Arg(1));
}

void NoteMapRestart() {
    Con_ClearNotify();
    cl.userCmds = {};  // Prediction must not replay moves of the last round.
    cls.lastRestartTime = Sys_ElapsedMsec();
}

/// Only a local server may make the client take pictures.
bool TakeLevelShot() {
    // False keeps the command from the module as well.
    if (!comVars.svRunning->enabled()) return false;
    Con_Close();
    Cbuf_AddText("wait ; wait ; wait ; wait ; screenshot levelshot\n");
    return true;
}

bool Interpret(std::string_view command) {
    // The last piece closes the quote and the whole is tokenized again: pieces "ab" in bcs0, "cd"
    // in bcs1 and "ef" in bcs2 for number 5 become cs 5 "abcdef", which is then handled below like
    // an ordinary cs.
    for (CL_TokenizeServerCommand(command); Cmd_Arg(0) == "bcs2"; CL_TokenizeServerCommand(command)) {
        AppendPiece(Cmd_Arg(2));
        AppendPiece("\"");
        command = bigConfigString;
    }

    const std::string_view word = Cmd_Arg(0);
    if (word == "disconnect") RaiseDisconnect();
    if (word == "clientLevelShot") return TakeLevelShot();
    if (word == "bcs0") {
        bigConfigString = Formatted<BIG_INFO_STRING>("cs %s \"%s", Cmd_Arg(1), Cmd_Arg(2));
        return false;
    }
    if (word == "bcs1") {
        AppendPiece(Cmd_Arg(2));
        return false;
    }
    if (word == "map_restart") NoteMapRestart();
    if (word == "cs") {
        CL_ConfigstringModified();
        CL_TokenizeServerCommand(command);  // Storing a server's archive lists replaces the words.
    }
    return true;
}

}  // namespace

bool CL_GetSnapshot(int32_t number, cgSnapshot_t& out) {
    // Subtracting in 64 bits cannot overflow, whatever number the module passes.
    const int64_t age = int64_t{cl.snap.messageNum} - number;
    if (age < 0) Com_RaiseError(ERR_DROP, "CL_GetSnapshot: snapshotNumber > cl.snapshot.messageNum");
    const snapFrame_t& frame = cl.snapshots[number];
    // The entities of all snapshots share one buffer that is reused. Once MAX_PARSE_ENTITIES or
    // more have been parsed since this snapshot's first one, that one has been overwritten.
    const bool entitiesRemain = WrappingSub(cl.parseEntitiesNum, frame.parseEntitiesNum) < MAX_PARSE_ENTITIES;
    if (age >= PACKET_BACKUP || !frame.valid || !entitiesRemain) return false;

    if (frame.numEntities > MAX_SNAPSHOT_ENTITIES_SHOWN) {
        Com_DevPrint("CL_GetSnapshot: truncated %i entities to %i\n", frame.numEntities, MAX_SNAPSHOT_ENTITIES_SHOWN);
    }
    const int32_t count = std::min(frame.numEntities, MAX_SNAPSHOT_ENTITIES_SHOWN);
    out.snapFlags = frame.snapFlags;
    out.ping = frame.ping;
    out.serverTime = frame.serverTime;
    out.areamask = frame.areamask;
    out.ps = frame.ps;
    out.numEntities = count;
    for (int32_t index = 0; index < count; ++index) out.entities[index] = cl.entityOf(frame, index);
    out.serverCommandSequence = frame.serverCommandNum;
    return true;
}

bool CL_GetUserCmd(int32_t number, usercmd_t& out) {
    const int64_t age = int64_t{cl.userCmdNumber} - number;
    if (age < 0) Com_RaiseError(ERR_DROP, "CL_GetUserCmd: %i >= %i", number, cl.userCmdNumber);
    // The newest command has age 0; at an age of USERCMD_BACKUP or more the slot has been reused
    // by a later one.
    if (age >= USERCMD_BACKUP) return false;
    out = cl.userCmds[number];
    return true;
}

bool CL_GetServerCommand(int32_t number) {
    const int64_t age = int64_t{clConn.serverCommandSequence} - number;
    if (age < 0) Com_RaiseError(ERR_DROP, "CL_GetServerCommand: requested a command not received");
    if (age >= MAX_RELIABLE_COMMANDS) {
        // A demo that began in the middle of a level never had the earlier ones.
        if (!clConn.demoplaying) Com_RaiseError(ERR_DROP, "CL_GetServerCommand: a reliable command was cycled out");
        Cmd_ClearArgs();
        return false;
    }

    // Noted before the command is interpreted, so it counts as executed even if that raises an
    // error or gives false.
    clConn.lastExecutedServerCommand = number;
    Com_DevPrint("serverCommand: %i : %s\n", number, Com_EscapeControls(clConn.serverCommands[number]));
    if (!clConn.serverCommandSkip[number]) return Interpret(clConn.serverCommands[number]);
    // A skipped command leaves no words behind that could be taken for the current line.
    Cmd_ClearArgs();
    return false;
}

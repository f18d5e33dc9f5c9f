#include "client/modules/level_load.h"

#include "client/browser/remote_console.h"
#include "client/cgame/module.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/input/input.h"
#include "client/modules/lifecycle.h"
#include "client/state.h"
#include "core/command.h"
#include "core/events.h"

namespace {

/// Until one of them arrives, the server sends no snapshots.
constexpr int READY_PACKETS = 3;

/// The server runs these. A vote names a command, so they complete as a remote command does.
constexpr CommandDefinition VOTE_COMMANDS[] = {
    {"callvote", nullptr, CL_CompleteRcon},
    {"cv", nullptr, CL_CompleteRcon},
};

}  // namespace

void CL_LoadLevel() {
    cls.state = CONNSTATE_LOADING;
    Com_EventLoop();
    if (cls.state != CONNSTATE_LOADING) return;  // An event has ended the connection, or brought a newer level.

    CL_ResetModulesAndMemory();
    CL_InitCGame();
    if (clConn.demofile == 0) Cmd_AddCommands(VOTE_COMMANDS);
    CL_SendPureList();
    for (int packet = 0; packet < READY_PACKETS; ++packet) CL_SendPacketNow();
}

/*
 * Reads one message from a client, in the order it was written: level serial, acknowledgements,
 * reliable commands, then at most one batch of user commands. Each stage may end the reading,
 * because the message is stale or the client has been dropped. The acknowledgements must be stored
 * first, since the key that decodes the user commands is made from them. User commands also carry
 * a primed client into the game.
 */
#include "server/clients/messages.h"

#include "base/fixed_vector.h"
#include "base/text.h"
#include "core/print.h"
#include "network/message/delta.h"
#include "server/clients/client_commands.h"
#include "server/clients/drop.h"
#include "server/clients/gamestate.h"
#include "server/clients/slots.h"
#include "server/game/module.h"
#include "server/passwords.h"
#include "server/variables.h"

namespace {

using UserCommands = FixedVector<usercmd_t, MAX_PACKET_USERCMDS>;

/// False when the message is to be ignored. What was never sent cannot be acknowledged, and changes nothing.
bool ReadAcknowledgements(svClient_t& client, msg_t& msg) {
    const int32_t message = MSG_Read32(msg);
    const int32_t command = MSG_Read32(msg);
    const int32_t commandsBehind = WrappingSub(client.reliableSequence, command);
    // A message number must lie from 0 up to, but not including, the next one to be sent. A
    // negative distance means a command that was never queued.
    if (msg.readPastEnd() || !IsIndex(message, client.netchan.outgoingSequence) || commandsBehind < 0) return false;

    client.lastAckedMessage = message;
    const bool isStillKept = commandsBehind <= MAX_RELIABLE_COMMANDS;
    // A client this far behind needs commands that have been overwritten. Everything queued then
    // counts as acknowledged, and the message is ignored.
    client.reliableAcknowledge = isStillKept ? command : client.reliableSequence;
    return isStillKept;
}

/// False when the message was meant for another level. A client that has missed this level's gamestate gets it now.
bool CheckLevel(svClient_t& client, int32_t serverId) {
    if (serverId == svLevel.levelSerial) {
        if (client.levelTimeBase != 0) Com_DevPrint("%s acknowledged gamestate\n", client.name);
        client.levelTimeBase = 0;
        return true;
    }
    // A download outlasts a change of map, up to the command that follows its last acknowledgement.
    if (client.isDownloading() || Contains(client.lastClientCommandText, "nextdl")) return true;

    const int32_t sinceSpawn = WrappingSub(svLevel.levelSerial, svLevel.restartedLevelSerial);
    // Serials from the last full load up to the present one differ only by restarts. With a load
    // at 100 and the level now at 103, 100 to 102 are ignored, while 99 gives -1 and may lead to a
    // resend.
    if (IsIndex(WrappingSub(serverId, svLevel.restartedLevelSerial), sinceSpawn)) {
        Com_DevPrint("%s : ignoring pre map_restart / outdated client message\n", client.name);
    } else if (client.state != CS_ACTIVE && client.lastAckedMessage > client.gamestateMessage &&
               SV_MayResendGamestate(client)) {
        Com_DevPrint("%s : dropped gamestate, resending\n", client.name);
        SV_SendClientGameState(client);
    }
    return false;
}

/// False when the rest of the message is not to be read.
bool ReadClientCommand(svClient_t& client, msg_t& msg) {
    const int32_t number = MSG_Read32(msg);
    // Read before the number is judged, so that a repeated command is still stepped over and the
    // next read starts in the right place.
    const FixedString<MAX_STRING_CHARS> text(MSG_ReadString(msg));
    if (number <= client.lastClientCommand) return true;

    if (Com_IsDeveloper())
        Com_DevPrint("clientCommand: %s : %i : %s\n", client.name, number, Com_EscapeControls(SV_HidePasswords(text)));
    // Numbers must follow without a gap: after 7, 8 gives 1 and runs, but 9 gives 2 and drops the
    // client. The wider type keeps the subtraction from overflowing.
    if (const int64_t ahead = int64_t{number} - client.lastClientCommand; ahead > 1) {
        Com_Print("Client %s lost %i clientCommands\n", client.name, ahead + 1);
        SV_DisconnectSlot(client, "Lost reliable commands");
        return false;
    }
    // When this fails the number is not recorded, so the client's repeat of the command is tried
    // again.
    if (!SV_RunClientCommand(client, text)) return false;
    client.lastClientCommand = number;
    client.lastClientCommandText = text;
    // The command itself may have dropped the client, as a failed "cp" does.
    return client.isConnected();
}

/// Empty for a bad count.
UserCommands DecodeUserCommands(const svClient_t& client, msg_t& msg) {
    UserCommands commands;
    const int32_t count = MSG_ReadU8(msg);
    if (count < 1) {
        Com_Print("cmdCount < 1\n");
    } else if (count > MAX_PACKET_USERCMDS) {
        Com_Print("cmdCount > MAX_PACKET_USERCMDS\n");
    } else {
        // Both ends must derive the same key, so it uses what the client has just acknowledged,
        // down to the text of the last reliable command it has.
        const int32_t key = MSG_UsercmdKey(svLevel.pakFeed, client.lastAckedMessage,
                                           client.reliableCommands[client.reliableAcknowledge]);
        for (int32_t i = 0; i < count; ++i) {
            usercmd_t command{};
            // The first command is a delta from an all-zero one, and each later one from its
            // predecessor.
            MSG_ReadUsercmdDelta(msg, key, i > 0 ? commands[i - 1] : usercmd_t{}, command);
            commands.push_back(command);
        }
    }
    return commands;
}

/// Each packet repeats the commands of the last few, in case those were lost.
void RunNewUserCommands(svClient_t& client, const UserCommands& commands) {
    const int32_t newestTime = commands[commands.size() - 1].serverTime;
    for (const usercmd_t& command : commands) {
        // Running a command updates the time compared here. After 1000, a packet with 950, 1000
        // and 1050 runs only 1050.
        const bool isNew = command.serverTime > client.lastUsercmd.serverTime;
        if (isNew && command.serverTime <= newestTime) SV_ApplyBotCommand(client, command);
    }
}

void SV_ReadUserCommands(svClient_t& client, msg_t& msg, bool delta) {
    client.deltaMessage = delta ? client.lastAckedMessage : -1;
    const UserCommands commands = DecodeUserCommands(client, msg);
    if (commands.empty()) return;

    svClientFrame_t& acknowledged = client.frame(client.lastAckedMessage);
    // Only the first acknowledgement sets the time, as later packets may name the same snapshot
    // and would inflate the ping.
    if (acknowledged.ackedAt == 0) acknowledged.ackedAt = Sys_ElapsedMsec();

    const bool isPure = svVars.pure->enabled();
    // The check has not arrived since the last gamestate. The client stays primed, and when the
    // rate limit forbids a resend these commands are simply passed over.
    if (client.state == CS_PRIMED && isPure && !client.gotPureCheck) {
        if (!SV_MayResendGamestate(client)) return;
        Com_DevPrint("%s: didn't get cp command, resending gamestate\n", client.name);
        return SV_SendClientGameState(client);
    }
    // The first command becomes the last known one, so only those after it count as new below.
    if (client.state == CS_PRIMED) SV_SlotEnterGame(client, &commands[0]);
    if (isPure && !client.pureAuthentic) return SV_DisconnectSlot(client, "Cannot validate pure client!");

    // Tested again because entering the game can drop the client.
    if (client.state == CS_ACTIVE) {
        RunNewUserCommands(client, commands);
    } else {
        client.deltaMessage = -1;
    }
}

}  // namespace

void SV_ParseClientMessage(svClient_t& client, msg_t& msg) {
    MSG_UseBitMode(msg);
    const int32_t serverId = MSG_Read32(msg);
    if (!ReadAcknowledgements(client, msg)) return;
    // Any message with valid acknowledgements lifts the short deadline for new connections, even
    // one for an old level.
    client.awaitingFirstMessage = false;
    if (!CheckLevel(client, serverId)) return;

    int32_t operation = MSG_ReadU8(msg);
    for (; operation == clm_clientCommand; operation = MSG_ReadU8(msg)) {
        if (!ReadClientCommand(client, msg)) return;
    }
    if (operation == clm_move || operation == clm_moveNoDelta) {
        SV_ReadUserCommands(client, msg, operation == clm_move);
    } else if (operation != clm_EOF) {
        Com_Print("WARNING: bad command byte %i for client %i\n", operation, SV_ClientNumber(client));
    }
}

void SV_ApplyBotCommand(svClient_t& client, const usercmd_t& command) {
    // Stored before the call and in any state, while the module hears only of active clients.
    // Commands from the network pass through here too.
    client.lastUsercmd = command;
    if (client.state == CS_ACTIVE) SV_CallGame(GAMEVM_CLIENT_MOVE, SV_ClientNumber(client));
}

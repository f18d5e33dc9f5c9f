// When a packet goes to the server, and what it holds.

#include <array>

#include "base/number.h"
#include "client/connection/channel.h"
#include "client/connection/connection.h"
#include "client/input/input.h"
#include "client/input/variables.h"
#include "client/level.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "network/message/delta.h"

namespace {

constexpr int DOWNLOADING_INTERVAL_MSEC = 50;
constexpr int JOINING_INTERVAL_MSEC = 1000;

bool HasNobodyToSendTo() { return clConn.demoplaying || cls.state == CONNSTATE_CINEMATIC; }

// All three must hold: pausing stops commands and packets only when the server runs in this
// process and has paused too.
bool IsLocalGamePaused() {
    return IsEnabled(comVars.svRunning) && IsEnabled(comVars.svPaused) && IsEnabled(comVars.clPaused);
}

/// 1 is the packet sent last.
const SentPacket& PacketsAgo(int count) { return cl.outPackets[int64_t{clConn.netchan.outgoingSequence} - count]; }

// The minimum silence is tested first, so it binds loopback and LAN servers too. Only after it may
// these skip the limit of `cl_maxpackets`.
bool IsPacketDue() {
    const int32_t silence = WrappingSub(cls.realtime, clConn.lastPacketSentTime);
    if (!clConn.downloadTempName.empty()) {
        if (silence < DOWNLOADING_INTERVAL_MSEC) return false;
    } else if (cls.state < CONNSTATE_AWAITING_SNAPSHOT && silence < JOINING_INTERVAL_MSEC) {
        return false;
    }
    if (clConn.netchan.remoteAddress.type == ADR_LOOPBACK) return true;
    if (clConn.netchan.isLAN && clVars.lanForcePackets->enabled()) return true;
    // The division drops the fraction: 125 packets a second means 8 ms, and 60 means 16 ms. The
    // variable's lower bound of 15 keeps the divisor from zero.
    return WrappingSub(cls.realtime, PacketsAgo(1).realtime) >= 1000 / inputVars.maxPackets->integer;
}

void WriteReliableCommands(msg_t& msg) {
    // Repeats what the server has not acknowledged: after 10, with 12 the newest, 11 and 12 go
    // out. The 64-bit counter lets the loop end even when the sequence is the largest 32-bit
    // value.
    for (int64_t number = int64_t{clConn.reliableAcknowledge} + 1; number <= clConn.reliableSequence; ++number) {
        MSG_WriteU8(msg, clm_clientCommand);
        MSG_Write32(msg, static_cast<int32_t>(number));
        MSG_WriteString(msg, clConn.reliableCommands[number]);
    }
}

/// The new commands, and those of the last few packets in case these were lost.
int CommandsToSend() {
    // With `cl_packetdup` at 1 this looks two packets back. If that one ended at command 40 and
    // the newest is 43, then 41 to 43 are sent, including those the last packet carried.
    const int32_t count = WrappingSub(cl.userCmdNumber, PacketsAgo(1 + inputVars.packetDup->integer).cmdNumber);
    if (count <= MAX_PACKET_USERCMDS) return count;
    Com_Print("MAX_PACKET_USERCMDS\n");
    return MAX_PACKET_USERCMDS;
}

bool WantsFullSnapshot() {
    return !cl.snap.valid || inputVars.noDelta->enabled() || clConn.demowaiting ||
           clConn.serverMessageSequence != cl.snap.messageNum;
}

/// Returns the server time of the last command written, or 0.
int32_t WriteUserCommands(msg_t& msg) {
    const int count = CommandsToSend();
    // Without new commands the packet has no move block at all, and 0 is recorded as its server
    // time.
    if (count < 1) return 0;
    if (inputVars.showSend->enabled()) Com_Print("(%i)", count);
    MSG_WriteU8(msg, WantsFullSnapshot() ? clm_moveNoDelta : clm_move);
    MSG_WriteU8(msg, count);

    // Takes in the same message and command numbers that CL_WritePacket has written ahead of the
    // commands.
    const int32_t key = MSG_UsercmdKey(clConn.checksumFeed, clConn.serverMessageSequence,
                                       clConn.serverCommands[clConn.serverCommandSequence]);
    // The oldest command is written against an all-zero one and each later one against its
    // predecessor, so the order must run from old to new.
    usercmd_t previous{};
    for (int age = count - 1; age >= 0; --age) {
        const usercmd_t& command = cl.userCmds[int64_t{cl.userCmdNumber} - age];
        MSG_WriteUsercmdDelta(msg, key, previous, command);
        previous = command;
    }
    return previous.serverTime;
}

}  // namespace

void CL_WritePacket() {
    std::array<uint8_t, MAX_MSGLEN> buffer;
    msg_t msg;
    MSG_InitBitMode(msg, buffer);
    MSG_Write32(msg, cl.serverId);
    MSG_Write32(msg, clConn.serverMessageSequence);
    MSG_Write32(msg, clConn.serverCommandSequence);
    WriteReliableCommands(msg);
    const int32_t serverTime = WriteUserCommands(msg);

    // Filed under the sequence as it stands before the transmit. PacketsAgo finds it there to pace
    // later packets and to choose the commands to repeat.
    cl.outPackets[clConn.netchan.outgoingSequence] = {cl.userCmdNumber, serverTime, cls.realtime};
    clConn.lastPacketSentTime = cls.realtime;
    if (inputVars.showSend->enabled()) Com_Print("%i ", msg.curSize);
    CL_Netchan_Transmit(clConn.netchan, msg);
}

void CL_SendPacketNow() {
    if (!HasNobodyToSendTo()) CL_WritePacket();
}

void CL_SendCmd() {
    if (cls.state < CONNSTATE_CONNECTED || IsLocalGamePaused()) return;
    // Commands are made on each call, even when no packet is due; they wait in `cl.userCmds` for
    // the next one.
    if (cls.state >= CONNSTATE_AWAITING_SNAPSHOT) CL_CreateNewCommands();
    if (!HasNobodyToSendTo() && IsPacketDue()) return CL_WritePacket();
    if (inputVars.showSend->enabled()) Com_Print(". ");
}

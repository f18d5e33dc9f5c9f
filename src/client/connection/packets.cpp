#include "client/connection/packets.h"

#include "base/text.h"
#include "client/browser/master.h"
#include "client/browser/pings.h"
#include "client/browser/remote_console.h"
#include "client/browser/status.h"
#include "client/connection/channel.h"
#include "client/connection/connection.h"
#include "client/connection/handshake.h"
#include "client/demo/recording.h"
#include "client/parse/message.h"
#include "client/state.h"
#include "core/command_args.h"
#include "core/engine_state.h"
#include "network/out_of_band.h"

namespace {

/// A sequence or the connectionless marker, and one byte more.
constexpr int32_t SHORTEST_PACKET = 5;

/// Only the server and a remote console may make the client print or answer. The former thereby shows that it lives.
bool AcceptTextFrom(const netAddr_t& from) {
    if (!NET_CompareAdrAndPort(from, clConn.serverAddress)) return CL_IsRconAddress(from);
    clConn.lastPacketTime = cls.realtime;
    return true;
}

void PrintPacket(const netAddr_t& from, msg_t& msg) {
    if (!AcceptTextFrom(from)) return;
    clConn.serverMessage = MSG_ReadString(msg);
    Com_PrintText(clConn.serverMessage);
}

void EchoPacket(const netAddr_t& from, msg_t&) {
    if (AcceptTextFrom(from)) NET_SendOOBText(NETSIDE_CLIENT, from, "%s", Cmd_Arg(1));
}

struct ConnectionlessCommand {
    std::string_view name;
    void (*handle)(const netAddr_t& from, msg_t& msg);
};

constexpr ConnectionlessCommand CONNECTIONLESS_COMMANDS[] = {
    {"challengeResponse", [](const netAddr_t& from, msg_t&) { CL_ChallengeResponse(from); }},
    {"connectResponse", [](const netAddr_t& from, msg_t&) { CL_ConnectResponse(from); }},
    {"print", PrintPacket},
    {"echo", EchoPacket},
    {"infoResponse", CL_ServerInfoPacket},
    {"statusResponse", CL_ServerStatusResponse},
};

void ConnectionlessPacket(const netAddr_t& from, msg_t& msg) {
    MSG_StartReadingBytes(msg, sizeof(OOB_MARKER));
    const std::string_view line = MSG_ReadLine(msg);
    Com_DevPrint("CL packet %s: %s\n", NET_AddressToTextWithPort(from), Com_EscapeControls(line));
    Cmd_Tokenize(line);

    const std::string_view word = Cmd_Arg(0);
    // A master's binary list follows its word without a blank.
    if (word.starts_with("getserversResponse")) return CL_ServersResponse(from, msg, false);
    if (word.starts_with("getserversExtResponse")) return CL_ServersResponse(from, msg, true);
    // The rest is text for the console, the log and the menus: a server's message, its settings and its players.
    CL_BlankServerControls(AsMutableText(msg.unread()));
    if (const auto* command = FindNamed(CONNECTIONLESS_COMMANDS, word)) return command->handle(from, msg);
    Com_DevPrint("Unknown connectionless packet command.\n");
}

void SequencedPacket(const netAddr_t& from, msg_t& msg) {
    if (cls.state < CONNSTATE_CONNECTED) return;
    if (!NET_CompareAdrAndPort(from, clConn.netchan.remoteAddress)) {
        return Com_DevPrint("%s:sequenced packet without connection\n", NET_AddressToTextWithPort(from));
    }
    if (!CL_Netchan_Process(clConn.netchan, msg)) return;

    const int32_t sequence = ByteReader(msg.contents()).i32();
    const Bytes body = msg.unread();
    clConn.serverMessageSequence = sequence;
    clConn.lastPacketTime = cls.realtime;
    CL_ParseServerMessage(msg);

    // Only parsing tells whether this is the full snapshot that a new recording waits for.
    if (clConn.demorecording && !clConn.demoplaying && !clConn.demowaiting) CL_WriteDemoMessage(sequence, body);
}

}  // namespace

void CL_ReceivePacket(const netAddr_t& from, msg_t& msg) {
    if (!IsEnabled(comVars.clRunning)) return;
    if (msg.curSize < SHORTEST_PACKET) return Com_DevPrint("%s: Runt packet\n", NET_AddressToTextWithPort(from));
    NET_IsOOBPacket(msg.contents()) ? ConnectionlessPacket(from, msg) : SequencedPacket(from, msg);
}

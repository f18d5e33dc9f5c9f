#include "server/queries/packets.h"

#include "base/text.h"
#include "core/command_args.h"
#include "core/print.h"
#include "network/channel/channel.h"
#include "network/message/adaptive_huffman.h"
#include "network/out_of_band.h"
#include "server/clients/challenge.h"
#include "server/clients/channel.h"
#include "server/clients/connect.h"
#include "server/clients/messages.h"
#include "server/passwords.h"
#include "server/queries/remote_console.h"
#include "server/queries/status.h"
#include "server/state.h"

namespace {

constexpr int32_t MIN_REQUEST_BYTES = 6;

struct Request {
    std::string_view word;
    void (*answer)(const netAddr_t& from);
};

/// What a running server answers.
constexpr Request REQUESTS[] = {
    {"getstatus", SVC_Status},
    {"getinfo", SVC_Info},
    {"getchallenge", SV_GetChallenge},
    // A client says this to a server whose packets it does not expect. Anyone could, so it means nothing.
    {"disconnect", [](const netAddr_t&) {}},
};

/// False when the packet is to be dropped.
bool ExpandConnectRequest(const netAddr_t& from, msg_t& msg) {
    if (!AsText(msg.unread()).starts_with("connect ")) return true;
    if (msg.curSize > OOB_DATA_PACKET_MAX) {
        Com_DevPrint("%s : connect packet is too long - %i\n", NET_AddressToText(from), msg.curSize);
        return false;
    }
    Huffman_DecompressMessage(msg, OOB_COMPRESSION_OFFSET);
    return true;
}

void AnswerRequest(const netAddr_t& from, msg_t& msg) {
    if (msg.curSize < MIN_REQUEST_BYTES) return;
    MSG_StartReadingBytes(msg);
    MSG_Read32(msg);
    if (!ExpandConnectRequest(from, msg)) return;

    const auto [line, cut] = MSG_ReadCheckedLine(msg);
    Cmd_Tokenize(line);
    const std::string_view word = Cmd_Arg(0);
    if (Com_IsDeveloper()) Com_Print("SV packet %s : %s\n", NET_AddressToText(from), Com_EscapeControls(word));

    // These two run or keep what they read, so they must know when it is not all that was sent.
    if (EqualsNoCase(word, "rcon")) return SVC_RemoteCommand(from, cut);
    if (!SV_IsRunning()) return;
    if (EqualsNoCase(word, "connect")) return SV_DirectConnect(from, cut);
    for (const Request& request : REQUESTS) {
        if (EqualsNoCase(word, request.word)) return request.answer(from);
    }
    if (Com_IsDeveloper()) {
        const auto shown = Com_EscapeControls(SV_HidePasswords(line));
        Com_Print("bad connectionless packet from %s:\n%s\n", NET_AddressToText(from), shown);
    }
}

/// The port is left out, since a router may change it in the middle of a game.
bool MayBeSender(const svClient_t& client, const netAddr_t& from, int32_t zxport) {
    return client.state != CS_FREE && !client.isBot() && client.netchan.zxport == zxport &&
           NET_CompareBaseAdr(from, client.netchan.remoteAddress);
}

/// Another sender behind the same router could have chosen the port value, so a packet from another port moves the
/// slot there only when it proves the challenge. The legacy header has no checksum: such a client moves with any.
bool MayComeFrom(const svClient_t& client, const netAddr_t& from, uint32_t sequenceWord) {
    const netchan_t& channel = client.netchan;
    return channel.remoteAddress.port == from.port || channel.legacyHeader ||
           Netchan_ChecksumProvesChallenge(sequenceWord);
}

void DeliverToClient(const netAddr_t& from, msg_t& msg) {
    ByteReader header(msg.contents());
    const uint32_t sequenceWord = header.u32();
    const int32_t zxport = header.u16();
    if (header.overran()) return;

    for (svClient_t& client : svs.slots) {
        if (!MayBeSender(client, from, zxport) || !MayComeFrom(client, from, sequenceWord) ||
            !SV_Netchan_Receive(client, msg)) {
            continue;
        }
        if (client.netchan.remoteAddress.port != from.port) {
            Com_Print("SV_PacketEvent: fixing up a translated port\n");
            client.netchan.remoteAddress.port = from.port;
        }
        if (client.state != CS_ZOMBIE) {
            client.lastPacketTime = svs.serverTime;
            SV_ParseClientMessage(client, msg);
        }
        return;
    }
}

}  // namespace

void SV_PacketEvent(const netAddr_t& from, msg_t& msg) {
    if (NET_IsOOBPacket(msg.contents())) {
        AnswerRequest(from, msg);
    } else if (svLevel.runState != SVRS_DEAD) {
        DeliverToClient(from, msg);
    }
}

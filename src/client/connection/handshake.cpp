/*
 * Carries the client from asking for a challenge to an open channel, as steps of `cls.state`. The
 * resend function sends whichever request the state calls for, and each accepted answer moves the
 * state on. `clConn.challenge` changes its meaning on the way: first it is the client's own
 * number, which the server should echo, then the one that the server named. The challenge answer
 * also settles `clConn.compat`, which shapes the connect packet, the check of its answer and the
 * channel.
 */
#include "client/connection/handshake.h"

#include "base/info_string.h"
#include "base/number.h"
#include "client/connection/connection.h"
#include "client/state.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "core/engine_state.h"
#include "network/out_of_band.h"
#include "network/variables.h"

namespace {

// Also the reach of CONNECT_AT_ONCE: at a realtime of 0 the difference is 99999, well past 3000,
// so the request is due.
constexpr int32_t RESEND_MSEC = 3000;

/// Beyond this the keys of the handshake might not fit.
constexpr std::size_t ROOMY_USERINFO_LENGTH = MAX_USERINFO_LENGTH - 64;

/// Returns whether any were there.
bool DropDispensableKeys(InfoString& info) {
    // The limit is 1011 - 64 = 947, so a user info of 947 characters keeps these keys and one of
    // 948 loses them.
    if (info.length() <= ROOMY_USERINFO_LENGTH) return false;
    // Added rather than joined with ||, which would skip the second deletion once the first had
    // found something.
    return Info_DeleteKey(info, "xp_name") + Info_DeleteKey(info, "xp_country") > 0;
}

// The version settled with the server counts only when the variable names the legacy protocol. Any
// other setting is sent just as it stands.
FixedString<MAX_CVAR_VALUE_STRING> ProtocolText() {
    if (comVars.protocol->integer != LEGACY_PROTOCOL_VERSION) {
        return FixedString<MAX_CVAR_VALUE_STRING>(comVars.protocol->string);
    }
    return Formatted<MAX_CVAR_VALUE_STRING>("%i", clConn.compat ? LEGACY_PROTOCOL_VERSION : PROTOCOL_VERSION);
}

/// Returns whether the ones that a server insists on have fitted.
bool AddHandshakeKeys(InfoString& info) {
    // Cut to the length that still fits the packet, so that setting a key fails there and not at
    // the end of the larger buffer.
    const std::span<char> room = info.buffer().first(MAX_USERINFO_LENGTH);
    bool fitted = info.length() <= MAX_USERINFO_LENGTH;
    // &= does not short-circuit, so the remaining keys are tried even after one has failed. The
    // "client" key is optional, and its result is ignored.
    fitted &= Info_SetValueForKey(room, "protocol", ProtocolText());
    fitted &= Info_SetValueForKey(room, "zxport", Formatted<12>("%i", netVars.zxport->integer));
    fitted &= Info_SetValueForKey(room, "challenge", Formatted<12>("%i", clConn.challenge));
    Info_SetValueForKey(room, "client", ENGINE_NAME);
    return fitted;
}

// `incomplete` gathers three causes: variables left out while building, keys dropped for room, and
// handshake keys that did not fit. The packet goes out in any case.
void SendConnectPacket() {
    bool incomplete = false;
    InfoString info(Cvar_BuildInfoString(CVAR_USERINFO, &incomplete));
    incomplete |= DropDispensableKeys(info);
    if (!AddHandshakeKeys(info)) {
        Com_Print("^3WARNING: oversize userinfo, you might be not able to join remote server!\n");
        incomplete = true;
    }
    NET_SendOOBData(NETSIDE_CLIENT, clConn.serverAddress, AsBytes(Formatted<MAX_STRING_CHARS>("connect \"%s\"", info)));

    // What was left out follows in a command, once the channel is open.
    cvarModifiedMask = (cvarModifiedMask & ~CVAR_USERINFO) | (incomplete ? CVAR_USERINFO : 0);
}

// A missing argument counts as a mismatch.
bool ArgumentIsChallenge(int index) { return Cmd_ArgCount() > index && ParseInt(Cmd_Arg(index)) == clConn.challenge; }

bool ServerSpeaksLegacyProtocol() {
    // The words are the command, the server's challenge, the echo of ours and the protocol.
    // Without the fourth the server is taken for a legacy one, as it is with an unknown version.
    if (Cmd_ArgCount() <= 3) return true;
    const int32_t protocol = ParseInt(Cmd_Arg(3));
    if (protocol != PROTOCOL_VERSION && protocol != LEGACY_PROTOCOL_VERSION) {
        Com_Print("^3Warning: Server reports protocol version %d, we have %d. Trying legacy protocol %d.\n", protocol,
                  PROTOCOL_VERSION, LEGACY_PROTOCOL_VERSION);
    }
    return protocol != PROTOCOL_VERSION;
}

/// Empty when there is nothing against it.
std::string_view ObjectionToConnectResponse(const netAddr_t& from) {
    // Tested before the inequality, which would also be true for a client that is already
    // connected and would give it the wrong message.
    if (cls.state > CONNSTATE_REQUESTING_CONNECT) return "Dup connect received. Ignored.\n";
    if (cls.state != CONNSTATE_REQUESTING_CONNECT) return "connectResponse packet while not connecting. Ignored.\n";
    if (!NET_CompareAdrAndPort(from, clConn.serverAddress)) return "connectResponse from wrong address. Ignored.\n";
    // A legacy answer is not asked for the challenge, so the address check above has to do.
    if (clConn.compat) return "";
    if (Cmd_ArgCount() < 2) return "Bad connectResponse received. Ignored.\n";
    return ArgumentIsChallenge(1) ? "" : "ConnectResponse with bad challenge received. Ignored.\n";
}

}  // namespace

void CL_ResendConnectRequest() {
    const bool asking = cls.state == CONNSTATE_REQUESTING_CHALLENGE || cls.state == CONNSTATE_REQUESTING_CONNECT;
    if (!asking || clConn.demoplaying || WrappingSub(cls.realtime, clConn.connectTime) < RESEND_MSEC) return;
    ++clConn.connectPacketCount;
    // Noted before sending, so a request sent at 10000 is repeated from 13000 on if no answer has
    // changed the state.
    clConn.connectTime = cls.realtime;

    if (cls.state == CONNSTATE_REQUESTING_CONNECT) return SendConnectPacket();
    NET_SendOOBText(NETSIDE_CLIENT, clConn.serverAddress, "getchallenge %d %s", clConn.challenge, PROTOCOL_GAME_NAME);
}

void CL_ChallengeResponse(const netAddr_t& from) {
    if (cls.state != CONNSTATE_REQUESTING_CHALLENGE) {
        return Com_DevPrint("Unwanted challenge response received. Ignored.\n");
    }
    const bool legacy = ServerSpeaksLegacyProtocol();
    // Compares with the client's own number, so it must run before `clConn.challenge` is replaced
    // below.
    if (!ArgumentIsChallenge(2)) {
        if (!legacy) return Com_Print("Bad challenge for challengeResponse. Ignored.\n");
        // Legacy servers need not echo the challenge, so the sender has to vouch for the packet.
        if (!NET_CompareAdrAndPort(from, clConn.serverAddress)) {
            return Com_DevPrint("Challenge response received from unexpected source. Ignored.\n");
        }
    }

    cls.state = CONNSTATE_REQUESTING_CONNECT;
    clConn.compat = legacy;
    clConn.challenge = ParseInt(Cmd_Arg(1));
    // The connect request then goes out at the next call of CL_ResendConnectRequest, without the
    // usual wait.
    clConn.connectTime = CONNECT_AT_ONCE;
    clConn.connectPacketCount = 0;
    clConn.serverAddress = from;  // A server may answer from another port.
    clConn.lastPacketTime = cls.realtime;
    Com_DevPrint("challengeResponse: %d\n", clConn.challenge);
}

void CL_ConnectResponse(const netAddr_t& from) {
    if (const std::string_view objection = ObjectionToConnectResponse(from); !objection.empty()) {
        return Com_PrintText(objection);
    }
    // The channel takes the server's challenge and the protocol choice as they stand now, and is
    // set up before the state says that the client is connected.
    Netchan_InitChannel(NETSIDE_CLIENT, clConn.netchan, from, netVars.zxport->integer, clConn.challenge, clConn.compat);
    cls.state = CONNSTATE_CONNECTED;
    clConn.lastPacketSentTime = SEND_AT_ONCE;
    clConn.lastPacketTime = cls.realtime;
}

/*
 * Wraps the shared channel code for the client, adding the end marker and, for a legacy channel,
 * the scrambling that is keyed with the reliable commands of the opposite direction.
 */
#include "client/connection/channel.h"

#include "client/connection/connection.h"
#include "client/state.h"
#include "network/channel/legacy_encoding.h"

void CL_Netchan_Transmit(netchan_t& channel, msg_t& msg) {
    // Written before the overflow test, so a message that only the marker makes too long is caught
    // too.
    MSG_WriteU8(msg, clm_EOF);
    if (msg.overflowed) {
        // The disconnect that follows would otherwise try to send the same commands again.
        if (CL_IsConnected()) cls.state = CONNSTATE_REQUESTING_CHALLENGE;
        Com_RaiseError(ERR_DROP, "%s: message overflowed", "CL_Netchan_Transmit");
    }

    // Must precede the transmission, which takes the contents as they then are.
    if (channel.legacyHeader) Legacy_EncodeClientMessage(channel, msg, clConn.serverCommands);
    Netchan_Transmit(channel, msg.contents());
    while (channel.unsentFragments) {
        Netchan_TransmitNextFragment(channel);
        Com_DevPrint("^3%s: unsent fragments\n", "CL_Netchan_Transmit");
    }
}

bool CL_Netchan_Process(netchan_t& channel, msg_t& msg) {
    if (!Netchan_Receive(channel, msg)) return false;
    if (channel.legacyHeader) Legacy_DecodeServerMessage(channel, msg, clConn.reliableCommands);
    return true;
}

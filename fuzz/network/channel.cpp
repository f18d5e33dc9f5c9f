// One end of a channel under any run of packets. The input is a byte of options, then for each packet the 16-bit number
// of its bytes that follow, the 16-bit number of zeros to add to them, and those bytes.
#include <vector>

#include "core/cvar.h"
#include "network/channel/legacy_encoding.h"
#include "support/core_fixture.h"

namespace {

netchan_t channel;
ReliableCommands commands;

bool Start() {
    StartCore();
    Netchan_RegisterCvars(0);
    Cvar_ForceSet("showpackets", "1");
    commands[0] = "say 100%";
    return true;
}

void Receive(Bytes start, int padding) {
    std::vector<uint8_t> buffer(MAX_MSGLEN);
    msg_t msg;
    MSG_InitByteMode(msg, buffer);
    MSG_WriteBytes(msg, start);
    msg.curSize = std::min(msg.curSize + padding, MAX_MSGLEN - 1);

    const int32_t before = channel.incomingSequence;
    const bool accepted = Netchan_Receive(channel, msg);
    if (accepted ? channel.incomingSequence <= before || msg.readPastEnd() : channel.incomingSequence != before) {
        __builtin_trap();
    }
    if (!accepted || !channel.legacyHeader) return;
    (channel.side == NETSIDE_SERVER ? Legacy_DecodeClientMessage : Legacy_DecodeServerMessage)(channel, msg, commands);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    [[maybe_unused]] static const bool started = Start();
    ByteReader input({data, size});
    const uint8_t options = input.u8();
    Netchan_InitChannel(options & 1 ? NETSIDE_SERVER : NETSIDE_CLIENT, channel, {ADR_LOOPBACK}, 0, 0, options & 2);

    while (!input.atEnd()) {
        const uint16_t length = input.u16();
        const uint16_t padding = input.u16();
        Receive(input.bytes(length), padding);
    }
    TakeOutput();
    return 0;
}

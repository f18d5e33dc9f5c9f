#include "network/channel/legacy_encoding.h"

#include "base/text.h"

namespace {

/// The bytes at the start of a body that stay readable.
constexpr int SERVER_CLEAR_BYTES = 4;
constexpr int CLIENT_CLEAR_BYTES = 12;

/// Its own inverse. What a byte is mixed with depends on its place in the buffer, which the channel's header shifts
/// between sender and receiver; they agree because every header has an even length.
void Scramble(msg_t& msg, int start, int32_t key, std::string_view command) {
    const MutableBytes bytes = msg.contents();
    std::size_t next = 0;
    for (int i = start; i < std::ssize(bytes); ++i) {
        if (CharAt(command, next) == '\0') next = 0;
        key ^= MSG_TransmittedChar(CharAt(command, next++)) << (i & 1);
        bytes[i] ^= static_cast<uint8_t>(key);
    }
}

/// A second reader of the message, in bit mode from byte `offset` on.
msg_t ReaderAt(msg_t msg, int offset) {
    MSG_StartReadingBytes(msg, offset);
    MSG_UseBitMode(msg);
    return msg;
}

void ScrambleClientBody(const netchan_t& channel, msg_t& msg, int bodyStart, const ReliableCommands& serverCommands) {
    msg_t reader = ReaderAt(msg, bodyStart);
    const int32_t serverId = MSG_Read32(reader);
    const int32_t messageAcknowledge = MSG_Read32(reader);
    const int32_t reliableAcknowledge = MSG_Read32(reader);
    Scramble(msg, bodyStart + CLIENT_CLEAR_BYTES, channel.challenge ^ serverId ^ messageAcknowledge,
             serverCommands[reliableAcknowledge]);
}

}  // namespace

void Legacy_EncodeServerMessage(const netchan_t& channel, msg_t& msg, std::string_view clientCommand) {
    Scramble(msg, SERVER_CLEAR_BYTES, channel.challenge ^ channel.outgoingSequence, clientCommand);
}

void Legacy_DecodeServerMessage(const netchan_t& channel, msg_t& msg, const ReliableCommands& clientCommands) {
    const int32_t sequence = ByteReader(msg.contents()).i32();
    msg_t reader = ReaderAt(msg, msg.readCount);
    const int32_t reliableAcknowledge = MSG_Read32(reader);
    Scramble(msg, msg.readCount + SERVER_CLEAR_BYTES, channel.challenge ^ sequence,
             clientCommands[reliableAcknowledge]);
}

void Legacy_EncodeClientMessage(const netchan_t& channel, msg_t& msg, const ReliableCommands& serverCommands) {
    ScrambleClientBody(channel, msg, 0, serverCommands);
}

void Legacy_DecodeClientMessage(const netchan_t& channel, msg_t& msg, const ReliableCommands& serverCommands) {
    ScrambleClientBody(channel, msg, msg.readCount, serverCommands);
}

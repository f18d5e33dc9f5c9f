// Every reader of a message. The input is a count, that many choices of reader, and the message.
#include <array>
#include <vector>

#include "network/message/delta.h"
#include "support/core_fixture.h"

namespace {

void ReadUsercmd(msg_t& msg) {
    usercmd_t command{.serverTime = INT32_MAX};
    MSG_ReadUsercmdDelta(msg, msg.bitPos, command, command);
}

void ReadEntity(msg_t& msg) {
    entityState_t entity{};
    MSG_ReadDeltaEntity(msg, entity, entity, MSG_ReadBits(msg, ENTITY_NUMBER_BITS));
}

void ReadPlayer(msg_t& msg) {
    playerState_t player;
    MSG_ReadDeltaPlayerState(msg, nullptr, player);
}

/// The word-wise reader must agree with the plain one.
void ReadRun(msg_t& msg) {
    msg_t second = msg;
    std::array<uint8_t, 23> bytes;
    MSG_ReadBytes(msg, bytes);
    for (const uint8_t byte : bytes) {
        if (byte != static_cast<uint8_t>(MSG_ReadU8(second))) __builtin_trap();
    }
    if (second.bitPos != msg.bitPos || second.readCount != msg.readCount) __builtin_trap();
}

constexpr std::array<void (*)(msg_t&), 12> READERS{
    ReadUsercmd,
    ReadEntity,
    ReadPlayer,
    ReadRun,
    [](msg_t& msg) { MSG_StringHash(MSG_ReadString(msg), 32); },
    [](msg_t& msg) { MSG_StringHash(MSG_ReadBigString(msg), INT32_MAX); },
    [](msg_t& msg) { MSG_ReadLine(msg); },
    [](msg_t& msg) { MSG_ReadAngle16(msg); },
    [](msg_t& msg) { MSG_ReadFloat(msg); },
    [](msg_t& msg) { MSG_ReadBits(msg, -(1 + msg.bitPos % 31)); },
    [](msg_t& msg) { MSG_StartReadingBytes(msg); },
    MSG_UseBitMode,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    [[maybe_unused]] static const bool started = (StartCore(), true);
    ByteReader input({data, size});
    const Bytes choices = input.bytes(input.u8() % 32);

    // The buffer ends with the message, so that the sanitizer sees any read beyond it.
    std::vector<uint8_t> buffer(input.rest().begin(), input.rest().end());
    msg_t msg;
    MSG_InitBitMode(msg, buffer);
    msg.curSize = msg.maxsize;
    for (const uint8_t choice : choices) ErrorFrom([&] { READERS[choice % READERS.size()](msg); });
    return 0;
}

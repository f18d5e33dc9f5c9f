/*
 * Packs a player's command as its difference from another, with the changed inputs masked by a key
 * that both ends must derive alike. Writer and reader walk the inputs through the same visitor,
 * which keeps their order and widths in step. The time goes first, since it is mixed into the key
 * of the inputs after it.
 */
#include "network/message/delta.h"

namespace {

constexpr int KEYED_COMMAND_CHARS = 32;
constexpr int TIME_STEP_BITS = 8;

/// Visits the matching fields of two commands in the order in which they travel, each with its width.
template <typename Command, typename Visitor>
void ForEachInput(const usercmd_t& from, Command& to, Visitor visit) {
    for (int axis = 0; axis < 3; ++axis) visit(from.angles[axis], to.angles[axis], 16);
    visit(from.forwardMove, to.forwardMove, 8);
    visit(from.rightMove, to.rightMove, 8);
    visit(from.upMove, to.upMove, 8);
    visit(from.buttons, to.buttons, 16);
    visit(from.weapon, to.weapon, 8);
}

bool HaveSameInput(usercmd_t a, const usercmd_t& b) {
    a.serverTime = b.serverTime;
    return a == b;
}

}  // namespace

int32_t MSG_UsercmdKey(int32_t checksumFeed, int32_t messageAcknowledge, std::string_view serverCommand) {
    return checksumFeed ^ messageAcknowledge ^ MSG_StringHash(serverCommand, KEYED_COMMAND_CHARS);
}

void MSG_WriteKeyedDelta(msg_t& msg, int32_t key, int32_t oldValue, int32_t newValue, int bits) {
    if (MSG_WriteFlag(msg, newValue != oldValue)) MSG_WriteBits(msg, newValue ^ key, bits);
}

int32_t MSG_ReadKeyedDelta(msg_t& msg, int32_t key, int32_t oldValue, int bits) {
    if (!MSG_ReadFlag(msg)) return oldValue;
    // Only the low bits travelled, so the key is cut to match. With 8 bits and key 0x1234, a 5
    // goes out as 0x31, and 0x31 ^ 0x34 gives 5 again. `bits` must be 1 to 32, as a shift by 32 is
    // undefined.
    return MSG_ReadBits(msg, bits) ^ (key & static_cast<int32_t>(UINT32_MAX >> (32 - bits)));
}

void MSG_WriteUsercmdDelta(msg_t& msg, int32_t key, const usercmd_t& from, const usercmd_t& to) {
    const int32_t step = WrappingSub(to.serverTime, from.serverTime);
    // A step of 0 to 255 takes 8 bits; a longer one, or a step back, sends the whole time.
    if (MSG_WriteFlag(msg, IsIndex(step, 1 << TIME_STEP_BITS))) {
        MSG_WriteBits(msg, step, TIME_STEP_BITS);
    } else {
        MSG_Write32(msg, to.serverTime);
    }

    if (!MSG_WriteFlag(msg, !HaveSameInput(from, to))) return;
    ForEachInput(from, to, [&](int32_t oldValue, int32_t newValue, int bits) {
        MSG_WriteKeyedDelta(msg, key ^ to.serverTime, oldValue, newValue, bits);
    });
}

void MSG_ReadUsercmdDelta(msg_t& msg, int32_t key, const usercmd_t& from, usercmd_t& to) {
    to = from;
    to.serverTime =
        MSG_ReadFlag(msg) ? WrappingAdd(from.serverTime, MSG_ReadBits(msg, TIME_STEP_BITS)) : MSG_ReadBits(msg, 32);

    if (!MSG_ReadFlag(msg)) return;
    ForEachInput(from, to, [&]<typename Field>(int32_t oldValue, Field& newValue, int bits) {
        // The cast restores the sign: a -1 sent in 8 bits is read as 255.
        newValue = static_cast<Field>(MSG_ReadKeyedDelta(msg, key ^ to.serverTime, oldValue, bits));
    });
    // Nobody moves faster backwards than forwards.
    for (int8_t* move : {&to.forwardMove, &to.rightMove, &to.upMove}) *move = Zx_ClampTo127(*move);
}

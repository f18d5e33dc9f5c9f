// User commands, entity states and player states, each sent as its difference from one that the receiver knows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "api/game_state.h"
#include "base/function.h"
#include "network/message/message.h"

/// What both ends scramble a packet's user commands with. `serverCommand` is the one that the packet acknowledges.
int32_t MSG_UsercmdKey(int32_t checksumFeed, int32_t messageAcknowledge, std::string_view serverCommand);

/// A change bit, then on change the new value XOR `key`.
void MSG_WriteKeyedDelta(msg_t& msg, int32_t key, int32_t oldValue, int32_t newValue, int bits);
int32_t MSG_ReadKeyedDelta(msg_t& msg, int32_t key, int32_t oldValue, int bits);

void MSG_WriteUsercmdDelta(msg_t& msg, int32_t key, const usercmd_t& from, const usercmd_t& to);
void MSG_ReadUsercmdDelta(msg_t& msg, int32_t key, const usercmd_t& from, usercmd_t& to);

/// Begins with the entity's number. A null `to` removes `from`; a null `from` is all zeros.
/// An entity that has not changed is left out unless `force`.
void MSG_WriteDeltaEntity(msg_t& msg, const entityState_t* from, const entityState_t* to, bool force);

using EntityStates = std::span<const entityState_t* const>;

/// The coded changes from one entity state to another that a message took, so that the next message with the same
/// two states copies the bits instead of coding them again. States are told apart by their addresses alone.
class EntityDeltaCache {
public:
    /// Forgets every delta when `generation` differs from the last one given. The caller moves it on whenever any
    /// state that it has named may change.
    void use(uint32_t generation);

    /// As `MSG_WriteDeltaEntity` with `force` false.
    void write(msg_t& msg, const entityState_t& from, const entityState_t& to);

private:
    struct Delta {
        const entityState_t* from = nullptr;
        const entityState_t* to = nullptr;
        int32_t firstBit = 0;  // In `coded_`.
        int32_t bitCount = 0;  // None when the two have the same fields.
    };

    static constexpr int CODED_BYTES = 64 * 1024;

    uint32_t generation_ = 0;
    std::array<Delta, MAX_ENTITIES> deltas_{};  // By entity number.
    std::array<uint8_t, CODED_BYTES> coded_{};
    msg_t codedMsg_;
};

/// The changes between two lists that ascend by number, without an end marker. An unchanged entity costs nothing.
/// With a cache, the states in `known` and `current` must be ones that it may remember.
void MSG_WriteDeltaEntities(msg_t& msg, EntityStates known, EntityStates current,
                            FunctionRef<const entityState_t*(int32_t number)> baselineOf,
                            EntityDeltaCache* cache = nullptr);

/// The caller has read `number`, in `ENTITY_NUMBER_BITS` bits. A removed entity comes back as `ENTITY_NONE`.
/// `from` and `to` may be one record.
void MSG_ReadDeltaEntity(msg_t& msg, const entityState_t& from, entityState_t& to, int number);

/// A null `from` is all zeros.
void MSG_WriteDeltaPlayerState(msg_t& msg, const playerState_t* from, const playerState_t& to);
void MSG_ReadDeltaPlayerState(msg_t& msg, const playerState_t* from, playerState_t& to);

/// The "changeVectors" command.
void MSG_ChangeVectors_f();

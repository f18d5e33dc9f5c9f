// The fields of entity and player states in the order in which they travel: those that change most often first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "api/game_state.h"

/// In place of a width.
constexpr int FLOAT_FIELD = 0;

/// One 32-bit slot of a record.
struct DeltaField {
    // A label for the slot; `offset` and `bits` alone place and size it. Vector components are
    // labelled by index, so [0], [1] and [2] stand for x, y and z.
    const char* name;
    // In bytes from the start of the record that the table describes, so an entry is only
    // meaningful with that record type. Elements of an array after the first add whole 32-bit
    // steps: `events[1]` lies at the offset of `events` plus 4, and `delta_angles[2]` at its
    // array's offset plus 8.
    std::size_t offset;
    // `FLOAT_FIELD`, or a width as `MSG_WriteBits` takes it. Only that many low bits travel, so a
    // value that needs more comes back changed. With -8, a value of -16 travels as 0xF0 and its
    // sign is extended to give -16 again; with 8 the same bits would come back as 240.
    int bits;  // Negative for a signed field.
};

// Both ends must hold the same order and widths, since moving an entry or changing its width at
// one end alone makes the other put values into the wrong slots. The array size must follow the
// list: too many entries do not compile, while too few leave zeroed ones that would pass for a
// float at offset 0. No width here is negative, so an integer narrower than 32 bits never comes
// back below zero: -1 in `modelindex` becomes 255. The 10-bit entity numbers reach 1023. The
// entity's own number has no entry because it travels ahead of the fields.
inline constexpr std::array<DeltaField, 51> ENTITY_FIELDS{{
    {"pos.trTime", offsetof(entityState_t, pos.trTime), 32},
    {"pos.trBase[0]", offsetof(entityState_t, pos.trBase.x), FLOAT_FIELD},
    {"pos.trBase[1]", offsetof(entityState_t, pos.trBase.y), FLOAT_FIELD},
    {"pos.trDelta[0]", offsetof(entityState_t, pos.trDelta.x), FLOAT_FIELD},
    {"pos.trDelta[1]", offsetof(entityState_t, pos.trDelta.y), FLOAT_FIELD},
    {"pos.trBase[2]", offsetof(entityState_t, pos.trBase.z), FLOAT_FIELD},
    {"apos.trBase[1]", offsetof(entityState_t, apos.trBase.y), FLOAT_FIELD},
    {"pos.trDelta[2]", offsetof(entityState_t, pos.trDelta.z), FLOAT_FIELD},
    {"apos.trBase[0]", offsetof(entityState_t, apos.trBase.x), FLOAT_FIELD},
    {"event", offsetof(entityState_t, event), 10},
    {"angles2[1]", offsetof(entityState_t, angles2.y), FLOAT_FIELD},
    {"eType", offsetof(entityState_t, eType), 8},
    {"torsoAnim", offsetof(entityState_t, torsoAnim), 8},
    {"eventParm", offsetof(entityState_t, eventParm), 8},
    {"legsAnim", offsetof(entityState_t, legsAnim), 8},
    {"groundEntityNum", offsetof(entityState_t, groundEntityNum), 10},
    {"pos.trType", offsetof(entityState_t, pos.trType), 8},
    {"eFlags", offsetof(entityState_t, eFlags), 19},
    {"otherEntityNum", offsetof(entityState_t, otherEntityNum), 10},
    {"weapon", offsetof(entityState_t, weapon), 8},
    {"clientNum", offsetof(entityState_t, clientNum), 8},
    {"angles[1]", offsetof(entityState_t, angles.y), FLOAT_FIELD},
    {"pos.trDuration", offsetof(entityState_t, pos.trDuration), 32},
    {"apos.trType", offsetof(entityState_t, apos.trType), 8},
    {"origin[0]", offsetof(entityState_t, origin.x), FLOAT_FIELD},
    {"origin[1]", offsetof(entityState_t, origin.y), FLOAT_FIELD},
    {"origin[2]", offsetof(entityState_t, origin.z), FLOAT_FIELD},
    {"solid", offsetof(entityState_t, solid), 24},
    {"powerups", offsetof(entityState_t, powerups), 16},
    {"modelindex", offsetof(entityState_t, modelindex), 8},
    {"otherEntityNum2", offsetof(entityState_t, otherEntityNum2), 10},
    {"loopSound", offsetof(entityState_t, loopSound), 8},
    {"generic1", offsetof(entityState_t, generic1), 8},
    {"origin2[2]", offsetof(entityState_t, origin2.z), FLOAT_FIELD},
    {"origin2[0]", offsetof(entityState_t, origin2.x), FLOAT_FIELD},
    {"origin2[1]", offsetof(entityState_t, origin2.y), FLOAT_FIELD},
    {"modelindex2", offsetof(entityState_t, modelindex2), 8},
    {"angles[0]", offsetof(entityState_t, angles.x), FLOAT_FIELD},
    {"time", offsetof(entityState_t, time), 32},
    {"apos.trTime", offsetof(entityState_t, apos.trTime), 32},
    {"apos.trDuration", offsetof(entityState_t, apos.trDuration), 32},
    {"apos.trBase[2]", offsetof(entityState_t, apos.trBase.z), FLOAT_FIELD},
    {"apos.trDelta[0]", offsetof(entityState_t, apos.trDelta.x), FLOAT_FIELD},
    {"apos.trDelta[1]", offsetof(entityState_t, apos.trDelta.y), FLOAT_FIELD},
    {"apos.trDelta[2]", offsetof(entityState_t, apos.trDelta.z), FLOAT_FIELD},
    {"time2", offsetof(entityState_t, time2), 32},
    {"angles[2]", offsetof(entityState_t, angles.z), FLOAT_FIELD},
    {"angles2[0]", offsetof(entityState_t, angles2.x), FLOAT_FIELD},
    {"angles2[2]", offsetof(entityState_t, angles2.z), FLOAT_FIELD},
    {"constantLight", offsetof(entityState_t, constantLight), 32},
    {"frame", offsetof(entityState_t, frame), 16},
}};

// The rules for order, widths and array size are those of the entity table. Widths are chosen per
// table, even for fields of one name: `eFlags` has 16 bits here but 19 there, `weapon` 5 against
// 8, and `loopSound` 16 against 8, so a value that survives in one record may be cut in the other.
// A weapon above 31 does not fit here. Only `weaponTime`, `pm_time` and `viewheight` keep a
// negative value; -1 in `delta_angles` arrives as 65535, which is the same in its low 16 bits.
inline constexpr std::array<DeltaField, 48> PLAYER_FIELDS{{
    {"commandTime", offsetof(playerState_t, commandTime), 32},
    {"origin[0]", offsetof(playerState_t, origin.x), FLOAT_FIELD},
    {"origin[1]", offsetof(playerState_t, origin.y), FLOAT_FIELD},
    {"bobCycle", offsetof(playerState_t, bobCycle), 8},
    {"velocity[0]", offsetof(playerState_t, velocity.x), FLOAT_FIELD},
    {"velocity[1]", offsetof(playerState_t, velocity.y), FLOAT_FIELD},
    {"viewangles[1]", offsetof(playerState_t, viewangles.y), FLOAT_FIELD},
    {"viewangles[0]", offsetof(playerState_t, viewangles.x), FLOAT_FIELD},
    {"weaponTime", offsetof(playerState_t, weaponTime), -16},
    {"origin[2]", offsetof(playerState_t, origin.z), FLOAT_FIELD},
    {"velocity[2]", offsetof(playerState_t, velocity.z), FLOAT_FIELD},
    {"legsTimer", offsetof(playerState_t, legsTimer), 8},
    {"pm_time", offsetof(playerState_t, pm_time), -16},
    {"eventSequence", offsetof(playerState_t, eventSequence), 16},
    {"torsoAnim", offsetof(playerState_t, torsoAnim), 8},
    {"movementDir", offsetof(playerState_t, movementDir), 4},
    {"events[0]", offsetof(playerState_t, events), 8},
    {"legsAnim", offsetof(playerState_t, legsAnim), 8},
    {"events[1]", offsetof(playerState_t, events) + sizeof(int32_t), 8},
    {"pm_flags", offsetof(playerState_t, pm_flags), 16},
    {"groundEntityNum", offsetof(playerState_t, groundEntityNum), 10},
    {"weaponstate", offsetof(playerState_t, weaponstate), 4},
    {"eFlags", offsetof(playerState_t, eFlags), 16},
    {"externalEvent", offsetof(playerState_t, externalEvent), 10},
    {"gravity", offsetof(playerState_t, gravity), 16},
    {"speed", offsetof(playerState_t, speed), 16},
    {"delta_angles[1]", offsetof(playerState_t, delta_angles) + sizeof(int32_t), 16},
    {"externalEventParm", offsetof(playerState_t, externalEventParm), 8},
    {"viewheight", offsetof(playerState_t, viewheight), -8},
    {"damageEvent", offsetof(playerState_t, damageEvent), 8},
    {"damageYaw", offsetof(playerState_t, damageYaw), 8},
    {"damagePitch", offsetof(playerState_t, damagePitch), 8},
    {"damageCount", offsetof(playerState_t, damageCount), 8},
    {"generic1", offsetof(playerState_t, generic1), 8},
    {"pm_type", offsetof(playerState_t, pm_type), 8},
    {"delta_angles[0]", offsetof(playerState_t, delta_angles), 16},
    {"delta_angles[2]", offsetof(playerState_t, delta_angles) + 2 * sizeof(int32_t), 16},
    {"torsoTimer", offsetof(playerState_t, torsoTimer), 12},
    {"eventParms[0]", offsetof(playerState_t, eventParms), 8},
    {"eventParms[1]", offsetof(playerState_t, eventParms) + sizeof(int32_t), 8},
    {"clientNum", offsetof(playerState_t, clientNum), 8},
    {"weapon", offsetof(playerState_t, weapon), 5},
    {"viewangles[2]", offsetof(playerState_t, viewangles.z), FLOAT_FIELD},
    {"grapplePoint[0]", offsetof(playerState_t, grapplePoint.x), FLOAT_FIELD},
    {"grapplePoint[1]", offsetof(playerState_t, grapplePoint.y), FLOAT_FIELD},
    {"grapplePoint[2]", offsetof(playerState_t, grapplePoint.z), FLOAT_FIELD},
    {"jumppad_ent", offsetof(playerState_t, jumppad_ent), 10},
    {"loopSound", offsetof(playerState_t, loopSound), 16},
}};

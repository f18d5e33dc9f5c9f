// The beginning of an entity in the game module's memory: the part that the server reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/game_state.h"

/// The bits of `serverFlags`.
constexpr int32_t SVF_NOTSENT = 0x1;               // Never put into snapshots.
constexpr int32_t SVF_CLIENTMASK = 0x2;            // `targetClient` is a mask of the clients 0..31 that receive it.
constexpr int32_t SVF_BOTCLIENT = 0x8;             // A bot's player.
constexpr int32_t SVF_SENDALWAYS = 0x20;           // Sent whether visible or not.
constexpr int32_t SVF_VIEWPORTAL = 0x40;           // What is visible from its `origin2` is sent too.
constexpr int32_t SVF_ONECLIENT = 0x100;           // Sent only to `targetClient`.
constexpr int32_t SVF_SKIPSERVERINFO = 0x200;      // On a player: changes of the server info are not sent to it.
constexpr int32_t SVF_USECAPSULE = 0x400;          // Clipped as a capsule instead of a box.
constexpr int32_t SVF_NOTONECLIENT = 0x800;        // Not sent to `targetClient`.
constexpr int32_t SVF_SELF_PORTAL2_VXE = 0x20000;  // On a player: it also sees from `moduleState.origin2`.

/// The `solid` of a brush model's state. Other values hold the size of a box.
constexpr int32_t SOLID_BRUSH_MODEL = 0xFFFFFF;

/// A bytecode module may write anything here at any time, so every number is checked where it is used.
struct gameEntity_t {
    entityState_t s;            // What clients are sent. Its `number` is the entity's index.
    entityState_t moduleState;  // The module's own, but for the second view of `SVF_SELF_PORTAL2_VXE`.
    int32_t isLinked;
    int32_t linkCounter;
    int32_t serverFlags;
    int32_t targetClient;
    int32_t isBrushModel;
    Vec3 boundsMin;
    Vec3 boundsMax;
    int32_t contentMask;
    Vec3 worldMin;  // The absolute box, as of the last link.
    Vec3 worldMax;
    Vec3 linkOrigin;
    Vec3 linkAngles;
    int32_t ownerEntity;  // Traces of either of the two pass through the other.
};
static_assert(sizeof(gameEntity_t) == 516 && offsetof(gameEntity_t, isLinked) == 416 &&
              offsetof(gameEntity_t, contentMask) == 460 && offsetof(gameEntity_t, linkOrigin) == 488);

// The three records that travel between server and client. Modules hold them in exactly these layouts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/vec3.h"

constexpr int MAX_CLIENTS = 64;
constexpr int ENTITY_NUMBER_BITS = 10;
constexpr int MAX_ENTITIES = 1 << ENTITY_NUMBER_BITS;
constexpr int ENTITY_NONE = MAX_ENTITIES - 1;
constexpr int ENTITY_WORLD = MAX_ENTITIES - 2;

constexpr int MAX_AREA_MASK_BYTES = 32;

constexpr int MAX_CONFIGSTRINGS = 1024;
constexpr int MAX_GAMESTATE_CHARS = 16000;
constexpr int CONFIGSTRING_SERVERINFO = 0;
constexpr int CONFIGSTRING_SYSTEMINFO = 1;

constexpr int SNAPFLAG_RATE_DELAYED = 1;  // Held back by the client's rate.
constexpr int SNAPFLAG_NOT_ACTIVE = 2;    // The client is not in the world yet.
constexpr int SNAPFLAG_SERVER_COUNT = 4;  // Toggles at every map start and restart.

/// A player's input for one client frame.
struct usercmd_t {
    int32_t serverTime;
    std::array<int32_t, 3> angles;  // 65536 to the turn.
    int32_t buttons;
    uint8_t weapon;
    int8_t forwardMove;
    int8_t rightMove;
    int8_t upMove;

    bool operator==(const usercmd_t&) const = default;
};
static_assert(sizeof(usercmd_t) == 24);

/// A trajectory, which only the modules interpret.
struct entityMotion_t {
    int32_t trType;
    int32_t trTime;
    int32_t trDuration;
    Vec3 trBase;
    Vec3 trDelta;

    bool operator==(const entityMotion_t&) const = default;
};

/// What clients learn about one entity.
struct entityState_t {
    int32_t number;
    int32_t eType;
    int32_t eFlags;
    entityMotion_t pos;
    entityMotion_t apos;
    int32_t time;
    int32_t time2;
    Vec3 origin;
    Vec3 origin2;
    Vec3 angles;
    Vec3 angles2;
    int32_t otherEntityNum;
    int32_t otherEntityNum2;
    int32_t groundEntityNum;
    int32_t constantLight;
    int32_t loopSound;
    int32_t modelindex;
    int32_t modelindex2;
    int32_t clientNum;
    int32_t frame;
    int32_t solid;
    int32_t event;
    int32_t eventParm;
    int32_t powerups;
    int32_t weapon;
    int32_t legsAnim;
    int32_t torsoAnim;
    int32_t generic1;

    bool operator==(const entityState_t&) const = default;
};
static_assert(sizeof(entityState_t) == 208 && offsetof(entityState_t, origin) == 92);

/// What a client learns about its own player.
struct playerState_t {
    int32_t commandTime;
    int32_t pm_type;
    int32_t bobCycle;
    int32_t pm_flags;
    int32_t pm_time;
    Vec3 origin;
    Vec3 velocity;
    int32_t weaponTime;
    int32_t gravity;
    int32_t speed;
    std::array<int32_t, 3> delta_angles;
    int32_t groundEntityNum;
    int32_t legsTimer;
    int32_t legsAnim;
    int32_t torsoTimer;
    int32_t torsoAnim;
    int32_t movementDir;
    Vec3 grapplePoint;
    int32_t eFlags;
    int32_t eventSequence;
    std::array<int32_t, 2> events;
    std::array<int32_t, 2> eventParms;
    int32_t externalEvent;
    int32_t externalEventParm;
    int32_t unsentEventData;  // The game module's own; never sent.
    int32_t clientNum;
    int32_t weapon;
    int32_t weaponstate;
    Vec3 viewangles;
    int32_t viewheight;
    int32_t damageEvent;
    int32_t damageYaw;
    int32_t damagePitch;
    int32_t damageCount;
    std::array<int32_t, 16> stats;
    std::array<int32_t, 16> persistant;
    std::array<int32_t, 16> powerups;
    std::array<int32_t, 16> ammo;
    int32_t generic1;
    int32_t loopSound;
    int32_t jumppad_ent;
    int32_t ping;                       // Written by the server; never sent.
    std::array<int32_t, 3> unsentData;  // The game module's own; never sent.

    bool operator==(const playerState_t&) const = default;
};
static_assert(sizeof(playerState_t) == 468 && offsetof(playerState_t, clientNum) == 140 &&
              offsetof(playerState_t, ping) == 452);

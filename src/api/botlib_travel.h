// The ways in which a bot can travel, and the flags by which the game module allows them.
#pragma once

#include <cstdint>

enum travelType_t : int32_t {
    TT_NONE,
    TT_INVALID,
    TT_WALK,
    TT_CROUCH,
    TT_BARRIERJUMP,
    TT_JUMP,
    TT_LADDER,
    TT_WALKOFFLEDGE,
    TT_SWIM,
    TT_WATERJUMP,
    TT_TELEPORT,
    TT_ELEVATOR,
    TT_ROCKETJUMP,
    TT_BFGJUMP,
    TT_GRAPPLEHOOK,
    TT_15,
    TT_16,
    TT_17,
    TT_JUMPPAD,
    TT_FUNCBOB,
};

/// A stored travel type holds the type in its low bits, and above them the teams that may not use it.
constexpr int32_t TT_MASK = 0xFFFFFF;
constexpr int32_t TT_NOTTEAM1 = 1 << 24;
constexpr int32_t TT_NOTTEAM2 = 1 << 25;

/// A route uses a reachability, or enters an area, only when all of its flags are allowed.
constexpr int32_t TRAVELFLAG_INVALID = 0x1;
constexpr int32_t TRAVELFLAG_WALK = 0x2;
constexpr int32_t TRAVELFLAG_CROUCH = 0x4;
constexpr int32_t TRAVELFLAG_BARRIERJUMP = 0x8;
constexpr int32_t TRAVELFLAG_JUMP = 0x10;
constexpr int32_t TRAVELFLAG_LADDER = 0x20;
constexpr int32_t TRAVELFLAG_WALKOFFLEDGE = 0x80;
constexpr int32_t TRAVELFLAG_SWIM = 0x100;
constexpr int32_t TRAVELFLAG_WATERJUMP = 0x200;
constexpr int32_t TRAVELFLAG_TELEPORT = 0x400;
constexpr int32_t TRAVELFLAG_ELEVATOR = 0x800;
constexpr int32_t TRAVELFLAG_ROCKETJUMP = 0x1000;
constexpr int32_t TRAVELFLAG_BFGJUMP = 0x2000;
constexpr int32_t TRAVELFLAG_GRAPPLEHOOK = 0x4000;
constexpr int32_t TRAVELFLAG_15 = 0x8000;
constexpr int32_t TRAVELFLAG_16 = 0x10000;
constexpr int32_t TRAVELFLAG_17 = 0x20000;
constexpr int32_t TRAVELFLAG_JUMPPAD = 0x40000;
constexpr int32_t TRAVELFLAG_AIR = 0x80000;
constexpr int32_t TRAVELFLAG_WATER = 0x100000;
constexpr int32_t TRAVELFLAG_SLIME = 0x200000;
constexpr int32_t TRAVELFLAG_LAVA = 0x400000;
constexpr int32_t TRAVELFLAG_DONOTENTER = 0x800000;
constexpr int32_t TRAVELFLAG_FUNCBOB = 0x1000000;
constexpr int32_t TRAVELFLAG_BRIDGE = 0x4000000;
constexpr int32_t TRAVELFLAG_NOTTEAM1 = 0x8000000;
constexpr int32_t TRAVELFLAG_NOTTEAM2 = 0x10000000;

/// What any player can do unharmed and without a weapon.
constexpr int32_t TRAVELFLAGS_DEFAULT = TRAVELFLAG_WALK | TRAVELFLAG_CROUCH | TRAVELFLAG_BARRIERJUMP | TRAVELFLAG_JUMP |
                                        TRAVELFLAG_LADDER | TRAVELFLAG_WALKOFFLEDGE | TRAVELFLAG_SWIM |
                                        TRAVELFLAG_WATERJUMP | TRAVELFLAG_TELEPORT | TRAVELFLAG_ELEVATOR |
                                        TRAVELFLAG_JUMPPAD | TRAVELFLAG_AIR | TRAVELFLAG_WATER | TRAVELFLAG_FUNCBOB;
static_assert(TRAVELFLAGS_DEFAULT == 0x11C0FBE);

// The records of a bot's input, goals, movement, weapons and chat that the game module reads and writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/fixed_string.h"
#include "base/geometry.h"

/// The action flags that the library itself sets or reads. The game module gives all of them their effect.
constexpr int32_t BOTACTION_ATTACK = 0x1;
constexpr int32_t BOTACTION_JUMP = 0x10;
constexpr int32_t BOTACTION_CROUCH = 0x80;
constexpr int32_t BOTACTION_DELAYED_JUMP = 0x8000;
constexpr int32_t BOTACTION_JUMPED_LAST_FRAME = 0x10000000;

/// What a bot has decided in one think step; the game module makes a user command of it.
struct bot_input_frame_t {
    float thinkTime;  // Seconds.
    Vec3 direction;
    float speed;  // -400..400.
    Vec3 viewAngles;
    int32_t actionFlags;
    int32_t weapon;
};
static_assert(sizeof(bot_input_frame_t) == 40 && offsetof(bot_input_frame_t, actionFlags) == 32);

constexpr int32_t GOALFLAG_ITEM = 1;
constexpr int32_t GOALFLAG_ROAM = 2;
constexpr int32_t GOALFLAG_DROPPED = 4;

struct bot_goal_info_t {
    Vec3 origin;
    int32_t area;    // 0 when it cannot be reached.
    Bounds box;      // Relative to the origin.
    int32_t entity;  // 0 for none.
    int32_t number;  // The level item's, by which the goal is avoided.
    int32_t flags;
    int32_t itemInfo;  // An index into the item configuration.
};
static_assert(sizeof(bot_goal_info_t) == 56 && offsetof(bot_goal_info_t, entity) == 40);

constexpr int32_t MOVEFLAG_BARRIERJUMP = 0x1;
constexpr int32_t MOVEFLAG_ONGROUND = 0x2;
constexpr int32_t MOVEFLAG_SWIMMING = 0x4;
constexpr int32_t MOVEFLAG_AGAINSTLADDER = 0x8;
constexpr int32_t MOVEFLAG_WATERJUMP = 0x10;
constexpr int32_t MOVEFLAG_TELEPORTED = 0x20;
constexpr int32_t MOVEFLAG_GRAPPLEPULL = 0x40;
constexpr int32_t MOVEFLAG_ACTIVEGRAPPLE = 0x80;
constexpr int32_t MOVEFLAG_GRAPPLERESET = 0x100;
constexpr int32_t MOVEFLAG_WALK = 0x200;

/// How to travel in a direction, as bits. With neither, the bot walks.
constexpr int32_t MOVEKIND_CROUCH = 0x2;
constexpr int32_t MOVEKIND_JUMP = 0x4;

constexpr int32_t AVOIDSPOT_CLEAR = 0;  // Not a spot: it removes all of them.
constexpr int32_t AVOIDSPOT_ALWAYS = 1;

/// A bot's physical state, given before each think step.
struct bot_move_setup_t {
    Vec3 origin;
    Vec3 velocity;
    Vec3 viewOffset;  // From the origin to the eye.
    int32_t entity;
    int32_t client;
    float thinkTime;  // Seconds.
    int32_t presenceType;
    Vec3 viewAngles;
    int32_t moveFlags;
};
static_assert(sizeof(bot_move_setup_t) == 68 && offsetof(bot_move_setup_t, viewAngles) == 52);

constexpr int32_t OUTCOME_TYPE_ELEVATOR_UP = 1;
constexpr int32_t OUTCOME_TYPE_FUNCBOB_WAIT = 2;
constexpr int32_t OUTCOME_TYPE_IN_SOLID = 8;

constexpr int32_t OUTCOME_MOVEMENT_VIEW = 0x1;     // The movement needs `idealViewAngles`.
constexpr int32_t OUTCOME_SWIM_VIEW = 0x2;         // They are for swimming.
constexpr int32_t OUTCOME_WAITING = 0x4;           // For a mover.
constexpr int32_t OUTCOME_VIEW_SET = 0x8;          // The bot's input has the view already.
constexpr int32_t OUTCOME_MOVEMENT_WEAPON = 0x10;  // The movement needs `weapon`.
constexpr int32_t OUTCOME_ON_OBSTACLE = 0x20;
constexpr int32_t OUTCOME_ON_FUNCBOB = 0x40;
constexpr int32_t OUTCOME_ON_ELEVATOR = 0x80;
constexpr int32_t OUTCOME_AVOID_SPOT = 0x100;  // One ruled a reachability out.

/// What one step towards a goal did.
struct bot_move_outcome_t {
    int32_t failure;
    int32_t type;
    int32_t blocked;
    int32_t blockingEntity;
    int32_t travelType;  // With its team bits.
    int32_t flags;
    int32_t weapon;
    Vec3 moveDirection;
    Vec3 idealViewAngles;
};
static_assert(sizeof(bot_move_outcome_t) == 52 && offsetof(bot_move_outcome_t, moveDirection) == 28);

/// A text field of a configuration record.
using BotConfigText = FixedString<80>;

/// Apart from the name, the fields mean what the game module makes of them.
struct bot_projectile_info_t {
    BotConfigText name;
    BotConfigText model;
    int32_t flags;
    float gravity;
    int32_t damage;
    float radius;
    int32_t visibleDamage;
    int32_t damageType;
    int32_t healthIncrease;
    float push;
    float detonation;
    float bounce;
    float bounceFriction;
    float bounceStop;
};
static_assert(sizeof(bot_projectile_info_t) == 208 && offsetof(bot_projectile_info_t, push) == 188);

struct bot_weapon_info_t {
    int32_t valid;  // The configuration defines this weapon number.
    int32_t number;
    BotConfigText name;
    BotConfigText model;
    int32_t level;
    int32_t weaponIndex;
    int32_t flags;
    BotConfigText projectileName;
    int32_t projectileCount;
    float horizontalSpread;
    float verticalSpread;
    float speed;
    float acceleration;
    Vec3 recoil;
    Vec3 offset;
    Vec3 angleOffset;
    float extraUpwardVelocity;
    int32_t ammoAmount;
    int32_t ammoIndex;
    float activateTime;
    float reloadTime;
    float spinUpTime;
    float spinDownTime;
    bot_projectile_info_t projectile;
};
static_assert(sizeof(bot_weapon_info_t) == 552 && offsetof(bot_weapon_info_t, recoil) == 280 &&
              offsetof(bot_weapon_info_t, projectile) == 344);

/// A chat message's size, with its terminator.
constexpr int MAX_CHAT_MESSAGE = 256;
constexpr int MAX_MATCH_VARIABLES = 8;

/// Something said within a bot's hearing.
struct bot_console_line_t {
    int32_t handle;  // 1..8192.
    float time;      // Library time.
    int32_t type;    // The game module's own numbers.
    FixedString<MAX_CHAT_MESSAGE> text;
};
static_assert(sizeof(bot_console_line_t) == 268);

/// The part of a message that a template's variable stands for.
struct bot_match_variable_t {
    int8_t start;  // Negative when unset, as it also reads beyond the 127th character.
    uint8_t padding[3];
    int32_t length;
};

/// A message and how it fits a match template. The game module hands it back, so none of it can be trusted.
struct bot_chat_match_t {
    FixedString<MAX_CHAT_MESSAGE> message;
    int32_t type;
    int32_t subtype;
    std::array<bot_match_variable_t, MAX_MATCH_VARIABLES> variables;
};
static_assert(sizeof(bot_chat_match_t) == 328 && offsetof(bot_chat_match_t, variables) == 264);

// A player whom the bot library plays.
#pragma once

#include <array>
#include <cstdint>

#include "api/botlib_ai.h"
#include "game/level.h"

/// What the character's file says, at the bot's skill.
struct Temperament {
    float aimError;   // Degrees.
    float turnSpeed;  // Degrees a second.
    int32_t reactionMsec;
    float chattiness;  // The chance of a remark.
    float aggression;  // The share of its health that it risks before it tries to get away.
};

struct Bot {
    Player* player;  // Null while the slot holds no bot.
    Temperament temperament;

    // The library's handles.
    int32_t character;
    int32_t moveState;
    int32_t goalState;
    int32_t weaponState;
    int32_t chatState;

    // What the last think step decided. It is carried out in every frame until the next.
    bot_input_frame_t input;
    int32_t thinkTime;

    // A player who is answered at once, and by every bot in the same moment, may never see their own line among the
    // few that the console shows over the game. A bot reads, and then types, for this long.
    int32_t replyDelayMsec;

    int32_t teleportToggle;  // As last seen in `eFlags`.
    bool wasInPlay;          // Alive at the last think step.
    int32_t goalTime;        // When the goal was chosen.
    uint32_t travelTypes;    // A bit for each that was used since.

    const Player* enemy;
    int32_t enemySeenTime;  // When it came into sight.
    bool dodgesLeft;

    int32_t number() const { return player->number(); }
    const playerState_t& state() const { return player->state; }

    /// In the order of the indexes in "botfiles/game.h".
    std::array<int32_t, 4> inventory() const {
        const bool hasLauncher = state().stats[STAT_WEAPONS] & (1 << WEAPON_ROCKET_LAUNCHER);
        return {state().stats[STAT_HEALTH], state().ammo[WEAPON_BEAM], hasLauncher,
                state().ammo[WEAPON_ROCKET_LAUNCHER]};
    }
};

/// Reads "bots/NAME_c.c" and the files that it names, and gives the bot its handles. False when any of that fails.
bool LoadBot(Bot& bot, std::string_view characterName, float skill);

/// Gives back whatever handles it has, and empties the record.
void UnloadBot(Bot& bot);

/// What its character is called.
Name NameOf(const Bot& bot);

/// True so often, on average.
inline bool Chance(float probability) { return static_cast<float>(RandomIndex(1000)) < 1000 * probability; }

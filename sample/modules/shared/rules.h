// What the numbers in the sample game's states mean. The engine only carries them.
//
// Its server commands are `print "text"` and `chat "text"`, besides the engine's own.
#pragma once

#include <cstdint>

#include "api/game_state.h"

/// Configstrings. The engine has 0 and 1, and puts the time of a coming restart into 5.
constexpr int32_t CONFIG_LEVEL_TITLE = 2;
constexpr int32_t CONFIG_RESTART_TIME = 5;
constexpr int32_t CONFIG_FIRST_PLAYER = 32;  // For each client, "\name\...\score\..."; empty when there is none.

/// `eType`. The bot library knows items and movers by these numbers.
enum EntityType : int32_t {
    ENTITY_HIDDEN,  // Never sent.
    ENTITY_PLAYER,  // At `pos.trBase`, looking along `apos.trBase`.
    ENTITY_ITEM,    // `modelindex` is its `ItemKind`.
    ENTITY_BEAM,    // A shot of `otherEntityNum` at `time`, from `origin` to `origin2`, that hit `otherEntityNum2`.
    ENTITY_MOVER,   // `modelindex` is its inline model.
    ENTITY_ROCKET,  // In flight along `pos`, fired by `otherEntityNum`.
    ENTITY_BLAST,   // Where a rocket burst, at `time`.
};

enum ItemKind : int32_t { ITEM_HEALTH = 1, ITEM_AMMO, ITEM_ROCKET_LAUNCHER };

/// `eFlags`, of a player's state and of its entity.
constexpr int32_t FLAG_DEAD = 1;
constexpr int32_t FLAG_CROUCHED = 2;
constexpr int32_t FLAG_TELEPORT_TOGGLE = 4;  // Flips when the player did not move but appeared somewhere else.

/// Indexes of `stats`, `persistant` and `ammo`.
constexpr int STAT_HEALTH = 0;
constexpr int STAT_WEAPONS = 1;  // A bit for each weapon that the player holds.
constexpr int PERSISTENT_SCORE = 0;
constexpr int PERSISTENT_HITS = 1;
constexpr int WEAPON_BEAM = 1;
constexpr int WEAPON_ROCKET_LAUNCHER = 2;

constexpr int32_t MAX_HEALTH = 100;
constexpr int32_t BEAM_VISIBLE_MSEC = 300;
constexpr int32_t BLAST_VISIBLE_MSEC = 400;

/// The bit of `buttons`.
constexpr int32_t BUTTON_ATTACK = 1;

enum PlayerEvent : int32_t {
    EVENT_NONE,
    EVENT_JUMP,
    EVENT_LAND,
    EVENT_FIRE,
    EVENT_NO_AMMO,
    EVENT_PICK_UP_HEALTH,
    EVENT_PICK_UP_AMMO,
    EVENT_PAIN,
    EVENT_DEATH,
    EVENT_APPEAR,
    EVENT_JUMP_PAD,
};

/// A player's state holds its last two events, of which the newest has the number `eventSequence` - 1.
inline void AddEvent(playerState_t& player, PlayerEvent event) {
    player.events[player.eventSequence & 1] = event;
    player.eventSequence = (player.eventSequence + 1) & 0xFFFF;
}

/// A player's entity holds the newest, under two bits that count, so that a repeated event still changes the field.
inline int32_t EntityEventOf(const playerState_t& player) {
    return (player.eventSequence & 3) << 8 | player.events[(player.eventSequence + 1) & 1];
}
constexpr PlayerEvent EventKind(int32_t entityEvent) { return static_cast<PlayerEvent>(entityEvent & 0xFF); }

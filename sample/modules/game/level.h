// The level's entities and players, which the server reads in place.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/engine.h"
#include "shared/rules.h"

constexpr int MAX_LEVEL_ENTITIES = 512;

using Name = FixedString<32>;

struct Player {
    playerState_t state;  // First, where the server looks for it.
    usercmd_t command;    // The latest.
    Name name;
    bool connected;
    bool inWorld;
    bool isBot;
    int32_t respawnTime;  // For a dead one.

    int32_t number() const { return state.clientNum; }
    bool isAlive() const { return inWorld && !(state.eFlags & FLAG_DEAD); }
};

/// The first `MAX_CLIENTS` are the players'.
struct Entity : gameEntity_t {
    void (*think)(Entity& self);                  // Every frame.
    void (*touch)(Entity& self, Player& player);  // After each move of a living player that reaches into it.

    Name targetName;  // Its own, by which others name it.
    Name target;
    bool isStart;      // Players appear here.
    int32_t wakeTime;  // When an item returns, a beam fades, or a mover goes back.

    // A mover that goes back and forth.
    Vec3 rest;
    Vec3 away;
    float speed;
    int32_t waitMsec;
    bool goingAway;
    bool holdsPortal;

    Bounds worldBox() const { return {worldMin, worldMax}; }
};

struct Level {
    std::array<Entity, MAX_LEVEL_ENTITIES> entities;
    std::array<Player, MAX_CLIENTS> players;
    int32_t entityCount;
    int32_t time;
    int32_t previousTime;  // That of the frame before.
    uint32_t randomState;
    bool won;
};
extern Level level;

/// Tells the server where the records are, with only the players' entities in use.
void BeginLevel(int32_t time, uint32_t seed);

/// Entities are never freed, and last as long as the level. Null, and a drop error, when there are too many.
Entity* NewEntity();

inline std::span<Entity> AllEntities() { return std::span(level.entities).first(level.entityCount); }
inline Entity& BodyOf(const Player& player) { return level.entities[player.number()]; }

/// Null when there is none of that name.
const Entity* FindTarget(const Entity& source);

/// Links an entity that does not move.
void PlaceEntity(Entity& entity, Vec3 origin);

/// From 0 to `count` - 1.
int32_t RandomIndex(int32_t count);

constexpr Bounds Shifted(const Bounds& box, Vec3 by) { return {box.mins + by, box.maxs + by}; }
constexpr Bounds Widened(const Bounds& box, Vec3 by) { return {box.mins - by, box.maxs + by}; }

/// Calls `visit` for each living player whose box touches `box`.
template <typename Visit>
void ForEachPlayerIn(const Bounds& box, Visit visit) {
    std::array<int32_t, MAX_LEVEL_ENTITIES> found;
    for (const int32_t number : EntitiesInBox(box, found)) {
        if (number < MAX_CLIENTS && level.players[number].isAlive()) visit(level.players[number]);
    }
}

// What the client knows of the game: the two snapshots around the time being drawn, and the configstrings.
#pragma once

#include <span>

#include "api/cgame_calls.h"
#include "api/client_records.h"
#include "shared/engine.h"
#include "shared/rules.h"

struct World {
    int32_t time;
    bool hasCurrent;  // Nothing can be drawn before.
    bool hasNext;
    cgSnapshot_t current;  // The latest that is not in the future.
    cgSnapshot_t next;
    gamestatePool_t configstrings;

    const cgSnapshot_t& newest() const { return hasNext ? next : current; }

    /// How far `time` has come from the current snapshot to the next.
    float progress() const;
};
inline constinit World world{};

/// The two numbers say what the gamestate already includes.
void BeginWorld(int32_t messageNumber, int32_t commandNumber);

/// Takes in the snapshots up to `time`, with their commands and events.
void AdvanceWorld(int32_t time);

inline std::span<const entityState_t> EntitiesOf(const cgSnapshot_t& snapshot) {
    return std::span(snapshot.entities).first(snapshot.numEntities);
}

/// Null when the snapshot lacks the entity.
const entityState_t* FindEntity(const cgSnapshot_t& snapshot, int32_t number);

/// Between two directions, the short way round.
Vec3 BlendAngles(Vec3 from, Vec3 to, float share);

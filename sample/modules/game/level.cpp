/*
 * Holds the one level and hands out its entities in order, so that an entity's number is its
 * index. BeginLevel has to come first, while the count is still zero, because it gives the lowest
 * numbers to the players.
 */
#include "game/level.h"

#include "shared/motion.h"

constinit Level level{};

namespace {

Entity& AddEntity() {
    Entity& entity = level.entities[level.entityCount];
    entity.s.number = level.entityCount++;
    entity.ownerEntity = ENTITY_NONE;
    // Repeated for each new entity because the count has grown. The sizes let the server step over
    // the game's own fields in each record.
    Syscall(gameTrap_t::LocateGameData, level.entities.data(), level.entityCount, sizeof(Entity), level.players.data(),
            sizeof(Player));
    return entity;
}

}  // namespace

void BeginLevel(int32_t time, uint32_t seed) {
    level.time = level.previousTime = time;
    level.randomState = seed;
    for (Player& player : level.players) player.state.clientNum = AddEntity().s.number;
}

Entity* NewEntity() {
    if (level.entityCount < MAX_LEVEL_ENTITIES) return &AddEntity();
    Fail("NewEntity: the map has too many entities");
    return nullptr;
}

const Entity* FindTarget(const Entity& source) {
    for (const Entity& entity : AllEntities()) {
        // Without the test for empty, a source with no target would match the first unnamed
        // entity.
        if (!source.target.empty() && entity.targetName == source.target) return &entity;
    }
    return nullptr;
}

void PlaceEntity(Entity& entity, Vec3 origin) {
    entity.s.pos = {.trType = MOTION_STILL, .trBase = origin};
    entity.linkOrigin = origin;
    Link(entity);
}

int32_t RandomIndex(int32_t count) {
    level.randomState = level.randomState * 1664525 + 1013904223;
    // The upper bits are used since the low ones of such a generator repeat quickly. `count` must
    // be above zero.
    return static_cast<int32_t>(level.randomState >> 16) % count;
}

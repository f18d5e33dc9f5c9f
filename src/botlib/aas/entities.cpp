/*
 * Keeps one record per game entity, indexed by entity number, with the links that tie the entity
 * to the areas its box touches. An update overwrites the record and links it afresh when the box
 * has changed or no links are held. Frames depend on an order of calls: stale entities lose their
 * links, then all are marked stale, and the updates that follow mark theirs valid again. The
 * getters for a single entity share one checked accessor.
 */
#include "botlib/aas/entities.h"

#include <utility>

#include "api/game_state.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/links.h"
#include "botlib/aas/world.h"

namespace {

struct Entity {
    aas_entity_info_t info;
    aas_link_t* links;
};

std::span<Entity> entities;

// Leaves `links` null, which makes the next update link the entity again.
void Unlink(Entity& entity) { AAS_ReleaseAreaLinks(std::exchange(entity.links, nullptr)); }

Bounds AbsoluteBox(const aas_entity_info_t& info) { return {info.origin + info.box.mins, info.origin + info.box.maxs}; }

/// A blank entity, after a message, for a number out of range.
const Entity& Find(std::string_view caller, int entity) {
    // Static, so that the reference returned stays good after the call.
    static constexpr Entity BLANK{};
    if (IsIndex(entity, std::ssize(entities))) return entities[entity];
    BotPrint(BOTPRINT_FATAL, "%s: entnum %d out of range\n", caller, entity);
    return BLANK;
}

void ApplyUpdate(aas_entity_info_t& info, const bot_entity_update_t& update) {
    info.valid = true;
    info.type = update.type;
    info.flags = update.flags;
    // The exchange yields the old time while it stores the new one: with 12.0 stored and 12.5 now,
    // the interval is 0.5.
    info.updateInterval = AAS_WorldTime() - std::exchange(info.updateTime, AAS_WorldTime());
    info.previousOrigin = std::exchange(info.origin, update.origin);
    info.oldOrigin = update.oldOrigin;
    info.traits = update.traits;

    // A model's box is worked out from the model and its angles, and `update.box` is ignored. Any
    // other solid kind keeps the angles and box of earlier updates.
    if (update.traits.solidKind == BOT_SOLID_MODEL) {
        info.angles = update.angles;
        info.box = AAS_ModelBounds(update.traits.modelIndex, update.angles);
    } else if (update.traits.solidKind == BOT_SOLID_BOX) {
        info.angles = update.angles;
        info.box = update.box;
    }
}

}  // namespace

void AAS_SetupEntities() {
    AAS_FreeEntities();
    entities = BotMem_NewArray<Entity>(botlib.maxEntities);
    for (int number = 0; Entity & entity : entities) entity.info.number = number++;
}

void AAS_FreeEntities() {
    // The links have to go first, as the table holds the pointers through which they are released.
    AAS_ClearEntityLinks();
    BotMem_FreeArray(entities);
}

void AAS_ClearEntityLinks() { std::ranges::for_each(entities, Unlink); }

void AAS_UnlinkStaleEntities() {
    for (Entity& entity : entities) {
        if (!entity.info.valid) Unlink(entity);
    }
}

void AAS_MarkEntitiesStale() {
    for (Entity& entity : entities) entity.info.valid = false;
}

botlibError_t AAS_UpdateEntity(int entity, const bot_entity_update_t* update) {
    if (!aasworld.loaded) {
        BotPrint(BOTPRINT_MESSAGE, "AAS_UpdateEntity: not loaded\n");
        return BOTERR_NO_AAS;
    }
    if (!IsIndex(entity, std::ssize(entities))) return BOTERR_BAD_ENTITY;
    Entity& record = entities[entity];
    if (!update) {
        Unlink(record);
        return BOTERR_NONE;
    }

    // Taken before ApplyUpdate overwrites the origin and box that it is made of.
    const Bounds oldBox = AbsoluteBox(record.info);
    ApplyUpdate(record.info, *update);
    const Bounds newBox = AbsoluteBox(record.info);
    // The world is never linked. Null links force a new link even for an entity that stood still,
    // as after AAS_ClearEntityLinks.
    if (entity != ENTITY_WORLD && (!record.links || newBox != oldBox)) {
        Unlink(record);
        record.links = AAS_LinkPlayerBox(newBox, entity, PRESENCETYPE_NORMAL);
    }
    return BOTERR_NONE;
}

Vec3 AAS_EntityOrigin(int entity) { return Find("AAS_EntityOrigin", entity).info.origin; }

int AAS_EntityModelindex(int entity) { return Find("AAS_EntityModelindex", entity).info.traits.modelIndex; }

void AAS_EntityInfo(int entity, aas_entity_info_t& info) {
    if (!aasworld.initialized) BotPrint(BOTPRINT_FATAL, "AAS_EntityInfo: aasworld not initialized\n");
    info = aasworld.initialized ? Find("AAS_EntityInfo", entity).info : aas_entity_info_t{};
}

int AAS_EntityType(int entity) { return aasworld.initialized ? Find("AAS_EntityType", entity).info.type : 0; }

int AAS_EntityModelNum(int entity) {
    return aasworld.initialized ? Find("AAS_EntityModelNum", entity).info.traits.modelIndex : 0;
}

Bounds AAS_EntitySize(int entity) { return aasworld.initialized ? Find("AAS_EntitySize", entity).info.box : Bounds{}; }

int AAS_EntityAfter(int entity) {
    if (!aasworld.loaded) return 0;
    // Counts in 64 bits, so the highest int has a successor. Both -1 and -5 start at 0.
    for (int64_t next = std::max(entity, -1) + int64_t{1}; next < std::ssize(entities); ++next) {
        if (entities[next].info.valid) return entities[next].info.number;
    }
    return 0;
}

std::optional<Vec3> AAS_MoverOrigin(int modelIndex) {
    for (const Entity& entity : entities) {
        const aas_entity_info_t& info = entity.info;
        // Validity is not asked for, so a mover that missed its update still counts, at its last
        // origin.
        if (info.type == BOT_ENTITY_MOVER && info.traits.modelIndex == modelIndex) return info.origin;
    }
    return std::nullopt;
}

int AAS_ClosestEntityOfModel(Vec3 origin, int modelIndex) {
    constexpr float MAX_SIDEWAYS_OFFSET = 40;
    int closest = 0;
    float closestDistance = 99999;
    for (const Entity& entity : entities) {
        const Vec3 offset = Abs(entity.info.origin - origin);
        // Height has no limit here but counts in the distance: an offset of (30, 30, 100)
        // qualifies at about 108.6, while (41, 0, 0) does not. Of equally near entities the first
        // wins.
        const bool isInLine = offset.x < MAX_SIDEWAYS_OFFSET && offset.y < MAX_SIDEWAYS_OFFSET;
        if (entity.info.traits.modelIndex == modelIndex && isInLine && Length(offset) < closestDistance) {
            closest = entity.info.number;
            closestDistance = Length(offset);
        }
    }
    return closest;
}

int AAS_EntityBestReachableArea(int entity) {
    return AAS_BestLinkedArea(Find("AAS_EntityBestReachableArea", entity).links);
}

aas_entity_bsp_data_t AAS_EntityBSPData(int entity) {
    const aas_entity_info_t& info = Find("AAS_EntityBSPData", entity).info;
    // Model index 0, for no model, gives -1.
    return {info.origin, info.angles, AbsoluteBox(info), info.traits.solidKind, WrappingSub(info.traits.modelIndex, 1)};
}

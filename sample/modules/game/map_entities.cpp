/*
 * Reads the map's entity text block by block into one reused set of keys, finds the class in a
 * table and lets its function set up a new entity. The first block supplies only the level's
 * title. Names, origin and angle are stored before the class function runs, so it can rely on
 * them.
 */
#include "game/map_entities.h"

#include "game/items.h"
#include "game/movers.h"
#include "game/triggers.h"

namespace {

struct EntityClass {
    std::string_view name;
    void (*spawn)(Entity& entity, const MapKeys& keys);
};

constexpr EntityClass CLASSES[] = {
    {"info_player_deathmatch", [](Entity& entity, const MapKeys&) { entity.isStart = true; }},
    {"item_health", [](Entity& entity, const MapKeys&) { SpawnItem(entity, ITEM_HEALTH); }},
    {"item_ammo", [](Entity& entity, const MapKeys&) { SpawnItem(entity, ITEM_AMMO); }},
    {"weapon_rocketlauncher", [](Entity& entity, const MapKeys&) { SpawnItem(entity, ITEM_ROCKET_LAUNCHER); }},
    {"func_door", SpawnDoor},
    {"func_plat", SpawnLift},
    {"func_bobbing", SpawnBobbingPlatform},
    {"trigger_push", SpawnJumpPad},
    {"trigger_teleport", SpawnTeleporter},
};

const EntityClass* FindClass(std::string_view name) {
    for (const EntityClass& each : CLASSES) {
        if (each.name == name) return &each;
    }
    return nullptr;
}

/// One of an unknown class is kept only as a place that others may name.
void SpawnEntity(const MapKeys& keys) {
    const EntityClass* kind = FindClass(keys.text("classname"));
    // An unnamed entity of unknown class takes none of the limited entity slots.
    Entity* entity = kind || !keys.text("targetname").empty() ? NewEntity() : nullptr;
    if (!entity) return;
    entity->targetName = keys.text("targetname");
    entity->target = keys.text("target");
    entity->linkOrigin = keys.vector("origin");
    entity->s.angles.y = keys.number("angle");
    if (kind) kind->spawn(*entity, keys);
}

}  // namespace

bool MapKeys::readNext() {
    Pair pair;
    if (!NextEntityToken(pair.key) || pair.key != "{") return false;
    count_ = 0;
    // The closing brace is looked for only where a key belongs, so a value of "}" does not end the
    // block.
    while (NextEntityToken(pair.key) && pair.key != "}" && NextEntityToken(pair.value)) {
        // Pairs beyond the array's 16 are still read, though dropped, so that the next call starts
        // at the next block.
        if (count_ < pairs_.size()) pairs_[count_++] = pair;
    }
    return true;
}

std::string_view MapKeys::text(std::string_view key) const {
    // If a key is repeated, its first value wins.
    for (const Pair& pair : std::span(pairs_).first(count_)) {
        if (pair.key == key) return pair.value;
    }
    return "";
}

float MapKeys::number(std::string_view key, float defaultValue) const {
    const float value = ReadNumber(text(key));
    // A door's "wait" of 0 therefore becomes its default of 1 second.
    return value != 0 ? value : defaultValue;
}

void SpawnMapEntities() {
    MapKeys keys;
    if (keys.readNext()) SetConfigstring(CONFIG_LEVEL_TITLE, Text(keys.text("message")));
    while (keys.readNext()) SpawnEntity(keys);
}

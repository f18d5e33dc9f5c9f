/*
 * Looks up an entity's values by key and turns their text into numbers, vectors and flags.
 * Entities are searched by walking the whole map on each call, with nothing kept in between.
 * Entity number 0 both starts and ends that walk, which leaves it free to mean "none found".
 */
#include "botlib/aas/reach/entity_keys.h"

#include "base/number.h"
#include "base/text.h"
#include "botlib/aas/travel.h"
#include "botlib/host.h"

std::string_view AAS_KeyText(int entity, std::string_view key) { return AAS_BSPEntityText(entity, key).value_or(""); }

Vec3 AAS_KeyVector(int entity, std::string_view key) {
    Vec3 value;
    AAS_BSPEntityVector(entity, key, value);
    return value;
}

int32_t AAS_KeyInteger(int entity, std::string_view key) { return ParseInt(AAS_KeyText(entity, key)); }

float AAS_KeyNumber(int entity, std::string_view key, float defaultValue) {
    const float value = Zx_atofFinite(AAS_KeyText(entity, key));
    return value != 0 ? value : defaultValue;
}

// Skips the first character, so "*12" gives 12.
int AAS_KeyModel(int entity) { return ParseInt(TextFrom(AAS_KeyText(entity, "model"), 1)); }

std::optional<int> AAS_PlatformModel(int entity) {
    if (const int model = AAS_KeyModel(entity); model > 0) return model;
    // Tells a model key with an unusable number from no key at all; AAS_KeyModel gives 0 for both.
    if (AAS_BSPEntityText(entity, "model")) {
        BotPrint(BOTPRINT_ERROR, "%s with invalid model number\n", AAS_KeyText(entity, "classname"));
    } else {
        BotPrint(BOTPRINT_ERROR, "%s without model\n", AAS_KeyText(entity, "classname"));
    }
    return std::nullopt;
}

int32_t AAS_TeamTravelFlags(int entity) {
    const int32_t team = AAS_KeyInteger(entity, "bot_notteam");
    return team == 1 ? TT_NOTTEAM1 : team == 2 ? TT_NOTTEAM2 : 0;
}

std::vector<int> AAS_EntitiesWith(std::string_view key, std::string_view value) {
    std::vector<int> entities;
    for (int entity = AAS_BSPEntityNext(0); entity; entity = AAS_BSPEntityNext(entity)) {
        // A missing key never matches, not even when the value sought is empty.
        if (AAS_BSPEntityText(entity, key) == value) entities.push_back(entity);
    }
    return entities;
}

int AAS_FindTarget(std::string_view name) {
    const std::vector<int> targets = AAS_EntitiesWith("targetname", name);
    return targets.empty() ? 0 : targets.front();
}

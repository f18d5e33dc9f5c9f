/*
 * Collects the named locations and camp spots that the map's entities describe, and hands them out
 * as goals. Both lists are rebuilt together in one pass over the entities, and lookups copy a
 * place into the caller's goal. Such goals carry no entity, number or flags of an item, only a
 * place and a fixed box.
 */
#include "botlib/ai/goals/map_spots.h"

#include <algorithm>
#include <deque>

#include "base/text.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/map_entities.h"
#include "botlib/host.h"
#include "botlib/library.h"

namespace {

// A cube 16 units wide around the spot, used because these places have no item whose box could
// serve.
constexpr Bounds SPOT_BOX = {Splat(-8), Splat(8)};

struct bot_map_location_t {
    Vec3 origin;
    int area = 0;
    FixedString<128> name;
};

struct bot_camp_spot_t {
    bot_map_location_t place;
    float range = 0;
    float weight = 0;
    float wait = 0;
    float random = 0;
};

std::deque<bot_map_location_t> locations;
std::deque<bot_camp_spot_t> campSpots;

bot_map_location_t ReadPlace(int entity) {
    bot_map_location_t place;
    AAS_BSPEntityVector(entity, "origin", place.origin);
    AAS_BSPEntityValue(entity, "message", place.name);
    place.area = AAS_PointAreaNum(place.origin);
    return place;
}

void AddCampSpot(int entity) {
    bot_camp_spot_t spot{ReadPlace(entity)};
    // Area 0 means that the point lies in no area, so a bot could not be routed there. Locations
    // are not tested for this and can be listed with area 0.
    if (!spot.place.area) {
        const Vec3 origin = spot.place.origin;
        return BotPrint(BOTPRINT_MESSAGE, "camp spot at %1.1f %1.1f %1.1f in solid\n", origin.x, origin.y, origin.z);
    }
    AAS_BSPEntityFloat(entity, "range", spot.range);
    AAS_BSPEntityFloat(entity, "weight", spot.weight);
    AAS_BSPEntityFloat(entity, "wait", spot.wait);
    AAS_BSPEntityFloat(entity, "random", spot.random);
    // Adding at the front is what puts the last entity first; the indexes that callers step
    // through follow this order.
    campSpots.push_front(spot);
}

bot_goal_info_t GoalAt(const bot_map_location_t& place) {
    return {.origin = place.origin, .area = place.area, .box = SPOT_BOX};
}

}  // namespace

void BotMapInfoSetup() {
    // Without this, a second setup would add to the lists of the previous map.
    BotMapInfoFree();
    for (int entity = AAS_BSPEntityNext(0); entity; entity = AAS_BSPEntityNext(entity)) {
        const auto className = AAS_BSPEntityText(entity, "classname");
        if (className == "target_location") locations.push_front(ReadPlace(entity));
        if (className == "info_camp") AddCampSpot(entity);
    }
    if (botlib.developer) {
        BotPrint(BOTPRINT_MESSAGE, "%d map locations\n", locations.size());
        BotPrint(BOTPRINT_MESSAGE, "%d camp spots\n", campSpots.size());
    }
}

void BotMapInfoFree() {
    locations.clear();
    campSpots.clear();
}

bool BotFindMapLocation(std::string_view name, bot_goal_info_t& goal) {
    const bot_map_location_t* location = FindNamed(locations, name);
    // The goal is written only on a match, so a failed search leaves it as it was.
    if (location) goal = GoalAt(*location);
    return location != nullptr;
}

int BotNextCampSpot(int index, bot_goal_info_t& goal) {
    // A negative index starts from the beginning. With two spots, 0 returns 1, 1 returns 2, and 2
    // returns 0, which ends the walk.
    index = std::max(index, 0);
    if (index >= std::ssize(campSpots)) return 0;
    goal = GoalAt(campSpots[index].place);
    return index + 1;
}

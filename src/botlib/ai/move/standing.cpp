/*
 * Finds the area from which a bot's routes are reckoned, even where the point itself lies in no
 * useful area. The search widens step by step: the point's own area, a short line upwards, then a
 * fan of lines around it. For a bot on an entity the entity is looked at first, because a platform
 * answers with the end of its ride and other entities may need a search on the ground beneath.
 * Nothing is remembered between calls.
 */
#include "botlib/ai/move/standing.h"

#include <limits>

#include "base/upright.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/route/reachabilities.h"
#include "botlib/aas/trace.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/settings.h"

namespace {

constexpr int MAX_PROBED_AREAS = 10;

// Area 0 stands for no area, so it is ruled out before the lookup.
bool HasExits(int area) { return area != 0 && AAS_AreaReachability(area) != 0; }

/// A player at rest may be a hair below the area that he stands in.
int ReachAreaJustAbove(Vec3 origin) {
    std::array<int32_t, MAX_PROBED_AREAS> areas{};
    const auto crossed = std::span(areas).first(AAS_TraceAreas(origin, Raised(origin, 4), areas));
    const auto found = std::ranges::find_if(crossed, HasExits);
    return found != crossed.end() ? *found : 0;
}

/// What lines from one origin have met so far.
struct Probe {
    // Starts with the point's own area in `anyArea`, which is replaced only if it is 0. The
    // infinite distance lets the first area with reachabilities win, and later ones must be
    // strictly nearer.
    Vec3 origin;
    int anyArea;
    int nearestReachArea = 0;
    float distance = std::numeric_limits<float>::infinity();

    void cast(Vec3 offset) {
        std::array<int32_t, MAX_PROBED_AREAS> areas{};
        std::array<Vec3, MAX_PROBED_AREAS> entries;
        const int count = AAS_TraceAreas(origin, origin + offset, areas, entries);
        for (int index = 0; index < count; ++index) {
            if (!anyArea) anyArea = areas[index];
            // Measured to where the line enters the area, so areas met by different lines can be
            // compared.
            const float entryDistance = Distance(entries[index], origin);
            if (HasExits(areas[index]) && entryDistance < distance) {
                nearestReachArea = areas[index];
                distance = entryDistance;
            }
        }
    }
};

/// Where the first ride on this entity ends, if it is a platform that bots ride.
std::optional<int> RideDestination(int entity) {
    const int model = AAS_EntityModelindex(entity);
    const modelKind_t kind = BotModelKind(model);
    if (kind != MODELKIND_PLAT && kind != MODELKIND_BOBBING) return std::nullopt;
    // Only the first ride found for the model counts, even if it has several.
    const int ride = AAS_NextMoverReach(0, model);
    if (!ride) return std::nullopt;
    return AAS_ReachRecord(ride).area;
}

}  // namespace

int BotNearestReachArea(Vec3 origin) {
    const int ownArea = AAS_PointAreaNum(origin);
    if (HasExits(ownArea)) return ownArea;
    if (const int above = ReachAreaJustAbove(origin)) return above;

    Probe probe{origin, ownArea};
    // The upper layer goes first, and all nine of its lines are cast before it is judged, since a
    // later line may enter a nearer area. A find there ends the search, even if a lower layer
    // holds something nearer.
    for (const float z : {12.0f, 0.0f, -12.0f}) {
        for (const float x : {8.0f, 0.0f, -8.0f}) {
            for (const float y : {8.0f, 0.0f, -8.0f}) probe.cast({x, y, z});
        }
        if (probe.nearestReachArea) return probe.nearestReachArea;
    }
    // Either the own area, though it has no reachabilities, or the first one that a line met; 0 if
    // there was none.
    return probe.anyArea;
}

int BotCurrentReachArea(Vec3 origin, int client) {
    constexpr float MAX_DROP = 800;

    const auto entity = BotEntityBelow(origin, PRESENCETYPE_CROUCH, client);
    if (const auto destination = entity ? RideDestination(*entity) : std::nullopt) return *destination;
    const int area = BotNearestReachArea(origin);
    // The drop below is only for a bot that an entity holds up away from areas with
    // reachabilities.
    if (!entity || HasExits(area) || AAS_IsSwimming(origin)) return area;

    // The areas know nothing of the entity, so the bot seems to hang in the air.
    const aas_trace_result_t drop = AAS_TraceBoundingBox(origin, Raised(origin, -MAX_DROP), PRESENCETYPE_CROUCH, -1);
    // A box that starts in solid has not fallen anywhere, so the first answer stands.
    return drop.startSolid ? area : BotNearestReachArea(drop.endPoint);
}

std::optional<int> BotEntityBelow(Vec3 origin, int presenceType, int passEntity) {
    const Bounds box = AAS_PresenceTypeBoundingBox(presenceType);
    // Moves the player's box down by 3 units and reports what it hits.
    return BotEntityHit(AAS_HostTrace(origin, box, Raised(origin, -3), passEntity, BOT_WALL_CONTENTS));
}

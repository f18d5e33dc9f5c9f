/*
 * Finds the area a player should go to for an item. The usual way is to find open space near the
 * origin and drop a crouching player from there; linking the item's box into the areas is the
 * fallback. Items hung in the air are matched against the simulated flights of jump pads instead.
 */
#include "botlib/aas/reach/item_areas.h"

#include <optional>

#include "botlib/aas/areas.h"
#include "botlib/aas/reach/measures.h"
#include "botlib/aas/reach/pads.h"
#include "botlib/aas/reach/probes.h"

namespace {

/// Looks up to 16 units around and above the origin for a point that is not in solid.
std::optional<ReachableSpot> NearestOpenSpot(Vec3 origin) {
    constexpr float DISTANCES[] = {0, 4, 8, 12, 16};
    constexpr float SIGNS[] = {-1, 0, 1};
    // Height is the outermost loop, so any spot found at the origin's own level wins over a higher
    // one, even if it is 16 units aside.
    for (const float up : DISTANCES) {
        for (const float aside : DISTANCES) {
            for (const float x : SIGNS) {
                for (const float y : SIGNS) {
                    const Vec3 point = origin + Vec3{aside * x, aside * y, up};
                    if (const int area = AAS_PointAreaNum(point)) return ReachableSpot{area, point};
                }
            }
        }
    }
    return std::nullopt;
}

int LargestArea(std::span<const int> areas) {
    int largest = areas.front();
    for (const int area : areas) {
        // On a tie the later area wins.
        if (AAS_VolumeOfArea(area) >= AAS_VolumeOfArea(largest)) largest = area;
    }
    return largest;
}

}  // namespace

ReachableSpot AAS_BestReachableArea(Vec3 origin, const Bounds& box) {
    if (!aasworld.loaded) {
        BotPrint(BOTPRINT_ERROR, "AAS_BestReachableArea: aas not loaded\n");
        return {0, origin};
    }
    if (const auto spot = NearestOpenSpot(origin)) {
        const Vec3 start = Raised(spot->origin, 0.25f);
        const aas_trace_result_t fall = AAS_TraceCrouching(start, Raised(spot->origin, -50));
        // The box can start in solid although the point is open; the spot itself then has to do.
        if (fall.startSolid) return {spot->area, start};
        if (const int area = AAS_PointAreaNum(fall.endPoint)) return {area, fall.endPoint};
    }
    aas_link_t* const links = AAS_LinkPlayerBox(Bounds_Shifted(box, origin), AAS_NO_ENTITY, PRESENCETYPE_CROUCH);
    const int area = AAS_BestLinkedArea(links);
    // The links are only borrowed to choose an area and must be given back before returning.
    AAS_ReleaseAreaLinks(links);
    return {area, origin};
}

int AAS_JumpPadItemArea(Vec3 origin, const Bounds& box) {
    for (const JumpPad& pad : AAS_FindJumpPads()) {
        const auto flight = AAS_PredictBoxHit(pad.flight, Bounds_Shifted(box, origin));
        if (flight && flight->stopEvent != 0) return LargestArea(pad.padAreas);
    }
    return 0;
}

// Rides on lifts. The areas know nothing of movers, so the floors around both ends of a lift are probed for.
#include <optional>

#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/entity_keys.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/item_areas.h"
#include "botlib/aas/reach/probes.h"

namespace {

constexpr float DEFAULT_LIP = 8;
constexpr float DEFAULT_SPEED = 200;

constexpr int PROBE_TRIES = 16;
constexpr float PROBE_RISE = 4;
constexpr int MAX_RINGS = 3;
constexpr float RING_GROWTH = 4;

struct Lift {
    aas_reachability_t ride;  // What all of its links share.
    Bounds box;               // At the top of its way. It grows as the search for exits widens.
    Vec3 bottom;              // Just above the middle of its surface, at either end of its way.
    Vec3 top;
};

/// The middles of the box's sides and then its corners, at this height.
std::array<Vec3, 8> PointsAround(const Bounds& box, float z) {
    const Vec3 low = box.mins;
    const Vec3 high = box.maxs;
    const Vec3 middle = Bounds_Center(box);
    return {{{low.x, middle.y, z},
             {middle.x, high.y, z},
             {high.x, middle.y, z},
             {middle.x, low.y, z},
             {low.x, high.y, z},
             {high.x, high.y, z},
             {high.x, low.y, z},
             {low.x, low.y, z}}};
}

/// The first point from this one upwards that lies in an area with footing and passes the test.
template <typename Test>
std::optional<ReachableSpot> FirstSpotAbove(Vec3 point, Test test) {
    for (int tries = 0; tries < PROBE_TRIES; ++tries, point.z += PROBE_RISE) {
        const int area = AAS_PointAreaNum(point);
        if (area != 0 && AAS_AreaHasFooting(area) && test(point)) return ReachableSpot{area, point};
    }
    return std::nullopt;
}

/// Links the entry to each floor on the box's outline that can be walked to from the raised lift.
bool LinkToRing(const Lift& lift, const ReachableSpot& entry) {
    const Vec3 waitingPlace = entry.origin + 24 * Flattened(Normalized(entry.origin - lift.bottom));
    if (Bounds_Touch(lift.box, {waitingPlace, waitingPlace})) return false;

    const auto isInSight = [&](Vec3 point) {
        return AAS_TraceCrouching(Raised(lift.top, 32), Raised(point, 1)).fraction >= 1;
    };
    bool linked = false;
    for (const Vec3 probe : PointsAround(lift.box, lift.top.z + 16)) {
        const auto exit = FirstSpotAbove(probe, isInSight);
        if (!exit || exit->area == entry.area || !AAS_AreaIsGrounded(exit->area)) continue;
        if (AAS_HasReachLink(entry.area, exit->area)) continue;
        aas_reachability_t ride = lift.ride;
        ride.area = exit->area;
        ride.start = waitingPlace;
        ride.end = exit->origin;
        linked |= AAS_AddReachLink(entry.area, ride);
    }
    return linked;
}

void LinkEntry(Lift& lift, const ReachableSpot& entry) {
    for (int ring = 0; ring < MAX_RINGS; ++ring) {
        lift.box = Bounds_Widened(lift.box, RING_GROWTH);
        if (LinkToRing(lift, entry)) return;
    }
}

/// The face and the edge of a lift's link hold its model and how far it rises.
Lift ReadLift(int entity, int model) {
    const Bounds box = Bounds_Shifted(AAS_ModelBounds(model), AAS_KeyVector(entity, "origin"));
    const float lip = AAS_KeyNumber(entity, "lip", DEFAULT_LIP);
    const float height = AAS_KeyNumber(entity, "height", box.maxs.z - box.mins.z - lip);
    const float time = height * 100 / AAS_KeyNumber(entity, "speed", DEFAULT_SPEED) + aasPhysics.startElevatorTime;
    const Vec3 top = Flattened(Bounds_Center(box)) + (box.maxs.z + 2) * UP;
    return {.ride = {.face = model,
                     .edge = SaturatingCast(height),
                     .travelType = TT_ELEVATOR | AAS_TeamTravelFlags(entity),
                     .travelTime = AAS_StoredTime(time)},
            .box = Bounds_Widened(box, 1),
            .bottom = Raised(top, -height),
            .top = top};
}

void LinkLift(Lift lift) {
    for (const Vec3 probe : PointsAround(lift.box, lift.bottom.z + 16)) {
        if (const auto entry = FirstSpotAbove(probe, [](Vec3) { return true; })) LinkEntry(lift, *entry);
    }
    // A player who is already in the shaft needs a way on too.
    if (const int shaft = AAS_PointAreaNum(Raised(lift.top, 24))) LinkEntry(lift, {shaft, Raised(lift.bottom, 24)});
}

}  // namespace

void AAS_CalcElevatorReach() {
    for (const int entity : AAS_EntitiesWith("classname", "func_plat")) {
        if (const auto model = AAS_PlatformModel(entity)) LinkLift(ReadLift(entity, *model));
    }
}

// Rides on platforms that swing to and fro: from the floors around one end of the swing to those around the other.
#include <optional>

#include "base/scope_guard.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/debug/draw.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/edge_gap.h"
#include "botlib/aas/reach/entity_keys.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/probes.h"
#include "botlib/log.h"

namespace {

constexpr int32_t SPAWNFLAG_ALONG_X = 0x1;
constexpr int32_t SPAWNFLAG_ALONG_Y = 0x2;
constexpr float DEFAULT_SWING = 32;

/// The limits of a step between a floor and the platform.
constexpr float MAX_GAP = 192;
constexpr float MAX_CLIMB = 32;
constexpr float MAX_DROP = 128;
constexpr float MAX_STRIDE_SQUARED = 1024.0001f;

constexpr DebugColor BOARDING_COLOR = 1;
constexpr DebugColor LEAVING_COLOR = 2;

/// Where a rider's origin can be while the platform is at one end of its swing.
struct Deck {
    Vec3 center;
    Vec3 halfSize;
    float position;  // Of the platform's middle, on the axis of the swing.

    std::array<AasSegment, 4> sides() const {
        const auto corner = [&](float x, float y) { return center + Vec3{x * halfSize.x, y * halfSize.y, 0}; };
        return {{{corner(1, 1), corner(1, -1)},
                 {corner(1, -1), corner(-1, -1)},
                 {corner(-1, -1), corner(-1, 1)},
                 {corner(-1, 1), corner(1, 1)}}};
    }
};

struct NearestFloor {
    EdgeGap gap;
    int face = 0;
};

NearestFloor FindNearestFloor(int area, const Deck& deck) {
    const aas_plane_t deckPlane{UP, deck.center.z};
    NearestFloor nearest;
    for (const int face : AAS_AreaFaces(area)) {
        if (!AAS_FaceHasFlag(face, FACEFLAG_GROUND)) continue;
        const float before = nearest.gap.distance;
        for (const int edge : AAS_FaceEdges(AAS_Face(face))) {
            for (const AasSegment& side : deck.sides()) {
                AAS_EdgeGapPoints(AAS_EdgePoints(std::abs(edge)), AAS_FacePlaneOf(face), side, deckPlane, nearest.gap);
            }
        }
        if (nearest.gap.distance < before) nearest.face = std::abs(face);
    }
    return nearest;
}

bool CanStep(const AasSegment& step) {
    const float lengthSquared = LengthSquared(Flattened(step.to - step.from));
    if (std::sqrt(lengthSquared) > AAS_MaxJumpDistance()) return false;
    if (step.to.z - MAX_CLIMB > step.from.z || step.to.z < step.from.z - MAX_DROP) return false;
    return lengthSquared <= MAX_STRIDE_SQUARED || AAS_SpeedForJumpArc(0, step.from, step.to);
}

/// The step from the area's floor onto the deck, or off it.
std::optional<AasSegment> FindStep(int area, const Deck& deck, bool towards) {
    const NearestFloor floor = FindNearestFloor(area, deck);
    if (floor.gap.distance > MAX_GAP) return std::nullopt;
    const Vec3 onFloor = AAS_SegmentMiddle(floor.gap.starts);
    const Vec3 onDeck = AAS_SegmentMiddle(floor.gap.ends);
    const AasSegment step = towards ? AasSegment{onFloor, onDeck} : AasSegment{onDeck, onFloor};
    if (!CanStep(step)) return std::nullopt;

    // A high step is possible only where floor and deck overlap.
    const bool overlap = AAS_PointInFace(floor.face, AAS_PointOnFloor(onDeck, AAS_FacePlaneOf(floor.face)), 0.1f);
    if (!overlap && step.to.z - 16 > step.from.z) return std::nullopt;
    return AasSegment{Raised(step.from, 1), Raised(step.to, 1)};
}

/// A list of those steps, each under its floor's area, to be given back with `ReleaseList`.
aas_reach_link_t* AAS_PlatformFaceLinks(const Deck& deck, bool towards) {
    aas_reach_link_t* list = nullptr;
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        const auto step = FindStep(area, deck, towards);
        if (!step) continue;
        aas_reach_link_t* const link = AAS_NewReachLink();
        if (!link) break;
        *link = {{.area = area, .start = step->from, .end = step->to}, std::exchange(list, link)};
        AAS_DrawLastingLine(step->from, step->to, towards ? BOARDING_COLOR : LEAVING_COLOR);
    }
    return list;
}

void ReleaseList(aas_reach_link_t* list) {
    while (list) AAS_ReleaseReachLink(*std::exchange(list, list->next));
}

/// Moves a waiting place up to 16 units back from the deck, as far as the next area. False when it is in solid.
bool StepBack(Vec3& point, const Deck& deck) {
    const Vec3 away = HorizontalDirection(deck.center, point);
    const Vec3 furthest = Raised(point + 16 * away, 1);
    std::array<int32_t, 10> areas;
    std::array<Vec3, 10> entries;
    const int count = AAS_TraceAreas(Raised(point + away, 1), furthest, areas, entries);
    if (count == 0) return false;
    point = count > 1 ? entries[1] : furthest;
    return AAS_PointAreaNum(point) != 0;
}

constexpr int32_t PackHalves(int32_t high, int32_t low) { return WrappingMul(high, 0x10000) | (low & 0xFFFF); }

/// `ride` holds what the platform's links share. Their edge gets the positions at which the ride starts and ends.
void LinkRides(aas_reachability_t ride, const Deck& departure, const Deck& arrival) {
    aas_reach_link_t* const boardings = AAS_PlatformFaceLinks(departure, true);
    aas_reach_link_t* const exits = AAS_PlatformFaceLinks(arrival, false);
    const ScopeGuard release([&] {
        ReleaseList(boardings);
        ReleaseList(exits);
    });

    ride.edge = PackHalves(SaturatingCast(departure.position), SaturatingCast(arrival.position));
    for (const aas_reach_link_t* boarding = boardings; boarding; boarding = boarding->next) {
        ride.start = boarding->reach.start;
        for (const aas_reach_link_t* exit = exits; exit; exit = exit->next) {
            ride.area = exit->reach.area;
            ride.end = exit->reach.end;
            BotLog_Write("funcbob reach from area %d to %d\n", boarding->reach.area, ride.area);
            if (!StepBack(ride.start, departure) || AAS_PointAreaNum(ride.end) == 0) continue;
            if (!AAS_AddReachLink(boarding->reach.area, ride)) return;
        }
    }
}

void LinkPlatform(int entity, int model) {
    const Bounds box = Bounds_Shifted(AAS_ModelBounds(model), AAS_KeyVector(entity, "origin"));
    const int32_t flags = AAS_KeyInteger(entity, "spawnflags");
    const std::size_t axis = flags & SPAWNFLAG_ALONG_X ? 0 : flags & SPAWNFLAG_ALONG_Y ? 1 : 2;
    Vec3 swing;
    swing[axis] = AAS_KeyNumber(entity, "height", DEFAULT_SWING);
    const Vec3 start = Bounds_Center(box) - swing;
    const Vec3 end = Bounds_Center(box) + swing;
    BotLog_Write("funcbob model %d, start = {%1.1f, %1.1f, %1.1f} end = {%1.1f, %1.1f, %1.1f}\n", model, start.x,
                 start.y, start.z, end.x, end.y, end.z);

    const Vec3 halfSize = box.maxs - Bounds_Center(box);
    const Deck first{Raised(start, halfSize.z + 24), halfSize, start[axis]};
    const Deck second{Raised(end, halfSize.z + 24), halfSize, end[axis]};
    if (AAS_PointAreaNum(first.center) == 0 || AAS_PointAreaNum(second.center) == 0) return;

    const aas_reachability_t ride{.face = PackHalves(flags, model),
                                  .travelType = TT_FUNCBOB | AAS_TeamTravelFlags(entity),
                                  .travelTime = AAS_StoredTime(aasPhysics.funcBobTime)};
    LinkRides(ride, first, second);
    // Nobody needs a ride down.
    if (axis != 2) LinkRides(ride, second, first);
}

}  // namespace

void AAS_CalcBobbingReach() {
    for (const int entity : AAS_EntitiesWith("classname", "func_bobbing")) {
        if (const auto model = AAS_PlatformModel(entity)) LinkPlatform(entity, *model);
    }
}

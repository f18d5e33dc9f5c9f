// Ways up that need a weapon: the grappling hook and the rocket jump.
#include <optional>

#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/entity_keys.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/item_areas.h"
#include "botlib/aas/reach/measures.h"
#include "botlib/aas/reach/probes.h"
#include "botlib/log.h"

namespace {

/// A lesser climb is not worth a weapon.
constexpr float MIN_CLIMB = 64;

// Measured horizontally from the firing point to the face's middle.
constexpr float MAX_GRAPPLE_DISTANCE = 2000;
// The tangent, to be compared with climb over distance: a face 1000 units away has to be at least
// 268 higher.
constexpr double MIN_GRAPPLE_SLOPE = 0.2679491924311227;  // 15 degrees.
constexpr int MAX_GRAPPLE_AREAS = 20;

/// The fastest landing that does no harm.
constexpr float SAFE_FALL_SPEED = 547.72253f;

// Limit on the horizontal speed that the arc to the goal needs. Reaching it already rules the jump
// out.
constexpr float MAX_ROCKET_JUMP_SPEED = 300;

constexpr std::string_view PRIZED_ITEMS[] = {
    "item_armor_body",
    "item_armor_combat",
    "item_health_mega",
    "weapon_grenadelauncher",
    "weapon_rocketlauncher",
    "weapon_lightning",
    "weapon_plasmagun",
    "weapon_railgun",
    "weapon_bfg",
    "item_quad",
    "item_regen",
    "item_invulnerability",
};
// An item with this flag stays where the map puts it, while others are lowered to the ground
// first.
constexpr int32_t SPAWNFLAG_FLOATING = 0x1;
constexpr Bounds ITEM_BOX{Splat(-15), Splat(15)};

/// The floor below the middle of `from`, provided that a player can shoot from there and `to` is not all below it.
std::optional<Vec3> FiringPoint(int from, int to) {
    if (!AAS_AreaIsGrounded(from) || AAS_AreaIsLiquid(from)) return std::nullopt;
    if (aasworld.areas[from].bounds.mins.z > aasworld.areas[to].bounds.maxs.z) return std::nullopt;
    const Vec3 center = aasworld.areas[from].center;
    // This is only logged. Whether the place can be used is left to the trace below.
    if (AAS_PointAreaNum(center) == 0) {
        BotLog_Write("area %d center %f %f %f in solid?\r\n", from, center.x, center.y, center.z);
    }
    const aas_trace_result_t fall = AAS_TraceCrouching(center, Raised(center, -1000));
    return fall.startSolid ? std::nullopt : std::optional(fall.endPoint);
}

/// Where a hook would bite into the wall behind the face's middle, if that can be aimed at from `start`.
std::optional<Vec3> AnchorBehind(int face, Vec3 start) {
    const Vec3 normal = AAS_FacePlaneOf(face).normal;
    const Vec3 middle = AAS_FaceMidpoint(face);
    const float climb = middle.z - start.z;
    const float distance = HorizontalDistance(start, middle);
    // Refuses faces seen from behind, faces that tilt upwards and climbs that are too small.
    if (Dot(normal, middle - start) > 0 || normal.z > 0 || climb < MIN_CLIMB) return std::nullopt;
    // The test for 0 has to come before the division.
    if (distance == 0 || distance > MAX_GRAPPLE_DISTANCE || climb / distance < MIN_GRAPPLE_SLOPE) return std::nullopt;

    constexpr float PROBE_DEPTH = 500;
    constexpr float MAX_WALL_DEPTH = 32;
    const botlib_trace_t wall = AAS_HostTrace(middle, {}, middle - PROBE_DEPTH * normal, 0, CFLAG_SOLID);
    // The trace is 500 deep but the wall must begin within 32, a fraction of 0.064. A wall 16
    // units behind the face gives 0.032 and passes, one at 40 gives 0.08 and fails. A hook does
    // not hold in the sky.
    if ((wall.surfaceFlags & SFLAG_SKY) || wall.fraction > MAX_WALL_DEPTH / PROBE_DEPTH) return std::nullopt;
    return wall.endPoint;
}

/// The area in which a player lands unhurt after being pulled to the face and letting go, or 0.
int LandingAfterPull(Vec3 start, int face, Vec3 anchor) {
    const Vec3 middle = AAS_FaceMidpoint(face);
    const Vec3 hanging = AAS_TraceStanding(start + 4 * Normalized(middle - start), anchor).endPoint;
    // A player who stops further from the face was blocked on the way up, or the anchor lies too
    // far from its middle.
    if (Distance(hanging, middle) > 24) return 0;

    const float fallTime = SAFE_FALL_SPEED / aasPhysics.gravity;
    // The height from which a fall reaches the harmless speed. With a gravity of 800 it is 187.5,
    // cut to 187.
    const float safeHeight = std::trunc(0.5f * aasPhysics.gravity * fallTime * fallTime);
    const aas_trace_result_t fall = AAS_TraceStanding(hanging, Raised(hanging, -safeHeight));
    // A fraction of 1 means that nothing was hit within the harmless height, so letting go would
    // hurt.
    const int area = fall.fraction < 1 ? AAS_PointAreaNum(fall.endPoint) : 0;
    return AAS_AreaIsGrounded(area) && !AAS_AreaHolds(area, AREACONT_LAVA | AREACONT_SLIME) ? area : 0;
}

bool StaysInCluster(Vec3 start, Vec3 end) {
    std::array<int32_t, MAX_GRAPPLE_AREAS> areas;
    const int count = AAS_TraceAreas(start, end, areas);
    // A full list may have been cut short, with a portal among the areas left out, so it counts as
    // a failure.
    return count < MAX_GRAPPLE_AREAS && std::ranges::none_of(std::span(areas).first(count), AAS_AreaIsClusterPortal);
}

bool RocketJumpArrives(Vec3 start, Vec3 goal, int goalArea) {
    const float upSpeed = AAS_RocketJumpUpSpeed(start);
    const auto speed = AAS_SpeedForJumpArc(upSpeed, start, goal);
    if (!speed || *speed >= MAX_ROCKET_JUMP_SPEED) return false;

    constexpr int32_t STOPS = MOVESTOP_HIT_GROUND | MOVESTOPS_SPLASH_OR_HARM | MOVESTOP_TOUCH_JUMPPAD;
    MovementQuery query = AAS_Steered(AAS_Flight(start, upSpeed * UP, STOPS), goal, goalArea, *speed);
    // `AAS_Flight` describes a player in the air, but this jump begins on the floor.
    query.onGround = true;
    const auto flight = PredictMovement(query);
    // Being caught by a jump pad on the way counts as arriving, just like landing in the goal's
    // area.
    return flight && (flight->stopEvent & (MOVESTOP_LAND_IN_AREA | MOVESTOP_TOUCH_JUMPPAD));
}

/// 0 for an entity that is no prized item, or that lies outside all areas.
int PrizeArea(int entity) {
    const std::string_view className = AAS_KeyText(entity, "classname");
    Vec3 origin;
    if (std::ranges::count(PRIZED_ITEMS, className) == 0 || !AAS_BSPEntityVector(entity, "origin", origin)) return 0;
    // An item that cannot be lowered is only reported, and an area is still looked for around its
    // origin.
    if (!(AAS_KeyInteger(entity, "spawnflags") & SPAWNFLAG_FLOATING) && !AAS_LowerToGround(origin, ITEM_BOX)) {
        BotPrint(BOTPRINT_MESSAGE, "%s in solid at (%1.1f %1.1f %1.1f)\n", className, origin.x, origin.y, origin.z);
    }
    return AAS_BestReachableArea(origin, ITEM_BOX).area;
}

}  // namespace

void AAS_CalcGrappleReach(int from, int wallArea) {
    const auto start = AAS_AreaIsCrouchOnly(from) ? std::nullopt : FiringPoint(from, wallArea);
    if (!start) return;
    for (const int face : AAS_AreaFaces(wallArea)) {
        const auto anchor = AAS_FaceHasFlag(face, FACEFLAG_SOLID) ? AnchorBehind(face, *start) : std::nullopt;
        // The link leads to the area where the player lands after letting go, which need not be
        // the one that holds the wall.
        const int to = anchor ? LandingAfterPull(*start, face, *anchor) : 0;
        // `to` is nonzero only when there is an anchor, so reading `*anchor` at the end is valid.
        // Only the first usable face for each landing area gets a link.
        if (to == 0 || to == from || AAS_HasReachLink(from, to) || !StaysInCluster(*start, *anchor)) continue;
        // Distance adds a quarter per unit to the fixed cost of starting: 800 units add 200.
        const float time = Distance(*start, *anchor) * 0.25f + aasPhysics.startGrappleTime;
        // The end is the anchor to aim at, not the landing place.
        AAS_AddReachLink(from, {to, face, 0, *start, *anchor, TT_GRAPPLEHOOK, AAS_StoredTime(time)});
    }
}

bool AAS_CalcWeaponJumpReach(int from, int to) {
    // The flag is set by `AAS_MarkWeaponJumpAreas`, which has to run first or no rocket jump is
    // found.
    if (!AAS_AreaIsGrounded(to) || !AAS_AreaHasFlag(to, AREAFLAG_WEAPONJUMP)) return false;
    const auto start = FiringPoint(from, to);
    if (!start) return false;
    for (const int face : AAS_AreaFaces(to)) {
        if (!AAS_FaceHasFlag(face, FACEFLAG_GROUND)) continue;
        const Vec3 goal = AAS_FaceMidpoint(face);
        // The cheap height test comes first, as the other predicts a whole flight. The first floor
        // that can be reached ends the search.
        if (goal.z < start->z + MIN_CLIMB || !RocketJumpArrives(*start, goal, to)) continue;
        return AAS_AddReachLink(from,
                                {to, 0, 0, *start, goal, TT_ROCKETJUMP, AAS_StoredTime(aasPhysics.rocketJumpTime)});
    }
    return false;
}

void AAS_MarkWeaponJumpAreas() {
    int count = 0;
    const auto mark = [&](int area) {
        aasworld.settings[area].flags |= AREAFLAG_WEAPONJUMP;
        // Counts markings, not areas: one that holds two prized items is counted twice.
        ++count;
    };
    for (int entity = AAS_BSPEntityNext(0); entity; entity = AAS_BSPEntityNext(entity)) {
        if (const int area = PrizeArea(entity)) mark(area);
    }
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        // Jump pad areas are goals too, since a rocket jump may end by touching a pad.
        if (AAS_AreaIsJumpPad(area)) mark(area);
    }
    BotPrint(BOTPRINT_MESSAGE, "%d weapon jump areas\n", count);
}

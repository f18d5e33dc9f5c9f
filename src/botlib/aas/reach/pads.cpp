/*
 * Finds the map's push triggers, works out how each throws a player and adds reachabilities from
 * the pad's areas to the landing places. A launch is computed from the trigger and its target,
 * then handed to movement prediction, once as a free flight and, for nearly vertical throws, again
 * with the player steering towards floors. The free flight is linked first, because the search for
 * steered ones passes over areas that are already linked.
 */
#include "botlib/aas/reach/pads.h"

#include <iterator>
#include <optional>

#include "botlib/aas/bsp.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/entity_keys.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/measures.h"
#include "botlib/aas/reach/probes.h"
#include "botlib/variables.h"

namespace {

/// A pad throws a little further than its target.
constexpr float OVERSHOOT = 1.1f;
// Bounds the loop for a pad that keeps throwing the player back onto itself.
constexpr int MAX_BOUNCES = 20;

/// A player can choose where to land only after a launch that is nearly straight up, and only nearby.
constexpr float MAX_STEERABLE_DRIFT = 100;
// The horizontal speed that a steered flight may ask for has to stay below this.
constexpr float MAX_STEERING_SPEED = 150;

/// The flight whose highest point is the trigger's target.
std::optional<MovementQuery> AAS_JumpPadLaunch(int entity, const Bounds& trigger) {
    const Vec3 center = Bounds_Center(trigger);
    const aas_trace_result_t floor = AAS_TraceCrouching(Raised(center, 64), center);
    if (floor.startSolid) BotPrint(BOTPRINT_MESSAGE, "trigger_push start solid\n");
    // The start rests on what a crouching player meets on the way down to the trigger's center,
    // lifted slightly off that surface. If the trace begins in solid, the center itself is used.
    const Vec3 start = Raised(floor.startSolid ? center : floor.endPoint, 0.125f);

    const std::string_view targetName = AAS_KeyText(entity, "target");
    const int target = AAS_FindTarget(targetName);
    if (target == 0) {
        BotPrint(BOTPRINT_MESSAGE, "trigger_push without target entity %s\n", targetName);
        return std::nullopt;
    }
    const Vec3 way = AAS_KeyVector(target, "origin") - center;
    // The time to fall from the target's height, which is also the time to rise to it. With a
    // gravity of 800 and a target 200 higher, this is about 0.71 seconds.
    const float time = std::sqrt(2 * way.z / aasPhysics.gravity);
    // Written this way round to catch the NaN from a target below the center as well as the 0 from
    // one level with it, by which the next step would divide.
    if (!(time > 0)) {
        BotPrint(BOTPRINT_MESSAGE, "trigger_push without time\n");
        return std::nullopt;
    }
    // Upward speed is gravity times the rise time, about 566 in the example above. A target 100
    // units to the side then needs about 141 horizontally, which the overshoot raises to 156.
    const Vec3 velocity = OVERSHOOT / time * Flattened(way) + time * aasPhysics.gravity * UP;
    return AAS_Flight(start, velocity, MOVESTOP_HIT_GROUND | MOVESTOPS_SPLASH_OR_HARM | MOVESTOPS_TRIGGERS);
}

bool IsAmong(const std::vector<int>& areas, int area) { return std::ranges::find(areas, area) != areas.end(); }

/// The face and the edge of a pad's link hold its vertical and its horizontal speed.
aas_reachability_t PadLink(const JumpPad& pad, const MovementQuery& flight, float speed, int area, Vec3 end,
                           float time) {
    return {.area = area,
            .face = SaturatingCast(flight.velocity.z),
            .edge = SaturatingCast(speed),
            .start = flight.origin,
            .end = end,
            .travelType = TT_JUMPPAD | AAS_TeamTravelFlags(pad.entity),
            .travelTime = AAS_StoredTime(time)};
}

void LinkPadAreas(const JumpPad& pad, int goalArea, const aas_reachability_t& link) {
    for (const int area : pad.padAreas) {
        // The pad's areas are tested one by one, since some may already have a link to the goal
        // from an earlier pad or flight.
        if (!AAS_HasReachLink(area, goalArea)) AAS_AddReachLink(area, link);
    }
}

void LinkBallisticFlight(const JumpPad& pad) {
    MovementQuery flight = pad.flight;
    for (int bounce = 0; bounce < MAX_BOUNCES; ++bounce) {
        const auto landing = PredictMovement(flight);
        if (!landing) return;
        // Coming down in one of the pad's own areas leads nowhere new, so the flight goes on from
        // there. The link is made from the last launch, whose start and speeds may differ from the
        // pad's first ones.
        if (!IsAmong(pad.padAreas, landing->endArea)) {
            const float speed = Length(Flattened(flight.velocity));
            return LinkPadAreas(
                pad, landing->endArea,
                PadLink(pad, flight, speed, landing->endArea, landing->endPoint, aasPhysics.jumpPadTime));
        }
        flight.origin = landing->endPoint;
        flight.velocity = landing->velocity;
    }
}

void TrySteeringTo(const JumpPad& pad, int area, Vec3 goal) {
    const MovementQuery& launch = pad.flight;
    const auto speed = AAS_SpeedForJumpArc(launch.velocity.z, launch.origin, goal);
    // Goals below the launch are passed over, as are those that no arc reaches or that need too
    // much horizontal speed.
    if (goal.z < launch.origin.z || !speed || *speed >= MAX_STEERING_SPEED) return;

    // Unlike the pad's own flight, this one does not stop at just any ground: `AAS_Steered` adds
    // landing in the wanted area as a stop instead.
    const MovementQuery flight =
        AAS_Flight(launch.origin, launch.velocity, MOVESTOPS_SPLASH_OR_HARM | MOVESTOPS_TRIGGERS);
    const auto landing = PredictMovement(AAS_Steered(flight, goal, area, *speed));
    // Ending in water or harm is a failure, but being caught by another pad or a teleporter counts
    // as arriving.
    if (!landing || !(landing->stopEvent & (MOVESTOP_LAND_IN_AREA | MOVESTOPS_TRIGGERS))) return;
    if (IsAmong(pad.touchedAreas, landing->endArea)) return;
    LinkPadAreas(pad, area, PadLink(pad, flight, *speed, landing->endArea, goal, aasPhysics.airControlledJumpPadTime));
}

void LinkSteeredFlights(const JumpPad& pad) {
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        const auto leadsThere = [&](int touched) { return AAS_HasReachLink(touched, area); };
        // One link from any touched area is enough to skip this area, which spares a prediction
        // for each of its floors.
        if (IsAmong(pad.padAreas, area) || std::ranges::any_of(pad.touchedAreas, leadsThere)) continue;
        for (const int face : AAS_AreaFaces(area)) {
            if (AAS_FaceHasFlag(face, FACEFLAG_GROUND)) TrySteeringTo(pad, area, AAS_FaceMidpoint(face));
        }
    }
}

}  // namespace

std::vector<JumpPad> AAS_FindJumpPads() {
    const bool visualize = BotVar_Ensure("bot_visualizejumppads", "0").integer() != 0;
    std::vector<JumpPad> pads;
    for (const int entity : AAS_EntitiesWith("classname", "trigger_push")) {
        const Bounds trigger = AAS_ModelBounds(AAS_KeyModel(entity));
        const auto flight = AAS_JumpPadLaunch(entity, trigger);
        if (!flight) continue;

        JumpPad pad{entity, *flight, AAS_AreasTouchingBox(trigger)};
        pad.flight.visualize = visualize;
        // `touchedAreas` keeps the whole list, because steered flights must not end in any of
        // them, while links start only from the marked ones.
        std::ranges::copy_if(pad.touchedAreas, std::back_inserter(pad.padAreas), AAS_AreaIsJumpPad);
        if (pad.padAreas.empty()) {
            BotPrint(BOTPRINT_MESSAGE, "trigger_push not in any jump pad area\n");
        } else {
            pads.push_back(std::move(pad));
        }
    }
    return pads;
}

void AAS_CalcJumpPadReach() {
    for (const JumpPad& pad : AAS_FindJumpPads()) {
        const Vec3 velocity = pad.flight.velocity;
        BotPrint(BOTPRINT_MESSAGE, "found a trigger_push with velocity %f %f %f\n", velocity.x, velocity.y, velocity.z);
        // A throw straight up comes down where it began, so only steering can lead away from such
        // a pad.
        if (Flattened(velocity) != Vec3{}) LinkBallisticFlight(pad);
        // Each axis is compared by itself, so a velocity of 80 and 90 passes although its length
        // is 120. Such a pad gets both kinds of links.
        if (std::max(std::abs(velocity.x), std::abs(velocity.y)) <= MAX_STEERABLE_DRIFT) LinkSteeredFlights(pad);
    }
}

/*
 * Simulates a player's movement frame by frame until a wanted event happens or the frames run out.
 * Each frame first applies gravity, friction and the command to the stride, then traces along it,
 * sliding along or stepping up on what it hits until one trace runs free, and last checks for
 * liquids and ground. The ground state found at the end of a frame decides friction, jumping and
 * crouching in the next. The entry points at the end wrap one such run; no value means that a
 * frame needed too many traces.
 */
#include "botlib/aas/physics/prediction.h"

#include <algorithm>
#include <array>

#include "base/upright.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/debug/draw.h"
#include "botlib/aas/links.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/trace.h"

namespace {

constexpr int MAX_TRACES_PER_FRAME = 20;
constexpr int MAX_AREAS_PER_TRACE = 20;
// The command's z is also a signal: on the ground, below this it crouches, above 1 it jumps, and
// in between it does neither.
constexpr float CROUCH_COMMAND = -300;
constexpr float HARD_LANDING_IMPACT = 40;

constexpr DebugColor PATH_COLOR = 1;
constexpr DebugColor STEP_COLOR = 3;

// Areas are traced only when one of these is wanted, so an event added to `eventOnEntering` must
// be added here too.
constexpr int32_t MOVESTOPS_IN_AREAS =
    MOVESTOP_ENTER_AREA | MOVESTOP_TOUCH_JUMPPAD | MOVESTOP_TOUCH_TELEPORTER | MOVESTOP_TOUCH_CLUSTER_PORTAL;

struct Liquid {
    int32_t worldContents;
    int32_t areaContents;
    movestop_t event;
};

constexpr Liquid LIQUIDS[] = {
    {CFLAG_LAVA, AREACONT_LAVA, MOVESTOP_ENTER_LAVA},
    {CFLAG_SLIME, AREACONT_SLIME, MOVESTOP_ENTER_SLIME},
    {CFLAG_WATER, AREACONT_WATER, MOVESTOP_ENTER_WATER},
};

/// The fraction at which the line passes through a side of the box that faces it. The line counts as endless once
/// the segment's own bounds touch the box.
std::optional<float> BoxEntry(Vec3 start, Vec3 end, const Bounds& box) {
    if (!Bounds_Touch(Bounds_Union({start, start}, {end, end}), box)) return std::nullopt;
    const Vec3 way = end - start;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (std::abs(way[axis]) < 0.001f) continue;
        // Takes the side met first in the direction of travel. From x = 0 to 100, a box that
        // begins at x = 40 gives 0.4. The skip above keeps a way of almost 0 out of the division.
        const float fraction = ((way[axis] > 0 ? box.mins : box.maxs)[axis] - start[axis]) / way[axis];
        const Vec3 point = start + fraction * way;
        const auto within = [&](std::size_t other) {
            return point[other] > box.mins[other] && point[other] < box.maxs[other];
        };
        // The point on that side's plane counts only if it also lies inside the box on the other
        // two axes.
        if (within((axis + 1) % 3) && within((axis + 2) % 3)) return fraction;
    }
    return std::nullopt;
}

/// One prediction. A stage that returns a `Stop` with a value has ended it.
class Simulation {
public:
    using Stop = std::optional<aas_move_prediction_t>;

    // Query and options are held by reference and must outlive the run. `stride_` is computed from
    // `frameTime_`, which therefore has to stay declared before it.
    Simulation(const MovementQuery& query, const PredictionOptions& options)
        : query_(query),
          options_(options),
          frameTime_(query.frameTime <= 0 ? PREDICTION_FRAME_TIME : query.frameTime),
          origin_(Raised(query.origin, 0.25f)),
          stride_(frameTime_ * query.velocity),
          presenceType_(query.presenceType),
          onGround_(query.onGround) {}

    std::optional<aas_move_prediction_t> run() {
        // Only the latest path shows, and the lines of the last ones are free for it.
        if (query_.visualize) AAS_ClearDebugLines();
        for (; frame_ < query_.maxFrames; ++frame_) {
            applyForces();
            const Vec3 frameStart = origin_;
            // `strideLeft_` is used up and bent within the frame, while `stride_` carries the
            // velocity over to the next one.
            strideLeft_ = stride_;
            int traces = 0;
            do {
                if (const Stop stop = moveToObstacle()) return stop;
                // A player wedged between planes could slide back and forth without end. The 21st
                // trace of a frame gives up the whole prediction.
                if (++traces > MAX_TRACES_PER_FRAME) return std::nullopt;
            } while (trace_.fraction < 1);
            if (const Stop stop = checkLiquids()) return stop;
            if (const Stop stop = checkGround(frameStart)) return stop;
        }
        // Running out of frames is a result too: event 0, an empty trace, and the time of all
        // frames.
        trace_ = {};
        return stopAt(origin_, 0);
    }

private:
    // An event set of 0 is never wanted, which `checkLiquids` relies on.
    bool wants(int32_t events) const { return (query_.stopEvents & events) != 0; }

    Vec3 velocity() const { return (1 / frameTime_) * stride_; }
    // In frames of 0.1 seconds, 320 units per second are a stride of 32.
    void setVelocity(Vec3 perSecond) { stride_ = frameTime_ * perSecond; }

    /// The 0.1 stands where a second frame time belongs, so a fall is right only in frames of that length.
    double gravityStep(float gravity) const { return gravity * 0.1 * frameTime_; }

    aas_trace_result_t sweep(Vec3 from, Vec3 to) const {
        return AAS_TraceBoundingBox(from, to, presenceType_, query_.entity);
    }

    // The area comes from the caller, since a point right on an area's border might be looked up
    // in its neighbour. Time and frames count only the frames completed before this one.
    aas_move_prediction_t stopIn(int area, Vec3 point, int32_t event) const {
        return {.endPoint = point,
                .endArea = area,
                .velocity = velocity(),
                .trace = trace_,
                .presenceType = presenceType_,
                .stopEvent = event,
                .time = static_cast<float>(frame_) * frameTime_,
                .frames = frame_};
    }
    aas_move_prediction_t stopAt(Vec3 point, int32_t event) const {
        return stopIn(AAS_PointAreaNum(point), point, event);
    }

    void applyForces() {
        // Must come first, as it picks the gravity and friction below and the kind of acceleration
        // in `followCommand`.
        swimming_ = AAS_IsSwimming(origin_);
        stride_.z =
            static_cast<float>(stride_.z - gravityStep(swimming_ ? aasPhysics.waterGravity : aasPhysics.gravity));
        // A player who is taking off keeps the full speed in the first frame, though still marked
        // as on the ground.
        if ((onGround_ || swimming_) && !(options_.takingOff && frame_ == 0)) {
            const float friction = swimming_ ? aasPhysics.waterFriction : aasPhysics.friction;
            setVelocity(AAS_ApplyGroundFriction(velocity(), friction, aasPhysics.stopSpeed, frameTime_));
        }

        const bool commanded = frame_ < query_.commandFrames;
        const bool crouching = commanded && onGround_ && query_.commandMove.z < CROUCH_COMMAND;
        if (commanded) followCommand(crouching);
        if (crouching) {
            presenceType_ = PRESENCETYPE_CROUCH;
        } else if (presenceType_ == PRESENCETYPE_CROUCH && (AAS_PresenceAtPoint(origin_) & PRESENCETYPE_NORMAL)) {
            presenceType_ = PRESENCETYPE_NORMAL;
        }
    }

    void followCommand(bool crouching) {
        if (swimming_) return accelerate(query_.commandMove, aasPhysics.maxSwimVelocity, aasPhysics.swimAccelerate);

        const bool jumping = onGround_ && query_.commandMove.z > 1;
        if (jumping) {
            const double jumpStep = double{aasPhysics.jumpVelocity} * frameTime_ + 5;
            // Replaces the vertical stride, gravity included, so this frame's gravity is taken off
            // again. With a jump velocity of 270, gravity 800 and frames of 0.1 seconds, this is
            // 27 + 5 - 8 = 24.
            stride_.z = static_cast<float>(jumpStep - gravityStep(aasPhysics.gravity));
            jumpFrame_ = frame_;
        }
        // On land the command's z has served as the signal to jump or crouch and must not steer.
        // The frame of a jump already accelerates as in the air.
        accelerate(Flattened(query_.commandMove), crouching ? aasPhysics.maxCrouchVelocity : aasPhysics.maxWalkVelocity,
                   onGround_ && !jumping ? aasPhysics.walkAccelerate : aasPhysics.airAccelerate);
    }

    void accelerate(Vec3 wish, float speedLimit, float acceleration) {
        // Normalizing changes `wish` in place and returns its old length: {400, 0, 0} with a limit
        // of 320 becomes direction {1, 0, 0} at speed 320. An empty command leaves the velocity as
        // it is.
        const float wishSpeed = std::min(Vec3_Normalize(wish), speedLimit);
        setVelocity(AAS_AccelerateTowards(velocity(), frameTime_, wish, wishSpeed, acceleration));
    }

    Stop moveToObstacle() {
        const Vec3 target = origin_ + strideLeft_;
        trace_ = sweep(origin_, target);
        if (query_.visualize) {
            if (trace_.startSolid) BotPrint(BOTPRINT_MESSAGE, "PredictMovement: start solid\n");
            AAS_DrawDebugLine(origin_, trace_.endPoint, PATH_COLOR);
        }
        // Both checks need the start of this trace, so they come before `origin_` moves to its
        // end.
        if (const Stop stop = checkAreasCrossed()) return stop;
        if (const Stop stop = checkBox()) return stop;
        origin_ = trace_.endPoint;
        return trace_.fraction < 1 ? collide(aasworld.planes[trace_.plane].normal, target) : std::nullopt;
    }

    // The first match wins, so an area that is both the stop area and a teleporter reports the
    // stop area, if both are wanted.
    int32_t eventOnEntering(int area) const {
        if (wants(MOVESTOP_ENTER_AREA) && area == query_.stopArea) return MOVESTOP_ENTER_AREA;
        // Not in frame 0, or a prediction that starts on a jump pad would end at once.
        if (wants(MOVESTOP_TOUCH_JUMPPAD) && frame_ != 0 && AAS_AreaIsJumpPad(area)) return MOVESTOP_TOUCH_JUMPPAD;
        if (wants(MOVESTOP_TOUCH_TELEPORTER) && AAS_AreaIsTeleporter(area)) return MOVESTOP_TOUCH_TELEPORTER;
        if (wants(MOVESTOP_TOUCH_CLUSTER_PORTAL) && AAS_AreaIsClusterPortal(area)) return MOVESTOP_TOUCH_CLUSTER_PORTAL;
        return 0;
    }

    Stop checkAreasCrossed() const {
        if (!wants(MOVESTOPS_IN_AREAS)) return std::nullopt;
        std::array<int32_t, MAX_AREAS_PER_TRACE> areas;
        std::array<Vec3, MAX_AREAS_PER_TRACE> entries;
        const int count = AAS_TraceAreas(origin_, trace_.endPoint, areas, entries);
        for (int i = 0; i < count; ++i) {
            // The stop lies where the path enters the area, not at the end of the trace.
            if (const int32_t event = eventOnEntering(areas[i])) return stopIn(areas[i], entries[i], event);
        }
        return std::nullopt;
    }

    Stop checkBox() {
        if (!wants(MOVESTOP_HIT_BOX)) return std::nullopt;
        trace_.fraction = 1;  // Whatever the trace ran into ends the frame, with no slide.
        const Bounds player = AAS_PresenceTypeBoundingBox(presenceType_);
        const Bounds& box = options_.stopBox;
        // The box is grown by the player's bounds, so the player can be treated as a point that
        // moves along a line.
        const auto fraction = BoxEntry(origin_, trace_.endPoint, {box.mins - player.maxs, box.maxs - player.mins});
        if (!fraction) return std::nullopt;
        trace_ = {.fraction = *fraction, .endPoint = origin_ + *fraction * (trace_.endPoint - origin_)};
        return stopAt(trace_.endPoint, MOVESTOP_HIT_BOX);
    }

    Stop collide(Vec3 normal, Vec3 target) {
        const bool isFloor = normal.z > aasPhysics.maxSteepness;
        if (const Vec3 above = Raised(origin_, 0.5f);
            isFloor && wants(MOVESTOP_LAND_IN_AREA) && AAS_PointAreaNum(above) == query_.stopArea) {
            return stopAt(above, MOVESTOP_LAND_IN_AREA);
        }
        // Covers the frame of the jump and the two after it. A step up would set the rise to 0 and
        // so cancel the jump.
        const bool justJumped = jumpFrame_ && frame_ - *jumpFrame_ <= 2;
        if (normal.z == 0 && !justJumped && stepUp(normal, target)) return std::nullopt;

        // Kept from before the slide, as `landingHurts` compares the rise before and after.
        const float oldRise = stride_.z;
        // Takes out the part that runs into the surface: {30, 0, -8} on a level floor goes on as
        // {30, 0, 0}.
        strideLeft_ -= Dot(strideLeft_, normal) * normal;
        stride_ -= Dot(stride_, normal) * normal;
        // Only sets the flag, so a wall hit later in the frame does not undo a landing. It must
        // precede `landingHurts`, which reads it; `checkGround` decides it afresh at the end of
        // the frame.
        onGround_ |= isFloor;
        if (wants(MOVESTOP_HARD_LANDING) && landingHurts(oldRise)) return stopAt(origin_, MOVESTOP_HARD_LANDING);
        return std::nullopt;
    }

    /// False when there is no floor within a step's height behind the wall.
    bool stepUp(Vec3 wallNormal, Vec3 target) {
        const Vec3 inWall = origin_ - 0.25f * wallNormal;
        // Probes downwards from a step's height, a quarter unit inside the wall. A start in solid
        // means that the wall is higher than a step.
        const aas_trace_result_t step = sweep(Raised(inWall, aasPhysics.maxStep), inWall);
        if (step.startSolid || step.fraction >= 1) return false;
        if (aasworld.planes[step.plane].normal.z <= aasPhysics.maxSteepness) return false;

        const Vec3 onStep{origin_.x, origin_.y, step.endPoint.z};
        if (query_.visualize && onStep.z - origin_.z > 0.125f) AAS_DrawDebugLine(origin_, onStep, STEP_COLOR);
        // Only the height changes here. The next trace carries the player over the edge, towards
        // the same target as before.
        origin_ = onStep;
        strideLeft_ = Flattened(target - step.endPoint);
        stride_.z = 0;
        return true;
    }

    bool landingHurts(float oldRise) const {
        const bool fallBroken = oldRise < 0 && stride_.z > oldRise;
        // The 10 turns the stride of a 0.1-second frame into units per second. A fall of 70 per
        // frame that ends on the ground gives 700, which measures 49 and hurts; one of 60 measures
        // 36 and does not.
        const float jolt = 10 * (onGround_ ? stride_.z - oldRise : fallBroken ? oldRise : 0);
        return !swimming_ && jolt * jolt * 0.0001f > HARD_LANDING_IMPACT;
    }

    Stop checkLiquids() {
        // A player who rises by more than 10 units per frame is not stopped by a liquid.
        if (stride_.z > 10 || !wants(MOVESTOP_ENTER_WATER | MOVESTOP_ENTER_SLIME | MOVESTOP_ENTER_LAVA)) return {};
        const int32_t atFeet = AAS_ContentsAtPoint(Raised(origin_, -22));
        const int area = AAS_PointAreaNum(origin_);
        int32_t events = 0;
        for (const Liquid& liquid : LIQUIDS) {
            // Either source is enough: the map's contents near the feet, or the area's own flags
            // for the origin. Several liquids may add up.
            if ((atFeet & liquid.worldContents) || AAS_AreaHolds(area, liquid.areaContents)) events |= liquid.event;
        }
        if (!wants(events)) return std::nullopt;

        // Reports only the wanted liquids, even if others were found.
        aas_move_prediction_t stop = stopIn(area, origin_, events & query_.stopEvents);
        stop.trace = {};
        stop.endContents = atFeet;
        return stop;
    }

    Stop checkGround(Vec3 frameStart) {
        // Must run even when no ground event is wanted, since the next frame's friction and
        // commands depend on it.
        onGround_ = AAS_StandsOnGround(origin_, presenceType_, query_.entity);
        const int32_t event = onGround_ ? MOVESTOP_HIT_GROUND : MOVESTOP_LEAVE_GROUND;
        if (wants(event)) return stopAt(origin_, event);
        // Goes back to the start of the frame, before the player was over the gap. Velocity and
        // frame count are not turned back.
        if (!onGround_ && wants(MOVESTOP_GAP) && isOverGap()) return stopAt(frameStart, MOVESTOP_GAP);
        return std::nullopt;
    }

    /// A drop into water is no gap.
    bool isOverGap() const {
        const Vec3 bottom = Raised(origin_, -(48 + aasPhysics.maxBarrier));
        const aas_trace_result_t drop = AAS_TraceBoundingBox(origin_, bottom, PRESENCETYPE_CROUCH, AAS_NO_ENTITY);
        // A floor up to one step and 1 unit lower is no gap: with a step of 18, the drop must be
        // more than 19 units. Water is looked for at the bottom of the probe, not where the trace
        // ended.
        return !drop.startSolid && drop.endPoint.z < origin_.z - 1 - aasPhysics.maxStep &&
               !(AAS_ContentsAtPoint(bottom) & CFLAG_WATER);
    }

    const MovementQuery& query_;
    const PredictionOptions& options_;
    const float frameTime_;

    Vec3 origin_;
    Vec3 stride_;      // The velocity, as the way covered in one frame.
    Vec3 strideLeft_;  // What the frame's next trace tries.
    int presenceType_;
    bool onGround_;
    bool swimming_ = false;
    // Also the number of frames completed so far, as it grows only at the end of a frame.
    int frame_ = 0;
    // Stays empty until the first jump, so that frame 0 is not mistaken for one.
    std::optional<int> jumpFrame_;
    aas_trace_result_t trace_{};
};

}  // namespace

std::optional<aas_move_prediction_t> PredictMovement(const MovementQuery& query, const PredictionOptions& options) {
    return Simulation(query, options).run();
}

bool AAS_ForecastMovement(aas_move_prediction_t& prediction, const MovementQuery& query) {
    const auto result = PredictMovement(query);
    // A prediction that was given up overwrites the caller's record with zeros instead of leaving
    // old values in it.
    prediction = result.value_or(aas_move_prediction_t{});
    return result.has_value();
}

std::optional<aas_move_prediction_t> AAS_PredictBoxHit(MovementQuery query, const Bounds& box) {
    // The query is a copy, so the caller's own stop events stay. With only this event wanted, a
    // `stopEvent` of 0 in the result means that the box was not reached in time.
    query.stopEvents = MOVESTOP_HIT_BOX;
    query.stopArea = 0;
    return PredictMovement(query, {.stopBox = box});
}

// Draws a jump along the direction for up to 13 frames, or until the player is on the ground at
// the end of one. The 224 makes the player jump from the ground, while in water it is the upward
// part of the swimming direction.
void AAS_DebugMovePrediction(int entity, Vec3 origin, Vec3 direction) {
    const Vec3 heading = Normalized(AAS_IsSwimming(origin) ? direction : Flattened(direction));
    const auto jump = PredictMovement({
        .entity = entity,
        .origin = origin,
        .presenceType = PRESENCETYPE_NORMAL,
        .onGround = true,
        .commandMove = {400 * heading.x, 400 * heading.y, 224},
        .commandFrames = 13,
        .maxFrames = 13,
        .frameTime = PREDICTION_FRAME_TIME,
        .stopEvents = MOVESTOP_HIT_GROUND,
        .visualize = true,
    });
    if (jump && (jump->stopEvent & MOVESTOP_LEAVE_GROUND)) BotPrint(BOTPRINT_MESSAGE, "leave ground\n");
}

/*
 * Works out velocities, jump speeds and fall measures from the settings in `aasPhysics`. Most of
 * it is plain arithmetic on rise and fall times; the blast jump also traces through the map, and
 * the run-up point comes from a short run of the movement prediction.
 */
#include "botlib/aas/physics/motion.h"

#include <algorithm>

#include "base/rotation.h"
#include "base/upright.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/links.h"
#include "botlib/aas/physics/prediction.h"
#include "botlib/aas/physics/settings.h"

namespace {

constexpr float WEAPON_JUMP_DAMAGE = 120;

/// The speed that one point of damage gives a player: a push of 1600 on a mass of 200.
constexpr float KNOCKBACK_SPEED = 8;

/// How long a fall from rest takes.
float FallTime(float height) { return std::sqrt(2 * height / aasPhysics.gravity); }

float RiseTime(float upSpeed) { return upSpeed / aasPhysics.gravity; }
// At a gravity of 800, an upward speed of 270 lasts 0.3375 seconds and rises about 45.6 units.
float RiseHeight(float upSpeed) { return 0.5f * aasPhysics.gravity * RiseTime(upSpeed) * RiseTime(upSpeed); }

}  // namespace

Vec3 AAS_AccelerateTowards(Vec3 velocity, float frameTime, Vec3 wishDirection, float wishSpeed, float acceleration) {
    // Only the speed along the wish counts, so sideways speed stays and the total may exceed
    // `wishSpeed`. With 300 of a wished 320 reached, at most 20 is added, however strong the
    // acceleration.
    const float missing = wishSpeed - Dot(velocity, wishDirection);
    if (missing <= 0) return velocity;
    return velocity + std::min(acceleration * frameTime * wishSpeed, missing) * wishDirection;
}

Vec3 AAS_ApplyGroundFriction(Vec3 velocity, float friction, float stopSpeed, float frameTime) {
    const float speed = Length(Flattened(velocity));
    if (speed == 0) return velocity;
    // Below `stopSpeed` the loss no longer shrinks with the speed, so a slow player does come to
    // rest. With friction 6, stop speed 100 and frames of 0.1 seconds, 200 drops by 120 to 80, and
    // 50 drops to 0.
    const float kept = std::max(speed - friction * frameTime * std::max(stopSpeed, speed), 0.0f) / speed;
    return {kept * velocity.x, kept * velocity.y, velocity.z};
}

Vec3 AAS_AnglesToMoveDir(Vec3 angles) {
    if (angles == Vec3{0, -1, 0}) return UP;
    if (angles == Vec3{0, -2, 0}) return -UP;
    return Angles_ToVectors(angles).forward;
}

float AAS_BlastJumpUpSpeed(Vec3 origin, float radiusDamage) {
    // A pitch of 90 looks straight down, so the shot leaves 8 units below the origin and 8 to the
    // side.
    const ViewVectors view = Angles_ToVectors({90, 0, 0});
    const Vec3 muzzle = origin + 8 * view.forward + 8 * view.right;
    const Vec3 blast = AAS_HostTrace(muzzle, {}, muzzle + 500 * view.forward, 1, CFLAG_SOLID).endPoint;

    // A player takes half of the damage from a shot of their own.
    const float damage = std::max(radiusDamage - 0.5f * Distance(blast, Raised(origin, 4)), 0.0f) / 2;
    // Only the upward share of the push helps. A blast 40 units away leaves 100 of 120 damage,
    // halved to 50, which is a push of 400 before that share is taken.
    return Normalized(origin - blast).z * KNOCKBACK_SPEED * damage + aasPhysics.jumpVelocity;
}

float AAS_RocketJumpUpSpeed(Vec3 origin) { return AAS_BlastJumpUpSpeed(origin, WEAPON_JUMP_DAMAGE); }
float AAS_BfgJumpUpSpeed(Vec3 origin) { return AAS_BlastJumpUpSpeed(origin, WEAPON_JUMP_DAMAGE); }

std::optional<float> AAS_SpeedForJumpArc(float upSpeed, Vec3 start, Vec3 end) {
    // The fall is measured from the top of the arc. Below 0, even the top lies under `end`. For a
    // level jump at 270 and gravity 800, the flight takes 0.675 seconds, so 200 units need a speed
    // of about 296.
    const float fall = RiseHeight(upSpeed) + (start.z - end.z);
    if (fall < 0) return std::nullopt;
    const float time = FallTime(fall) + RiseTime(upSpeed);
    if (time == 0) return std::nullopt;
    const float speed = HorizontalDistance(start, end) / time;
    return speed <= aasPhysics.maxVelocity ? std::optional(speed) : std::nullopt;
}

Vec3 AAS_JumpRunUpStart(const aas_reachability_t& jump) {
    const Vec3 start = Raised(jump.start, 1);
    const auto stepBack = PredictMovement({
        .entity = AAS_NO_ENTITY,
        .origin = start,
        .presenceType = PRESENCETYPE_NORMAL,
        .onGround = true,
        .commandMove = 400 * HorizontalDirection(jump.end, jump.start),
        .commandFrames = 1,
        .maxFrames = 2,
        .frameTime = PREDICTION_FRAME_TIME,
        .stopEvents = MOVESTOP_ENTER_WATER | MOVESTOPS_HARMFUL | MOVESTOP_GAP,
    });
    // A stop at a gap is still usable, since it reports the place from before the frame that went
    // over the edge.
    return stepBack && !(stepBack->stopEvent & MOVESTOPS_HARMFUL) ? stepBack->endPoint : start;
}

float AAS_MaxJumpHeight() { return RiseHeight(aasPhysics.jumpVelocity); }

float AAS_MaxJumpDistance() {
    return 2 * (FallTime(aasPhysics.maxJumpFallHeight) + RiseTime(aasPhysics.jumpVelocity)) * aasPhysics.maxVelocity;
}

float AAS_FallImpact(float height) {
    // The same as 2 * height * gravity * 0.0001: at gravity 800, 200 units measure 32. The sign of
    // the height is dropped, as the root needs a positive number.
    const float speed = FallTime(std::abs(height)) * aasPhysics.gravity;
    return speed * speed * 0.0001f;
}

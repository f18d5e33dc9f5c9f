// The formulas of a player's motion: acceleration, friction, jumps and falls.
#pragma once

#include <optional>

#include "botlib/aas/records.h"

/// Each gives the velocity after one frame. `wishDirection` has length 1; friction leaves z alone.
Vec3 AAS_AccelerateTowards(Vec3 velocity, float frameTime, Vec3 wishDirection, float wishSpeed, float acceleration);
Vec3 AAS_ApplyGroundFriction(Vec3 velocity, float friction, float stopSpeed, float frameTime);

/// An entity's forward vector, where a yaw of -1 means up and one of -2 down.
Vec3 AAS_AnglesToMoveDir(Vec3 angles);

/// The upward speed of a jump from `origin` that is helped by a shot at the floor.
float AAS_BlastJumpUpSpeed(Vec3 origin, float radiusDamage);
float AAS_RocketJumpUpSpeed(Vec3 origin);
float AAS_BfgJumpUpSpeed(Vec3 origin);

/// The horizontal speed with which a player who leaves `start` at `upSpeed` comes down on `end`. None when `end` is
/// too high or too far; whoever jumps all the same uses `aasPhysics.maxVelocity`.
std::optional<float> AAS_SpeedForJumpArc(float upSpeed, Vec3 start, Vec3 end);

/// The point from which to run up to a jump.
Vec3 AAS_JumpRunUpStart(const aas_reachability_t& jump);

/// How high a jump rises.
float AAS_MaxJumpHeight();

/// The widest gap that is worth trying to jump.
float AAS_MaxJumpDistance();

/// The measure of a fall from this height that `aasPhysics.fallDelta5` and `fallDelta10` are compared with.
float AAS_FallImpact(float height);

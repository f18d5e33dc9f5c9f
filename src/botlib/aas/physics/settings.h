// The game's movement rules and the cost of each way to travel, from the library's variables.
#pragma once

#include "base/vec3.h"

/// Lengths are in world units and speeds in units a second.
struct aas_phys_settings_t {
    Vec3 gravityDirection;

    float friction;
    float stopSpeed;  // Slower movement is braked as if it had this speed.
    float gravity;
    float waterFriction;
    float waterGravity;
    float maxVelocity;
    float maxWalkVelocity;
    float maxCrouchVelocity;
    float maxSwimVelocity;
    float walkAccelerate;
    float airAccelerate;
    float swimAccelerate;
    float maxStep;
    float maxSteepness;  // The least z of a floor's normal.
    float maxWaterJump;
    float maxBarrier;
    float jumpVelocity;
    float fallDelta5;   // The `AAS_FallImpact` beyond which a fall hurts a little,
    float fallDelta10;  // and that beyond which it hurts more.

    // Travel times, in hundredths of a second. To those that name a start, the way itself is added.
    float waterJumpTime;
    float teleportTime;
    float barrierJumpTime;
    float startCrouchTime;
    float startGrappleTime;
    float startWalkOffLedgeTime;
    float startJumpTime;
    float rocketJumpTime;
    float bfgJumpTime;
    float jumpPadTime;
    float airControlledJumpPadTime;
    float funcBobTime;
    float startElevatorTime;
    float fallDamage5Time;
    float fallDamage10Time;

    float maxFallHeight;  // Of a walk off a ledge; 0 for no limit.
    float maxJumpFallHeight;
};

/// As they were when the map was loaded.
inline aas_phys_settings_t aasPhysics;

/// Creates the variables that are missing, with their defaults.
void AAS_LoadPhysicsSettings();

// The parts of travel times that several calculators share, in hundredths of a second.
#pragma once

#include "botlib/aas/physics/motion.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/area_tests.h"

/// For having to duck on the way from one area into the other.
inline float AAS_CrouchCost(int from, int to) {
    return !AAS_AreaIsCrouchOnly(from) && AAS_AreaIsCrouchOnly(to) ? aasPhysics.startCrouchTime : 0;
}

inline float AAS_DropCost(float height) {
    return std::trunc(std::abs(height) * 50 / aasPhysics.gravity + aasPhysics.startWalkOffLedgeTime);
}

/// For the damage of a fall. The lesser penalty is tried first, and only one is given.
inline float AAS_FallPenalty(float height) {
    const float impact = AAS_FallImpact(height);
    if (impact > aasPhysics.fallDelta5) return aasPhysics.fallDamage5Time;
    return impact > aasPhysics.fallDelta10 ? aasPhysics.fallDamage10Time : 0;
}

/// The same with each penalty whose threshold the fall passes.
inline float AAS_SummedFallPenalties(float height) {
    const float impact = AAS_FallImpact(height);
    return (impact > aasPhysics.fallDelta5 ? aasPhysics.fallDamage5Time : 0) +
           (impact > aasPhysics.fallDelta10 ? aasPhysics.fallDamage10Time : 0);
}

inline bool AAS_AreaBreaksFall(int area) { return AAS_AreaIsLiquid(area) || AAS_AreaIsJumpPad(area); }

// The fixture of this folder's tests.
#pragma once

#include "collision/fixtures/test_maps.h"
#include "collision/trace.h"
#include "support/core_test.h"

// Unloads the map after each test, because the collision map is global and would leak into the
// next one, and adds short ways to trace through the world and to compare points.
class CollisionTest : public CoreTest {
protected:
    ~CollisionTest() override { CM_ResetMap(); }

    Dice dice;
};

inline traceResult_t TraceWorld(Vec3 start, Vec3 end, const Bounds& box = RAY, bool capsule = false) {
    return CM_SweepBox(start, end, box, CMH_WORLD, CFLAG_SOLID, capsule);
}

MATCHER_P2(IsWithin, tolerance, expected, "") {
    *result_listener << Formatted<256>("(%g %g %g) against (%g %g %g)", arg.x, arg.y, arg.z, expected.x, expected.y,
                                       expected.z)
                            .view();
    // The tolerance is a straight distance, not a limit for each axis.
    return Distance(arg, expected) <= tolerance;
}

inline auto IsAt(float x, float y, float z, float tolerance = 0.002f) { return IsWithin(tolerance, Vec3{x, y, z}); }

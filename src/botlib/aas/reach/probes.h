// The ways in which the calculators feel the world out. No entity is in their way.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "base/upright.h"
#include "botlib/aas/links.h"
#include "botlib/aas/physics/prediction.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/trace.h"

/// A flight that has met no stop event after this many frames leads nowhere.
constexpr int MAX_FLIGHT_FRAMES = 30;

/// What ends a flight wherever it was meant to go.
constexpr int32_t MOVESTOPS_SPLASH_OR_HARM = MOVESTOP_ENTER_WATER | MOVESTOPS_HARMFUL;
constexpr int32_t MOVESTOPS_TRIGGERS = MOVESTOP_TOUCH_JUMPPAD | MOVESTOP_TOUCH_TELEPORTER;

/// A standing player in the air, who keeps no command until one is filled in.
constexpr MovementQuery AAS_Flight(Vec3 origin, Vec3 velocity, int32_t stopEvents) {
    return {.entity = AAS_NO_ENTITY,
            .origin = origin,
            .presenceType = PRESENCETYPE_NORMAL,
            .velocity = velocity,
            .maxFrames = MAX_FLIGHT_FRAMES,
            .frameTime = PREDICTION_FRAME_TIME,
            .stopEvents = stopEvents};
}

/// The flight with the player pushing towards `goal` at this speed all the way, until landing in `goalArea`.
inline MovementQuery AAS_Steered(MovementQuery flight, Vec3 goal, int goalArea, float speed) {
    flight.commandMove = speed * HorizontalDirection(flight.origin, goal);
    flight.commandFrames = MAX_FLIGHT_FRAMES;
    flight.stopEvents |= MOVESTOP_LAND_IN_AREA;
    flight.stopArea = goalArea;
    return flight;
}

inline aas_trace_result_t AAS_TraceStanding(Vec3 start, Vec3 end) {
    return AAS_TraceBoundingBox(start, end, PRESENCETYPE_NORMAL, AAS_NO_ENTITY);
}
inline aas_trace_result_t AAS_TraceCrouching(Vec3 start, Vec3 end) {
    return AAS_TraceBoundingBox(start, end, PRESENCETYPE_CROUCH, AAS_NO_ENTITY);
}

/// Whether one of the first ten areas along the line passes the test.
template <typename Test>
bool AAS_LineCrosses(Vec3 start, Vec3 end, Test test) {
    std::array<int32_t, 10> areas;
    return std::ranges::any_of(std::span(areas).first(AAS_TraceAreas(start, end, areas)), test);
}

/// The areas from which a player can touch the box.
std::vector<int> AAS_AreasTouchingBox(const Bounds& box);

/// Whether the areas' bounds come within `margin` of each other on the first `axes` axes.
bool AAS_AreasAreNear(int area1, int area2, float margin, std::size_t axes = 2);

inline bool AAS_FaceHasFlag(int face, int32_t flags) { return (AAS_Face(face).flags & flags) != 0; }

/// Whether the face has that edge, in either direction.
bool AAS_FaceHasEdge(int face, int edge);

/// The normal that points into the area which lists the face with this sign.
inline Vec3 AAS_InwardNormal(int face) { return aasworld.planes[AAS_Face(face).plane ^ (face < 0 ? 1 : 0)].normal; }

constexpr Vec3 AAS_PointMiddle(Vec3 a, Vec3 b) { return 0.5f * (a + b); }
constexpr Vec3 AAS_SegmentMiddle(const AasSegment& segment) { return AAS_PointMiddle(segment.from, segment.to); }

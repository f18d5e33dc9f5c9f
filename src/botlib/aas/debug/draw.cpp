/*
 * Draws debugging shapes through the host and keeps the numbers it gives out, so that the shapes
 * can be freed later. Crosses, plane marks, boxes and arrows are put together from single lines.
 * Once a list is full, new shapes are dropped and the old ones stay. Lasting lines are not listed,
 * so clearing does not reach them.
 */
#include "botlib/aas/debug/draw.h"

#include "base/fixed_vector.h"
#include "botlib/host.h"

namespace {

constexpr std::size_t MAX_DEBUG_LINES = 1024;
constexpr std::size_t MAX_DEBUG_POLYGONS = 8192;

/// How far the strokes of a plane's mark and of an arrow's head reach.
constexpr float STROKE_SIZE = 6;

/// The host's numbers for what is showing.
FixedVector<int, MAX_DEBUG_LINES> lines;
FixedVector<int, MAX_DEBUG_POLYGONS> polygons;

/// 0 when the host has no line left.
int NewHostLine(Vec3 start, Vec3 end, DebugColor color) {
    const int line = botHost.debugLineNew();
    if (line != 0) botHost.debugLineSet(line, start, end, color);
    return line;
}

Vec3 AlongAxis(std::size_t axis, float length) {
    Vec3 offset;
    offset[axis] = length;
    return offset;
}

}  // namespace

bool AAS_DrawDebugLine(Vec3 start, Vec3 end, DebugColor color) {
    // The list is checked before the host is asked, because a line whose number could not be kept
    // could not be freed.
    const int line = lines.full() ? 0 : NewHostLine(start, end, color);
    if (line != 0) lines.push_back(line);
    return line != 0;
}

void AAS_ClearDebugLines() {
    for (const int line : lines) botHost.debugLineFree(line);
    lines.clear();
}

void AAS_DrawLastingLine(Vec3 start, Vec3 end, DebugColor color) { NewHostLine(start, end, color); }

void AAS_DrawPolygon(DebugColor color, std::span<const Vec3> points) {
    // Unlike a line, a polygon that finds no room is dropped without telling the caller.
    const int polygon = polygons.full() ? 0 : botHost.debugPolygonNew(color, points);
    if (polygon != 0) polygons.push_back(polygon);
}

void AAS_ClearPolygons() {
    for (const int polygon : polygons) botHost.debugPolygonFree(polygon);
    polygons.clear();
}

void AAS_DrawPointCross(Vec3 origin, float size, DebugColor color) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        AAS_DrawDebugLine(origin + AlongAxis(axis, size), origin - AlongAxis(axis, size), color);
    }
}

void AAS_DrawCrossTwice(Vec3 origin, float size, DebugColor color) {
    AAS_DrawPointCross(origin, size, color);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        AAS_DrawLastingLine(origin + AlongAxis(axis, size), origin - AlongAxis(axis, size), color);
    }
}

void AAS_DrawPlaneMark(Vec3 point, Vec3 normal, float distance, int axisType, DebugColor color) {
    // The remainder folds types 3 to 5 onto axes 0 to 2, so type 4 gives axis 1.
    const std::size_t axis = static_cast<unsigned>(axisType) % 3;
    const auto inPlane = [&](Vec3 corner) {
        corner[axis] = 0;
        // Solves the plane's equation for the one coordinate, which was zeroed to keep it out of
        // the dot product. With normal (0.6, 0, 0.8), distance 80 and x = 50, z becomes (80 - 30)
        // / 0.8 = 62.5. The normal must not be zero along this axis.
        corner[axis] = (distance - Dot(corner, normal)) / normal[axis];
        return corner;
    };
    for (const float slant : {STROKE_SIZE, -STROKE_SIZE}) {
        // For a plane facing up the offsets are (6, 6, 0) and (6, -6, 0), the two strokes of the
        // X.
        const Vec3 offset = AlongAxis((axis + 1) % 3, STROKE_SIZE) + AlongAxis((axis + 2) % 3, slant);
        AAS_DrawDebugLine(inPlane(point - offset), inPlane(point + offset), color);
    }
}

void AAS_DrawBox(Vec3 origin, const Bounds& box) {
    constexpr DebugColor COLOR = 1;
    // Neighbours in this order differ in one bit, and so share an edge. Plain counting would go
    // from 1 to 2 and draw a diagonal.
    constexpr int BOTTOM_CORNERS[] = {0, 1, 3, 2};
    constexpr int ABOVE = 4;
    const auto drawEdge = [&](int from, int to) {
        AAS_DrawDebugLine(origin + Bounds_Corner(box, from), origin + Bounds_Corner(box, to), COLOR);
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const int corner = BOTTOM_CORNERS[i];
        const int next = BOTTOM_CORNERS[(i + 1) % 4];
        drawEdge(corner, next);
        drawEdge(corner + ABOVE, next + ABOVE);
        drawEdge(corner, corner + ABOVE);
    }
}

void AAS_DrawDirectionArrow(Vec3 start, Vec3 end, DebugColor lineColor, DebugColor headColor) {
    const Vec3 direction = Normalized(end - start);
    const bool isVertical = std::abs(direction.z) > 0.99f;
    // For a nearly vertical arrow the cross product shrinks towards zero and gives no usable
    // direction, so the x axis stands in.
    const Vec3 sideways = STROKE_SIZE * (isVertical ? Vec3{1, 0, 0} : Normalized(Cross(direction, {0, 0, 1})));
    // An arrow from the origin to (100, 0, 0) gets head strokes from (94, 6, 0) and (94, -6, 0) to
    // its tip.
    const Vec3 headBase = end - STROKE_SIZE * direction;
    AAS_DrawDebugLine(start, end, lineColor);
    AAS_DrawDebugLine(headBase + sideways, end, headColor);
    AAS_DrawDebugLine(headBase - sideways, end, headColor);
}

/*
 * Finds the rectangle on each side of a cube about the viewer that the batch's triangles cover.
 * RB_ClipBatchToSky takes each triangle relative to the camera, ClipSkyPolygon cuts it along the
 * planes between sides until every piece lies within one side, and Cover projects a piece onto its
 * side and widens that side's rectangle. RB_SkyVector goes the other way, from a place on a side
 * to a direction, so the two swizzle tables must stay inverse to each other.
 */
#include "renderer/backend/sky/box.h"

#include "base/fixed_vector.h"
#include "renderer/backend/batch.h"
#include "renderer/backend/state.h"
#include "renderer/services.h"

namespace {

constexpr std::size_t MAX_CLIP_VERTS = 64;
constexpr float ON_PLANE_DISTANCE = 0.1f;
constexpr float NEAREST_DEPTH = 0.001f;

/// Through the viewer and the cube's edges.
constexpr Vec3 skyClipPlanes[] = {{1, 1, 0}, {1, -1, 0}, {0, -1, 1}, {0, 1, 1}, {1, 0, 1}, {-1, 0, 1}};

/// Picks the components of a vector by their numbers from 1, a negative number with the sign changed.
using Swizzle = std::array<int, 3>;

/// By side: from (s, t, depth) to a direction, and back.
constexpr Swizzle skyStToVec[] = {{3, -1, 2}, {-3, 1, 2}, {1, 3, 2}, {-1, -3, 2}, {-2, -1, 3}, {2, -1, -3}};
// For side 0, (s, t, 1) becomes (1, -s, t) by the table above, and this one turns that back into
// (s, t, 1).
constexpr Swizzle skyVecToSt[] = {{-2, 3, 1}, {2, 3, -1}, {1, 3, 2}, {-1, 3, -2}, {-2, -1, 3}, {-2, 1, -3}};

Vec3 Swizzled(Vec3 v, const Swizzle& swizzle) {
    const auto pick = [v](int number) { return number > 0 ? v[number - 1] : -v[-number - 1]; };
    return {pick(swizzle[0]), pick(swizzle[1]), pick(swizzle[2])};
}

// The side is twice the axis, plus 1 if negative: (-5, 1, 2) gives 1, which is -x. A tie for the
// largest component goes to z.
int SideTowards(Vec3 direction) {
    const Vec3 size = Abs(direction);
    const int axis = size.x > size.y && size.x > size.z ? 0 : size.y > size.x && size.y > size.z ? 1 : 2;
    return 2 * axis + (direction[axis] < 0 ? 1 : 0);
}

/// The polygon lies within one side.
void Cover(SkyCoverages& coverages, std::span<const Vec3> points) {
    // The sum points the same way as the average, so it need not be divided to pick the side.
    Vec3 sum;
    for (const Vec3 point : points) sum += point;
    const int side = SideTowards(sum);
    SkyCoverage& covered = coverages[side];
    for (const Vec3 point : points) {
        const Vec3 onSide = Swizzled(point, skyVecToSt[side]);
        // Points at almost no depth are left out, since the division below would throw them
        // towards infinity.
        if (onSide.z < NEAREST_DEPTH) continue;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            // On side 0 the point (200, -50, 100) becomes (50, 100, 200), and so s = 0.25 and t =
            // 0.5.
            covered.mins[axis] = std::min(covered.mins[axis], onSide[axis] / onSide.z);
            covered.maxs[axis] = std::max(covered.maxs[axis], onSide[axis] / onSide.z);
        }
    }
}

int SidesOf(float distance) {
    return distance > ON_PLANE_DISTANCE ? SIDE_FRONT : distance < -ON_PLANE_DISTANCE ? SIDE_BACK : SIDE_NEITHER;
}

bool Straddles(std::span<const Vec3> points, Vec3 normal) {
    int sides = SIDE_NEITHER;
    // The sides combine as bits. A point on the plane adds none, so a polygon that merely touches
    // the plane is not cut.
    for (const Vec3 point : points) sides |= SidesOf(Dot(point, normal));
    return sides == SIDE_CROSS;
}

FixedVector<Vec3, MAX_CLIP_VERTS> PartInFront(std::span<const Vec3> points, Vec3 normal) {
    FixedVector<Vec3, MAX_CLIP_VERTS> part;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 from = points[i];
        const Vec3 to = points[(i + 1) % points.size()];
        const float fromDistance = Dot(from, normal);
        const float toDistance = Dot(to, normal);
        // A point on the plane is kept in both halves, as the caller asks for the other half with
        // the normal reversed.
        if (SidesOf(fromDistance) != SIDE_BACK) part.push_back(from);
        if ((SidesOf(fromDistance) | SidesOf(toDistance)) == SIDE_CROSS) {
            // With distances of 3 and -1 the crossing lies 3 / (3 + 1), or 0.75, of the way to the
            // second point.
            part.push_back(from + fromDistance / (fromDistance - toDistance) * (to - from));
        }
    }
    return part;
}

}  // namespace

Vec3 RB_SkyVector(TexCoord place, int side, float size) {
    return Swizzled(size * Vec3{place[0], place[1], 1}, skyStToVec[side]);
}

void ClipSkyPolygon(SkyCoverages& coverages, std::span<const Vec3> points, std::size_t stage) {
    // Cutting a convex polygon can add two crossings to the points that are kept, so 62 is the
    // most that is sure to fit in 64.
    if (points.size() > MAX_CLIP_VERTS - 2) R_RaiseError(ERR_DROP, "ClipSkyPolygon: MAX_CLIP_VERTS");
    for (; stage < std::size(skyClipPlanes); ++stage) {
        const Vec3 normal = skyClipPlanes[stage];
        if (!Straddles(points, normal)) continue;
        // Both halves go on from the next plane. The recursion is thus at most six deep, and
        // rounding cannot have a half cut by the same plane again.
        ClipSkyPolygon(coverages, PartInFront(points, normal), stage + 1);
        ClipSkyPolygon(coverages, PartInFront(points, -normal), stage + 1);
        return;
    }
    Cover(coverages, points);
}

SkyCoverages RB_ClipBatchToSky() {
    SkyCoverages coverages;
    const auto corner = [](int i) { return tess.xyz[tess.indexes[i]] - backEnd.view.camera.origin; };
    for (int i = 0; i + 2 < tess.numIndexes; i += 3) {
        ClipSkyPolygon(coverages, std::array{corner(i), corner(i + 1), corner(i + 2)});
    }
    return coverages;
}

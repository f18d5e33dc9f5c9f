/*
 * Recovers the corners of a brush by intersecting its planes three at a time and keeping the
 * points that lie within all of its sides. A kept point becomes a corner of the three sides that
 * met there, with its own lift and texture coordinates for each. The corners of a side are found
 * in no useful order, so they are then sorted around its centre to form a polygon.
 */
#include "client/overlay/outline.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::size_t MAX_VERTS = 64;
constexpr float TOLERANCE = 0.001f;
constexpr float LIFT = 0.0625f;
constexpr float TEXTURE_SIZE = 32;

std::optional<Vec3> MeetingPoint(const cmPlane_t& a, const cmPlane_t& b, const cmPlane_t& c) {
    const float determinant = Dot(a.normal, Cross(b.normal, c.normal));
    // Near zero, the planes have no single point in common, as when two are parallel. The negated
    // comparison also turns away a NaN.
    if (!(std::abs(determinant) >= TOLERANCE)) return std::nullopt;
    return (a.distance * Cross(b.normal, c.normal) + b.distance * Cross(c.normal, a.normal) +
            c.distance * Cross(a.normal, b.normal)) /
           determinant;
}

bool Holds(const cmBrush_t& brush, Vec3 point) {
    // The normals point outward, so a positive distance is outside. The tolerance is needed
    // because rounding can put a corner slightly beyond its own planes.
    return std::ranges::all_of(brush.sides,
                               [&](const cmBrushSide_t& side) { return side.plane->distanceTo(point) <= TOLERANCE; });
}

TexCoord Project(Vec3 point, Vec3 normal) {
    const Vec3 scaled = -point / TEXTURE_SIZE;
    // The axis nearest to the normal is dropped, so the texture is not stretched along a side. For
    // a floor, the point (64, 32, 0) gives (-2, -1).
    if (std::abs(normal.x) >= std::max(std::abs(normal.y), std::abs(normal.z))) return {scaled.y, scaled.z};
    return {scaled.x, std::abs(normal.y) >= std::abs(normal.z) ? scaled.z : scaled.y};
}

void AddCorner(overlaySide_t& side, Vec3 normal, Vec3 point, Rgba color) {
    // Corners beyond MAX_VERTS are dropped.
    if (side.verts.size() == MAX_VERTS) return;
    side.verts.push_back({point + LIFT * normal, Project(point, normal), color});
    Bounds_Include(side.bounds, side.verts.back().position);
}

/// Clockwise seen from the front, by a key that grows with the angle from the first.
void SortAround(std::vector<polyVertex_t>& verts, Vec3 normal) {
    if (verts.empty()) return;
    Vec3 center;
    for (const polyVertex_t& vertex : verts) center += vertex.position / static_cast<float>(verts.size());
    const Vec3 reference = verts.front().position - center;
    std::ranges::stable_sort(verts, {}, [&](const polyVertex_t& vertex) {
        const Vec3 spoke = vertex.position - center;
        const float along = Dot(Normalized(spoke), reference);
        // The key climbs from 0 to 2 reference lengths over the first half turn and from 2 to 4
        // over the second. With a length of 1, the angles 0, 90, 180 and 270 degrees give 0, 1, 2
        // and 3, without computing an angle.
        return Dot(Cross(spoke, reference), normal) >= 0 ? Length(reference) - along : 3 * Length(reference) + along;
    });
}

}  // namespace

std::vector<overlaySide_t> OutlineBrush(const cmBrush_t& brush, Vec3 offset, Rgba color) {
    std::vector<overlaySide_t> sides(brush.sides.size());
    const auto plane = [&](std::size_t side) -> const cmPlane_t& { return *brush.sides[side].plane; };
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // With i < j < k, each set of three planes is tried once. A box has 20 such sets, of which
        // 12 contain a parallel pair and 8 give its corners.
        for (std::size_t j = i + 1; j < sides.size(); ++j) {
            for (std::size_t k = j + 1; k < sides.size(); ++k) {
                const auto point = MeetingPoint(plane(i), plane(j), plane(k));
                if (!point || !Holds(brush, *point)) continue;
                for (const std::size_t side : {i, j, k})
                    AddCorner(sides[side], plane(side).normal, *point + offset, color);
            }
        }
        // Side i is complete here: sets in which it came second or third were tried in earlier
        // rounds, and later rounds leave it out.
        SortAround(sides[i].verts, plane(i).normal);
    }
    return sides;
}

/*
 * Collects the planes of one patch in a file-wide table and hands out their indices, so that
 * facets asking for nearly the same plane get the same number. Lookups scan the table from the
 * start and the first match wins; a plane is appended when none fits. Clearing resets just the
 * count, so numbers and spans from an earlier patch must not be used after it.
 */
#include "collision/patch/planes.h"

#include "collision/patch/winding.h"
#include "core/error.h"

namespace {

constexpr int32_t MAX_PATCH_PLANES = 2176;
constexpr float NORMAL_EPSILON = 0.0001f;
constexpr float DISTANCE_EPSILON = 0.02f;

std::array<facetPlane_t, MAX_PATCH_PLANES> planes;
int32_t numPlanes = 0;

int32_t AddPlane(const cmPlane_t& plane) {
    if (numPlanes == MAX_PATCH_PLANES) Com_RaiseError(ERR_DROP, "MAX_PATCH_PLANES");
    planes[numPlanes] = plane;
    return numPlanes++;
}

bool NearlyEqual(const cmPlane_t& a, const cmPlane_t& b) {
    const auto [x, y, z] = a.normal - b.normal;
    return std::abs(x) < NORMAL_EPSILON && std::abs(y) < NORMAL_EPSILON && std::abs(z) < NORMAL_EPSILON &&
           std::abs(a.distance - b.distance) < DISTANCE_EPSILON;
}

}  // namespace

void CM_ClearPatchPlanes() { numPlanes = 0; }

std::span<const facetPlane_t> CM_PatchPlanes() { return std::span(planes).first(numPlanes); }

int32_t CM_PlaneFromTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const std::optional<cmPlane_t> plane = Plane_FromTriangle(a, b, c);
    if (!plane) return NO_PLANE;
    for (int32_t i = 0; i < numPlanes; ++i) {
        const auto holds = [&](Vec3 point) { return std::abs(planes[i].distanceTo(point)) <= ON_PLANE_EPSILON; };
        // Matches by the three points and not by the equation, since the normal of a small
        // triangle is imprecise. The dot product keeps out a plane through the same points that
        // faces the other way.
        if (Dot(plane->normal, planes[i].normal) >= 0 && holds(a) && holds(b) && holds(c)) return i;
    }
    return AddPlane(*plane);
}

FacetBorder CM_PlaneFromEquation(const cmPlane_t& plane) {
    for (int32_t i = 0; i < numPlanes; ++i) {
        // If the planes are not nearly equal, it was the flipped one that matched. With (0, 0, 1)
        // at 8 stored, asking for (0, 0, -1) at -8 returns its number with `inward` set.
        if (CM_PlanesMatch(planes[i], plane)) return {.plane = i, .inward = !NearlyEqual(planes[i], plane)};
    }
    return {.plane = AddPlane(plane)};
}

bool CM_PlanesMatch(const cmPlane_t& a, const cmPlane_t& b) {
    return NearlyEqual(a, b) || NearlyEqual(a, Plane_Flipped(b));
}

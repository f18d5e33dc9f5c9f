/*
 * Works out the borders of one facet in three steps that the facet builder calls in order. First
 * each border is turned to face away from the corners, then the facet is tested by cutting its
 * surface plane down to a polygon, and last the bevels are added around that polygon. The borders
 * hold numbers into the plane list of the patch being built, so that list must stay in place
 * throughout.
 */
#include "collision/patch/borders.h"

#include <algorithm>

#include "collision/patch/planes.h"
#include "collision/patch/winding.h"
#include "core/print.h"

namespace {

/// Shorter edges, and shorter cross products of an edge and an axis, give no dependable direction.
constexpr float MIN_BEVEL_LENGTH = 0.5f;
constexpr float AXIAL_EPSILON = 0.0001f;

constexpr std::array<Vec3, 6> AXIS_DIRECTIONS{{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};

// Clipping keeps what lies in front of a plane, while the inside of a border lies behind it, hence
// the flip.
void KeepInside(Winding& winding, FacetBorder border) {
    ClipWindingInPlace(winding, Plane_Flipped(border.outward(CM_PatchPlanes())), ON_PLANE_EPSILON);
}

/// The polygon that the borders leave of the surface plane, if any.
Winding FacetOutline(const patchFacet_t& facet) {
    Winding outline = BaseWindingForPlane(CM_PatchPlanes()[facet.surfacePlane]);
    for (const FacetBorder border : facet.borders()) KeepInside(outline, border);
    return outline;
}

// Looks up every border's plane, so no border may be `NO_PLANE`. `CM_FacetIsValid` makes sure of
// that before bevels are added.
bool HasPlane(const patchFacet_t& facet, const cmPlane_t& plane) {
    const auto matches = [&](int32_t number) { return CM_PlanesMatch(CM_PatchPlanes()[number], plane); };
    return matches(facet.surfacePlane) || std::ranges::any_of(facet.borders(), matches, &FacetBorder::plane);
}

bool UsesPlane(const patchFacet_t& facet, int32_t number) {
    return std::ranges::count(facet.borders(), number, &FacetBorder::plane) > 0;
}

bool CheckRoomForBevel(const patchFacet_t& facet) {
    if (facet.numBorders < MAX_FACET_BORDERS) return true;
    Com_Print("ERROR: too many bevels\n");
    return false;
}

void AddAxialBevels(patchFacet_t& facet, const Bounds& bounds) {
    for (std::size_t i = 0; i < AXIS_DIRECTIONS.size(); ++i) {
        // Even entries face down their axis, so their distance is the negated minimum. An outline
        // from x = 8 to x = 40 gets distance -8 for (-1, 0, 0) and 40 for (1, 0, 0).
        const cmPlane_t plane = Plane_Make(AXIS_DIRECTIONS[i], i % 2 == 0 ? -bounds.mins[i / 2] : bounds.maxs[i / 2]);
        if (!HasPlane(facet, plane) && CheckRoomForBevel(facet)) facet.addBorder(CM_PlaneFromEquation(plane));
    }
}

// Expects a unit vector: only then does one component near 1 or -1 mean that the others are near
// 0.
bool IsAxial(Vec3 direction) {
    const auto isWhole = [](float component) { return std::abs(std::abs(component) - 1) < AXIAL_EPSILON; };
    return isWhole(direction.x) || isWhole(direction.y) || isWhole(direction.z);
}

/// Adds a plane through one of the outline's edges, if it has the whole outline behind it and is new.
void TryEdgeBevel(patchFacet_t& facet, const cmWinding_t& outline, const cmPlane_t& plane) {
    const WindingSide side = WindingSideOfPlane(outline, plane);
    if (side == WINDING_FRONT || side == WINDING_CROSS) return;
    if (HasPlane(facet, plane) || !CheckRoomForBevel(facet)) return;

    const FacetBorder bevel = CM_PlaneFromEquation(plane);
    if (UsesPlane(facet, bevel.plane)) Com_Print("WARNING: bevel plane already used\n");

    // The trial cut is made on a copy, because the outline is needed whole for the bevels still to
    // come.
    Winding rest = DuplicateWinding(outline);
    KeepInside(rest, bevel);
    if (rest) {
        facet.addBorder(bevel);
    } else {
        Com_DevPrint("WARNING: CM_AddFacetBevels... invalid bevel\n");
    }
}

void AddEdgeBevels(patchFacet_t& facet, const cmWinding_t& outline) {
    for (int32_t i = 0; i < outline.numPoints; ++i) {
        Vec3 edge = outline.at(i + 1) - outline.at(i);
        if (Vec3_Normalize(edge) < MIN_BEVEL_LENGTH || IsAxial(edge)) continue;
        for (const Vec3 direction : AXIS_DIRECTIONS) {
            // Opposite directions give opposite normals, so one of the two can have the outline
            // behind it. The length before normalizing is the sine of the angle between edge and
            // axis, so axes within 30 degrees of the edge are skipped. The edge (0.8, 0.6, 0) and
            // the x axis give length 0.6 and the normal (0, 0, -1).
            Vec3 normal = Cross(edge, direction);
            if (Vec3_Normalize(normal) < MIN_BEVEL_LENGTH) continue;
            TryEdgeBevel(facet, outline, Plane_Make(normal, Dot(outline.at(i), normal)));
        }
    }
}

}  // namespace

bool CM_SetBorderInward(patchFacet_t& facet, std::span<const Vec3> corners) {
    bool isClean = true;
    for (FacetBorder& border : facet.borders()) {
        if (border.plane == NO_PLANE) continue;
        const WindingSide side = SideOfPoints(corners, CM_PatchPlanes()[border.plane]);
        border.inward = side == WINDING_FRONT;
        // A border without a plane makes `CM_FacetIsValid` refuse the facet afterwards.
        if (side == WINDING_ON) border.plane = NO_PLANE;
        if (side == WINDING_CROSS) {
            Com_DevPrint("WARNING: CM_SetBorderInward: mixed plane sides\n");
            isClean = false;
        }
    }
    return isClean;
}

bool CM_FacetIsValid(const patchFacet_t& facet) {
    if (facet.surfacePlane == NO_PLANE || UsesPlane(facet, NO_PLANE)) return false;
    const Winding outline = FacetOutline(facet);
    if (!outline) return false;

    const auto [mins, maxs] = BoundsOfWinding(*outline);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Borders that fail to close leave a piece of the huge starting polygon, which shows as an
        // extent this large.
        if (maxs[axis] - mins[axis] > MAX_WORLD_COORD) return false;
        if (mins[axis] >= MAX_WORLD_COORD || maxs[axis] <= -MAX_WORLD_COORD) return false;
    }
    return true;
}

void CM_AddFacetBevels(patchFacet_t& facet) {
    const Winding outline = FacetOutline(facet);
    if (!outline) return;
    AddAxialBevels(facet, BoundsOfWinding(*outline));
    AddEdgeBevels(facet, *outline);
    // The surface plane turned round closes the facet from behind.
    if (CheckRoomForBevel(facet)) facet.addBorder({.plane = facet.surfacePlane, .inward = true});
}

/*
 * Remembers which patch and facet a trace hit last and draws them on request. Each facet is shown
 * as a solid: its planes are pushed outwards, and each one's polygon is cut by the others. The
 * pointers lead into the loaded map, so `CM_ResetPatchDebug` has to run when that map goes.
 */
#include "collision/patch/debug.h"

#include <optional>

#include "collision/patch/facets.h"
#include "collision/patch/winding.h"
#include "core/cvar.h"
#include "core/print.h"

namespace {

enum DebugColor { COLOR_FACET = 1, COLOR_MIXED_CELL = 2, COLOR_HIT_FACET = 4 };

/// Facets are drawn as the solid that stops the centre of a player's box of this half size.
constexpr Vec3 PLAYER_EXTENTS{15, 15, 28};

struct PatchDebug {
    const patchFacets_t* debugPatch = nullptr;
    const patchFacet_t* debugPatchFacet = nullptr;
    cvar_t* surface = nullptr;
    cvar_t* surfaceUpdate = nullptr;
    cvar_t* size = nullptr;
} state;

std::optional<std::array<Vec3, 4>> debugCell;

// The pointer is filled in place, so the lookup by name happens again only after a reset has
// nulled it.
const cvar_t& RegisteredOnFirstUse(cvar_t*& variable, std::string_view name, std::string_view defaultValue) {
    if (!variable) variable = Cvar_Get(name, defaultValue, 0);
    return *variable;
}

cmPlane_t PushedOut(FacetBorder side, float margin) {
    cmPlane_t plane = side.outward(state.debugPatch->planes);
    // Moves the plane by the reach of the player's box along its normal. With a margin of 2, the
    // normal (0, 0, 1) adds 30 and (1, 0, 0) adds 17.
    plane.distance += margin + Dot(Abs(plane.normal), PLAYER_EXTENTS);
    return plane;
}

void DrawFacet(const patchFacet_t& facet, float margin, DebugPolygonDrawer drawPoly) {
    const auto forEachSide = [&](auto visit) {
        for (const FacetBorder border : facet.borders()) visit(border);
        visit(FacetBorder{.plane = facet.surfacePlane});
    };
    forEachSide([&](FacetBorder side) {
        Winding face = BaseWindingForPlane(PushedOut(side, margin));
        forEachSide([&](FacetBorder other) {
            // The surface and the facet's back share a plane number, so neither cuts the other.
            if (other.plane == side.plane) return;
            ClipWindingInPlace(face, Plane_Flipped(PushedOut(other, margin)), ON_PLANE_EPSILON);
        });
        if (face) {
            drawPoly(&facet == state.debugPatchFacet ? COLOR_HIT_FACET : COLOR_FACET, face->points());
        } else {
            Com_Print("winding chopped away by border planes\n");
        }
    });
}

}  // namespace

void CM_DrawDebugSurface(DebugPolygonDrawer drawPoly) {
    if (RegisteredOnFirstUse(state.surface, "r_debugSurface", "0").integer != 1) {
        collisionHooks.drawBotPolygons(drawPoly);
        return;
    }
    if (!state.debugPatch) return;

    const float margin = RegisteredOnFirstUse(state.size, "cm_debugSize", "2").value;
    for (const patchFacet_t& facet : state.debugPatch->facets) DrawFacet(facet, margin, drawPoly);

    // Until a cell has been noted, all four corners are the origin and the triangles have no area.
    const auto [a, b, c, d] = debugCell.value_or(std::array<Vec3, 4>{});
    drawPoly(COLOR_MIXED_CELL, std::array{a, b, c});
    drawPoly(COLOR_MIXED_CELL, std::array{c, d, a});
}

void CM_NoteFacetHit(const patchFacets_t& patch, const patchFacet_t& facet) {
    if (!RegisteredOnFirstUse(state.surfaceUpdate, "r_debugSurfaceUpdate", "1").enabled()) return;
    state.debugPatch = &patch;
    state.debugPatchFacet = &facet;
}

void CM_NoteMixedCell(const std::array<Vec3, 4>& corners) {
    if (!debugCell) debugCell = corners;
}

// `debugCell` lies outside `state` and holds copies of its corners, so it outlives the map.
void CM_ResetPatchDebug() { state = {}; }

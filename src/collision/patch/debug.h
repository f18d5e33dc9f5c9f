// Shows the facets of the patch that a trace hit last, for `r_debugSurface`.
#pragma once

#include <array>

#include "api/trace.h"
#include "base/function.h"

struct patchFacet_t;
struct patchFacets_t;

struct CollisionHooks {
    /// Draws the bots' debug polygons, which every value of `r_debugSurface` but 1 asks for.
    Hook<void(DebugPolygonDrawer drawPoly)> drawBotPolygons;
};
inline CollisionHooks collisionHooks;

/// The renderer calls this with its polygon callback.
void CM_DrawDebugSurface(DebugPolygonDrawer drawPoly);

/// Makes this the patch to draw, unless `r_debugSurfaceUpdate` is off.
void CM_NoteFacetHit(const patchFacets_t& patch, const patchFacet_t& facet);

/// Keeps the corners of the first grid cell ever that one of its own borders cuts through.
void CM_NoteMixedCell(const std::array<Vec3, 4>& corners);

/// Forgets the patch, which goes with its map.
void CM_ResetPatchDebug();

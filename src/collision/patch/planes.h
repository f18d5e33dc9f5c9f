// The planes of the patch being built. Nearly equal ones are shared, so that neighbouring facets meet without a gap.
#pragma once

#include <optional>

#include "collision/patch/facets.h"

/// Begins a new patch.
void CM_ClearPatchPlanes();

/// Those so far, by their numbers.
std::span<const facetPlane_t> CM_PatchPlanes();

/// The number of the plane from whose front the points run clockwise, or `NO_PLANE`.
int32_t CM_PlaneFromTriangle(Vec3 a, Vec3 b, Vec3 c);

/// The border that faces outwards as this plane does.
FacetBorder CM_PlaneFromEquation(const cmPlane_t& plane);

/// Whether the planes lie in the same place, whichever way they face.
bool CM_PlanesMatch(const cmPlane_t& a, const cmPlane_t& b);

// Finishes the borders of a facet of the patch being built.
#pragma once

#include "collision/patch/facets.h"

/// Finds from the facet's corners which way each border faces, and takes the plane from one that they all lie on.
/// False when some border has corners on both of its sides.
bool CM_SetBorderInward(patchFacet_t& facet, std::span<const Vec3> corners);

/// Whether the facet has all of its planes, and they enclose a polygon inside the world.
bool CM_FacetIsValid(const patchFacet_t& facet);

/// Adds the planes that keep a box from catching on thin air beside the facet's edges and corners, and its back.
void CM_AddFacetBevels(patchFacet_t& facet);

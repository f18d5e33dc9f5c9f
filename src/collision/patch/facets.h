// A curved patch as traces see it: flat facets, each closed by borders so that it acts as a thin convex solid.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/geometry.h"

/// Four edges, six axial bevels and sixteen edge bevels.
constexpr int MAX_FACET_BORDERS = 26;

/// In place of a plane's number, where the points that should span it lie on a line.
constexpr int32_t NO_PLANE = -1;

using facetPlane_t = cmPlane_t;

struct FacetBorder {
    int32_t plane = NO_PLANE;
    bool inward = false;  // The plane, which neighbours share, faces into this facet.

    /// The plane, facing away from the facet.
    cmPlane_t outward(std::span<const facetPlane_t> planes) const {
        return inward ? Plane_Flipped(planes[plane]) : planes[plane];
    }
};

struct patchFacet_t {
    int32_t surfacePlane = NO_PLANE;
    int32_t numEdges = 0;
    int32_t numBorders = 0;
    std::array<FacetBorder, MAX_FACET_BORDERS> borderSlots;

    /// The edges, then the bevels, and last the back.
    std::span<FacetBorder> borders() { return std::span(borderSlots).first(numBorders); }
    std::span<const FacetBorder> borders() const { return std::span(borderSlots).first(numBorders); }
    std::span<const FacetBorder> edges() const { return borders().first(numEdges); }

    /// There must be a free slot.
    void addBorder(FacetBorder border) { borderSlots[numBorders++] = border; }
};

struct patchFacets_t {
    Bounds bounds;
    std::span<const facetPlane_t> planes;
    std::span<const patchFacet_t> facets;
};

/// Builds, in the hunk, the facets for `width` x `height` control points given row after row. The front is the side
/// from which the rows run to the right and follow each other upwards. Bad sizes, and a patch that needs too fine a
/// grid or too many planes or facets, are drop errors.
const patchFacets_t& CM_GeneratePatchFacets(int32_t width, int32_t height, std::span<const Vec3> points);

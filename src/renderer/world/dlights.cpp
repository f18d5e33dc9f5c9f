/*
 * Finds the surfaces that dynamic lights reach, in two separate ways. For classic lights a mask is
 * split at the planes of the tree, narrowed for each surface and stored in its mesh. For per-pixel
 * lights each light walks the visible nodes, or a brush model's surfaces, and links those it may
 * touch to itself. The second way relies on the stamps that the view left on nodes and surfaces,
 * so it must run after the view has taken its surfaces.
 */
#include "renderer/world/dlights.h"

#include <bit>

#include "renderer/scene/cull.h"
#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/front_end.h"
#include "renderer/shader/shader.h"
#include "renderer/world/surfaces.h"

namespace {

/// Stamps the surfaces that one light has been offered.
uint32_t dlightWalkCount = 0;

/// Those of the lights in `bits` that pass the test.
template <typename Test>
uint32_t FilterDlights(uint32_t bits, Test passes) {
    // Clearing the lowest set bit visits set bits only: 0b1010 gives index 1, then 3. The walk
    // uses a copy because `bits` changes on the way. Each bit must stand for a light that the view
    // has.
    for (uint32_t rest = bits; rest != 0; rest &= rest - 1) {
        const int index = std::countr_zero(rest);
        if (!passes(frontEnd.view.dlights[index])) bits &= ~(1u << index);
    }
    return bits;
}

/// A classic light shines from its origin alone, even when it is a linear one.
bool OriginReaches(const sceneLight_t& dlight, const Bounds& box) {
    return Bounds_Touch(box, Bounds_Widened({dlight.localOrigin, dlight.localOrigin}, dlight.radius));
}

struct DistanceRange {
    float lowest;
    float highest;
};

DistanceRange DistancesFrom(const cmPlane_t& plane, const sceneLight_t& dlight) {
    const float start = plane.distanceTo(dlight.localOrigin);
    const float end = plane.distanceTo(dlight.localEnd);
    return {std::min(start, end), std::max(start, end)};
}

// A face is missed when both ends of the light lie beyond the radius on the same side of its
// plane. With radius 100, ends at 150 and 300 miss, while -50 and 300 do not. Surfaces of other
// kinds than these three are not refused.
bool Misses(const sceneLight_t& dlight, const Surface& surface) {
    if (const auto* face = surface.as<faceSurface_t>()) {
        const auto [lowest, highest] = DistancesFrom(face->plane, dlight);
        return lowest > dlight.radius || highest < -dlight.radius;
    }
    if (const auto* grid = surface.as<gridSurface_t>()) return R_DlightMissesBounds(dlight, grid->gridBounds);
    if (const auto* soup = surface.as<triSurface_t>()) return R_DlightMissesBounds(dlight, soup->bounds);
    return false;
}

void R_OfferLitSurface(worldSurface_t& surface, sceneLight_t& dlight) {
    // Passes over surfaces that this view did not take, and those this light has already met
    // through another leaf.
    if (surface.litViewStamp != frontEnd.viewCount || surface.litStamp == dlightWalkCount) return;
    // Stamped before the tests, so that a refused surface is not tested again from the next leaf.
    surface.litStamp = dlightWalkCount;
    if (surface.shader->dlightStage < 0) return;
    if (Misses(dlight, *surface.data)) {
        ++frontEnd.counters.litRefused;
    } else {
        R_LinkLitSurface(dlight, *surface.data, *surface.shader, surface.fogIndex);
    }
}

// A node with another stamp ends the walk, as the view does not see what is below it.
void R_WalkDlightNodes(const worldNode_t* node, uint32_t visibleStamp, sceneLight_t& dlight) {
    while (node->visitStamp == visibleStamp) {
        if (node->isLeaf()) {
            ++frontEnd.counters.dlightLeaves;
            for (worldSurface_t* surface : node->markSurfaces) R_OfferLitSurface(*surface, dlight);
            return;
        }
        const auto [lowest, highest] = DistancesFrom(*node->plane, dlight);
        const bool reachesBack = lowest < dlight.radius;
        // Recurses into the front only when both sides are reached; otherwise the loop goes on
        // with the one side. With radius 100, ends at 40 and 250 take both children, 150 and 300
        // the front alone, -300 and -150 the back alone.
        if (reachesBack && highest > -dlight.radius) R_WalkDlightNodes(node->children[0], visibleStamp, dlight);
        node = node->children[reachesBack ? 1 : 0];
    }
}

}  // namespace

// A light nearer to the plane than its radius is in both masks. At height 50 with radius 100 it
// goes to both sides, at height 100 to the front only.
std::array<uint32_t, 2> R_SplitDlightBits(uint32_t bits, const cmPlane_t& plane) {
    const auto height = [&plane](const sceneLight_t& dlight) { return plane.distanceTo(dlight.localOrigin); };
    return {FilterDlights(bits, [&](const sceneLight_t& dlight) { return height(dlight) > -dlight.radius; }),
            FilterDlights(bits, [&](const sceneLight_t& dlight) { return height(dlight) < dlight.radius; })};
}

bool R_MarkSurfaceDlights(Surface& surface, uint32_t bits) {
    WorldMesh* mesh = AsWorldMesh(surface);
    if (!mesh) return false;
    if (const auto* face = surface.as<faceSurface_t>()) {
        bits = FilterDlights(bits, [face](const sceneLight_t& dlight) {
            return std::abs(face->plane.distanceTo(dlight.localOrigin)) <= dlight.radius;
        });
    } else if (const auto* grid = surface.as<gridSurface_t>()) {
        bits =
            FilterDlights(bits, [grid](const sceneLight_t& light) { return OriginReaches(light, grid->gridBounds); });
    }
    // Stored even when it is 0, which wipes the mask of an earlier view.
    mesh->dlightBits = bits;
    ++(bits != 0 ? frontEnd.counters.dlightSurfaces : frontEnd.counters.dlightSurfacesCulled);
    return bits != 0;
}

// Tests the model's box once and gives its surfaces the same mask, without a test of their own.
uint32_t R_MarkBrushModelDlights(const brushModel_t& model) {
    uint32_t bits = 0;
    for (std::size_t index = 0; index < frontEnd.view.dlights.size(); ++index) {
        if (OriginReaches(frontEnd.view.dlights[index], model.bounds)) bits |= 1u << index % MAX_DLIGHT_BITS;
    }
    for (const worldSurface_t& surface : model.surfaces) {
        if (WorldMesh* mesh = AsWorldMesh(*surface.data)) mesh->dlightBits = bits;
    }
    return bits;
}

void R_LinkLitWorld(const worldNode_t& root, uint32_t visibleStamp) {
    for (sceneLight_t& dlight : frontEnd.view.dlights) {
        if (R_CullDlightVolume(dlight) == CULLED_WHOLLY) {
            ++frontEnd.counters.dlightsCulled;
            continue;
        }
        ++frontEnd.counters.dlightsVisible;
        // Without a new stamp, surfaces that the previous light has met would be passed over for
        // this one.
        ++dlightWalkCount;
        R_WalkDlightNodes(&root, visibleStamp, dlight);
    }
}

void R_LinkLitBrushModel(const brushModel_t& model) {
    for (sceneLight_t& dlight : frontEnd.view.dlights) {
        if (R_DlightMissesBounds(dlight, model.bounds)) continue;
        ++dlightWalkCount;
        for (worldSurface_t& surface : model.surfaces) R_OfferLitSurface(surface, dlight);
    }
}

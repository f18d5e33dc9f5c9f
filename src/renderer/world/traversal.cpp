/*
 * Descends the world tree from its root, leaving out nodes that lack the current visibility stamp
 * or lie outside the frustum, and pushes the surfaces that survive culling. R_AddWorld first
 * prepares what the walk reads: the stamp, empty visible bounds and the trimmed light list. Brush
 * models skip the tree and offer their surfaces directly. Both ways meet in R_OfferWorldSurface,
 * where a view stamp keeps a surface listed by several leaves from being pushed twice.
 */
#include "renderer/world/traversal.h"

#include "renderer/scene/cull.h"
#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/front_end.h"
#include "renderer/scene/lighting.h"
#include "renderer/shader/shader.h"
#include "renderer/variables.h"
#include "renderer/world/dlights.h"
#include "renderer/world/surfaces.h"
#include "renderer/world/visibility.h"

namespace {

/// Rounding and vertex deforms may turn a face towards a viewer who is just behind its plane.
constexpr float FACE_CULL_MARGIN = 8;

// Counted in surfaces. In a leaf of 10, iterations 0 and 1 fetch entries 8 and 9, and the rest
// fetch nothing.
constexpr std::size_t PREFETCH_DISTANCE = 8;

constexpr unsigned ALL_FRUSTUM_SIDES = (1u << FRUSTUM_SIDES) - 1;

bool FacesAway(const faceSurface_t& face, const shader_t& shader) {
    if (shader.cullMode == CULL_NONE || !r_facePlaneCull->integer) return false;
    const float height = face.plane.distanceTo(frontEnd.orientation.viewerOrigin);
    // The height is signed: a `CULL_FRONT` face is kept with the viewer at -5 and dropped at -9,
    // and the opposite mode mirrors this.
    return shader.cullMode == CULL_FRONT ? height < -FACE_CULL_MARGIN : height > FACE_CULL_MARGIN;
}

bool IsGridCulled(const gridSurface_t& grid) {
    if (r_nocurves->integer) return true;
    CullCounters& counters = frontEnd.counters.patches;
    CullResult result = R_CullLocalSphere(grid.gridCentre, grid.gridRadius);
    ++counters.sphere[result];
    // A sphere wholly inside or outside settles the matter; the tighter box is tried when the
    // sphere straddles the frustum.
    if (result == CULLED_PARTLY) {
        result = R_CullLocalBounds(grid.gridBounds);
        ++counters.box[result];
    }
    return result == CULLED_WHOLLY;
}

bool IsCulled(const worldSurface_t& surface) {
    if (r_nocull->integer) return false;
    if (const auto* face = surface.data->as<faceSurface_t>()) return FacesAway(*face, *surface.shader);
    if (const auto* grid = surface.data->as<gridSurface_t>()) return IsGridCulled(*grid);
    if (const auto* soup = surface.data->as<triSurface_t>()) return R_CullLocalBounds(soup->bounds) == CULLED_WHOLLY;
    return false;
}

void R_OfferWorldSurface(worldSurface_t& surface, uint32_t dlightBits) {
    if (surface.visitStamp == frontEnd.viewCount) return;
    // Stamped before culling, so that a rejected surface is not tested again for the next leaf
    // that lists it.
    surface.visitStamp = frontEnd.viewCount;
    if (IsCulled(surface)) return;
    surface.litViewStamp = frontEnd.viewCount;
    const bool dlit = dlightBits != 0 && R_MarkSurfaceDlights(*surface.data, dlightBits);
    R_PushDrawSurface(*surface.data, *surface.shader, surface.fogIndex, dlit);
}

/// Clears the bit of each side that the box is wholly inside, and which its contents need no test against.
bool IsOutsideFrustum(const Bounds& box, unsigned& sideBits) {
    for (int side = 0; side < FRUSTUM_SIDES; ++side) {
        // A cleared bit means that a box further up was already wholly inside this side. With no
        // bits at all nothing is tested and the box is kept.
        if (!(sideBits & 1u << side)) continue;
        const PlaneSide where = Bounds_PlaneSide(box, frontEnd.view.frustum[side]);
        if (where == SIDE_BACK) return true;
        if (where == SIDE_FRONT) sideBits &= ~(1u << side);
    }
    return false;
}

void AddLeaf(const worldNode_t& leaf, uint32_t dlightBits) {
    ++frontEnd.counters.leaves;
    frontEnd.view.visibleBounds = Bounds_Union(frontEnd.view.visibleBounds, leaf.bounds);
    const std::span<worldSurface_t* const> surfaces = leaf.markSurfaces;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        // Each surface's geometry lies apart from the rest; it is asked for a few surfaces ahead.
        if (i + PREFETCH_DISTANCE < surfaces.size()) __builtin_prefetch(surfaces[i + PREFETCH_DISTANCE]->data);
        R_OfferWorldSurface(*surfaces[i], dlightBits);
    }
}

// The front child is walked by recursion and the back child by the loop. `sideBits` is a copy for
// each call, so what the front subtree clears does not leak into the back one.
void R_WalkWorldNodes(const worldNode_t* node, uint32_t visibleStamp, unsigned sideBits, uint32_t dlightBits) {
    while (node->visitStamp == visibleStamp && !IsOutsideFrustum(node->bounds, sideBits)) {
        if (node->isLeaf()) return AddLeaf(*node, dlightBits);
        const auto [frontBits, backBits] = R_SplitDlightBits(dlightBits, *node->plane);
        R_WalkWorldNodes(node->children[0], visibleStamp, sideBits, frontBits);
        node = node->children[1];
        dlightBits = backBits;
    }
}

}  // namespace

void R_AddWorld() {
    if (!r_drawworld->integer || !frontEnd.scene.hasWorld()) return;
    viewDef_t& view = frontEnd.view;
    const worldNode_t& root = R_World()->nodes.front();
    const uint32_t visibleStamp = R_MarkVisibleLeaves(frontEnd.scene, view.pvsOrigin);
    // AddLeaf grows these bounds leaf by leaf, so they must be emptied before the walk.
    view.visibleBounds = Bounds_Reset();
    view.dlights = view.dlights.first(std::min<std::size_t>(view.dlights.size(), MAX_DLIGHT_BITS));
    R_DlightsToLocal(view.dlights, view.world);

    const bool classic = R_DlightMode() == DLIGHTS_CLASSIC;
    // The shift is done in 64 bits because 32 lights would overflow a 32-bit one: (1 << 32) - 1
    // gives all 32 bits, 3 lights give 7 and none give 0.
    const auto allDlights = static_cast<uint32_t>((uint64_t{1} << view.dlights.size()) - 1);
    R_WalkWorldNodes(&root, visibleStamp, r_nocull->integer ? 0 : ALL_FRUSTUM_SIDES, classic ? allDlights : 0);
    if (!classic) R_LinkLitWorld(root, visibleStamp);
}

void R_AddBrushModel(sceneEntity_t& entity, const brushModel_t& model) {
    if (R_CullLocalBounds(model.bounds) == CULLED_WHOLLY) return;
    R_ComputeEntityLighting(frontEnd.scene, entity);
    // Has to precede the marking, which is given the model alone and no light list.
    R_DlightsToLocal(frontEnd.view.dlights, frontEnd.orientation);

    const bool classic = R_DlightMode() == DLIGHTS_CLASSIC;
    if (classic) entity.dlightBits = R_MarkBrushModelDlights(model);
    // There is no tree to split the lights by, so each surface is offered the whole model's bits.
    for (worldSurface_t& surface : model.surfaces) R_OfferWorldSurface(surface, entity.dlightBits);
    if (!classic) R_LinkLitBrushModel(model);
}

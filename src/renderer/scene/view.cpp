/*
 * Takes one view from request to queued drawing. The request becomes `frontEnd.view`, which the
 * collecting steps read and fill in, and the view's surfaces are appended to a list shared by the
 * whole frame, then sorted. Portals and mirrors found among them are drawn before the view itself
 * is queued. The later steps read `frontEnd.view` again, so it must hold this view once the nested
 * ones are done.
 */
#include "renderer/scene/view.h"

#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/entities.h"
#include "renderer/scene/frame_lists.h"
#include "renderer/scene/front_end.h"
#include "renderer/scene/portal.h"
#include "renderer/scene/view_hooks.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/state.h"
#include "renderer/variables.h"
#include "renderer/world/traversal.h"

namespace {

constexpr float FAR_PLANE_WITHOUT_WORLD = 2048;

void BeginView(const viewDef_t& request) {
    ++frontEnd.viewCount;
    viewDef_t& view = frontEnd.view = request;
    view.frameSceneNum = frontEnd.frameSceneNum;
    view.frameCount = renderer.frameCount;
    R_SetViewerOrientation(view);
    R_BuildProjection(view, r_zproj->value, true);
    // Copying the view copies the span but not its lights, so links from an earlier view may still
    // hang on them.
    for (sceneLight_t& dlight : view.dlights) dlight.litHead = dlight.litTail = nullptr;

    frontEnd.orientation = view.world;
    frontEnd.entityNum = WORLD_ENTITY_NUM;
    if (view.portalKind == VIEW_MAIN && frontEnd.scene.hasWorld()) frontEnd.mainFrustum = view.frustum;
}

void R_AddScenePolys() {
    for (const scenePoly_t& poly : frontEnd.scene.polys) {
        R_PushDrawSurface(poly, *R_GetShaderByHandle(poly.shader), poly.fogIndex, false);
    }
}

float R_ComputeFarPlane(const viewDef_t& view) {
    if (!frontEnd.scene.hasWorld()) return FAR_PLANE_WITHOUT_WORLD;
    // Measured from the camera, not the world's origin: a `mins.x` of 100 seen from 300 counts as
    // -200.
    return Bounds_Radius({view.visibleBounds.mins - view.camera.origin, view.visibleBounds.maxs - view.camera.origin});
}

std::span<sortedSurf_t> CollectSurfaces() {
    // Other views may already have surfaces in the list, so the result starts behind them.
    const std::size_t first = frameData.drawSurfs.size();
    R_AddWorld();
    R_AddScenePolys();
    // The bounds are read after the world is added, since the far plane depends on them.
    frontEnd.view.farPlane = R_ComputeFarPlane(frontEnd.view);
    R_FinishDepthProjection(frontEnd.view);
    if (r_drawentities->integer) R_AddEntitySurfaces();
    return frameData.drawSurfs.from(first);
}

/// Whether any view was queued. Only with `r_fastsky` is each scissored to its surface, so that there can be several.
bool DrawNestedViews(std::span<const sortedSurf_t> sorted) {
    bool drewAny = false;
    for (const sortedSurf_t& surface : sorted) {
        const shader_t& shader = *R_SplitSortKey(surface.key).shader;
        // Shaders fill the key's top bits, so once one lies past the portals the scan can stop.
        if (shader.sort > SORT_PORTAL) break;
        if (shader.sort == SORT_NONE) R_RaiseError(ERR_DROP, "Shader '%s'with sort == SS_BAD", shader.name);
        drewAny |= R_TryPortalView(surface);
        if (drewAny && (r_portalOnly->integer || !r_fastsky->integer)) break;
    }
    return drewAny;
}

void R_DrawViewSurfaces(const viewDef_t& request) {
    BeginView(request);
    const std::span<sortedSurf_t> surfaces = CollectSurfaces();
    R_SortDrawSurfaces(surfaces);
    if (DrawNestedViews(surfaces) && r_portalOnly->integer) return;

    for (sceneLight_t& dlight : frontEnd.view.dlights) R_SortLitSurfaces(dlight);
    // Set before the hook copies the scene.
    frontEnd.scene.litSurfCount = static_cast<int>(frameData.litSurfs.size());
    viewHooks.queueDrawSurfaces(surfaces, frontEnd.scene, frontEnd.view);
}

}  // namespace

void R_DrawView(const viewDef_t& view) {
    if (view.viewport.width > 0 && view.viewport.height > 0) R_DrawViewSurfaces(view);
}

const Frustum& RE_GetViewFrustum() { return frontEnd.mainFrustum; }

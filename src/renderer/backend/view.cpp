/*
 * Draws one view by copying its scene and view into the back end's shared state, clearing the
 * buffers, and then running the surfaces and effects that read that state. The per-pixel lights
 * are added while the surfaces are drawn if some are to be blended over them, and otherwise near
 * the end. The first pass takes the lights out of the view, so the second call finds none.
 */
#include "renderer/backend/view.h"

#include <utility>

#include "renderer/backend/debug.h"
#include "renderer/backend/projection.h"
#include "renderer/backend/sky/sky.h"
#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/lists.h"
#include "renderer/effects/flares.h"
#include "renderer/effects/framebuffers.h"
#include "renderer/effects/shadows.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/scene/lighting.h"
#include "renderer/shader/registry.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

constexpr float SUN_SCALE = 0.1f;

/// Any other value of `r_finish` leaves the wait to the swap.
enum FinishMode { FINISH_NEVER, FINISH_BEFORE_FIRST_SCENE };

void WaitForDriver() {
    // Marks the wait as already done.
    if (r_finish->integer == FINISH_NEVER) glState.finishCalled = true;
    if (r_finish->integer == FINISH_BEFORE_FIRST_SCENE && !std::exchange(glState.finishCalled, true)) gl.Finish();
}

void ClearView() {
    // Depth writes have to be on, because `gl.Clear` leaves the depth buffer alone while they are
    // masked.
    GL_State(GSB_DEPTHMASK);
    gl.Clear(GL_DEPTH_BUFFER_BIT | (cg_shadows->integer == SHADOWS_STENCIL ? GL_STENCIL_BUFFER_BIT : 0));
    if (backEnd.hyperspace) {
        // The grey climbs from black to white every 256 units of time: 300 gives 44 / 255, about
        // 0.17.
        const float grey = static_cast<float>(backEnd.scene.time & 255) / 255;
        gl.ClearColor(grey, grey, grey, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
}

void BeginView(const rcDrawSurfaces_t& command) {
    backEnd.scene = command.scene;
    backEnd.view = command.view;
    backEnd.hyperspace = (backEnd.scene.flags & SDF_HYPERSPACE) != 0;
    backEnd.in2D = backEnd.skyDrawn = false;
    WaitForDriver();
    RB_RestoreViewState();
    ClearView();
}

}  // namespace

void RB_DrawView(const rcDrawSurfaces_t& command) {
    BeginView(command);
    RB_DrawSurfaceList(command.surfaces);
    RB_ReleaseWorldBuffers();
    if (r_drawSun->enabled()) RB_DrawSunQuad(SUN_SCALE, *standardShaders.sun);
    RB_FinishShadows();
    RB_DrawFlares();

    if (backEnd.scene.litSurfCount > 0) {
        backEnd.in2D = backEnd.skyDrawn = false;
        RB_RestoreViewState();
        RB_DrawDlightPasses();
    }
    // Has to come before `sceneDrawn` is set, which would rule it out.
    if (!backEnd.sceneDrawn && renderer.screenMapWanted && backEnd.view.frameSceneNum == 1) FBO_BuildScreenMap();
    if (r_debugSurface->enabled()) RB_DrawDebugSurfaces();
    backEnd.sceneDrawn = true;
}

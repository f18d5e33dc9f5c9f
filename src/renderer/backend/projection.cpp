/*
 * Loads the projection, viewport and scissor box for a view or for flat drawing, and keeps
 * `glState` in step with them. RB_Enter2D replaces a view's settings and RB_RestoreViewState puts
 * them back, except for the model-view matrix and `backEnd.in2D`, which it leaves alone.
 */
#include "renderer/backend/projection.h"

#include "renderer/backend/state.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/services.h"

namespace {

void SetViewport(const ViewRect& viewport, const ViewRect& scissor) {
    gl.Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    gl.Scissor(scissor.x, scissor.y, scissor.width, scissor.height);
}

}  // namespace

void RB_LoadProjection(const Mat4& projection) {
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixf(projection.data());
    gl.MatrixMode(GL_MODELVIEW);
}

void RB_DrawInto(const ViewRect& rect) { SetViewport(rect, rect); }

ViewRect RB_WholeScreen() { return {0, 0, glConfig.vidWidth, glConfig.vidHeight}; }

void RB_RestoreViewState() {
    RB_LoadProjection(backEnd.view.projection);
    SetViewport(backEnd.view.viewport, backEnd.view.scissor);
    glState.mirrored = backEnd.view.portalKind == VIEW_MIRROR;
    // Mirroring changes which faces are to be culled, so the remembered mode is forgotten and the
    // next GL_SetCullMode takes effect.
    glState.cullMode.reset();
}

// Stored by columns, with the shifts in 12 to 14. Opposite bounds must differ, or it divides by
// zero. For a top of 0 and a bottom of 480, matrix[5] is -2/480 and matrix[13] is 1, so y = 0
// lands on 1, the upper edge, and y = 480 on -1.
Mat4 RB_SetOrthoMatrix(float left, float right, float bottom, float top, float nearest, float farthest) {
    Mat4 matrix{};
    matrix[0] = 2 / (right - left);
    matrix[5] = 2 / (top - bottom);
    matrix[10] = -2 / (farthest - nearest);
    matrix[12] = (right + left) / (left - right);
    matrix[13] = (top + bottom) / (bottom - top);
    matrix[14] = (farthest + nearest) / (nearest - farthest);
    matrix[15] = 1;
    return matrix;
}

void RB_Enter2D() {
    backEnd.in2D = true;
    const ViewRect screen = RB_WholeScreen();
    RB_DrawInto(screen);
    RB_LoadProjection(
        RB_SetOrthoMatrix(0, static_cast<float>(screen.width), static_cast<float>(screen.height), 0, 0, 1));
    gl.LoadIdentity();

    GL_State(GSB_BLEND_ALPHA | GSB_NO_DEPTHTEST);
    glState.mirrored = false;
    GL_SetCullMode(CULL_NONE);
    // A clip plane that a view has left on would cut pictures off as well.
    gl.Disable(GL_CLIP_PLANE0);

    backEnd.scene.time = engine.Milliseconds();
    backEnd.scene.floatTime = backEnd.scene.time * 0.001;
}

Vec3 RB_PointToEye(Vec3 point) {
    const Vec4 eye = R_ProjectToClip(point, backEnd.orientation.modelView, backEnd.view.projection).eye;
    return {eye[0], eye[1], eye[2]};
}

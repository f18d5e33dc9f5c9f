/*
 * Small drawing steps shared by the code that draws batches and overlays: setting the vertex
 * array, issuing the draw call, choosing a stage's texture and switching state. The vertex pointer
 * is shared, so whoever draws has to set it first.
 */
#include "renderer/backend/draw.h"

#include "renderer/backend/state.h"
#include "renderer/effects/framebuffers.h"
#include "renderer/gl/state_cache.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

int AnimationFrame(const stageTexture_t& texture) {
    // A single image needs no clock, and a count of 0 must not reach the division below.
    if (texture.frameCount < 2) return 0;
    const auto framesShown = SaturatingCast<int64_t>(tess.shaderTime * texture.frameRate);
    // At 8 frames a second, 1.3 seconds make 10 frames shown, which is image 2 of 4. A negative
    // time counts as 0.
    return static_cast<int>(std::max<int64_t>(framesShown, 0) % texture.frameCount);
}

}  // namespace

void RB_DrawBatchTriangles(std::span<const uint32_t> indexes) {
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexes.size()), GL_UNSIGNED_INT, indexes.data());
}

void RB_UseBatchPositions() { gl.VertexPointer(3, GL_FLOAT, sizeof(BatchVec3), tess.xyz.data()); }

// Leaves the vertex pointer on the caller's points, so the batch needs RB_UseBatchPositions again
// before it is drawn.
void RB_DrawPoints(GLenum primitive, std::span<const Vec3> points) {
    gl.VertexPointer(3, GL_FLOAT, 0, points.data());
    gl.DrawArrays(primitive, 0, static_cast<GLsizei>(points.size()));
}

void RB_BindStageTexture(const stageTexture_t& texture) {
    // A video is advanced and uploaded first and then bound like any other image. The screen map
    // replaces the image only in the frame's first scene.
    if (texture.isVideo) {
        engine.CinematicRun(texture.videoHandle);
        engine.CinematicUpload(texture.videoHandle);
    } else if (texture.isScreenMap && backEnd.view.frameSceneNum == 1) {
        return GL_BindTextureNumber(FBO_ScreenMapTexture());
    }
    GL_Bind(texture.images[AnimationFrame(texture)]);
}

void RB_EnablePolygonOffset() {
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(r_offsetfactor->value, r_offsetunits->value);
}

// The arrays stay off when the guard of RB_WithoutTextures ends, as that brings back only
// GL_TEXTURE_2D.
void RB_DisableTexturing() {
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, 0);
    gl.Disable(GL_TEXTURE_2D);
}

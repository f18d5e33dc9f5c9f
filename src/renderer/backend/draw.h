// The OpenGL calls that every way of drawing a batch needs. The guards undo their change at the end of the scope.
#pragma once

#include <span>

#include "base/scope_guard.h"
#include "renderer/backend/batch.h"
#include "renderer/gl/functions.h"

/// From the current client arrays.
void RB_DrawBatchTriangles(std::span<const uint32_t> indexes = tess.usedIndexes());

/// Makes the batch's positions the vertex array.
void RB_UseBatchPositions();

/// Draws the points as one primitive, from whichever other arrays are on.
void RB_DrawPoints(GLenum primitive, std::span<const Vec3> points);

/// Binds the image that the texture shows at the batch's time, on the current unit.
void RB_BindStageTexture(const stageTexture_t& texture);

/// Promises the driver, if it cares, that the enabled arrays will not change.
[[nodiscard]] inline auto RB_LockArrays(int vertexCount) {
    if (gl.hasCompiledArrays()) gl.LockArraysEXT(0, vertexCount);
    return ScopeGuard([] {
        if (gl.hasCompiledArrays()) gl.UnlockArraysEXT();
    });
}

void RB_EnablePolygonOffset();

/// Does nothing for a shader that asks for none.
[[nodiscard]] inline auto RB_ApplyPolygonOffset(const shader_t& shader) {
    if (shader.polygonOffset) RB_EnablePolygonOffset();
    return ScopeGuard([wanted = shader.polygonOffset] {
        if (wanted) gl.Disable(GL_POLYGON_OFFSET_FILL);
    });
}

void RB_DisableTexturing();

/// Leaves only the vertex array on, so that things are drawn in the current colour.
[[nodiscard]] inline auto RB_WithoutTextures() {
    RB_DisableTexturing();
    return ScopeGuard([] { gl.Enable(GL_TEXTURE_2D); });
}

/// A range of 0 to 0 draws over everything.
[[nodiscard]] inline auto RB_WithDepthRange(double nearest, double farthest) {
    gl.DepthRange(nearest, farthest);
    return ScopeGuard([] { gl.DepthRange(0, 1); });
}

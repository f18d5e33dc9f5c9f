/*
 * Draws the current batch by the fixed pipeline, or hands it over first if it is a light pass or a
 * world buffer batch. The other batches are deformed, then drawn once for each stage, with dynamic
 * lights and fog laid over the result. The stages share the colour and coordinate arrays in
 * `tess`, so a stage's arrays have to be drawn before the next stage computes its own. Client
 * arrays, texture units and programs are put back after use, because the following pass relies on
 * them.
 */
#include "renderer/backend/stage/iterate.h"

#include "api/trace.h"
#include "renderer/backend/draw.h"
#include "renderer/backend/stage/colors.h"
#include "renderer/backend/stage/deforms.h"
#include "renderer/backend/stage/fog.h"
#include "renderer/backend/stage/tex_coords.h"
#include "renderer/effects/programs.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/registry.h"
#include "renderer/variables.h"
#include "renderer/world/world.h"

namespace {

/// Draws from the batch's stage colours and these coordinates. `second` is null for a pass with one texture.
void UseArrays(const TexCoord* first, const TexCoord* second) {
    // TexCoordPointer acts on the active client texture unit, so the pointer of a unit is set
    // right after that unit's arrays are chosen. Unit 0 comes last and stays active.
    GL_SetClientArrays(1, second ? CLIENT_TEXCOORD_ARRAY : 0);
    if (second) gl.TexCoordPointer(2, GL_FLOAT, 0, second);
    GL_SetClientArrays(0, CLIENT_COLOR_ARRAY | CLIENT_TEXCOORD_ARRAY);
    gl.TexCoordPointer(2, GL_FLOAT, 0, first);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, tess.stageColors.data());
}

void ComputeArrays(const shaderStage_t& stage) {
    RB_ComputeStageColors(stage);
    UseArrays(RB_ComputeStageTexCoords(0, stage.bundle[0]),
              stage.mtEnv ? RB_ComputeStageTexCoords(1, stage.bundle[1]) : nullptr);
}

void DrawWithSecondTexture(const shaderStage_t& stage) {
    GL_SelectTexture(1);
    gl.Enable(GL_TEXTURE_2D);
    RB_BindStageTexture(stage.bundle[1]);
    // GL_REPLACE lets the second texture's colour stand alone instead of blending it with the
    // first.
    GL_TexEnv(r_lightmap->enabled() ? GL_REPLACE : stage.mtEnv);
    RB_DrawBatchTriangles();
    // Later passes with one texture would otherwise still sample the second one.
    gl.Disable(GL_TEXTURE_2D);
    GL_SelectTexture(0);
}

void DrawSolidPartsIntoDepth(const shaderStage_t& stage) {
    // The same triangles again, this time with depth writes added to the stage's state and the
    // depth fragment program on.
    GL_State(stage.stateBits | GSB_DEPTHMASK);
    ARB_DepthFragmentOn();
    RB_DrawBatchTriangles();
    ARB_ProgramsOff();
}

void DrawStage(const shaderStage_t& stage) {
    GL_State(stage.stateBits);
    RB_BindStageTexture(stage.bundle[0]);
    if (stage.mtEnv) return DrawWithSecondTexture(stage);
    RB_DrawBatchTriangles();
    if (stage.depthFragment) DrawSolidPartsIntoDepth(stage);
}

bool TakesVertexDlights(const shader_t& shader) {
    return tess.dlightBits != 0 && R_DlightMode() == DLIGHTS_CLASSIC && shader.sort <= SORT_OPAQUE &&
           !(shader.surfaceFlags & (SFLAG_SKY | SFLAG_NODLIGHT));
}

void DrawFog(fogPassMode_t mode) {
    const std::span<TexCoord> coords = tess.used(tess.stageTexCoords[0]);
    RB_FogTexCoords(coords);
    // The fog pass reuses the stages' colours and first coordinates as its storage, so it can only
    // run once the stages are drawn.
    std::ranges::fill(tess.used(tess.stageColors), RB_BatchFog().colorBytes);
    UseArrays(coords.data(), nullptr);
    GL_Bind(standardImages.fog);
    GL_State(GSB_BLEND_ALPHA | (mode == FOGPASS_EQUAL ? GSB_DEPTHFUNC_EQUAL : 0));
    RB_DrawBatchTriangles();
}

void DrawPasses(const shader_t& shader) {
    // Arrays that are on when they are locked must not change, so only a lone stage's can be locked with the positions.
    const bool computedOnce = shader.stageCount() == 1;
    if (computedOnce) {
        ComputeArrays(shader.stages[0]);
    } else {
        GL_SetClientArrays(0, 0);
    }
    RB_UseBatchPositions();
    // `locked` lives until the function returns, so it spans the lights and the fog as well as the
    // stages.
    const auto locked = RB_LockArrays(tess.numVertexes);

    for (const shaderStage_t& stage : shader.stages) {
        if (!computedOnce) ComputeArrays(stage);
        DrawStage(stage);
        // For viewing lightmaps, the passes end with the first stage that has one, so later stages
        // can't cover it.
        if (r_lightmap->enabled() && (stage.bundle[0].isLightmap || stage.bundle[1].isLightmap)) break;
    }
    if (TakesVertexDlights(shader)) RB_ProjectVertexDlights();
    // Fog number 0 means that the batch lies in no fog.
    if (tess.fogNum != 0 && shader.fogPassMode != FOGPASS_NONE) DrawFog(shader.fogPassMode);
}

}  // namespace

void RB_IterateStagesGeneric() {
    if (tess.dlightPass) return ARB_DrawDlightPass();
    ARB_ProgramsOffIfOn();
    if (tess.worldBufferBatch) return RB_DrawWorldBatch();
    RB_ReleaseWorldBuffers();

    RB_DeformBatch();
    if (tess.numIndexes == 0) return;

    const shader_t& shader = *tess.shader;
    GL_SetCullMode(shader.cullMode);
    const auto offset = RB_ApplyPolygonOffset(shader);
    GL_SetClientArrays(1, 0);
    DrawPasses(shader);
    GL_SetClientArrays(1, 0);
}

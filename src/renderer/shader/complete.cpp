/*
 * Turns the stages as written into the ones that are drawn, editing the shader in place. Unusable
 * stages go first, so that later steps can count on an image in each. Defaults are then filled in,
 * and the sort and vertex needs are derived from the full set of stages before passes are merged.
 * The fog pass follows from the sort, and the lit texture is picked last, because it is stored as
 * an index into the remaining stages.
 */
#include "renderer/shader/complete.h"

#include <algorithm>

#include "api/trace.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/image/registry.h"
#include "renderer/services.h"
#include "renderer/shader/draft.h"
#include "renderer/shader/reduce.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

void DropUnusableStages(shader_t& shader) {
    for (std::size_t i = 0; i < shader.stages.size();) {
        // A stage without an image also cuts off those behind it: with four stages and no image in
        // the second, one is left.
        if (!shader.stages[i].bundle[0].images[0]) {
            R_DevPrint("Shader %s has a stage with no image\n", shader.name);
            shader.stages = shader.stages.first(i);
        } else if (shader.stages[i].isDetail && !r_detailtextures->enabled()) {
            // The next stage moves into this slot, so the index stays.
            RemoveStage(shader, i);
        } else {
            ++i;
        }
    }
}

// The first stage decides: if it does not blend, it covers what lies behind, whatever later stages
// do.
bool IsSeenThrough(const shader_t& shader) { return !shader.stages.empty() && shader.stages[0].blend() != 0; }

/// Fog cannot be painted over what is seen through, so such stages fade towards having no effect instead.
fogAdjust_t FogAdjustFor(glStateBits blend) {
    // Adding black or blending with alpha 0 changes nothing, so the fade acts on the colour, the
    // alpha or both, as the blend requires.
    switch (blend) {
        case GSB_BLEND_ADD:
        case GSB_BLEND_DARKEN: return FOGADJ_RGB;
        case GSB_BLEND_ALPHA: return FOGADJ_ALPHA;
        case GSB_SRC_ONE | GSB_DST_ONE_MINUS_SRC_ALPHA: return FOGADJ_RGBA;
        default: return FOGADJ_NONE;
    }
}

bool ColorGivesAlpha(const shaderStage_t& stage) {
    return (stage.rgbGen == RGBGEN_IDENTITY && stage.alphaGen == ALPHAGEN_IDENTITY) ||
           (stage.rgbGen == RGBGEN_CONST && stage.alphaGen == ALPHAGEN_CONST) ||
           (stage.rgbGen == RGBGEN_VERTEX && stage.alphaGen == ALPHAGEN_VERTEX);
}

void FillStageDefaults(shader_t& shader) {
    for (shaderStage_t& stage : shader.stages) {
        stageTexture_t& texture = stage.bundle[0];
        if (texture.texGen == TEXGEN_NONE) texture.texGen = texture.isLightmap ? TEXGEN_LIGHTMAP : TEXGEN_TEXTURE;
        // The first stage decides whether to adjust, but the stage's own blend decides how.
        if (IsSeenThrough(shader)) stage.fogAdjust = FogAdjustFor(stage.blend());
        // The colour step supplies the alpha too, so a separate alpha step is skipped.
        // `R_DropWhiteBase` looks for this value.
        if (ColorGivesAlpha(stage)) stage.alphaGen = ALPHAGEN_SKIP;
        stage.bundleMask = BUNDLE_TEXTURE0;
    }
}

// The order of the tests is the priority: a shader without stages sorts as fog even if its script
// names a sort, and a named sort beats the polygon offset.
sortLevel_t ChooseSort(const shader_t& shader) {
    if (shader.isSky) return SORT_ENVIRONMENT;
    if (shader.stages.empty()) return SORT_FOG;
    if (shader.sort != SORT_NONE) return shader.sort;
    if (shader.polygonOffset) return SORT_DECAL;
    if (!IsSeenThrough(shader)) return SORT_OPAQUE;
    const auto writesDepth = [](const shaderStage_t& stage) { return stage.stateBits & GSB_DEPTHMASK; };
    return std::ranges::any_of(shader.stages, writesDepth) ? SORT_SEE_THROUGH : SORT_BLEND;
}

bool StageReadsNormals(const shaderStage_t& stage) {
    const texGenKind_t texGen = stage.bundle[0].texGen;
    return texGen == TEXGEN_ENVIRONMENT || texGen == TEXGEN_ENVIRONMENT_FP ||
           stage.alphaGen == ALPHAGEN_LIGHTING_SPECULAR || stage.rgbGen == RGBGEN_LIGHTING_DIFFUSE;
}

bool DeformReadsNormals(const vertexDeform_t& deform) {
    // Counts on the text deforms being the last kinds in the enumeration.
    return deform.kind == DEFORMV_WAVE || deform.kind == DEFORMV_NORMALS || deform.kind == DEFORMV_BULGE ||
           deform.kind >= DEFORMV_TEXT0;
}

// Looks at the first bundle alone, so it must run before merging, which can move a lightmap to the
// second.
void NoteVertexNeeds(shader_t& shader) {
    shader.needsNormals = std::ranges::any_of(shader.stages, StageReadsNormals) ||
                          std::ranges::any_of(shader.deforms, DeformReadsNormals);
    shader.needsLightmapCoords = std::ranges::any_of(
        shader.stages, [](const shaderStage_t& stage) { return stage.bundle[0].texGen == TEXGEN_LIGHTMAP; });
}

// Hardware without lightmaps leaves no choice. Otherwise the setting applies while a game level is
// active, and a shader may opt out.
bool IsLitByVertex(const shader_t& shader) {
    if (glConfig.hardwareType == GLHARDWARE_NO_LIGHTMAPS) return true;
    return r_vertexLight->enabled() && renderer.gameLevelActive && !shader.imageOptions.noVertexLightCollapse;
}

void ReducePasses(shader_t& shader) {
    // Noted before merging, which can move the lightmap out of the bundle tested here.
    bool hasLightmapStage =
        std::ranges::any_of(shader.stages, [](const shaderStage_t& stage) { return stage.bundle[0].isLightmap; });
    if (shader.stageCount() > 1 && IsLitByVertex(shader)) {
        R_CollapseForVertexLight(shader);
        // The one stage left is lit by vertex, so a lightmap index is reset below.
        hasLightmapStage = false;
    }
    // Counted again, because the collapse leaves a single stage and the white base needs a second
    // one to replace it.
    if (shader.stageCount() > 1) R_DropWhiteBase(shader);
    if (r_ext_multitexture->enabled() && gl.hasMultitexture()) R_MergeStages(shader);

    if (shader.lightmapIndex >= 0 && !hasLightmapStage) {
        R_DevPrint("WARNING: shader '%s' has lightmap but no lightmap stage!\n", shader.name);
        shader.lightmapIndex = LIGHTMAPNUM_NONE;
    }
}

fogPassMode_t ChooseFogPass(const shader_t& shader) {
    if (shader.sort <= SORT_OPAQUE) return FOGPASS_EQUAL;
    return (shader.contentFlags & CFLAG_FOG) ? FOGPASS_LEQUAL : FOGPASS_NONE;
}

bool TakesPerPixelLight(const shader_t& shader) {
    return gl.hasPrograms() && !(shader.surfaceFlags & (SFLAG_SKY | SFLAG_NODLIGHT)) &&
           shader.sort != SORT_ENVIRONMENT && shader.sort < SORT_FOG;
}

bool ShowsTheSurface(const stageTexture_t& texture) {
    return !texture.isLightmap && texture.images[0] != standardImages.white && texture.texGen == TEXGEN_TEXTURE;
}

/// The topmost texture that shows the surface itself. Moving, glowing and shading layers come second.
void ChooseLitTexture(shader_t& shader) {
    const stageTexture_t* chosen = nullptr;
    const auto chosenMoves = [&] { return chosen && !chosen->texMods.empty(); };
    for (int index = 0; index < shader.stageCount(); ++index) {
        const shaderStage_t& stage = shader.stages[index];
        // Detail stages count only while nothing is chosen, and additive ones only to replace a
        // moving texture.
        if ((stage.isDetail && chosen) || (stage.blend() == GSB_BLEND_ADD && !chosenMoves())) continue;
        const bool onlyShades = stage.rgbGen == RGBGEN_IDENTITY && stage.blend() == GSB_BLEND_FILTER;
        // A nonzero `mtEnv` marks a merged stage, whose second bundle is in use too.
        for (int bundle = 0; bundle < (stage.mtEnv != 0 ? 2 : 1); ++bundle) {
            const stageTexture_t& texture = stage.bundle[bundle];
            // A later still texture wins over an earlier choice, a later moving one only over
            // another that moves. A still base under a scrolling layer is kept; a scrolling base
            // gives way to a still layer.
            const bool isBetter = !chosen || (!onlyShades && (chosenMoves() || texture.texMods.empty()));
            if (!ShowsTheSurface(texture) || !isBetter) continue;
            chosen = &texture;
            shader.dlightStage = index;
            shader.dlightBundle = bundle;
        }
    }
}

}  // namespace

void R_CompleteShader(shader_t& shader) {
    DropUnusableStages(shader);
    FillStageDefaults(shader);
    shader.sort = ChooseSort(shader);
    NoteVertexNeeds(shader);
    // Needs the sort, which decides how stages collapse for vertex light.
    ReducePasses(shader);
    shader.fogPassMode = ChooseFogPass(shader);
    shader.iterate = shader.isSky ? StageIterator::Sky : StageIterator::Generic;
    if (TakesPerPixelLight(shader)) ChooseLitTexture(shader);
}

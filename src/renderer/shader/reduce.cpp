/*
 * Cuts the number of passes that a shader needs, by rewriting its stages in place. Collapsing for
 * vertex light keeps a single stage, dropping a white base removes a first stage without effect,
 * and merging puts neighbouring stages into one pass with two textures. The first two need at
 * least two stages, and collapsing also needs the sort to be settled.
 */
#include "renderer/shader/reduce.h"

#include <algorithm>

#include "renderer/gl/driver.h"
#include "renderer/image/registry.h"
#include "renderer/shader/draft.h"

namespace {

/// The plainer a stage's texture, the better it stands for the whole shader.
int Rank(const shaderStage_t& stage) {
    const stageTexture_t& texture = stage.bundle[0];
    // A lightmap with its own coordinates scores -105, a scrolling texture with vertex colours -8
    // and a plain texture 0.
    int rank = texture.isLightmap ? -100 : 0;
    if (texture.texGen != TEXGEN_TEXTURE) rank -= 5;
    if (!texture.texMods.empty()) rank -= 5;
    if (stage.rgbGen != RGBGEN_IDENTITY_LIGHTING && stage.rgbGen != RGBGEN_IDENTITY) rank -= 3;
    return rank;
}

bool CallsForVertexColors(const shaderStage_t& stage) {
    return stage.rgbGen != RGBGEN_IDENTITY || stage.bundle[0].texGen == TEXGEN_LIGHTMAP ||
           (stage.stateBits & GSB_ALPHA_TEST_BITS);
}

rgbGenKind_t VertexLighting(const shader_t& shader) {
    // A surface without a lightmap is lit from its normals instead of its vertex colours.
    if (shader.lightmapIndex == LIGHTMAPNUM_NONE) return RGBGEN_LIGHTING_DIFFUSE;
    return std::ranges::any_of(shader.stages, CallsForVertexColors) ? RGBGEN_EXACT_VERTEX : RGBGEN_IDENTITY_LIGHTING;
}

void CollapseOpaque(shader_t& shader) {
    shaderStage_t& first = shader.stages[0];
    // Worked out first, because it reads the first stage's own colour and texture, which are
    // overwritten below.
    const rgbGenKind_t lighting = VertexLighting(shader);
    // Among equal ranks the earliest stage wins.
    first.bundle[0] = std::ranges::max_element(shader.stages, {}, Rank)->bundle[0];
    first.stateBits = (first.stateBits & ~GSB_BLEND_BITS) | GSB_DEPTHMASK;
    first.rgbGen = lighting;
    first.alphaGen = ALPHAGEN_SKIP;
    // The vertex needs were noted before this collapse, so the new one is added here.
    if (lighting == RGBGEN_LIGHTING_DIFFUSE) shader.needsNormals = true;
}

/// Whether `fading` gives way to `rising`, so that either alone would go dark at times.
bool CrossFades(const shaderStage_t& fading, const shaderStage_t& rising) {
    if (fading.rgbGen == RGBGEN_ONE_MINUS_ENTITY) return true;
    return fading.rgbGen == RGBGEN_WAVE && fading.rgbWave.func == WAVE_INVERSE_SAWTOOTH &&
           rising.rgbGen == RGBGEN_WAVE && rising.rgbWave.func == WAVE_SAWTOOTH;
}

void CollapseBlended(shaderStage_t& first, const shaderStage_t& second) {
    // The second stage replaces the lightmap whole, with its blend and colours.
    if (first.bundle[0].isLightmap) first = second;
    if (CrossFades(first, second) || CrossFades(second, first)) first.rgbGen = RGBGEN_IDENTITY_LIGHTING;
}

// Two blends that can become one pass: `environment` combines the textures, and `mergedBlend`
// applies the result to the screen. An opaque stage under a filter becomes a modulated pair that
// is itself opaque.
struct MergeRule {
    glStateBits firstBlend;
    glStateBits secondBlend;
    GLenum environment;
    glStateBits mergedBlend;
};

/// The same product as `GSB_BLEND_FILTER`, with the factors on the other side.
constexpr glStateBits MULTIPLY = GSB_SRC_ZERO | GSB_DST_SRC_COLOR;

constexpr MergeRule MERGE_RULES[] = {
    {0, MULTIPLY, GL_MODULATE, 0},
    {0, GSB_BLEND_FILTER, GL_MODULATE, 0},
    {GSB_BLEND_FILTER, GSB_BLEND_FILTER, GL_MODULATE, GSB_BLEND_FILTER},
    {MULTIPLY, GSB_BLEND_FILTER, GL_MODULATE, GSB_BLEND_FILTER},
    {GSB_BLEND_FILTER, MULTIPLY, GL_MODULATE, GSB_BLEND_FILTER},
    {MULTIPLY, MULTIPLY, GL_MODULATE, GSB_BLEND_FILTER},
    {0, GSB_BLEND_ADD, GL_ADD, 0},
    {GSB_BLEND_ADD, GSB_BLEND_ADD, GL_ADD, GSB_BLEND_ADD},
};

/// Constant colours are not compared: a merged stage takes the first's, and scripts are drawn with that in mind.
bool HaveSameColors(const shaderStage_t& a, const shaderStage_t& b) {
    return a.rgbGen == b.rgbGen && a.alphaGen == b.alphaGen && (a.rgbGen != RGBGEN_WAVE || a.rgbWave == b.rgbWave) &&
           (a.alphaGen != ALPHAGEN_WAVE || a.alphaWave == b.alphaWave);
}

bool CanShareAPass(const shaderStage_t& first, const shaderStage_t& second) {
    // On such drivers an image is tied to one texture unit, so two images on the same unit cannot
    // be drawn together.
    if (glConfig.driverType == GLDRIVER_SPLIT_UNITS &&
        first.bundle[0].images[0]->textureUnit == second.bundle[0].images[0]->textureUnit) {
        return false;
    }
    // The stages may differ in blend and depth writing, but a difference in any other bit, such as
    // the alpha test, keeps them apart.
    const bool haveSameTests = ((first.stateBits ^ second.stateBits) & ~(GSB_BLEND_BITS | GSB_DEPTHMASK)) == 0;
    return !first.depthFragment && haveSameTests && HaveSameColors(first, second);
}

/// On success `first` draws both.
bool R_MergeStagePair(shaderStage_t& first, const shaderStage_t& second) {
    const MergeRule* rule = std::ranges::find_if(MERGE_RULES, [&](const MergeRule& candidate) {
        return candidate.firstBlend == first.blend() && candidate.secondBlend == second.blend();
    });
    if (rule == std::end(MERGE_RULES) || !CanShareAPass(first, second)) return false;
    // The second texture is added after the first has been coloured, so a colour other than
    // identity would miss it.
    if (rule->environment == GL_ADD && (!glConfig.textureEnvAddAvailable || first.rgbGen != RGBGEN_IDENTITY))
        return false;

    first.bundle[1] = second.bundle[0];
    // Leaves the surface's own texture in the first bundle and the lightmap in the second.
    if (first.bundle[0].isLightmap) std::swap(first.bundle[0], first.bundle[1]);
    first.bundleMask |= BUNDLE_TEXTURE1;
    first.mtEnv = rule->environment;
    first.stateBits = (first.stateBits & ~GSB_BLEND_BITS) | rule->mergedBlend;
    return true;
}

}  // namespace

void R_CollapseForVertexLight(shader_t& shader) {
    if (shader.sort == SORT_OPAQUE) {
        CollapseOpaque(shader);
    } else {
        // Stages past the second play no part here and are cut off below.
        CollapseBlended(shader.stages[0], shader.stages[1]);
    }
    shader.stages = shader.stages.first(1);
}

void R_DropWhiteBase(shader_t& shader) {
    const shaderStage_t& base = shader.stages[0];
    const bool isWhite = base.bundle[0].images[0] == standardImages.white && base.bundle[0].frameCount < 2 &&
                         base.rgbGen == RGBGEN_IDENTITY && base.alphaGen == ALPHAGEN_SKIP;
    // Multiplying white by a texture gives the texture, so the second stage can stand alone. It
    // must have no state bits beyond the filter blend.
    if (!isWhite || shader.stages[1].stateBits != GSB_BLEND_FILTER) return;
    // The base's depth behaviour carries over. This has to precede the removal, which overwrites
    // what `base` refers to.
    shader.stages[1].stateBits = base.stateBits & (GSB_DEPTHMASK | GSB_NO_DEPTHTEST | GSB_DEPTHFUNC_EQUAL);
    RemoveStage(shader, 0);
}

void R_MergeStages(shader_t& shader) {
    // A merged stage has both bundles full, so the loop moves past it: four stages that pair up
    // become two. Writing `i + 1 <` keeps an empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < shader.stages.size(); ++i) {
        if (!R_MergeStagePair(shader.stages[i], shader.stages[i + 1])) continue;
        RemoveStage(shader, i + 1);
        shader.hasMultitexture = true;
    }
}

/*
 * Works out the colour of each vertex in the batch for one shader stage and leaves it in
 * `tess.stageColors`. GenerateRgb writes all four channels, GenerateAlpha then replaces the alpha
 * or lets it stand, and fog fades the result last. That order must hold, as each step builds on
 * the bytes the one before has left. The inputs are the batch's own vertexes, the current entity,
 * the view and `lightScale`.
 */
#include "renderer/backend/stage/colors.h"

#include "renderer/backend/batch.h"
#include "renderer/backend/stage/fog.h"
#include "renderer/backend/stage/waves.h"
#include "renderer/backend/state.h"
#include "renderer/image/gamma.h"
#include "renderer/world/world.h"

namespace {

constexpr std::size_t ALPHA = 3;

/// Highlights come from this point whatever lights the scene.
constexpr Vec3 SPECULAR_LIGHT_ORIGIN{-960, 1980, 96};

// Limited before the cast, because a float outside the byte's range has no defined result there.
// Fractions are cut off, so 127.5 gives 127.
uint8_t ClampedByte(float value) { return static_cast<uint8_t>(Com_LimitFloat(0, 255, value)); }

uint8_t Inverse(uint8_t channel) { return 255 - channel; }
Rgba Inverse(Rgba color) { return {Inverse(color[0]), Inverse(color[1]), Inverse(color[2]), Inverse(color[3])}; }

/// Dimmed by as much as the display brightens.
Rgba AtIdentityLight(Rgba color, uint8_t alpha) {
    // With an identity light of 0.5, a channel of 200 becomes 100. Alpha is passed in separately,
    // as it is not brightness and must not be dimmed.
    const auto dim = [](uint8_t channel) { return static_cast<uint8_t>(channel * lightScale.identityLight); };
    return {dim(color[0]), dim(color[1]), dim(color[2]), alpha};
}

// Gives an opaque grey. Noise is used as it comes, while the other wave forms are scaled by the
// identity light. A glow of 0.5 gives a grey of 127.
Rgba WaveColor(const shaderWave_t& wave) {
    const float glow =
        wave.func == WAVE_NOISE
            ? wave.base + R_Noise4(0, 0, 0, (wave.phase + tess.shaderTime) * wave.frequency) * wave.amplitude
            : RB_EvalWave(wave) * lightScale.identityLight;
    const uint8_t grey = ClampedByte(glow * 255);
    return {grey, grey, grey, 255};
}

void LightDiffusely(std::span<Rgba> colors, const sceneEntity_t& entity) {
    // Copies, which the compiler need not reload after each byte that is written.
    const Vec3 direction = entity.lightDirection;
    const Vec3 ambient = entity.ambientLight;
    const Vec3 directed = entity.directedLight;
    const Rgba unlit = entity.ambientLightBytes;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // The normals and the entity's light direction must be in the same frame for this to be
        // the cosine between them.
        const float facing = Dot(tess.normal[i], direction);
        // An ambient 50 and a directed 200 at a facing of 0.5 make 150.
        const Vec3 light = ambient + facing * directed;
        // A vertex that is turned away from the light gets the ambient bytes as the entity has
        // them ready.
        colors[i] = facing > 0 ? Rgba{ClampedByte(light.x), ClampedByte(light.y), ClampedByte(light.z), 255} : unlit;
    }
}

uint8_t SpecularAlpha(Vec3 position, Vec3 normal) {
    const Vec3 toLight = NormalizedFast(SPECULAR_LIGHT_ORIGIN - position);
    const Vec3 toViewer = backEnd.orientation.viewerOrigin - position;
    // `toViewer` is not of unit length, so the product is divided by its length afterwards.
    const float shine = Dot(Reflected(toLight, normal), toViewer) * Zx_InvSqrtFast(LengthSquared(toViewer));
    // The fourth power would make a negative shine positive and light up the far side, so that
    // case is taken out first. It also keeps highlights small: a shine of 0.5 yields an alpha of
    // only 15.
    return shine < 0 ? 0 : ClampedByte((shine * shine) * (shine * shine) * 255);
}

/// The vertex is taken as it is, even when it is in an entity's frame.
uint8_t PortalAlpha(Vec3 position) {
    // Clear at the viewer and opaque from `portalRange` on. With a range of 256, a vertex 64 away
    // gets 63.
    return ClampedByte(Distance(position, backEnd.view.camera.origin) / tess.shader->portalRange * 255);
}

void GenerateRgb(std::span<Rgba> colors, const shaderStage_t& stage) {
    const auto fill = [colors](Rgba color) { std::ranges::fill(colors, color); };
    const auto each = [colors](auto colorOf) {
        // Hands over the vertex's own colour and also what `stageColors` holds so far, which some
        // cases keep in part.
        for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = colorOf(tess.vertexColors[i], colors[i]);
    };
    const auto light = static_cast<uint8_t>(lightScale.identityLightByte);

    switch (stage.rgbGen) {
        case RGBGEN_IDENTITY: return fill(OPAQUE_WHITE);
        case RGBGEN_NONE:
        // The alpha is dimmed here along with the colour, and stays so unless the stage generates
        // its own.
        case RGBGEN_IDENTITY_LIGHTING: return fill({light, light, light, light});
        case RGBGEN_ENTITY: return fill(backEnd.entity->ref.shaderColor);
        case RGBGEN_ONE_MINUS_ENTITY: return fill(Inverse(backEnd.entity->ref.shaderColor));
        case RGBGEN_WAVE: return fill(WaveColor(stage.rgbWave));
        case RGBGEN_FOG: return fill(RB_BatchFog().colorBytes);
        case RGBGEN_CONST: return fill(stage.constantColor);
        case RGBGEN_LIGHTING_DIFFUSE: return LightDiffusely(colors, *backEnd.entity);
        case RGBGEN_EXACT_VERTEX: return each([](Rgba own, Rgba /*before*/) { return own; });
        case RGBGEN_VERTEX: return each([](Rgba own, Rgba /*before*/) { return AtIdentityLight(own, own[ALPHA]); });
        case RGBGEN_ONE_MINUS_VERTEX:
            // Only the colour is inverted. The alpha is the one already in `stageColors`, left
            // from before this stage.
            return each([](Rgba own, Rgba before) { return AtIdentityLight(Inverse(own), before[ALPHA]); });
    }
}

void GenerateAlpha(std::span<Rgba> colors, const shaderStage_t& stage) {
    const auto each = [colors](auto alphaOf) {
        for (std::size_t i = 0; i < colors.size(); ++i) colors[i][ALPHA] = alphaOf(i);
    };
    const auto fill = [each](uint8_t alpha) { each([alpha](std::size_t) { return alpha; }); };

    switch (stage.alphaGen) {
        // Keeps the alpha that GenerateRgb wrote, such as 255 from diffuse lighting or the
        // vertex's own from RGBGEN_VERTEX.
        case ALPHAGEN_SKIP: return;
        case ALPHAGEN_IDENTITY:
            // In the one case that is passed over, vertex colours at an identity light of 1, the
            // vertex's own alpha stays instead of 255.
            if (stage.rgbGen != RGBGEN_VERTEX || lightScale.identityLight != 1) fill(255);
            return;
        case ALPHAGEN_ENTITY: return fill(backEnd.entity->ref.shaderColor[ALPHA]);
        case ALPHAGEN_ONE_MINUS_ENTITY: return fill(Inverse(backEnd.entity->ref.shaderColor[ALPHA]));
        // Unlike the grey of WaveColor, this is not scaled by the identity light.
        case ALPHAGEN_WAVE: return fill(ClampedByte(RB_EvalWave(stage.alphaWave) * 255));
        case ALPHAGEN_CONST: return fill(stage.constantColor[ALPHA]);
        case ALPHAGEN_VERTEX: return each([](std::size_t i) { return tess.vertexColors[i][ALPHA]; });
        case ALPHAGEN_ONE_MINUS_VERTEX: return each([](std::size_t i) { return Inverse(tess.vertexColors[i][ALPHA]); });
        case ALPHAGEN_LIGHTING_SPECULAR:
            return each([](std::size_t i) { return SpecularAlpha(tess.xyz[i], tess.normal[i]); });
        case ALPHAGEN_PORTAL: return each([](std::size_t i) { return PortalAlpha(tess.xyz[i]); });
    }
}

}  // namespace

void RB_ComputeStageColors(const shaderStage_t& stage) {
    // Only the part that the batch's vertexes use, so the loops above can index the other vertex
    // arrays by the same number.
    const std::span<Rgba> colors = tess.used(tess.stageColors);
    GenerateRgb(colors, stage);
    GenerateAlpha(colors, stage);
    // A fog number of 0 means the batch lies in no fog. The fade comes last because it works on
    // the finished colour and alpha.
    if (tess.fogNum != 0) RB_FogFade(colors, stage.fogAdjust);
}

/*
 * Runs the deforms of the batch's shader, in order, over the shared `tess` arrays. They work in
 * place, so a later deform starts from the positions and normals that an earlier one left. Waves
 * and bulges push vertexes along their normals, a move shifts the whole batch alike, and sprites,
 * shadows and texts are handed on to their own functions.
 */
#include "renderer/backend/stage/deforms.h"

#include <numbers>

#include "renderer/backend/batch.h"
#include "renderer/backend/stage/billboards.h"
#include "renderer/backend/stage/waves.h"
#include "renderer/backend/state.h"
#include "renderer/effects/shadows.h"

namespace {

/// Keeps vertexes at whole coordinates off the noise's lattice.
constexpr float NOISE_SCALE = 0.98f;
/// Each axis of a normal takes its noise this far from the last one's.
constexpr float NOISE_AXIS_OFFSET = 100;

// `distanceOf` sees the vertex's position before it moves. The normals are left as they were, even
// where the surface now bends.
void MoveAlongNormals(auto distanceOf) {
    for (int i = 0; i < tess.numVertexes; ++i) tess.xyz[i] += distanceOf(i) * tess.normal[i];
}

void DeformByWave(const vertexDeform_t& deform) {
    const shaderWave_t& wave = deform.wave;
    const WaveformTable& table = TableForFunc(wave.func);
    const double now = RB_WaveTurns(wave);
    // With frequency 0 the position drops out, so the whole batch moves by one distance: a sine of
    // phase 0.25, amplitude 4 and base 0 pushes every vertex out by 4.
    const float spread = wave.frequency == 0 ? 0 : deform.spread;
    MoveAlongNormals([&](int i) {
        const Vec3 at = tess.xyz[i];
        return RB_SampleWave(table, (at.x + at.y + at.z) * spread + now) * wave.amplitude + wave.base;
    });
}

void DeformNormals(const shaderWave_t& wave) {
    const double now = tess.shaderTime * wave.frequency;
    for (int i = 0; i < tess.numVertexes; ++i) {
        const Vec3 at = NOISE_SCALE * tess.xyz[i];
        const auto noise = [&](float axis) { return R_Noise4(at.x + axis * NOISE_AXIS_OFFSET, at.y, at.z, now); };
        tess.normal[i] = NormalizedFast(tess.normal[i] + wave.amplitude * Vec3{noise(0), noise(1), noise(2)});
    }
}

void DeformByBulge(const vertexDeform_t& deform) {
    const double now = backEnd.scene.time * 0.001 * deform.bulgeSpeed;
    MoveAlongNormals([&](int i) {
        // A bulge travels along the texture's s. The angle is in radians, while RB_SampleWave
        // counts in turns, hence the division by 2 pi.
        const double radians = tess.texCoords[TEXCOORDS_TEXTURE][i][0] * deform.bulgeWidth + now;
        return RB_SampleWave(waveformTables.waveSin, radians / (2 * std::numbers::pi)) * deform.bulgeHeight;
    });
}

void DeformByMove(const vertexDeform_t& deform) {
    const Vec3 offset = RB_EvalWave(deform.wave) * deform.moveVector;
    for (Vec3& position : tess.used(tess.xyz)) position += offset;
}

void Apply(const vertexDeform_t& deform) {
    switch (deform.kind) {
        case DEFORMV_NONE: return;
        case DEFORMV_WAVE: return DeformByWave(deform);
        case DEFORMV_NORMALS: return DeformNormals(deform.wave);
        case DEFORMV_BULGE: return DeformByBulge(deform);
        case DEFORMV_MOVE: return DeformByMove(deform);
        case DEFORMV_PROJECTION_SHADOW: return RB_DeformProjectionShadow();
        case DEFORMV_AUTOSPRITE: return RB_DeformAutosprite();
        case DEFORMV_AUTOSPRITE2: return RB_DeformAutosprite2();
        // Kinds not named above are taken as texts, numbered from DEFORMV_TEXT0: DEFORMV_TEXT0 + 2
        // draws `text[2]`.
        default: return RB_DeformText(backEnd.scene.text[deform.kind - DEFORMV_TEXT0]);
    }
}

}  // namespace

void RB_DeformBatch() {
    for (const vertexDeform_t& deform : std::span(tess.shader->deforms).first(tess.shader->deformCount)) Apply(deform);
}

/*
 * Turns vertex positions into fog image coordinates, where s grows with the distance ahead of the
 * eye and t tells how much of the line of sight is in the fog. RB_FogProgramParams expresses both
 * as planes in the current entity's frame, so that a vertex needs no transform of its own.
 * RB_FogTexCoords and RB_FogFade both evaluate them through FogCoord, so a fog pass and faded
 * stage colours agree.
 */
#include "renderer/backend/stage/fog.h"

#include "renderer/backend/batch.h"
#include "renderer/backend/state.h"
#include "renderer/image/fog.h"
#include "renderer/world/world.h"

namespace {

// The fog image is clear along its first column and row, and these are the centres of its edge texels.
constexpr float NEAREST_S = 1.0f / 512;
constexpr float OUTSIDE_T = 1.0f / 32;
constexpr float INSIDE_T = 31.0f / 32;

Vec4 PlaneOf(Vec3 normal, float offset) { return {normal.x, normal.y, normal.z, offset}; }
float Evaluate(const Vec4& plane, Vec3 point) { return Dot(point, {plane[0], plane[1], plane[2]}) + plane[3]; }

/// From outside, only the part of the line of sight that runs below the surface is foggy.
TexCoord FogCoord(const fogProgramParams_t& fog, Vec3 point) {
    const float s = Evaluate(fog.distanceVector, point);
    const float depth = Evaluate(fog.depthVector, point);
    if (!fog.eyeOutside) return {s, depth < 0 ? OUTSIDE_T : INSIDE_T};
    // With the eye outside, `eyeT` is below 0 and the divisor stays positive. For `eyeT` -3 and
    // depth 1, a quarter of the line is in the fog, so t is 1/32 + 30/32 * 1/4, about 0.27.
    return {s, depth < 1 ? OUTSIDE_T : OUTSIDE_T + (INSIDE_T - OUTSIDE_T) * depth / (depth - fog.eyeT)};
}

}  // namespace

const worldFog_t& RB_BatchFog() { return R_World()->fogs[tess.fogNum]; }

fogProgramParams_t RB_FogProgramParams() {
    const worldFog_t& fog = RB_BatchFog();
    const viewOrientation_t& frame = backEnd.orientation;
    const viewOrientation_t& camera = backEnd.view.camera;
    // The third row of the column-major matrix. The eye looks down its negative z, so the negated
    // row points forwards in the entity's frame.
    const Vec3 forward = -Vec3{frame.modelView[2], frame.modelView[6], frame.modelView[10]};
    const float originAhead = Dot(frame.origin - camera.origin, camera.axis[0]);

    fogProgramParams_t params;
    params.fogColor = &fog.color;
    params.distanceVector = PlaneOf(forward * fog.fogTexScale, originAhead * fog.fogTexScale + NEAREST_S);
    // Without a plane the depth vector stays zero and the eye counts as inside, so FogCoord gives
    // INSIDE_T everywhere.
    if (fog.hasPlane) {
        const Vec3 inwards{fog.plane[0], fog.plane[1], fog.plane[2]};
        params.depthVector = PlaneOf(RB_ToEntitySpace(inwards), Dot(frame.origin, inwards) - fog.plane[3]);
        params.eyeT = Evaluate(params.depthVector, frame.viewerOrigin);
        params.eyeOutside = params.eyeT < 0;
    }
    return params;
}

void RB_FogTexCoords(std::span<TexCoord> out) {
    const fogProgramParams_t fog = RB_FogProgramParams();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = FogCoord(fog, tess.xyz[i]);
}

void RB_FogFade(std::span<Rgba> colors, fogAdjust_t channels) {
    if (channels == FOGADJ_NONE) return;
    const std::size_t first = channels == FOGADJ_ALPHA ? 3 : 0;
    const std::size_t end = channels == FOGADJ_RGB ? 3 : 4;
    const fogProgramParams_t fog = RB_FogProgramParams();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const auto [s, t] = FogCoord(fog, tess.xyz[i]);
        const float clearness = 1 - R_FogDensityAt(s, t);
        for (std::size_t channel = first; channel < end; ++channel) {
            // The fraction is cut off: 201 at clearness 0.5 becomes 100.
            colors[i][channel] = static_cast<uint8_t>(static_cast<float>(colors[i][channel]) * clearness);
        }
    }
}

// Adding an MD3 model's surface to the batch, on its way from one frame to the next.

#include "renderer/model/md3.h"

#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/tessellate.h"
#include "renderer/waveforms.h"

namespace {

// Still in the file's whole-number units; the callers apply MD3_XYZ_SCALE.
Vec3 Position(const Md3Vertex& vertex) {
    return {static_cast<float>(vertex.xyz[0]), static_cast<float>(vertex.xyz[1]), static_cast<float>(vertex.xyz[2])};
}

Vec3 Normal(const Md3Vertex& vertex) { return R_UnpackDirection(vertex.polarAngle, vertex.azimuth); }

// Writes straight into the batch's arrays from `at` on. Neither this nor the blend advances the
// vertex count, which the caller does once at the end.
void StoreFrame(int at, std::span<const Md3Vertex> frame) {
    for (const Md3Vertex& vertex : frame) {
        tess.xyz[at] = MD3_XYZ_SCALE * Position(vertex);
        tess.normal[at++] = Normal(vertex);
    }
}

void StoreBlend(int at, std::span<const Md3Vertex> frame, std::span<const Md3Vertex> oldFrame, float backLerp) {
    const float frontLerp = 1 - backLerp;
    // The scale is folded into the weights once. A `backLerp` of 0.25 takes three quarters of the
    // new frame and one quarter of the old.
    const float scale = MD3_XYZ_SCALE * frontLerp;
    const float oldScale = MD3_XYZ_SCALE * backLerp;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        tess.xyz[at] = scale * Position(frame[i]) + oldScale * Position(oldFrame[i]);
        // A blend of two unit normals is shorter than one: halves of two at right angles give
        // about 0.71.
        tess.normal[at++] = NormalizedFast(frontLerp * Normal(frame[i]) + backLerp * Normal(oldFrame[i]));
    }
}

}  // namespace

void RB_TessMD3(const Surface& surface) {
    const auto& mesh = static_cast<const Md3Surface&>(surface);
    const refEntity_t& entity = backEnd.entity->ref;
    const int count = mesh.numVerts();
    RB_CheckOverflow(count, static_cast<int>(mesh.indexes.size()));
    tess.addIndexes(mesh.indexes);

    // Read only after the overflow check, which may have emptied the batch and moved the place to
    // write.
    const int first = tess.numVertexes;
    if (entity.oldFrame == entity.frame || entity.backLerp == 0) {
        StoreFrame(first, mesh.vertsOfFrame(entity.frame));
    } else {
        StoreBlend(first, mesh.vertsOfFrame(entity.frame), mesh.vertsOfFrame(entity.oldFrame), entity.backLerp);
    }
    std::ranges::copy(mesh.st, tess.texCoords[TEXCOORDS_TEXTURE].begin() + first);
    // The model brings no lightmap coordinates or colours, so these are overwritten lest values of
    // earlier batches remain.
    std::fill_n(tess.texCoords[TEXCOORDS_LIGHTMAP].begin() + first, count, TexCoord{});
    std::fill_n(tess.vertexColors.begin() + first, count, OPAQUE_WHITE);
    tess.numVertexes += count;
}

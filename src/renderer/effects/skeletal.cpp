// Posing the surfaces of skeletal models into the batch. Their vertexes stay in the model's space.

#include "renderer/effects/skeletal.h"

#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/tessellate.h"
#include "renderer/model/iqm.h"
#include "renderer/model/mdr.h"

namespace {

/// The frame numbers wrapped into the model's, which may have none.
int WrappedFrame(int frame, int count) { return count > 0 ? ((frame % count) + count) % count : 0; }

// The model's indexes count from its own first vertex, so each is rebased from the surface's first
// vertex to the next free one in the batch. With 100 vertexes in the batch and a surface starting
// at vertex 40, index 42 becomes 102. This must run before tess.numVertexes moves on.
void AddTriangles(std::span<const uint32_t> indexes, uint32_t firstVertex) {
    const uint32_t base = tess.numVertexes;
    for (const uint32_t index : indexes) tess.indexes[tess.numIndexes++] = base + index - firstVertex;
}

// Too large for the stack of every thread.
std::array<BoneMatrix, SHADER_MAX_VERTEXES> influenceMoves;
// One entry per influence, parallel to influenceMoves. RB_TessIQM overwrites both arrays, so their
// contents hold only within one call.
std::array<BoneMatrix, SHADER_MAX_VERTEXES> influenceTurns;

}  // namespace

void RB_TessMDR(const Surface& surface) {
    const auto& mesh = static_cast<const MdrSurface&>(surface);
    const MdrModel& model = *mesh.model;
    const refEntity_t& entity = backEnd.entity->ref;
    const int frame = WrappedFrame(entity.frame, static_cast<int>(model.frames.size()));
    const int oldFrame = WrappedFrame(entity.oldFrame, static_cast<int>(model.frames.size()));
    // The frames are compared after wrapping: in a model of 10 frames, frame 12 and old frame 2
    // are both frame 2, and nothing is blended.
    const float backLerp = frame != oldFrame ? entity.backLerp : 0;

    const int count = static_cast<int>(mesh.verts.size());
    RB_CheckOverflow(count, static_cast<int>(mesh.indexes.size()));
    tess.addIndexes(mesh.indexes);

    // The array has room for the largest skeleton, but the vertexes see only the model's own
    // numBones entries.
    std::array<BoneMatrix, MDR_BONE_LIMIT> bones;
    R_MDRPoseBones(model, frame, oldFrame, backLerp, bones);
    const std::span<const BoneMatrix> posed(bones.data(), model.numBones);
    for (const MdrVertex& vertex : mesh.verts) {
        const int at = tess.numVertexes++;
        tess.xyz[at] = R_MDRVertexPosition(vertex, posed);
        if (tess.copyNormals) tess.normal[at] = R_MDRVertexNormal(vertex, posed);
        tess.texCoords[TEXCOORDS_TEXTURE][at] = vertex.texCoords;
        tess.texCoords[TEXCOORDS_LIGHTMAP][at] = {};
        tess.vertexColors[at] = OPAQUE_WHITE;
    }
}

// Copies the surface's stretch of the model-wide arrays to the end of the batch, posing positions
// and normals on the way. tess.numVertexes stays unchanged until the end, because both the rebased
// indexes and `first` are taken from its old value.
void RB_TessIQM(const Surface& surface) {
    const auto& mesh = static_cast<const iqmSurface_t&>(surface);
    const iqmModel_t& model = *mesh.model;
    const refEntity_t& entity = backEnd.entity->ref;
    const int frame = WrappedFrame(entity.frame, model.num_frames);
    const int oldFrame = WrappedFrame(entity.oldFrame, model.num_frames);
    RB_CheckOverflow(mesh.num_vertexes, 3 * mesh.num_triangles);
    const auto firstIndex = 3 * static_cast<std::size_t>(mesh.first_triangle);
    AddTriangles(model.triangles.subspan(firstIndex, 3 * static_cast<std::size_t>(mesh.num_triangles)),
                 mesh.first_vertex);

    const int first = tess.numVertexes;
    const std::size_t from = mesh.first_vertex;
    const std::size_t count = mesh.num_vertexes;
    if (model.numJoints() > 0) {
        std::array<BoneMatrix, IQM_JOINT_LIMIT> poseMats;
        R_IQMComputePoseMats(model, frame, oldFrame, entity.backLerp, poseMats);
        auto& moves = influenceMoves;
        auto& turns = influenceTurns;
        // A matrix pair is built once per influence, not once per vertex, since many vertexes can
        // share one. The numbers in mesh.vertexInfluence count from the surface's first influence,
        // as `i` does here, while model.influences needs mesh.first_influence added.
        for (int i = 0; i < mesh.num_influences; ++i) {
            moves[i] = R_IQMInfluenceMatrix(model.influences[mesh.first_influence + i], poseMats);
            turns[i] = R_IQMNormalMatrix(moves[i]);
        }
        for (std::size_t v = 0; v < count; ++v) {
            const uint16_t influence = mesh.vertexInfluence[v];
            tess.xyz[first + v] = moves[influence].transform(model.positions[from + v]);
            tess.normal[first + v] = turns[influence].rotate(model.normals[from + v]);
        }
    } else {
        for (std::size_t v = 0; v < count; ++v) {
            tess.xyz[first + v] = model.positions[from + v];
            tess.normal[first + v] = model.normals[from + v];
        }
    }
    std::copy_n(model.texcoords.begin() + from, count, tess.texCoords[TEXCOORDS_TEXTURE].begin() + first);
    std::fill_n(tess.texCoords[TEXCOORDS_LIGHTMAP].begin() + first, count, TexCoord{});
    // Colours are optional in the model. Without them the vertexes get default values, so none
    // left by an earlier batch show through.
    if (model.colors.empty()) {
        std::fill_n(tess.vertexColors.begin() + first, count, Rgba{});
    } else {
        std::copy_n(model.colors.begin() + from, count, tess.vertexColors.begin() + first);
    }
    tess.numVertexes += mesh.num_vertexes;
}

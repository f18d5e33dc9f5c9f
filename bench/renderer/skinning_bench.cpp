// Posing one surface of a skeletal model into the batch, by its number of vertexes. The time should grow with them
// in a straight line: the per-vertex rate printed for each size should stay the same.

#include <benchmark/benchmark.h>

#include <vector>

#include "renderer/backend/batch.h"
#include "renderer/backend/state.h"
#include "renderer/effects/skeletal.h"
#include "renderer/model/iqm.h"
#include "renderer/model/mdr.h"

namespace {

constexpr int FRAMES = 2;
constexpr int BONES = 32;

// A turn about the z axis in the first three columns, with the origin as the fourth.
BoneMatrix Turned(float angle, Vec3 origin) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {{{{c, -s, 0, origin.x}, {s, c, 0, origin.y}, {0, 0, 1, origin.z}}}};
}

/// Every vertex hangs from two bones; the triangles run along the vertexes.
struct MdrMesh {
    // Needs at least three vertexes, as a strip of n has n - 2 triangles. 100 vertexes give 200
    // weights and 98 triangles, or 294 indexes.
    explicit MdrMesh(int vertexes) : weights(2 * vertexes), verts(vertexes), indexes(3 * (vertexes - 2)) {
        for (int frame = 0; frame < FRAMES; ++frame) {
            frames.push_back({{Splat(-64), Splat(64)}, {}, 100});
            // Bones lie frame after frame, so bone 1 of frame 1 is element 33.
            for (int bone = 0; bone < BONES; ++bone) bones.push_back(Turned(0.1f * bone + frame, {1, 2, 3}));
        }
        for (int v = 0; v < vertexes; ++v) {
            // The two weights add up to 1, and the bone numbers wrap at 32: vertex 30 hangs from
            // bones 30 and 5.
            weights[2 * v] = {v % BONES, 0.75f, {static_cast<float>(v), 1, 2}};
            weights[2 * v + 1] = {(v + 7) % BONES, 0.25f, {2, static_cast<float>(v), 1}};
            // Each vertex views its own pair in `weights`. That vector got its full size in the
            // initializer list and must not grow afterwards, or the views would dangle.
            verts[v] = {{0, 0, 1}, {0, 0}, std::span(weights).subspan(2 * v, 2)};
        }
        // Triangle t joins vertexes t, t + 1 and t + 2, so the last index is the last vertex.
        for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint32_t>(i / 3 + i % 3);
        model.frames = frames;
        model.numBones = BONES;
        model.bones = bones;
        surface.verts = verts;
        surface.indexes = indexes;
        // Points to a member of this very object, so a copied mesh would still refer to the model
        // of the one it came from.
        surface.model = &model;
    }

    std::vector<ModelFrame> frames;
    std::vector<BoneMatrix> bones;
    std::vector<MdrWeight> weights;
    std::vector<MdrVertex> verts;
    std::vector<uint32_t> indexes;
    MdrModel model;
    MdrSurface surface;
};

/// Joints in a chain; every vertex a blend of its own.
struct IqmMesh {
    explicit IqmMesh(int vertexes)
        : positions(vertexes, Vec3{1, 2, 3}),
          normals(vertexes, Vec3{0, 0, 1}),
          texCoords(vertexes),
          influences(vertexes),
          vertexInfluence(vertexes),
          triangles(3 * (vertexes - 2)) {
        for (int joint = 0; joint < BONES; ++joint) {
            // The root gets -1 for no parent, and every other joint hangs from the one before it,
            // so parents come before their children.
            parents.push_back(joint - 1);
            mats.push_back(Turned(0.1f * joint, {1, 0, 0}));
            inverses.push_back(Turned(-0.1f * joint, {-1, 0, 0}));
        }
        for (int frame = 0; frame < FRAMES; ++frame) {
            for (int joint = 0; joint < BONES; ++joint) poses.push_back({{1, 0, 0}, {0, 0, 0.1f * frame, 1}, Splat(1)});
        }
        for (int v = 0; v < vertexes; ++v) {
            const auto joint = static_cast<uint8_t>(v % BONES);
            // Joint numbers wrap, so vertex 31 blends joints 31 and 0. The first weight grows with
            // the vertex, 0.5 at vertex 0 and 0.51 at vertex 100, which makes the influences
            // differ.
            influences[v] = {{joint, static_cast<uint8_t>((joint + 1) % BONES), 0, 0},
                             {0.5f + 0.0001f * static_cast<float>(v), 0.5f, 0, 0}};
            // One influence for each vertex and none shared, so the number of blends grows along
            // with the vertexes.
            vertexInfluence[v] = static_cast<uint16_t>(v);
        }
        for (std::size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<uint32_t>(i / 3 + i % 3);
        model.num_frames = FRAMES;
        model.triangles = triangles;
        model.positions = positions;
        model.normals = normals;
        model.texcoords = texCoords;
        model.influences = influences;
        // The vectors are handed to the model only now that they are complete, as the loops above
        // grow some of them with push_back.
        model.jointParents = parents;
        model.jointMats = mats;
        model.jointInvMats = inverses;
        model.poses = poses;
        surface.model = &model;
        surface.num_vertexes = vertexes;
        surface.num_triangles = vertexes - 2;
        surface.num_influences = vertexes;
        surface.vertexInfluence = vertexInfluence;
    }

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<TexCoord> texCoords;
    std::vector<IqmInfluence> influences;
    std::vector<uint16_t> vertexInfluence;
    std::vector<uint32_t> triangles;
    std::vector<int32_t> parents;
    std::vector<BoneMatrix> mats;
    std::vector<BoneMatrix> inverses;
    std::vector<IqmPose> poses;
    iqmModel_t model;
    iqmSurface_t surface;
};

template <typename Mesh>
void Skin(benchmark::State& state, void (*tessellate)(const Surface&)) {
    const auto vertexes = static_cast<int>(state.range(0));
    const Mesh mesh(vertexes);
    sceneEntity_t entity;
    entity.ref.frame = 1;
    entity.ref.oldFrame = 0;
    // A fraction between two different frames, so that the poses really have to be blended.
    entity.ref.backLerp = 0.3f;
    backEnd.entity = &entity;
    tess.copyNormals = true;
    for (auto _ : state) {
        // Empties the batch, so that each surface starts at vertex 0. Without it the vertexes
        // would pile up, and the last one would not be at vertexes - 1, where it is read below.
        tess.clear();
        tessellate(mesh.surface);
        benchmark::DoNotOptimize(tess.xyz[vertexes - 1]);
    }
    // backEnd outlives this function but `entity` does not, so the pointer to it must not stay in
    // place.
    backEnd.makeWorldCurrent();
    state.SetItemsProcessed(state.iterations() * vertexes);
}

void BM_SkinMdr(benchmark::State& state) { Skin<MdrMesh>(state, RB_TessMDR); }
void BM_SkinIqm(benchmark::State& state) { Skin<IqmMesh>(state, RB_TessIQM); }

}  // namespace

// The sizes between the ends are powers of two, not doublings of 100: the runs are 100, 128, 256,
// 512 and 800.
BENCHMARK(BM_SkinMdr)->RangeMultiplier(2)->Range(100, 800);
BENCHMARK(BM_SkinIqm)->RangeMultiplier(2)->Range(100, 800);

// Shadows of models: the volume that a batch sweeps away from the light, counted in the stencil buffer and then
// darkened; or the model flattened onto the plane under it.

#include "renderer/effects/shadows.h"

#include "renderer/backend/draw.h"
#include "renderer/backend/state.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/state_cache.h"
#include "renderer/scene/dlight.h"
#include "renderer/scene/lighting.h"
#include "renderer/variables.h"

namespace {

// Turns the current batch into a shadow in one of two ways. RB_DrawShadowVolume adds a second copy
// of the vertexes pushed away from the light, replaces the indexes with the sides between the
// copies and counts those sides in the stencil buffer. It sets backEnd.shadowsDrawn, on which
// RB_FinishShadows later darkens the counted pixels with one quad. RB_DeformProjectionShadow
// instead moves the vertexes in place onto the ground plane. Both overwrite batch data in tess.
constexpr int MAX_EDGE_DEFS = 32;
constexpr int MIN_STENCIL_BITS = 4;
constexpr float EXTRUSION = 512;
constexpr float STEEPEST_LIGHT = 0.1f;  // Of the direction's height; a steeper light is shortened to it.
// A multiple of 6, so the limit falls on whole quads: 999 of them.
constexpr int VOLUME_INDEX_LIMIT = 5994;
constexpr float LOWEST_GROUND_LIGHT = 0.5f;

struct EdgeDef {
    uint32_t to;
    bool facing;
};

// Directed edges, filed under the vertex they start from.
struct EdgeTable {
    std::array<std::array<EdgeDef, MAX_EDGE_DEFS>, SHADER_MAX_VERTEXES> edges;
    std::array<int, SHADER_MAX_VERTEXES> counts;

    void add(uint32_t from, uint32_t to, bool facing) {
        int& count = counts[from];
        // Further edges from a full vertex are dropped, which keeps the write inside the array.
        if (count == MAX_EDGE_DEFS) return;
        edges[from][count++] = {to, facing};
    }

    bool hasFacing(uint32_t from, uint32_t to) const {
        for (int i = 0; i < counts[from]; ++i) {
            if (edges[from][i].to == to && edges[from][i].facing) return true;
        }
        return false;
    }
};
EdgeTable edgeTable;

/// The current entity's light, which its stencil shadow may take from a light of its own.
Vec3 ShadowLightDirection() {
    const sceneEntity_t& entity = *backEnd.entity;
    const bool ownShadowLight = R_DlightMode() == DLIGHTS_PER_PIXEL_MODELS && cg_shadows->integer == SHADOWS_STENCIL;
    return ownShadowLight ? entity.shadowLightDirection : entity.lightDirection;
}

void ExtrudeVertexes(Vec3 light) {
    const int n = tess.numVertexes;
    // The light vector points towards the light, hence the minus. The far copy of vertex i lands
    // at n + i, so tess.xyz must have room for twice the batch.
    for (int i = 0; i < n; ++i) tess.xyz[n + i] = tess.xyz[i] - EXTRUSION * light;
}

void RecordEdges(Vec3 light) {
    // Only the counts in use are reset; old edges beyond a count are never read.
    std::fill_n(edgeTable.counts.begin(), tess.numVertexes, 0);
    const std::span<const uint32_t> indexes = tess.usedIndexes();
    for (std::size_t i = 0; i + 2 < indexes.size(); i += 3) {
        const uint32_t a = indexes[i];
        const uint32_t b = indexes[i + 1];
        const uint32_t c = indexes[i + 2];
        // A triangle without area gives 0 and so counts as not facing the light.
        const bool facing = Dot(Cross(tess.xyz[b] - tess.xyz[a], tess.xyz[c] - tess.xyz[a]), light) > 0;
        edgeTable.add(a, b, facing);
        edgeTable.add(b, c, facing);
        edgeTable.add(c, a, facing);
    }
}

/// The sides of the volume, along the edges of lit triangles that no other lit triangle shares.
void BuildSilhouette() {
    const auto n = static_cast<uint32_t>(tess.numVertexes);
    int count = 0;
    for (uint32_t j = 0; j < n; ++j) {
        for (int k = 0; k < edgeTable.counts[j]; ++k) {
            const EdgeDef& edge = edgeTable.edges[j][k];
            // Neighbours with the same winding run along a shared edge in opposite directions.
            // With (0,1,2) and (2,1,3) both lit, 1-2 and 2-1 cancel out, and the outline 0-1, 1-3,
            // 3-2, 2-0 remains.
            if (!edge.facing || edgeTable.hasFacing(edge.to, j)) continue;
            if (count + 6 > VOLUME_INDEX_LIMIT) {
                tess.numIndexes = count;
                return;
            }
            const uint32_t e = edge.to;
            // Two triangles join the near edge to its far copy. This overwrites the batch's own
            // indexes, so RecordEdges must have read them already.
            for (const uint32_t index : {j, j + n, e, e, j + n, e + n}) tess.indexes[count++] = index;
        }
    }
    tess.numIndexes = count;
}

void DrawVolume() {
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, 0);
    RB_UseBatchPositions();
    const auto locked = RB_LockArrays(2 * tess.numVertexes);
    gl.Disable(GL_TEXTURE_2D);
    GL_State(GSB_SRC_ONE | GSB_DST_ZERO);
    gl.Color4f(0.2f, 0.2f, 0.2f, 1);

    std::array<GLboolean, 4> mask{};
    // Saved because colour writes are off while counting, and the mask in force before must come
    // back.
    gl.GetBooleanv(GL_COLOR_WRITEMASK, mask.data());
    gl.ColorMask(0, 0, 0, 0);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_ALWAYS, 1, 255);
    GL_SetCullMode(CULL_BACK);
    // Sides passing the depth test count up here, and the opposite faces count down below. A
    // surface inside the volume keeps 1, one behind it returns to 0. Counting up goes first
    // because GL_DECR stops at 0 and would lose counts.
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    RB_DrawBatchTriangles();
    GL_SetCullMode(CULL_FRONT);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    RB_DrawBatchTriangles();
    gl.ColorMask(mask[0], mask[1], mask[2], mask[3]);
    gl.Enable(GL_TEXTURE_2D);
}

constexpr std::array<Vec3, 4> DARKENING_QUAD{{{-100, 100, -10}, {100, 100, -10}, {-100, -100, -10}, {100, -100, -10}}};

}  // namespace

void RB_DrawShadowVolume() {
    if (glConfig.stencilBits < MIN_STENCIL_BITS) return;
    Vec3 light = ShadowLightDirection();
    // Shortens the whole vector, keeping its direction: (0.6, 0, 0.8) becomes (0.075, 0, 0.1). The
    // volume thus reaches down at most 51.2 units.
    if (light.z > STEEPEST_LIGHT) light *= STEEPEST_LIGHT / light.z;
    ExtrudeVertexes(light);
    RecordEdges(light);
    BuildSilhouette();
    if (tess.numIndexes > 0) DrawVolume();
    // The indexes now describe the volume, so nothing may draw them as the model.
    tess.numIndexes = 0;
    backEnd.shadowsDrawn = true;
}

void RB_FinishShadows() {
    if (!backEnd.shadowsDrawn) return;
    backEnd.shadowsDrawn = false;
    if (cg_shadows->integer != SHADOWS_STENCIL || glConfig.stencilBits < MIN_STENCIL_BITS) return;

    gl.Enable(GL_STENCIL_TEST);
    // Any count but 0 darkens the pixel, and only once, however many volumes overlap there.
    gl.StencilFunc(GL_NOTEQUAL, 0, 255);
    gl.Disable(GL_CLIP_PLANE0);
    GL_SetCullMode(CULL_NONE);
    gl.Disable(GL_TEXTURE_2D);
    // With the identity matrix the quad's corners are in eye space, 10 units in front of the eye.
    gl.LoadIdentity();
    gl.Color4f(0.6f, 0.6f, 0.6f, 1);
    // Multiplies what is on the screen by the colour 0.6, so 200 becomes 120.
    GL_State(GSB_SRC_DST_COLOR | GSB_DST_ZERO | GSB_DEPTHMASK);
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, 0);
    RB_DrawPoints(GL_TRIANGLE_STRIP, DARKENING_QUAD);
    gl.Color4f(1, 1, 1, 1);
    gl.Disable(GL_STENCIL_TEST);
    gl.Enable(GL_TEXTURE_2D);
}

void RB_DeformProjectionShadow() {
    const refEntity_t& entity = backEnd.entity->ref;
    // The world's up direction in the entity's own axes, since the vertexes are in entity space.
    const Vec3 ground{entity.axis[0].z, entity.axis[1].z, entity.axis[2].z};
    const float groundDistance = entity.origin.z - entity.shadowPlane;
    Vec3 light = ShadowLightDirection();
    float d = Dot(light, ground);
    // Raises a low light until its part along the ground normal is 0.5, which limits the shadow's
    // length: at 0.2, 0.3 of the normal is added.
    if (d < LOWEST_GROUND_LIGHT) {
        light += (LOWEST_GROUND_LIGHT - d) * ground;
        d = Dot(light, ground);
    }
    // Now one step of `light` changes the height by exactly 1, so subtracting height * light lands
    // on the plane. On level axes, (0.6, 0, 0.8) becomes (0.75, 0, 1), and a vertex 10 up moves by
    // (-7.5, 0, -10).
    light = light / d;
    for (int i = 0; i < tess.numVertexes; ++i) {
        const float height = Dot(tess.xyz[i], ground) + groundDistance;
        tess.xyz[i] = tess.xyz[i] - height * light;
    }
}

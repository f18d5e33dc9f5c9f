/*
 * Runs the life of the shared batch `tess`. `RB_StartBatch` picks the shader and resets the
 * counts, callers then append geometry, and `RB_EndSurface` draws it or hands it to a probe.
 * `RB_MakeRoom` ends a full batch midway, after which adding goes on with the same shader and fog.
 * The current entity and scene in `backEnd` must be set before a start, because the batch's clock
 * is computed from them.
 */
#include "renderer/backend/batch.h"

#include "renderer/backend/debug.h"
#include "renderer/backend/sky/sky.h"
#include "renderer/backend/stage/iterate.h"
#include "renderer/backend/state.h"
#include "renderer/effects/shadows.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/variables.h"

namespace {

bool NeedsNormals(const shader_t& shader) {
    const bool lightsTestFacing = !r_dlightBacks->enabled() && !backEnd.scene.dlights.empty();
    return tess.dlightPass || shader.needsNormals || lightsTestFacing || r_shownormals->enabled();
}

/// When the entity's animation began, in seconds.
double ShaderEpoch(const sceneEntity_t& entity) {
    return entity.shaderTimeInMsec ? entity.ref.shaderTime * 0.001 : entity.ref.shaderSeconds();
}

void HandTrianglesTo(const TriangleVisitor& visit) {
    // The bound skips an incomplete triangle at the end. Each triangle is passed with the normal
    // of its first vertex.
    for (int i = 0; i + 2 < tess.numIndexes; i += 3) {
        const uint32_t first = tess.indexes[i];
        visit({{tess.xyz[first], tess.xyz[tess.indexes[i + 1]], tess.xyz[tess.indexes[i + 2]]}, tess.normal[first]});
    }
}

bool IsHiddenByDebugSort() {
    return r_debugSort->value != 0 && tess.shader->sort > r_debugSort->value && !backEnd.in2D;
}

void CountBatch() {
    BatchCounters& counters = tess.dlightPass ? backEnd.counters.lit : backEnd.counters.ordinary;
    ++counters.batches;
    counters.vertexes += tess.numVertexes;
    counters.indexes += tess.numIndexes;
    // Counts indexes once per stage: 300 indexes under a shader of 2 stages add 600. Widening
    // comes before the multiplication so that the product cannot overflow an int.
    backEnd.counters.totalIndexes += int64_t{tess.numIndexes} * tess.shader->stageCount();
}

void DrawBatch() {
    if (tess.numIndexes > SHADER_MAX_INDEXES) R_RaiseError(ERR_DROP, "RB_EndSurface() - SHADER_MAX_INDEXES hit");
    if (tess.numVertexes > SHADER_MAX_VERTEXES) R_RaiseError(ERR_DROP, "RB_EndSurface() - SHADER_MAX_VERTEXES hit");
    // Shadow volumes branch off before the counters and the debug filter, so neither applies to
    // them.
    if (tess.shader == standardShaders.stencilShadow) return RB_DrawShadowVolume();
    if (IsHiddenByDebugSort()) return;

    CountBatch();
    tess.shader->iterate == StageIterator::Sky ? RB_IterateStagesSky() : RB_IterateStagesGeneric();
    if (!RB_WorldBufferBound()) RB_DrawBatchOverlays();
}

}  // namespace

void RB_StartBatch(shader_t& shader, int fogNum) {
    shader_t& drawn = RB_DrawnShader(shader);
    // `inWorldBuffer` describes the shader that was passed in, so a remapped one rules the world's
    // buffer out.
    tess.worldBufferCandidate = !tess.dlightPass && shader.inWorldBuffer && &drawn == &shader;
    // Must precede the assignment of `tess.fogNum`, or the old fog would be lost. The `|=` keeps
    // an earlier change pending.
    tess.batchStateChanged |= fogNum != tess.fogNum || drawn.cullMode != tess.lastCullMode;
    tess.copyNormals = NeedsNormals(drawn);
    tess.shader = &drawn;
    tess.fogNum = fogNum;
    tess.dlightBits = 0;
    tess.clear();
    RB_UpdateShaderTime();
}

void RB_UpdateShaderTime() {
    const shader_t& shader = *tess.shader;
    // A scene time of 12, an epoch of 10 and an offset of 0.5 give 1.5 seconds. A `clampTime` of 1
    // would then hold it at 1, and a `clampTime` of 0 means no limit.
    tess.shaderTime = backEnd.scene.floatTime - ShaderEpoch(*backEnd.entity) - shader.timeOffset;
    if (shader.clampTime != 0) tess.shaderTime = std::min(tess.shaderTime, shader.clampTime);
}

void RB_EndSurface() {
    if (tess.numIndexes == 0) {
        RB_ReleaseWorldBuffers();
    } else if (tess.probe) {
        HandTrianglesTo(*tess.probe);
    } else {
        DrawBatch();
    }
    // Shader, fog and clock stay as they are, which is what lets more geometry follow without a
    // new start.
    tess.dlightBits = 0;
    tess.clear();
}

void RB_MakeRoom(int vertexes, int indexes) {
    RB_EndSurface();
    // Reaching the limit is already too much: even an empty batch refuses 1000 vertexes and takes
    // 999.
    if (vertexes >= SHADER_MAX_VERTEXES) {
        R_RaiseError(ERR_DROP, "RB_CheckOverflow: verts > MAX (%d > %d)", vertexes, SHADER_MAX_VERTEXES);
    }
    if (indexes >= SHADER_MAX_INDEXES) {
        R_RaiseError(ERR_DROP, "RB_CheckOverflow: indices > MAX (%d > %d)", indexes, SHADER_MAX_INDEXES);
    }
}

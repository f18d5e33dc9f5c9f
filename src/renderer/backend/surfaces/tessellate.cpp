#include "renderer/backend/surfaces/tessellate.h"

#include "base/scope_guard.h"
#include "renderer/backend/state.h"
#include "renderer/effects/flares.h"
#include "renderer/effects/skeletal.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/services.h"
#include "renderer/variables.h"
#include "renderer/world/surfaces.h"

namespace {

void RB_TessBadSurface(const Surface& /*surface*/) { R_Print("Bad surface tesselated.\n"); }
void RB_TessSkipSurface(const Surface& /*surface*/) {}

void RB_TessPolygon(const Surface& surface) {
    const std::span<const polyVertex_t> verts = static_cast<const scenePoly_t&>(surface).verts;
    const int count = static_cast<int>(verts.size());
    RB_CheckOverflow(count, 3 * (count - 2));
    for (uint32_t i = 1; i + 1 < verts.size(); ++i) tess.addIndexes(std::array{0u, i, i + 1});
    for (const polyVertex_t& vert : verts) tess.addVertex({vert.position, vert.texCoord, vert.color});
}

void RB_TessFlare(const Surface& surface) {
    const auto& flare = static_cast<const flareSurface_t&>(surface);
    if (r_flares->enabled() && !tess.probe) RB_AddFlare(&flare, tess.fogNum, flare.origin, flare.color, flare.normal);
}

constexpr std::array<void (*)(const Surface&), SURFTYPE_COUNT> surfaceTessellators{
    RB_TessBadSurface, RB_TessSkipSurface, RB_TessFace, RB_TessGrid,  RB_TessTriangles, RB_TessPolygon,
    RB_TessMD3,        RB_TessMDR,         RB_TessIQM,  RB_TessFlare, RB_TessEntity,
};

/// 0 when the surface has to be copied into the batch.
int WorldBufferItem(const Surface& surface) {
    const WorldMesh* mesh = tess.worldBufferCandidate ? AsWorldMesh(surface) : nullptr;
    return mesh && mesh->dlightBits == 0 ? mesh->worldBufferItem : 0;
}

/// Whether the surface's handler adds geometry that is its own. The others leave the batch's last type as it was.
bool RecordsItsType(surfaceType_t type) {
    return type != SURFTYPE_BAD && type != SURFTYPE_SKIP && type != SURFTYPE_MDR && type != SURFTYPE_IQM;
}

void QueueWorldItem(int item) {
    // A queued batch holds one index while it lasts. Without it the batch was ended undrawn (as hidden batches are),
    // and its queue belongs to another shader.
    if (!tess.worldBufferBatch || tess.numIndexes == 0) {
        RB_EndSurface();
        RB_ResetWorldQueue();
        tess.numIndexes = 1;  // So that the batch is not taken for empty.
    }
    tess.worldBufferBatch = item;
    RB_QueueWorldItem(item);
}

}  // namespace

void RB_TessSurface(const Surface& surface) {
    if (const int item = WorldBufferItem(surface)) {
        QueueWorldItem(item);
    } else {
        if (tess.worldBufferBatch || RB_WorldBufferBound()) RB_EndWorldBatch();
        surfaceTessellators[surface.type](surface);
    }
    if (RecordsItsType(surface.type)) tess.lastSurfaceType = surface.type;
}

void RB_ProbeSurface(const sortedSurf_t& surface, const activeScene_t& scene, const viewDef_t& view,
                     TriangleVisitor visit) {
    const ScopedValue probedScene(backEnd.scene, scene);
    const ScopedValue probedView(backEnd.view, view);
    const ScopedValue<const TriangleVisitor*> probe(tess.probe, &visit);
    const SortKeyFields fields = R_SplitSortKey(surface.key);
    backEnd.makeEntityCurrent(fields.entityNum);
    RB_StartBatch(*fields.shader, fields.fogNum);
    tess.worldBufferCandidate = false;
    tess.copyNormals = true;

    RB_TessSurface(*surface.surface);
    RB_EndSurface();
    backEnd.makeWorldCurrent();
}

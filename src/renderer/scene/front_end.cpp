#include "renderer/scene/front_end.h"

#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/frame_lists.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/variables.h"

namespace {

template <typename Record>
void Allocate(FrameList<Record>& list, int capacity) {
    list = FrameList(R_HunkArray<Record>(std::max(capacity, 0)));
}

/// A configuration file may ask for more polygons than the hunk could ever hold, which would end the start. Such a
/// request gives way to the defaults.
void AllocatePolygonLists() {
    const int64_t bytes = ArrayBytes<scenePoly_t>(std::max(r_maxpolys->integer, 0)) +
                          ArrayBytes<polyVertex_t>(std::max(r_maxpolyverts->integer, 0));
    if (bytes > engine.HunkFreeSpace()) {
        R_PrintWarning(
            "WARNING: r_maxpolys %i and r_maxpolyverts %i need more than the %i bytes left on the hunk, "
            "using %s and %s\n",
            r_maxpolys->integer, r_maxpolyverts->integer, engine.HunkFreeSpace(), r_maxpolys->resetString,
            r_maxpolyverts->resetString);
        engine.CvarForceSet(r_maxpolys->name, r_maxpolys->resetString);
        engine.CvarForceSet(r_maxpolyverts->name, r_maxpolyverts->resetString);
    }
    Allocate(frameData.polys, r_maxpolys->integer);
    Allocate(frameData.polyVerts, r_maxpolyverts->integer);
}

}  // namespace

void R_InitFrontEnd() {
    frontEnd = {};
    frameData = {};
    Allocate(frameData.drawSurfs, MAX_DRAW_SURFS);
    Allocate(frameData.litSurfs, MAX_LIT_SURFS);
    Allocate(frameData.dlights, MAX_SCENE_DLIGHTS);
    Allocate(frameData.entities, MAX_REFENTITIES);
    frameData.sortScratch = R_HunkArray<sortedSurf_t>(MAX_DRAW_SURFS);
    AllocatePolygonLists();
    shaderHooks.sortedIndexTaken = R_RenumberQueuedSurfaces;
}

void R_BeginSceneFrame(stereoFrame_t eye) {
    frontEnd.frameSceneNum = 0;
    frontEnd.scene.stereoFrame = eye;
}

void R_ResetFrameLists() {
    frameData.drawSurfs.clear();
    frameData.litSurfs.clear();
    frameData.dlights.clear();
    frameData.entities.clear();
    frameData.polys.clear();
    frameData.polyVerts.clear();
}

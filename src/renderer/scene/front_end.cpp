/*
 * Takes storage for the frame's lists from the hunk at start, after which scenes fill the same
 * lists and a reset empties them for reuse.
 */
#include "renderer/scene/front_end.h"

#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/frame_lists.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/variables.h"

namespace {

template <typename Record>
void Allocate(FrameList<Record>& list, int capacity) {
    // A negative setting, such as -5 in r_maxpolys, gives a list of capacity 0.
    list = FrameList(R_HunkArray<Record>(std::max(capacity, 0)));
}

}  // namespace

void R_InitFrontEnd() {
    frontEnd = {};
    frameData = {};
    Allocate(frameData.drawSurfs, MAX_DRAW_SURFS);
    Allocate(frameData.litSurfs, MAX_LIT_SURFS);
    Allocate(frameData.dlights, MAX_SCENE_DLIGHTS);
    Allocate(frameData.entities, MAX_REFENTITIES);
    Allocate(frameData.polys, r_maxpolys->integer);
    Allocate(frameData.polyVerts, r_maxpolyverts->integer);
    // Matches the capacity of drawSurfs, so even a full list fits.
    frameData.sortScratch = R_HunkArray<sortedSurf_t>(MAX_DRAW_SURFS);
    shaderHooks.sortedIndexTaken = R_RenumberQueuedSurfaces;
}

void R_BeginSceneFrame(stereoFrame_t eye) {
    // R_RenderScene counts up before it draws, so a frame's first scene is number 1.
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

// What the front end is working on while it builds a view, and what it counts.
#pragma once

#include "renderer/scene/scene.h"
#include "renderer/scene/view.h"

/// How the culling tests of one kind of surface came out, each by `CullResult`.
struct CullCounters {
    std::array<int, 3> sphere{};
    std::array<int, 3> box{};
};

struct FrontEndCounters {
    CullCounters patches;
    CullCounters md3;
    int leaves = 0;
    int dlightSurfaces = 0;
    int dlightSurfacesCulled = 0;
    int dlightsCulled = 0;
    int dlightsVisible = 0;
    int dlightLeaves = 0;
    int litLinks = 0;
    int litRefused = 0;
};

struct FrontEndState {
    activeScene_t scene;
    viewDef_t view;
    viewOrientation_t orientation;  // Of the entity being added, or of the world.
    int entityNum = WORLD_ENTITY_NUM;

    int frameSceneNum = 0;   // Scenes rendered in this frame.
    uint32_t viewCount = 0;  // Stamps the surfaces that a view, or a search for marks, has met.
    Frustum mainFrustum;     // Of the last main view that had a world.
    FrontEndCounters counters;
    int msec = 0;  // Spent in `R_RenderScene`, until the frame's end takes it.
};
inline FrontEndState frontEnd;

/// Forgets all views and takes the frame's lists from the hunk, sized by `r_maxpolys` and `r_maxpolyverts`.
void R_InitFrontEnd();

/// Starts counting the scenes of a frame, which are for the given eye.
void R_BeginSceneFrame(stereoFrame_t eye);

/// Empties the frame's lists. The commands that point into them must have been run or dropped.
void R_ResetFrameLists();

// What the back end is drawing at the moment, and what it has drawn in this frame.
#pragma once

#include "renderer/backend/capture/request.h"
#include "renderer/scene/scene.h"
#include "renderer/scene/view.h"

struct BatchCounters {
    int batches = 0;
    int vertexes = 0;
    int indexes = 0;
};

struct BackEndCounters {
    int surfaces = 0;
    BatchCounters ordinary;
    BatchCounters lit;         // Of the per-pixel lights' passes.
    int64_t totalIndexes = 0;  // Each counts once for every stage.
    float overdraw = 0;
    int dlightVertexes = 0;
    int dlightIndexes = 0;
    int flareAdds = 0;
    int flareTests = 0;
    int flareRenders = 0;
};

/// The current entity while the world, a scene's polygons or 2D pictures are drawn.
inline constexpr sceneEntity_t WORLD_ENTITY{};

struct backEndRecord_t {
    activeScene_t scene;
    viewDef_t view;
    const sceneEntity_t* entity = &WORLD_ENTITY;
    viewOrientation_t orientation;  // The frame that the batch's vertexes are in.

    Rgba color2D{};
    bool in2D = false;

    // Of the view.
    bool skyDrawn = false;
    bool hyperspace = false;
    bool shadowsDrawn = false;

    // Of the frame.
    bool sceneDrawn = false;
    bool sceneFinished = false;
    bool bloomDone = false;
    bool imageGridShown = false;

    BackEndCounters counters;
    int msec = 0;
    int lastFrameDrawn = 0;  // The frame count when the command list last ran.
    captureRequest_t capture;

    void makeWorldCurrent() {
        entity = &WORLD_ENTITY;
        orientation = view.world;
    }

    /// By the number that a sort key gives it.
    void makeEntityCurrent(int number) {
        if (number == WORLD_ENTITY_NUM) return makeWorldCurrent();
        entity = &scene.entities[number];
        orientation = R_SetSurfaceOrientation(*entity, view);
    }
};
inline backEndRecord_t backEnd;

/// Forgets the last level, takes the command list from the hunk and answers the hooks of the layers below.
void RB_InitBackEnd();

inline Vec3 RB_ToEntitySpace(Vec3 direction) { return Vec3_RotateByAxis(direction, backEnd.orientation.axis); }

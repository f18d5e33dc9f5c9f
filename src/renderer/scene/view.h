// A view: one rendering of a scene, from its own camera or through a portal or a mirror.
#pragma once

#include <array>
#include <span>

#include "api/renderer.h"
#include "base/geometry.h"
#include "renderer/scene/dlight.h"
#include "renderer/scene/orientation.h"

struct sceneEntity_t;

enum PortalKind { VIEW_MAIN, VIEW_PORTAL, VIEW_MIRROR };

/// In window pixels from the bottom left.
struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ViewRect&) const = default;
};

/// The planes of a `Frustum` that come before its near plane.
constexpr int FRUSTUM_SIDES = 4;

struct viewDef_t {
    viewOrientation_t camera;  // Only its origin and axes count.
    viewOrientation_t world;
    Vec3 pvsOrigin;
    PortalKind portalKind = VIEW_MAIN;
    int frameSceneNum = 0;  // From 1.
    int frameCount = 0;
    cmPlane_t portalPlane;  // Nothing behind it shows in a nested view.
    ViewRect viewport;
    ViewRect scissor;
    float fovX = 0;
    float fovY = 0;
    Mat4 projection{};
    Frustum frustum;
    Bounds visibleBounds;
    float farPlane = 0;
    stereoFrame_t stereoFrame = STEREO_CENTER;
    std::span<sceneLight_t> dlights;
};

/// Collects, sorts and queues what the view shows of the current scene, a nested view first.
void R_DrawView(const viewDef_t& view);

/// Of the last main view that had a world.
const Frustum& RE_GetViewFrustum();

/// Fills in `view.world` from the camera.
void R_SetViewerOrientation(viewDef_t& view);

viewOrientation_t R_SetEntityOrientation(const sceneEntity_t& entity, const viewDef_t& view);

/// The frame that the entity's vertexes are in: its own for a model, the world's for any other kind.
viewOrientation_t R_SetSurfaceOrientation(const sceneEntity_t& entity, const viewDef_t& view);

/// All of the projection but its depth row, with the eyes converging at `distance`.
void R_BuildProjection(viewDef_t& view, float distance, bool withFrustum);

/// The depth row, from `r_znear` or the portal plane to the far plane.
void R_FinishDepthProjection(viewDef_t& view);

struct WindowPoint {
    Vec3 normalized;  // x and y in -1..1, z in 0..1.
    Vec3 window;      // Whole pixels from the viewport's corner, and the same z.
};
WindowPoint R_ClipToWindow(const Vec4& clip, const viewDef_t& view);

// Scenes: what a module asks to be drawn from one camera, and the calls that build them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "api/renderer.h"
#include "base/fixed_string.h"
#include "renderer/scene/dlight.h"
#include "renderer/scene/surface.h"

struct sceneEntity_t {
    refEntity_t ref{};
    bool shaderTimeInMsec = false;
    uint32_t dlightBits = 0;  // In the view last built.

    bool lightingComputed = false;
    Vec3 lightDirection;  // In the entity's frame, as is the shadow's.
    Vec3 shadowLightDirection;
    Vec3 ambientLight;  // 0..255.
    Rgba ambientLightBytes{};
    Vec3 directedLight;
};

/// A fan of at least three vertexes.
struct scenePoly_t : SurfaceOfType<SURFTYPE_POLY> {
    shaderHandle_t shader = 0;
    int fogIndex = 0;
    std::span<const polyVertex_t> verts;
};

/// The scene being rendered. The lists are windows into the frame's.
struct activeScene_t {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float fovX = 0;
    float fovY = 0;
    Vec3 viewOrigin;
    Mat3 viewAxis;
    stereoFrame_t stereoFrame = STEREO_CENTER;
    int32_t time = 0;  // Milliseconds.
    double floatTime = 0;
    uint32_t flags = 0;
    std::array<uint8_t, SCENE_AREA_MASK_BYTES> areaMask{};
    std::array<FixedString<SCENE_TEXT_LINE_SIZE + 1>, SCENE_TEXT_LINES> text;

    std::span<sceneEntity_t> entities;
    std::span<sceneLight_t> dlights;
    std::span<scenePoly_t> polys;
    int litSurfCount = 0;  // Links made so far in the frame.

    bool hasWorld() const { return (flags & SDF_NO_WORLD) == 0; }
};

/// Leaves out of the next scene whatever has been added so far.
void RE_NewScene();

/// These drop what does not fit into the frame.
void RE_AddRefEntityToScene(const refEntity_t& entity, bool shaderTimeInMsec);
void RE_AddPolyToScene(shaderHandle_t shader, int verticesPerPolygon, std::span<const polyVertex_t> vertices);
void RE_AddDlightToScene(Vec3 origin, float radius, Vec3 color);
void RE_AddAdditiveDlightToScene(Vec3 origin, float radius, Vec3 color);
void RE_AddLinearLightToScene(Vec3 start, Vec3 end, float radius, Vec3 color);

/// Queues the views of what was added since the last scene.
void R_RenderScene(const sceneDef_t& definition);

// The table of functions through which the engine reaches the renderer.
// Records come by reference and arrays as spans: whoever serves a module's call checks them, and answers a null
// pointer with 0 without calling.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "api/renderer_config.h"
#include "api/renderer_records.h"
#include "base/bytes.h"
#include "base/geometry.h"

constexpr int REF_API_VERSION = 8;

/// Each level of shutdown includes those before it.
enum rendererShutdown_t : int32_t {
    RSHUT_LEVEL,         // Textures and level data.
    RSHUT_GL_RESOURCES,  // Programs, buffers and entry points.
    RSHUT_WINDOW,
    RSHUT_DRIVER,
};

enum stereoFrame_t : int32_t { STEREO_CENTER, STEREO_LEFT, STEREO_RIGHT };

/// A name from a module, which may have passed a null pointer.
using OptionalName = std::optional<std::string_view>;

struct LightSample {
    Vec3 ambient;
    Vec3 directed;
    Vec3 direction;  // Towards the light.
};

struct FrameTimes {
    int frontEndMsec = 0;
    int backEndMsec = 0;
};

/// Right, left, bottom, top and near. What lies behind any of them is out of view.
using Frustum = std::array<cmPlane_t, 5>;

struct refFunctions_t {
    void (*Shutdown)(rendererShutdown_t level);
    /// Starts the renderer, and opens the window if there is none.
    void (*StartRegistration)(glDriverConfig_t& config);
    modelHandle_t (*RegisterModel)(std::string_view name);
    skinHandle_t (*RegisterSkin)(std::string_view name);
    shaderHandle_t (*RegisterShader)(OptionalName name);
    shaderHandle_t (*RegisterShaderNoMipmaps)(OptionalName name);
    void (*LoadWorldMap)(std::string_view path);
    void (*SetExternalVisData)(Bytes visibility);
    void (*FinishRegistration)();

    void (*NewScene)();
    void (*AddRefEntityToScene)(const refEntity_t& entity, bool shaderTimeInMsec);
    /// `vertices` holds one polygon after another, each of `verticesPerPolygon`.
    void (*AddPolyToScene)(shaderHandle_t shader, int verticesPerPolygon, std::span<const polyVertex_t> vertices);
    /// None when the level has no light grid.
    std::optional<LightSample> (*SampleLightGrid)(Vec3 point);
    void (*AddDlightToScene)(Vec3 origin, float radius, Vec3 color);
    void (*AddAdditiveDlightToScene)(Vec3 origin, float radius, Vec3 color);
    void (*AddLinearLightToScene)(Vec3 start, Vec3 end, float radius, Vec3 color);
    void (*RenderScene)(const sceneDef_t& scene);

    /// Null is opaque white.
    void (*SetDrawColor)(const FloatRgba* color);
    /// In window pixels from the top left.
    void (*DrawStretchPic)(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                           shaderHandle_t shader);
    /// `columns` and `rows` are powers of two.
    void (*DrawStretchRaw)(int x, int y, int width, int height, int columns, int rows, std::span<const Rgba> pixels,
                           int cinematic, bool dirty);
    void (*UploadCinematicFrame)(int columns, int rows, std::span<const Rgba> pixels, int cinematic, bool dirty);
    void (*BeginFrame)(stereoFrame_t eye);
    FrameTimes (*EndFrame)();

    /// Projects the polygon onto the world and returns the number of fragments written.
    int (*ClipMarkFragments)(std::span<const Vec3> polygon, Vec3 projection, std::span<Vec3> points,
                             std::span<markFragment_t> fragments);
    /// False, with the tag cleared, when the model has none of that name.
    bool (*InterpolateTag)(tagOrientation_t& tag, modelHandle_t model, int startFrame, int endFrame, float fraction,
                           std::string_view name);
    Bounds (*GetModelBounds)(modelHandle_t model);
    /// Leaves `font` alone on failure.
    void (*RegisterFont)(OptionalName name, int pointSize, fontRecord_t& font);
    void (*RemapShader)(std::string_view oldName, std::string_view newName, std::optional<std::string_view> timeOffset);
    /// False at the end of the map's entity text, which then starts over.
    bool (*NextEntityToken)(std::span<char> buffer);
    bool (*PointInPVS)(Vec3 from, Vec3 to);

    /// Has the current frame written to the video once it is drawn. Both buffers must last until then.
    void (*CaptureVideoFrame)(int width, int height, MutableBytes captureBuffer, MutableBytes encodeBuffer,
                              bool motionJpeg);
    void (*SkipFrameBackEnd)();
    /// Completes the 3D scene, so that what is drawn next lies over it.
    void (*FinishScenePass)();
    void (*ApplyGamma)();
    bool (*FramebufferInUse)();
    const glDriverConfig_t& (*GetDriverConfig)();
    void (*SetGameLevelActive)(bool active);
    void (*FinishIfSceneDrawn)();
    /// Of the last main view that had a world.
    const Frustum& (*GetViewFrustum)();
};

// A shader: how a surface is drawn, as a stack of textured stages with their blending, colours and motion.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "api/renderer_records.h"
#include "base/path.h"
#include "renderer/gl/state_bits.h"
#include "renderer/image/image.h"

constexpr int SHADER_STAGE_LIMIT = 8;
constexpr int MAX_SHADER_DEFORMS = 3;
constexpr int SHADER_TEXMOD_LIMIT = 4;
constexpr int ANIM_FRAME_LIMIT = 8;
constexpr int EXTENDED_ANIM_FRAME_LIMIT = 24;

// Lightmap indexes that name none of the world's lightmaps.
constexpr int LIGHTMAPNUM_NONE = -1;
constexpr int LIGHTMAPNUM_WHITE = -2;
constexpr int LIGHTMAPNUM_BY_VERTEX = -3;
constexpr int LIGHTMAPNUM_2D = -4;

/// The drawing order, lowest first. Scripts may choose levels between these.
using sortLevel_t = float;
constexpr sortLevel_t SORT_NONE = 0;
constexpr sortLevel_t SORT_PORTAL = 1;
constexpr sortLevel_t SORT_ENVIRONMENT = 2;
constexpr sortLevel_t SORT_OPAQUE = 3;
constexpr sortLevel_t SORT_DECAL = 4;
constexpr sortLevel_t SORT_SEE_THROUGH = 5;
constexpr sortLevel_t SORT_BANNER = 6;
constexpr sortLevel_t SORT_FOG = 7;
constexpr sortLevel_t SORT_UNDERWATER = 8;
constexpr sortLevel_t SORT_BLEND = 9;
constexpr sortLevel_t SORT_ADDITIVE = 10;
constexpr sortLevel_t SORT_STENCIL_SHADOW = 14;
constexpr sortLevel_t SORT_NEAREST = 16;

enum waveFunc_t { WAVE_NONE, WAVE_SIN, WAVE_SQUARE, WAVE_TRIANGLE, WAVE_SAWTOOTH, WAVE_INVERSE_SAWTOOTH, WAVE_NOISE };

/// Whether the function is drawn from a table. Noise is not, and only "rgbGen wave" can draw it.
constexpr bool HasWaveTable(waveFunc_t func) { return func >= WAVE_SIN && func <= WAVE_INVERSE_SAWTOOTH; }

enum rgbGenKind_t {
    RGBGEN_NONE,
    RGBGEN_IDENTITY_LIGHTING,
    RGBGEN_IDENTITY,
    RGBGEN_ENTITY,
    RGBGEN_ONE_MINUS_ENTITY,
    RGBGEN_EXACT_VERTEX,
    RGBGEN_VERTEX,
    RGBGEN_ONE_MINUS_VERTEX,
    RGBGEN_WAVE,
    RGBGEN_LIGHTING_DIFFUSE,
    RGBGEN_FOG,
    RGBGEN_CONST,
};

enum alphaGenKind_t {
    ALPHAGEN_IDENTITY,
    ALPHAGEN_SKIP,  // The colour generator has written the alpha already.
    ALPHAGEN_ENTITY,
    ALPHAGEN_ONE_MINUS_ENTITY,
    ALPHAGEN_VERTEX,
    ALPHAGEN_ONE_MINUS_VERTEX,
    ALPHAGEN_LIGHTING_SPECULAR,
    ALPHAGEN_WAVE,
    ALPHAGEN_PORTAL,
    ALPHAGEN_CONST,
};

enum texGenKind_t {
    TEXGEN_NONE,
    TEXGEN_IDENTITY,
    TEXGEN_LIGHTMAP,
    TEXGEN_TEXTURE,
    TEXGEN_ENVIRONMENT,
    TEXGEN_ENVIRONMENT_FP,  // For first-person models.
    TEXGEN_FOG,
    TEXGEN_VECTOR,
};

enum texModKind_t {
    TEXMOD_NONE,  // Ends the list: modifiers after it are never applied.
    TEXMOD_TRANSFORM,
    TEXMOD_TURB,
    TEXMOD_SCROLL,
    TEXMOD_SCALE,
    TEXMOD_STRETCH,
    TEXMOD_ROTATE,
    TEXMOD_ENTITY_TRANSLATE,
};

enum deformKind_t {
    DEFORMV_NONE,
    DEFORMV_WAVE,
    DEFORMV_NORMALS,
    DEFORMV_BULGE,
    DEFORMV_MOVE,
    DEFORMV_PROJECTION_SHADOW,
    DEFORMV_AUTOSPRITE,
    DEFORMV_AUTOSPRITE2,
    DEFORMV_TEXT0,  // One for each of the scene's text lines.
    DEFORMV_TEXT7 = DEFORMV_TEXT0 + SCENE_TEXT_LINES - 1,
};

/// The depth test with which fog is drawn over the surface.
enum fogPassMode_t { FOGPASS_NONE, FOGPASS_EQUAL, FOGPASS_LEQUAL };

/// Which channels of a blended stage fade inside fog.
enum fogAdjust_t { FOGADJ_NONE, FOGADJ_RGB, FOGADJ_RGBA, FOGADJ_ALPHA };

/// Which of the back end's two routines draws a batch.
enum class StageIterator { Generic, Sky };

struct shaderWave_t {
    float base = 0;
    float amplitude = 0;
    float phase = 0;
    float frequency = 0;
    waveFunc_t func = WAVE_NONE;

    bool operator==(const shaderWave_t&) const = default;
};

struct texCoordMod_t {
    texModKind_t kind = TEXMOD_NONE;
    shaderWave_t wave;  // Of a stretch or, without its function, of turbulence.
    std::array<TexCoord, 2> matrix{};
    TexCoord translate{};
    TexCoord scale{};
    TexCoord scroll{};      // Per second.
    float rotateSpeed = 0;  // Degrees per second.
};

struct vertexDeform_t {
    deformKind_t kind = DEFORMV_NONE;
    Vec3 moveVector;
    shaderWave_t wave;  // `DEFORMV_NORMALS` uses only its amplitude and frequency.
    float spread = 0;
    float bulgeWidth = 0;
    float bulgeHeight = 0;
    float bulgeSpeed = 0;
};

struct stageTexture_t {
    std::array<image_t*, EXTENDED_ANIM_FRAME_LIMIT> images{};
    int frameCount = 0;    // 0 for a still texture.
    double frameRate = 0;  // Per second.
    texGenKind_t texGen = TEXGEN_NONE;
    std::array<Vec3, 2> texGenVectors;
    std::span<const texCoordMod_t> texMods;
    int videoHandle = 0;
    bool isLightmap = false;
    bool isVideo = false;
    bool isScreenMap = false;
};

// The bits of `bundleMask`.
constexpr uint32_t BUNDLE_TEXTURE0 = 0x1;
constexpr uint32_t BUNDLE_TEXTURE1 = 0x2;

struct shaderStage_t {
    bool active = false;
    std::array<stageTexture_t, 2> bundle;  // The second is used once two stages are merged.
    shaderWave_t rgbWave;
    rgbGenKind_t rgbGen = RGBGEN_NONE;
    shaderWave_t alphaWave;
    alphaGenKind_t alphaGen = ALPHAGEN_IDENTITY;
    Rgba constantColor{};
    glStateBits stateBits = 0;
    GLenum mtEnv = 0;  // How the second texture joins the first; 0 without one.
    fogAdjust_t fogAdjust = FOGADJ_NONE;
    bool isDetail = false;
    bool depthFragment = false;

    // The stage's programs, and the byte offsets of its arrays, in the world's vertex buffer.
    uint16_t vpKey = 0;
    uint16_t vpFogKeyA = 0;
    uint16_t vpFogKeyB = 0;
    uint16_t fpKey = 0;
    uint16_t fpFogKey = 0;
    int colorBase = 0;
    int tc0Base = 0;
    int tc1Base = 0;

    uint32_t bundleMask = 0;

    glStateBits blend() const { return stateBits & GSB_BLEND_BITS; }
};

struct ShaderImageOptions {
    bool noMipmaps = false;
    bool noPicmip = false;
    bool noVertexLightCollapse = false;
};

/// Sides in the order right, back, left, front, up, down; all null when there is no box.
using SkyBox = std::array<image_t*, 6>;

struct shader_t {
    GamePath name;            // Without an extension.
    int lightmapRequest = 0;  // With the name, what it is found by.
    int lightmapIndex = 0;    // What it really uses.
    shaderHandle_t handle = 0;
    int sortedIndex = 0;  // Its place in the drawing order, which later shaders may push up.
    sortLevel_t sort = SORT_NONE;
    bool isDefault = false;  // Its script was bad or its image missing.
    bool isScripted = false;
    int32_t surfaceFlags = 0;
    int32_t contentFlags = 0;
    bool mergesEntities = false;  // Surfaces of several entities may share a batch.

    bool isSky = false;
    float cloudHeight = 0;
    SkyBox farBox{};
    SkyBox nearBox{};

    Vec3 fogColor;
    float fogOpaqueDepth = 0;
    float portalRange = 256;

    bool hasMultitexture = false;
    cullMode_t cullMode = CULL_FRONT;
    bool polygonOffset = false;
    ShaderImageOptions imageOptions;
    fogPassMode_t fogPassMode = FOGPASS_NONE;
    bool needsNormals = false;
    bool needsLightmapCoords = false;

    int deformCount = 0;
    std::array<vertexDeform_t, MAX_SHADER_DEFORMS> deforms;
    std::span<shaderStage_t> stages;
    int dlightStage = -1;  // With `dlightBundle`, the texture that per-pixel lights shine on; -1 for none.
    int dlightBundle = 0;

    // The shader's share of the world's vertex buffer. Bases are byte offsets.
    bool inWorldBuffer = false;
    int stageBytes = 0;
    int indexBase = 0;
    int positionBase = 0;
    int normalBase = 0;
    int totalIndexes = 0;
    int totalVertexes = 0;
    int placedVertexes = 0;
    int placedIndexes = 0;

    bool hasScreenMap = false;
    TexCoord lightmapOffset{};  // Of its lightmap within an atlas.
    StageIterator iterate = StageIterator::Generic;
    double clampTime = 0;  // Unless 0, its animation stops at this time.
    double timeOffset = 0;
    shader_t* remappedShader = nullptr;  // Drawn in its place.
    shader_t* hashNext = nullptr;

    int stageCount() const { return static_cast<int>(stages.size()); }
};

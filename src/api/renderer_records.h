// What the client-side modules hand to the renderer and get back from it. Modules are built separately, so every
// layout here is fixed.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "base/fixed_string.h"
#include "base/path.h"
#include "base/rotation.h"
#include "base/vec3.h"

/// Handles of registered things. 0 stands for none, or for the default one.
using modelHandle_t = int32_t;
using skinHandle_t = int32_t;
using shaderHandle_t = int32_t;

/// Red, green, blue and alpha: as bytes, and as fractions of 1.
using Rgba = std::array<uint8_t, 4>;
using FloatRgba = std::array<float, 4>;

/// A place on a texture: s to the right, then t downwards.
using TexCoord = std::array<float, 2>;

enum refEntityType_t : int32_t {
    RET_MODEL,
    RET_INVALID,
    RET_SPRITE,
    RET_BEAM,
    RET_RAIL_CORE,
    RET_RAIL_RINGS,
    RET_LIGHTNING,
    RET_PORTAL,  // Never drawn: it places the camera of a portal or a mirror.
};

/// A set of the `RFX_` bits.
using refEntityFlags = uint32_t;
constexpr refEntityFlags RFX_THIRD_PERSON = 0x2;      // Seen only through portals and in mirrors.
constexpr refEntityFlags RFX_FIRST_PERSON = 0x4;      // Seen only directly.
constexpr refEntityFlags RFX_DEPTH_HACK = 0x8;        // Drawn in front of the world.
constexpr refEntityFlags RFX_CROSSHAIR = 0x10;        // Gets no fog, and keeps the view's stereo projection.
constexpr refEntityFlags RFX_NO_SHADOW = 0x40;        // Casts none.
constexpr refEntityFlags RFX_LIGHTING_ORIGIN = 0x80;  // Lit as at `lightingOrigin`.
constexpr refEntityFlags RFX_SHADOW_PLANE = 0x100;    // Projects its shadow onto `shadowPlane`.
constexpr refEntityFlags RFX_WRAP_FRAMES = 0x200;     // Frames count modulo the model's.

struct refEntity_t {
    refEntityType_t reType;
    refEntityFlags renderfx;
    modelHandle_t model;
    Vec3 lightingOrigin;
    float shadowPlane;
    Mat3 axis;
    int32_t axesNotNormalized;  // The lengths of the axes scale the model.
    Vec3 origin;
    int32_t frame;
    Vec3 oldOrigin;  // Also a beam's end and a portal's camera.
    int32_t oldFrame;
    float backLerp;  // The weight of `oldFrame`.
    int32_t skinNumber;
    skinHandle_t customSkin;
    shaderHandle_t customShader;
    Rgba shaderColor;
    TexCoord shaderTexCoord;
    int32_t shaderTime;  // Milliseconds when the entity is added as such, otherwise the bits of `shaderSeconds`.
    float radius;
    float rotation;  // Degrees.

    constexpr float shaderSeconds() const { return std::bit_cast<float>(shaderTime); }
};
static_assert(sizeof(refEntity_t) == 140 && offsetof(refEntity_t, origin) == 68);
static_assert(offsetof(refEntity_t, shaderColor) == 116 && offsetof(refEntity_t, shaderTime) == 128);

constexpr uint32_t SDF_NO_WORLD = 0x1;
constexpr uint32_t SDF_HYPERSPACE = 0x4;

constexpr int SCENE_AREA_MASK_BYTES = 32;
constexpr int SCENE_TEXT_LINES = 8;
constexpr int SCENE_TEXT_LINE_SIZE = 32;

struct sceneDef_t {
    int32_t x;  // Window pixels from the top left.
    int32_t y;
    int32_t width;
    int32_t height;
    float fovX;  // Degrees.
    float fovY;
    Vec3 viewOrigin;
    Mat3 viewAxis;
    int32_t time;  // Milliseconds.
    uint32_t flags;
    std::array<uint8_t, SCENE_AREA_MASK_BYTES> areaMask;                   // A set bit hides that area.
    std::array<FixedString<SCENE_TEXT_LINE_SIZE>, SCENE_TEXT_LINES> text;  // Not always terminated.
};
static_assert(sizeof(sceneDef_t) == 368 && offsetof(sceneDef_t, time) == 72 && offsetof(sceneDef_t, text) == 112);

struct polyVertex_t {
    Vec3 position;
    TexCoord texCoord;
    Rgba color;
};
static_assert(sizeof(polyVertex_t) == 24);

/// One piece of a mark: a run of the points that were returned with it.
struct markFragment_t {
    int32_t firstPoint;
    int32_t pointCount;
};

struct tagOrientation_t {
    Vec3 origin;
    Mat3 axis;
};
static_assert(sizeof(tagOrientation_t) == 48);

struct fontGlyph_t {
    std::array<int32_t, 7> metrics;  // Their meaning is the modules' business.
    std::array<float, 4> textureRectangle;
    shaderHandle_t shader;
    FixedString<32> shaderName;
};
static_assert(sizeof(fontGlyph_t) == 80 && offsetof(fontGlyph_t, shader) == 44);

/// Also the layout of a font's data file.
struct fontRecord_t {
    std::array<fontGlyph_t, 256> glyphs;
    float glyphScale;
    GamePath name;
};
static_assert(sizeof(fontRecord_t) == 20548);

// MD3 models: meshes with a set of vertexes for every frame. Every count and index has been checked.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "api/renderer_records.h"
#include "base/geometry.h"
#include "base/path.h"
#include "base/rotation.h"
#include "renderer/scene/surface.h"

constexpr int MD3_LOD_COUNT = 3;

/// World units for one step of a vertex coordinate.
constexpr float MD3_XYZ_SCALE = 1.0f / 64;

/// What a model covers in one frame of its animation.
struct ModelFrame {
    Bounds bounds;
    Vec3 localOrigin;
    float radius = 0;  // About `localOrigin`.
};

struct Md3Tag {
    GamePath name;
    Vec3 origin;
    Mat3 axis;
};
static_assert(sizeof(Md3Tag) == 112);

struct Md3Vertex {
    std::array<int16_t, 3> xyz;
    uint8_t polarAngle;  // Of the normal from straight up, in 256ths of a turn.
    uint8_t azimuth;
};
static_assert(sizeof(Md3Vertex) == 8);

struct Md3Surface : SurfaceOfType<SURFTYPE_MD3> {
    GamePath name;
    std::span<shaderHandle_t> shaders;  // Of which an entity's skin number picks one.
    std::span<uint32_t> indexes;        // Three a triangle.
    std::span<TexCoord> st;
    std::span<Md3Vertex> frameVerts;  // Frame after frame.

    int numVerts() const { return static_cast<int>(st.size()); }

    /// The frame numbers of an entity that is being drawn are valid.
    std::span<const Md3Vertex> vertsOfFrame(int frame) const {
        return frameVerts.subspan(frame * st.size(), st.size());
    }
};

/// One level of detail.
struct Md3Level {
    std::span<ModelFrame> frames;  // At least one.
    std::span<Md3Tag> tags;        // Frame after frame.
    std::span<Md3Surface> surfaces;
};

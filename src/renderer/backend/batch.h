// The batch: geometry that shares a shader, a fog and an entity, collected so that it is drawn at once.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "renderer/backend/batch_limits.h"
#include "renderer/scene/view_hooks.h"
#include "renderer/shader/shader.h"

constexpr Rgba OPAQUE_WHITE{255, 255, 255, 255};

/// A vector that fills 16 bytes, which is how drivers like their arrays best.
struct alignas(16) BatchVec3 : Vec3 {
    constexpr BatchVec3(Vec3 value = {}) : Vec3(value) {}
};
static_assert(sizeof(BatchVec3) == 16);

template <typename T>
using PerVertex = std::array<T, SHADER_MAX_VERTEXES>;

/// Nothing writes the last set, which gives `TEXGEN_IDENTITY` its zeros.
enum TexCoordSet { TEXCOORDS_TEXTURE, TEXCOORDS_LIGHTMAP, TEXCOORDS_IDENTITY, TEXCOORD_SET_COUNT };

struct BatchVertex {
    Vec3 xyz;
    TexCoord st{};
    Rgba color = OPAQUE_WHITE;
    Vec3 normal{};
    TexCoord lightmap{};
};

struct shaderBatch_t {
    std::array<uint32_t, SHADER_MAX_INDEXES> indexes{};
    std::array<BatchVec3, 2 * SHADER_MAX_VERTEXES> xyz;  // Shadow volumes and shown normals need each vertex twice.
    PerVertex<BatchVec3> normal;
    std::array<PerVertex<TexCoord>, TEXCOORD_SET_COUNT> texCoords{};
    PerVertex<Rgba> vertexColors{};

    // Of the stage being drawn. A texture's final coordinates may be one of the sets above, unchanged.
    PerVertex<Rgba> stageColors{};
    std::array<PerVertex<TexCoord>, 2> stageTexCoords{};
    std::array<const TexCoord*, 2> stageTexCoordPtr{};

    surfaceType_t lastSurfaceType = SURFTYPE_BAD;
    int worldBufferBatch = 0;  // Unless 0, the batch holds no geometry and stands for items of the world's buffer.
    bool worldBufferCandidate = false;
    shader_t* shader = nullptr;  // After remapping.
    double shaderTime = 0;       // Seconds.
    int fogNum = 0;
    uint32_t dlightBits = 0;
    int numIndexes = 0;
    int numVertexes = 0;

    // Of the pass of one per-pixel light.
    sceneLight_t* dlightPassLight = nullptr;
    bool dlightPass = false;
    bool batchStateChanged = false;  // The light's program must be set up again.
    cullMode_t lastCullMode = CULL_FRONT;

    bool copyNormals = false;
    const TriangleVisitor* probe = nullptr;  // Is handed the triangles in place of OpenGL.

    /// The entries of a per-vertex array that are in use.
    template <typename T, std::size_t Size>
    std::span<T> used(std::array<T, Size>& array) const {
        return {array.data(), static_cast<std::size_t>(numVertexes)};
    }
    std::span<const uint32_t> usedIndexes() const { return std::span(indexes).first(numIndexes); }

    /// These two need room. The indexes count from the next vertex, so they are added before their vertexes.
    void addIndexes(std::span<const uint32_t> added) {
        const uint32_t base = numVertexes;
        std::ranges::transform(added, indexes.begin() + numIndexes, [base](uint32_t index) { return base + index; });
        numIndexes += static_cast<int>(added.size());
    }
    void addVertex(const BatchVertex& vertex) {
        const int at = numVertexes++;
        xyz[at] = vertex.xyz;
        normal[at] = vertex.normal;
        texCoords[TEXCOORDS_TEXTURE][at] = vertex.st;
        texCoords[TEXCOORDS_LIGHTMAP][at] = vertex.lightmap;
        vertexColors[at] = vertex.color;
    }

    void clear() { numIndexes = numVertexes = 0; }
};
inline shaderBatch_t tess;

/// The shader that surfaces of this one are drawn with.
inline shader_t& RB_DrawnShader(shader_t& shader) { return shader.remappedShader ? *shader.remappedShader : shader; }

void RB_StartBatch(shader_t& shader, int fogNum);

/// Sets the batch's clock from the scene's, the current entity's and the shader's own.
void RB_UpdateShaderTime();

/// Draws and empties the batch. More may then be added with the same shader and fog.
void RB_EndSurface();

/// Ends the batch, which must have been started, to make room. A surface that no batch could hold is a drop error.
void RB_MakeRoom(int vertexes, int indexes);

inline void RB_CheckOverflow(int vertexes, int indexes) {
    if (vertexes >= SHADER_MAX_VERTEXES - tess.numVertexes || indexes >= SHADER_MAX_INDEXES - tess.numIndexes) {
        RB_MakeRoom(vertexes, indexes);
    }
}

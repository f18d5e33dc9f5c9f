// The renderer's own copy of the map. It lives on the hunk, and every reference in it has been checked.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "api/map_file.h"
#include "api/renderer_records.h"
#include "base/bytes.h"
#include "base/geometry.h"
#include "base/path.h"
#include "base/script_tokenizer.h"
#include "renderer/scene/surface.h"

struct shader_t;

struct worldSurface_t {
    uint32_t visitStamp = 0;  // The view, or the search for marks, that last came by.
    int fogIndex = 0;         // 0 for none.
    shader_t* shader = nullptr;
    uint32_t litViewStamp = 0;  // The view that last drew it.
    uint32_t litStamp = 0;      // The dynamic light's walk that last came by.
    Surface* data = nullptr;
};

constexpr int CONTENTS_NODE = -1;

/// A node or a leaf of the tree.
struct worldNode_t {
    int contents = 0;         // `CONTENTS_NODE`, or 0 for a leaf.
    uint32_t visitStamp = 0;  // The marking that last found it potentially visible.
    Bounds bounds;
    worldNode_t* parent = nullptr;

    const cmPlane_t* plane = nullptr;
    std::array<worldNode_t*, 2> children{};  // Front and back.

    int cluster = 0;  // Negative in solid.
    int area = 0;
    std::span<worldSurface_t*> markSurfaces;

    bool isLeaf() const { return contents != CONTENTS_NODE; }
};

struct brushModel_t {
    Bounds bounds;
    std::span<worldSurface_t> surfaces;
};

struct worldFog_t {
    int brushNumber = 0;
    Bounds bounds;
    Rgba colorBytes{};
    FloatRgba color{};
    float fogTexScale = 0;
    std::array<float, 4> shaderParms{};  // The shader's colour and opaque depth.
    bool hasPlane = false;
    std::array<float, 4> plane{};  // Of the visible side, facing into the fog.
};

struct bspWorld_t {
    GamePath name;
    GamePath baseName;
    int64_t dataSize = 0;  // Bytes of hunk.

    std::span<mapShader_t> shaders;
    std::span<brushModel_t> submodels;  // At least one, the world itself.
    std::span<cmPlane_t> planes;
    std::span<worldNode_t> nodes;  // The root first and the leaves last.
    int numInnerNodes = 0;
    std::span<worldSurface_t> surfaces;
    std::span<worldSurface_t*> markSurfaces;
    std::span<worldFog_t> fogs;  // Entry 0 stands for no fog.

    Vec3 lightGridOrigin;
    Vec3 lightGridSize;
    Vec3 lightGridInvSize;
    std::array<int, 3> lightGridBounds{};
    std::span<mapLightGridPoint_t> lightGridPoints;  // x runs fastest. Empty when the map has no usable grid.

    int numClusters = 0;
    int clusterRowBytes = 0;
    Bytes vis;  // `numClusters` rows, or none when everything sees everything.
    std::span<uint8_t> allVisibleRow;

    std::string_view entityText;
    comParseState entityCursor;

    std::span<worldNode_t> leaves() const { return nodes.subspan(numInnerNodes); }
};

/// Null until a load is complete.
bspWorld_t* R_World();

/// Forgets the world, what was marked visible in it, and any outside visibility data.
void R_ResetWorld();

/// Once for each registration. A file that cannot be used is a drop error.
void RE_LoadWorldMap(std::string_view name);

/// Rows that the next load uses in place of the map's own, if they are enough. They must outlast the world.
void RE_SetExternalVisData(Bytes rows);

/// Copies the next token of the entity text. False once at the end, after which it starts over.
bool RE_NextEntityToken(std::span<char> buffer);

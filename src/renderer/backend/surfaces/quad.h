// Quads that face the viewer, of which sprites, text and the sun are made.
#pragma once

#include "api/renderer_records.h"

/// Two triangles from four corners that run clockwise.
constexpr std::array<uint32_t, 6> QUAD_INDEXES{0, 1, 3, 3, 1, 2};
constexpr int QUAD_VERTEXES = 4;

/// `left` and `up` reach from the centre to the edges.
struct QuadStamp {
    Vec3 origin;
    Vec3 left;
    Vec3 up;
    Rgba color{};
    TexCoord topLeft{0, 0};
    TexCoord bottomRight{1, 1};
};

/// Makes room in the batch first.
void RB_PushQuadStamp(const QuadStamp& quad);

/// For a batch that is known to have room, such as one that is being drawn.
void RB_AppendQuad(const QuadStamp& quad);

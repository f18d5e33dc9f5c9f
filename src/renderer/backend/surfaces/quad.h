// Quads that face the viewer, of which sprites, text and the sun are made.
#pragma once

#include "api/renderer_records.h"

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

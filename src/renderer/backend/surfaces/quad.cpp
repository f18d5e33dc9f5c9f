/*
 * Turns a centre and two half-edges into the four corners and two triangles of a quad. Pushing
 * makes room and then appends; appending writes without a check of its own.
 */
#include "renderer/backend/surfaces/quad.h"

#include "renderer/backend/batch.h"
#include "renderer/backend/state.h"

void RB_PushQuadStamp(const QuadStamp& quad) {
    RB_CheckOverflow(QUAD_VERTEXES, QUAD_INDEXES.size());
    RB_AppendQuad(quad);
}

void RB_AppendQuad(const QuadStamp& quad) {
    const Vec3 towardsViewer = -backEnd.view.camera.axis[0];
    const auto addCorner = [&](Vec3 xyz, TexCoord st) { tess.addVertex({xyz, st, quad.color, towardsViewer, st}); };
    const auto [s1, t1] = quad.topLeft;
    const auto [s2, t2] = quad.bottomRight;

    tess.addIndexes(QUAD_INDEXES);
    // Top left, top right, bottom right, bottom left: the order that QUAD_INDEXES relies on.
    addCorner(quad.origin + quad.left + quad.up, {s1, t1});
    addCorner(quad.origin - quad.left + quad.up, {s2, t1});
    addCorner(quad.origin - quad.left - quad.up, {s2, t2});
    addCorner(quad.origin + quad.left - quad.up, {s1, t2});
    tess.lastSurfaceType = SURFTYPE_TRIANGLES;
}

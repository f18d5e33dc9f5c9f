/*
 * Rewrites the batch on the understanding that every four vertexes in a row are one quad.
 * RB_DeformAutosprite and RB_DeformText empty the batch and append new quads, while
 * RB_DeformAutosprite2 moves the corners where they are and keeps the indexes. The camera's axes
 * are brought into the entity's space first, because the vertexes are given there.
 */
#include "renderer/backend/stage/billboards.h"

#include "renderer/backend/batch.h"
#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/quad.h"
#include "renderer/services.h"

namespace {

/// Half the side of a square, as a fraction of half its diagonal.
constexpr float HALF_SIDE = 0.707f;

constexpr int GLYPHS_PER_ROW = 16;
constexpr float GLYPH_ASPECT = 0.75f;

using QuadCorners = std::span<BatchVec3, QUAD_VERTEXES>;

// A view into `tess.xyz`, not a copy: writing to it moves the vertexes. It can still be read after
// `tess.clear()`, until new quads are written over it.
QuadCorners CornersOf(int quad) { return QuadCorners(tess.xyz.begin() + int64_t{quad} * QUAD_VERTEXES, QUAD_VERTEXES); }

Vec3 Centre(QuadCorners corners) { return (corners[0] + corners[1] + corners[2] + corners[3]) / 4; }

// An odd count only brings a warning. Vertexes beyond the last full quad are not deformed: 10 make
// 2 quads.
int CountQuads(std::string_view deformName) {
    const int quads = tess.numVertexes / QUAD_VERTEXES;
    if (tess.numVertexes % QUAD_VERTEXES != 0) {
        R_PrintWarning("%s shader %s had odd vertex count\n", deformName, tess.shader->name);
    }
    if (tess.numIndexes != quads * std::ssize(QUAD_INDEXES)) {
        R_PrintWarning("%s shader %s had odd index count\n", deformName, tess.shader->name);
    }
    return quads;
}

/// What undoes the scaling by the entity's axes.
float InverseEntityScale() {
    const refEntity_t& entity = backEnd.entity->ref;
    // Only the first axis is measured, so the scaling is taken to be equal in all directions. An
    // axis twice the unit length gives 0.5, and one of zero length gives 1 instead of a division
    // by zero.
    const float scale = entity.axesNotNormalized ? Length(entity.axis[0]) : 0;
    return scale != 0 ? 1 / scale : 1;
}

struct Edge {
    uint32_t from;
    uint32_t to;
    float lengthSquared = 999999;
};

// Tries all six pairs of corners, diagonals included. A quad of 10 by 40 has squared lengths of
// 100, 1600 and 1700, each twice, so the two short ends win.
std::array<Edge, 2> TwoShortestEdges(QuadCorners corners) {
    std::array<Edge, 2> shortest{{{0, 1}, {0, 1}}};
    for (uint32_t from = 0; from < QUAD_VERTEXES; ++from) {
        for (uint32_t to = from + 1; to < QUAD_VERTEXES; ++to) {
            const Edge edge{from, to, LengthSquared(corners[from] - corners[to])};
            if (edge.lengthSquared < shortest[0].lengthSquared) {
                shortest = {edge, shortest[0]};
            } else if (edge.lengthSquared < shortest[1].lengthSquared) {
                shortest[1] = edge;
            }
        }
    }
    return shortest;
}

/// Whether the quad's triangles run along the edge in its own direction, which tells their front from their back.
bool RunsForwards(int quad, const Edge& edge) {
    // Quad n must own the nth run of indexes as well as the nth four vertexes, or the search looks
    // at another quad's triangles.
    const uint32_t base = quad * QUAD_VERTEXES;
    const auto indexes = std::span(tess.indexes).subspan(quad * QUAD_INDEXES.size(), QUAD_INDEXES.size());
    const auto isEdge = [&](uint32_t from, uint32_t to) { return from == base + edge.from && to == base + edge.to; };
    return std::ranges::adjacent_find(indexes, isEdge) != indexes.end();
}

void TurnAboutLongAxis(int quad, Vec3 forward) {
    const QuadCorners corners = CornersOf(quad);
    const std::array<Edge, 2> ends = TwoShortestEdges(corners);
    const auto middleOf = [corners](const Edge& edge) { return (corners[edge.from] + corners[edge.to]) / 2; };
    // The middles are taken before any corner moves, since the loop below writes over the corners
    // they come from.
    const std::array middles{middleOf(ends[0]), middleOf(ends[1])};
    // At right angles to both the long axis and the line of sight, so a quad that is widened along
    // it shows the viewer its full breadth.
    const Vec3 across = Normalized(Cross(middles[1] - middles[0], forward));

    // The first end decides which side faces the viewer. The other turns with it, or the quad would be twisted.
    const auto along = [corners](const Edge& edge) { return corners[edge.to] - corners[edge.from]; };
    const Vec3 first = RunsForwards(quad, ends[0]) ? across : -across;
    const std::array directions{first, Dot(along(ends[0]), along(ends[1])) > 0 ? first : -first};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        // Each end keeps its own length: a squared length of 100 puts its corners 5 units either
        // side of the middle.
        const Vec3 half = std::sqrt(ends[i].lengthSquared) / 2 * directions[i];
        corners[ends[i].from] = middles[i] - half;
        corners[ends[i].to] = middles[i] + half;
    }
}

TexCoord GlyphCorner(int column, int row) {
    return {static_cast<float>(column) / GLYPHS_PER_ROW, static_cast<float>(row) / GLYPHS_PER_ROW};
}

}  // namespace

void RB_DeformAutosprite() {
    const int quads = CountQuads("Autosprite");
    const Mat3& axis = backEnd.view.camera.axis;
    // A mirror swaps left and right, so the axis is reversed to keep the square's front towards
    // the viewer.
    const Vec3 left = RB_ToEntitySpace(backEnd.view.portalKind == VIEW_MIRROR ? -axis[1] : axis[1]);
    const Vec3 up = RB_ToEntitySpace(axis[2]);
    // The radius below runs from the centre to a corner. In a 20 by 20 quad that is about 14.1,
    // which this factor turns into the half side of 10. The entity's own scale is taken out, as it
    // is applied again on drawing.
    const float scale = HALF_SIDE * InverseEntityScale();

    // Each new quad overwrites the one that it is made from.
    tess.clear();
    for (int quad = 0; quad < quads; ++quad) {
        const QuadCorners corners = CornersOf(quad);
        const Vec3 centre = Centre(corners);
        const float radius = Distance(corners[0], centre) * scale;
        // `tess.numVertexes` was set back to 0 and grows by 4 with each quad, so it names the
        // first corner of the quad being replaced. That corner's colour is used for the whole
        // square.
        RB_AppendQuad({centre, radius * left, radius * up, tess.vertexColors[tess.numVertexes]});
    }
}

void RB_DeformAutosprite2() {
    const int quads = CountQuads("Autosprite2");
    const Vec3 forward = RB_ToEntitySpace(backEnd.view.camera.axis[0]);
    for (int quad = 0; quad < quads; ++quad) TurnAboutLongAxis(quad, forward);
}

void RB_DeformText(std::string_view text) {
    // Has to be asked before the batch is cleared. Without a quad to take the place from, the
    // batch is left empty.
    const bool hasQuad = tess.numVertexes >= QUAD_VERTEXES;
    tess.clear();
    if (!hasQuad) return;

    const QuadCorners corners = CornersOf(0);
    const auto [bottom, top] = std::minmax({corners[0].z, corners[1].z, corners[2].z, corners[3].z});
    const Vec3 up{0, 0, (top - bottom) / 2};
    // Horizontal, and at right angles to the surface's normal. For a quad 32 high, `up` is 16 long
    // and `left` 12, so a character is 24 wide.
    const Vec3 left = GLYPH_ASPECT * up.z * Vec3{tess.normal[0].y, -tess.normal[0].x, 0};

    // Centres the text: three characters start 2 half widths to the left, and the loop steps two
    // at a time through 2, 0 and -2. The corners must be read before the first new quad overwrites
    // them.
    Vec3 centre = Centre(corners) + left * (static_cast<float>(text.size()) - 1);
    for (const uint8_t character : AsBytes(text)) {
        // 'A' is 65, which is row 4 and column 1, so its s runs from 0.0625 to 0.125 and its t
        // from 0.25 to 0.3125.
        const int row = character / GLYPHS_PER_ROW;
        const int column = character % GLYPHS_PER_ROW;
        if (character != ' ') {
            RB_AppendQuad({centre, left, up, OPAQUE_WHITE, GlyphCorner(column, row), GlyphCorner(column + 1, row + 1)});
        }
        // A space draws no quad but still takes up its width.
        centre -= 2 * left;
    }
}

// Adding the world's faces, triangle soups and curved grids to the batch.

#include "base/fixed_vector.h"
#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/tessellate.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"
#include "renderer/world/surfaces.h"

namespace {

// A cell between two rows and two columns is two triangles.
constexpr int INDEXES_PER_CELL = 6;

void StoreVertex(int at, const mapDrawVert_t& vert, bool withNormal) {
    tess.xyz[at] = vert.xyz;
    tess.texCoords[TEXCOORDS_TEXTURE][at] = vert.st;
    tess.texCoords[TEXCOORDS_LIGHTMAP][at] = vert.lightmap;
    tess.vertexColors[at] = vert.color;
    if (withNormal) tess.normal[at] = vert.normal;
}

// Adds the whole mesh in one piece. Room is made first, since that may end the batch, and only
// then are the light bits and indexes of this mesh merged in.
void AddMesh(const WorldMesh& mesh, std::span<const uint32_t> indexes) {
    RB_CheckOverflow(static_cast<int>(mesh.verts.size()), static_cast<int>(indexes.size()));
    tess.dlightBits |= mesh.dlightBits;
    tess.addIndexes(indexes);

    const bool withNormals = tess.copyNormals;
    int at = tess.numVertexes;
    for (const mapDrawVert_t& vert : mesh.verts) StoreVertex(at++, vert, withNormals);
    tess.numVertexes = at;
}

/// Columns and rows whose error value is above this are left out.
float DetailThreshold(const gridSurface_t& grid) {
    const float curveError = r_lodCurveError->value;
    // Light only lands on the very triangles that were drawn, and those in the world's buffer never change.
    const bool matchesBuffer = renderer.worldMapLoading || (tess.dlightPass && tess.shader->inWorldBuffer);
    if (grid.worldBufferItem && matchesBuffer) return curveError;
    if (curveError < 0) return 0;

    const viewOrientation_t& camera = backEnd.view.camera;
    const float ahead = Dot(R_LocalPosToWorld(grid.groupCentre, backEnd.orientation) - camera.origin, camera.axis[0]);
    // A higher threshold keeps more lines. With an error of 250, a group 600 units ahead and a
    // radius of 100, it is 250 / 500 = 0.5; within the radius the divisor stays at 1. Measuring by
    // group gives grids of the same group the same threshold, so that their common edges can
    // match.
    return curveError / std::max(1.0f, std::abs(ahead) - grid.groupRadius);
}

using GridLines = FixedVector<uint8_t, GRID_SIZE_LIMIT>;

/// The numbers of the columns, or of the rows, that are drawn.
GridLines LinesWithin(float threshold, std::span<const float> errors) {
    GridLines lines;
    lines.push_back(0);
    for (std::size_t line = 1; line + 1 < errors.size(); ++line) {
        if (errors[line] <= threshold) lines.push_back(static_cast<uint8_t>(line));
    }
    lines.push_back(static_cast<uint8_t>(errors.size() - 1));
    return lines;
}

void AddGridRows(const gridSurface_t& grid, std::span<const uint8_t> rows, std::span<const uint8_t> columns) {
    const auto width = static_cast<uint32_t>(columns.size());
    for (uint32_t row = 0; row + 1 < rows.size(); ++row) {
        for (uint32_t v = row * width; v + 1 < (row + 1) * width; ++v) {
            // With three columns, cell 0 gives the triangles 0, 3, 1 and 1, 3, 4, counted from the
            // chunk's first vertex.
            tess.addIndexes(std::array{v, v + width, v + 1, v + 1, v + width, v + width + 1});
        }
    }
    for (const uint8_t row : rows) {
        for (const uint8_t column : columns) StoreVertex(tess.numVertexes++, grid.at(row, column), tess.copyNormals);
    }
    tess.dlightBits |= grid.dlightBits;
}

// While the map loads, a full batch is stored under the grid's item instead of being drawn, then
// cleared for the next chunk.
void EmptyBatchFor(const gridSurface_t& grid) {
    if (!renderer.worldMapLoading) return RB_EndSurface();
    if (!grid.worldBufferItem) R_RaiseError(ERR_DROP, "Unexpected grid flush during map loading!\n");
    RB_StoreBatchInWorldBuffer(grid.worldBufferItem);
    tess.clear();
}

}  // namespace

void RB_TessFace(const Surface& surface) {
    const auto& face = static_cast<const faceSurface_t&>(surface);
    AddMesh(face, face.indexes);
}

void RB_TessTriangles(const Surface& surface) {
    const auto& soup = static_cast<const triSurface_t&>(surface);
    AddMesh(soup, soup.indexes);
}

int RB_GridRowsThatFit(int batchVertexes, int batchIndexes, int columns) {
    const int vertexRoom = (SHADER_MAX_VERTEXES - batchVertexes) / columns;
    const int indexRoom = (SHADER_MAX_INDEXES - batchIndexes) / (columns * INDEXES_PER_CELL);
    // Room for 45 vertexes at 10 columns holds 4 rows, of which 3 are reported. Without room the
    // difference would be -1, hence the lower bound of 0.
    return std::max(std::min(indexRoom, vertexRoom - 1), 0);
}

void RB_TessGrid(const Surface& surface) {
    const auto& grid = static_cast<const gridSurface_t&>(surface);
    const float threshold = DetailThreshold(grid);
    const GridLines columns = LinesWithin(threshold, grid.columnLodError);
    const GridLines rows = LinesWithin(threshold, grid.rowLodError);

    // Each chunk begins with the last row of the one before.
    for (std::span<const uint8_t> rest = rows; rest.size() > 1;) {
        const std::size_t fitting =
            RB_GridRowsThatFit(tess.numVertexes, tess.numIndexes, static_cast<int>(columns.size()));
        if (fitting == 0) {
            EmptyBatchFor(grid);
            // Tries the same rows again, now with an emptied batch.
            continue;
        }
        const std::size_t taken = std::min(fitting, rest.size());
        AddGridRows(grid, rest.first(taken), columns);
        // If four of nine rows fit each time, the chunks are rows 0 to 3, 3 to 6 and 6 to 8. The
        // one row then left is already stored, which ends the loop.
        rest = rest.subspan(taken - 1);
    }
}

/*
 * Draws debugging aids over the normal picture: the edges and normals of a batch, the polygons of
 * debug surfaces and a grid of all images. The batch overlays reuse the positions still held in
 * `tess`, while the others hand their own points to RB_DrawPoints. Scope guards restore texturing
 * and the depth range, but the colour, the state bits and the vertex pointer stay as the last
 * overlay left them.
 */
#include "renderer/backend/debug.h"

#include "renderer/backend/draw.h"
#include "renderer/backend/projection.h"
#include "renderer/backend/state.h"
#include "renderer/effects/programs.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/registry.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

constexpr float SHOWN_NORMAL_LENGTH = 2;
constexpr float SHORTEST_USABLE_NORMAL = 1e-5f;

constexpr int GRID_COLUMNS = 20;
constexpr int GRID_ROWS = 15;
constexpr int GRID_TO_SCALE = 2;  // The value of `r_showImages` with which a cell holds this many texels each way:
constexpr float GRID_CELL_TEXELS = 512;

void DrawTriangleEdges() {
    ARB_ProgramsOffIfOn();
    const auto untextured = RB_WithoutTextures();
    tess.dlightPass ? gl.Color4f(1, 0.33f, 0.2f, 1) : gl.Color4f(1, 1, 1, 1);
    GL_State(GSB_WIREFRAME | GSB_DEPTHMASK);
    const auto inFront = RB_WithDepthRange(0, 0);
    RB_UseBatchPositions();
    RB_DrawBatchTriangles();
    tess.batchStateChanged = true;
}

// Turns the batch's positions into pairs of foot and tip within the same array, so it needs room
// for twice the vertices. Of three vertices, number 2 goes to places 4 and 5, then 1 to 2 and 3,
// then 0 to 0 and 1.
void DrawNormals() {
    const auto untextured = RB_WithoutTextures();
    gl.Color4f(1, 1, 1, 1);
    const auto inFront = RB_WithDepthRange(0, 0);
    GL_State(GSB_DEPTHMASK);

    // From the end, so that no position is overwritten before it is read.
    for (std::size_t vertex = tess.numVertexes; vertex-- > 0;) {
        const Vec3 foot = tess.xyz[vertex];
        tess.xyz[2 * vertex] = foot;
        tess.xyz[2 * vertex + 1] = foot + SHOWN_NORMAL_LENGTH * tess.normal[vertex];
    }
    RB_UseBatchPositions();
    gl.DrawArrays(GL_LINES, 0, 2 * tess.numVertexes);
}

// Needs at least three points, and takes them to lie in one plane. With the eye at the origin,
// `first` is also the direction of sight, so a normal that points against it belongs to a front
// side.
bool FacesViewer(std::span<const Vec3> points) {
    const Vec3 first = RB_PointToEye(points[0]);
    for (std::size_t i = 2; i < points.size(); ++i) {
        const Vec3 normal = Cross(RB_PointToEye(points[i]) - first, RB_PointToEye(points[i - 1]) - first);
        // Three points nearly in a line give no usable normal, so the next pair is tried. If none
        // will do, the polygon counts as turned away.
        if (Length(normal) > SHORTEST_USABLE_NORMAL) return Dot(normal, first) < 0;
    }
    return false;
}

void RB_DrawDebugPolygon(int color, std::span<const Vec3> points) {
    if (points.size() < 3 || !FacesViewer(points)) return;
    const auto untextured = RB_WithoutTextures();
    // The lowest three bits switch red, green and blue, so 5 gives red and blue.
    const auto channel = [color](int bit) { return static_cast<float>(color >> bit & 1); };
    GL_State(GSB_BLEND_ADD | GSB_DEPTHMASK);
    gl.Color4f(channel(0), channel(1), channel(2), 1);
    RB_DrawPoints(GL_TRIANGLE_FAN, points);

    // Begins only after the fill, which thereby keeps the usual depth range while the outline
    // shows through everything.
    const auto inFront = RB_WithDepthRange(0, 0);
    gl.Color4f(1, 1, 1, 1);
    RB_DrawPoints(GL_LINE_LOOP, points);
}

// Cell 47 is in column 7 of row 2. On a screen of 1920 by 1080 a cell measures 96 by 72, and
// images from number 300 on fall below the bottom edge.
void DrawGridCell(int cell, image_t& image) {
    const PixelSize size{glConfig.vidWidth / GRID_COLUMNS, glConfig.vidHeight / GRID_ROWS};
    const int row = cell / GRID_COLUMNS;
    const Vec3 corner{static_cast<float>(cell % GRID_COLUMNS * size.width), static_cast<float>(row * size.height), 0};
    Vec3 across{static_cast<float>(size.width), 0, 0};
    Vec3 down{0, static_cast<float>(size.height), 0};
    if (r_showImages->integer == GRID_TO_SCALE) {
        // An image 1024 texels wide covers two cells and so overlaps its neighbour.
        across *= static_cast<float>(image.uploadWidth) / GRID_CELL_TEXELS;
        down *= static_cast<float>(image.uploadHeight) / GRID_CELL_TEXELS;
    }
    GL_Bind(&image);
    // The order of the corners must match CORNERS in RB_DrawImageGrid, which supplies the texture
    // coordinates.
    RB_DrawPoints(GL_TRIANGLE_STRIP, std::array{corner, corner + across, corner + down, corner + across + down});
}

}  // namespace

void RB_DrawBatchOverlays() {
    // With the value 1 the edges stop once the scene is finished; other values that enable it go
    // on. They come before the normals, which overwrite the positions.
    if (r_showtris->enabled() && (r_showtris->integer != 1 || !backEnd.sceneFinished)) DrawTriangleEdges();
    if (r_shownormals->enabled()) DrawNormals();
}

void RB_DrawDebugSurfaces() {
    GL_Bind(standardImages.white);
    GL_SetCullMode(CULL_FRONT);
    engine.DrawDebugSurfaces(RB_DrawDebugPolygon);
}

void RB_DrawImageGrid() {
    static constexpr TexCoord CORNERS[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    if (!backEnd.in2D) RB_Enter2D();
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // Waits for earlier work, so that the time measured below covers the images alone. The second
    // wait makes sure that they have really been drawn.
    gl.Finish();
    gl.Color4f(1, 1, 1, 1);
    GL_SetClientArrays(0, CLIENT_TEXCOORD_ARRAY);
    gl.TexCoordPointer(2, GL_FLOAT, 0, CORNERS);

    const int32_t start = engine.Milliseconds();
    int cell = 0;
    for (image_t* image : R_AllImages()) DrawGridCell(cell++, *image);
    gl.Finish();
    R_Print("%i msec to draw all images\n", WrappingSub(engine.Milliseconds(), start));
}

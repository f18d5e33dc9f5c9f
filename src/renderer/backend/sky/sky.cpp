/*
 * Draws the sky behind the batch's surfaces as a far box of images with clouds over it, and the
 * sun on request. R_BuildSkyCoordTables has to fill the texture coordinates first.
 * RB_IterateStagesSky turns the batch into coverages, empties it and uses `tess` again for the
 * grids of the covered parts. It then sets `backEnd.skyDrawn`, without which RB_DrawSunQuad does
 * nothing.
 */
#include "renderer/backend/sky/sky.h"

#include <cmath>

#include "renderer/backend/draw.h"
#include "renderer/backend/sky/box.h"
#include "renderer/backend/stage/iterate.h"
#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/quad.h"
#include "renderer/effects/programs.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/gamma.h"
#include "renderer/image/registry.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

/// Each side is a grid whose lines are numbered from minus this to plus this.
constexpr int SKY_HALF_SUBDIV = 4;
// Nine lines each way make 8 by 8 cells, so a whole side takes 81 vertexes and 384 indexes.
constexpr int SKY_GRID_LINES = 2 * SKY_HALF_SUBDIV + 1;

/// Of the far distance. The cube's corners are the root of 3 times as far away, which is just inside the far plane.
constexpr float BOX_SIZE = 4.0f / 7;

/// The clouds lie about a planet of this radius, on top of which the viewer stands.
constexpr float PLANET_RADIUS = 4096;

/// The last side, the ground, has no clouds.
constexpr int CLOUD_SIDES = SKY_SIDES - 1;

/// The far box's image for each side.
constexpr int skyBoxSideOrder[] = {0, 2, 1, 3, 4, 5};

/// By t, then s.
using SideCoords = std::array<std::array<TexCoord, SKY_GRID_LINES>, SKY_GRID_LINES>;

SideCoords skyBoxCoords;
std::array<SideCoords, CLOUD_SIDES> cloudCoords;
// The near end of the sky's depth range, whose far end is 1. At 1 the whole sky lies at the very
// back.
double skyMinDepth = 1;

TexCoord PlaceOf(int s, int t) {
    return {static_cast<float>(s) / SKY_HALF_SUBDIV, static_cast<float>(t) / SKY_HALF_SUBDIV};
}

// Follows `sight` from the top of the planet to the sphere that is `height` above the ground, and
// returns the angles of that point, seen from the planet's centre, to the x and y axes. `reach` is
// the positive root of the quadratic for that crossing. Straight up, `rise` is 4096 and the square
// root is 4096 + height, so `reach` is the height and both angles are a quarter turn. `sight` may
// have any length but zero.
TexCoord CloudCoord(Vec3 sight, float height) {
    const float along = LengthSquared(sight);
    const float rise = PLANET_RADIUS * sight.z;
    const float reach = (std::sqrt(along * height * (height + 2 * PLANET_RADIUS) + rise * rise) - rise) / along;
    const Vec3 fromCore = Normalized(reach * sight + Vec3{0, 0, PLANET_RADIUS});
    return {Zx_acosSafe(fromCore.x), Zx_acosSafe(fromCore.y)};
}

/// The grid lines that bound a side's coverage in one direction.
struct GridRange {
    int first;
    int last;

    GridRange(const SkyCoverage& covered, std::size_t axis)
        : first(lineAt(std::floor(covered.mins[axis] * SKY_HALF_SUBDIV))),
          last(lineAt(std::ceil(covered.maxs[axis] * SKY_HALF_SUBDIV))) {}

    // A point at little depth can project further than an int reaches, so the cast saturates
    // before the clamp.
    static int lineAt(float place) { return std::clamp(SaturatingCast(place), -SKY_HALF_SUBDIV, SKY_HALF_SUBDIV); }
    bool empty() const { return first >= last; }
};

Vec3 GridPoint(int side, int s, int t) {
    // The camera's position is added, so the sky moves along with the viewer and never comes
    // nearer.
    return RB_SkyVector(PlaceOf(s, t), side, backEnd.view.farPlane * BOX_SIZE) + backEnd.view.camera.origin;
}

bool IsOutOfView(int side, GridRange s, GridRange t) {
    const std::array corners{GridPoint(side, s.first, t.first), GridPoint(side, s.last, t.first),
                             GridPoint(side, s.first, t.last), GridPoint(side, s.last, t.last)};
    // All four corners must lie behind the same plane. A part whose corners are behind different
    // planes may still cross the view, and is drawn.
    return std::ranges::any_of(backEnd.view.frustum, [&](const cmPlane_t& plane) {
        return std::ranges::all_of(corners, [&](Vec3 corner) { return plane.distanceTo(corner) < 0; });
    });
}

void RB_AddSkySide(int side, const SkyCoverage& covered, const SideCoords& coords) {
    const GridRange across(covered, 0);
    const GridRange up(covered, 1);
    if (across.empty() || up.empty() || (!r_nocull->enabled() && IsOutOfView(side, across, up))) return;

    const uint32_t width = across.last - across.first + 1;
    for (int t = up.first; t <= up.last; ++t) {
        for (int s = across.first; s <= across.last; ++s) {
            // The last column and row start no cell. These indexes count from the vertex added
            // just after them: 0 is this point, 1 its neighbour along s, and `width` the one a row
            // further on.
            if (s < across.last && t < up.last) tess.addIndexes(std::array{0u, width, 1u, width, width + 1, 1u});
            tess.addVertex({GridPoint(side, s, t), coords[t + SKY_HALF_SUBDIV][s + SKY_HALF_SUBDIV]});
        }
    }
}

void DrawFarBox(const SkyBox& images, const SkyCoverages& coverages) {
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, CLIENT_TEXCOORD_ARRAY);
    // Set once for all sides, as each side's grid is written to the same arrays again after
    // `tess.clear()`.
    gl.TexCoordPointer(2, GL_FLOAT, 0, tess.texCoords[TEXCOORDS_TEXTURE].data());
    RB_UseBatchPositions();
    gl.Color4f(lightScale.identityLight, lightScale.identityLight, lightScale.identityLight, 1);
    GL_State(r_showsky->enabled() ? GSB_DEPTHMASK : 0);  // The world is drawn later, and only depth keeps it out.
    GL_SetCullMode(CULL_FRONT);

    for (int side = 0; side < SKY_SIDES; ++side) {
        RB_AddSkySide(side, coverages[side], skyBoxCoords);
        // A side that is hidden or not covered adds nothing, so its image is not bound either.
        if (tess.numIndexes == 0) continue;
        GL_Bind(images[skyBoxSideOrder[side]]);
        RB_DrawBatchTriangles();
        // Each side has its own image and so its own draw. Clearing also leaves the batch empty
        // for the clouds.
        tess.clear();
    }
}

void RB_BuildCloudBox(const SkyCoverages& coverages) {
    // All sides go into one batch, because the clouds use the same shader throughout.
    for (int side = 0; side < CLOUD_SIDES; ++side) RB_AddSkySide(side, coverages[side], cloudCoords[side]);
}

}  // namespace

void R_BuildSkyCoordTables(float cloudHeight) {
    // Windows' own software driver draws nothing at the very back of the depth buffer.
    const bool isGenericDriver = glConfig.rendererString == "GDI Generic" && glConfig.versionString == "1.1.0";
    skyMinDepth = isGenericDriver ? 0.999 : 1;

    for (int row = 0; row < SKY_GRID_LINES; ++row) {
        for (int column = 0; column < SKY_GRID_LINES; ++column) {
            const TexCoord place = PlaceOf(column - SKY_HALF_SUBDIV, row - SKY_HALF_SUBDIV);
            // t is turned over: the upper edge of a side, at place 1, reads the image at 0.
            skyBoxCoords[row][column] = {(1 + place[0]) / 2, (1 - place[1]) / 2};
            for (int side = 0; side < CLOUD_SIDES; ++side) {
                cloudCoords[side][row][column] = CloudCoord(RB_SkyVector(place, side, 1), cloudHeight);
            }
        }
    }
}

void RB_IterateStagesSky() {
    ARB_ProgramsOffIfOn();
    // Leaves before `skyDrawn` is set, so a fast sky has no sun either.
    if (r_fastsky->enabled()) return;
    RB_ReleaseWorldBuffers();
    // The coverages are read from the batch's vertexes and indexes, so this must come before the
    // batch is cleared.
    const SkyCoverages coverages = RB_ClipBatchToSky();
    tess.clear();

    const shader_t& shader = *tess.shader;
    // Held in a local so that the range covers both the box and the clouds. With `r_showsky`
    // everything lands on depth 0, the nearest.
    const auto depth = r_showsky->enabled() ? RB_WithDepthRange(0, 0) : RB_WithDepthRange(skyMinDepth, 1);
    // A box whose first image is absent or is the default image is left out altogether.
    if (shader.farBox[0] && shader.farBox[0] != standardImages.defaultImage) DrawFarBox(shader.farBox, coverages);
    if (shader.cloudHeight != 0 && !shader.stages.empty()) {
        RB_BuildCloudBox(coverages);
        if (tess.numVertexes > 0) RB_IterateStagesGeneric();
    }
    backEnd.skyDrawn = true;
}

void RB_DrawSunQuad(float scale, shader_t& shader) {
    if (!backEnd.skyDrawn) return;
    const Vec3 direction = renderer.sunDirection;
    // The same distance as the box's sides. With a far plane of 7000 the sun is 4000 away, and a
    // scale of 0.1 makes it reach 400 each way.
    const float distance = backEnd.view.farPlane * BOX_SIZE;
    const Vec3 left = scale * distance * Vec3_AnyPerpendicular(direction);

    const auto depth = RB_WithDepthRange(skyMinDepth, 1);
    RB_StartBatch(shader, 0);
    RB_PushQuadStamp({backEnd.view.camera.origin + distance * direction, left, Cross(direction, left), OPAQUE_WHITE});
    // The batch has to be drawn here, while `depth` still holds the sky's range.
    RB_EndSurface();
}

// The sample's generator and the renderer share no code, so each checks the other here.

#include "api/trace.h"
#include "base/scope_guard.h"
#include "collision/fixtures/test_maps.h"
#include "collision/trace.h"
#include "renderer/fixtures/whole_renderer.h"
#include "renderer/front_end_test.h"
#include "renderer/model/model.h"
#include "renderer/scene/lighting.h"
#include "renderer/waveforms.h"
#include "renderer/world/visibility.h"

namespace {

using Triangle = std::array<Vec3, 3>;

// A flat face lists its corners by index, three to a triangle. A curve is a grid of points, and
// each of its cells gives two triangles. Other kinds of surface give none, so nothing can be found
// on them.
std::vector<Triangle> TrianglesOf(const Surface& surface) {
    std::vector<Triangle> triangles;
    if (const auto* face = surface.as<faceSurface_t>()) {
        const auto corner = [face](std::size_t i) { return face->verts[face->indexes[i]].xyz; };
        for (std::size_t i = 0; i < face->indexes.size(); i += 3) {
            triangles.push_back({corner(i), corner(i + 1), corner(i + 2)});
        }
    } else if (const auto* grid = surface.as<gridSurface_t>()) {
        for (int row = 1; row < grid->height; ++row) {
            for (int column = 1; column < grid->width; ++column) {
                const Vec3 before = grid->at(row, column - 1).xyz;
                const Vec3 above = grid->at(row - 1, column).xyz;
                // The two halves of a cell share the diagonal from before to above and are wound
                // the same way. Shows() judges the facing by the winding, so a half wound the
                // other way would count as turned from the eye.
                triangles.push_back({grid->at(row - 1, column - 1).xyz, before, above});
                triangles.push_back({above, before, grid->at(row, column).xyz});
            }
        }
    }
    return triangles;
}

/// Whether the point lies on the triangle, and the triangle faces the eye.
bool Shows(const Triangle& corners, Vec3 eye, Vec3 point, float tolerance) {
    // Three corners that span no plane can show nothing, hence the optional.
    const std::optional<cmPlane_t> plane = Plane_FromTriangle(corners[0], corners[1], corners[2]);
    if (!plane || plane->distanceTo(eye) < -tolerance || std::abs(plane->distanceTo(point)) > tolerance) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        // With corners that run clockwise as seen from the front, this points out of the triangle.
        // Its unit length makes the dot product a distance, so one tolerance serves both the plane
        // and the edges.
        const Vec3 outwards = Normalized(Cross(plane->normal, corners[(i + 1) % 3] - corners[i]));
        if (Dot(point - corners[i], outwards) > tolerance) return false;
    }
    return true;
}

class YardTest : public FrontEndTest {
protected:
    // The map can be handed to the host only once the sample's files are in the fake engine.
    YardTest() {
        AddFilesFrom(UNPACKED_SAMPLE);
        host.startWithMap(fakeEngine.files["maps/yard.bsp"]);
    }
};

TEST_F(YardTest, WhatARayHitsInTheCollisionModelIsAmongTheViewsTriangles) {
    CM_LoadMapFromBytes("yard", AsBytes(fakeEngine.files["maps/yard.bsp"]));
    const ScopeGuard forget(CM_ResetMap);
    Dice dice;
    int onCurves = 0;
    // Only a ray that is really cast is counted, so 400 are tested however many starting points
    // are thrown away.
    for (int rays = 0; rays < 400;) {
        const Vec3 eye = dice.pointIn({{-1200, -380, 8}, {1080, 500, 180}});
        // The eye has to be in open space for both sides: first by the renderer's tree, then by
        // the collision model.
        if (R_PointInLeaf(eye).cluster < 0) continue;
        if (CM_ContentsAtPoint(eye, CMH_WORLD) & CFLAG_SOLID) continue;
        ++rays;
        const Vec3 angles{dice.between(-40, 40), dice.between(0, 360), 0};
        // For each unit ahead the ray strays at most 0.9 to the side or upwards, about 42 degrees,
        // so that its hit can be expected in the camera's view. The transposed axes turn it from
        // the view's space into the world's.
        const Vec3 direction =
            Vec3_RotateByAxis(dice.pointIn({{1, -0.9f, -0.9f}, {1, 0.9f, 0.9f}}), Mat3_Transpose(AxesOf(angles)));
        // The direction is at least 1 long, so the ray reaches 4000 units or more, well beyond the
        // box of starting points.
        const Vec3 hit = CM_SweepBox(eye, eye + 4000 * direction, RAY, CMH_WORLD, CFLAG_SOLID, false).endPos;

        SceneHost::nextFrame();
        bool shown = false;
        for (const sortedSurf_t& sorted : render(CameraAt(eye, angles)).surfaces) {
            // Collision follows a curve only to within 16 units.
            const bool isCurve = sorted.surface->type == SURFTYPE_GRID;
            for (const Triangle& triangle : TrianglesOf(*sorted.surface)) {
                if (!Shows(triangle, eye, hit, isCurve ? 16 : 0.5f)) continue;
                shown = true;
                onCurves += isCurve ? 1 : 0;
            }
        }
        EXPECT_TRUE(shown) << testing::PrintToString(eye) << " to " << testing::PrintToString(hit);
    }
    // Counts triangles and not rays, as a hit near a shared edge lies on several. It only has to
    // show that the wider tolerance was put to use.
    EXPECT_GT(onCurves, 0);
}

TEST_F(YardTest, HasSunlightMistAndAMirror) {
    const LightSample inTheSun = RE_SampleLightGrid({0, 0, 128}).value();
    const LightSample underTheWall = RE_SampleLightGrid({448, -384, 0}).value();
    // A cosine of 0.95 allows about 18 degrees between the sampled light and the expected sun.
    EXPECT_GT(Dot(inTheSun.direction, Normalized({0.45f, -0.3f, 0.75f})), 0.95f);
    EXPECT_GT(inTheSun.directed.x, 2 * underTheWall.directed.x);

    // The portal entity has to be in the scene before the view is rendered. The camera looks
    // towards it along negative y, from 624 units away, and the mirror's view stands first in the
    // queue.
    RE_AddRefEntityToScene(EntityAt(RET_PORTAL, {-896, -496, 96}), false);
    const QueuedView& view = render(CameraAt({-896, 128, 50}, {0, 270, 0}));
    EXPECT_EQ(queuedViews.front().view.portalKind, VIEW_MIRROR);
    EXPECT_TRUE(std::ranges::any_of(view.surfaces, [](sortedSurf_t s) { return R_SplitSortKey(s.key).fogNum == 1; }));
}

TEST_F(YardTest, TheModelsTrianglesFaceTheWayOfTheirNormals) {
    for (const char* name : {"models/player", "models/health", "models/ammo"}) {
        const model_t& model = R_ModelForHandle(RE_RegisterModel(name));
        ASSERT_EQ(model.kind, MODEL_MD3) << name;
        for (const Md3Surface& mesh : model.md3[0]->surfaces) {
            EXPECT_NE(mesh.shaders[0], 0) << mesh.name.view();
            // The middle frame is a pose from within the animation; a model with a single frame
            // gives 1 / 2 = 0, its only one.
            const auto verts = mesh.vertsOfFrame(static_cast<int>(model.md3[0]->frames.size() / 2));
            const auto corner = [&](std::size_t i) {
                const auto [x, y, z] = verts[mesh.indexes[i]].xyz;
                return Vec3{x * MD3_XYZ_SCALE, y * MD3_XYZ_SCALE, z * MD3_XYZ_SCALE};
            };
            for (std::size_t i = 0; i < mesh.indexes.size(); i += 3) {
                const Md3Vertex& first = verts[mesh.indexes[i]];
                // A triangle without a plane makes value() throw, so a collapsed one fails the
                // test too. The stored normal only has to lie within 90 degrees of the front.
                const Vec3 front = Plane_FromTriangle(corner(i), corner(i + 1), corner(i + 2)).value().normal;
                ASSERT_GT(Dot(front, R_UnpackDirection(first.polarAngle, first.azimuth)), 0) << mesh.name.view();
            }
        }
    }
    tagOrientation_t hand;
    EXPECT_TRUE(RE_InterpolateTag(hand, RE_RegisterModel("models/player"), 0, 0, 0, "tag_weapon"));
    EXPECT_THAT(hand.axis[0], IsNear({1, 0, 0}));
    EXPECT_NEAR(RE_GetModelBounds(RE_RegisterModel("models/player")).mins.z, -24, 0.5);
}

}  // namespace

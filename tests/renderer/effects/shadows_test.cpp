// Shadow volumes built from a batch, the pass that darkens them, and shadows flattened onto the ground.

#include "renderer/effects/shadows.h"

#include <limits>
#include <map>
#include <optional>

#include "renderer/backend/back_end_test.h"
#include "renderer/backend/batch.h"
#include "renderer/backend/state.h"
#include "renderer/fixtures/test_model.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/scene/lighting.h"
#include "renderer/scene/scene.h"
#include "renderer/state.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Drawn {
    std::vector<uint32_t> indexes;
};
std::vector<Drawn> drawn;

void KeepDrawn(GLenum /*mode*/, GLsizei count, GLenum /*type*/, const void* indexes) {
    const auto* first = static_cast<const uint32_t*>(indexes);
    drawn.push_back({{first, first + count}});
}

class ShadowTest : public BackEndTest {
protected:
    ShadowTest() : BackEndTest(Driver::Fake, {64, 64}) {
        start({{"cg_shadows", "2"}});
        glConfig.stencilBits = 8;
        gl.DrawElements = KeepDrawn;
        drawn.clear();
        backEnd.entity = &entity;
    }
    ~ShadowTest() override { backEnd.makeWorldCurrent(); }

    /// The batch holds these triangles of these points.
    static void fill(std::span<const Vec3> points, std::span<const uint32_t> triangles) {
        tess.clear();
        std::ranges::copy(points, tess.xyz.begin());
        std::ranges::copy(triangles, tess.indexes.begin());
        tess.numVertexes = static_cast<int>(points.size());
        tess.numIndexes = static_cast<int>(triangles.size());
    }

    sceneEntity_t entity;
};

/// The edges that a volume's quads stand on, each as the pair of its lower vertex numbers.
std::set<std::pair<uint32_t, uint32_t>> SidesOf(const std::vector<uint32_t>& indexes, uint32_t n) {
    std::set<std::pair<uint32_t, uint32_t>> sides;
    for (std::size_t i = 0; i + 5 < indexes.size(); i += 6) {
        EXPECT_EQ(indexes[i + 1], indexes[i] + n);
        EXPECT_EQ(indexes[i + 5], indexes[i + 2] + n);
        sides.insert({indexes[i], indexes[i + 2]});
    }
    return sides;
}

TEST_F(ShadowTest, ALoneLitTriangleCastsAQuadFromEachEdgeAndASteepLightIsShortened) {
    const std::array<Vec3, 3> corner{{{0, 0, 5}, {4, 0, 5}, {0, 4, 5}}};
    fill(corner, std::array<uint32_t, 3>{0, 1, 2});
    entity.lightDirection = {0, 0, 1};
    RB_DrawShadowVolume();
    ASSERT_EQ(drawn.size(), 2u) << "once for the front faces and once for the back";
    EXPECT_EQ(drawn[0].indexes, drawn[1].indexes);
    EXPECT_THAT(SidesOf(drawn[0].indexes, 3), ElementsAre(std::pair{0u, 1u}, std::pair{1u, 2u}, std::pair{2u, 0u}));
    for (int i = 0; i < 3; ++i) EXPECT_THAT(Vec3(tess.xyz[3 + i]), IsNear(corner[i] - Vec3{0, 0, 51.2f}));
    EXPECT_EQ(tess.numIndexes, 0);
    EXPECT_TRUE(backEnd.shadowsDrawn);

    drawn.clear();
    fill(corner, std::array<uint32_t, 3>{0, 1, 2});
    entity.lightDirection = {0.6f, 0, 0.08f};
    RB_DrawShadowVolume();
    EXPECT_THAT(Vec3(tess.xyz[4]), IsNear(corner[1] - 512 * Vec3{0.6f, 0, 0.08f}));
}

TEST_F(ShadowTest, ABoxLitFromAboveCastsItsTopOutline) {
    // Corners 0-3 are the bottom, 4-7 the top; every face is wound to face outwards.
    std::array<Vec3, 8> box;
    for (uint32_t i = 0; i < 8; ++i)
        box[i] = {static_cast<float>(i % 2) * 10, static_cast<float>(i / 2 % 2) * 10, static_cast<float>(i / 4) * 10};
    const std::array<uint32_t, 36> faces{0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    fill(box, faces);
    entity.lightDirection = {0, 0, 1};
    RB_DrawShadowVolume();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_THAT(SidesOf(drawn[0].indexes, 8),
                ElementsAre(std::pair{4u, 5u}, std::pair{5u, 7u}, std::pair{6u, 4u}, std::pair{7u, 6u}));
}

TEST_F(ShadowTest, WithoutAStencilBufferNothingIsDrawn) {
    glConfig.stencilBits = 0;
    fill(std::array<Vec3, 3>{{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}}, std::array<uint32_t, 3>{0, 1, 2});
    entity.lightDirection = {0, 0, 1};
    fakeGL.calls.clear();
    RB_DrawShadowVolume();
    backEnd.shadowsDrawn = true;
    RB_FinishShadows();
    EXPECT_THAT(fakeGL.calls, IsEmpty());
    EXPECT_FALSE(backEnd.shadowsDrawn);
}

TEST_F(ShadowTest, TheDarkeningPassRunsOnceAfterAVolume) {
    fakeGL.calls.clear();
    RB_FinishShadows();
    EXPECT_THAT(fakeGL.calls, IsEmpty());
    backEnd.shadowsDrawn = true;
    RB_FinishShadows();
    EXPECT_FALSE(backEnd.shadowsDrawn);
    EXPECT_THAT(fakeGL.callsOf("glStencilFunc"), ElementsAre(GLCall{"glStencilFunc", {GL_NOTEQUAL, 0, 255}}));
    EXPECT_THAT(fakeGL.callsOf("glDrawArrays"), ElementsAre(GLCall{"glDrawArrays", {GL_TRIANGLE_STRIP, 0, 4}}));
}

TEST_F(ShadowTest, AProjectedShadowLiesOnTheGroundEvenUnderALevelLight) {
    entity.ref.origin = {0, 0, 10};
    entity.ref.axis = Mat3_Identity();
    entity.ref.shadowPlane = 0;
    for (const auto& [light, expected] : {std::pair{Vec3{0, 0, 1}, Vec3{1, 2, -10}}, {Vec3{1, 0, 0}, {-25, 2, -10}}}) {
        fill(std::array<Vec3, 1>{{{1, 2, 3}}}, {});
        entity.lightDirection = light;
        RB_DeformProjectionShadow();
        EXPECT_THAT(Vec3(tess.xyz[0]), IsNear(expected));
    }
}

// On the real driver: a box hangs over a white floor, lit by the sun, seen from straight above.
constexpr int VIEW = 200;
constexpr float CAMERA_HEIGHT = 100;
constexpr Bounds BOX{{-20, -20, 8}, {20, 20, 40}};

/// Where a ray meets the box first, if it does.
std::optional<float> MeetsBox(Vec3 start, Vec3 direction) {
    float near = 0;
    float far = std::numeric_limits<float>::max();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (direction[axis] == 0) {
            if (start[axis] < BOX.mins[axis] || start[axis] > BOX.maxs[axis]) return std::nullopt;
            continue;
        }
        float t0 = (BOX.mins[axis] - start[axis]) / direction[axis];
        float t1 = (BOX.maxs[axis] - start[axis]) / direction[axis];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    return near <= far ? std::optional(near) : std::nullopt;
}

enum class Seen { Box, LitFloor, ShadowedFloor };

/// What the camera sees through a point of the window, in pixels from its top left. The view looks down -z with +x
/// at the top of the window and +y at its left, 90 degrees across both ways. A point of the floor is in the shadow
/// when the line from it towards the light passes through the box: the shadow's polygon is the box projected along
/// the light onto the floor.
Seen SeenAt(Vec3 camera, float x, float y, Vec3 light) {
    const float right = 2 * x / VIEW - 1;
    const float up = 1 - 2 * y / VIEW;
    const Vec3 direction{up, -right, -1};
    if (MeetsBox(camera, direction)) return Seen::Box;
    const Vec3 floor = camera + camera.z * direction;
    return MeetsBox(floor, light) ? Seen::ShadowedFloor : Seen::LitFloor;
}

/// Or nothing when the pixel lies within a pixel and a half of an edge.
std::optional<Seen> SeenClearlyAt(Vec3 camera, int x, int y, Vec3 light) {
    const Seen middle = SeenAt(camera, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, light);
    for (const float dx : {-1.5f, 0.0f, 1.5f}) {
        for (const float dy : {-1.5f, 0.0f, 1.5f}) {
            if (SeenAt(camera, static_cast<float>(x) + 0.5f + dx, static_cast<float>(y) + 0.5f + dy, light) != middle)
                return std::nullopt;
        }
    }
    return middle;
}

class ShadowPictureTest : public BackEndTest {
protected:
    ShadowPictureTest() : BackEndTest(Driver::Real, {VIEW, VIEW}) {
        set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}});
        fakeEngine.files["scripts/shadow.shader"] =
            "projectionShadow\n{\npolygonOffset\ndeformVertexes projectionShadow\n{\nmap $whiteimage\n"
            "rgbGen const ( 0 0 0 )\n}\n}\n";
        TestModel box{.frameCount = 1,
                      .meshes = {{.shaders = {define("{ map $whiteimage; rgbGen const ( 1 0 0 ); }")}}}};
        box.reach = 40;
        // Corner i has the box's maxs on the axes of its bits 1, 2 and 4. Each face is wound clockwise as seen from
        // outside, as the models' faces are.
        for (int i = 0; i < 8; ++i) {
            box.meshes[0].points.push_back(
                {i & 1 ? BOX.maxs.x : BOX.mins.x, i & 2 ? BOX.maxs.y : BOX.mins.y, i & 4 ? BOX.maxs.z : BOX.mins.z});
        }
        box.meshes[0].triangles = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                                   2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
        fakeEngine.files["models/box.md3"] = box.bytes();
        map.addQuad(FloorAt({}, 400), define("{ map $whiteimage; }"));
    }

    /// The box and its shadow, lit from that way.
    Screen picture(const char* shadows, Vec3 camera, Vec3 light) {
        load(map, {{"cg_shadows", shadows}});
        renderer.sunDirection = light;  // With no light grid, models are lit by the sun.
        return host.frame([&] {
            refEntity_t entity = EntityAt(RET_MODEL, {});
            entity.model = re().RegisterModel("models/box.md3");
            entity.renderfx = RFX_SHADOW_PLANE;
            entity.shadowPlane = 0;
            re().AddRefEntityToScene(entity, false);
            re().RenderScene(host.cameraAt(camera, {90, 0, 0}));
        });
    }

    TestMap map;
};

TEST_F(ShadowPictureTest, ABoxsShadowCoversTheBoxProjectedAlongTheLight) {
    struct Case {
        const char* shadows;
        Pixel shadowed;
    };
    // The volume's pass darkens to 0.6; the flattened box is black.
    for (const auto& [shadows, shadowed] : {Case{"2", {153, 153, 153}}, Case{"3", {0, 0, 0}}}) {
        for (const Vec3 light : {Normalized({1, 0.5f, 1}), Normalized({-0.5f, 1, 1})}) {
            // Above the box's edge, on the side of its shadow.
            const Vec3 camera{-20 * light.x / light.z, -20 * light.y / light.z, CAMERA_HEIGHT};
            const Screen screen = picture(shadows, camera, light);
            if (shadows[0] == '2') {
                ASSERT_GE(glConfig.stencilBits, 4);
            }
            std::map<Seen, int> counts;
            int wrong = 0;
            for (int y = 0; y < VIEW; ++y) {
                for (int x = 0; x < VIEW; ++x) {
                    const std::optional<Seen> seen = SeenClearlyAt(camera, x, y, light);
                    if (!seen) continue;
                    ++counts[*seen];
                    const Pixel pixel = screen.at(x, y);
                    const auto near = [&](Pixel expected) {
                        return std::ranges::equal(pixel, expected, [](int a, int b) { return std::abs(a - b) <= 2; });
                    };
                    // The box may darken its own sides that face away from the light.
                    const bool right = *seen == Seen::Box        ? pixel[0] > 0 && pixel[1] == 0 && pixel[2] == 0
                                       : *seen == Seen::LitFloor ? near({255, 255, 255})
                                                                 : near(shadowed);
                    if (!right && wrong++ < 5) {
                        ADD_FAILURE() << "cg_shadows " << shadows << " light " << testing::PrintToString(light)
                                      << " at " << x << ", " << y << ": " << testing::PrintToString(pixel) << " where "
                                      << static_cast<int>(*seen);
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "cg_shadows " << shadows;
            EXPECT_GE(counts[Seen::ShadowedFloor], 1500) << "cg_shadows " << shadows;
            EXPECT_GE(counts[Seen::Box], 2000);
            EXPECT_GE(counts[Seen::LitFloor], 10000);
        }
    }
}

}  // namespace

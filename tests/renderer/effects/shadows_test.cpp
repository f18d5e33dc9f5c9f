// Shadow volumes built from a batch, the pass that darkens them, and shadows flattened onto the ground.

#include "renderer/effects/shadows.h"

#include "renderer/backend/back_end_test.h"
#include "renderer/backend/batch.h"
#include "renderer/backend/state.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/scene/scene.h"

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

}  // namespace

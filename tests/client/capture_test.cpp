// The video file's structure, and the brush overlays. Real players read captures in the end-to-end tests.

#include "client/capture/capture.h"

#include "base/scope_guard.h"
#include "client/fixtures/client_test.h"
#include "client/overlay/brushes.h"
#include "client/screen/renderer.h"
#include "collision/map/records.h"

namespace {

using CaptureTest = ClientTest;

/// The chunks that the index of a complete file without sound leads to.
std::vector<std::string> IndexedFrames(const std::string& file) {
    // The index counts chunk offsets from this tag. The size of the frame list stands in the four
    // bytes before it, so the index begins at 220 plus that size.
    constexpr int MOVI_TAG = 220;
    const ByteReader whole(AsBytes(file));
    EXPECT_EQ(whole.slice(4, 4).u32(), file.size() - 8);
    EXPECT_EQ(file.substr(MOVI_TAG, 4), "movi");
    ByteReader index(AsBytes(file));
    index.seek(MOVI_TAG + whole.slice(MOVI_TAG - 4, 4).u32());
    EXPECT_EQ(index.text(4), "idx1");
    const int64_t indexSize = index.u32();
    EXPECT_EQ(indexSize, index.remaining());

    std::vector<std::string> frames;
    while (!index.atEnd()) {
        const std::string_view tag = index.text(4);
        const auto [flags, offset, size] = index.read<std::array<uint32_t, 3>>();
        EXPECT_EQ(file.substr(MOVI_TAG + offset, 4), tag);
        // An offset leads to the chunk's own tag and size, eight bytes that come before the frame.
        frames.push_back(file.substr(MOVI_TAG + offset + 8, size));
    }
    EXPECT_EQ(whole.slice(48, 4).u32(), frames.size());
    return frames;
}

TEST_F(CaptureTest, SplitsIntoCompleteFilesWithinTheLimit) {
    const ScopedValue<int64_t> limit(aviFileSizeLimit, 600);
    Cvar_ForceSet("s_initsound", "1");  // Though no device runs, so that the files have no sound.
    const std::string name = "videos/" + std::string(70, 'n');
    clConn.videoName = "videos/rest";
    ASSERT_TRUE(CL_AviStart(name + ".avi", false));
    // The header reaches to byte 224, a frame takes 8 + 102 bytes with its padding byte, and the
    // index 8 + 16 per frame. Two frames make 484 bytes and three would make 610, above the limit
    // of 600, so the third opens a file named after videoName.
    for (const char c : {'a', 'b', 'c'}) CL_AviWriteVideoFrame(AsBytes(std::string(101, c)));
    CL_AviQueueAudio(AsBytes("there is no sound device"));
    EXPECT_TRUE(CL_AviStop());

    const std::string first = client.files.read(name + ".avi").value();
    EXPECT_LE(first.size(), 600u);
    EXPECT_THAT(IndexedFrames(first), ElementsAre(std::string(101, 'a'), std::string(101, 'b')));
    EXPECT_THAT(IndexedFrames(client.files.read("videos/rest-01.avi").value()), ElementsAre(std::string(101, 'c')));
    EXPECT_FALSE(client.files.read(name + ".avi.index.dat"));
}

TEST_F(CaptureTest, FramesHaveTheSizeOfScreenshotsUnderSupersampling) {
    static std::array<int, 2> asked;
    re.CaptureVideoFrame = [](int width, int height, MutableBytes, MutableBytes, bool) { asked = {width, height}; };
    cls.glConfig.vidWidth = 644;
    cls.glConfig.vidHeight = 362;
    CL_SetRenderSize(2, 322, 181);
    ASSERT_TRUE(CL_AviStart("videos/half.avi", false));
    CL_AviCaptureFrame();
    EXPECT_TRUE(CL_AviStop());
    // The scene is rendered at 644 by 362, twice 322 by 181 in each direction. The frame is asked
    // for, and recorded in the header, at the smaller size.
    EXPECT_THAT(asked, ElementsAre(322, 181));
    const std::string file = client.files.read("videos/half.avi").value();
    const auto [width, height] = ByteReader(AsBytes(file)).slice(64, 8).read<std::array<uint32_t, 2>>();
    EXPECT_EQ(width, 322u);
    EXPECT_EQ(height, 181u);
}

TEST_F(CaptureTest, RefusesPipeFormatsThatReachOutside) {
    for (const std::string format : {"-an | calc", "-an x.dll", "-f rawvideo", "-crf 1 -progress x.dll", "-metadata"}) {
        Cvar_ForceSet("cl_aviPipeFormat", format);
        EXPECT_FALSE(CL_AviStart("videos/a.mp4", true));
        EXPECT_THAT(TakeOutput(), HasSubstr("Invalid pipe format"));
    }
}

class OverlayTest : public ClientTest {
protected:
    // Static, because the renderer's function pointers take lambdas without captures, which cannot
    // reach the members of a fixture object.
    static inline std::vector<std::vector<polyVertex_t>> polygons;
    static inline Frustum frustum;

    /// One cube of side 64 about the origin, which is also inline model 1.
    OverlayTest() {
        for (int i = 0; i < 6; ++i) {
            // Side i lies on axis i / 2, facing the negative way for even i and the positive way
            // for odd i: side 0 is x = -32 and side 5 is z = 32.
            planes[i] = Plane_Make((i % 2 ? 1.0f : -1.0f) * Mat3_Identity()[i / 2], 32);
            sides[i] = {&planes[i], SFLAG_SLICK};
        }
        models[1].leaf.brushes = {&brushAddress, 1};
        cm.brushes = {&brush, 1};
        cm.subModels = models;
        // Each plane keeps what has x >= -500, so the cube is in view until a test narrows one of
        // them.
        frustum.fill(Plane_Make({1, 0, 0}, -500));
        re.GetViewFrustum = []() -> const Frustum& { return frustum; };
        re.AddPolyToScene = [](shaderHandle_t, int, std::span<const polyVertex_t> vertices) {
            polygons.emplace_back(vertices.begin(), vertices.end());
        };
    }

    /// The overlays outlast a test, and the next ones draw scenes.
    ~OverlayTest() override {
        // Building from no brushes and no entities replaces the overlays made from this fixture's
        // cube while its members still exist.
        cm.brushes = {};
        cm.entityText = "";
        CL_BuildBrushOverlays();
    }

    std::size_t countShownBy(const char* variable) {
        polygons.clear();
        Cvar_ForceSet(variable, "1");
        CL_AddBrushOverlays();
        Cvar_ForceSet(variable, "0");
        return polygons.size();
    }

    std::array<cmPlane_t, 6> planes;
    std::array<cmBrushSide_t, 6> sides{};
    cmBrush_t brush{.contents = CFLAG_PLAYERCLIP, .sides = sides};
    cmBrush_t* brushAddress = &brush;
    std::array<cmModel_t, 2> models;
};

TEST_F(OverlayTest, ABoxIsItsSixFacesEachClockwise) {
    // The mixed case still counts as a trigger. Model "*2" does not exist, since models holds
    // indices 0 and 1, and adds no polygons.
    cm.entityText =
        R"({ "classname" "Trigger_Push" "model" "*1" "origin" "100 0 0" } { "classname" "trigger_x" "model" "*2" })";
    CL_BuildBrushOverlays();
    EXPECT_EQ(countShownBy("r_renderClipBrushes"), 6u);
    // The sides are all slick, yet just the upward face is shown. Its height is 32 plus the 0.0625
    // by which an overlay stands off its brush.
    ASSERT_EQ(countShownBy("r_renderSlickSurfaces"), 1u);
    EXPECT_EQ(polygons[0][0].position.z, 32.0625f);

    ASSERT_EQ(countShownBy("r_renderTriggerBrushes"), 6u);
    for (std::size_t side = 0; side < 6; ++side) {
        ASSERT_EQ(polygons[side].size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto corner = [&](std::size_t step) {
                return polygons[side][(i + step) % 4].position - Vec3{100, 0, 0};
            };
            EXPECT_EQ(planes[side].distanceTo(corner(0)), 0.0625f);
            // The diagonal crossed with the first edge has length 64 * 64 for a square of side 64.
            // It points along the outward normal when the corners run clockwise as seen from
            // outside.
            EXPECT_EQ(Cross(corner(2) - corner(0), corner(1) - corner(0)), 64 * 64 * planes[side].normal);
        }
    }

    // Now x has to be at least 0 somewhere on a face. The one at x = -32.0625 lies wholly outside
    // and is left out.
    frustum[4] = Plane_Make({1, 0, 0}, 0);
    EXPECT_EQ(countShownBy("r_renderClipBrushes"), 5u);

    for (const char* text : {R"({ "classname" "open")", "stray"}) {
        cm.entityText = text;
        EXPECT_EQ(ErrorFrom([] { CL_BuildBrushOverlays(); }), DropError("mape is borked\n"));
    }
}

TEST_F(OverlayTest, TheBrushBuiltLastIsDrawnFirst) {
    std::array<cmPlane_t, 6> farPlanes = planes;
    farPlanes[0] = Plane_Make(planes[0].normal, -168);  // The same box, 200 units along x.
    farPlanes[1] = Plane_Make(planes[1].normal, 232);
    std::array<cmBrushSide_t, 6> farSides = sides;
    // The copied sides still point to the planes of the first box, and without this both brushes
    // would be built in the same place.
    for (std::size_t i = 0; i < farSides.size(); ++i) farSides[i].plane = &farPlanes[i];
    std::array both{brush, cmBrush_t{.contents = CFLAG_PLAYERCLIP, .sides = farSides}};
    cm.brushes = both;
    cm.entityText = "";
    CL_BuildBrushOverlays();

    ASSERT_EQ(countShownBy("r_renderClipBrushes"), 12u);
    for (std::size_t i = 0; i < polygons.size(); ++i) EXPECT_EQ(polygons[i][0].position.x > 100, i < 6) << i;
}

}  // namespace

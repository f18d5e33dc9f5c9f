/*
 * Checks how MD3 models are read, registered, listed and turned into queued surfaces. Model files
 * are strings put into fakeEngine.files, and results are read from the registry, the front end's
 * counters, the queued views or the captured output. A typical test builds a TestModel, registers
 * it, wraps the handle in an entity and renders a frame holding that entity alone. The registry
 * remembers names, failed ones too, so a test that needs the same name read again calls
 * R_InitModelRegistry first.
 */
#include "renderer/model/model.h"

#include "renderer/fixtures/test_model.h"
#include "renderer/front_end_test.h"
#include "renderer/shader/skin.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class ModelTest : public FrontEndTest {
protected:
    ModelTest() {
        Cvar_ForceSet("developer", "1");
        start();
    }

    // Puts the file in place first, since registration reads it. A name that is already registered
    // gives back its old handle without a read, so a second model in the same test needs another
    // name.
    static modelHandle_t add(const TestModel& model, const std::string& name = "a.md3") {
        fakeEngine.files[name] = model.bytes();
        return RE_RegisterModel(name);
    }

    static refEntity_t wearing(modelHandle_t model, Vec3 origin = {100, 0, 0}) {
        refEntity_t entity = EntityAt(RET_MODEL, origin);
        entity.model = model;
        return entity;
    }

    // Renders a frame with this entity alone, so it is entities[0] of the view. Earlier output is
    // thrown away, and what TakeOutput gives afterwards stems from this frame.
    static const QueuedView& show(const refEntity_t& entity, uint32_t flags = SDF_NO_WORLD) {
        SceneHost::nextFrame();
        TakeOutput();
        RE_AddRefEntityToScene(entity, false);
        return render(CameraAt({}, {}, flags));
    }
};

TestModel Named(const char* mesh, int frameCount = 2) { return {frameCount, {{mesh}}, {}}; }

TEST_F(ModelTest, LoadsMeshesUnderTheirPlainNames) {
    // Names are put in lower case and lose an ending such as "_X", but "_1" stays whole, as
    // nothing would be left of it. The first mesh has the most vertices and triangles that the
    // loader takes, 999 and 1999, so st[998] is its last vertex.
    const modelHandle_t handle =
        add({3, {{"Head_X", {"plain", "missing"}, 999, 1999}, {"_1"}, {std::string(70, 'n')}}, {}});
    const Md3Level& level = *R_ModelForHandle(handle).md3[0];
    ASSERT_EQ(level.surfaces.size(), 3u);
    const Md3Surface& head = level.surfaces[0];
    EXPECT_EQ(head.name, "head");
    EXPECT_EQ(level.surfaces[1].name, "_1");
    EXPECT_EQ(head.shaders[0], R_ShaderByName("plain")->handle);
    EXPECT_EQ(head.shaders[1], 0);
    EXPECT_EQ(head.indexes.size(), 3u * 1999);
    EXPECT_EQ(head.st[998], (TexCoord{998, 0.5f}));
    EXPECT_THAT(head.vertsOfFrame(2)[5].xyz, ElementsAre(256, 2, 128));
    EXPECT_EQ(RE_GetModelBounds(handle), (Bounds{Splat(-8), Splat(8)}));
    EXPECT_EQ(RE_GetModelBounds(handle + 1), Bounds{});
}

TEST_F(ModelTest, RemembersEveryNameWhetherItLoadedOrNot) {
    const modelHandle_t handle = add({});
    fakeEngine.files["bad.md3"] = "short";
    EXPECT_EQ(RE_RegisterModel("bad.md3"), 0);
    const int reads = fakeEngine.fileReads;
    EXPECT_EQ(RE_RegisterModel("a.md3"), handle);
    EXPECT_EQ(RE_RegisterModel("bad.md3"), 0);
    EXPECT_EQ(fakeEngine.fileReads, reads);
    EXPECT_EQ(RE_RegisterModel("A.md3"), 0);
    // A failed name uses up a slot as well: "bad.md3" and "A.md3" have the two after "a.md3",
    // which makes this one handle + 3. It loads although no file is called just "a".
    EXPECT_EQ(RE_RegisterModel("a"), handle + 3);
    EXPECT_NE(add({}, std::string(59, 'n') + ".md3"), 0);

    TakeOutput();
    EXPECT_EQ(RE_RegisterModel(""), 0);
    EXPECT_EQ(RE_RegisterModel(std::string(64, 'n')), 0);
    // Uses up the free slots so that "b" finds none. The last index is 1023, and a handle beyond
    // it falls back to model 0.
    while (R_AllocModel()) {
    }
    EXPECT_EQ(RE_RegisterModel("b"), 0);
    EXPECT_EQ(TakeOutput(),
              "RE_RegisterModel: NULL name\nModel name exceeds MAX_ZXPATH\n"
              "^3RE_RegisterModel: R_AllocModel() failed for 'b'\n");
    EXPECT_EQ(R_ModelForHandle(1023).index, 1023);
    EXPECT_EQ(R_ModelForHandle(1024).index, 0);
}

TEST_F(ModelTest, RefusesDamagedFiles) {
    // Where the first surface starts in the default file: after a header of 108 bytes and two
    // frames of 56, at 220.
    constexpr int SURFACE = 108 + 2 * 56;
    constexpr const char* HEADER = "R_LoadMD3: x.md3 has corrupted header";
    constexpr const char* SURFACE_HEADER = "R_LoadMD3: x.md3 has corrupted surface header";
    // Some values aim at the arithmetic of the checks. 0x55555556 triangles of 12 bytes come to
    // 0x400000008, which is a mere 8 in 32 bits. An end offset of 107 is one short of the header.
    // At SURFACE + 108 stands the first triangle index, where 3 is one past the last of three
    // vertices.
    const std::tuple<int, int32_t, const char*> cases[] = {
        {0, 7, "R_RegisterMD3: unknown fileid for x.md3"},
        {4, 16, "R_LoadMD3: x.md3 has wrong version (16 should be 15)"},
        {76, 0, "R_LoadMD3: x.md3 has no frames"},
        {76, 0x100000, HEADER},
        {80, -1, HEADER},
        {84, -1, HEADER},
        {88, 0x100001, HEADER},
        {92, -56, HEADER},
        {96, 9999, HEADER},
        {100, 400, HEADER},
        {104, 107, HEADER},
        {104, 9999, HEADER},
        {84, INT32_MAX, SURFACE_HEADER},
        {SURFACE + 76, -1, SURFACE_HEADER},
        {SURFACE + 80, 4, SURFACE_HEADER},
        {SURFACE + 84, 0x55555556, SURFACE_HEADER},
        {SURFACE + 96, -8, SURFACE_HEADER},
        {SURFACE + 104, 0, SURFACE_HEADER},
        {SURFACE + 104, 9999, SURFACE_HEADER},
        {SURFACE + 108, 3, SURFACE_HEADER},
        {SURFACE + 108, -1, SURFACE_HEADER},
    };
    const auto complaint = [](const std::string& file) {
        // The registry remembers that x.md3 failed; without a fresh one, later cases would get 0
        // with no read and no message.
        R_InitModelRegistry();
        fakeEngine.files["x.md3"] = file;
        return RE_RegisterModel("x.md3") == 0 ? TakeOutput() : "loaded";
    };
    for (const auto& [offset, value, message] : cases) {
        std::string file = TestModel().bytes();
        file.replace(offset, sizeof value, AsText(BytesOf(value)));
        EXPECT_THAT(complaint(file), HasSubstr("^3" + std::string(message) + "\n")) << offset << ' ' << value;
    }
    EXPECT_THAT(complaint(std::string(107, 'x')), HasSubstr("R_RegisterMD3: truncated header for x.md3\n"));
    EXPECT_THAT(complaint(TestModel{1, {{"", {}, 1000, 1}}, {}}.bytes()),
                HasSubstr("has more than 999 verts on a surface (1000).\n"));
    EXPECT_THAT(complaint(TestModel{1, {{"leg", {}, 3, 2000}}, {}}.bytes()),
                testing::AllOf(HasSubstr("has more than 1999 triangles on leg (2000).\n"),
                               HasSubstr("R_RegisterMD3: couldn't load x.md3\n")));
}

// A level without a file, or with too few frames, borrows a neighbour: in "213" level 1 has one
// frame and shows level 2, while in "221" level 2 has nothing above it and shows level 1. A bad
// file also costs the levels numbered below it: "2!2" shows level 2 throughout and "22!" shows
// nothing.
TEST_F(ModelTest, EveryLevelOfDetailEndsUpWithEnoughFrames) {
    // For each level a number of frames, '-' for no file or '!' for a bad one; then which file each level shows.
    const std::tuple<std::string, std::string, int> cases[] = {
        {"222", "012", 3}, {"2--", "000", 1}, {"2-2", "022", 2}, {"--2", "222", 1}, {"-32", "111", 1},
        {"213", "022", 2}, {"221", "011", 2}, {"!22", "112", 2}, {"2!2", "222", 2}, {"22!", "", 0}};
    for (const auto& [files, shown, numLods] : cases) {
        R_InitModelRegistry();
        for (int level = 0; level < 3; ++level) {
            const std::string number = std::to_string(level);
            const std::string name = level == 0 ? "a.md3" : "a_" + number + ".md3";
            // Both '-' and '!' sort before '1' and get bad contents here. The next line removes
            // the file for '-', which also clears away one left by the previous case.
            fakeEngine.files[name] = files[level] >= '1' ? Named(number.c_str(), files[level] - '0').bytes() : "bad";
            if (files[level] == '-') fakeEngine.files.erase(name);
        }
        const model_t& model = R_ModelForHandle(RE_RegisterModel("a.md3"));
        std::string levels;
        for (const Md3Level* level : model.md3) levels += level ? level->surfaces[0].name.view() : "";
        EXPECT_EQ(levels, shown) << files;
        EXPECT_EQ(model.numLods, numLods) << files;
    }
}

TEST_F(ModelTest, ListsSizesAndLevels) {
    fakeEngine.files["a_1.md3"] = TestModel().bytes();
    add({});
    add({}, "b.md3");
    ASSERT_EQ(TestModel().bytes().size(), 480u);
    TakeOutput();
    R_ListModels_f();
    EXPECT_EQ(TakeOutput(), "     960 : (2) a.md3\n     480 : (1) b.md3\n    1440 : Total models\n");
}

TEST_F(ModelTest, InterpolatesTagsBetweenClampedFrames) {
    TestModel model;
    // Two tags for each of the two frames, in a different order, so a tag has to be found by name
    // in both. "once" and "Once" differ in case, and each is missing from the other's frame.
    model.tags = {{GamePath("once"), {}, Mat3_Identity()},
                  {GamePath("hand"), {4, 0, 0}, Mat3_Identity()},
                  {GamePath("hand"), {0, 8, 0}, AxesOf({0, 90, 0})},
                  {GamePath("Once"), {}, Mat3_Identity()}};
    const modelHandle_t handle = add(model);
    tagOrientation_t tag;
    // The frames are clamped to 0 and 1. A quarter of the way from {4, 0, 0} to {0, 8, 0} is {3,
    // 2, 0}, and the mixed forward axis {0.75, 0.25, 0} is made unit length again.
    ASSERT_TRUE(RE_InterpolateTag(tag, handle, INT32_MIN, 2, 0.25f, "hand"));
    EXPECT_EQ(tag.origin, (Vec3{3, 2, 0}));
    EXPECT_THAT(tag.axis[0], IsNear(Normalized({3, 1, 0})));

    EXPECT_FALSE(RE_InterpolateTag(tag, handle, 0, 1, 0, "once"));
    EXPECT_EQ(tag.origin, Vec3{});
    EXPECT_EQ(tag.axis, Mat3_Identity());
    EXPECT_FALSE(RE_InterpolateTag(tag, add({}, "b.md3"), 0, 0, 0, ""));
    EXPECT_FALSE(RE_InterpolateTag(tag, -1, 0, 0, 0, "hand"));
}

TEST_F(ModelTest, FramesOutsideTheModelWrapOrBecomeZero) {
    refEntity_t entity = wearing(add(Named("body", 5)));
    const auto framesShown = [&](int frame, int oldFrame) {
        entity.frame = frame;
        entity.oldFrame = oldFrame;
        const refEntity_t& shown = show(entity).scene.entities[0].ref;
        return std::pair(shown.frame, shown.oldFrame);
    };
    // Five frames are numbered 0 to 4, so one bad number resets both. With RFX_WRAP_FRAMES 7
    // becomes 7 - 5 = 2 without a warning, but a negative frame still resets both.
    EXPECT_EQ(framesShown(5, 3), std::pair(0, 0));
    EXPECT_THAT(TakeOutput(), HasSubstr("R_AddMD3Surfaces: no such frame 3 to 5 for 'a.md3'\n"));
    entity.renderfx = RFX_WRAP_FRAMES;
    EXPECT_EQ(framesShown(7, 3), std::pair(2, 3));
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(framesShown(1, -1), std::pair(0, 0));
}

TEST_F(ModelTest, DetailFallsWithDistance) {
    fakeEngine.files["a_1.md3"] = Named("1").bytes();
    fakeEngine.files["a_2.md3"] = Named("2").bytes();
    const modelHandle_t handle = add(Named("0"));
    const auto levelAt = [&](float distance) {
        return std::string(show(wearing(handle, {distance, 0, 0})).surfaces[0].surface->as<Md3Surface>()->name);
    };
    // The box's radius is 13.86, so the steps come at 103.9 and 207.8.
    EXPECT_THAT((Names{levelAt(-1), levelAt(103), levelAt(105), levelAt(207), levelAt(209), levelAt(1e9f)}),
                ElementsAre("0", "0", "1", "1", "2", "2"));
    Cvar_ForceSet("r_lodbias", "1");
    EXPECT_EQ(levelAt(-1), "1");
    // The largest int: added to level 1 it would overflow, yet the last level must come out.
    Cvar_ForceSet("r_lodbias", "2147483647");
    EXPECT_EQ(levelAt(105), "2");
}

TEST_F(ModelTest, SpheresDecideBeforeBoxes) {
    struct Case {
        Vec3 origin;
        int frame;
        bool scaled;
        std::array<int, 3> spheres;
        std::array<int, 3> boxes;
    };
    const modelHandle_t handle = add(Named("body", 50));
    // Counts are in the order inside, partly, outside. In the third row the centre is (118 - 100)
    // / sqrt(2) = 12.7 outside the side plane, less than the radius of 13.86, so the box decides,
    // and its nearest corner at 108, 110 is still outside. In the last two rows no sphere gives a
    // verdict.
    for (const Case& row :
         {Case{{100, 0, 0}, 1, false, {1, 0, 0}, {}}, Case{{-100, 0, 0}, 0, false, {0, 0, 1}, {}},
          Case{{100, 118, 0}, 0, false, {0, 1, 0}, {0, 0, 1}}, Case{{100, 0, -130}, 49, false, {}, {0, 1, 0}},
          Case{{100, 0, 0}, 0, true, {}, {1, 0, 0}}}) {
        refEntity_t entity = wearing(handle, row.origin);
        entity.frame = row.frame;
        entity.axesNotNormalized = row.scaled;
        EXPECT_EQ(show(entity).surfaces.empty(), row.spheres[2] + row.boxes[2] == 1);
        EXPECT_EQ(frontEnd.counters.md3.sphere, row.spheres);
        EXPECT_EQ(frontEnd.counters.md3.box, row.boxes);
    }
}

TEST_F(ModelTest, ShadersComeFromTheEntityItsSkinOrTheMesh) {
    const std::string fallback(standardShaders.defaultShader->name);
    refEntity_t entity = wearing(add({1, {{"head", {"plain", "other"}}, {"legs", {}}}, {}}));
    // With two shaders, 3 wraps to 3 % 2 = 1 and takes the second, while a negative number takes
    // the first. Skin 99 is not registered and is ignored. "legs" has no shaders and gets the
    // default one.
    entity.skinNumber = 3;
    EXPECT_THAT(shadersOf(show(entity)), UnorderedElementsAre("other", fallback));
    entity.skinNumber = -3;
    entity.customSkin = 99;
    EXPECT_THAT(shadersOf(show(entity)), UnorderedElementsAre("plain", fallback));

    fakeEngine.files["a.skin"] = "HEAD,missing\n";
    entity.customSkin = RE_RegisterSkin("a.skin");
    EXPECT_THAT(shadersOf(show(entity)), UnorderedElementsAre("missing", fallback));
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("WARNING: shader missing in skin a.skin not found\n"),
                                             HasSubstr("WARNING: no shader for surface legs in skin a.skin\n")));
    entity.customSkin = RE_RegisterSkin("glass");
    EXPECT_THAT(shadersOf(show(entity)), ElementsAre("glass", "glass"));
    entity.customShader = RE_RegisterShader("twosided");
    EXPECT_THAT(shadersOf(show(entity)), ElementsAre("twosided", "twosided"));
}

TEST_F(ModelTest, OnlyOpaqueMeshesOutsideFogCastShadows) {
    TestMap map;
    map.addFog({{300, -50, -50}, {400, 50, 50}}, "mist");
    load(map);
    const modelHandle_t handle = add({1, {{"body"}, {"visor", {"glass"}}}, {}});
    const std::string stencil(standardShaders.stencilShadow->name);
    const auto shown = [&](const char* shadows, refEntityFlags flags, float x = 100) {
        Cvar_ForceSet("cg_shadows", shadows);
        refEntity_t entity = wearing(handle, {x, 0, 0});
        entity.renderfx = flags;
        return shadersOf(show(entity, 0));
    };
    EXPECT_THAT(shown("2", 0), UnorderedElementsAre("plain", "glass", stencil));
    EXPECT_THAT(shown("2", RFX_DEPTH_HACK), ElementsAre("plain", "glass"));
    EXPECT_THAT(shown("2", RFX_THIRD_PERSON), IsEmpty());
    EXPECT_THAT(shown("3", 0), ElementsAre("plain", "glass"));
    EXPECT_THAT(shown("3", RFX_SHADOW_PLANE | RFX_THIRD_PERSON), ElementsAre("projectionShadow"));
    EXPECT_TRUE(queuedViews[0].scene.entities[0].lightingComputed);
    // At 290 the model's box ends at 298, but its sphere of radius 13.86 reaches 303.86, into the
    // fog that starts at 300, and the shadow goes.
    EXPECT_THAT(shown("2", 0, 290), ElementsAre("plain", "glass"));
    EXPECT_EQ(R_SplitSortKey(queuedViews[0].surfaces[0].key).fogNum, 1);
    EXPECT_EQ(R_SplitSortKey(show(wearing(handle, {290, 0, 0})).surfaces[0].key).fogNum, 0);
}

TEST_F(ModelTest, PerPixelLightsReachModelsInTheHighestModeOnly) {
    const modelHandle_t handle = add({1, {{"body"}, {"visor", {"glass"}}}, {}});
    for (const auto& [mode, links] : {std::pair{"1", 0}, std::pair{"2", 1}}) {
        usePerPixelLights(mode);
        SceneHost::nextFrame();
        // The lights reach down to y = 7 and y = 9 and the model's box ends at 8, so the second
        // misses it, though it is within the sphere of radius 13.86. The single link is the opaque
        // mesh; the glass one takes no light.
        RE_AddDlightToScene({100, 17, 0}, 10, {1, 1, 1});
        RE_AddDlightToScene({100, 19, 0}, 10, {1, 1, 1});
        RE_AddRefEntityToScene(wearing(handle), false);
        const std::span<sceneLight_t> dlights = render(CameraAt({}, {}, SDF_NO_WORLD)).view.dlights;
        EXPECT_EQ(litCount(dlights[0]), links);
        EXPECT_EQ(litCount(dlights[1]), 0);
    }
}

}  // namespace

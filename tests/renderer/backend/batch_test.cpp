// The geometry that surfaces and deforms put into the batch, as it stands when it is drawn.

#include "renderer/backend/batch.h"

#include "base/scope_guard.h"

#include "renderer/backend/back_end_test.h"
#include "renderer/backend/drawn_batches.h"
#include "renderer/backend/sky/box.h"
#include "renderer/backend/stage/colors.h"
#include "renderer/backend/stage/tex_coords.h"
#include "renderer/backend/stage/waves.h"
#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/tessellate.h"
#include "renderer/fixtures/test_model.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/gamma.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr Vec3 TOWARDS_VIEWER{-1, 0, 0};

// Runs frames on the fake driver and hands back the batches they drew. Shaders have to be defined
// before `start`, `load` or `wall`, because a script is read by the next start.
class BatchTest : public BackEndTest {
protected:
    BatchTest() : BackEndTest(Driver::Fake, {400, 400}) {}

    // The result is a reference, so a test that compares two frames copies its batch out first, as
    // `batchOf` and `wall` do by returning a value.
    const std::vector<DrawnBatch>& batchesOf(FunctionRef<void()> draw) const {
        return DrawnBatchesOf([&] { host.frame(draw); });
    }

    DrawnBatch batchOf(const refEntity_t& entity, int time = 0) const {
        return batchesOf([&] { render({entity}, time); }).at(0);
    }

    const std::vector<DrawnBatch>& worldFrom(Vec3 origin, Vec3 angles = {}, int time = 0) const {
        sceneDef_t camera = host.cameraAt(origin, angles);
        camera.time = time;
        // Leaves no terminator in the buffer, so `text1` shows where a text without an end is cut
        // off.
        std::ranges::fill(camera.text[1].buffer(), 'x');
        camera.text[2] = "A b";
        return batchesOf([&] { re().RenderScene(camera); });
    }

    /// A wall 100 units along +x with this shader, after a second.
    DrawnBatch wall(const std::string& body, Quad quad = WallAt({100, 0, 0}), Vec3 eye = {}, Vec3 angles = {}) {
        TestMap map;
        map.addQuad(quad, define(body + "; { map white; }"));
        // Gives each corner its own s coordinate, 0 to 3, which the bulge deform turns into a
        // different phase per corner.
        for (std::size_t i = 0; i < map.verts.size(); ++i) map.verts[i].st = {static_cast<float>(i), 0};
        load(map);
        return worldFrom(eye, angles, 1000).at(0);
    }

    refEntity_t line(refEntityType_t type, Vec3 from, Vec3 to) const {
        // The `exact` shader passes the vertex colour through unscaled, so a test can read back
        // what the shape's own code did to these four numbers.
        refEntity_t entity = sprite(exact, to, 0, {200, 100, 40, 77});
        entity.reType = type;
        entity.oldOrigin = from;
        return entity;
    }

    void addPolygon(const std::string& shaderName, int corners) const {
        std::vector<polyVertex_t> verts;
        for (int i = 0; i < corners; ++i) {
            // The corners lie on a circle of radius 10 in the plane x = 100, which gives n corners
            // an area of n * 50 * sin(2 * PI / n).
            const float angle = 2 * PI * static_cast<float>(i) / static_cast<float>(corners);
            verts.push_back({{100, 10 * std::cos(angle), 10 * std::sin(angle)}, {0.5f, 0.5f}, {1, 2, 3, 4}});
        }
        re().AddPolyToScene(shader(shaderName), corners, verts);
    }

    const std::string exact = define("{ map white; rgbGen exactVertex; alphaGen vertex; }");
};

TEST_F(BatchTest, AFullBatchIsDrawnAndASurfaceThatNoneHoldsIsAnError) {
    start();
    const auto& batches = batchesOf([&] {
        // 990 + 9 = 999 vertexes fit into one batch. Another 20 would make 1019, so the full batch
        // is drawn first and the last polygon opens a second one.
        for (const int corners : {990, 9, 20}) addPolygon("plain", corners);
        render({});
    });
    ASSERT_THAT(batches, SizeIs(2));
    EXPECT_THAT(batches[0].xyz, SizeIs(999));
    EXPECT_NEAR(batches[1].areaSeenFrom(TOWARDS_VIEWER), 20 * 50 * std::sin(2 * PI / 20), 0.01);

    // A surface that needs exactly 1000 vertexes or 6000 indexes is already refused, while
    // `RB_EndSurface` below is tried with one more than each limit.
    EXPECT_EQ(ErrorFrom([&] { RB_CheckOverflow(1000, 3); }), DropError("RB_CheckOverflow: verts > MAX (1000 > 1000)"));
    EXPECT_EQ(ErrorFrom([&] { RB_CheckOverflow(3, 6000); }),
              DropError("RB_CheckOverflow: indices > MAX (6000 > 6000)"));
    tess.numIndexes = 6001;
    EXPECT_EQ(ErrorFrom([] { RB_EndSurface(); }), DropError("RB_EndSurface() - SHADER_MAX_INDEXES hit"));
    // Puts the index count back in range, so that the next error can come from the vertexes alone.
    tess.numIndexes = 3;
    tess.numVertexes = 1001;
    EXPECT_EQ(ErrorFrom([] { RB_EndSurface(); }), DropError("RB_EndSurface() - SHADER_MAX_VERTEXES hit"));
}

TEST_F(BatchTest, SurfacesWithoutGeometryOfTheirOwnLeaveTheLastTypeAlone) {
    start();
    EXPECT_THAT(batchesOf([&] { addPolygon("plain", 3), render({}); }), SizeIs(1));
    EXPECT_EQ(tess.lastSurfaceType, SURFTYPE_POLY);
    // Neither type adds geometry, so the polygon drawn before must remain the last type. The bad
    // one differs just in its message.
    for (const surfaceType_t type : {SURFTYPE_SKIP, SURFTYPE_BAD}) RB_TessSurface(Surface{type});
    EXPECT_EQ(tess.lastSurfaceType, SURFTYPE_POLY);
    EXPECT_EQ(TakeOutput(), "Bad surface tesselated.\n");
    EXPECT_THAT(batchesOf([&] { render({sprite("plain", {50, 0, 0}, 4)}); }), SizeIs(1));
    EXPECT_EQ(tess.lastSurfaceType, SURFTYPE_ENTITY);
}

TEST_F(BatchTest, ADecalIsPushedTowardsTheViewerOnlyWhileItIsDrawn) {
    const std::string decal = define("polygonOffset; { map white; }");
    start({{"r_offsetfactor", "-3"}});
    const auto callsDrawing = [&](const std::string& name) {
        fakeGL.calls.clear();
        host.frame([&] { addPolygon(name, 3), render({}); });
        std::vector<GLCall> kept;
        for (const GLCall& call : fakeGL.calls) {
            // Other capabilities are switched during a frame as well; only calls whose sole
            // argument is the polygon offset count here.
            const bool switchesOffset = (call.name == "glEnable" || call.name == "glDisable") &&
                                        call.args == std::vector<double>{GL_POLYGON_OFFSET_FILL};
            if (switchesOffset || call.name == "glPolygonOffset" || call.name == "glDrawElements") kept.push_back(call);
        }
        return kept;
    };
    const GLCall draw{"glDrawElements", {GL_TRIANGLES, 3, GL_UNSIGNED_INT}};
    // The -3 is the cvar set above. The closing `glDisable` matters as much as the offset itself,
    // since later surfaces would otherwise be shifted too, and "plain" below expects no such call.
    EXPECT_THAT(callsDrawing(decal),
                ElementsAre(GLCall{"glEnable", {GL_POLYGON_OFFSET_FILL}}, GLCall{"glPolygonOffset", {-3, -2}}, draw,
                            GLCall{"glDisable", {GL_POLYGON_OFFSET_FILL}}));
    EXPECT_THAT(callsDrawing("plain"), ElementsAre(draw));
}

TEST_F(BatchTest, AnimationFollowsTheEntitysClockAndStopsAtTheClampTime) {
    for (const char* name : {"0", "1", "2", "3"}) fakeEngine.files[std::string("frame") + name + ".tga"] = PlainTga();
    const std::string stage = "{ animMap 2 frame0 frame1 frame2 frame3; }";
    const std::string running = define(stage);
    const std::string stopping = define("clampTime 1.5; " + stage);
    start();
    const auto frameOf = [&](const std::string& name, int time, int entityTime = 0) {
        refEntity_t entity = sprite(name, {50, 0, 0}, 4);
        // Shifts the start of the animation: at 1250 ms with a shader time of 500 the clock reads
        // 750 ms, and at two frames a second that is frame 1.
        entity.shaderTime = entityTime;
        // Subtracting the name of the first image turns a texture name into a frame number. This
        // relies on the four frames having consecutive names and on both shaders sharing the
        // images.
        return batchOf(entity, time).texture -
               R_GetShaderByHandle(shader(running))->stages[0].bundle[0].images[0]->glName;
    };
    // 1.25 s at two frames a second is 2.5, so frame 2 shows; at 2 s the count reaches 4 and wraps
    // to 0.
    EXPECT_EQ(frameOf(running, 1250), 2u);
    EXPECT_EQ(frameOf(running, 2000), 0u);
    EXPECT_EQ(frameOf(running, 1250, 500), 1u);
    // The entity starts in the future here, so its clock is negative and the first frame holds.
    EXPECT_EQ(frameOf(running, 1250, 2000), 0u);
    EXPECT_EQ(frameOf(stopping, 600), 1u);
    // The clock stops at 1.5 s, which is frame 3, however late it gets.
    EXPECT_EQ(frameOf(stopping, 100'000), 3u);
    shader("plain");
    // The offset of half a second is taken off the clock: 1250 ms becomes 750 ms, which is frame
    // 1.
    re().RemapShader("plain", running, "0.5");
    EXPECT_EQ(frameOf("plain", 1250), 1u);

    // The scene runs at time 0 and shows frame 0. The picture sees 2.1 s, clamped to 1.5, and
    // shows frame 3; without the clamp it would have wrapped back to frame 0.
    fakeEngine.milliseconds = 2100;
    const auto& batches = batchesOf([&] {
        render({sprite(stopping, {50, 0, 0}, 4)}, 0);
        re().DrawStretchPic(0, 0, 8, 8, 0, 0, 1, 1, shader(stopping));
    });
    EXPECT_EQ(batches.at(1).texture - batches.at(0).texture, 3u) << "pictures go by the engine's clock";
}

TEST_F(BatchTest, ACurveLosesDetailWithDistanceAndIsSplitWithoutAGap) {
    std::vector<Vec3> points;
    for (int row = 0; row < 17; ++row) {
        for (int column = 0; column < 17; ++column) {
            // The bumps run along x, towards or away from the viewer. They force subdivision but
            // leave the outline at 320 by 320 as seen along that axis.
            const auto bump = static_cast<float>(row % 2 * 40 + column % 2 * 40);
            points.push_back({900 + bump, 160 - 20 * static_cast<float>(column), 20 * static_cast<float>(row) - 160});
        }
    }
    TestMap map;
    mapSurface_t& patch = map.addPatch(17, points, "twosided");
    patch.vectorA = {900, -1, -1};
    patch.vectorB = {902, 1, 1};
    load(map, {{"r_subdivisions", "2"}});

    const auto trianglesFrom = [&](float x) {
        float area = 0;
        std::size_t triangles = 0;
        for (const DrawnBatch& batch : worldFrom({x, 0, 0})) {
            // The projected area stays the same at any level of detail, so a gap or an overlap
            // between the pieces would show up in this sum.
            area += batch.areaSeenFrom(TOWARDS_VIEWER);
            triangles += batch.indexes.size() / 3;
        }
        EXPECT_NEAR(std::abs(area), 320 * 320, 5) << x;
        return triangles;
    };
    const auto& grid = *R_World()->surfaces[0].data->as<gridSurface_t>();
    // Two triangles for each cell between neighbouring lines of the grid.
    const std::size_t all = std::size_t{2} * (grid.width - 1) * (grid.height - 1);
    EXPECT_EQ(trianglesFrom(890), all);
    // `drawnBatches` still holds the frame of the call above, so this shows that the curve really
    // was split while its area stayed whole.
    EXPECT_GT(drawnBatches.size(), 1u);
    EXPECT_LT(trianglesFrom(-1000), all / 2);
    set({{"r_lodCurveError", "-1"}});
    // The 17 control points on a side leave 16 by 16 cells, of two triangles each.
    EXPECT_EQ(trianglesFrom(890), 2u * 16 * 16) << "as many lines as there are control points";
}

TEST_F(BatchTest, AModelIsBlendedBetweenFramesAndTakesNothingFromEarlierBatches) {
    fakeEngine.files["a.md3"] = TestModel{.frameCount = 5, .tags = {}}.bytes();
    const std::string lightmapCoords = define("{ map white; rgbGen exactVertex; tcGen lightmap; }");
    start();
    // Fills the batch with colours and coordinates first. The model brings neither vertex colours
    // nor lightmap coordinates, so leftovers from this sprite would be visible in the checks
    // below.
    batchOf(sprite(lightmapCoords, {50, 0, 0}, 4, {1, 2, 3, 4}));

    refEntity_t entity = EntityAt(RET_MODEL, {50, 0, 0});
    entity.model = re().RegisterModel("a.md3");
    entity.customShader = shader(lightmapCoords);
    entity.frame = 4;
    entity.backLerp = 0.25f;
    const DrawnBatch model = batchOf(entity);
    // Frame n of the test model lies at height n: 0.75 * 4 + 0.25 * 0 = 3. The positions are
    // relative to the entity, so its origin at x = 50 does not appear.
    EXPECT_THAT(model.xyz, ElementsAre(IsNear({0, 0, 3}), IsNear({4, 0, 3}), IsNear({0, 1.0f / 64, 3})));
    EXPECT_THAT(model.normals, Each(IsNear({-1, 0, 0})));
    EXPECT_THAT(model.colors, Each(OPAQUE_WHITE));
    EXPECT_THAT(model.coords, Each(TexCoord{}));
    // Blending frame 4 with itself has to give frame 4, whatever `backLerp` says.
    entity.oldFrame = 4;
    EXPECT_THAT(batchOf(entity).xyz[1], IsNear({4, 0, 4}));
}

TEST_F(BatchTest, SpritesRailsAndLightningHaveTheirShapes) {
    start();
    refEntity_t turned = sprite("plain", {50, 0, 0}, 8);
    turned.rotation = 90;
    // A quarter turn maps the square onto itself, so what tells it from an unturned sprite is
    // which corner comes first.
    EXPECT_THAT(batchOf(turned).xyz,
                ElementsAre(IsNear({50, 8, -8}), IsNear({50, 8, 8}), IsNear({50, -8, 8}), IsNear({50, -8, -8})));

    const DrawnBatch core = batchOf(line(RET_RAIL_CORE, {100, -64, 0}, {100, 64, 0}));
    // The strip widens at right angles to both the line, along y, and the view, along x. That
    // leaves 6 units up and down in z.
    EXPECT_THAT(core.xyz, ElementsAre(IsNear({100, -64, 6}), IsNear({100, -64, -6}), IsNear({100, 64, 6}),
                                      IsNear({100, 64, -6})));
    // The 128 units of length come to half a texture at the far end.
    EXPECT_EQ(core.coords[3], (TexCoord{0.5f, 1}));
    // One corner at the start has a quarter of the colour, 200 / 4 = 50, while the alpha of 77 is
    // kept.
    EXPECT_EQ(core.colors[0], (Rgba{50, 25, 10, 77}));
    EXPECT_EQ(core.colors[1], (Rgba{200, 100, 40, 77}));

    const DrawnBatch bolt = batchOf(line(RET_LIGHTNING, {100, -64, 0}, {100, 64, 0}));
    ASSERT_THAT(bolt.xyz, SizeIs(16));
    // Four quads cross along the bolt, each turned 45 degrees from the one before, so the first
    // corners lie at heights of about -8, -5.7, 0 and 5.7.
    for (std::size_t blade = 0; blade < 4; ++blade) {
        const Vec3 edge = bolt.xyz[4 * blade] - Vec3{100, 64, 0};
        EXPECT_NEAR(Length(edge), 8, 0.01);
        EXPECT_NEAR(edge.z, -8 * std::cos(static_cast<float>(blade) * PI / 4), 0.01);
    }

    const DrawnBatch rings = batchOf(line(RET_RAIL_RINGS, {0, 0, 0}, {100, 0, 0}));
    ASSERT_THAT(rings.xyz, SizeIs(8));
    // The first four corners surround the line at x = 32 and the next four at x = 64. Each corner
    // lies 4 units from the centre of its ring.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(Distance(rings.xyz[i], {i < 4 ? 32.0f : 64.0f, 0, 0}), 4, 0.01);
}

TEST_F(BatchTest, RailRingsAreBoundedWhateverTheLengthAndSpacing) {
    start({{"r_railSegmentLength", "0"}});
    const auto ringsTo = [&](float x) {
        std::size_t rings = 0;
        // Thousands of rings spill over many batches, so the vertexes of all of them are added up,
        // four to a ring.
        for (const DrawnBatch& batch : batchesOf([&] { render({line(RET_RAIL_RINGS, {x, 0, 0}, {})}); }))
            rings += batch.xyz.size() / 4;
        return rings;
    };
    EXPECT_EQ(ringsTo(0), 1u);
    // A spacing of 0 acts as 1, and the last step of the 100 gets no ring. A line without length
    // still has one, and a length that is not finite has none.
    EXPECT_EQ(ringsTo(100), 99u);
    EXPECT_EQ(ringsTo(1e15f), 8192u);
    EXPECT_EQ(ringsTo(INFINITY), 0u);
    EXPECT_EQ(ringsTo(NAN), 0u);
}

TEST_F(BatchTest, DeformsMoveVertexesByTheirWaves) {
    const std::array corners = WallAt({100, 0, 0}).corners();
    const DrawnBatch waved = wall("deformVertexes wave 400 sin 1 10 0.1 0.25");
    // The corners' coordinates add up to between 68 and 132, so x / 400 stays in the first half of
    // the square wave, where it is 1. With base 1 and amplitude 10 the height is 11.
    const DrawnBatch still = wall("deformVertexes wave 400 square 1 10 0 0");
    const DrawnBatch bulged = wall("deformVertexes bulge 0.5 10 2");
    const DrawnBatch moved =
        wall("deformVertexes move 1 2 3 sawtooth 0 8 0 0.25; deformVertexes move 0 0 1 sin 1 0 0 0");
    const DrawnBatch shaken = wall("deformVertexes normal 0.3 1");
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec3 at = corners[i];
        // After one second the phase of 0.1 has grown by the frequency of 0.25, hence 0.35. The
        // position divided by 400 spreads the wave over the wall.
        const float height = 1 + 10 * std::sin(2 * PI * ((at.x + at.y + at.z) / 400 + 0.35f));
        EXPECT_THAT(waved.xyz[i], IsNear(at + height * TOWARDS_VIEWER, 0.1));
        EXPECT_THAT(still.xyz[i], IsNear(at + 11 * TOWARDS_VIEWER));
        // The three numbers of the bulge are width, height and speed: s is scaled by 0.5, and the
        // speed of 2 adds 2 after one second.
        EXPECT_THAT(bulged.xyz[i], IsNear(at + 10 * std::sin(0.5f * static_cast<float>(i) + 2) * TOWARDS_VIEWER, 0.1));
        // The sawtooth stands at 0.25 after one second, and 0.25 * 8 = 2 scales (1, 2, 3) to (2,
        // 4, 6). The second move adds its constant 1 to z, so the deforms add up.
        EXPECT_THAT(moved.xyz[i], IsNear(at + Vec3{2, 4, 7}));
        EXPECT_NEAR(Length(shaken.normals[i]), 1, 0.01);
        // Noise has to disturb the normal visibly without turning it far away, and the check above
        // wants it normalized again.
        EXPECT_THAT(Distance(shaken.normals[i], TOWARDS_VIEWER), testing::AllOf(testing::Gt(0.005), testing::Lt(0.6)));
    }
}

TEST_F(BatchTest, AWaveThatNoTableDrawsIsLeftOutWithAWarning) {
    struct Case {
        std::string body;  // '%' marks the place of the bad line.
        std::string line;
        std::string warnings;
    };
    const std::string invalid = "^3WARNING: invalid waveform function for ";
    const std::string missing = "^3WARNING: missing waveform parm in shader '@'\n";
    const Case cases[] = {
        {"{ map white; %; rgbGen vertex; }", "alphaGen wave noise 1 0 0 1", invalid + "'alphaGen wave'"},
        {"{ map white; rgbGen vertex; %; }", "alphaGen wave", missing + invalid + "'alphaGen wave'"},
        {"{ map white; rgbGen vertex; %; }", "rgbGen wave", missing + invalid + "'rgbGen wave'"},
        {"{ map white; tcMod scale 2 3; %; }", "tcMod stretch noise 1 0 0 1", invalid + "'tcMod stretch'"},
        {"%; { map white; }", "deformVertexes wave 100 noise 0 8 0 1", invalid + "'deformVertexes wave'"},
        {"%; { map white; }", "deformVertexes move 0 0 8 noise 0 1 0 1", invalid + "'deformVertexes move'"},
    };
    std::vector<std::pair<std::string, std::string>> names;  // With the line, and without it.
    for (const Case& test : cases) {
        const std::size_t at = test.body.find('%');
        // The first shader has the bad line in place of the mark. The second loses the mark
        // together with the ';' after it, so it is the same shader as if the line had never been
        // written.
        names.emplace_back(define(std::string(test.body).replace(at, 1, test.line)),
                           define(std::string(test.body).erase(at, 2)));
    }
    const std::string noise = define("{ map white; rgbGen wave noise 0.3 0 0 1; }");
    start();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& [bad, good] = names[i];
        SCOPED_TRACE(cases[i].line);
        const refEntity_t entity = sprite(bad, {100, 0, 0}, 10, {200, 100, 40, 64});
        std::string warnings = cases[i].warnings + " in shader '@'\n";
        // Ends because a shader's name contains no '@'. The text may hold two marks, one from
        // `missing` and one from the suffix.
        for (std::size_t at; (at = warnings.find('@')) != std::string::npos;) warnings.replace(at, 1, bad);
        // The warnings belong to the registration inside `sprite`, so they are taken before
        // anything is drawn.
        EXPECT_EQ(TakeOutput(), warnings);
        DrawnBatch drawn;
        // Catching the error lets the loop go on to the other cases.
        const std::optional<RaisedError> error = ErrorFrom([&] { drawn = batchOf(entity, 300); });
        EXPECT_EQ(error, std::nullopt);
        if (error) continue;
        const DrawnBatch without = batchOf(sprite(good, {100, 0, 0}, 10, {200, 100, 40, 64}), 300);
        // The rejected line must leave no trace in the geometry, the coordinates or the colours.
        EXPECT_EQ(std::tie(drawn.xyz, drawn.coords, drawn.colors),
                  std::tie(without.xyz, without.coords, without.colors));
    }
    // Noise is accepted for a colour. Its amplitude is 0, so the base alone counts: 0.3 * 255 =
    // 76.5, cut to 76.
    EXPECT_THAT(batchOf(sprite(noise, {100, 0, 0}, 10), 300).colors, Each(Rgba{76, 76, 76, 255}));
    EXPECT_EQ(TakeOutput(), "");

    // Nothing that a script says reaches this.
    RB_StartBatch(*standardShaders.defaultShader, 0);
    // The message names the shader of the current batch, which is why a batch was started with the
    // default one.
    EXPECT_EQ(ErrorFrom([] { TableForFunc(WAVE_NONE); }),
              DropError("TableForFunc called with invalid function '0' in shader '<default>'"));
}

TEST_F(BatchTest, AutospritesFaceTheViewer) {
    const Vec3 eye{0, -100, 0};
    const Vec3 angles{0, 45, 0};
    // A yaw of 45 degrees from (0, -100, 0) looks straight at (100, 0, 0), so a quad that faces
    // the viewer shows its full area along this direction.
    const Vec3 back = -AxesOf(angles)[0];
    const DrawnBatch square = wall("deformVertexes autosprite", WallAt({100, 0, 0}), eye, angles);
    // Unturned, the wall would show about 32 * 32 * 0.71 = 724 from here.
    EXPECT_NEAR(square.areaSeenFrom(back), 32 * 32, 1);
    EXPECT_THAT((square.xyz[0] + square.xyz[2]) / 2, IsNear({100, 0, 0}));

    // A quad 8 wide and 60 high turns about its long axis only. The corners therefore keep their
    // height of 30 while they move into the plane facing the viewer.
    const DrawnBatch flame = wall("deformVertexes autosprite2", {{100, 0, 0}, {0, -4, 0}, {0, 0, 30}}, eye, angles);
    for (const Vec3 corner : flame.xyz) {
        EXPECT_NEAR(Dot(corner - Vec3{100, 0, 0}, back), 0, 0.01);
        EXPECT_NEAR(std::abs(corner.z), 30, 0.01);
    }
    EXPECT_NEAR(flame.areaSeenFrom(back), 8 * 60, 0.1);

    const std::string name = define("deformVertexes autosprite; { map white; }");
    start();
    // Six vertexes contain one whole group of four, so one quad is rebuilt and the other two
    // vertexes are dropped. Three contain none, and then nothing may be drawn.
    EXPECT_THAT(batchesOf([&] { addPolygon(name, 6), render({}); }).at(0).xyz, SizeIs(4));
    EXPECT_THAT(TakeOutput(), HasSubstr("Autosprite shader " + name + " had odd vertex count\n^3Autosprite shader " +
                                        name + " had odd index count\n"));
    fakeGL.calls.clear();
    EXPECT_THAT(batchesOf([&] { addPolygon(name, 3), render({}); }), IsEmpty());
    EXPECT_THAT(fakeGL.callsOf("glLockArraysEXT"), IsEmpty()) << "locking no vertexes is an error";
}

TEST_F(BatchTest, TextIsSetFromLeftToRightAndEndsWithItsLine) {
    const DrawnBatch text = wall("deformVertexes text2");
    // The blank in "A b" takes up room but draws no quad, which leaves two quads of four corners.
    ASSERT_THAT(text.xyz, SizeIs(8));
    // Three characters of 24 units are centred on the wall, so they reach from 36 to -36; the
    // viewer looks along +x and has +y on the left.
    EXPECT_THAT(text.xyz[0], IsNear({100, 36, 16}));
    EXPECT_THAT(text.xyz[6], IsNear({100, -36, -16}));
    // The font is a grid of 16 by 16: 'A' is 0x41, column 1 of row 4, and 'b' is 0x62, whose far
    // corner lies at column 3 and row 7.
    EXPECT_EQ(text.coords[0], (TexCoord{1.0f / 16, 4.0f / 16}));
    EXPECT_EQ(text.coords[6], (TexCoord{3.0f / 16, 7.0f / 16}));
    EXPECT_THAT(wall("deformVertexes text1").xyz, SizeIs(32 * 4));
}

TEST_F(BatchTest, BlendedStagesFadeInFogByTheirKind) {
    // The fog leaves about half at this distance. An added stage fades in colour, a blended one in
    // alpha, and the third, with its colour already weighted by alpha, in both. A filter is left
    // as it was.
    const std::pair<std::string, Rgba> cases[] = {
        {"add", {127, 127, 127, 255}},
        {"blend", {255, 255, 255, 127}},
        {"GL_ONE GL_ONE_MINUS_SRC_ALPHA", {127, 127, 127, 127}},
        {"filter", OPAQUE_WHITE},
    };
    for (const auto& [blend, expected] : cases) {
        TestMap map;
        map.addFog({Splat(-900), Splat(900)}, "mist");
        map.addQuad(WallAt({126, 0, 0}), define("{ map white; blendFunc " + blend + "; }")).fogNum = 0;
        load(map);
        EXPECT_THAT(worldFrom({}).at(0).colors, Each(expected)) << blend;
    }
}

/// One vertex, 10 units ahead of a viewer at the origin and facing it.
class VertexTest : public BatchTest {
protected:
    VertexTest() {
        start();
        // The back end borrows the fixture's entity, so a test changes the light or the flags by
        // writing to the member.
        backEnd.entity = &entity;
        backEnd.orientation.axis = Mat3_Identity();
        RB_StartBatch(*standardShaders.defaultShader, 0);
        tess.addVertex({.xyz = {10, 0, 0}, .color = {200, 100, 50, 30}, .normal = TOWARDS_VIEWER});
    }

    // Computes the colours for the whole batch and returns that of its single vertex.
    static Rgba colorOf(rgbGenKind_t rgbGen, alphaGenKind_t alphaGen = ALPHAGEN_IDENTITY) {
        shaderStage_t stage;
        stage.rgbGen = rgbGen;
        stage.alphaGen = alphaGen;
        RB_ComputeStageColors(stage);
        return tess.stageColors[0];
    }

    sceneEntity_t entity;
};

TEST_F(VertexTest, DiffuseAndSpecularLightFollowTheNormal) {
    entity.ambientLight = {10, 20, 30};
    entity.ambientLightBytes = {10, 20, 30, 255};
    entity.directedLight = {100, 200, 500};
    entity.lightDirection = {-0.5f, 0, std::sqrt(0.75f)};
    // The light meets the normal at a cosine of 0.5: 10 + 50 = 60 and 20 + 100 = 120, while 30 +
    // 250 = 280 is capped at 255.
    EXPECT_EQ(colorOf(RGBGEN_LIGHTING_DIFFUSE), (Rgba{60, 120, 255, 255}));
    entity.lightDirection.x = 0.5f;
    // With the light behind the surface the cosine is negative and only the ambient part remains.
    EXPECT_EQ(colorOf(RGBGEN_LIGHTING_DIFFUSE), (Rgba{10, 20, 30, 255}));

    const Vec3 toLight = Normalized(Vec3{-960, 1980, 96} - tess.xyz[0]);
    // The normal points at the viewer, so the reflected light meets the view at a cosine of
    // -toLight.x. The fourth power removes the sign.
    EXPECT_NEAR(colorOf(RGBGEN_IDENTITY, ALPHAGEN_LIGHTING_SPECULAR)[3], 255 * std::pow(toLight.x, 4), 1);
    // Halfway between light and viewer the reflection goes straight to the eye, so the highlight
    // is at its full strength.
    tess.normal[0] = Normalized(toLight + TOWARDS_VIEWER);
    EXPECT_NEAR(colorOf(RGBGEN_IDENTITY, ALPHAGEN_LIGHTING_SPECULAR)[3], 255, 4);
    // This normal throws the reflection away from the viewer, and a negative cosine has to give 0
    // before the even power could make it positive.
    tess.normal[0] = Normalized({0, 0.1f, 1});
    EXPECT_EQ(colorOf(RGBGEN_IDENTITY, ALPHAGEN_LIGHTING_SPECULAR)[3], 0);
}

TEST_F(VertexTest, OverbrightHalvesAllButExactColours) {
    EXPECT_EQ(colorOf(RGBGEN_VERTEX), (Rgba{200, 100, 50, 30}));
    const ScopedValue half(lightScale, {.overbrightBits = 1, .identityLight = 0.5f, .identityLightByte = 127});
    // At full light the vertex's alpha of 30 came along with its colour. Once the light is scaled,
    // the colour is halved and the identity alpha writes 255.
    EXPECT_EQ(colorOf(RGBGEN_VERTEX), (Rgba{100, 50, 25, 255}));
    // The colour is inverted before it is halved: (255 - 200) / 2 = 27.5, cut to 27.
    EXPECT_EQ(colorOf(RGBGEN_ONE_MINUS_VERTEX), (Rgba{27, 77, 102, 255}));
    EXPECT_EQ(colorOf(RGBGEN_IDENTITY_LIGHTING, ALPHAGEN_SKIP), (Rgba{127, 127, 127, 127}));
    EXPECT_EQ(colorOf(RGBGEN_EXACT_VERTEX), (Rgba{200, 100, 50, 255}));
}

TEST_F(VertexTest, AHeldModelsReflectionSlidesWithItsPlace) {
    stageTexture_t texture;
    texture.texGen = TEXGEN_ENVIRONMENT_FP;
    const auto coords = [&] {
        const TexCoord coord = *RB_ComputeStageTexCoords(0, texture);
        return Vec3{coord[0], coord[1], 0};
    };
    backEnd.orientation.viewerOrigin = {6, 0, 3};
    backEnd.orientation.origin = {10, 30, 40};
    // The view direction is (-0.8, 0, 0.6) and reflects to (-0.8, 0, -0.6). That gives s = 0.5 and
    // t = 0.5 + 0.6 / 2 = 0.8.
    EXPECT_THAT(coords(), IsNear({0.5f, 0.8f, 0}));

    entity.ref.renderfx = RFX_FIRST_PERSON;
    const float towardsAxis = 4 / std::sqrt(101.0f);
    // The origin's y and z of 30 and 40 enter as tenths, hence the 3 and the 4, and -0.6 is the
    // height of the reflection.
    EXPECT_THAT(coords(), IsNear({0.33f * (towardsAxis - 3 + 1), 0.33f * (1 - (towardsAxis - 0.6f - 4)), 0}));
    texture.isScreenMap = true;
    backEnd.view.frameSceneNum = 1;
    // For a screen map in this scene the entity's place drops out again, and t is mirrored: 1 -
    // 0.8 = 0.2.
    EXPECT_THAT(coords(), IsNear({0.5f, 0.2f, 0}));
}

TEST(Noise, IsLinearBetweenLatticePointsAndFillsItsRange) {
    R_InitNoise();
    float lowest = 0, highest = 0;
    // The range crosses zero because negative positions must round down: -0.75 belongs between the
    // lattice points -1 and 0.
    for (int i = -300; i < 300; ++i) {
        const auto x = static_cast<float>(i);
        const float here = R_Noise4(x, 2, -3, 4);
        EXPECT_NEAR(R_Noise4(x + 0.25f, 2, -3, 4), std::lerp(here, R_Noise4(x + 1, 2, -3, 4), 0.25f), 1e-5);
        EXPECT_NEAR(R_Noise4(x, 2, -3, 4.75), std::lerp(here, R_Noise4(x, 2, -3, 5), 0.75f), 1e-5);
        lowest = std::min(lowest, here);
        highest = std::max(highest, here);
    }
    EXPECT_NEAR(lowest, -0.95, 0.05);
    EXPECT_NEAR(highest, 0.95, 0.05);
}

TEST_F(BatchTest, SkyPolygonsCoverTheSidesThatLieBehindThem) {
    // A side that no polygon touched still has its minimum at or above its maximum.
    const auto isCovered = [](const SkyCoverage& side) { return side.mins[0] < side.maxs[0]; };
    SkyCoverages above;
    ClipSkyPolygon(above, std::array<Vec3, 3>{{{-50, 0, 100}, {50, 0, 100}, {0, 25, 100}}});
    EXPECT_EQ(std::ranges::count_if(above, isCovered), 1);
    // Coordinates are divided by the height of 100: y up to 25 gives -0.25 to 0, and x from -50 to
    // 50 gives -0.5 to 0.5.
    EXPECT_EQ(std::pair(above[4].mins, above[4].maxs), std::pair(TexCoord{-0.25f, -0.5f}, TexCoord{0, 0.5f}));

    SkyCoverages wide;
    ClipSkyPolygon(wide, FloorAt({0, 0, 100}, 200).corners());
    // The square reaches 200 units out at a height of 100. It fills the top and hangs over all
    // four walls from 100 / 200 = 0.5 up to their edge, but misses the bottom.
    EXPECT_EQ(std::ranges::count_if(wide, isCovered), 5);
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(std::pair(wide[side].mins[1], wide[side].maxs[1]), std::pair(0.5f, 1.0f));

    EXPECT_EQ(ErrorFrom([&] { ClipSkyPolygon(wide, std::vector<Vec3>(63)); }),
              DropError("ClipSkyPolygon: MAX_CLIP_VERTS"));
}

TEST_F(BatchTest, LookingAtAPortalOnAModelOrABeamDrawsNothing) {
    fakeEngine.files["a.md3"] = TestModel().bytes();
    load(TestMap());
    refEntity_t model = EntityAt(RET_MODEL, {50, 0, 0});
    model.model = re().RegisterModel("a.md3");
    model.frame = 1;
    refEntity_t beam = line(RET_BEAM, {50, 0, 0}, {50, 10, 0});
    model.customShader = beam.customShader = shader("mirror");
    host.frame([&] {
        fakeGL.calls.clear();
        for (const refEntity_t& entity : {model, beam}) re().AddRefEntityToScene(entity, false);
        re().RenderScene(host.cameraAt({}));
        // Adding the scene must not touch GL or leave vertexes in the batch, even though the
        // mirror's surfaces are examined here. The two draw calls counted below come when the
        // frame ends.
        EXPECT_THAT(fakeGL.calls, IsEmpty());
        EXPECT_EQ(tess.numIndexes + tess.numVertexes, 0);
    });
    EXPECT_THAT(fakeGL.callsOf("glDrawElements"), SizeIs(1));
    EXPECT_THAT(fakeGL.callsOf("glDrawArrays"), SizeIs(1));
}

}  // namespace

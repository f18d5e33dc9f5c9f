// The world drawn from its vertex buffer looks as it does drawn surface by surface.

#include "renderer/effects/world_buffer.h"

#include <utility>

#include "renderer/effects/yard_tour_test.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/world/lightmaps.h"

namespace {

using testing::HasSubstr;
using testing::Not;

/// Counts the driver's draws of indexes while the world buffer's arrays are bound.
class BufferDrawCounter {
public:
    /// Starts counting; the renderer's start loads the driver's entry points afresh, so call it after each.
    void watch() {
        // A second call while Counting is installed must do nothing. Otherwise real_ would become
        // Counting itself, and the first draw would call itself without end.
        if (gl.DrawElements == Counting) return;
        real_ = gl.DrawElements;
        gl.DrawElements = Counting;
    }

    // Reading the count also resets it to 0, so a caller that ignores the result simply drops the
    // draws made so far.
    int take() { return std::exchange(count_, 0); }

private:
    // gl.DrawElements is a plain function pointer, so the hook has to be a static function and can
    // only reach static state. Each draw is passed on to the driver whether or not it was counted,
    // so the pictures stay complete.
    static void Counting(GLenum mode, GLsizei count, GLenum type, const void* indexes) {
        if (RB_WorldBufferBound()) ++count_;
        real_(mode, count, type, indexes);
    }

    // Shared by all counters in the program. It is null until watch() has run, which is also the
    // only way that Counting gets installed.
    static inline decltype(gl.DrawElements) real_ = nullptr;
    static inline int count_ = 0;
};

// Compares two tours of the yard, one with the renderer's ordinary drawing and one from the world
// buffer. The draw counter shows that the second tour really used the buffer, since equal pictures
// alone would also come from a renderer that ignored it.
class WorldBufferTest : public YardTourTest {
protected:
    /// Tours the yard, drawn from the buffer, and checks that each view drew from it.
    std::vector<Screen> tourFromBuffer(const std::string& what) {
        // Each tour follows a start of the renderer, which has put the driver's own entry point
        // back, so the hook is installed again here.
        counter.watch();
        std::vector<Screen> screens;
        for (const Viewpoint& viewpoint : YARD_VIEWPOINTS) {
            // Drops whatever was counted before this view, so that the check below speaks for this
            // viewpoint alone.
            counter.take();
            screens.push_back(YardFrom(host, viewpoint));
            // A failed expectation lets the tour go on. The result then still holds one screen for
            // each viewpoint, and callers can match it by index with the expected tour.
            EXPECT_GT(counter.take(), 0) << viewpoint.name << " " << what;
        }
        return screens;
    }

    /// Starts the yard with the buffer and checks that the load built it.
    void startWithBuffer(rendererShutdown_t level) {
        // Clears older messages first; otherwise the "VBO surfaces" line of an earlier load could
        // satisfy the check below.
        TakeOutput();
        StartYard(host, level);
        const std::string output = TakeOutput();
        ASSERT_THAT(output, HasSubstr("VBO surfaces")) << output;
        EXPECT_THAT(output, Not(HasSubstr("Compile Error")));
    }

    BufferDrawCounter counter;
};

// The reference tour is taken before r_vbo is set to 1. It then serves for both values of r_fbo,
// so the buffer has to match the same pictures with and without the framebuffer object.
TEST_F(WorldBufferTest, TheYardLooksTheSameFromTheBuffer) {
    StartYard(host, RSHUT_WINDOW);
    const std::vector<Screen> expected = tour();

    for (const char* fbo : {"0", "1"}) {
        set({{"r_vbo", "1"}, {"r_fbo", fbo}});
        startWithBuffer(RSHUT_WINDOW);
        ASSERT_EQ(glDriver.framebufferInUse, fbo[0] == '1');
        // Pass 0 tours the yard after a full window restart, pass 1 after the level restart at the
        // end of pass 0. The level restart that ends pass 1 is checked only by its output and by
        // the framebuffer flag, as no tour follows it.
        for (int pass = 0; pass < 2; ++pass) {
            const std::string what = std::string("fbo ") + fbo + " pass " + std::to_string(pass);
            for (std::size_t i = 0; const Screen& screen : tourFromBuffer(what)) {
                EXPECT_LE(screen.differenceFrom(expected[i], 2), 0.001) << YARD_VIEWPOINTS[i].name << " " << what;
                ++i;
            }
            startWithBuffer(RSHUT_LEVEL);  // After a change of map the buffer is built again.
            ASSERT_EQ(glDriver.framebufferInUse, fbo[0] == '1');
        }
    }
}

// r_lightmap is set before the reference is taken, so both tours show lightmaps alone and differ
// only in whether the buffer is used.
TEST_F(WorldBufferTest, TheLightmapsAloneLookTheSameFromTheBuffer) {
    set({{"r_lightmap", "1"}});
    StartYard(host, RSHUT_WINDOW);
    const std::vector<Screen> expected = tour();

    set({{"r_vbo", "1"}});
    startWithBuffer(RSHUT_WINDOW);
    for (std::size_t i = 0; const Screen& screen : tourFromBuffer("lightmaps")) {
        EXPECT_LE(screen.differenceFrom(expected[i], 2), 0.001) << YARD_VIEWPOINTS[i].name;
        ++i;
    }
}

// Draws one wall twice, with r_vbo at 0 and at 1, and compares the pictures. The shaders have
// stages that the buffer may merge, so a wrong combination of textures, alpha or fog shows as a
// difference in colour.
class MergedStageTest : public BackEndTest {
protected:
    MergedStageTest() : BackEndTest(Driver::Real, {64, 64}) {
        set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}});
        // The two colours give clearly different results for each way of combining them.
        // Multiplied they come to about (80, 56, 24), while added they come to (255, 255, 224)
        // after clamping.
        fakeEngine.files["textures/warm.tga"] = PlainTga({160, 64, 32, 255});
        fakeEngine.files["textures/cool.tga"] = PlainTga({128, 224, 192, 255});
    }

    // Around encloses the whole wall, but not the eye, which is at x 0 while the fog begins at x
    // 50. Below ends at z 0, so it covers only the lower half of a wall that reaches from z -120
    // to 120.
    enum class Fog { None, Around, Below };

    /// A wall that fills the view, drawn over black; `buffered` tells whether the load put it in the buffer and the
    /// frame drew it from there. Fog
    /// below the eye rises to the middle of the wall, and the eye is level with the wall's top corners. Its lightmap
    /// is all of one colour.
    Screen wallWith(const std::string& shaderName, Fog fog, const char* vbo, bool& buffered) {
        TestMap map;
        // The three values repeat for each texel, which makes every texel (40, 24, 8). Any point
        // of the wall then has the same light, and the lightmap's coordinates can't affect the
        // comparison.
        for (int i = 0; i < LIGHTMAP_BYTES; ++i)
            map.lightmaps.push_back(static_cast<uint8_t>(std::array{40, 24, 8}[i % 3]));
        mapSurface_t& wall = map.addQuad(WallAt({100, 0, 0}, 120), shaderName);
        wall.lightmapNumber = 0;
        if (fog != Fog::None) {
            // Number 0 refers to the fog that the next line adds, the only one in this map.
            wall.fogNum = 0;
            map.addFog({{50, -150, -150}, {150, 150, fog == Fog::Below ? 0.0f : 150.0f}}, mist_);
        }
        // The map is turned into bytes here, so the wall, its lightmap and its fog must all be in
        // place before this line.
        fakeEngine.files["maps/test.bsp"] = map.bytes();
        set({{"r_vbo", vbo}});
        host.start(RSHUT_WINDOW);
        TakeOutput();
        re().LoadWorldMap("maps/test.bsp");
        const std::string output = TakeOutput();
        EXPECT_THAT(output, Not(HasSubstr("Compile Error"))) << output;
        const Vec3 eye{0, 0, fog == Fog::Below ? 120.0f : 0.0f};
        // Must come after host.start, which loads the entry points afresh and would remove the
        // hook. The take() that follows drops counts left by an earlier wall, as the count is
        // shared and outlives each call.
        counter_.watch();
        counter_.take();
        const Screen& screen = host.frame([&] {
            // The black picture goes down first, so a wall whose fragments fail the alpha test
            // leaves exactly (0, 0, 0) behind. The tests rely on this to tell a drawn wall from a
            // rejected one.
            re().DrawStretchPic(0, 0, 64, 64, 0, 0, 1, 1, shader(black_));
            re().RenderScene(host.cameraAt(eye));
        });
        // Both halves are needed: the load's message shows that the wall was put in the buffer,
        // and the count shows that the frame drew from it.
        buffered = output.find("...found 1 VBO surfaces") != std::string::npos && counter_.take() > 0;
        return screen;
    }

private:
    BufferDrawCounter counter_;
    const std::string black_ = define("{ map $whiteimage; rgbGen const ( 0 0 0 ); }");
    const std::string mist_ = define("fogParms ( 0.2 0.4 0.8 ) 200; surfaceParm fog");
};

// Texture 1 is mapped by the viewer, which only the buffer's own programs draw; in fog the lone stage folds the fog in.
TEST_F(MergedStageTest, TwoTexturesCombineInTheBufferAsTheyDoSurfaceBySurface) {
    struct Case {
        const char* name;
        std::string shader;
        bool drawn;  // Surface by surface.
    };
    // Both stages get the same constant alpha and the same test, so drawn separately they pass or
    // fail together.
    const auto modulated = [](const std::string& alpha) {
        return define("{ map textures/warm.tga; alphaFunc GE128; alphaGen const " + alpha +
                      "; };{ map textures/cool.tga; tcGen environment; blendFunc filter; alphaFunc GE128; "
                      "alphaGen const " +
                      alpha + "; }");
    };
    // Both textures have alpha 255, so the constant alone decides the test. 0.3 gives about 77 and
    // passes LT128, 0.4 gives 102 and fails GE128, and 0.6 gives 153 and passes it.
    const Case cases[] = {
        // The alpha is 1 x 0.3 x 1, not (1 + 1) x 0.3.
        {"added",
         define("{ map textures/warm.tga; alphaFunc LT128; alphaGen const 0.3; };"
                "{ map textures/cool.tga; tcGen environment; blendFunc add; alphaFunc LT128; alphaGen const 0.3; }"),
         true},
        // The colour's alpha joins the texture's before the test.
        {"modulated", modulated("0.4"), false},
        {"modulated and kept", modulated("0.6"), true},
    };
    for (const Case& c : cases) {
        for (const bool fogged : {false, true}) {
            const Fog fog = fogged ? Fog::Around : Fog::None;
            bool buffered = true;
            // buffered starts out true, so the check below also proves that wallWith wrote to it.
            const Screen ordinary = wallWith(c.shader, fog, "0", buffered);
            EXPECT_FALSE(buffered);
            const Screen fromBuffer = wallWith(c.shader, fog, "1", buffered);
            ASSERT_TRUE(buffered) << c.name;
            const Pixel middle = ordinary.at(32, 32);
            // This holds in fog as well: where the alpha test rejects the wall, the fog must not
            // colour the pixel either.
            EXPECT_EQ(middle != Pixel({0, 0, 0}), c.drawn) << c.name << " fogged " << fogged;
            EXPECT_LE(fromBuffer.differenceFrom(ordinary, 2), 0.001)
                << c.name << " fogged " << fogged << ": " << testing::PrintToString(middle) << " against "
                << testing::PrintToString(fromBuffer.at(32, 32));
        }
    }
}

// The fog's depth at the top corners is the eye's, where its coordinate is a quotient with no divisor.
TEST_F(MergedStageTest, FogSeenFromAboveIsTheSameFromTheBuffer) {
    // The lone stage and the pair take different paths, since fog is folded into a single stage
    // but drawn separately after several.
    const std::string lone = define("{ map textures/warm.tga; }");
    const std::string two = define("{ map textures/warm.tga; };{ map textures/cool.tga; blendFunc filter; }");
    for (const std::string& wall : {lone, two}) {
        bool buffered = true;
        const Screen ordinary = wallWith(wall, Fog::Below, "0", buffered);
        const Screen clear = wallWith(wall, Fog::None, "0", buffered);
        // Without visible fog the comparison with the buffer would pass even if both pictures had
        // lost it.
        EXPECT_GT(ordinary.differenceFrom(clear, 2), 0.2) << "the fog shows";
        const Screen fromBuffer = wallWith(wall, Fog::Below, "1", buffered);
        ASSERT_TRUE(buffered);
        EXPECT_LE(fromBuffer.differenceFrom(ordinary, 2), 0.001)
            << testing::PrintToString(ordinary.at(32, 40)) << " against "
            << testing::PrintToString(fromBuffer.at(32, 40));
    }
}

// Surface by surface the stages stop at the lightmap's, and a merged stage shows its lightmap alone.
TEST_F(MergedStageTest, WithOnlyLightmapsShownTheBufferStopsWhereTheStagesDo) {
    set({{"r_lightmap", "1"}});
    // Added after the lightmap's stage, this brightens the wall if drawing fails to stop there.
    const std::string glow = "{ map textures/cool.tga; blendFunc add; }";
    struct Case {
        std::string shader;
        bool lightmapAlone;  // Else the stages before the lightmap's show too.
    };
    const std::string lightmapStage = "{ map $lightmap; rgbGen identity; };";
    const Case cases[] = {
        // Merged, with the lightmap as the second texture.
        {define(lightmapStage + "{ map textures/warm.tga; blendFunc filter; rgbGen identity; }"), true},
        {define(lightmapStage + "{ map textures/warm.tga; blendFunc filter; rgbGen identity; };" + glow), true},
        // Only the buffer's vertex program can place the texture that the environment maps.
        {define(lightmapStage + "{ map textures/warm.tga; tcGen environment; blendFunc filter; rgbGen identity; }"),
         true},
        // Apart.
        {define("{ map $lightmap; }; { map textures/warm.tga; blendFunc filter; };" + glow), true},
        {define("{ map textures/warm.tga; tcGen environment; }; { map $lightmap; blendFunc filter; };" + glow), false},
    };
    bool buffered = true;
    const Screen lightmap = wallWith(define("{ map $lightmap; }"), Fog::None, "0", buffered);
    // A black reference would also match a wall that was never drawn.
    ASSERT_NE(lightmap.at(32, 32), Pixel({0, 0, 0}));
    for (const auto& [shader, lightmapAlone] : cases) {
        for (const bool fogged : {false, true}) {
            const Fog fog = fogged ? Fog::Around : Fog::None;
            const Screen ordinary = wallWith(shader, fog, "0", buffered);
            // The reference was drawn without fog, so only the clear picture can be held against
            // it. The fogged ones are compared with each other below.
            if (!fogged) {
                EXPECT_EQ(ordinary.differenceFrom(lightmap) == 0, lightmapAlone) << shader;
            }
            const Screen fromBuffer = wallWith(shader, fog, "1", buffered);
            ASSERT_TRUE(buffered) << shader;
            EXPECT_LE(fromBuffer.differenceFrom(ordinary, 2), 0.001)
                << shader << " fogged " << fogged << ": " << testing::PrintToString(ordinary.at(32, 32)) << " against "
                << testing::PrintToString(fromBuffer.at(32, 32));
        }
    }
}

}  // namespace

namespace {

// Runs on the fake driver, which records its calls instead of drawing. The tests read the load's
// messages and the recorded calls to see what entered the buffer, how many draws a frame took and
// which buffers were bound for them.
class FakeWorldBufferTest : public BackEndTest {
protected:
    FakeWorldBufferTest() : BackEndTest(Driver::Fake, {64, 64}) {
        // The leading space keeps the first added name apart from the last one already in the
        // list.
        fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_program GL_ARB_fragment_program GL_ARB_vertex_buffer_object";
    }

    /// A row of walls ahead, each of 2 triangles, with these shaders in turn.
    void loadWalls(const std::vector<std::string>& shaders, int count, const Settings& settings = {}) {
        TestMap map;
        for (int i = 0; i < count; ++i) {
            // Ten walls to a row, 4 units apart. Wall 23, for example, is in column 3 of row 2, at
            // y 3 * 4 - 20 = -8 and z 2 * 4 - 20 = -12.
            map.addQuad(WallAt({100, static_cast<float>(i % 10) * 4 - 20, static_cast<float>(i / 10) * 4 - 20}, 1),
                        shaders[i % shaders.size()]);
        }
        Settings all{{"r_vbo", "1"}};
        all.insert(all.end(), settings.begin(), settings.end());
        fakeEngine.files["maps/test.bsp"] = map.bytes();
        start(all);
        re().LoadWorldMap("maps/test.bsp");
        loaded = TakeOutput();
    }

    std::string loaded;

    /// The index counts of the frame's draws, and whether each came from the element buffer.
    std::vector<std::pair<double, bool>> drawsOfFrame() const {
        fakeGL.calls.clear();
        host.frame([&] { re().RenderScene(host.cameraAt({})); });
        std::vector<std::pair<double, bool>> draws;
        // Follows the binding through the frame: a bind to name 0 unbinds the element buffer, and
        // each draw is labelled with the state at that moment. Index counts come from the second
        // argument of glDrawElements.
        bool elementsBound = false;
        for (const GLCall& call : fakeGL.calls) {
            if (call.name == "glBindBufferARB" && call.args[0] == GL_ELEMENT_ARRAY_BUFFER_ARB) {
                elementsBound = call.args[1] != 0;
            }
            if (call.name == "glDrawElements") draws.emplace_back(call.args[1], elementsBound);
        }
        return draws;
    }
};

TEST_F(FakeWorldBufferTest, QueuedWallsDrawFromTheBufferInOneCallOrOneRange) {
    const std::string plain = define("{ map $whiteimage; rgbGen vertex; }");
    start();
    loadWalls({plain}, 20);
    // Each wall has 4 vertexes and 6 indexes, so 20 walls make 80 and 120. At this size the
    // indexes come from client memory, while the 60 walls below are drawn as a range of the
    // element buffer.
    EXPECT_THAT(loaded, HasSubstr("...found 20 VBO surfaces (80 vertexes, 120 indexes)\n"));
    EXPECT_EQ(drawsOfFrame(), (std::vector<std::pair<double, bool>>{{120, false}}));

    loadWalls({plain}, 60);
    EXPECT_EQ(drawsOfFrame(), (std::vector<std::pair<double, bool>>{{360, true}}));
}

TEST_F(FakeWorldBufferTest, ABatchThatWasHiddenLeavesNoItemsInTheNextQueue) {
    const std::string shown = define("{ map $whiteimage; }");
    const std::string hidden = define("sort 10; { map $whiteimage; }");
    start();
    // The shaders alternate, so 20 of the 40 walls have sort 10, above the r_debugSort limit of 5,
    // and are hidden. The other 20 make 20 * 6 = 120 indexes. Items left over from the hidden
    // batch would raise that number, in the later frames if not in the first.
    loadWalls({shown, hidden}, 40, {{"r_debugSort", "5"}});
    ASSERT_THAT(loaded, HasSubstr("...found 40 VBO surfaces"));
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(drawsOfFrame(), (std::vector<std::pair<double, bool>>{{120, false}})) << frame;
    }

    loadWalls({hidden}, 40, {{"r_debugSort", "5"}});
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(drawsOfFrame().size(), 0u) << frame;
    set({{"r_debugSort", "0"}});
    // Once shown again, the 40 walls give 40 * 6 = 240 indexes exactly once, although three frames
    // queued them without drawing.
    EXPECT_EQ(drawsOfFrame(), (std::vector<std::pair<double, bool>>{{240, false}}));
}

TEST_F(FakeWorldBufferTest, AMirrorsViewDrawsFromTheBufferToo) {
    TestMap map;
    map.addQuad(WallAt({200, 0, 0}, 50), "mirror");
    mapSurface_t& floor = map.addQuad(FloorAt({100, 0, -50}, 400), define("{ map $whiteimage; }"));
    floor.fogNum = 0;
    // The fog reaches up to z -40, so the floor at z -50 lies inside it while the camera at z 10
    // is above it.
    map.addFog({{-300, -400, -100}, {500, 400, -40}}, define("fogParms ( 0.5 0.5 0.5 ) 100; surfaceParm fog"));
    fakeEngine.files["maps/test.bsp"] = map.bytes();
    start({{"r_vbo", "1"}});
    re().LoadWorldMap("maps/test.bsp");
    ASSERT_THAT(TakeOutput(), HasSubstr("...found 2 VBO surfaces"));

    fakeGL.calls.clear();
    host.frame([&] {
        re().AddRefEntityToScene(EntityAt(RET_PORTAL, {150, 0, 0}), false);
        re().RenderScene(host.cameraAt({20, 30, 10}, {5, -10, 3}));
    });
    int views = 0;
    int fromBuffer = 0;
    bool vertexesBound = false;
    for (const GLCall& call : fakeGL.calls) {
        // Tracks the vertex buffer rather than the element buffer, because small draws take their
        // vertexes from the buffer but their indexes from client memory.
        if (call.name == "glBindBufferARB" && call.args[0] == GL_ARRAY_BUFFER_ARB) vertexesBound = call.args[1] != 0;
        if (call.name == "glDrawElements" && vertexesBound) ++fromBuffer;
        if (call.name == "glViewport") ++views;
    }
    EXPECT_GE(views, 2);
    EXPECT_EQ(fromBuffer, 3) << "the fogged floor in each view, and the glass";
}

TEST_F(FakeWorldBufferTest, FogIsFoldedIntoALoneStageAndOtherwiseDrawnOnceAfterTheStages) {
    const std::string mist = define("fogParms ( 0.5 0.5 0.5 ) 100; surfaceParm fog");
    const std::string one = define("{ map $whiteimage; }");
    const std::string two = define("{ map $whiteimage; } { map $whiteimage; blendFunc add; }");
    start();
    // The single stage takes 1 draw with its fog included; two stages take 2 draws and a third for
    // the fog. Both must manage with two program binds, so the additional draws may not add any.
    for (const auto& [shader, draws, programBinds] :
         {std::tuple{one, std::size_t{1}, std::size_t{2}}, {two, std::size_t{3}, std::size_t{2}}}) {
        TestMap map;
        map.addQuad(WallAt({100, 0, 0}, 8), shader).fogNum = 0;
        map.addFog({{50, -50, -50}, {150, 50, 50}}, mist);
        fakeEngine.files["maps/test.bsp"] = map.bytes();
        start({{"r_vbo", "1"}});
        re().LoadWorldMap("maps/test.bsp");
        ASSERT_THAT(TakeOutput(), HasSubstr("...found 1 VBO surfaces"));
        // Must come before the two checks below, since drawsOfFrame clears the record and then
        // fills it with the frame that they examine.
        EXPECT_EQ(drawsOfFrame().size(), draws) << shader;
        EXPECT_EQ(fakeGL.callsOf("glBindProgramARB").size(), programBinds) << shader;
        EXPECT_FALSE(fakeGL.callsOf("glProgramLocalParameter4fvARB").empty()) << "the fog's planes and colour";
    }
}

// Seven walls give each shader exactly one. Only the last shader's result is constant, because its
// texture scale never changes, so one wall of 4 vertexes and 6 indexes is all that enters the
// buffer.
TEST_F(FakeWorldBufferTest, ShadersThatChangeByFrameOrEntityStayOut) {
    const std::vector<std::string> shaders{
        define("deformVertexes wave 4 sin 0 1 0 1; { map $whiteimage; }"),
        define("{ map $whiteimage; rgbGen entity; }"),
        define("{ map $whiteimage; rgbGen lightingDiffuse; }"),
        define("{ map $whiteimage; alphaGen entity; }"),
        define("{ map $whiteimage; rgbGen wave sin 0 1 0 1; }"),
        define("{ map $whiteimage; tcMod scroll 1 0; }"),
        define("{ map $whiteimage; tcMod scale 2 2; }"),
    };
    start();
    loadWalls(shaders, 7);
    EXPECT_THAT(loaded, HasSubstr("...found 1 VBO surfaces (4 vertexes, 6 indexes)\n"));
}

TEST_F(FakeWorldBufferTest, WithoutProgramsOrUnitsOrMemoryTheWorldDrawsAsBefore) {
    const std::string plain = define("{ map $whiteimage; }");
    // Assigning replaces the whole list, including the program extensions that the constructor
    // added. The buffer extension alone is not enough for the world buffer to be built.
    fakeGL.strings[GL_EXTENSIONS] = "GL_ARB_multitexture GL_ARB_vertex_buffer_object";
    start();
    loadWalls({plain}, 4);
    EXPECT_THAT(loaded, Not(HasSubstr("VBO surfaces")));
    EXPECT_EQ(drawsOfFrame().size(), 1u);

    fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_program GL_ARB_fragment_program";
    fakeGL.integers[GL_MAX_TEXTURE_UNITS_ARB] = 2;
    fakeGL.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 2;
    // A window restart lets the renderer read the changed extensions and limits.
    host.start(RSHUT_WINDOW);
    loadWalls({plain}, 4);
    EXPECT_THAT(loaded, HasSubstr("... not enough texture units for VBO\n"));

    fakeGL.integers[GL_MAX_TEXTURE_UNITS_ARB] = 4;
    fakeGL.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 16;
    host.start(RSHUT_WINDOW);
    // Stands in for an upload that the driver refuses: it stores nothing and leaves an error to be
    // reported by the next error query.
    gl.BufferDataARB = [](GLenum, GLsizeiptr, const void*, GLenum) { fakeGL.pendingError = GL_OUT_OF_MEMORY; };
    loadWalls({plain}, 4);
    EXPECT_THAT(loaded, HasSubstr("R_BuildWorldVBO: out of memory\n"));
    // After the failed upload the 4 walls still appear, as one draw of 4 * 6 = 24 indexes without
    // an element buffer.
    EXPECT_EQ(drawsOfFrame(), (std::vector<std::pair<double, bool>>{{24, false}}));
}

}  // namespace

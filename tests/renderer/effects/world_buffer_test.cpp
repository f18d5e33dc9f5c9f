// The world drawn from its vertex buffer looks as it does drawn surface by surface.

#include "renderer/effects/world_buffer.h"

#include "renderer/backend/back_end_test.h"
#include "renderer/fixtures/yard_scene.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class WorldBufferTest : public BackEndTest {
protected:
    WorldBufferTest() : BackEndTest(Driver::Real, {240, 136}) {
        set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}});
        AddFilesFrom(UNPACKED_SAMPLE);
    }

    std::vector<Screen> tour() const {
        std::vector<Screen> screens;
        for (const Viewpoint& viewpoint : YARD_VIEWPOINTS) screens.push_back(YardFrom(host, viewpoint));
        return screens;
    }
};

TEST_F(WorldBufferTest, TheYardLooksTheSameFromTheBuffer) {
    StartYard(host, RSHUT_WINDOW);
    const std::vector<Screen> expected = tour();

    for (const char* fbo : {"0", "1"}) {
        set({{"r_vbo", "1"}, {"r_fbo", fbo}});
        TakeOutput();
        StartYard(host, RSHUT_WINDOW);
        const std::string output = TakeOutput();
        ASSERT_THAT(output, HasSubstr("VBO surfaces")) << output;
        EXPECT_THAT(output, Not(HasSubstr("Compile Error")));
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; const Screen& screen : tour()) {
                EXPECT_LE(screen.differenceFrom(expected[i], 2), 0.001)
                    << YARD_VIEWPOINTS[i].name << " fbo " << fbo << " pass " << pass;
                ++i;
            }
            TakeOutput();
            StartYard(host);  // After a change of map the buffer is built again.
            EXPECT_THAT(TakeOutput(), HasSubstr("VBO surfaces"));
        }
    }
}

}  // namespace

namespace {

class FakeWorldBufferTest : public BackEndTest {
protected:
    FakeWorldBufferTest() : BackEndTest(Driver::Fake, {64, 64}) {
        fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_program GL_ARB_fragment_program GL_ARB_vertex_buffer_object";
    }

    /// A row of walls ahead, each of 2 triangles, with these shaders in turn.
    void loadWalls(const std::vector<std::string>& shaders, int count, const Settings& settings = {}) {
        TestMap map;
        for (int i = 0; i < count; ++i) {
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
    EXPECT_THAT(loaded, HasSubstr("...found 20 VBO surfaces (80 vertexes, 120 indexes)\n"));
    EXPECT_EQ(drawsOfFrame(), (std::vector<std::pair<double, bool>>{{120, false}}));

    loadWalls({plain}, 60);
    EXPECT_EQ(drawsOfFrame(), (std::vector<std::pair<double, bool>>{{360, true}}));
}

TEST_F(FakeWorldBufferTest, FogIsFoldedIntoALoneStageAndOtherwiseDrawnOnceAfterTheStages) {
    const std::string mist = define("fogParms ( 0.5 0.5 0.5 ) 100; surfaceParm fog");
    const std::string one = define("{ map $whiteimage; }");
    const std::string two = define("{ map $whiteimage; } { map $whiteimage; blendFunc add; }");
    start();
    for (const auto& [shader, draws, programBinds] :
         {std::tuple{one, std::size_t{1}, std::size_t{2}}, {two, std::size_t{3}, std::size_t{2}}}) {
        TestMap map;
        map.addQuad(WallAt({100, 0, 0}, 8), shader).fogNum = 0;
        map.addFog({{50, -50, -50}, {150, 50, 50}}, mist);
        fakeEngine.files["maps/test.bsp"] = map.bytes();
        start({{"r_vbo", "1"}});
        re().LoadWorldMap("maps/test.bsp");
        ASSERT_THAT(TakeOutput(), HasSubstr("...found 1 VBO surfaces"));
        EXPECT_EQ(drawsOfFrame().size(), draws) << shader;
        EXPECT_EQ(fakeGL.callsOf("glBindProgramARB").size(), programBinds) << shader;
        EXPECT_FALSE(fakeGL.callsOf("glProgramLocalParameter4fvARB").empty()) << "the fog's planes and colour";
    }
}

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
    fakeGL.strings[GL_EXTENSIONS] = "GL_ARB_multitexture GL_ARB_vertex_buffer_object";
    start();
    loadWalls({plain}, 4);
    EXPECT_THAT(loaded, Not(HasSubstr("VBO surfaces")));
    EXPECT_EQ(drawsOfFrame().size(), 1u);

    fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_program GL_ARB_fragment_program";
    fakeGL.integers[GL_MAX_TEXTURE_UNITS_ARB] = 2;
    fakeGL.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 2;
    host.start(RSHUT_WINDOW);
    loadWalls({plain}, 4);
    EXPECT_THAT(loaded, HasSubstr("... not enough texture units for VBO\n"));

    fakeGL.integers[GL_MAX_TEXTURE_UNITS_ARB] = 4;
    fakeGL.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 16;
    host.start(RSHUT_WINDOW);
    gl.BufferDataARB = [](GLenum, GLsizeiptr, const void*, GLenum) { fakeGL.pendingError = GL_OUT_OF_MEMORY; };
    loadWalls({plain}, 4);
    EXPECT_THAT(loaded, HasSubstr("R_BuildWorldVBO: out of memory\n"));
    EXPECT_EQ(drawsOfFrame(), (std::vector<std::pair<double, bool>>{{24, false}}));
}

}  // namespace

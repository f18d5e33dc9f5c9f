// The programs on the real driver, and a fake one that refuses them.

#include "renderer/effects/programs.h"

#include <cmath>

#include "renderer/backend/back_end_test.h"
#include "renderer/gl/driver.h"
#include "renderer/scene/dlight.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr int SIZE = 128;
// In a 90-degree view half the width is also the distance to the picture plane in pixels, which
// WallPointOf relies on.
constexpr int MIDDLE = SIZE / 2;

// Compares channel by channel, with the tolerance included; ranges of different length never
// match.
MATCHER_P2(IsWithin, expected, tolerance, testing::PrintToString(expected)) {
    return std::ranges::equal(arg, expected, [this](int a, int b) { return std::abs(a - b) <= tolerance; });
}

class ProgramTest : public BackEndTest {
protected:
    // Starts nothing: each test brings its own settings through start() or load(), and these are
    // set before that.
    ProgramTest() : BackEndTest(Driver::Real, {SIZE, SIZE}) { set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}}); }
};

// The sets cover both signs of the specular colour, partial and full greyscale, the smallest and
// largest blur, and combining from level 0 or from the last level alone. A threshold mode of 9
// must still give a program that compiles.
TEST_F(ProgramTest, EveryProgramCompilesAtTheExtremesOfItsSettings) {
    const Settings extremes[] = {
        {{"r_dlightSpecPower", "1"}, {"r_dlightSpecColor", "-1"}, {"r_greyscale", "-1"}},
        {{"r_dlightSpecPower", "32"}, {"r_dlightSpecColor", "1"}, {"r_greyscale", "1"}},
        {{"r_dlightSpecColor", "0.5"},
         {"r_greyscale", "0.5"},
         {"r_bloom_threshold_mode", "1"},
         {"r_bloom_modulate", "1"},
         {"r_bloom_filter_size", "1"}},
        {{"r_dlightSpecColor", "0"},
         {"r_bloom_threshold_mode", "2"},
         {"r_bloom_modulate", "2"},
         {"r_bloom_filter_size", "20"},
         {"r_bloom_passes", "8"},
         {"r_bloom_blend_base", "0"}},
        {{"r_bloom_passes", "3"}, {"r_bloom_blend_base", "2"}, {"r_bloom_threshold_mode", "9"}},
    };
    for (const Settings& settings : extremes) {
        start(settings);
        EXPECT_TRUE(glDriver.programsReady) << settings[0].second << TakeOutput();
        EXPECT_THAT(TakeOutput(), Not(HasSubstr("Compile Error")));
        for (int program = 0; program < PROGRAM_COUNT; ++program) {
            // 0 is no program in OpenGL, and it is what ARB_Program gives once a set has been
            // dropped.
            EXPECT_NE(ARB_Program(static_cast<ArbProgram>(program)), 0u) << program;
        }
    }
}

// The texts follow the variables at the time of the call: after set() they change without a new
// start.
TEST_F(ProgramTest, SettingsAreWrittenIntoTheTexts) {
    start({{"r_dlightSpecColor", "0.5"}, {"r_greyscale", "1"}, {"r_bloom_filter_size", "1"}});
    const std::string point = ARB_ProgramText(PROGRAM_DLIGHT_FRAGMENTS);
    EXPECT_THAT(point, HasSubstr("PARAM specRGB = 0.50; \n"));
    EXPECT_THAT(point, HasSubstr("PARAM specEXP = 8.00; \n"));
    EXPECT_THAT(ARB_ProgramText(PROGRAM_GAMMA), HasSubstr("DP3 base.xyz, base, sRGB; \n"));
    const auto taps = [](const std::string& text) {
        int count = 0;
        // Counts fetches of a texture; the space after TEX is part of the search, so that only the
        // plain instruction counts.
        for (std::size_t at = text.find("TEX "); at != std::string::npos; at = text.find("TEX ", at + 1)) ++count;
        return count;
    };
    EXPECT_EQ(taps(ARB_ProgramText(PROGRAM_BLOOM_BLUR)), 1);
    // The screen's blur keeps its six taps although r_bloom_filter_size is 1 here.
    EXPECT_EQ(taps(ARB_ProgramText(PROGRAM_SCREEN_BLUR)), 6);
    EXPECT_EQ(taps(ARB_ProgramText(PROGRAM_BLOOM_COMBINE)), 4);

    set({{"r_dlightSpecColor", "-0.25"}, {"r_greyscale", "0.5"}});
    // A negative setting takes its size as a factor and drops the constant specRGB, while the
    // positive one above writes that constant.
    EXPECT_THAT(ARB_ProgramText(PROGRAM_DLIGHT_FRAGMENTS), HasSubstr("MUL tmp.w, tmp.w, 0.25; \n"));
    EXPECT_THAT(ARB_ProgramText(PROGRAM_DLIGHT_FRAGMENTS), Not(HasSubstr("specRGB")));
    // A partial greyscale blends between colour and luma, whereas the full one above writes the
    // luma straight into the colour, and 0 adds no text at all.
    EXPECT_THAT(ARB_GreyscaleSnippet(), HasSubstr("LRP base.xyz, 0.50, luma, base; \n"));
    set({{"r_greyscale", "0"}});
    EXPECT_EQ(ARB_GreyscaleSnippet(), "");
    // With no taps the sum stays at its starting black with an alpha of 1, and the text is still a
    // whole program.
    EXPECT_EQ(ARB_BlurProgramText(0),
              "!!ARBfp1.0 \nOPTION ARB_precision_hint_fastest; \nATTRIB tc = fragment.texcoord[0]; \n"
              "TEMP cc; \nMOV cc, {0.0, 0.0, 0.0, 1.0};\nMOV cc.a, 1.0; \nMOV_SAT result.color, cc; \nEND \n");
}

/// What a light adds to a point of a wall whose texture is `base`, from the eye at the origin.
Vec3 LitByFormula(Vec3 point, Vec3 normal, Vec3 lightAt, float radius, Vec3 color, float base) {
    const Vec3 d = lightAt - point;
    const float q = LengthSquared(d);
    // Falls with the square of the distance, from 1 at the light to 0 at the radius. For the
    // middle pixel and the light at (80, 10, 0), q is about 517, so a radius of 60 leaves 0.86.
    const float reach = 1 - q / (radius * radius);
    // Beyond the radius the factor would turn negative, so such points get nothing.
    if (reach < 0) return {};
    const Vec3 l = Normalized(d);
    // The eye is at the origin, so the way to it is the point negated.
    const Vec3 e = Normalized(-point);
    const Vec3 h = Normalized(l + e);
    const float specular = std::pow(std::clamp(Dot(normal, h), 0.0f, 1.0f), 8.0f);
    const float diffuse = std::clamp(Dot(normal, l), 0.0f, 1.0f);
    // Both parts are scaled by the texture. The exponent of 8 above and the 0.25 here must match
    // the settings under which the programs were built.
    const float lit = base * diffuse + base * specular * 0.25f;
    // Without a gamma ramp in the device the expected light is doubled.
    const float scale = glConfig.deviceSupportsGamma ? 1 : 2;
    Vec3 result;
    for (std::size_t c = 0; c < 3; ++c) result[c] = std::clamp(lit * color[c] * scale * reach, 0.0f, 1.0f);
    return result;
}

/// Where the middle of a pixel of a 90-degree view along +x meets the wall at x = 100.
Vec3 WallPointOf(int x, int y) {
    // Half a pixel is added to reach its centre. Pixel 74 gives 10.5 / 64 * 100, about 16.4; the
    // signs are turned below because y grows to the left and z upwards, while pixels count right
    // and down.
    const auto across = [](int pixel) { return (static_cast<float>(pixel) + 0.5f - MIDDLE) / MIDDLE * 100; };
    return {100, -across(x), -across(y)};
}

TEST_F(ProgramTest, PointAndLinearLightsOnAWallGiveTheirFormulas) {
    fakeEngine.files["textures/grey.tga"] = PlainTga({128, 128, 128, 255}, 8, 8);
    TestMap map;
    // The constant colour of 0 leaves the wall black by itself, so the picture shows only what the
    // lights add, although they still use the texture's 128.
    map.addQuad(WallAt({100, 0, 0}, 200), define("{ map textures/grey.tga; rgbGen const ( 0 0 0 ); }"));
    load(map, {{"r_dlightMode", "1"}, {"r_dlightScale", "1"}});
    ASSERT_TRUE(glDriver.programsReady);
    // If lights had fallen back to the classic mode, the formula would not describe the picture,
    // so the test stops here.
    ASSERT_EQ(R_DlightMode(), DLIGHTS_PER_PIXEL);
    const Vec3 color{0.5f, 0.25f, 0.125f};
    const float base = 128.0f / 255;
    const Vec3 normal{-1, 0, 0};

    const Screen& point = host.frame([&] {
        re().AddDlightToScene({80, 10, 0}, 60, color);
        re().RenderScene(host.cameraAt({}));
    });
    const Vec3 lightAt{80, 10, 0};
    // The point at (5, 5) lies outside the radius and checks that nothing is added there.
    for (const auto& [x, y] : {std::pair{MIDDLE, MIDDLE},
                               {MIDDLE - 10, MIDDLE},
                               {MIDDLE + 12, MIDDLE + 20},
                               {MIDDLE - 30, MIDDLE - 5},
                               {5, 5}}) {
        const Vec3 expected = 255 * LitByFormula(WallPointOf(x, y), normal, lightAt, 60, color, base);
        EXPECT_THAT(point.at(x, y),
                    IsWithin(Pixel{static_cast<int>(std::lround(expected.x)), static_cast<int>(std::lround(expected.y)),
                                   static_cast<int>(std::lround(expected.z))},
                             3))
            << x << ' ' << y;
    }

    // A light along a segment is a point light at the segment's nearest point.
    const Vec3 start{80, 40, -10};
    const Vec3 end{80, -40, 10};
    const Screen& linear = host.frame([&] {
        re().AddLinearLightToScene(start, end, 50, color);
        re().RenderScene(host.cameraAt({}));
    });
    for (const auto& [x, y] :
         {std::pair{MIDDLE, MIDDLE}, {MIDDLE - 20, MIDDLE + 4}, {MIDDLE + 25, MIDDLE - 6}, {MIDDLE + 60, MIDDLE}}) {
        const Vec3 wall = WallPointOf(x, y);
        const Vec3 segment = end - start;
        // The clamp keeps the nearest point on the segment. For the middle pixel u is about 0.51,
        // near (80, -0.6, 0.1); for the pixel 60 to the right it would be about 1.6, so the end
        // itself is used.
        const float u = std::clamp(Dot(wall - start, segment) / LengthSquared(segment), 0.0f, 1.0f);
        const Vec3 expected = 255 * LitByFormula(wall, normal, start + u * segment, 50, color, base);
        EXPECT_THAT(linear.at(x, y),
                    IsWithin(Pixel{static_cast<int>(std::lround(expected.x)), static_cast<int>(std::lround(expected.y)),
                                   static_cast<int>(std::lround(expected.z))},
                             3))
            << x << ' ' << y;
    }
}

// The fog is laid over the wall before lights are added, so a light in fog is dimmed as the wall beneath it was.
TEST_F(ProgramTest, ALightInFogIsDimmedAsMuchAsTheWallThatItLights) {
    fakeEngine.files["textures/grey.tga"] = PlainTga({128, 128, 128, 255}, 8, 8);
    const std::string mist = define("fogParms ( 0.2 0.6 1 ) 400; surfaceParm fog");
    TestMap map;
    map.addQuad(WallAt({100, 0, 0}, 200), define("{ map textures/grey.tga; rgbGen const ( 0 0 0 ); }")).fogNum = 0;
    map.addFog({{-50, -300, -300}, {150, 300, 300}}, mist);
    load(map, {{"r_dlightMode", "1"}, {"r_dlightScale", "1"}});
    ASSERT_EQ(R_DlightMode(), DLIGHTS_PER_PIXEL);
    const Vec3 color{0.5f, 0.25f, 0.125f};
    const Vec3 lightAt{80, 10, 0};

    // A copy and not a reference, because another frame is drawn before it is read.
    const Screen unlit = host.frame([&] { re().RenderScene(host.cameraAt({})); });
    const Screen& lit = host.frame([&] {
        re().AddDlightToScene(lightAt, 60, color);
        re().RenderScene(host.cameraAt({}));
    });
    for (const auto& [x, y] : {std::pair{MIDDLE, MIDDLE}, {MIDDLE - 10, MIDDLE}, {MIDDLE + 12, MIDDLE + 20}, {5, 5}}) {
        // Over black the fog shows alone: its blue is the density.
        const Pixel fogged = unlit.at(x, y);
        const float density = static_cast<float>(fogged[2]) / 255;
        // Both bounds make the fog partial. With a density near 0 there would be no dimming to
        // see, and near 1 no light.
        ASSERT_GT(density, 0.1f) << x << ' ' << y;
        ASSERT_LT(density, 0.9f) << x << ' ' << y;
        // The light is cut to the share that the fog lets through: a density of 0.3 leaves 0.7 of
        // it. It is then added to the fogged wall.
        const Vec3 light =
            255 * (1 - density) * LitByFormula(WallPointOf(x, y), {-1, 0, 0}, lightAt, 60, color, 128.0f / 255);
        Pixel expected;
        for (std::size_t c = 0; c < 3; ++c) expected[c] = fogged[c] + static_cast<int>(std::lround(light[c]));
        EXPECT_THAT(lit.at(x, y), IsWithin(expected, 3)) << x << ' ' << y << " density " << density;
    }
}

class FakeProgramTest : public BackEndTest {
protected:
    FakeProgramTest() : BackEndTest(Driver::Fake, {64, 64}) {
        // Without these names the fake driver would offer no programs to compile.
        fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_program GL_ARB_fragment_program";
    }
};

TEST_F(FakeProgramTest, ARefusedProgramDropsTheSetAndLightsFallBack) {
    // A position other than -1 marks a program as refused. The fake reports it from the first
    // program on.
    fakeGL.integers[GL_PROGRAM_ERROR_POSITION_ARB] = 7;
    fakeGL.strings[GL_PROGRAM_ERROR_STRING_ARB] = "no such thing";
    Cvar_ForceSet("r_dlightMode", "2");
    host.start();
    const std::string output = TakeOutput();
    EXPECT_THAT(output, HasSubstr("^3VP Compile Error(0,7): no such thing\n^5!!ARBvp1.0 \n"));
    EXPECT_FALSE(glDriver.programsReady);
    EXPECT_EQ(R_DlightMode(), DLIGHTS_CLASSIC);
    EXPECT_EQ(ARB_Program(PROGRAM_GAMMA), 0u);
    // The whole set is deleted by one call.
    EXPECT_EQ(fakeGL.callsOf("glDeleteProgramsARB").size(), 1u);
}

TEST_F(FakeProgramTest, AnInvalidOperationIsForgivenOnlyWhileFramebuffersAreInUse) {
    host.start();
    ASSERT_TRUE(glDriver.programsReady);
    const GLuint program = ARB_Program(PROGRAM_GAMMA);
    // The same error is raised twice: it passes while the flag is set and fails once it is
    // cleared. The flag is switched by hand, with no framebuffer behind it.
    fakeGL.pendingError = GL_INVALID_OPERATION;
    glDriver.framebufferInUse = true;
    EXPECT_TRUE(ARB_CompileProgram(true, "!!ARBfp1.0 \nEND \n", program));
    glDriver.framebufferInUse = false;
    // Has to be raised again, since reading an error clears it.
    fakeGL.pendingError = GL_INVALID_OPERATION;
    TakeOutput();
    EXPECT_FALSE(ARB_CompileProgram(true, "!!ARBfp1.0 \nEND \n", program));
    // 1282 is GL_INVALID_OPERATION in decimal, and -1 means that no position in the text was at
    // fault.
    EXPECT_THAT(TakeOutput(), HasSubstr("^3FP Compile Error(1282,-1): "));
    EXPECT_FALSE(glDriver.programsReady);
}

TEST_F(FakeProgramTest, ProgramsAreSwitchedOnlyWhenTheyChange) {
    host.start();
    fakeGL.calls.clear();
    ARB_ProgramsOn(3, 4);
    ARB_ProgramsOn(3, 4);
    // 0 turns the vertex program off, and the fragment program stays bound untouched. The log
    // holds two calls for each program turned on, then one glDisable here and one from the first
    // ARB_ProgramsOffIfOn; the repeated calls add nothing.
    ARB_ProgramsOn(0, 4);
    ARB_ProgramsOffIfOn();
    ARB_ProgramsOffIfOn();
    std::vector<std::string> names;
    for (const GLCall& call : fakeGL.calls) names.emplace_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glEnable", "glBindProgramARB", "glEnable", "glBindProgramARB",
                                               "glDisable", "glDisable"}));
}

TEST_F(FakeProgramTest, OldDriversDrawOnlyTheTrianglesThatAPointLightMayReach) {
    fakeEngine.files["textures/grey.tga"] = PlainTga({128, 128, 128, 255}, 8, 8);
    const std::string wall = define("{ map textures/grey.tga; }");
    // Two triangles of one surface, which the light's sphere reaches; only the first lies in its box.
    TestMap map;
    const std::array<Vec3, 6> corners{
        {{100, 10, 10}, {100, -10, 10}, {100, -10, -10}, {100, 90, 10}, {100, 70, 10}, {100, 70, -10}}};
    map.addSurface(MST_TRIANGLE_SOUP, wall, corners, std::array{0, 1, 2, 3, 4, 5});
    for (mapDrawVert_t& vert : map.verts) vert.normal = {-1, 0, 0};
    // The first count is the wall's own draw of both triangles, the second the light's. The
    // light's box ends at y = 50 and the second triangle starts at 70, so version 2.1 draws 3
    // indexes for the light, while 4.0 draws all 6.
    for (const auto& [version, drawn] : {std::pair{"2.1", std::vector<double>{6, 3}}, {"4.0", {6, 6}}}) {
        fakeGL.strings[GL_VERSION] = version;
        host.start(RSHUT_WINDOW);
        load(map, {{"r_dlightMode", "1"}, {"r_dlightScale", "1"}});
        ASSERT_TRUE(glDriver.programsReady);
        fakeGL.calls.clear();
        host.frame([&] {
            re().AddDlightToScene({90, 0, 0}, 50, {1, 1, 1});
            re().RenderScene(host.cameraAt({}));
        });
        std::vector<double> counts;
        for (const GLCall& call : fakeGL.callsOf("glDrawElements")) counts.push_back(call.args.at(1));
        EXPECT_EQ(counts, drawn) << version;
        // Program parameters are set only when programs do the lighting, so this rules out a light
        // drawn the classic way.
        EXPECT_FALSE(fakeGL.callsOf("glProgramLocalParameter4fARB").empty());
    }
}

}  // namespace

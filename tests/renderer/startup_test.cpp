/*
 * Starts, restarts and shuts down the renderer on a fake driver and engine, then checks what it
 * printed, which driver calls it made and which state is left. The fixture applies settings,
 * discards earlier output and then registers, so a test sees just the text of its own start; a
 * restart puts a shutdown and a hunk clear before those steps. Tests shape the shared fakes
 * (fakeGL, fakeEngine, engine) before a start and read them back afterwards. The later tests
 * compare the recorded calls of the GL state cache and sample the waveform tables.
 */
#include <numbers>

#include "base/text.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/zone.h"
#include "renderer/fixtures/renderer_test.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/registry.h"
#include "renderer/interface.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/waveforms.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

// The leading space matters: tests append this to an extension string with +=, and without it the
// first name would merge with the last one already there.
constexpr const char* PROGRAMS_AND_FRAMEBUFFERS =
    " GL_ARB_vertex_program GL_ARB_fragment_program GL_EXT_framebuffer_object GL_EXT_framebuffer_blit";

class StartupTest : public RendererTest {
protected:
    // Also runs after tests that have already shut the driver down or whose start failed, so a
    // repeated or early shutdown has to be harmless.
    ~StartupTest() override { re.Shutdown(RSHUT_DRIVER); }

    /// Returns what the start printed.
    std::string Start(Settings settings = {}) {
        // Settings go in before the output is discarded, so whatever setting them prints stays out
        // of the returned text.
        Set(settings);
        TakeOutput();
        re.StartRegistration(config);
        return TakeOutput();
    }

    // The hunk is emptied between shutdown and start, so the new start can't lean on data the last
    // one left there. Settings from earlier starts stay in force unless they are given again.
    std::string Restart(rendererShutdown_t level, Settings settings = {}) {
        re.Shutdown(level);
        Hunk_Clear();
        return Start(settings);
    }

    // The pointer is dereferenced at once, so 8 must be the version the renderer accepts; any
    // other number may give null, as 7 does below.
    const refFunctions_t& re = *R_GetInterface(8, FakeServices());
    glDriverConfig_t config;
};

TEST_F(StartupTest, HandsOutAFullTableForItsOwnVersionOnly) {
    // The cast compiles only while the table is exactly as large as 39 pointers, so adding or
    // removing a function means changing this count.
    EXPECT_THAT((std::bit_cast<std::array<void*, 39>>(re)), testing::Each(testing::NotNull()));
    EXPECT_EQ(R_GetInterface(7, FakeServices()), nullptr);
    EXPECT_EQ(TakeOutput(), "Mismatched REF_API_VERSION: expected 8, got 7\n");
}

TEST_F(StartupTest, ReportsTheDriverAndTheSettings) {
    // The newline at the end of the renderer string must not show up as an extra blank line in the
    // report, and the text after "1.4" must not stop the version from being read as 14.
    fakeGL.strings[GL_RENDERER] = "Fake\n";
    fakeGL.strings[GL_VERSION] = "1.4 (or so)";
    EXPECT_THAT(Start({{"r_mode", "3"}, {"r_modeFullscreen", "9"}, {"r_nomip", "1"}, {"r_finish", "1"}}),
                AllOf(testing::StartsWith("----- R_Init -----\n"), testing::EndsWith("----- finished R_Init -----\n")));
    EXPECT_EQ(
        RunConsole("gfxinfo"),
        "\nGL_VENDOR: Vexor\nGL_RENDERER: Fake\nGL_VERSION: 1.4 (or so)\n\n"
        "GL_MAX_TEXTURE_SIZE: 2048\nGL_MAX_TEXTURE_UNITS_ARB: 8\n"
        "\nPIXELFORMAT: color(32-bits) Z(24-bit) stencil(8-bits)\nMODE: 3, 640 x 480 windowed hz:N/A\n"
        "multitexture: enabled\ncompiled vertex arrays: enabled\ntexenv add: enabled\ncompressed textures: disabled\n"
        "GAMMA: software w/ 0 overbright bits\ntexturemode: GL_LINEAR_MIPMAP_NEAREST\ntexture bits: 32\n"
        "picmip: 1, worldspawn only\nForcing glFinish\n");
    EXPECT_EQ(glDriver.version, 14);

    // Both flags belong to the fake engine, not to the settings. Mode 9 comes from
    // r_modeFullscreen, still set from the first start, and hardware gamma is what allows one
    // overbright bit.
    fakeEngine.fullscreen = fakeEngine.hardwareGamma = true;
    EXPECT_THAT(Restart(RSHUT_WINDOW),
                AllOf(HasSubstr("MODE: 9, 640 x 480 fullscreen"), HasSubstr("hardware w/ 1 overbright")));
    EXPECT_THAT(Restart(RSHUT_WINDOW, {{"r_ignorehwgamma", "1"}}), HasSubstr("software w/ 0 overbright"));
}

TEST_F(StartupTest, EachShutdownLevelKeepsWhatItShould) {
    // The count is taken as a difference because the surroundings may have variables of their own.
    // A new renderer variable changes the 109.
    const auto variablesBefore = Cvar_All().size();
    Start();
    EXPECT_EQ(Cvar_All().size() - variablesBefore, 109u);
    Cvar_UserSet("r_picmip", "3");
    Cvar_UserSet("r_flares", "1");

    // A level restart keeps the window and doesn't repeat the driver report, yet it already picks
    // up the new r_picmip.
    EXPECT_THAT(Restart(RSHUT_LEVEL), AllOf(Not(HasSubstr("GL_VENDOR")), HasSubstr("picmip: 3")));
    // One driver texture per registered image shows that the restart neither leaked old textures
    // nor left images without one.
    EXPECT_EQ(fakeGL.textures.size(), R_AllImages().size());
    EXPECT_THAT(Restart(RSHUT_GL_RESOURCES), HasSubstr("GL_MAX_TEXTURE_UNITS_ARB: 8\n"));
    // The new r_flares value waits: after two restarts that keep the window it still reads 0, and
    // it becomes 1 once the window is opened a second time.
    EXPECT_EQ(std::pair(fakeEngine.windowsOpened, Cvar_IntByName("r_flares")), std::pair(1, 0));
    Restart(RSHUT_WINDOW);
    EXPECT_EQ(std::pair(fakeEngine.windowsOpened, Cvar_IntByName("r_flares")), std::pair(2, 1));

    // A block left behind on purpose: the driver shutdown has to release whatever carries the
    // renderer's tag, not just what its own modules remember.
    Z_TagMalloc(100, TAG_RENDERER);
    re.Shutdown(RSHUT_DRIVER);
    // Two closings for the whole test: false from the window restart and true from the driver
    // shutdown. The two lighter levels add none.
    EXPECT_THAT(fakeEngine.windowsClosed, ElementsAre(false, true));
    EXPECT_THAT(fakeGL.textures, IsEmpty());
    EXPECT_EQ(Z_BytesInUse(TAG_RENDERER), 0);
    // The console command goes away with the renderer, so running it prints nothing.
    EXPECT_EQ(RunConsole("gfxinfo"), "");
}

TEST_F(StartupTest, AStartCutShortCanBeShutDownAndRepeated) {
    // Raises an error from within the start, at the point where it lists files, so part of the
    // renderer is set up and the rest is not.
    engine.FileList = [](std::string_view, std::string_view) -> FileList { Com_RaiseError(ERR_DROP, "cut short"); };
    EXPECT_EQ(ErrorFrom([&] { Start(); }), DropError("cut short"));
    engine = FakeServices();
    // Restart clears the hunk after its shutdown; clearing it here as well means the shutdown of
    // the half-finished start runs when its hunk data is already gone.
    Hunk_Clear();
    Restart(RSHUT_LEVEL);
    EXPECT_EQ(fakeGL.textures.size(), R_AllImages().size());
}

// Keeps the lines that start with the colour code ^3, in printed order. TakeUntil removes each
// line from the front of the view, which is what ends the loop.
std::vector<std::string> Warnings(std::string_view output) {
    std::vector<std::string> warnings;
    while (!output.empty()) {
        const std::string_view line = TakeUntil(output, '\n');
        if (line.starts_with("^3")) warnings.emplace_back(line);
    }
    return warnings;
}

TEST_F(StartupTest, NoFileOfAGameFolderStopsTheStart) {
    // Names beyond what an image may have are cut short where the files are looked for.
    const std::string longName = "textures/" + std::string(60, 'x') + ".tga";
    // Five tcMod lines against a limit of four. The fifth shares its line with blendFunc, so the
    // checks below can tell that the rest of that line is dropped too, while rgbGen on the next
    // line is still read.
    const std::string shadowWithFiveModifiers =
        "projectionShadow\n{\n{\nmap $whiteimage\ntcMod scroll 1 0\ntcMod scale 2 2\ntcMod rotate 3\n"
        "tcMod turb 0 1 0 1\ntcMod rotate 90 blendFunc add\nrgbGen const ( 0 0 0 )\n}\n}\n";
    // A readable picture is stored under the shortened form of the long name, yet sun still has to
    // end with a warning that gives the full name.
    fakeEngine.files = {
        {"scripts/broken.shader", shadowWithFiveModifiers + "flareShader\n{\n{\nmap gfx/flare.tga\n}\n}\n" +
                                      "sun\n{\n{\nmap " + longName + "\n}\n}\n"},
        {"scripts/unreadable.shader", "sun { { map $whiteimage } }"},
        {"gfx/flare.tga", PlainTga().substr(0, 30)},
        {longName.substr(0, MAX_ZXPATH - 1) + ".tga", PlainTga()},
        {"broken.bmp", "BM"},
    };
    // The script is listed but yields an empty buffer when read. Other paths go to a fresh
    // FakeServices(), since calling engine.FileRead here would call this very function again.
    engine.FileRead = [](std::string_view path) {
        return path == "scripts/unreadable.shader" ? FileBuffer() : FakeServices().FileRead(path);
    };
    const std::string output = Start({{"r_defaultImage", "broken.bmp"}});
    EXPECT_THAT(output, testing::EndsWith("----- finished R_Init -----\n"));
    // The exact order is checked: the default image, then the script files, then the shaders as
    // the start asks for them.
    EXPECT_THAT(
        Warnings(output),
        ElementsAre("^3LoadBMP: header too short (broken.bmp)", "^3WARNING: Couldn't load scripts/unreadable.shader",
                    "^3WARNING: too many tcMod stages in shader 'projectionShadow' (max is 4)",
                    "^3LoadTGA: file truncated (gfx/flare.tga)",
                    "^3WARNING: R_FindImageFile could not find 'gfx/flare.tga' in shader 'flareShader'",
                    "^3WARNING: R_FindImageFile could not find '" + longName + "' in shader 'sun'"));

    const shader_t& shadow = *standardShaders.projectionShadow;
    // These two are assertions because the lines after them index stages[0].
    ASSERT_FALSE(shadow.isDefault);
    ASSERT_EQ(shadow.stageCount(), 1);
    // The rotation speed of 3 tells the kept third modifier from the dropped fifth, which is also
    // a rotation but by 90.
    EXPECT_THAT(shadow.stages[0].bundle[0].texMods,
                ElementsAre(Field(&texCoordMod_t::kind, TEXMOD_SCROLL), Field(&texCoordMod_t::kind, TEXMOD_SCALE),
                            Field(&texCoordMod_t::rotateSpeed, 3), Field(&texCoordMod_t::kind, TEXMOD_TURB)));
    EXPECT_EQ(std::pair(shadow.stages[0].rgbGen, shadow.stages[0].blend()), std::pair(RGBGEN_CONST, glStateBits{0}));
    // A shader whose picture can't be loaded falls back to the default instead of stopping the
    // start, and the default image falls back to the built-in one when its file is broken.
    EXPECT_TRUE(standardShaders.flare->isDefault && standardShaders.sun->isDefault);
    EXPECT_EQ(standardImages.defaultImage->name, "*default");
}

TEST_F(StartupTest, TheLastBloomLevelDependsOnThePassesAndChangesAreGrouped) {
    Start({{"r_bloom_passes", "4"}, {"r_bloom_blend_base", "7"}});
    // Four passes leave 3 as the highest base (4 - 1), so the 7 asked for is lowered.
    EXPECT_EQ(Cvar_IntByName("r_bloom_blend_base"), 3);
    EXPECT_EQ(std::ranges::count(Cvar_All(), CVAR_GROUP_RENDERER, &cvar_t::group), 12);
}

TEST_F(StartupTest, ABrokenDriverIsFatal) {
    // Each attempt starts from a full driver shutdown, so one fatal error doesn't influence the
    // next.
    const auto failure = [&] { return ErrorFrom([&] { Restart(RSHUT_DRIVER); }); };
    // Both functions are missing but the error names glFinish, so the check stops at the first gap
    // in its own order, not in the order given here.
    fakeGL.missingFunctions = {"glViewport", "glFinish"};
    EXPECT_EQ(failure(), FatalError("Error resolving core OpenGL function 'glFinish'"));
    // The assignment replaces the list, so the core functions resolve again. A gap in this
    // advertised extension is fatal, whereas programs, buffers and framebuffers are merely left
    // unused.
    fakeGL.missingFunctions = {"glUnlockArraysEXT"};
    EXPECT_EQ(failure(), FatalError("bad getprocaddress"));
    // glUnlockArraysEXT is still missing, so this message also shows that the extension string is
    // checked before extension functions are resolved.
    fakeGL.strings.erase(GL_EXTENSIONS);
    EXPECT_EQ(failure(),
              FatalError("OpenGL installation is broken. Please fix video drivers and/or restart your system"));
}

TEST_F(StartupTest, ExtensionsAreWholeWordsAnywhereInALongString) {
    // Two decoys contain real names with something added. The one genuine name stands behind 9000
    // other characters and in different letter case.
    fakeGL.strings[GL_EXTENSIONS] =
        "GL_EXT_compiled_vertex_array2 GL_ARB_multitexture_plus " + std::string(9000, 'x') + " gl_arb_MULTITEXTURE";
    EXPECT_THAT(Start(), HasSubstr("Initializing OpenGL extensions\n"
                                   "...GL_EXT_texture_compression_s3tc not found\n"
                                   "...GL_EXT_texture_env_add not found\n"
                                   "...using GL_ARB_multitexture\n"
                                   "...GL_EXT_compiled_vertex_array not found\n"
                                   "...GL_EXT_texture_filter_anisotropic not found\n\n"));
    // The copy in config ends at 8191 characters, before the genuine name, so the search has to
    // work on the driver's full string.
    EXPECT_EQ(config.extensionsString.length(), 8191u);
    EXPECT_EQ(glDriver.clampMode, GL_CLAMP);
}

TEST_F(StartupTest, ExtensionsThatAreRefusedOrIncompleteStayUnused) {
    fakeGL.strings[GL_EXTENSIONS] += PROGRAMS_AND_FRAMEBUFFERS;
    fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_buffer_object GL_EXT_texture_filter_anisotropic";
    // One function is taken from each of three groups; a single gap is enough to leave its whole
    // group unused.
    fakeGL.missingFunctions = {"glBindProgramARB", "glBufferDataARB", "glBlitFramebuffer"};
    EXPECT_THAT(Start({{"r_ext_texture_filter_anisotropic", "1"}}),
                HasSubstr("...GL_EXT_texture_filter_anisotropic not properly supported!\n"
                          "^3Error resolving ARB program function 'glBindProgramARB'\n"
                          "^3Error resolving VBO function 'glBufferDataARB'\n"
                          "^3Error resolving FBO function 'glBlitFramebuffer'\n"));
    EXPECT_FALSE(gl.hasPrograms() || gl.hasBuffers() || gl.hasFramebuffers());

    // Nothing is missing from here on, so what stays off does so because of the unit count or a
    // setting. Buffers stay off too while multitexture isn't in use.
    fakeGL.missingFunctions = {};
    fakeGL.integers[GL_MAX_TEXTURE_UNITS_ARB] = 1;
    EXPECT_THAT(Restart(RSHUT_WINDOW), HasSubstr("...not using GL_ARB_multitexture, < 2 texture units\n"));
    EXPECT_THAT(Restart(RSHUT_WINDOW, {{"r_ext_multitexture", "0"}}), HasSubstr("...ignoring GL_ARB_multitexture\n"));
    EXPECT_EQ(config.textureUnits, 1);
    EXPECT_FALSE(gl.hasBuffers());
    EXPECT_THAT(Restart(RSHUT_WINDOW, {{"r_allowExtensions", "0"}}), HasSubstr("*** IGNORING OPENGL EXTENSIONS ***\n"));
    EXPECT_FALSE(gl.hasCompiledArrays() || gl.hasPrograms() || config.textureEnvAddAvailable);
}

TEST_F(StartupTest, AnOldDriverKeepsItsOwnLimits) {
    // Replaces the whole table of limits. A negative texture size is reported as 0, while two
    // texture units are taken as they are.
    fakeGL.integers = {{GL_MAX_TEXTURE_UNITS_ARB, 2}, {GL_MAX_TEXTURE_SIZE, -5}};
    Start();
    EXPECT_EQ(std::pair(config.textureUnits, config.maxTextureSize), std::pair(2, 0));
}

TEST_F(StartupTest, TheDrawingSizeLeavesTheWindowsOnlyWithFramebuffers) {
    fakeGL.strings[GL_EXTENSIONS] += PROGRAMS_AND_FRAMEBUFFERS;
    Start({{"r_renderScale", "1"}, {"r_renderWidth", "1280"}, {"r_renderHeight", "720"}});
    // The driver offers framebuffers, but r_fbo isn't on yet, so the requested 1280 x 720 is
    // ignored and the window's size is used.
    EXPECT_THAT(fakeEngine.renderSizes, ElementsAre(std::tuple(1.0f, 640, 480)));

    Restart(RSHUT_WINDOW, {{"r_fbo", "1"}});
    EXPECT_EQ(fakeEngine.renderSizes.back(), std::tuple(1.0f, 1280, 720));
    // Supersampling doubles each side: 2 x 1280 = 2560 and 2 x 720 = 1440. The engine is still
    // given 1280 x 720 together with the factor 2, while config holds the doubled width.
    EXPECT_THAT(Restart(RSHUT_WINDOW, {{"r_ext_supersample", "1"}}),
                HasSubstr("RENDER: 2560 x 1440, MODE: 0, 640 x 480"));
    EXPECT_EQ(fakeEngine.renderSizes.back(), std::tuple(2.0f, 1280, 720));
    EXPECT_EQ(config.vidWidth, 2560);
}

TEST_F(StartupTest, ARestartUndoesWhatAnInterruptedFrameLeft) {
    Start();
    // Leaves unit 1 selected, as a frame broken off midway would. The log is then cleared so that
    // just the restart's calls are examined.
    GL_SelectTexture(1);
    fakeGL.calls.clear();
    Restart(RSHUT_LEVEL);
    const std::vector<GLCall> resets{
        {"glDisable", {GL_ALPHA_TEST}}, {"glDisable", {GL_STENCIL_TEST}}, {"glDisable", {GL_POLYGON_OFFSET_FILL}},
        {"glDepthRange", {0, 1}},       {"glColorMask", {1, 1, 1, 1}},    {"glUnlockArraysEXT", {}},
    };
    // The resets may come in any order and among other calls; what counts is that none is left
    // out.
    EXPECT_THAT(fakeGL.calls, IsSupersetOf(resets));
    EXPECT_EQ(fakeGL.activeUnit, GL_TEXTURE0_ARB);
    EXPECT_EQ(fakeGL.callsOf("glClientActiveTextureARB").back().args[0], GL_TEXTURE0_ARB);
}

using StateCacheTest = RendererTest;

// Hands over the log and leaves it empty, so each check sees just the calls made since the
// previous one.
std::vector<GLCall> TakeCalls() { return std::exchange(fakeGL.calls, {}); }

TEST_F(StateCacheTest, OnlyWhatChangesReachesTheDriver) {
    StartMaterials();
    const auto setAll = [] {
        GL_State(GSB_SRC_DST_COLOR | GSB_DST_SRC_COLOR | GSB_ALPHA_LT80 | GSB_NO_DEPTHTEST);
        GL_SetCullMode(CULL_FRONT);
        GL_SetClientArrays(1, CLIENT_TEXCOORD_ARRAY);
        GL_BindOnUnit(1, 77);
        GL_TexEnv(GL_ADD);
    };
    // Mirroring swaps the sides, which is why CULL_FRONT reaches the driver as GL_BACK in the list
    // below.
    glState.mirrored = true;
    setAll();
    const std::vector<GLCall> expected{
        {"glEnable", {GL_BLEND}},
        {"glBlendFunc", {GL_DST_COLOR, GL_SRC_COLOR}},
        {"glDepthMask", {0}},
        {"glEnable", {GL_ALPHA_TEST}},
        {"glAlphaFunc", {GL_LESS, 0.5}},
        {"glEnable", {GL_CULL_FACE}},
        {"glCullFace", {GL_BACK}},
        {"glClientActiveTextureARB", {GL_TEXTURE0_ARB + 1}},
        {"glEnableClientState", {GL_TEXTURE_COORD_ARRAY}},
        {"glActiveTextureARB", {GL_TEXTURE0_ARB + 1}},
        {"glBindTexture", {GL_TEXTURE_2D, 77}},
        {"glTexEnvi", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD}},
    };
    EXPECT_EQ(TakeCalls(), expected);
    // The second round asks for the state the cache already holds, so not one call may get
    // through.
    setAll();
    EXPECT_THAT(TakeCalls(), IsEmpty());

    GL_Bind(nullptr);
    EXPECT_EQ(TakeOutput(), "^3GL_Bind: NULL image\n");
    Set({{"r_nobind", "1"}});
    // With r_nobind the dlight image takes the place of the one asked for. Index 1 is right
    // because setAll left unit 1 selected.
    GL_Bind(standardImages.white);
    EXPECT_EQ(glState.boundTexture[1], standardImages.dlight->glName);
}

TEST_F(StateCacheTest, BadStatesAndDriverErrorsAreRaised) {
    StartMaterials();
    EXPECT_EQ(ErrorFrom([] { GL_State(0x05); }), DropError("GL_State: invalid dst blend state bits"));
    EXPECT_EQ(ErrorFrom([] { GL_State(0x60); }), DropError("GL_State: invalid src blend state bits"));
    // The fake driver reports 8 units, so 7 is the last valid one. A bad client unit is reported
    // under the name of GL_SelectClientTexture, whichever function was called.
    EXPECT_EQ(ErrorFrom([] { GL_SelectTexture(8); }), DropError("GL_SelectTexture: unit = 8"));
    EXPECT_EQ(ErrorFrom([] { GL_SetClientArrays(8, 1); }), DropError("GL_SelectClientTexture: unit = 8"));
    EXPECT_EQ(ErrorFrom([] { GL_TexEnv(5); }), DropError("GL_TexEnv: invalid env '5' passed"));

    // Driver errors are ignored until r_ignoreGLErrors is set to 0. The fatal message then gives
    // the code in decimal: 0x506 is 1286.
    fakeGL.pendingError = GL_INVALID_VALUE;
    EXPECT_FALSE(ErrorFrom([] { GL_CheckErrors(); }));
    Set({{"r_ignoreGLErrors", "0"}});
    fakeGL.pendingError = 0x506;
    EXPECT_EQ(ErrorFrom([] { GL_CheckErrors(); }), FatalError("GL_CheckErrors: 1286"));
}

TEST(Waveforms, EachHasItsShapeAndTheSineEndsWhereItBegan) {
    // One cycle is 1024 steps. At 384 the triangle is halfway down from its peak at 256, giving
    // 0.5, and the sawtooth is 384 / 1024 = 0.375; at 640 the square and triangle are negative.
    const auto at = [](int step) {
        const WaveformTables& tables = waveformTables;
        return std::array{tables.waveSquare[step], tables.waveTriangle[step], tables.waveSawtooth[step],
                          tables.waveInverseSawtooth[step]};
    };
    EXPECT_THAT(at(256), ElementsAre(1, 1, 0.25, 0.75));
    EXPECT_THAT(at(384), ElementsAre(1, 0.5, 0.375, 0.625));
    EXPECT_THAT(at(640), ElementsAre(-1, -0.5, 0.625, 0.375));
    // The sine is spread over 1023 steps so that its last entry closes the circle: 341 / 1023 is a
    // third of a turn, and the sine of 120 degrees is half the square root of 3.
    EXPECT_NEAR(waveformTables.waveSin[341], std::numbers::sqrt3 / 2, 1e-6);
    EXPECT_NEAR(waveformTables.waveSin[1023], 0, 1e-6);
}

}  // namespace

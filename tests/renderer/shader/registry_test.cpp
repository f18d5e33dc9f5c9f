/*
 * Writes small scripts, skins and fonts into fakeEngine.files and compares the records that the
 * renderer makes of them and the text it prints. ShaderTest::Build stores one script under a new
 * name, rescans and returns the finished shader; Layers then turns its stages into a short string
 * such as "a*b c". Scripts take effect at a scan, so a test with script files of its own calls
 * Start or R_ScanShaderScripts before asking for a shader. TakeOutput empties what it returns, so
 * an expectation covers the text printed since the previous call.
 */
#include "core/command_args.h"
#include "renderer/shader/font.h"
#include "renderer/shader/shader_test.h"
#include "renderer/shader/skin.h"

namespace {

using testing::HasSubstr;

using ShaderCompletionTest = ShaderTest;

TEST_F(ShaderCompletionTest, ImagesWithoutScriptsGetStagesByTheirLighting) {
    const auto stage = [](int lightmapIndex) {
        const shaderStage_t& only = R_ShaderForName("a", lightmapIndex, true)->stages[0];
        return std::tuple(only.rgbGen, only.stateBits);
    };
    EXPECT_EQ(stage(LIGHTMAPNUM_2D), std::tuple(RGBGEN_VERTEX, 0x465u));
    EXPECT_EQ(stage(LIGHTMAPNUM_BY_VERTEX), std::tuple(RGBGEN_EXACT_VERTEX, 0x100u));
    EXPECT_EQ(stage(LIGHTMAPNUM_WHITE), std::tuple(RGBGEN_IDENTITY_LIGHTING, 0x100u));
    EXPECT_EQ(stage(LIGHTMAPNUM_NONE), std::tuple(RGBGEN_LIGHTING_DIFFUSE, 0x100u));

    // The index of an existing lightmap adds a second texture. Unmerged, the order is "lightmap
    // a", as the end of the test shows; merging moves the lightmap into bundle 1, hence
    // "a*lightmap" and a bundleMask of 3 for two bundles.
    const shader_t& lit = *R_ShaderForName("a", 1, true);
    EXPECT_EQ(Layers(lit), "a*lightmap");
    EXPECT_EQ(lit.stages[0].bundle[1].images[0], lightmaps[1]);
    EXPECT_EQ(std::pair(lit.stages[0].bundleMask, lit.stages[0].bundle[1].texGen), std::pair(3u, TEXGEN_LIGHTMAP));
    EXPECT_TRUE(lit.hasMultitexture && lit.needsLightmapCoords && !lit.needsNormals && !lit.isScripted);

    Start({{"r_ext_multitexture", "0"}});
    EXPECT_EQ(Layers(*R_ShaderForName("a", 1, true)), "lightmap a");
}

TEST_F(ShaderCompletionTest, StagesMergeOnlyWhenThePictureStaysTheSame) {
    // The keywords under test follow rgbGen identity in the same stage, so an rgbGen among them
    // replaces it: pair("rgbGen entity", ...) tries entity colours, not identity.
    const auto pair = [](const std::string& first, const std::string& second) {
        return "{ map a rgbGen identity " + first + " } { map b rgbGen identity " + second + " } ";
    };
    // A row holds the script, the expected Layers and the state of the first finished stage.
    // Merging goes by twos, so four filtered layers become "a*b a*b" and three become "a*b c".
    // GL_ZERO GL_SRC_COLOR and filter both multiply, so they can pair up. Entity colours prevent a
    // sum, because the GL_ADD texture environment scales the first texture by the colour but not
    // the second. In the last row Build asks for no lightmap; b takes the place of $lightmap and
    // keeps its depthFunc, giving 0x900 instead of 0x100.
    const std::tuple<std::string, const char*, glStateBits> cases[] = {
        {pair("", "blendFunc GL_ZERO GL_SRC_COLOR"), "a*b", 0x100},
        {pair("blendFunc GL_ZERO GL_SRC_COLOR", "blendFunc filter"), "a*b", 0x13},
        {pair("", "blendFunc add"), "a+b", 0x100},
        {pair("blendFunc add", "blendFunc add"), "a+b", 0x22},
        {pair("", "blendFunc filter") + pair("blendFunc filter", "blendFunc filter"), "a*b a*b", 0x100},
        {pair("", "blendFunc filter") + " { map c blendFunc filter }", "a*b c", 0x100},
        {pair("rgbGen wave sin 0 1 0 1", "blendFunc filter rgbGen wave sin 0 1 0 1"), "a*b", 0x100},
        {pair("rgbGen wave sin 0 1 0 1", "blendFunc filter rgbGen wave sin 0 1 0 2"), "a b", 0x100},
        {pair("rgbGen entity", "blendFunc add rgbGen entity"), "a b", 0x100},
        {pair("alphaFunc GT0", "blendFunc filter"), "a b", 0x1100},
        {pair("", "blendFunc filter alphaGen entity"), "a b", 0x100},
        {pair("", "blendFunc blend"), "a b", 0x100},
        {"{ map $lightmap rgbGen identity depthFunc equal } { map b blendFunc filter }", "b", 0x900},
    };
    for (const auto& [body, layers, firstState] : cases) {
        const shader_t& shader = Build(body);
        EXPECT_EQ(std::pair(Layers(shader), shader.stages[0].stateBits), std::pair(std::string(layers), firstState))
            << body;
    }

    // These limits pile up, so their order matters: the missing add environment is tried on a sum,
    // then the split-units driver on a product. The lightmap shader made without a script is still
    // merged there.
    UseExtendedScripts();
    EXPECT_EQ(Layers(Build(pair("depthFragment", "blendFunc filter"))), "a b");
    glConfig.textureEnvAddAvailable = false;
    EXPECT_EQ(Layers(Build(pair("", "blendFunc add"))), "a b");
    glConfig.driverType = GLDRIVER_SPLIT_UNITS;
    EXPECT_EQ(Layers(Build(pair("", "blendFunc filter"))), "a b");
    EXPECT_EQ(Layers(*R_ShaderForName("a", 0, true)), "a*lightmap");
}

TEST_F(ShaderCompletionTest, DetailAndImagelessStagesAreDropped) {
    Start({{"r_detailtextures", "0"}, {"developer", "1"}});
    const shader_t& shader =
        Build("{ map a detail } { map a detail } { map b tcMod rotate 7;} { rgbGen entity } { map c }", 0);
    // The stage without an image ends the list: c comes after it and is lost although its own
    // image exists.
    EXPECT_EQ(Layers(shader), "b");
    EXPECT_EQ(shader.stages[0].bundle[0].texMods[0].rotateSpeed, 7);
    EXPECT_EQ(std::pair(shader.lightmapRequest, shader.lightmapIndex), std::pair(0, LIGHTMAPNUM_NONE));
    EXPECT_EQ(TakeOutput(),
              "^5Shader s1 has a stage with no image\n^5WARNING: shader 's1' has lightmap but no lightmap stage!\n");
}

TEST_F(ShaderCompletionTest, FogIsPaintedOverOpaqueShadersAndFadesBlendedOnes) {
    const auto fog = [&](const char* body) {
        const shader_t& shader = Build(body);
        return std::tuple(shader.sort, shader.fogPassMode,
                          shader.stages.empty() ? FOGADJ_NONE : shader.stages.back().fogAdjust);
    };
    EXPECT_EQ(fog("{ map a } { map b blendFunc add }"), std::tuple(SORT_OPAQUE, FOGPASS_EQUAL, FOGADJ_NONE));
    // A blended shader without surfaceParm fog gets no fog pass; its own contribution fades
    // instead. Adding needs the colour faded, GL_ONE GL_ONE_MINUS_SRC_ALPHA needs colour and
    // alpha, and blend needs alpha. Above, the added stage is left alone because its shader is
    // opaque as a whole.
    EXPECT_EQ(fog("{ map a blendFunc add }"), std::tuple(SORT_BLEND, FOGPASS_NONE, FOGADJ_RGB));
    EXPECT_EQ(fog("{ map a blendFunc add } { map b blendFunc GL_ONE GL_ONE_MINUS_SRC_ALPHA depthWrite }"),
              std::tuple(SORT_SEE_THROUGH, FOGPASS_NONE, FOGADJ_RGBA));
    EXPECT_EQ(fog("surfaceParm fog { map a blendFunc blend }"), std::tuple(SORT_BLEND, FOGPASS_LEQUAL, FOGADJ_ALPHA));
    EXPECT_EQ(fog("surfaceParm fog sort opaque"), std::tuple(SORT_FOG, FOGPASS_LEQUAL, FOGADJ_NONE));
}

TEST_F(ShaderCompletionTest, NormalsAreAskedForByWhateverReadsThem) {
    for (const char* body : {"{ map a tcGen environment }", "{ map a alphaGen lightingSpecular }",
                             "deformVertexes text0 { map a }", "deformVertexes normal 1 1 { map a }"}) {
        EXPECT_TRUE(Build(body).needsNormals) << body;
    }
    EXPECT_FALSE(Build("deformVertexes autosprite { map a }").needsNormals);
}

TEST_F(ShaderCompletionTest, VertexLightingLeavesTheBestStage) {
    // The first stage is the lightmap and a turns, which makes both a poor single choice. b and c
    // are equals, and b winning below shows that the earlier one is kept.
    const std::string wall =
        "{ map $lightmap } { map a tcMod rotate 1;blendFunc filter } { map b blendFunc add } { map c blendFunc add }";
    const auto outcome = [&](const std::string& body, int lightmapIndex) {
        const shader_t& shader = Build(body, lightmapIndex);
        return std::pair(Layers(shader), shader.stages[0].rgbGen);
    };
    using Outcome = std::pair<std::string, rgbGenKind_t>;
    Start({{"r_vertexLight", "1"}});
    EXPECT_EQ(Build(wall, 0).stageCount(), 4) << "menus keep their looks";

    renderer.gameLevelActive = true;
    // The light depends on what was asked for: lightmap 0 gives exact vertex colours, after which
    // the shader no longer has a lightmap index, while LIGHTMAPNUM_NONE gives diffuse lighting,
    // which needs normals.
    EXPECT_EQ(outcome(wall, 0), Outcome("b", RGBGEN_EXACT_VERTEX));
    EXPECT_EQ(R_ShaderByName(name)->lightmapIndex, LIGHTMAPNUM_NONE);
    EXPECT_EQ(outcome(wall, LIGHTMAPNUM_NONE), Outcome("b", RGBGEN_LIGHTING_DIFFUSE));
    EXPECT_TRUE(R_ShaderByName(name)->needsNormals);
    EXPECT_EQ(outcome("{ map a rgbGen identity } { map b blendFunc filter }", 0),
              Outcome("a", RGBGEN_IDENTITY_LIGHTING));
    EXPECT_EQ(outcome("{ map $lightmap blendFunc filter } { map b blendFunc add rgbGen entity }", 0),
              Outcome("b", RGBGEN_ENTITY));
    // Opposite waves even each other out: a quarter of the way through its cycle the sawtooth is
    // 0.25 and the inverse 0.75, together 1. So one texture in steady light stands for the pair.
    EXPECT_EQ(
        outcome("{ map a blendFunc add rgbGen wave sawtooth 0 1 0 1 } { map b rgbGen wave inverseSawtooth 0 1 0 1 }",
                0),
        Outcome("a", RGBGEN_IDENTITY_LIGHTING));
    UseExtendedScripts();
    EXPECT_EQ(Build("novlcollapse " + wall, 0).stageCount(), 4);
}

TEST_F(ShaderCompletionTest, PerPixelLightsGetThePlainestTexture) {
    const auto lit = [&](const char* body) -> std::string {
        const shader_t& shader = Build(body, 0);
        if (shader.dlightStage < 0) return "none";
        return shader.stages[shader.dlightStage].bundle[shader.dlightBundle].images[0]->name.c_str();
    };
    EXPECT_EQ(lit("{ map a }"), "none");
    // The new extensions count from the next Start, so the string has to be changed before it.
    fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_program GL_ARB_fragment_program";
    Start();
    // The lightmap is passed over. A later blend stage beats the base it covers, but an added one
    // does not. A turning texture, a detail stage or an environment map gives way to a plainer
    // layer. With nodlight, or with nothing opaque underneath, there is no pick.
    EXPECT_EQ(lit("{ map $lightmap } { map a blendFunc filter } { map b blendFunc filter }"), "a");
    EXPECT_EQ(lit("{ map a } { map b blendFunc blend } { map c blendFunc add }"), "b");
    EXPECT_EQ(lit("{ map a tcMod rotate 1;} { map b blendFunc add }"), "b");
    EXPECT_EQ(lit("{ map a } { map b blendFunc blend tcMod rotate 1;} { map c blendFunc blend detail }"), "a");
    EXPECT_EQ(lit("{ map a tcGen environment rgbGen identity } { map b blendFunc filter }"), "b");
    EXPECT_EQ(lit("surfaceParm nodlight { map a }"), "none");
    EXPECT_EQ(lit("{ map a blendFunc blend }"), "none");
}

using ShaderRegistryTest = ShaderTest;

// A name with neither script nor image yields an empty string, so a lost shader simply vanishes
// from the joined strings compared below.
std::string LayersOf(const char* name) { return Layers(*R_ShaderForName(name, LIGHTMAPNUM_NONE, true)); }

TEST_F(ShaderRegistryTest, ExtendedScriptsWinThenTheFirstFileThenItsLastDefinition) {
    // Names ignore case, so X redefines x and the last definition in the file wins; the x in the
    // second file comes too late. The .shaderx file is left out until programs are ready. Hence b
    // for x, a for y, c for z and b for long.
    fakeEngine.files["scripts/1.shader"] = "x { { map a } } y { { map a } } X { { map b } }";
    fakeEngine.files["scripts/2.shader"] = "x { { map c } } z /* comment */ { { map c } }";
    fakeEngine.files["scripts/3.shaderx"] = "y { { map c } }";
    fakeEngine.files["scripts/" + std::string(248, 'n') + ".shader"] = "long { { map b } }";
    Start({{"r_printShaders", "1"}});
    EXPECT_EQ(LayersOf("x.tga") + LayersOf("y") + LayersOf("z") + LayersOf("long"), "bacb");
    EXPECT_THAT(TakeOutput(), HasSubstr("*SHADER* x.tga\n"));
    UseExtendedScripts();
    Start();
    EXPECT_EQ(LayersOf("y"), "c");
}

TEST_F(ShaderRegistryTest, ADamagedScriptHarmsNoOther) {
    Set({{"developer", "1"}});
    R_ScanShaderScripts();
    EXPECT_EQ(TakeOutput(), "^3WARNING: no shader files found\n");

    // Stray words are skipped and kept survives. A name at the end of the file, or a block left
    // open, costs the whole file, so both definitions of lost go. The unclosed comment mark prints
    // nothing, yet odd is not found either.
    fakeEngine.files["scripts/1.shader"] = "stray words here\nkept { { map a } }";
    fakeEngine.files["scripts/2.shader"] = "lost { { map a } }\nbare";
    fakeEngine.files["scripts/3.shader"] = "lost { { map a } }\n\nopen {";
    fakeEngine.files["scripts/4.shader"] = "odd/* { { map a } }";
    R_ScanShaderScripts();
    EXPECT_EQ(
        TakeOutput(),
        "^5File scripts/1.shader: shader \"stray\" on line 1 missing opening brace^5 (found \"words\" on line 1)\n"
        "^5File scripts/2.shader: shader \"bare\" on line 2 missing opening brace^5\n"
        "^3Ignoring entire file 'scripts/2.shader' due to error.\n"
        "^3WARNING: Ignoring shader file scripts/3.shader. Shader \"open\" on line 3 missing closing brace.\n");
    EXPECT_EQ(LayersOf("kept") + LayersOf("lost") + LayersOf("odd"), "a");
}

TEST_F(ShaderRegistryTest, KnownDamageIsCommentedOut) {
    const auto script = [](std::size_t size, std::initializer_list<std::pair<std::size_t, std::string_view>> pieces) {
        std::string text(size, ' ');
        for (const auto& [offset, piece] : pieces) text.replace(offset, piece.size(), piece);
        return text;
    };
    fakeEngine.files["scripts/sky.shader"] =
        script(35910, {{0, "x { { map a } }"}, {10500, "}"}, {15678, "\tcloudparms "}});
    fakeEngine.files["scripts/sfx.shader"] =
        script(116073, {{0, "y { { map b } }"}, {93457, "textures/sfx/xfinalfog\r\n"}});
    Start();
    EXPECT_EQ(LayersOf("x") + LayersOf("y"), "ab");
    // With 35911 characters instead of 35910 the file is no longer taken for the known one, so the
    // lone closing brace at 10500 stays in effect and x is lost.
    fakeEngine.files["scripts/sky.shader"] += ' ';
    Start();
    EXPECT_EQ(LayersOf("x"), "");
}

TEST_F(ShaderRegistryTest, AShaderIsFoundByItsBareNameAndItsLightmap) {
    const shader_t* byVertex = R_ShaderForName("a.tga", LIGHTMAPNUM_BY_VERTEX, true);
    EXPECT_EQ(R_ShaderForName("A", LIGHTMAPNUM_BY_VERTEX, true), byVertex);
    EXPECT_NE(R_ShaderForName("a", 1, true), byVertex);
    // The lightmaps are 0 and 1, so 2 is out of range and falls back to vertex lighting silently;
    // -5 does the same with a warning.
    EXPECT_EQ(R_ShaderForName("a", 2, true), byVertex);
    EXPECT_EQ(R_ShaderForName("a", -5, true), byVertex);
    EXPECT_EQ(TakeOutput(), "^3WARNING: shader 'a' has invalid lightmap index of -5\n");

    // A failed name is remembered for other lightmaps too. The image that appears after the first
    // lookup is not tried, and RE_RegisterShader reports the defaulted shader as 0.
    const shader_t* missing = R_ShaderForName("gone", 0, true);
    fakeEngine.files["gone.tga"] = PlainTga();
    EXPECT_TRUE(missing->isDefault);
    EXPECT_EQ(R_ShaderForName("gone", 1, true), missing);
    EXPECT_EQ(RE_RegisterShader("gone"), 0);
    EXPECT_EQ(R_GetShaderByHandle(RE_RegisterShaderNoMipmaps("b"))->stages[0].bundle[0].images[0]->flags, IMAGE_CLAMP);
}

TEST_F(ShaderRegistryTest, BadNamesAndHandlesGiveTheDefaultShader) {
    EXPECT_EQ(RE_RegisterShader(std::nullopt) + RE_RegisterShader("") + RE_RegisterShader(std::string(64, 'a')), 0);
    EXPECT_EQ(R_GetShaderByHandle(-1), standardShaders.defaultShader);
    // The six standard shaders have handles 0 to 5, so 6 is the first one out of range.
    EXPECT_EQ(R_GetShaderByHandle(6), standardShaders.defaultShader);
    EXPECT_EQ(TakeOutput(),
              "NULL shader\nShader name exceeds MAX_ZXPATH\n^3R_GetShaderByHandle: out of range hShader '-1'\n"
              "^3R_GetShaderByHandle: out of range hShader '6'\n");

    while (R_AllShaders().size() < MAX_SHADERS) RE_RegisterShader(std::to_string(R_AllShaders().size()));
    // The loop above ends because a number that finds no image still takes a place in the list.
    // Once that is full, even a name with an image gets 0.
    EXPECT_EQ(RE_RegisterShader("a"), 0);
    EXPECT_EQ(TakeOutput(), "^3WARNING: GeneratePermanentShader - MAX_SHADERS hit\n");
}

TEST_F(ShaderRegistryTest, KeysMadeEarlierKeepTheirShadersAsOthersAreSortedIn) {
    // Static, so that the hook can reach it without a capture. It outlives the test, so it is
    // cleared before use.
    static std::vector<std::pair<int, const shader_t*>> keys;
    keys.clear();
    // Receives the place that a new shader takes in the sorted list. Stored indexes from there on
    // move up by one: with 6 taken, 6 becomes 7 and 5 stays.
    shaderHooks.sortedIndexTaken = [](int taken) {
        for (auto& [index, shader] : keys) index += index >= taken;
    };
    for (const char* sort : {"9", "3", "16", "1", "3", "20", "0.5"}) {
        const shader_t& shader = Build(std::string("sort ") + sort + " { map a }");
        keys.emplace_back(shader.sortedIndex, &shader);
    }
    for (const auto& [index, shader] : keys) {
        EXPECT_EQ(R_SortedShaders()[index], shader);
        EXPECT_EQ(shader->sortedIndex, index);
    }
    EXPECT_TRUE(std::ranges::is_sorted(R_SortedShaders(), {},
                                       [](const shader_t* one) { return std::pair(one->sort, one->handle); }));
}

TEST_F(ShaderRegistryTest, RemappingCoversEveryLightmapAndCanBeUndone) {
    const std::array old{R_ShaderForName("a", 0, true), R_ShaderForName("a", 1, true)};
    RE_RemapShader("a.tga", "b", "1.5");
    const shader_t* replacement = R_ShaderByName("b");
    EXPECT_EQ(std::pair(replacement->lightmapRequest, replacement->timeOffset), std::pair(0, 1.5));
    EXPECT_TRUE(old[0]->remappedShader == replacement && old[1]->remappedShader == replacement);

    RE_RemapShader("gone", "b", std::nullopt);
    RE_RemapShader("a", "lost", std::nullopt);
    EXPECT_EQ(
        TakeOutput(),
        "^3WARNING: RE_RemapShader: shader gone not found\n^3WARNING: RE_RemapShader: new shader lost not found\n");
    // Remapping a name to itself removes the replacement, again for both lightmaps.
    RE_RemapShader("a", "a", std::nullopt);
    EXPECT_THAT(old[1]->remappedShader, testing::IsNull());
    EXPECT_EQ(old[0]->remappedShader, old[1]);
}

TEST_F(ShaderRegistryTest, TheStandardShadersComeFirstInTheList) {
    fakeEngine.files["scripts/a.shader"] = "flareShader { { map a blendFunc add } } sun { skyParms - 0 - }";
    Start();
    // An ordinary added stage has state 0x22 and fades with FOGADJ_RGB. The flare differs even
    // when a script defines it: 0x422, and no fading.
    EXPECT_EQ(std::pair(standardShaders.flare->stages[0].stateBits, standardShaders.flare->stages[0].fogAdjust),
              std::pair(0x422u, FOGADJ_NONE));
    R_ShaderForName("a", 0, true);
    Cmd_Tokenize("shaderlist");
    R_ListShaders_f();
    EXPECT_EQ(TakeOutput(),
              "-----------------------\n"
              "1           gen : <default>\n"
              "1           gen : <stencil shadow>\n"
              "1           gen : <cinematic>\n"
              "0           gen : projectionShadow (DEFAULTED)\n"
              "1         E gen : flareShader\n"
              "0         E sky : sun\n"
              "1 L MT(x)   gen : a\n"
              "7 total shaders\n"
              "------------------\n");
    Cmd_Tokenize("shaderlist sorted");
    R_ListShaders_f();
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("--\n0         E sky : sun\n"), HasSubstr("shadow>\n7 total")));
}

using SkinTest = ShaderTest;

TEST_F(SkinTest, AFilePairsSurfacesWithShadersAndIsReadOnce) {
    // Tries comments, both kinds of line end, a quoted name with a blank, blanks round the comma
    // and a last line without a shader. tag_gun is dropped, names become lower-case and legs gets
    // the default shader.
    fakeEngine.files["m.skin"] = "// note\nHead,a\r\ntag_gun,\n/* x,y\n*/ \"left arm\" , b.tga\nlegs,";
    const skinHandle_t handle = RE_RegisterSkin("m.skin");
    const int reads = fakeEngine.fileReads;
    // Known names are matched, whatever their case, before a file is opened, so the count of reads
    // must not change.
    EXPECT_EQ(RE_RegisterSkin("M.SKIN"), handle);
    EXPECT_EQ(fakeEngine.fileReads, reads);
    EXPECT_EQ(R_SkinForHandle(handle).shaderFor("left arm"), R_ShaderByName("b"));
    EXPECT_EQ(R_SkinForHandle(handle).shaderFor("tail"), nullptr);
    R_ListSkins_f();
    EXPECT_EQ(TakeOutput(),
              "------------------\n  0:<default skin> (1 surfaces)\n        = <default>\n"
              "  1:m.skin (3 surfaces)\n       head = a\n       left arm = b\n       legs = <default>\n"
              "------------------\n");
}

TEST_F(SkinTest, AnyOtherNameIsAShaderForEverySurface) {
    EXPECT_EQ(R_SkinForHandle(RE_RegisterSkin("a")).shaderFor("head"), R_ShaderForName("a", LIGHTMAPNUM_NONE, true));
    // The ending in capitals does not make this a skin file; the name goes to the shaders, which
    // strip it.
    EXPECT_EQ(R_SkinForHandle(RE_RegisterSkin("b.SKIN")).shaderFor("head")->name.view(), "b");
    for (const skinHandle_t bad : {0, -1, 3}) EXPECT_EQ(R_SkinForHandle(bad).name.view(), "<default skin>");
}

TEST_F(SkinTest, FailuresGiveZeroAndLimitsAreWarnedOf) {
    EXPECT_EQ(RE_RegisterSkin("") + RE_RegisterSkin(std::string(64, 'a')) + RE_RegisterSkin("late.skin"), 0);
    // Assignment runs from right to left: many.skin grows by one line, then late.skin becomes a
    // copy of it.
    for (int i = 0; i < 300; ++i) fakeEngine.files["late.skin"] = fakeEngine.files["many.skin"] += "part,a\n";
    // The earlier failure is remembered, so the file that exists by now makes no difference.
    EXPECT_EQ(RE_RegisterSkin("late.skin"), 0);
    EXPECT_EQ(R_SkinForHandle(RE_RegisterSkin("many.skin")).surfaces.size(), 256u);
    while (R_SkinCount() < MAX_SKINS) RE_RegisterSkin(std::to_string(R_SkinCount()));
    EXPECT_EQ(RE_RegisterSkin("a"), 0);
    EXPECT_EQ(TakeOutput(),
              "^3WARNING: Ignoring excess surfaces (found 300, max is 256) in skin 'many.skin'!\n"
              "^3WARNING: RE_RegisterSkin( 'a' ) MAX_SKINS hit\n");
}

class FontTest : public ShaderTest {
protected:
    /// Glyph 1 has the first metric 7 and shows "a"; the last glyph's name fills its field.
    static void AddFont(int pointSize, std::size_t size = 20548) {
        // 256 glyphs of 80 bytes end at 20480, the scale takes 4 bytes and 64 remain, 20548 in
        // all. A glyph's shader name starts at its byte 48. The 36 letters from byte 44 of the
        // last glyph run to its end and leave no terminator. The bytes 0x80 0x3F form the upper
        // half of the little-endian scale and make 1.0.
        std::string file(size, '\0');
        file.replace(80, 1, "\7")
            .replace(80 + 48, 1, "a")
            .replace(255 * 80 + 44, 36, 36, 'x')
            .replace(20482, 2, "\x80\x3F");
        fakeEngine.files["fonts/fontImage_" + std::to_string(pointSize) + ".dat"] = file;
    }

    std::string Register(int pointSize) {
        font.name = "untouched";
        RE_RegisterFont("any", pointSize, font);
        return font.name.c_str();
    }

    fontRecord_t font{};
};

TEST_F(FontTest, ThePointSizePicksAFileWhoseShadersAreRegistered) {
    AddFont(12);
    EXPECT_EQ(Register(-5), "fonts/fontImage_12.dat");
    EXPECT_EQ(std::pair(font.glyphs[1].metrics[0], font.glyphScale), std::pair(7, 1.0f));
    EXPECT_EQ(font.glyphs[1].shader, R_ShaderByName("a")->handle);
    // Of the 32 characters in the field 31 are kept, and as no such shader exists the handle is 0.
    EXPECT_EQ(std::pair(font.glyphs[255].shader, font.glyphs[255].shaderName.length()), std::pair(0, std::size_t{31}));

    AddFont(20, 20547);
    EXPECT_EQ(Register(20), "untouched");
    RE_RegisterFont(std::nullopt, 12, font);
    EXPECT_EQ(TakeOutput(),
              "^3RE_RegisterFont: FreeType code not available\nRE_RegisterFont: called with empty name\n");
}

TEST_F(FontTest, AFullCacheRefusesOnlyNewFonts) {
    for (int size = 1; size <= 7; ++size) AddFont(size);
    for (int size = 1; size <= 6; ++size) Register(size);
    EXPECT_EQ(Register(7), "untouched");
    EXPECT_EQ(TakeOutput(), "^3RE_RegisterFont: Too many fonts registered already.\n");
    // With the files gone, size 3 can come from nowhere but the cache, which still answers when
    // full.
    fakeEngine.files.clear();
    EXPECT_EQ(Register(3), "fonts/fontImage_3.dat");
}

}  // namespace

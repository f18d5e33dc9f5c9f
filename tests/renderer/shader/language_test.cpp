/*
 * Feeds small scripts to the shader parser and checks the resulting shader, its stages and the
 * exact warning text. Most tests go through Build or BuildStage, which take a body without its
 * outer braces, with ';' standing for a line end; a few hand raw text to R_ParseShaderBody through
 * a ShaderDraft and ShaderReader. Warnings pile up until TakeOutput hands them over, so a test
 * that checks them must first take whatever earlier builds left behind. The fixture's name follows
 * the latest build, which is why lookups by name come straight after it. Settings such as
 * UseExtendedScripts, Set, Start and the fake engine's files have to be in place before the build
 * that depends on them.
 */
#include "api/trace.h"
#include "base/text.h"
#include "renderer/shader/script/parser.h"
#include "renderer/shader/shader_test.h"

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::FieldsAre;

// The smallest stage that makes a body complete. Its leading ';' ends the line before it, so when
// it is appended to a body the last keyword there cannot take the brace or "map" as an argument.
const std::string STAGE = ";{;map a;}";

class ShaderLanguageTest : public ShaderTest {
protected:
    /// Each message is a warning, with '@' for the shader's name.
    void ExpectWarnings(const std::string& body, bool isDefault, std::string messages) {
        SCOPED_TRACE(body);
        // Build has to run before the '@' marks are replaced, because it sets the name that the
        // warnings will carry.
        EXPECT_EQ(Build(body).isDefault, isDefault);
        // Each search starts again at the front, so the loop ends only because a shader's name
        // holds no '@'. The replacing must be finished before the view below is taken, since
        // changing the string could leave that view dangling.
        for (std::size_t at = 0; (at = messages.find('@')) != std::string::npos;) messages.replace(at, 1, name);
        std::string expected;
        // One expected warning per line: "x\ny" becomes two prefixed lines, in that order. An
        // empty text gives an empty expectation, which means the build must print nothing at all.
        for (std::string_view rest = messages; !rest.empty();) {
            expected += "^3WARNING: " + std::string(TakeUntil(rest, '\n')) + "\n";
        }
        EXPECT_EQ(TakeOutput(), expected);
    }
};

TEST_F(ShaderLanguageTest, GeneralKeywordsFillTheShader) {
    // Several keywords here share a line or have words left over. "light 100 cull backSided" shows
    // that light takes just one argument and cull is still read, while the words after tessSize 64
    // are dropped. The second clampTime has no value and must leave the 2.5 alone.
    const shader_t& shader = Build(
        "zxer_editorImage x y;VXMAP_light 1 2;tessSize 64 more;light 100 cull backSided;clampTime 2.5;clampTime;"
        "surfaceParm NoDrop surfaceParm nomarks surfaceParm unheardOf surfaceParm fog;polygonOffset entityMergable;"
        "fogParms ( 0.5 inf 1 ) 300 ignored;sort 6.5;vxmap_sunExt 3 0 4 10 90 30 ignored" +
        STAGE);
    // The unknown surfaceParm and the leftover words must pass without a warning.
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_TRUE(shader.isScripted && shader.polygonOffset && shader.mergesEntities);
    EXPECT_EQ(std::tuple(shader.cullMode, shader.clampTime, shader.sort), std::tuple(CULL_BACK, 2.5, 6.5f));
    EXPECT_EQ(std::pair(shader.contentFlags, shader.surfaceFlags), std::pair(CFLAG_NODROP | CFLAG_FOG, SFLAG_NOMARKS));
    // The "inf" in the fog colour is read as 0, so a number that is not finite never reaches the
    // shader.
    EXPECT_EQ(std::pair(shader.fogColor, shader.fogOpaqueDepth), std::pair(Vec3{0.5f, 0, 1}, 300.0f));
    EXPECT_EQ(shader.portalRange, 256);
    // The colour 3 0 4 has length 5, so it is scaled to 0.6 0 0.8 and then multiplied by the
    // intensity 10, giving 6 0 8. The angles 90 and 30 are degrees around and up: x = cos 90 * cos
    // 30 = 0, y = sin 90 * cos 30 = sqrt(0.75), z = sin 30 = 0.5.
    EXPECT_LT(Distance(renderer.sunLight, {6, 0, 8}), 1e-5);
    EXPECT_LT(Distance(renderer.sunDirection, {0, std::sqrt(0.75f), 0.5f}), 1e-6);
}

TEST_F(ShaderLanguageTest, AMissingArgumentIsNeverTakenFromTheNextLine) {
    // Three keywords in a row lack arguments. If the bare cull reached over the line end it would
    // take the next "cull" as its value, and CULL_NONE would not be set.
    EXPECT_EQ(Build("vxmap_sun 1;fogParms ( 1 1 1 );cull;cull none" + STAGE).cullMode, CULL_NONE);
    EXPECT_TRUE(BuildStage("alphaGen const;tcGen environment;detail").isDetail);
}

TEST_F(ShaderLanguageTest, BlendingDecidesTheDefaultsAndTheOrder) {
    struct Case {
        const char* keywords;
        glStateBits bits;
        rgbGenKind_t rgbGen;
        alphaGenKind_t alphaGen;
        float sort;
    };
    // Blending clears the 0x100 bit unless depthWrite asks for it: add gives 0x22, with depthWrite
    // 0x122. Blend and the GL_ZERO pair lose the bit even with depthWrite, yet still sort at 3.01
    // and 5 instead of 9. GL_ONE GL_ZERO counts as no blend. Without an rgbGen, the filter and
    // saturate rows get plain identity, the others identity lighting. An alphaGen that is written
    // out survives a later rgbGen vertex, which otherwise leads to ALPHAGEN_SKIP.
    const Case cases[] = {
        {"", 0x100, RGBGEN_IDENTITY_LIGHTING, ALPHAGEN_IDENTITY, 3},
        {"blendFunc GL_ONE GL_ZERO", 0x100, RGBGEN_IDENTITY_LIGHTING, ALPHAGEN_IDENTITY, 3},
        {"blendFunc add", 0x22, RGBGEN_IDENTITY_LIGHTING, ALPHAGEN_IDENTITY, 9},
        {"blendFunc filter", 0x13, RGBGEN_IDENTITY, ALPHAGEN_SKIP, 9},
        {"blendFunc gl_src_alpha_saturate GL_ONE_MINUS_DST_ALPHA", 0x89, RGBGEN_IDENTITY, ALPHAGEN_SKIP, 9},
        {"depthWrite blendFunc add", 0x122, RGBGEN_IDENTITY_LIGHTING, ALPHAGEN_IDENTITY, 5},
        {"depthWrite blendFunc blend", 0x65, RGBGEN_IDENTITY_LIGHTING, ALPHAGEN_IDENTITY, 3.01f},
        {"blendFunc GL_ZERO GL_ONE_MINUS_SRC_COLOR depthWrite rgbGen exactVertex", 0x41, RGBGEN_EXACT_VERTEX,
         ALPHAGEN_IDENTITY, 5},
        {"alphaFunc GE128 depthFunc equal rgbGen lightingDiffuse", 0x3900, RGBGEN_LIGHTING_DIFFUSE, ALPHAGEN_SKIP, 3},
        {"rgbGen vertex", 0x100, RGBGEN_VERTEX, ALPHAGEN_SKIP, 3},
        {"alphaGen entity rgbGen vertex", 0x100, RGBGEN_VERTEX, ALPHAGEN_ENTITY, 3},
    };
    for (const Case& test : cases) {
        const shaderStage_t& stage = BuildStage(test.keywords);
        // BuildStage returns only the stage, so the sort is read from the shader found under the
        // name just built.
        EXPECT_EQ(std::tuple(stage.stateBits, stage.rgbGen, stage.alphaGen, R_ShaderByName(name)->sort),
                  std::tuple(test.bits, test.rgbGen, test.alphaGen, test.sort))
            << test.keywords;
    }
    // The same stage sorts at 3.01 in the table above; polygonOffset takes precedence over that.
    EXPECT_EQ(Build("polygonOffset { map a depthWrite blendFunc blend }").sort, SORT_DECAL);
    // An explicit sort also keeps the depth bit: the stage has 0x165 here but 0x65 in the table,
    // where the sort was worked out from the blend.
    EXPECT_EQ(Build("sort banner { map a depthWrite blendFunc blend }").stages[0].stateBits, 0x165u);
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ShaderLanguageTest, GeneratorsKeepTheirArguments) {
    // Constants are multiplied by 255, cut to whole numbers and wrapped to a byte, not clamped:
    // 0.5 gives 127, -1 gives -255 and so 1, and the alpha 2 gives 510 and so 254.
    EXPECT_EQ(BuildStage("alphaGen const 2 rgbGen const ( 1 0.5 -1 )").constantColor, (Rgba{255, 127, 1, 254}));
    // Both generators are on one line, so a wave must take its function and exactly four numbers,
    // or alphaGen would be swallowed. The "nan" is stored as 0.
    const shaderStage_t& waves = BuildStage("rgbGen wave noise 1 2 3 4 alphaGen wave inverseSawtooth 5 6 7 nan");
    EXPECT_EQ(waves.rgbWave, (shaderWave_t{1, 2, 3, 4, WAVE_NOISE}));
    EXPECT_EQ(waves.alphaWave, (shaderWave_t{5, 6, 7, 0, WAVE_INVERSE_SAWTOOTH}));
    EXPECT_EQ(Build("portal { map a alphaGen portal 90 }").portalRange, 90);
    EXPECT_THAT(BuildStage("texGen vector ( 1 2 3 ) ( 4 5 6 )").bundle[0].texGenVectors,
                ElementsAre(Vec3{1, 2, 3}, Vec3{4, 5, 6}));
    EXPECT_EQ(BuildStage("tcGen environment firstPerson").bundle[0].texGen, TEXGEN_ENVIRONMENT_FP);
    // The word after environment is an argument only if it is recognised; "detail" is not, so it
    // must be left to be read as a keyword of its own.
    EXPECT_TRUE(BuildStage("tcGen environment detail").isDetail);
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ShaderLanguageTest, ModifiersKeepTheirPlacesAndThoseBeyondFourAreLeftOutWithAWarning) {
    // The first scroll lacks its second number, so it keeps its slot with TEXMOD_NONE and the
    // later modifiers do not move up. The quoted transform shows that a modifier packed into one
    // token is split into words again.
    const auto mods =
        BuildStage("tcMod scroll 1;tcMod scale 2 3 surplus;tcMod \"transform 1 2 3 4 5 6\";tcMod turb 1 2 3 4")
            .bundle[0]
            .texMods;
    ASSERT_EQ(mods.size(), 4u);
    EXPECT_EQ(mods[0].kind, TEXMOD_NONE);
    EXPECT_EQ(std::pair(mods[1].kind, mods[1].scale), std::pair(TEXMOD_SCALE, TexCoord{2, 3}));
    // The six transform numbers fill the matrix row by row and then the translation: 1 2, 3 4,
    // then 5 6.
    EXPECT_EQ(std::pair(mods[2].matrix[1], mods[2].translate), std::pair(TexCoord{3, 4}, TexCoord{5, 6}));
    EXPECT_EQ(std::pair(mods[3].kind, mods[3].wave), std::pair(TEXMOD_TURB, shaderWave_t{1, 2, 3, 4}));

    // Two stages with one modifier each show that a stage's list does not run into its
    // neighbour's.
    const shader_t& two = Build("{ map a tcMod rotate 30;};{ map b tcMod stretch square 1 2 3 4;}");
    EXPECT_EQ(two.stages[0].bundle[0].texMods[0].rotateSpeed, 30);
    EXPECT_EQ(two.stages[1].bundle[0].texMods[0].wave.func, WAVE_SQUARE);

    // Discards what the earlier builds printed, so that the check at the end sees only the
    // warnings of the crowded stage.
    TakeOutput();
    // The first four modifiers fill the room. The fifth is dropped with the rest of its line, so
    // its "blendFunc add" has no effect, and the bare sixth counts as one too many as well. That
    // makes two warnings, after which rgbGen on the next line is read normally.
    const shaderStage_t& crowded = BuildStage(
        "tcMod scroll 1 2;tcMod scale 3 4;tcMod rotate 5;tcMod turb 6 7 8 9;tcMod rotate 90 blendFunc add;tcMod;"
        "rgbGen vertex");
    EXPECT_THAT(crowded.bundle[0].texMods,
                ElementsAre(Field(&texCoordMod_t::kind, TEXMOD_SCROLL), Field(&texCoordMod_t::kind, TEXMOD_SCALE),
                            Field(&texCoordMod_t::rotateSpeed, 5), Field(&texCoordMod_t::kind, TEXMOD_TURB)));
    EXPECT_EQ(std::pair(crowded.rgbGen, crowded.blend()), std::pair(RGBGEN_VERTEX, glStateBits{0}));
    // The name is 's3' because this is the third shader built in this test, so adding a build
    // above changes the expected text.
    EXPECT_EQ(TakeOutput(),
              "^3WARNING: too many tcMod stages in shader 's3' (max is 4)\n"
              "^3WARNING: too many tcMod stages in shader 's3' (max is 4)\n");
}

TEST_F(ShaderLanguageTest, DeformsKeepTheirArgumentsOrHaveNoKind) {
    const shader_t& moving = Build(
        "deformVertexes wave 4 sin 1 2 3 4;deformVertexes move 1 2 3 triangle 0 1 0 1;deformVertexes bulge 5 6 7" +
        STAGE);
    // The wave's divisor is stored inverted: 4 becomes a spread of 1/4 = 0.25.
    EXPECT_THAT(moving.deforms[0], FieldsAre(DEFORMV_WAVE, Vec3{}, shaderWave_t{1, 2, 3, 4, WAVE_SIN}, 0.25f, 0, 0, 0));
    EXPECT_EQ(std::pair(moving.deforms[1].kind, moving.deforms[1].moveVector), std::pair(DEFORMV_MOVE, Vec3{1, 2, 3}));
    EXPECT_THAT(moving.deforms[2], FieldsAre(DEFORMV_BULGE, Vec3{}, shaderWave_t{}, 0, 5, 6, 7));

    // Returns the deform by value, so the result does not depend on a shader built earlier.
    const auto first = [&](const std::string& words) { return Build("deformVertexes " + words + STAGE).deforms[0]; };
    EXPECT_EQ(first("normal 2 3").wave, (shaderWave_t{.amplitude = 2, .frequency = 3}));
    EXPECT_EQ(first("Text3").kind, DEFORMV_TEXT0 + 3);
    // A digit outside the known text deforms falls back to the first one instead of running past
    // the last kind.
    EXPECT_EQ(first("text9").kind, DEFORMV_TEXT0);
    EXPECT_EQ(first("autoSprite2").kind, DEFORMV_AUTOSPRITE2);
    // A divisor of 0 cannot be inverted, so the spread becomes 100 and the deform is still used.
    // The next check differs: a wave short of numbers ends up with no kind.
    EXPECT_EQ(first("wave 0 sin 0 1 0 1").spread, 100);
    EXPECT_EQ(first("wave 1 sin 0").kind, DEFORMV_NONE);

    // One past the room is left out with its arguments, and the next line is read on.
    const shader_t& crowded = Build(
        "deformVertexes autosprite;deformVertexes text1;deformVertexes text2;"
        "deformVertexes bulge 5 6 7;cull none" +
        STAGE);
    EXPECT_EQ(std::tuple(crowded.isDefault, crowded.deformCount, crowded.deforms[0].kind, crowded.cullMode),
              std::tuple(false, 3, DEFORMV_AUTOSPRITE, CULL_NONE));
    TakeOutput();
}

TEST_F(ShaderLanguageTest, WordsLeftOverOnALineNeverTakeTheBracesOnIt) {
    struct Case {
        const char* text;  // A whole shader on one line: what is passed over ends at a brace.
        bool isExtended = false;
        cullMode_t cull = CULL_FRONT;
    };
    const Case cases[] = {
        {"{ vxmap_sun 1 1 1 100 45 45 { map a } }"},
        {"{ vxmap_lightmapSampleSize 8 { map a } }"},
        {"{ zxer_editorImage x.tga { map a } }"},
        {"{ tessSize 64 { map a } }"},
        {"{ fogParms ( 1 1 1 ) 300 { map a } }"},
        {"{ deformVertexes text0 deformVertexes text1 deformVertexes text2 deformVertexes text3 { map a } }"},
        // A deform past the room is left out with its own arguments alone.
        {"{ deformVertexes autosprite deformVertexes text1 deformVertexes text2 deformVertexes bulge 5 6 7 cull none"
         " { map a } }",
         false, CULL_NONE},
        {"{ if ( 0 ) cull none { map a } }", true},
        {"{ { map a } if ( 0 ) cull none }", true},
    };
    for (const auto& [text, isExtended, cull] : cases) {
        // The texts here carry their own outer braces and must stay on one line, so they go
        // straight to the parser instead of through Build.
        ShaderDraft draft("s", LIGHTMAPNUM_NONE);
        ShaderReader reader(text, isExtended, draft);
        EXPECT_TRUE(R_ParseShaderBody(reader)) << text;
        // Finding layer "a" proves that the stage's opening brace was not skipped along with the
        // leftover words. The cull mode shows whether the words before it were read or passed
        // over.
        EXPECT_EQ(std::pair(Layers(draft.shader), draft.shader.cullMode), std::pair(std::string("a"), cull)) << text;
    }
    // One warning comes from the row with four text deforms and one from the row with the bulge;
    // the other rows must be silent.
    EXPECT_EQ(TakeOutput(), "^3WARNING: MAX_SHADER_DEFORMS in 's'\n^3WARNING: MAX_SHADER_DEFORMS in 's'\n");

    // A stage on one line, whose last keyword reads the words to the end of it.
    const shader_t& scrolled = Build("{ map a tcMod scroll 1 2 }");
    ASSERT_EQ(std::pair(scrolled.isDefault, scrolled.stages.size()), std::pair(false, std::size_t{1}));
    EXPECT_EQ(scrolled.stages[0].bundle[0].texMods[0].scroll, (TexCoord{1, 2}));
    // The list of images has no fixed length, so it has to stop at the brace: two frames, with "}"
    // not taken as a third name.
    const shader_t& animated = Build("{ animMap 1 a b }");
    ASSERT_EQ(std::pair(animated.isDefault, animated.stages.size()), std::pair(false, std::size_t{1}));
    EXPECT_EQ(animated.stages[0].bundle[0].frameCount, 2);
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ShaderLanguageTest, SmallMistakesAreWarnedOfAndPassedOver) {
    const std::pair<const char*, const char*> general[] = {
        {"sort", "missing sort parameter in shader '@'"},
        {"skyParms - 1", "'skyParms' missing parameter in shader '@'"},
        {"deformVertexes", "missing deform parm in shader '@'"},
        {"deformVertexes melt", "unknown deformVertexes subtype 'melt' found in shader '@'"},
        {"deformVertexes bulge 1 2", "missing deformVertexes bulge parm in shader '@'"},
        {"deformVertexes move 1 2", "missing deformVertexes parm in shader '@'"},
        {"deformVertexes wave 0 sin 0 0 0 0", "illegal div value of 0 in deformVertexes command for shader '@'"},
        {"deformVertexes text0 deformVertexes text1 deformVertexes text2 deformVertexes text3",
         "MAX_SHADER_DEFORMS in '@'"},
        {"deformVertexes text0;deformVertexes text1;deformVertexes text2;deformVertexes wave 100 sin 0 1 0 1",
         "MAX_SHADER_DEFORMS in '@'"},
    };
    // These mistakes cost a warning but must not turn the shader into the default one, hence the
    // false.
    for (const auto& [words, message] : general) ExpectWarnings(words + STAGE, false, message);

    // The wave row expects two warnings from one line, since a bad function name does not stop the
    // reading of the numbers. The animMap row counts all ten names, eight times a plus x and y,
    // though only eight are kept.
    const std::pair<std::string, const char*> inStage[] = {
        {"alphaFunc GT1", "invalid alphaFunc name 'GT1' in shader '@'"},
        {"depthFunc less", "unknown depthfunc 'less' in shader '@'"},
        {"blendFunc GL_SRC_COLOR GL_ONE", "unknown blend mode 'GL_SRC_COLOR' in shader '@', substituting GL_ONE"},
        {"rgbGen", "missing parameters for rgbGen in shader '@'"},
        {"rgbGen fog", "unknown rgbGen parameter 'fog' in shader '@'"},
        {"rgbGen wave cos 1", "invalid genfunc name 'cos' in shader '@'\nmissing waveform parm in shader '@'"},
        {"rgbGen const ( 1 1", "missing vector element in shader '@'"},
        {"alphaGen", "missing parameters for alphaGen in shader '@'"},
        {"alphaGen x", "unknown alphaGen parameter 'x' in shader '@'"},
        {"alphaGen portal", "missing range parameter for alphaGen portal in shader '@', defaulting to 256"},
        {"tcGen", "missing texgen parm in shader '@'"},
        {"tcGen x", "unknown texgen parm in shader '@'"},
        {"tcMod turb", "missing tcMod turb parms in shader '@'"},
        {"tcMod turb 1", "missing tcMod turb in shader '@'"},
        {"tcMod stretch sin 1", "missing stretch parms in shader '@'"},
        {"tcMod spin", "unknown tcMod 'spin' in shader '@'"},
        {"videoMap film", "could not load 'film' for 'videoMap' keyword in shader '@'"},
        {"animMap 1 a a a a a a a a x y", "ignoring excess images for 'animMap' (found 10, max is 8) in shader '@'"},
        {"blendFunc GL_ONE", "missing parm for blendFunc in shader '@'"},
    };
    for (const auto& [words, message] : inStage) ExpectWarnings("{;map a;" + words + ";}", false, message);
    // Looks at the last shader built by the loop, so the "blendFunc GL_ONE" row must stay last in
    // the table. With its second factor missing, neither half of the blend may remain in the state
    // bits.
    EXPECT_EQ(R_ShaderByName(name)->stages[0].stateBits, GSB_DEPTHMASK)
        << "half a blend would be a drop error when drawn";
}

TEST_F(ShaderLanguageTest, LargerMistakesMakeTheShaderDefault) {
    std::string nineStages;
    for (int i = 0; i < 9; ++i) nineStages += STAGE;
    // A body without a stage becomes default silently, as the first row shows. The rows with "if"
    // and screenMap fail because extended scripts are off here; other tests accept both words
    // after UseExtendedScripts.
    const std::pair<std::string, const char*> cases[] = {
        {"surfaceParm nodraw", ""},
        {nineStages, "too many stages in shader @ (max is 8)"},
        {"shiny" + STAGE, "unknown general shader parameter 'shiny' in '@'"},
        {"novlcollapse" + STAGE, "unknown general shader parameter 'novlcollapse' in '@'"},
        {"if ( 1 )" + STAGE, "unknown general shader parameter 'if' in '@'"},
        {"fogParms 1 1 1 5" + STAGE, "missing parenthesis in shader '@'"},
        {"{ screenMap a }", "unknown parameter 'screenMap' in shader '@'"},
        {"{ map a depthFragment }", "unknown parameter 'depthFragment' in shader '@'"},
        {"{ map gone }", "R_FindImageFile could not find 'gone' in shader '@'"},
        {"{ animMap 1 a gone;}", "R_FindImageFile could not find 'gone' in shader '@'"},
        {"{ map;}", "missing parameter for 'map' keyword in shader '@'"},
        {"{ clampmap;}", "missing parameter for 'clampMap' keyword in shader '@'"},
        {"{ map a alphaFunc;}", "missing parameter for 'alphaFunc' keyword in shader '@'"},
    };
    for (const auto& [body, message] : cases) ExpectWarnings(body, true, message);
    // Only the stage holding the unknown word is lost: the finished "a" remains and "b" does not
    // appear.
    EXPECT_EQ(Layers(Build(STAGE + " { map b oops }")), "a") << "the stages before the mistake stay";
}

TEST_F(ShaderLanguageTest, TextThatEndsTooSoonIsReported) {
    for (const auto& [text, message] : {std::pair("(", "^3WARNING: expecting '{', found '(' instead in shader 's'\n"),
                                        std::pair("{ cull none", "^3WARNING: no concluding '}' in shader s\n"),
                                        std::pair("{ { map a", "^3WARNING: no matching '}' found\n")}) {
        ShaderDraft draft("s", LIGHTMAPNUM_NONE);
        ShaderReader reader(text, false, draft);
        // A false return is the sign of broken text as a whole, unlike the mistakes above, which
        // are checked on a shader that was still built.
        EXPECT_FALSE(R_ParseShaderBody(reader));
        EXPECT_EQ(TakeOutput(), message);
    }
}

TEST_F(ShaderLanguageTest, ImagesAreLoadedAsTheShaderAsks) {
    const auto flags = [&](const char* body) { return Build(body).stages[0].bundle[0].images[0]->flags; };
    EXPECT_EQ(flags("{ clampMap a }"), IMAGE_MIPMAP | IMAGE_PICMIP | IMAGE_CLAMP);
    EXPECT_EQ(flags("nopicmip { map b }"), IMAGE_MIPMAP);
    EXPECT_EQ(flags("nomipmaps { map c }"), 0u);
    // The second argument picks the lightmap, here number 1. Without one, as in the next check,
    // $lightmap falls back to the white image.
    EXPECT_EQ(Build("{ map $LIGHTMAP }", 1).stages[0].bundle[0].images[0], lightmaps[1]);
    EXPECT_EQ(Layers(Build("{ map $lightmap }")), "*white");

    // The handle 5 is given only for the right film, width and flags, so finding it in the stage
    // also proves that the arguments were passed correctly.
    engine.CinematicPlay = [](std::string_view film, int, int, int width, int, int filmFlags) {
        return film == "film" && width == 256 && filmFlags == 0x1A ? 5 : -1;
    };
    const shader_t& video = Build("{ videoMap film }");
    EXPECT_EQ(Layers(video), "*scratch5");
    EXPECT_TRUE(video.stages[0].bundle[0].isVideo && video.stages[0].bundle[0].videoHandle == 5);

    UseExtendedScripts();
    // Nine times a and then b makes ten frames, more than the eight that plain scripts allow, so b
    // sits at index 9.
    const stageTexture_t& animation = Build("{ animMap 2.5 a a a a a a a a a b;}").stages[0].bundle[0];
    EXPECT_EQ(std::pair(animation.frameRate, animation.frameCount), std::pair(2.5, 10));
    EXPECT_EQ(animation.images[9]->name.view(), "b");
    // The same body is built before and after the framebuffer is switched on: screenMap is
    // accepted in both cases but takes effect only in the second.
    EXPECT_FALSE(Build("{ screenMap a }").hasScreenMap);
    glDriver.framebufferInUse = true;
    EXPECT_TRUE(Build("{ screenMap a }").hasScreenMap && renderer.screenMapWanted);
}

TEST_F(ShaderLanguageTest, SkiesLoadTheirBoxesAndAnnounceTheirClouds) {
    // Static because the hook below captures nothing and so could not reach an ordinary local
    // variable.
    static float cloudHeight;
    shaderHooks.skyParsed = [](float height) { cloudHeight = height; };
    // Only one side of each box exists: the left one is index 2 of the far box and the bottom one
    // index 5 of the near box. The sides without a file are expected to hold the default image.
    fakeEngine.files["far_lf.tga"] = fakeEngine.files["near_dn.tga"] = PlainTga();
    const shader_t& bare = Build("sort nearest;skyParms - 0 -");
    EXPECT_TRUE(bare.isSky && !bare.isDefault && !bare.farBox[0] && bare.iterate == StageIterator::Sky);
    // A cloud height of 0 is replaced by 512, both in the shader and in what the hook receives.
    // Being a sky also overrides the "sort nearest" written before it.
    EXPECT_EQ(std::tuple(bare.cloudHeight, cloudHeight, bare.sort), std::tuple(512, 512, SORT_ENVIRONMENT));

    const shader_t& boxed = Build("skyParms far 100 near");
    EXPECT_EQ(boxed.farBox[0], standardImages.defaultImage);
    EXPECT_EQ(boxed.farBox[2]->flags, IMAGE_MIPMAP | IMAGE_PICMIP | IMAGE_CLAMP);
    EXPECT_EQ(boxed.nearBox[5]->flags, IMAGE_MIPMAP | IMAGE_PICMIP);

    // The setting has to be in force before the build, because it changes the flags that images
    // are loaded with: the far box keeps only clamping, and the stage's image has no flags.
    Start({{"r_neatsky", "1"}});
    const shader_t& neat = Build("skyParms far 100 -" + STAGE);
    EXPECT_EQ(std::pair(neat.farBox[2]->flags, neat.stages[0].bundle[0].images[0]->flags), std::pair(IMAGE_CLAMP, 0u));
}

TEST_F(ShaderLanguageTest, ConditionsCompareNumbersOrTextsFromLeftToRight) {
    UseExtendedScripts();
    Set({{"word", "abc"}, {"ten", "10"}});
    // A quoted side makes the comparison one of texts: 10 > 9 holds as numbers, but "10" sorts
    // before "9". Unquoted words count as numbers, so abc and xyz are both 0 and equal, and 0.9 is
    // cut to 0. A variable inside quotes is not replaced. && and || have equal rank: 1 || 0 && 0
    // is (1 || 0) && 0, thus false.
    const std::pair<std::string, bool> cases[] = {
        {"1", true},
        {"0.9", false},
        {"\"0\"", true},
        {"\"\"", false},
        {"$unset", false},
        {"$ten > 9", true},
        {"$ten>\"9\"", false},
        {"$word == \"abc\"", true},
        {"\"$word\" == \"abc\"", false},
        {"$word == xyz", true},
        {"-1 < 0", true},
        {"2 <= 1", false},
        {"2 != 2", false},
        {"1 || 0 && 0", false},
        {"0 && 0 || 1", true},
        {"$vid_width == 640 && $vid_height >= 480", true},
    };
    for (const auto& [condition, holds] : cases) {
        // Both branches hold a stage, so the layer's name tells which one was taken and a wrong
        // result still builds a valid shader.
        EXPECT_EQ(Layers(Build("if (" + condition + ");{ map a };else { map b }")), holds ? "a" : "b") << condition;
    }
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ShaderLanguageTest, AChainTakesAtMostOnePart) {
    UseExtendedScripts();
    EXPECT_EQ(Layers(Build("if (1) { map a } elif (1) { map b } else { map c }")), "a");
    // A second if starts a new chain, so its stage is added even though the chain before it has
    // already taken a part.
    EXPECT_EQ(Layers(Build("if (0) { map a } elif (1) { map b } elif (1) { map c } if (1) { map a }")), "b a");
    // Without braces, a part that is not taken extends to the end of its line, so both cull and
    // polygonOffset are skipped. The part after else may begin on the following line.
    const shader_t& lines = Build("if (0) cull none polygonOffset;else;sort nearest" + STAGE);
    EXPECT_EQ(std::tuple(lines.cullMode, lines.polygonOffset, lines.sort), std::tuple(CULL_FRONT, false, SORT_NEAREST));

    ExpectWarnings("if (1) { map a } else { map b } elif (1) { map c }", true, "unexpected 'elif' in '@'");
    const std::pair<std::string, std::string> mistakes[] = {
        {"1", "expecting '(' in '@'"},
        {"()", "expecting lvalue for condition in shader @"},
        {"(1 == )", "expecting rvalue for condition in shader @"},
        {"(1 = 1)", "unexpected operator '=' for comparison in shader @"},
        {"(1 == 1 2)", "expecting ')' in shader @"},
        {"(1", "expecting ')' in shader @"},
    };
    for (const auto& [condition, message] : mistakes) {
        // Each broken condition gives two warnings, first the exact cause and then the general
        // one, and makes the shader default.
        ExpectWarnings("if " + condition + STAGE, true, message + "\nerror parsing condition in '@'");
    }
}

}  // namespace

/*
 * Loads the unpacked sample into the fake file system, then registers the shaders its scripts
 * define and the pictures it holds, and requires that nothing is printed.
 */
#include "base/script_tokenizer.h"
#include "renderer/fixtures/whole_renderer.h"
#include "renderer/shader/shader_test.h"

namespace {

class SampleArtTest : public ShaderTest {
protected:
    SampleArtTest() {
        AddFilesFrom(UNPACKED_SAMPLE);
        Start();
    }
};

TEST_F(SampleArtTest, EveryScriptedShaderAndEveryPictureLoadsWithoutAWarning) {
    for (const auto& [path, contents] : fakeEngine.files) {
        if (path.ends_with(".png")) {
            EXPECT_TRUE(R_FindImageFile(path, 0)) << path;
        }
        if (!path.ends_with(".shader")) continue;
        comParseState cursor = Com_ParseBegin(path, contents);
        // A round reads a name and steps over its braces, which leaves the cursor at the next
        // name. An empty name marks the end of the script.
        for (auto shader = Com_ScanToken(cursor); Com_SkipBlock(cursor, 0) && !shader.empty();
             shader = Com_ScanToken(cursor)) {
            EXPECT_NE(RE_RegisterShader(shader), 0) << shader;
        }
    }
    for (const char* needed : {"gfx/2d/bigchars", "white", "console"})
        EXPECT_TRUE(R_ShaderByName(needed)->isScripted) << needed;
    EXPECT_THAT(R_ShaderByName("textures/yard/sky")->farBox, testing::Each(testing::Ne(standardImages.defaultImage)));
    EXPECT_EQ(TakeOutput(), "");
}

}  // namespace

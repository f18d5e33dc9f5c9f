// A script, and every shader that it names, for several kinds of lighting. Whatever is built must be fit to draw.
#include "base/script_tokenizer.h"
#include "core/cvar.h"
#include "material_session.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/registry.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/script/library.h"
#include "renderer/state.h"

namespace {

void CheckDrawable(const shader_t& shader) {
    // The dynamic light stage must lie below the stage count: with 2 stages, 2 already fails.
    if (shader.sort == SORT_NONE || shader.dlightStage >= shader.stageCount()) __builtin_trap();
    for (const shaderStage_t& stage : shader.stages) {
        // An error raised for the state bits would otherwise only show up when the shader is
        // drawn, so it counts as a failure of the build.
        if (ErrorFrom([&] { GL_State(stage.stateBits); })) __builtin_trap();
        // The second texture is in use only when the stage has a multitexture mode; otherwise it
        // may be left without images.
        for (const stageTexture_t& texture : std::span(stage.bundle).first(stage.mtEnv != 0 ? 2 : 1)) {
            // A frame count of 0 still needs its first image, and a count of 4 needs the first
            // four.
            if (std::count(texture.images.begin(), texture.images.begin() + std::max(texture.frameCount, 1), nullptr)) {
                __builtin_trap();
            }
        }
    }
}

void BuildAll(std::string_view text) {
    comParseState cursor = Com_ParseBegin("fuzz", text);
    for (std::string_view name = Com_ScanToken(cursor); !cursor.ended; name = Com_ScanToken(cursor)) {
        for (const int lightmapIndex : {0, LIGHTMAPNUM_NONE, LIGHTMAPNUM_WHITE}) {
            // Flips for each build, and three builds per name is odd, so the next name meets each
            // lightmap index with the opposite value. After true, false, true comes false, true,
            // false.
            renderer.gameLevelActive = !renderer.gameLevelActive;
            CheckDrawable(*R_ShaderForName(name, lightmapIndex, true));
        }
        // Without this the words inside the shader's body would be taken for names.
        Com_SkipBlock(cursor, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    RunWithFile("scripts/fuzz.shaderx", {data, size}, [&] {
        // RunWithFile has started the materials by now, so these settings go on top of that state.
        // They must precede the scan and the builds that are to run under them.
        fakeGL.strings[GL_EXTENSIONS] =
            "GL_ARB_multitexture GL_EXT_texture_env_add GL_ARB_vertex_program GL_ARB_fragment_program";
        Cvar_ForceSet("r_vertexLight", "1");
        glDriver.programsReady = true;
        // One lightmap is enough to make index 0 in BuildAll a real one. The span refers to the
        // standard image's pointer and owns nothing.
        renderer.lightmaps = std::span(&standardImages.identityLight, 1);
        R_ScanShaderScripts();
        BuildAll(AsText({data, size}));
    });
    return 0;
}

/*
 * Gives a draft its stages from a script definition or, when there is none, from an image file.
 * The implicit stages depend on the draft's lightmap index, which also says how the surface is
 * lit. A script that fails to parse makes the whole build fail, without falling back to the image.
 */
#include "renderer/shader/build.h"

#include "renderer/image/registry.h"
#include "renderer/shader/script/library.h"
#include "renderer/shader/script/parser.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

shaderStage_t LightmapStage(int index) {
    shaderStage_t stage = R_ImageStage(renderer.lightmaps[index], RGBGEN_IDENTITY, GSB_DEPTHMASK);
    stage.bundle[0].isLightmap = true;
    return stage;
}

shaderStage_t WithAlpha(alphaGenKind_t alphaGen, shaderStage_t stage) {
    stage.alphaGen = alphaGen;
    return stage;
}

// The default case is a real lightmap index: the image multiplies what the lightmap stage has
// drawn.
shaderStage_t ImplicitStage(image_t* image, int lightmapIndex) {
    switch (lightmapIndex) {
        case LIGHTMAPNUM_2D:
            return WithAlpha(ALPHAGEN_VERTEX, R_ImageStage(image, RGBGEN_VERTEX, GSB_BLEND_ALPHA | GSB_NO_DEPTHTEST));
        case LIGHTMAPNUM_BY_VERTEX:
            return WithAlpha(ALPHAGEN_SKIP, R_ImageStage(image, RGBGEN_EXACT_VERTEX, GSB_DEPTHMASK));
        case LIGHTMAPNUM_WHITE: return R_ImageStage(image, RGBGEN_IDENTITY_LIGHTING, GSB_DEPTHMASK);
        case LIGHTMAPNUM_NONE: return R_ImageStage(image, RGBGEN_LIGHTING_DIFFUSE, GSB_DEPTHMASK);
        default: return R_ImageStage(image, RGBGEN_IDENTITY, GSB_BLEND_FILTER);
    }
}

}  // namespace

shaderStage_t R_ImageStage(image_t* image, rgbGenKind_t rgbGen, glStateBits stateBits) {
    shaderStage_t stage{.rgbGen = rgbGen, .stateBits = stateBits};
    stage.bundle[0].images[0] = image;
    return stage;
}

bool R_BuildShaderStages(ShaderDraft& draft, std::string_view requestedName, bool mipmaps) {
    // Scripts are looked up by the draft's name, images by the requested name, which may carry an
    // extension.
    if (const ShaderDefinition* definition = R_FindShaderDefinition(draft.shader.name)) {
        if (r_printShaders->enabled()) R_Print("*SHADER* %s\n", requestedName);
        ShaderReader reader(definition->body, definition->extended, draft);
        return R_ParseShaderBody(reader);
    }
    image_t* image = R_FindImageFile(requestedName, mipmaps ? IMAGE_MIPMAP | IMAGE_PICMIP : IMAGE_CLAMP);
    if (!image) {
        R_DevPrint("Couldn't find image file for shader %s\n", requestedName);
        return false;
    }
    // The lightmap goes first, as the opaque base that writes depth. Index 3 gives two stages,
    // `LIGHTMAPNUM_2D` one.
    if (draft.shader.lightmapIndex >= 0) draft.addStage(LightmapStage(draft.shader.lightmapIndex));
    draft.addStage(ImplicitStage(image, draft.shader.lightmapIndex));
    return true;
}

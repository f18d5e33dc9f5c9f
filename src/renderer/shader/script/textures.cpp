/*
 * Turns the arguments of a texture keyword into the images of a stage's texture. The still
 * keywords share ParseStill, which picks the white image, a lightmap or a file; an animation loads
 * a row of files, and a video gets a scratch image. A file that cannot be found ends the stage,
 * while a video that does not start costs only a warning.
 */
#include "renderer/shader/script/textures.h"

#include "renderer/gl/driver.h"
#include "renderer/image/registry.h"
#include "renderer/state.h"

namespace {

// Width and height both of the playing video and of the scratch image that receives it, so the two
// agree.
constexpr int VIDEO_SIZE = 256;
/// Looping, silent, and shown by a shader.
constexpr int VIDEO_FLAGS = 0x1A;

image_t* LoadImage(ShaderReader& in, std::string_view name, imageFlags flags) {
    // The options are read at the moment of loading, so they affect only images named after they
    // were set.
    if (!in.shader.imageOptions.noMipmaps) flags |= IMAGE_MIPMAP;
    if (!in.shader.imageOptions.noPicmip) flags |= IMAGE_PICMIP;
    image_t* image = R_FindImageFile(name, flags);
    if (!image) in.warn("WARNING: R_FindImageFile could not find '%s' in shader '%s'\n", name);
    return image;
}

bool ParseStill(ShaderReader& in, stageTexture_t& texture, std::string_view keyword, imageFlags flags) {
    const std::string_view name = in.argument();
    if (name.empty()) return in.warn("WARNING: missing parameter for '%s' keyword in shader '%s'\n", keyword);
    if (EqualsNoCase(name, "$whiteimage")) {
        texture.images[0] = standardImages.white;
    } else if (EqualsNoCase(name, "$lightmap")) {
        const int index = in.shader.lightmapIndex;
        texture.images[0] =
            IsIndex(index, std::ssize(renderer.lightmaps)) ? renderer.lightmaps[index] : standardImages.white;
        texture.isLightmap = true;
    } else {
        texture.images[0] = LoadImage(in, name, flags);
    }
    return texture.images[0] != nullptr;
}

}  // namespace

bool R_ParseMap(ShaderReader& in, stageTexture_t& texture) { return ParseStill(in, texture, "map", 0); }

bool R_ParseClampMap(ShaderReader& in, stageTexture_t& texture) {
    return ParseStill(in, texture, "clampMap", IMAGE_CLAMP);
}

bool R_ParseScreenMap(ShaderReader& in, stageTexture_t& texture) {
    if (!ParseStill(in, texture, "screenMap", 0)) return false;
    // Without programs and a framebuffer the keyword acts like "map", and the image it names is
    // what gets drawn.
    if (glDriver.programsReady && glDriver.framebufferInUse) {
        texture.isScreenMap = in.shader.hasScreenMap = renderer.screenMapWanted = true;
    }
    return true;
}

bool R_ParseAnimMap(ShaderReader& in, stageTexture_t& texture) {
    float rate = 0;
    // Read through numbers() and not number(), which could not tell a missing rate from a rate of
    // 0.
    if (!in.numbers({&rate})) return in.warn("WARNING: missing parameter for 'animMap' keyword in shader '%s'\n");
    texture.frameRate = rate;

    const int limit = in.extended ? EXTENDED_ANIM_FRAME_LIMIT : ANIM_FRAME_LIMIT;
    int found = 0;
    for (std::string_view name = in.argument(); !name.empty(); name = in.argument(), ++found) {
        // Excess names are still read and counted, so that they are not taken for keywords. Ten
        // names in an ordinary file load 8 images, and the warning reports 10 found.
        if (found >= limit) continue;
        texture.images[found] = LoadImage(in, name, 0);
        if (!texture.images[found]) return false;
    }
    texture.frameCount = std::min(found, limit);
    if (found > limit) {
        in.warn("WARNING: ignoring excess images for 'animMap' (found %d, max is %d) in shader '%s'\n", found, limit);
    }
    return true;
}

bool R_ParseVideoMap(ShaderReader& in, stageTexture_t& texture) {
    const std::string_view name = in.argument();
    if (name.empty()) return in.warn("WARNING: missing parameter for 'videoMap' keyword in shader '%s'\n");
    const int handle = engine.CinematicPlay(name, 0, 0, VIDEO_SIZE, VIDEO_SIZE, VIDEO_FLAGS);
    if (IsIndex(handle, MAX_CINEMATIC_HANDLES)) {
        // Each video handle has a scratch image of its own number.
        texture.images[0] = R_ScratchImage(handle, VIDEO_SIZE, VIDEO_SIZE);
        texture.videoHandle = handle;
        texture.isVideo = true;
    } else {
        in.warn("WARNING: could not load '%s' for 'videoMap' keyword in shader '%s'\n", name);
    }
    return true;
}

/*
 * Turns a picture into the levels of the bound texture. R_UploadImage first finds a size that the
 * driver accepts and resamples the picture if it differs; UploadFitted then applies the colour
 * shift, picmip and light scaling, and sends level 0 followed by the mipmaps. Each smaller level
 * is made in place from the one before, so the pixels are used up on the way and the order of the
 * steps matters. Creating also records the size and format in the image, which later updates rely
 * on.
 */
#include "renderer/image/upload.h"

#include <algorithm>
#include <bit>

#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/image/gamma.h"
#include "renderer/image/pixels.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"
#include "renderer/world/lightmaps.h"

namespace {

/// Where a picture goes in one level of a texture.
struct Area {
    int x;
    int y;
    int width;
    int height;

    // The position shrinks along with the size, so that an update lands in the right place of a
    // smaller level. Twice halved, 16 x 1 at (64, 32) becomes 4 x 1 at (16, 8).
    Area halved(int times = 1) const {
        return {x >> times, y >> times, std::max(width >> times, 1), std::max(height >> times, 1)};
    }
};

// A side of 300 becomes 256 when rounding down and 512 otherwise.
int PowerOfTwoFor(int size) {
    const auto bits = static_cast<uint32_t>(size);
    return static_cast<int>(r_roundImagesDown->enabled() ? std::bit_floor(bits) : std::bit_ceil(bits));
}

// IMAGE_KEEP_SIZE skips the rounding but not the driver's limit. That limit counts as at least 1,
// since no area gets smaller than that and the loop would never end.
Area FitToDriver(Area area, imageFlags flags) {
    if (!(flags & IMAGE_KEEP_SIZE)) {
        area.width = PowerOfTwoFor(area.width);
        area.height = PowerOfTwoFor(area.height);
    }
    while (std::max(area.width, area.height) > std::max(glConfig.maxTextureSize, 1)) area = area.halved();
    return area;
}

// While the world loads, picmip applies even with r_nomip enabled.
int PicmipLevels(imageFlags flags) {
    const bool applies = (flags & IMAGE_PICMIP) && (renderer.worldMapLoading || !r_nomip->enabled());
    return applies ? r_picmip->integer : 0;
}

GLenum ByTextureBits(GLenum for16, GLenum for32, GLenum otherwise) {
    if (r_texturebits->integer == 16) return for16;
    return r_texturebits->integer == 32 ? for32 : otherwise;
}

GLenum ChooseInternalFormat(std::span<const Rgba> pixels, imageFlags flags) {
    if (flags & (IMAGE_RGB | IMAGE_LIGHTMAP)) return GL_RGB;
    // Without pixels nothing is known about opacity, so the format keeps an alpha channel.
    if (pixels.empty() || !R_IsOpaque(pixels)) return ByTextureBits(GL_RGBA4, GL_RGBA8, GL_RGBA);
    if (!(flags & IMAGE_NO_COMPRESS)) {
        if (glConfig.textureCompression == TEXCOMP_S3TC) return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        if (glConfig.textureCompression == TEXCOMP_S3) return GL_RGB4_S3TC;
    }
    return ByTextureBits(GL_RGB5, GL_RGB8, GL_RGB);
}

/// Pictures without mipmaps that keep their size are menus and fonts, which show as they were drawn.
void ScaleLight(std::span<Rgba> pixels, imageFlags flags, bool reducedByPicmip) {
    const bool mipmapped = flags & IMAGE_MIPMAP;
    if ((flags & IMAGE_NO_LIGHT_SCALE) || !(mipmapped || reducedByPicmip)) return;
    if (mipmapped) R_MapColors(pixels, lightScale.intensityTable);
    // Gamma goes into the pixels only if neither the device nor a framebuffer can take care of it.
    if (!glConfig.deviceSupportsGamma && !glDriver.framebufferInUse) R_MapColors(pixels, lightScale.gammaTable);
}

MipFilter ChosenMipFilter() { return r_simpleMipMaps->enabled() ? MipFilter::Box : MipFilter::Tent; }

// Creating without pixels still reserves the level, with undefined contents; updating without them
// does nothing.
void R_UploadLevel(int level, std::span<const Rgba> pixels, Area area, const image_t& image, UploadMode mode) {
    const void* data = pixels.empty() ? nullptr : pixels.data();
    if (mode == UploadMode::Create) {
        gl.TexImage2D(GL_TEXTURE_2D, level, image.internalFormat, area.width, area.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      data);
    } else if (data) {
        gl.TexSubImage2D(GL_TEXTURE_2D, level, area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
                         data);
    }
}

// Picture and area halve in step until both sides are 1: 16 x 4 is followed by 8 x 2, 4 x 1, 2 x 1
// and 1 x 1 as levels 1 to 4.
void UploadMipLevels(Picture picture, Area area, const image_t& image, UploadMode mode) {
    for (int level = 1; area.width > 1 || area.height > 1; ++level) {
        R_MipReduce(picture, ChosenMipFilter());
        area = area.halved();
        if (r_colorMipLevels->enabled()) R_TintMipLevel(picture.pixels, level - 1);
        R_UploadLevel(level, picture.pixels, area, image, mode);
    }
}

/// The picture has the area's size.
void UploadFitted(Picture picture, Area fitted, image_t& image, UploadMode mode) {
    if (image.flags & IMAGE_COLOR_SHIFT) {
        for (Rgba& pixel : picture.pixels) pixel = R_ShiftLightColor(pixel);
    }
    const Area area = fitted.halved(PicmipLevels(image.flags));
    if (mode == UploadMode::Create) {
        // Opacity is judged on the full-size picture, before it is reduced. A format that is
        // already set stays.
        if (image.internalFormat == 0) image.internalFormat = ChooseInternalFormat(picture.pixels, image.flags);
        image.uploadWidth = area.width;
        image.uploadHeight = area.height;
    }
    while (picture.width > area.width || picture.height > area.height) R_MipReduce(picture, ChosenMipFilter());
    // Done once, on level 0. The smaller levels are made from these pixels and inherit the change,
    // so scaling them again would count it twice.
    ScaleLight(picture.pixels, image.flags, area.width != fitted.width || area.height != fitted.height);
    R_UploadLevel(0, picture.pixels, area, image, mode);
    if (image.flags & IMAGE_MIPMAP) UploadMipLevels(picture, area, image, mode);
}

}  // namespace

void R_UploadImage(Picture picture, int x, int y, image_t& image, UploadMode mode) {
    const Area area = FitToDriver({x, y, picture.width, picture.height}, image.flags);
    // A picture without pixels has nothing to resample and simply takes the fitted size. If the
    // size fits already, the work is done in the caller's own pixels.
    if (picture.pixels.empty() || (area.width == picture.width && area.height == picture.height)) {
        UploadFitted({picture.pixels, area.width, area.height}, area, image, mode);
    } else {
        const TempArray<Rgba> pixels(int64_t{area.width} * area.height);
        const Picture resampled{pixels, area.width, area.height};
        ResampleTexture(picture, resampled);
        UploadFitted(resampled, area, image, mode);
    }
    GL_CheckErrors();
}

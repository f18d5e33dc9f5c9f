/*
 * Keeps a table of images that is searched by name through hash buckets, and gives new ones their
 * OpenGL texture. R_FindImageFile looks in the table first and loads a file only on a miss;
 * R_CreateImage then registers the image, uploads its pixels and sets filters and wrapping.
 * Texture parameters act on whatever texture is bound, so the functions here bind before they
 * change anything. R_StartImages must run before other images are created, because it empties the
 * table, and R_FreeAllTextures must run while the driver is still loaded if the textures are to be
 * deleted.
 */
#include "renderer/image/registry.h"

#include <algorithm>

#include "base/text.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/formats/loader.h"
#include "renderer/image/gamma.h"
#include "renderer/image/pixels.h"
#include "renderer/image/standard_images.h"
#include "renderer/image/upload.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

constexpr int IMAGE_HASH_SIZE = 1024;

struct TextureMode {
    std::string_view name;
    GLenum minify;
    GLenum magnify;
};

constexpr std::array<TextureMode, 6> textureModeTable{{
    {"GL_NEAREST", GL_NEAREST, GL_NEAREST},
    {"GL_LINEAR", GL_LINEAR, GL_LINEAR},
    {"GL_NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
    {"GL_LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    {"GL_NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
    {"GL_LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
}};
// Plain linear filtering. A minifying filter that reads mipmaps would leave a texture with only
// level 0 incomplete.
constexpr TextureMode MODE_WITHOUT_MIPMAPS = textureModeTable[1];

// Stays in force when R_SetTextureMode is given a name that it does not know.
TextureMode textureMode = textureModeTable[3];

// The first `count` entries of `images` and `textures` belong together: the same index means the
// same image.
struct Registry {
    int count = 0;
    std::array<image_t*, MAX_DRAWIMAGES> images{};
    /// Apart from the images, so that the textures can be deleted even after the hunk has been cleared.
    std::array<GLuint, MAX_DRAWIMAGES> textures{};
    // Heads of chains linked through `nextInBucket`; null where no name has fallen yet.
    std::array<image_t*, IMAGE_HASH_SIZE> buckets{};
};
Registry registry;

// Gives a reference to the head of the chain, so that Register can replace it.
image_t*& BucketOf(std::string_view name) { return registry.buckets[Com_HashName(name, IMAGE_HASH_SIZE)]; }

// Names match without regard to case. Differing flags only cause a warning: the caller gets the
// image with the flags it was first made with.
image_t* FindRegistered(std::string_view name, imageFlags flags) {
    for (image_t* image = BucketOf(name); image; image = image->nextInBucket) {
        if (!EqualsNoCase(image->name, name)) continue;
        if (image->flags != flags && name != "*white") {
            R_DevPrint("WARNING: reused image %s with mixed flags (%i vs %i)\n", name, image->flags, flags);
        }
        return image;
    }
    return nullptr;
}

/// Map compilers write lightmaps that are too large for the map file as "maps/NAME/lm_NUMBER".
bool IsExternalLightmap(std::string_view name) {
    constexpr std::string_view FOLDER = "maps/";
    // The search starts one character past the folder, so the map's name must have at least one
    // letter: "maps/a/lm_0" matches from index 6, while "maps/lm_0" does not.
    return StartsWithNoCase(name, FOLDER) && Zx_strstrNoCase(TextFrom(name, FOLDER.size() + 1), "/lm_");
}

// Both limits are checked before anything is allocated, so an error leaves neither a
// half-registered image nor a stray texture name.
image_t& Register(std::string_view name, std::string_view fileName, const Picture& picture, imageFlags flags) {
    if (name.size() >= MAX_ZXPATH) R_RaiseError(ERR_DROP, "R_CreateImage: \"%s\" is too long", name);
    if (registry.count == MAX_DRAWIMAGES) R_RaiseError(ERR_DROP, "R_CreateImage: MAX_DRAWIMAGES hit");

    image_t& image = *R_HunkNew(image_t{.width = picture.width, .height = picture.height, .flags = flags});
    image.name = name;
    image.fileName = fileName.empty() || EqualsNoCase(fileName, name) ? name : Com_PathTail(fileName);
    if (IsExternalLightmap(name)) image.flags |= IMAGE_KEEP_SIZE | IMAGE_NO_COMPRESS;
    image.textureUnit = (flags & IMAGE_LIGHTMAP) && gl.hasMultitexture() ? 1 : 0;
    gl.GenTextures(1, &image.glName);

    // The new image becomes the head of its chain and points to the former head. With two images
    // of one name, the later is found.
    image.nextInBucket = std::exchange(BucketOf(name), &image);
    registry.textures[registry.count] = image.glName;
    registry.images[registry.count++] = &image;
    return image;
}

void SetFilters(const TextureMode& mode) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode.minify);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode.magnify);
}

// The border clamp wins if both clamp flags are set.
GLenum WrapMode(imageFlags flags) {
    if (flags & IMAGE_BORDER_CLAMP) return GL_CLAMP_TO_BORDER;
    return (flags & IMAGE_CLAMP) ? glDriver.clampMode : GL_REPEAT;
}

// Works on the texture bound to the active unit. Images without mipmaps get an anisotropy of 1,
// which means none.
void SetSampling(imageFlags flags) {
    const bool mipmapped = flags & IMAGE_MIPMAP;
    if (glDriver.maxAnisotropy > 0) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, mipmapped ? glDriver.maxAnisotropy : 1);
    }
    SetFilters(mipmapped ? textureMode : MODE_WITHOUT_MIPMAPS);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(flags));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(flags));
}

/// Not through `GL_Bind`, with which `r_nobind` would have the changes go into another texture.
void BindToChange(const image_t& image) { GL_BindOnUnit(glState.unit, image.glName); }

}  // namespace

// The registry is emptied first, so R_SetTextureMode finds no images to change and just stores the
// mode. Gamma precedes the standard images, because painting and uploading them read `lightScale`.
void R_StartImages() {
    registry = {};
    standardImages = {};
    R_SetTextureMode(r_textureMode->string);
    RE_ApplyGamma();
    R_MakeStandardImages();
}

void R_FreeAllTextures() {
    if (registry.count > 0 && gl.isLoaded()) {
        gl.DeleteTextures(registry.count, registry.textures.data());
        // Counting down leaves unit 0 selected at the end.
        for (int unit = glConfig.textureUnits - 1; unit >= 0; --unit) {
            GL_SelectTexture(unit);
            gl.BindTexture(GL_TEXTURE_2D, 0);
        }
    }
    // OpenGL may hand out a deleted texture name again, so a record of old bindings could be
    // mistaken for a current one.
    glState.boundTexture = {};
    registry = {};
    standardImages = {};
}

// A view of the table as it is now: images created later are not in a span taken earlier.
std::span<image_t* const> R_AllImages() { return std::span(registry.images).first(registry.count); }

image_t* R_CreateImage(std::string_view name, Picture picture, imageFlags flags, std::string_view fileName) {
    image_t& image = Register(name, fileName, picture, flags);

    // A cinematic's image is created in the middle of drawing.
    const int unitInUse = glState.unit;
    // Read before the new texture is bound, which may happen on this very unit.
    const GLuint textureInUse = glState.boundTexture[unitInUse];
    GL_BindOnUnit(image.textureUnit, image.glName);
    R_UploadImage(picture, 0, 0, image, UploadMode::Create);
    SetSampling(image.flags);
    GL_BindOnUnit(unitInUse, textureInUse);
    return &image;
}

image_t* R_FindImageFile(std::string_view name, imageFlags flags) {
    // Names come from scripts and models, and one that cannot be registered is as good as missing.
    if (name.size() >= MAX_ZXPATH) return nullptr;
    if (image_t* image = FindRegistered(name, flags)) return image;
    // A second try without the extension, so that "a/b.tga" finds an image registered as "a/b".
    if (image_t* image = FindRegistered(Com_PathStripExt(name), flags)) return image;

    const std::optional<ImageFile> file = R_LoadImageFile(name);
    // Nothing is registered for a miss, so the next request for the name tries to load it again.
    if (!file) return nullptr;
    const Picture picture = file->picture.view();
    // Fading happens once, before the upload, and only for images first loaded along with the
    // world. One found in the registry keeps the colours it has.
    if (renderer.worldMapLoading && r_mapGreyScale->value > 0) R_FadeToGrey(picture.pixels, r_mapGreyScale->value);
    return R_CreateImage(name, picture, flags, file->path);
}

void R_UpdateImageRect(Picture picture, int x, int y, image_t* image) {
    if (!image) return;
    BindToChange(*image);
    R_UploadImage(picture, x, y, *image, UploadMode::Update);
}

// `cinematic` indexes the array directly and must be below MAX_CINEMATIC_HANDLES. Once the image
// exists, width and height are ignored.
image_t* R_ScratchImage(int cinematic, int width, int height) {
    image_t*& image = standardImages.scratch[cinematic];
    if (!image) {
        // IMAGE_RGB settles the format, which could not be judged from pixels that are not there
        // yet.
        image = R_CreateImage(Formatted<MAX_ZXPATH>("*scratch%i", cinematic), {{}, width, height},
                              IMAGE_CLAMP | IMAGE_KEEP_SIZE | IMAGE_RGB);
    }
    return image;
}

void R_SetTextureMode(std::string_view name) {
    const TextureMode* mode = FindNamed(textureModeTable, name);
    if (!mode) {
        R_Print("bad texture filter name '%s'\n", name);
        return;
    }
    textureMode = *mode;
    for (const image_t* image : R_AllImages()) {
        if (!(image->flags & IMAGE_MIPMAP)) continue;
        BindToChange(*image);
        SetFilters(textureMode);
    }
}

// Counts level 0 at its uploaded size, without the smaller levels. The sum needs 64 bits: 512
// images of 2048 x 2048 make 2^31 texels, one more than the int returned can hold.
int R_CountUsedTexels(int frame) {
    int64_t texels = 0;
    for (const image_t* image : R_AllImages()) {
        if (image->lastFrameUsed == frame) texels += int64_t{image->uploadWidth} * image->uploadHeight;
    }
    return static_cast<int>(std::min<int64_t>(texels, INT32_MAX));
}

// Every image of the level: creating them, finding them by name, and the ones that the renderer makes itself.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "api/picture.h"
#include "api/renderer_services.h"
#include "renderer/image/image.h"

constexpr int MAX_DRAWIMAGES = 2048;

struct StandardImages {
    image_t* defaultImage = nullptr;
    image_t* white = nullptr;
    image_t* identityLight = nullptr;
    image_t* dlight = nullptr;
    image_t* fog = nullptr;
    std::array<image_t*, MAX_CINEMATIC_HANDLES> scratch{};  // Null until `R_ScratchImage` makes one.
};
inline StandardImages standardImages;

/// Empties the registry, applies gamma and makes the standard images.
void R_StartImages();
void R_FreeAllTextures();

/// In the order of creation.
std::span<image_t* const> R_AllImages();

/// Registers and uploads an image. The upload works in the picture's pixels and may leave them changed; without
/// pixels the texture has no contents yet. A name that is too long and a full registry are drop errors.
image_t* R_CreateImage(std::string_view name, Picture picture, imageFlags flags, std::string_view fileName = {});

/// The image registered under the name, or else loaded from a file of that name with any extension; null if neither,
/// and for a name too long to be registered.
image_t* R_FindImageFile(std::string_view name, imageFlags flags);

/// Replaces a rectangle in every level of the image, if there is one. The pixels may be left changed.
void R_UpdateImageRect(Picture picture, int x, int y, image_t* image);

/// The image that shows a cinematic's frames. On first use it is created at this size, without contents.
image_t* R_ScratchImage(int cinematic, int width, int height);

/// Chooses the filters of all mipmapped images by OpenGL's name for the minifying one.
void R_SetTextureMode(std::string_view name);

/// Of the images that were bound in the given frame.
int R_CountUsedTexels(int frame);

/// "imagelist"
void R_ListImages_f();

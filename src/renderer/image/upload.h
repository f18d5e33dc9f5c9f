// From pixels to the levels of an OpenGL texture: sizing, format, brightness and mipmaps.
#pragma once

#include "api/picture.h"
#include "renderer/image/image.h"

enum class UploadMode {
    Create,  // The picture becomes the whole texture, and settles its size and format.
    Update,  // It replaces the rectangle at (x, y).
};

/// The image must be bound. The picture's pixels serve as working space.
void R_UploadImage(Picture picture, int x, int y, image_t& image, UploadMode mode);

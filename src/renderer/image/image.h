// A texture as the renderer holds it.
#pragma once

#include <cstdint>

#include "base/path.h"
#include "renderer/gl/constants.h"

/// A set of the `IMAGE_` bits. Without a clamp bit an image repeats.
using imageFlags = uint32_t;
constexpr imageFlags IMAGE_MIPMAP = 0x1;
constexpr imageFlags IMAGE_PICMIP = 0x2;  // `r_picmip` reduces it.
constexpr imageFlags IMAGE_CLAMP = 0x4;
constexpr imageFlags IMAGE_BORDER_CLAMP = 0x8;
constexpr imageFlags IMAGE_NO_COMPRESS = 0x10;
constexpr imageFlags IMAGE_NO_LIGHT_SCALE = 0x20;  // Neither gamma nor intensity changes it.
constexpr imageFlags IMAGE_LIGHTMAP = 0x40;
constexpr imageFlags IMAGE_KEEP_SIZE = 0x80;  // Not rounded to powers of two.
constexpr imageFlags IMAGE_RGB = 0x100;
constexpr imageFlags IMAGE_COLOR_SHIFT = 0x200;  // Brightened as the map's lighting is.

struct image_t {
    GamePath name;
    FixedString<MAX_ZXPATH + 8> fileName;  // `name`, or the tail of the file that was found in its place.
    image_t* nextInBucket = nullptr;
    int width = 0;  // As it was given.
    int height = 0;
    int uploadWidth = 0;  // Of its largest level in OpenGL.
    int uploadHeight = 0;
    imageFlags flags = 0;
    GLuint glName = 0;
    int lastFrameUsed = 0;
    GLenum internalFormat = 0;  // 0 until it is chosen.
    int textureUnit = 0;        // On which it was created.
};

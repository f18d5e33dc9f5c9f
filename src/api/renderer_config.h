// What is known of the window and the OpenGL driver. The window code and the renderer fill it in; modules read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/fixed_string.h"
#include "base/limits.h"

enum textureCompression_t : int32_t { TEXCOMP_NONE, TEXCOMP_S3, TEXCOMP_S3TC };

enum glDriverType_t : int32_t {
    GLDRIVER_INSTALLABLE,
    GLDRIVER_STANDALONE,
    GLDRIVER_SPLIT_UNITS,  // Each texture unit has its own memory, so two textures of one unit cannot be combined.
};

/// Classes of adapter that need special treatment.
enum glHardwareType_t : int32_t {
    GLHARDWARE_GENERIC = 0,
    GLHARDWARE_SMALL_TEXTURES = 3,
    GLHARDWARE_NO_LIGHTMAPS = 4,
};

struct glDriverConfig_t {
    FixedString<MAX_STRING_CHARS> rendererString;
    FixedString<MAX_STRING_CHARS> vendorString;
    FixedString<MAX_STRING_CHARS> versionString;
    FixedString<BIG_INFO_STRING> extensionsString;  // Cut to fit.
    int32_t maxTextureSize = 0;
    int32_t textureUnits = 0;
    int32_t colorBits = 0;
    int32_t depthBits = 0;
    int32_t stencilBits = 0;
    glDriverType_t driverType = GLDRIVER_INSTALLABLE;
    glHardwareType_t hardwareType = GLHARDWARE_GENERIC;
    int32_t deviceSupportsGamma = 0;
    textureCompression_t textureCompression = TEXCOMP_NONE;
    int32_t textureEnvAddAvailable = 0;
    int32_t vidWidth = 0;  // Of the drawing surface; 0 while there is no window.
    int32_t vidHeight = 0;
    float windowAspect = 0;
    int32_t displayFrequency = 0;  // Hz; 0 when unknown.
    int32_t isFullscreen = 0;
    int32_t stereoEnabled = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(glDriverConfig_t) == 11332 && offsetof(glDriverConfig_t, maxTextureSize) == 11264);
static_assert(offsetof(glDriverConfig_t, deviceSupportsGamma) == 11292 &&
              offsetof(glDriverConfig_t, vidWidth) == 11304);

/// What the display shows for each value of one colour channel.
using GammaRamp = std::array<uint8_t, 256>;

// The window and the OpenGL driver behind it: what it offers, and starting and stopping it.
// These records outlive a level, as the window does.
#pragma once

#include <string_view>

#include "api/renderer_config.h"
#include "renderer/gl/constants.h"

inline glDriverConfig_t glConfig;

struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
};

/// What the renderer knows beyond the record that modules see.
struct GLDriverDetails {
    int version = 0;  // 14 for "1.4".
    GLenum clampMode = GL_CLAMP;
    int maxAnisotropy = 0;  // 0 while anisotropic filtering is not used.
    PixelSize windowSize;
    PixelSize captureSize;  // The drawing size before supersampling.

    bool programsReady = false;
    bool framebufferInUse = false;  // Gamma is then applied by a program at the end of the frame.
};
inline GLDriverDetails glDriver;

/// Opens the window, loads the driver and settles the drawing size.
void GL_OpenWindow();

/// Looks up the entry points, and finds out what the driver offers. Fatal when it lacks the core of OpenGL.
void GL_LoadDriver();

/// Decides whether gamma is corrected after drawing, by the display or by a program.
void GL_ChooseGammaMethod();

/// Closes the window and forgets all about it.
void GL_CloseWindow(bool unloadDriver);

/// Fills in the driver's strings, and loads the extensions that it has and the user allows.
void GL_InitExtensions();

/// Whether a word of the driver's extension string ends with `name`, ignoring case.
bool GL_HasExtension(std::string_view name);

/// The whole extension string, which `glConfig` may have had to cut.
std::string_view GL_ExtensionString();

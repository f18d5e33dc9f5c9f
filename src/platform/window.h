// The game window with its OpenGL context. The headless build draws into an offscreen surface instead.
#pragma once

#include <optional>
#include <string_view>

#include "api/renderer_config.h"
#include "base/function.h"

/// The drawing surface that a video mode stands for.
struct VideoMode {
    int width = 0;
    int height = 0;
    float aspect = 0;
};

/// What the window and the input devices ask of the client, the renderer and the sound system.
struct WindowHooks {
    /// With `useText`, a `modeText` that is not empty replaces `mode`. The desktop's size is 0 when unknown.
    /// No window opens without this hook.
    Hook<std::optional<VideoMode>(int mode, std::string_view modeText, int desktopWidth, int desktopHeight,
                                  bool useText)>
        lookUpVideoMode;
    Hook<int()> keyCaptureMask;
    Hook<void()> releaseAllKeys;
    /// Makes the renderer set its gamma ramp again.
    Hook<void()> applyGamma;
    Hook<bool()> isRendererUsingFramebuffer;
    Hook<bool()> isCapturingVideo;
    /// The window became, or stopped being, the active one.
    Hook<void()> activationChanged;
};
inline WindowHooks windowHooks;

/// Registers the variables of "platform/window/variables.h", which lets their latched values take effect.
/// Call it before `GLW_StartOpenGL`.
void GLW_RegisterVariables();

/// Opens the window, makes its context current, starts the input devices and describes the result in `config`.
/// Fatal when no driver and no mode works.
void GLW_StartOpenGL(glDriverConfig_t& config);

/// Does nothing when no window is open.
void GLW_StopOpenGL(bool unloadDriver);

/// Shows the frame that was drawn.
void GLimp_EndFrame();

/// Null when the driver has no such function.
void* GLW_GetProcAddress(const char* name);

/// Sets `deviceSupportsGamma`, and saves the desktop's ramp in order to give it back.
void GLW_ProbeGamma(glDriverConfig_t& config);

/// Acts only while the window is the active one.
void GLW_SetGammaRamp(const GammaRamp& red, const GammaRamp& green, const GammaRamp& blue);

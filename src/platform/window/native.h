// What each system supplies beneath the starting and stopping of "platform/window.h".
#pragma once

#include <string_view>

#include "api/renderer_config.h"
#include "platform/window/video_mode.h"

constexpr std::string_view SYSTEM_GL_DRIVER = "opengl32";

/// Loads the driver's library, unless it is loaded, and binds the calls that make contexts.
bool GLW_BindDriver(std::string_view name);
void GLW_UnbindDriver(bool unload);
bool GLW_IsDriverBound();

/// Unless it fails, leaves a window with a current context, described in `config`.
ModeResult GLW_SetVideoMode(const ModeRequest& request, glDriverConfig_t& config);

/// Takes down as much of the context, the window and the display mode as exists.
void GLW_CloseWindow();

void GLW_ShowWindow();

/// False when the driver cannot change the swap interval; `GLW_SetSwapInterval` then does nothing.
bool GLW_BindSwapControl();
void GLW_SetSwapInterval(int interval);
bool GLW_SwapBuffers();

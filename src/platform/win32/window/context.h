// The game window's pixel format and OpenGL context.
#pragma once

#include "api/renderer_config.h"

/// Makes a context current on the window, unless it has one, and writes its format into `config`.
bool GLW_CreateContext(int colorBits, bool fullscreen, glDriverConfig_t& config);

/// Releases as much as was made. A window keeps its first format for life, so it must go too.
void GLW_DestroyContext();

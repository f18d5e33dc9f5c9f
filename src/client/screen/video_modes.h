// The window sizes that `r_mode` chooses from.
#pragma once

#include "platform/window.h"

/// See `WindowHooks::lookUpVideoMode`. None for a number that is no mode.
std::optional<VideoMode> CL_LookupVideoMode(int mode, std::string_view modeText, int desktopWidth, int desktopHeight,
                                            bool useText);

/// "modelist".
void CL_ModeList_f();

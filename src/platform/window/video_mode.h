// Asking for a video mode, and what to try when it cannot be had.
#pragma once

#include <optional>
#include <string_view>

#include "base/function.h"
#include "platform/window.h"

struct ModeRequest {
    int mode = 0;
    std::string_view fullscreenMode;  // Replaces `mode` in fullscreen unless it is empty.
    int colorBits = 0;                // 0 for the desktop's.
    bool fullscreen = false;
};

enum class ModeResult { Ok, WindowedInstead, Failed };

/// The surface that `request` stands for on a monitor of that size, which it also prints; none for an unknown mode.
std::optional<VideoMode> GLW_ResolveMode(const ModeRequest& request, int monitorWidth, int monitorHeight);

/// Tries `request`, and after any trouble the mode that every display has. False when no window came of it.
bool GLW_SetModeOrSafeMode(const ModeRequest& request, FunctionRef<ModeResult(const ModeRequest&)> setMode);

/// Whether the user should confirm `request` on a desktop of that colour depth.
bool GLW_IsDoubtfulDepth(const ModeRequest& request, int desktopBits);

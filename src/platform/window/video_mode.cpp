/*
 * Resolves mode requests to sizes and falls back to one fixed mode when a request goes wrong. The
 * system's code does the actual switching through the `setMode` callback, and the sizes come from
 * `windowHooks`, which must be filled in first.
 */
#include "platform/window/video_mode.h"

#include "core/print.h"

namespace {

constexpr ModeRequest SAFE_MODE{.mode = 3, .colorBits = 16, .fullscreen = true};

bool IsSafeMode(const ModeRequest& request) {
    return request.mode == SAFE_MODE.mode && request.colorBits == SAFE_MODE.colorBits && request.fullscreen;
}

}  // namespace

std::optional<VideoMode> GLW_ResolveMode(const ModeRequest& request, int monitorWidth, int monitorHeight) {
    Com_Print("...setting mode %d:", request.mode);
    const auto mode = windowHooks.lookUpVideoMode(request.mode, request.fullscreenMode, monitorWidth, monitorHeight,
                                                  request.fullscreen);
    if (mode) {
        Com_Print(" %d %d %s\n", mode->width, mode->height, request.fullscreen ? "FS" : "W");
    } else {
        Com_Print(" invalid mode\n");
    }
    return mode;
}

bool GLW_SetModeOrSafeMode(const ModeRequest& request, FunctionRef<ModeResult(const ModeRequest&)> setMode) {
    const auto attempt = [&](const ModeRequest& tried) {
        const ModeResult result = setMode(tried);
        if (result == ModeResult::WindowedInstead) Com_Print("...WARNING: fullscreen unavailable in this mode\n");
        if (result == ModeResult::Failed) Com_Print("...WARNING: could not set the given mode (%d)\n", tried.mode);
        return result;
    };
    ModeResult result = attempt(request);
    // A window in place of fullscreen also counts as trouble and leads to a second attempt. The
    // last attempt decides: if the safe mode too ends up windowed, the result is still true.
    if (result != ModeResult::Ok && !IsSafeMode(request)) result = attempt(SAFE_MODE);
    return result != ModeResult::Failed;
}

bool GLW_IsDoubtfulDepth(const ModeRequest& request, int desktopBits) {
    // Desktops of 15, 16 or 32 bits raise no doubt. At 24 or 8 bits, a request for the desktop's
    // own depth does, and so does a windowed one for 15 bits or more.
    if (desktopBits >= 15 && desktopBits != 24) return false;
    return request.colorBits == 0 || (!request.fullscreen && request.colorBits >= 15);
}

/*
 * Switches the current monitor between the desktop's mode and a fullscreen one, and remembers both
 * so that either can be brought back. A request is compared with the mode in force, then tried as
 * it stands, then replaced by a larger listed mode. `desktopMode` must be recorded before the
 * first switch, because a request without a size falls back on it. `activeMode` survives a return
 * to the desktop, which lets the game's mode be applied again later.
 */
#include "platform/win32/window/display_mode.h"

#include "core/print.h"
#include "platform/win32/window/monitor.h"
#include "platform/window/variables.h"

namespace {

constexpr DWORD MIN_COLOR_BITS = 15;

struct FailureReason {
    LONG code;
    const char* text;
};

// Each text ends its own line, so the callers print a reason without adding a newline.
constexpr FailureReason FAILURE_REASONS[]{
    {DISP_CHANGE_RESTART, "restart required\n"}, {DISP_CHANGE_BADPARAM, "bad param\n"},
    {DISP_CHANGE_BADFLAGS, "bad flags\n"},       {DISP_CHANGE_NOTUPDATED, "not updated\n"},
    {DISP_CHANGE_BADMODE, "bad mode\n"},         {DISP_CHANGE_FAILED, "DISP_CHANGE_FAILED\n"},
};

bool inFullscreenMode = false;
DEVMODEA activeMode{};
std::optional<DEVMODEA> desktopMode;

std::string_view ReasonFor(LONG code) {
    for (const FailureReason& reason : FAILURE_REASONS) {
        if (reason.code == code) return reason.text;
    }
    return Com_FormatTemp("unknown error %d\n", code);
}

// The empty result marks the end of the list, which is what stops the loop in `NextHigherMode`.
std::optional<DEVMODEA> ListedMode(DWORD index) {
    DEVMODEA mode{.dmSize = sizeof(mode)};
    return EnumDisplaySettingsA(GLW_Monitor().device(), index, &mode) ? std::optional(mode) : std::nullopt;
}

// Zero depth or frequency in `wanted` accepts whatever the display has, but the size must match
// exactly. A request of 0 by 0 therefore never matches a real mode and goes on to the desktop
// fallback.
bool Satisfies(const DEVMODEA& mode, const DEVMODEA& wanted) {
    const auto matches = [](DWORD value, DWORD asked) { return asked == 0 || value == asked; };
    return (mode.dmFields & DM_DISPLAYFREQUENCY) && mode.dmPelsWidth == wanted.dmPelsWidth &&
           mode.dmPelsHeight == wanted.dmPelsHeight && matches(mode.dmBitsPerPel, wanted.dmBitsPerPel) &&
           matches(mode.dmDisplayFrequency, wanted.dmDisplayFrequency);
}

/// A request without a size stands for the desktop's mode.
LONG GLW_ChangeDisplaySettings(DEVMODEA wanted) {
    const auto current = GLW_CurrentDisplayMode();
    if (!current) return DISP_CHANGE_FAILED;
    if (Satisfies(*current, wanted)) {
        activeMode = *current;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (wanted.dmPelsWidth == 0 && wanted.dmPelsHeight == 0 && desktopMode) wanted = *desktopMode;
    // CDS_FULLSCREEN makes the change temporary and leaves the stored settings alone, so
    // `GLW_RestoreDesktopMode` can return to them by passing no mode.
    const LONG result = ChangeDisplaySettingsExA(GLW_Monitor().device(), &wanted, nullptr, CDS_FULLSCREEN, nullptr);
    if (result == DISP_CHANGE_SUCCESSFUL) activeMode = wanted;
    return result;
}

DEVMODEA WantedMode(const VideoMode& size, int colorBits) {
    DEVMODEA mode{.dmSize = sizeof(mode), .dmFields = DM_PELSWIDTH | DM_PELSHEIGHT};
    mode.dmPelsWidth = size.width;
    mode.dmPelsHeight = size.height;
    mode.dmDisplayFrequency = windowVars.displayRefresh->integer;
    if (mode.dmDisplayFrequency != 0) mode.dmFields |= DM_DISPLAYFREQUENCY;
    mode.dmBitsPerPel = colorBits;
    if (colorBits != 0) {
        mode.dmFields |= DM_BITSPERPEL;
        Com_Print("...using colorsbits of %d\n", colorBits);
    } else {
        Com_Print("...using desktop display depth of %d\n", GLW_Monitor().colorBits);
    }
    return mode;
}

// Takes the first fit in the driver's order, which need not be the closest. For 1000x700, a listed
// 1024x768 will do, but 1280x600 is too low.
std::optional<DEVMODEA> NextHigherMode(const DEVMODEA& wanted) {
    for (DWORD index = 0; const auto mode = ListedMode(index); ++index) {
        if (mode->dmPelsWidth >= wanted.dmPelsWidth && mode->dmPelsHeight >= wanted.dmPelsHeight &&
            mode->dmBitsPerPel >= MIN_COLOR_BITS) {
            return mode;
        }
    }
    return std::nullopt;
}

bool SwitchToThatOrHigher(const DEVMODEA& wanted) {
    Com_Print("...calling CDS: ");
    LONG result = GLW_ChangeDisplaySettings(wanted);
    if (result == DISP_CHANGE_SUCCESSFUL) {
        Com_Print("ok\n");
        return true;
    }
    Com_Print("failed, %s...trying next higher resolution:", ReasonFor(result));
    // Without a higher mode `result` keeps the first failure, and that reason is printed again
    // below.
    if (const auto higher = NextHigherMode(wanted)) result = GLW_ChangeDisplaySettings(*higher);
    if (result == DISP_CHANGE_SUCCESSFUL) {
        Com_Print(" ok\n");
        return true;
    }
    Com_Print(" failed, %s", ReasonFor(result));
    return false;
}

}  // namespace

std::optional<DEVMODEA> GLW_CurrentDisplayMode() { return ListedMode(ENUM_CURRENT_SETTINGS); }

void GLW_SaveDesktopModeOnce() {
    if (!desktopMode) GLW_RestoreDesktopMode();
}

bool GLW_EnterFullscreenMode(const VideoMode& size, int colorBits) {
    const DEVMODEA wanted = WantedMode(size, colorBits);
    // The flag goes up before the switch is tried, because `GLW_LeaveFullscreenMode` does nothing
    // while it is down. After a failure that call restores the desktop and clears the flag, which
    // then becomes the answer.
    if (std::exchange(inFullscreenMode, true)) {
        Com_Print("...already fullscreen, avoiding redundant CDS\n");
    } else if (!SwitchToThatOrHigher(wanted)) {
        GLW_LeaveFullscreenMode();
    }
    return inFullscreenMode;
}

void GLW_LeaveFullscreenMode() {
    if (!std::exchange(inFullscreenMode, false)) return;
    Com_Print("...restoring display settings\n");
    GLW_RestoreDesktopMode();
}

void GLW_RestoreDesktopMode() {
    ChangeDisplaySettingsExA(GLW_Monitor().device(), nullptr, nullptr, 0, nullptr);
    desktopMode = GLW_CurrentDisplayMode();
}

void GLW_ReapplyDisplayMode() { GLW_ChangeDisplaySettings(activeMode); }

/*
 * Turns a mode number into a window size with its aspect ratio, and prints the numbers to choose
 * from. Numbers from 0 up index one table that both functions read; two negative ones stand for
 * the custom variables and the desktop's size.
 */
#include "client/screen/video_modes.h"

#include "base/number.h"
#include "core/cvar.h"
#include "core/print.h"

namespace {

constexpr int DESKTOP_MODE = -2;
constexpr int CUSTOM_MODE = -1;

struct ListedMode {
    int width;
    int height;
    std::string_view remark = "";
};

// A mode's number is its position here, so an entry inserted before the end renumbers all that
// follow it.
constexpr ListedMode MODES[] = {
    {320, 240},
    {400, 300},
    {512, 384},
    {640, 480},
    {800, 600},
    {960, 720},
    {1024, 768},
    {1152, 864},
    {1280, 1024, " (5:4)"},
    {1600, 1200},
    {2048, 1536},
    {856, 480, " (wide)"},
    {1280, 960},
    {1280, 720},
    {1280, 800, " (16:10)"},
    {1366, 768},
    {1440, 900, " (16:10)"},
    {1600, 900},
    {1680, 1050, " (16:10)"},
    {1920, 1080},
    {1920, 1200, " (16:10)"},
    {2560, 1080, " (21:9)"},
    {3440, 1440, " (21:9)"},
    {3840, 2160},
    {4096, 2160, " (4K)"},
};

VideoMode ModeOf(int width, int height, float pixelAspect = 1) {
    // 1280x1024 with square pixels gives 1.25; a pixelAspect of 2 would halve that.
    return {width, height, static_cast<float>(width) / (static_cast<float>(height) * pixelAspect)};
}

}  // namespace

std::optional<VideoMode> CL_LookupVideoMode(int mode, std::string_view modeText, int desktopWidth, int desktopHeight,
                                            bool useText) {
    if (useText && !modeText.empty()) mode = ParseInt(modeText);
    // Listed modes return before r_customPixelAspect is read, so it has no effect on them.
    if (IsIndex(mode, std::ssize(MODES))) return ModeOf(MODES[mode].width, MODES[mode].height);

    const float pixelAspect = Cvar_FloatByName("r_customPixelAspect");
    if (mode == CUSTOM_MODE)
        return ModeOf(Cvar_IntByName("r_customWidth"), Cvar_IntByName("r_customHeight"), pixelAspect);
    if (mode != DESKTOP_MODE) return std::nullopt;
    // A desktop size with a zero in it falls back to 640x480 with square pixels.
    return desktopWidth != 0 && desktopHeight != 0 ? ModeOf(desktopWidth, desktopHeight, pixelAspect)
                                                   : ModeOf(640, 480);
}

void CL_ModeList_f() {
    Com_Print("\n");
    for (int number = 0; const ListedMode& mode : MODES) {
        Com_Print("Mode %2i: %ix%i%s\n", number++, mode.width, mode.height, mode.remark);
    }
    Com_Print("\n");
}

/*
 * Collects requests for screenshots and video frames and carries them out later. The console
 * command and `RE_CaptureVideoFrame` only fill in `backEnd.capture`; `RB_ServeCaptures` then takes
 * that record and calls the writers. There is one slot per file format, so shots in different
 * formats can wait side by side.
 */
#include "renderer/backend/capture/request.h"

#include <utility>

#include "base/text.h"
#include "renderer/backend/capture/writers.h"
#include "renderer/backend/state.h"
#include "renderer/gl/driver.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/world/world.h"

namespace {

constexpr int LAST_NAME_SUFFIX = 999;

// `request` points to the member of `captureRequest_t` that holds this format's path, so asking
// and serving share one table.
struct ShotFormat {
    std::string_view command;
    std::string_view extension;
    CaptureFlags flag;
    ShotRequest captureRequest_t::*request;
    bool (*write)(PixelSize size, std::string_view path);
};

// Level shots have no command of their own and are asked for by an argument. Their row is here so
// that `RB_ServeCaptures` writes them along with the others.
constexpr ShotFormat SHOT_FORMATS[] = {
    {"screenshot", "tga", CAPTURE_TGA, &captureRequest_t::tga, R_WriteShotTGA},
    {"screenshotJPEG", "jpg", CAPTURE_JPG, &captureRequest_t::jpg, R_WriteShotJPG},
    {"screenshotBMP", "bmp", CAPTURE_BMP, &captureRequest_t::bmp, R_WriteShotBMP},
    {"", "tga", CAPTURE_LEVEL_SHOT, &captureRequest_t::levelShot, R_WriteLevelShot},
};

const ShotFormat& FormatOf(std::string_view command) {
    for (const ShotFormat& format : SHOT_FORMATS) {
        if (EqualsNoCase(format.command, command)) return format;
    }
    // An unknown command is treated as the first row, TGA.
    return SHOT_FORMATS[0];
}

template <typename... Args>
ShotPath PathOf(FormatString<Args...> format, const Args&... args) {
    return Formatted<sizeof(ShotPath)>(format, args...);
}

ShotPath AutomaticPath(std::string_view extension) {
    const CalendarTime now = engine.WallClock();
    // The clock counts years from 1900 and months from 0, so 124 and 0 become 2024 and 01.
    const ShotPath stem = PathOf("screenshots/shot-%04d%02d%02d-%02d%02d%02d", now.yearsSince1900 + 1900, now.month + 1,
                                 now.dayOfMonth, now.hour, now.minute, now.second);
    ShotPath path = PathOf("%s.%s", stem, extension);
    // The plain name is tried first, then `-1`, `-2` and so on, for shots taken within the same
    // second. The search stops at the last suffix in any case.
    for (int suffix = 1; suffix <= LAST_NAME_SUFFIX && engine.HomeFileExists(path); ++suffix) {
        path = PathOf("%s-%d.%s", stem, suffix, extension);
    }
    return path;
}

void RequestLevelShot() {
    const bspWorld_t* world = R_World();
    // Without a world there is no name for the file, and the request is silently ignored.
    if (!world) return;
    backEnd.capture.flags |= CAPTURE_LEVEL_SHOT;
    backEnd.capture.levelShot = {PathOf("levelshots/%s.tga", world->baseName)};
}

void RequestShot(const ShotFormat& format, std::string_view argument) {
    captureRequest_t& capture = backEnd.capture;
    // The first request of a format stands until it is served; a later one is dropped.
    if (capture.flags & format.flag) return;
    capture.flags |= format.flag;

    ShotRequest& request = capture.*format.request;
    if (argument == "silent") {
        request = {AutomaticPath(format.extension), true};
    } else if (argument == "clipboard" && format.flag == CAPTURE_BMP) {
        // The path stays empty, so no file is written and the picture goes only to the clipboard.
        // With other formats `clipboard` is an ordinary file name.
        capture.flags |= CAPTURE_CLIPBOARD;
    } else if (engine.CmdArgc() == 2) {
        request = {PathOf("screenshots/%s.%s", argument, format.extension)};
    } else {
        request = {AutomaticPath(format.extension)};
    }
}

}  // namespace

void R_Screenshot_f() {
    // A minimized window has no picture to read, so a framebuffer object has to hold it.
    if (engine.IsWindowMinimized() && !glDriver.framebufferInUse) {
        R_PrintWarning("WARNING: unable to take screenshot when minimized because FBO is not available/enabled.\n");
        return;
    }
    const std::string_view argument = engine.CmdArgv(1);
    argument == "levelshot" ? RequestLevelShot() : RequestShot(FormatOf(engine.CmdArgv(0)), argument);
}

void RE_CaptureVideoFrame(int width, int height, MutableBytes captureBuffer, MutableBytes encodeBuffer,
                          bool motionJpeg) {
    if (!renderer.registered) return;
    // Nothing is captured yet: the buffers wait in the request until `RB_ServeCaptures` passes
    // them on. A second call before then replaces the first.
    backEnd.capture.flags |= CAPTURE_VIDEO;
    backEnd.capture.video = {width, height, captureBuffer, encodeBuffer, motionJpeg};
}

void RB_ServeCaptures() {
    // Emptying the record before any writing means that each request is served once and new ones
    // can be made again.
    const captureRequest_t capture = std::exchange(backEnd.capture, {});
    for (const ShotFormat& format : SHOT_FORMATS) {
        const auto& [path, silent] = capture.*format.request;
        // An empty path means that nothing was asked for in this format. The message needs a
        // successful write and a request that is not silent.
        if (!path.empty() && format.write(glDriver.captureSize, path) && !silent) R_Print("Wrote %s\n", path);
    }
    if (capture.flags & CAPTURE_CLIPBOARD) R_CopyShotToClipboard(glDriver.captureSize);
    if (capture.flags & CAPTURE_VIDEO) R_WriteVideoFrame(capture.video);
}

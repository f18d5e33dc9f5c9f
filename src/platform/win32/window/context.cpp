/*
 * Gives the game window an OpenGL context: gets its device context, sets a pixel format, then
 * creates a rendering context and makes it current. The steps need that order, and
 * GLW_DestroyContext lets go in the reverse one. `device` and `context` hold what has been
 * acquired, and what a failed attempt got stays there until GLW_DestroyContext. The window must
 * exist and the functions in `wgl` must be loaded beforehand.
 */
#include "platform/win32/window/context.h"

#include <vector>

#include "core/print.h"
#include "platform/win32/window/driver.h"
#include "platform/win32/window/game_window.h"
#include "platform/window/native.h"
#include "platform/window/pixel_format.h"

namespace {

// ListFormats copies dwFlags into PixelFormat unchanged, so the engine's own flags must use the
// same bits as Windows.
static_assert(PIXELS_DOUBLE_BUFFER == PFD_DOUBLEBUFFER && PIXELS_STEREO == PFD_STEREO &&
              PIXELS_DRAW_TO_WINDOW == PFD_DRAW_TO_WINDOW && PIXELS_OPENGL == PFD_SUPPORT_OPENGL &&
              PIXELS_GENERIC == PFD_GENERIC_FORMAT && PIXELS_GENERIC_ACCELERATED == PFD_GENERIC_ACCELERATED &&
              PIXELS_COMPOSITION == PFD_SUPPORT_COMPOSITION);

HDC device = nullptr;
HGLRC context = nullptr;

/// Finishes a line that announced an attempt.
bool Report(bool succeeded) {
    Com_PrintText(succeeded ? "succeeded\n" : "failed\n");
    return succeeded;
}

const char* Outcome(bool succeeded) { return succeeded ? "success" : "failed"; }

PIXELFORMATDESCRIPTOR Describe(int number) {
    PIXELFORMATDESCRIPTOR description{};
    DescribePixelFormat(device, number, sizeof(description), &description);
    return description;
}

std::vector<PixelFormat> ListFormats() {
    // With no descriptor to fill, the call just returns the highest format number. A failure gives
    // 0, and so an empty list.
    std::vector<PixelFormat> formats(std::max(DescribePixelFormat(device, 1, 0, nullptr), 0));
    for (int number = 1; PixelFormat & format : formats) {
        const PIXELFORMATDESCRIPTOR described = Describe(number++);
        format = {described.dwFlags, described.cColorBits, described.cDepthBits, described.cStencilBits,
                  described.iPixelType == PFD_TYPE_RGBA};
    }
    return formats;
}

/// Gives the window the closest format and returns it.
std::optional<PixelFormat> GLW_ChoosePFD(const PixelFormat& wanted) {
    Com_Print("...GLW_ChoosePFD( %d, %d, %d )\n", wanted.colorBits, wanted.depthBits, wanted.stencilBits);
    const std::vector<PixelFormat> formats = ListFormats();
    Com_Print("...%d PFDs found\n", formats.size());
    const auto number = GLW_PickPixelFormat(formats, wanted);
    if (!number) return std::nullopt;

    Com_Print("...PIXELFORMAT %d selected\n", *number);
    const PIXELFORMATDESCRIPTOR description = Describe(*number);
    // Windows numbers the formats from 1 and the vector from 0: number 7 is formats[6].
    if (SetPixelFormat(device, *number, &description)) return formats[*number - 1];
    Com_Print("...SetPixelFormat failed\n");
    return std::nullopt;
}

std::optional<PixelFormat> ChooseThatOrPlainer(const PixelFormat& wanted) {
    // Windows lets a window's pixel format be set only once, so the plainer wish is tried only
    // after the first has set none.
    if (const auto chosen = GLW_ChoosePFD(wanted)) return chosen;
    // There may be nothing plainer to ask for, and then the first failure is final.
    const auto plainer = GLW_PlainerPixelFormat(wanted, GetDeviceCaps(device, BITSPIXEL));
    const auto chosen = plainer ? GLW_ChoosePFD(*plainer) : std::nullopt;
    if (!chosen) Com_Print("...failed to find an appropriate PIXELFORMAT\n");
    return chosen;
}

bool MakeContext() {
    Com_Print("...creating GL context: ");
    // Windows requires the device context to have its pixel format set by now.
    context = wgl.wglCreateContext(device);
    if (!Report(context != nullptr)) return false;
    Com_Print("...making context current: ");
    return Report(wgl.wglMakeCurrent(device, context));
}

}  // namespace

bool GLW_CreateContext(int colorBits, bool fullscreen, glDriverConfig_t& config) {
    Com_Print("Initializing OpenGL driver\n");
    // An existing context is kept, and `config` is left as the caller passed it.
    if (context) return true;
    Com_Print("...getting DC: ");
    device = GetDC(GameWindow());
    if (!Report(device != nullptr)) return false;

    const PixelFormat wanted = GLW_WantedPixelFormat(colorBits, fullscreen);
    const auto chosen = ChooseThatOrPlainer(wanted);
    if (!chosen) return false;
    if (!MakeContext()) {
        Com_Print("^3...failed hard\n");
        return false;
    }
    // The closest format may lack stereo, so it counts as enabled only when it was both wanted and
    // obtained. The sizes below likewise report what the chosen format has, not what was asked
    // for.
    config.stereoEnabled = wanted.has(PIXELS_STEREO) && chosen->has(PIXELS_STEREO);
    if (wanted.has(PIXELS_STEREO) && !config.stereoEnabled) Com_Print("...failed to select stereo pixel format\n");
    config.colorBits = chosen->colorBits;
    config.depthBits = chosen->depthBits;
    config.stencilBits = chosen->stencilBits;
    return true;
}

void GLW_DestroyContext() {
    // The context is made no longer current, then deleted, and only then is the device context
    // under it released. std::exchange clears each handle, so a second call finds nothing to do,
    // and GLW_CreateContext can start anew.
    if (context) {
        Com_Print("...wglMakeCurrent( NULL, NULL ): %s\n", Outcome(wgl.wglMakeCurrent(nullptr, nullptr)));
        Com_Print("...deleting GL context: %s\n", Outcome(wgl.wglDeleteContext(std::exchange(context, nullptr))));
    }
    if (device) Com_Print("...releasing DC: %s\n", Outcome(ReleaseDC(GameWindow(), std::exchange(device, nullptr))));
}

// Uses the device context that GLW_CreateContext obtained, so it belongs between that call and
// GLW_DestroyContext.
bool GLW_SwapBuffers() { return SwapBuffers(device); }

// An offscreen surface in the window's place, so that the whole client runs without a display.

#include "platform/window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>

#include "core/print.h"
#include "platform/window/native.h"
#include "platform/window/pixel_format.h"

namespace {

// Stands in for a request that gives 0 colour bits.
constexpr int DESKTOP_COLOR_BITS = 32;

// Doubles as the record of whether a driver is bound: it is set only after EGL has started, and
// `EGL_NO_DISPLAY` means none.
EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;

// Gives 0 when the query fails, since EGL then leaves `value` alone.
int Attribute(EGLConfig format, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, format, name, &value);
    return value;
}

// The sizes given to EGL are minimums, so deeper formats come back too. The loop takes the first
// with exactly 8 red bits: of 10, 10 and 8, it is the third. None when the driver has no such
// format.
std::optional<EGLConfig> ChooseFormat(const PixelFormat& wanted) {
    const std::array<EGLint, 13> attributes{
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,  EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,     EGL_RED_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE,   wanted.depthBits, EGL_STENCIL_SIZE,    wanted.stencilBits, EGL_NONE};
    std::array<EGLConfig, 256> formats{};
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes.data(), formats.data(), formats.size(), &count)) return std::nullopt;
    // Deeper colours sort first, but a desktop has 8 bits a channel.
    for (const EGLConfig format : std::span(formats).first(count)) {
        if (Attribute(format, EGL_RED_SIZE) == 8) return format;
    }
    return std::nullopt;
}

// A failure can leave a surface or context in the globals. `GLW_CloseWindow`, which
// `GLW_SetVideoMode` calls first, releases them on the next attempt.
bool CreateSurface(EGLConfig format, const VideoMode& mode) {
    const std::array<EGLint, 5> size{EGL_WIDTH, mode.width, EGL_HEIGHT, mode.height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, format, size.data());
    if (surface == EGL_NO_SURFACE) return false;
    context = eglCreateContext(display, format, EGL_NO_CONTEXT, nullptr);
    return context != EGL_NO_CONTEXT && eglMakeCurrent(display, surface, surface, context);
}

}  // namespace

bool GLW_BindDriver(std::string_view name) {
    if (name != SYSTEM_GL_DRIVER) return false;
    // Never terminated: Mesa would unload its driver and leave the leak checker with the driver's caches.
    const EGLDisplay opened = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // `display` is set only after both steps succeed, so a failed bind does not count as bound.
    if (!eglInitialize(opened, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return false;
    display = opened;
    return true;
}

// Only forgets the display, which EGL keeps initialized, so a later bind may open it again. Close
// the window first: its context and surface are destroyed through this handle.
void GLW_UnbindDriver(bool) { display = EGL_NO_DISPLAY; }

bool GLW_IsDriverBound() { return display != EGL_NO_DISPLAY; }

void* GLW_GetProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// The old surface goes first, so after a failure there is neither the old one nor a usable new
// one. `config` is written only on success.
ModeResult GLW_SetVideoMode(const ModeRequest& request, glDriverConfig_t& config) {
    GLW_CloseWindow();
    const auto mode = GLW_ResolveMode(request, 0, 0);
    const int colorBits = request.colorBits != 0 ? request.colorBits : DESKTOP_COLOR_BITS;
    const auto format = ChooseFormat(GLW_WantedPixelFormat(colorBits, request.fullscreen));
    if (!mode || !format || !CreateSurface(*format, *mode)) return ModeResult::Failed;

    Com_Print("...created offscreen surface (%dx%d)\n", mode->width, mode->height);
    config.vidWidth = mode->width;
    config.vidHeight = mode->height;
    config.windowAspect = mode->aspect;
    // These are the sizes of the chosen format, which may exceed what was asked for. The buffer
    // size is the sum of the colour channels: four channels of 8 bits give 32.
    config.colorBits = Attribute(*format, EGL_BUFFER_SIZE);
    config.depthBits = Attribute(*format, EGL_DEPTH_SIZE);
    config.stencilBits = Attribute(*format, EGL_STENCIL_SIZE);
    config.displayFrequency = 0;
    config.isFullscreen = false;
    config.stereoEnabled = false;
    return ModeResult::Ok;
}

void GLW_CloseWindow() {
    // EGL puts off destroying a context or surface that is still current, so both are released
    // from the thread first. The exchanges make a second call harmless.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, std::exchange(context, EGL_NO_CONTEXT));
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, std::exchange(surface, EGL_NO_SURFACE));
}

// EGL defines a swap on an offscreen buffer as having no effect.
bool GLW_SwapBuffers() { return eglSwapBuffers(display, surface); }

// Nothing is shown, so there is no refresh to wait for and no ramp to load.
void GLW_ShowWindow() {}
bool GLW_BindSwapControl() { return false; }
void GLW_SetSwapInterval(int) {}
void GLW_ProbeGamma(glDriverConfig_t& config) { config.deviceSupportsGamma = false; }
void GLW_SetGammaRamp(const GammaRamp&, const GammaRamp&, const GammaRamp&) {}

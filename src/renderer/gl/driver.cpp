/*
 * Brings the window and the driver up and down, and settles how large a picture is drawn. Opening
 * has a fixed order, window, entry points and extensions, then sizes, because each step reads what
 * the one before left in `glConfig`, `glDriver` or `gl`. Gamma is decided separately and depends
 * on `framebufferInUse` being settled. Closing puts both records back to their defaults.
 */
#include "renderer/gl/driver.h"

#include <algorithm>

#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

constexpr int LARGEST_TEXTURE_SIZE = 2048;
constexpr int SUPERSAMPLE_FACTOR = 2;

/// Programs can sample more units than the fixed pipeline combines.
void CountTextureUnits() {
    if (!gl.hasMultitexture()) return;
    const int programUnits =
        std::min(GL_QueryInteger(GL_MAX_TEXTURE_IMAGE_UNITS), GL_QueryInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    // A failed query gives -1, so the minimum is not positive and the fixed pipeline's count
    // stands; 16 and 80 give 16, before the cap.
    glConfig.textureUnits = std::min(programUnits > 0 ? programUnits : glConfig.textureUnits, MAX_TEXTURE_UNITS);
}

void AnnounceCaptureSize(float scale) {
    engine.NotifyRenderSize(scale, glDriver.captureSize.width, glDriver.captureSize.height);
}

void ChooseDrawingSize() {
    glDriver.windowSize = glDriver.captureSize = {glConfig.vidWidth, glConfig.vidHeight};
    AnnounceCaptureSize(1);
    if (!r_fbo->enabled() || !gl.hasPrograms() || !gl.hasFramebuffers()) return;

    if (r_renderScale->enabled()) glDriver.captureSize = {r_renderWidth->integer, r_renderHeight->integer};
    AnnounceCaptureSize(1);
    const int factor = r_ext_supersample->enabled() ? SUPERSAMPLE_FACTOR : 1;
    // From here on `vidWidth` and `vidHeight` hold the drawing size, while `windowSize` keeps the
    // window's. A 1280x720 capture at factor 2 draws 2560x1440; the product is taken in double so
    // that it cannot overflow an int.
    glConfig.vidWidth = SaturatingCast(static_cast<double>(glDriver.captureSize.width) * factor);
    glConfig.vidHeight = SaturatingCast(static_cast<double>(glDriver.captureSize.height) * factor);
    if (factor != 1) AnnounceCaptureSize(SUPERSAMPLE_FACTOR);
}

}  // namespace

void GL_OpenWindow() {
    engine.WindowInit(glConfig);
    GL_LoadDriver();
    glConfig.maxTextureSize = std::clamp(GL_QueryInteger(GL_MAX_TEXTURE_SIZE), 0, LARGEST_TEXTURE_SIZE);
    ChooseDrawingSize();
}

void GL_LoadDriver() {
    GL_ClearEntryPoints();
    if (const char* missing = GL_ResolveEntryPoints(GLGroup::Core)) {
        R_RaiseError(ERR_FATAL, "Error resolving core OpenGL function '%s'", missing);
    }
    GL_InitExtensions();
    CountTextureUnits();
}

void GL_ChooseGammaMethod() {
    glConfig.deviceSupportsGamma = false;
    engine.GammaInit(glConfig);
    if (glDriver.framebufferInUse) glConfig.deviceSupportsGamma = true;
    // Comes last because this setting overrides both the display's answer and the framebuffer's.
    if (r_ignorehwgamma->enabled()) glConfig.deviceSupportsGamma = false;
}

void GL_CloseWindow(bool unloadDriver) {
    engine.WindowShutdown(unloadDriver);
    glConfig = {};
    glDriver = {};
}

// Choosing a driver, opening and closing the window, and ending a frame.

#include "base/text.h"
#include "core/cvar.h"
#include "core/error.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window/native.h"
#include "platform/window/variables.h"

namespace {

/// A module can set `r_glDriver`, and must not get a library of its own loaded from another machine that way.
bool MayNameAnotherMachine(std::string_view name) {
    // Both slash styles count: `//host/gl` and `\\host\gl` are refused, while `opengl32` or a path
    // with one leading slash passes. The `?` in the second set also catches names that start with
    // `\?`.
    return Contains("/\\", CharAt(name, 0)) && Contains("/\\?", CharAt(name, 1));
}

// A refused name and a failed binding both return false, so `GLW_LoadDriver` handles them alike.
bool ZXGL_Init(std::string_view name) {
    Com_Print("...initializing ZXGL\n");
    if (!MayNameAnotherMachine(name)) return GLW_BindDriver(name);
    Com_Print("^3...refusing a driver on a network path\n");
    return false;
}

void ZXGL_Shutdown(bool unload) {
    Com_Print("...shutting down ZXGL\n");
    GLW_UnbindDriver(unload);
}

// The comparison is case-sensitive and relies on `GLW_LoadDriver` having lowered the name first.
glDriverType_t DriverTypeOf(std::string_view name) {
    if (name == SYSTEM_GL_DRIVER || windowVars.maskMinidriver->enabled()) return GLDRIVER_INSTALLABLE;
    Com_Print("...assuming '%s' is a standalone driver\n", name);
    return GLDRIVER_STANDALONE;
}

bool SetConfiguredMode(glDriverConfig_t& config) {
    const ModeRequest request{windowVars.mode->integer, windowVars.modeFullscreen->string,
                              windowVars.colorBits->integer, windowVars.fullscreen->enabled()};
    return GLW_SetModeOrSafeMode(request, [&](const ModeRequest& tried) { return GLW_SetVideoMode(tried, config); });
}

bool GLW_LoadDriver(std::string_view driver, glDriverConfig_t& config) {
    FixedString<256> name(driver);
    Zx_strToLower(name);
    config.driverType = DriverTypeOf(name);
    if (ZXGL_Init(name)) {
        if (SetConfiguredMode(config)) return true;
        GLW_CloseWindow();
    }
    // Unloading matters here: `GLW_BindDriver` keeps a library that is already loaded, so the next
    // name tried would otherwise not get its own.
    ZXGL_Shutdown(true);
    return false;
}

void LoadSomeDriver(glDriverConfig_t& config) {
    cvar_t& driver = *windowVars.glDriver;
    if (GLW_LoadDriver(driver.string, config)) return;
    // When the configured driver is already the system's, a second try would only repeat the
    // first, so the error is raised at once.
    if (EqualsNoCase(driver.string, SYSTEM_GL_DRIVER) || !GLW_LoadDriver(SYSTEM_GL_DRIVER, config)) {
        Com_RaiseError(ERR_FATAL, "GLW_StartOpenGL() - could not load OpenGL subsystem\n");
    }
    Cvar_ForceSet(driver.name, SYSTEM_GL_DRIVER);
    // Cleared after the set, so that the fallback is not taken for a change still to be acted on.
    driver.modified = false;
}

void StartSwapControl() {
    if (!GLW_BindSwapControl()) return Com_Print("...WGL_EXT_swap_control not found\n");
    Com_Print("...using WGL_EXT_swap_control\n");
    // Makes the first `GLimp_EndFrame` apply the interval to the new context.
    windowVars.swapInterval->modified = true;
}

}  // namespace

void GLW_StartOpenGL(glDriverConfig_t& config) {
    Com_Print("Initializing OpenGL subsystem\n");
    // Must come before `LoadSomeDriver`, which reads `maskMinidriver` on its way to choosing a
    // driver type.
    GLW_RegisterDriverVariables();
    LoadSomeDriver(config);
    config.hardwareType = GLHARDWARE_GENERIC;
    StartSwapControl();

    GLW_ShowWindow();
    Sys_PumpMessages();
    windowHooks.releaseAllKeys();
    IN_Initialize();
}

void GLW_StopOpenGL(bool unloadDriver) {
    if (!GLW_IsDriverBound()) return;
    IN_ShutdownInput();
    Com_Print("Shutting down OpenGL subsystem\n");
    // The window and its context go first, while the driver's calls are still bound.
    GLW_CloseWindow();
    ZXGL_Shutdown(unloadDriver);
}

void GLimp_EndFrame() {
    // Reading the mark also clears it, so an interval is set once for each change and not on every
    // frame.
    if (std::exchange(windowVars.swapInterval->modified, false)) GLW_SetSwapInterval(windowVars.swapInterval->integer);
    if (!EqualsNoCase(windowVars.drawBuffer->string, "GL_FRONT") && !GLW_SwapBuffers()) {
        Com_RaiseError(ERR_FATAL, "GLimp_EndFrame() - SwapBuffers() failed!\n");
    }
}

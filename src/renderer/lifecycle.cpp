/*
 * Brings the renderer up and takes it down again in a fixed order. A start resets the shared
 * state, registers commands and variables, gets a window and driver going, and only then fills the
 * registries, which need OpenGL. A shutdown runs backwards from there and goes as deep as its
 * level asks. What it leaves standing, the window or the loaded driver, is recognised and reused
 * by the next start.
 */
#include "renderer/lifecycle.h"

#include "renderer/backend/capture/request.h"
#include "renderer/backend/state.h"
#include "renderer/effects/flares.h"
#include "renderer/effects/framebuffers.h"
#include "renderer/effects/programs.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/report.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/fog.h"
#include "renderer/image/registry.h"
#include "renderer/model/model.h"
#include "renderer/scene/front_end.h"
#include "renderer/services.h"
#include "renderer/shader/font.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/skin.h"
#include "renderer/state.h"
#include "renderer/variables.h"
#include "renderer/world/visibility.h"
#include "renderer/world/world.h"

namespace {

struct Command {
    std::string_view name;
    void (*handler)();
};

// R_Init adds these and RE_Shutdown removes them from the same table, so a new command needs just
// one entry.
constexpr Command COMMANDS[] = {
    {"imagelist", R_ListImages_f},     {"shaderlist", R_ListShaders_f}, {"skinlist", R_ListSkins_f},
    {"modellist", R_ListModels_f},     {"screenshot", R_Screenshot_f},  {"screenshotJPEG", R_Screenshot_f},
    {"screenshotBMP", R_Screenshot_f}, {"gfxinfo", R_GfxInfo_f},
};

void StartInNewWindow() {
    GL_OpenWindow();
    ARB_Start();
    GL_ChooseGammaMethod();
    R_PrintGLInfo();
}

void StartInOldWindow() {
    FBO_SetupRenderScale(false);
    // The entry points are gone only if the last shutdown went as far as ReleaseDriver.
    if (gl.isLoaded()) return;
    GL_LoadDriver();
    ARB_Start();
    R_PrintGLInfo();
}

void StartRegistries() {
    R_StartImages();
    R_InitShaderSystem();
    R_StartSkins();
    R_InitModelRegistry();
    R_StartFonts();
}

void R_Init() {
    R_Print("----- R_Init -----\n");
    // `glConfig` is not reset here, so a width left from the last run shows that the window is
    // still open.
    const bool hasWindow = glConfig.vidWidth != 0;
    renderer = {};
    glState = {};
    R_ResetWorld();
    R_BuildFogTable();
    for (const Command& command : COMMANDS) engine.CmdAdd(command.name, command.handler);
    R_RegisterVariables(!hasWindow);
    R_InitFrontEnd();
    RB_InitBackEnd();

    hasWindow ? StartInOldWindow() : StartInNewWindow();
    R_PrintRenderSettings();
    GL_SetDefaultState();
    StartRegistries();
    if (const GLenum error = gl.GetError(); error != GL_NO_ERROR) R_PrintWarning("glGetError() = 0x%x\n", error);
    R_Print("----- finished R_Init -----\n");
}

// Clearing the entry points comes after the releases, which may still need OpenGL calls.
void ReleaseDriver() {
    ARB_Stop();
    R_FreeWorldVBO();
    GL_ClearEntryPoints();
    glState = {};
}

}  // namespace

void RE_StartRegistration(glDriverConfig_t& config) {
    R_Init();
    // Copied after R_Init, when the driver's values are known.
    config = glConfig;
    R_ResetViewCluster();
    RB_ResetFlares();
    RE_NewScene();
    // Set last, so an error on the way does not leave the renderer marked as registered.
    renderer.registered = true;
}

void RE_Shutdown(rendererShutdown_t level) {
    R_Print("RE_Shutdown( %i )\n", level);
    for (const Command& command : COMMANDS) engine.CmdRemove(command.name);
    engine.CmdRemove("shaderstate");
    R_FreeAllTextures();
    R_StopFonts();
    R_FreeWorldVBO();
    R_ResetWorld();
    // The levels build on each other: closing the window includes releasing the driver's
    // resources. The textures are already deleted by now, while the calls for it still worked.
    if (level >= RSHUT_GL_RESOURCES) ReleaseDriver();
    if (level >= RSHUT_WINDOW) GL_CloseWindow(level == RSHUT_DRIVER);
    engine.ZoneFreeAll();
    renderer.registered = false;
}

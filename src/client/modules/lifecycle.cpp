/*
 * Starts the renderer, the sound and the user interface, and stops them around the clearing of
 * level memory. Flags in cls record what has been started, so starting is repeatable and skips
 * what still runs. A reset goes in a fixed order: stop, clear, start, because the parts keep data
 * in the memory that is cleared. The client-game module is stopped here too, but the caller has to
 * start it again.
 */
#include "client/modules/lifecycle.h"

#include "client/cgame/module.h"
#include "client/console/console.h"
#include "client/download/http.h"
#include "client/screen/draw.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "collision/map.h"
#include "core/engine_state.h"
#include "core/hunk.h"
#include "sound/sound.h"

namespace {

void FitVirtualScreen() {
    const auto width = static_cast<float>(cls.glConfig.vidWidth);
    const auto height = static_cast<float>(cls.glConfig.vidHeight);
    cls.screenScale = std::min(width / VIRTUAL_SCREEN_WIDTH, height / VIRTUAL_SCREEN_HEIGHT);
    // The virtual screen is 4:3 and centred. At 1920x1080 it is 1440 wide, leaving a bar of 240 on
    // either side, while the vertical bias would be negative and becomes 0.
    cls.screenBiasX = std::max((width - height * 4 / 3) / 2, 0.0f);
    cls.screenBiasY = std::max((height - width * 3 / 4) / 2, 0.0f);
}

void StartRenderer() {
    constexpr int CONSOLE_MARGIN_COLUMNS = 2;
    re.StartRegistration(cls.glConfig);
    cls.charSetShader = re.RegisterShader("gfx/2d/bigchars");
    cls.whiteShader = re.RegisterShader("white");
    cls.consoleShader = re.RegisterShader("console");
    // With characters 8 pixels wide, a window of 1280 gives 160 - 2 = 158 columns.
    Con_SetInputColumns(cls.glConfig.vidWidth / consoleFont.charWidth - CONSOLE_MARGIN_COLUMNS);
    Con_CheckResize();
    FitVirtualScreen();
}

/// The flag is set first, so that whatever a failed start leaves behind is stopped.
void StartOnce(bool& started, void (*start)()) {
    if (!std::exchange(started, true)) start();
}

}  // namespace

void CL_StartModules() {
    if (!CL_HasRenderer()) CL_InitRenderer();
    StartOnce(cls.rendererStarted, StartRenderer);
    StartOnce(cls.soundStarted, SND_Init);
    StartOnce(cls.soundRegistered, SND_BeginRegistration);
    StartOnce(cls.uiStarted, CL_StartUI);
}

void CL_StartModulesIfRunning() {
    if (IsEnabled(comVars.clRunning)) CL_StartModules();
}

void CL_StopAllModules() {
    CL_cURL_Cleanup();
    SND_SuspendSounds();
    CL_StopCGame();
    CL_StopUI();
    // The other game's configuration may ask for another window and another sound device.
    if (CL_HasRenderer() && CL_GameRestartInProgress()) {
        SND_Shutdown();
        // With the flag cleared, the next start runs SND_Init again. On the other path it stays
        // set, and just the registration is repeated.
        cls.soundStarted = false;
        CL_ShutdownRenderer(RSHUT_WINDOW);
    } else {
        CL_ShutdownRenderer(RSHUT_LEVEL);
    }
    cls.rendererStarted = cls.soundRegistered = false;
}

void CL_ClearLevelMemory() {
    // A server in this process shares the hunk and the collision map, so the hunk goes back to its
    // mark and the map stays loaded.
    if (IsEnabled(comVars.svRunning)) return Hunk_ResetToMark();
    Hunk_Clear();
    CM_ResetMap();
}

void CL_ResetModulesAndMemory() {
    CL_StopAllModules();
    CL_ClearLevelMemory();
    CL_StartModulesIfRunning();
}

/*
 * Gathers the renderer's functions in one constant table and hands it out to a caller that was
 * built for the same interface version. The caller's services are copied into `engine`, through
 * which the renderer reaches back. After that, calls go straight from the table to the functions,
 * with a few small ones here that only read or set shared state.
 */
#include "renderer/interface.h"

#include "renderer/backend/capture/request.h"
#include "renderer/backend/frame/frame.h"
#include "renderer/backend/frame/pictures.h"
#include "renderer/gl/driver.h"
#include "renderer/image/gamma.h"
#include "renderer/lifecycle.h"
#include "renderer/model/model.h"
#include "renderer/scene/lighting.h"
#include "renderer/scene/scene.h"
#include "renderer/scene/view.h"
#include "renderer/services.h"
#include "renderer/shader/font.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/skin.h"
#include "renderer/state.h"
#include "renderer/world/marks.h"
#include "renderer/world/visibility.h"
#include "renderer/world/world.h"

namespace {

/// Everything is uploaded as it is registered, so nothing is left to do at the end.
void RE_FinishRegistration() {}

// Asked anew at each call, as the answer may change when the driver is started again.
bool RE_FramebufferInUse() { return glDriver.framebufferInUse; }
// Refers to the renderer's own configuration, so the caller sees later changes, unlike in the copy
// that RE_StartRegistration fills.
const glDriverConfig_t& RE_GetDriverConfig() { return glConfig; }
// The flag lives in `renderer`, which R_Init resets, so it has to be set again after a new
// registration.
void RE_SetGameLevelActive(bool active) { renderer.gameLevelActive = active; }

// Designated initialisers must follow the order in which refFunctions_t declares its members, and
// a pointer left out would be null. The table lasts as long as the program, so its address can be
// handed out.
constexpr refFunctions_t FUNCTIONS{
    .Shutdown = RE_Shutdown,
    .StartRegistration = RE_StartRegistration,
    .RegisterModel = RE_RegisterModel,
    .RegisterSkin = RE_RegisterSkin,
    .RegisterShader = RE_RegisterShader,
    .RegisterShaderNoMipmaps = RE_RegisterShaderNoMipmaps,
    .LoadWorldMap = RE_LoadWorldMap,
    .SetExternalVisData = RE_SetExternalVisData,
    .FinishRegistration = RE_FinishRegistration,
    .NewScene = RE_NewScene,
    .AddRefEntityToScene = RE_AddRefEntityToScene,
    .AddPolyToScene = RE_AddPolyToScene,
    .SampleLightGrid = RE_SampleLightGrid,
    .AddDlightToScene = RE_AddDlightToScene,
    .AddAdditiveDlightToScene = RE_AddAdditiveDlightToScene,
    .AddLinearLightToScene = RE_AddLinearLightToScene,
    .RenderScene = R_RenderScene,
    .SetDrawColor = RE_SetDrawColor,
    .DrawStretchPic = RE_DrawStretchPic,
    .DrawStretchRaw = Draw_StretchRaw,
    .UploadCinematicFrame = RE_UploadCinematicFrame,
    .BeginFrame = RE_BeginFrame,
    .EndFrame = RE_EndFrame,
    .ClipMarkFragments = RE_ClipMarkFragments,
    .InterpolateTag = RE_InterpolateTag,
    .GetModelBounds = RE_GetModelBounds,
    .RegisterFont = RE_RegisterFont,
    .RemapShader = RE_RemapShader,
    .NextEntityToken = RE_NextEntityToken,
    .PointInPVS = RE_PointInPVS,
    .CaptureVideoFrame = RE_CaptureVideoFrame,
    .SkipFrameBackEnd = RE_SkipFrameBackEnd,
    .FinishScenePass = RE_FinishScenePass,
    .ApplyGamma = RE_ApplyGamma,
    .FramebufferInUse = RE_FramebufferInUse,
    .GetDriverConfig = RE_GetDriverConfig,
    .SetGameLevelActive = RE_SetGameLevelActive,
    .FinishIfSceneDrawn = RE_FinishIfSceneDrawn,
    .GetViewFrustum = RE_GetViewFrustum,
};

}  // namespace

const refFunctions_t* R_GetInterface(int apiVersion, const refServices_t& services) {
    // Stored before the version is compared, so that `engine` is filled when R_Print reports a
    // mismatch.
    engine = services;
    if (apiVersion == REF_API_VERSION) return &FUNCTIONS;
    R_Print("Mismatched REF_API_VERSION: expected %i, got %i\n", REF_API_VERSION, apiVersion);
    return nullptr;
}

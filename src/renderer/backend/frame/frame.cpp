/*
 * Opens and closes a frame around the command list. RE_BeginFrame queues the choice of buffer, the
 * clears and the colour masks for one eye; RE_EndFrame queues the swap, runs the list and only
 * then applies changed settings. Anaglyph stereo draws both eyes into the same buffer through
 * different colour masks, whereas the driver's own stereo has a buffer for each eye.
 */
#include "renderer/backend/frame/frame.h"

#include <utility>

#include "base/text.h"
#include "renderer/backend/frame/commands.h"
#include "renderer/backend/frame/speeds.h"
#include "renderer/backend/state.h"
#include "renderer/effects/framebuffers.h"
#include "renderer/effects/programs.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/gamma.h"
#include "renderer/image/registry.h"
#include "renderer/scene/front_end.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

constexpr ColorMask RED{1, 0, 0, 1};
constexpr ColorMask GREEN{0, 1, 0, 1};
constexpr ColorMask BLUE{0, 0, 1, 1};
constexpr ColorMask CYAN{0, 1, 1, 1};
constexpr ColorMask MAGENTA{1, 0, 1, 1};

struct Glasses {
    ColorMask left;
    ColorMask right;
};

/// By `r_anaglyphMode`, from 1.
constexpr Glasses ANAGLYPH_GLASSES[] = {
    {RED, CYAN}, {RED, BLUE}, {RED, GREEN}, {GREEN, MAGENTA}, {CYAN, RED}, {BLUE, RED}, {GREEN, RED}, {MAGENTA, GREEN},
};

// Mode 1 gives the left eye red and the right eye cyan. A mode outside 1 to 8 masks nothing.
ColorMask R_FillAnaglyphMask(int mode, stereoFrame_t eye) {
    if (!IsIndex(int64_t{mode} - 1, std::ssize(ANAGLYPH_GLASSES))) return ALL_CHANNELS;
    const Glasses& glasses = ANAGLYPH_GLASSES[mode - 1];
    return eye == STEREO_LEFT ? glasses.left : glasses.right;
}

// An eye that does not fit the stereo setting is fatal, because the choice of buffer and mask
// depends on it.
void CheckEye(stereoFrame_t eye) {
    if (!glConfig.stereoEnabled && !r_anaglyphMode->enabled()) {
        if (eye != STEREO_CENTER)
            R_RaiseError(ERR_FATAL, "RE_BeginFrame: Stereo is disabled, but stereoFrame was %i", eye);
    } else if (eye != STEREO_LEFT && eye != STEREO_RIGHT) {
        R_RaiseError(ERR_FATAL, "RE_BeginFrame: Stereo is enabled, but stereoFrame was %i", eye);
    }
}

GLenum BufferFor(stereoFrame_t eye) {
    // Driver stereo takes precedence over `r_drawBuffer`.
    if (glConfig.stereoEnabled) return eye == STEREO_LEFT ? GL_BACK_LEFT : GL_BACK_RIGHT;
    return EqualsNoCase(r_drawBuffer->string, "GL_FRONT") ? GL_FRONT : GL_BACK;
}

/// With `r_fastsky` nothing covers the sky, so the last frame has to be wiped.
bool ClearsForSky(stereoFrame_t eye) { return r_fastsky->enabled() && eye != STEREO_RIGHT; }

void BeginFullColorFrame(stereoFrame_t eye) {
    // After anaglyph has been switched off, the last eye's mask would still hold back channels, so
    // all are opened once.
    if (!glConfig.stereoEnabled && r_anaglyphMode->modified) R_QueueCommand(rcColorMask_t{});
    if (ClearsForSky(eye)) R_QueueCommand(rcClearColor_t{.fullWindow = true, .allChannels = r_anaglyphMode->enabled()});
}

/// The clear lifts the colour mask, so it comes before the eye's own.
void BeginAnaglyphFrame(stereoFrame_t eye) {
    const bool newGlasses = r_anaglyphMode->modified;
    if (newGlasses || ClearsForSky(eye)) {
        R_QueueCommand(rcClearColor_t{
            .fullWindow = ClearsForSky(eye),
            .frontAndBack = newGlasses && !glDriver.framebufferInUse,
            .allChannels = true,
        });
    }
    // Both eyes share one depth buffer, and the left eye's depths would hide parts of the right
    // eye's view.
    if (eye == STEREO_RIGHT) R_QueueCommand(rcClearDepth_t{});
    R_QueueCommand(rcColorMask_t{.mask = R_FillAnaglyphMask(r_anaglyphMode->integer, eye)});
}

// Called after the flush, so that programs and framebuffers are not replaced while queued commands
// still need them. The group's mark is cleared last, which lets the next frames return at once.
void ApplyChangedVariables() {
    if (!engine.CvarGroupChanged(CVAR_GROUP_RENDERER)) return;
    ARB_Rebuild();
    if (r_ext_multisample->modified || r_hdr->modified) FBO_Start();
    if (r_textureMode->modified) R_SetTextureMode(r_textureMode->string);
    if (r_gamma->modified) RE_ApplyGamma();
    engine.CvarClearGroupChanged(CVAR_GROUP_RENDERER, true);
}

}  // namespace

void RE_BeginFrame(stereoFrame_t eye) {
    if (!renderer.registered) return;
    renderer.frameCount = WrappingAdd(renderer.frameCount, 1);
    glState.finishCalled = false;
    backEnd.bloomDone = false;
    GL_CheckErrors();
    CheckEye(eye);

    // Queued before the clears, as they act on the buffer that is selected.
    R_QueueCommand(rcDrawBuffer_t{.buffer = BufferFor(eye)});
    r_anaglyphMode->enabled() && !glConfig.stereoEnabled ? BeginAnaglyphFrame(eye) : BeginFullColorFrame(eye);
    R_BeginSceneFrame(eye);
}

FrameTimes RE_EndFrame() {
    if (!renderer.registered) return {};
    R_QueueCommand(rcSwapBuffers_t{});
    // Printed before the counters are reset and before the list runs, so the back end's figures
    // come from an earlier run.
    R_PrintSpeeds();
    frontEnd.counters = {};
    backEnd.counters = {};

    R_FlushCommandList();
    // The queued records refer to surfaces by span, so the lists may be emptied only after the
    // flush.
    R_ResetFrameLists();
    ApplyChangedVariables();
    // Taking the times also zeroes them, so a frame whose back end was skipped reports 0 instead
    // of an old value.
    return {std::exchange(frontEnd.msec, 0), std::exchange(backEnd.msec, 0)};
}

void RE_FinishIfSceneDrawn() {
    // The swap clears `sceneDrawn`, so this waits only for a scene that has been drawn since.
    if (backEnd.sceneDrawn) gl.Finish();
}

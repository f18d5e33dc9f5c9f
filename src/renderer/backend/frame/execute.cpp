/*
 * Walks the command list record by record and carries each one out, up to the end marker. Drawing
 * commands change the state in `backEnd`, which later commands read, so the order of the list
 * matters. The swap closes the frame: it presents the picture, serves captures and resets the
 * flags for the next frame.
 */
#include "renderer/backend/frame/execute.h"

#include "renderer/backend/batch.h"
#include "renderer/backend/debug.h"
#include "renderer/backend/frame/commands.h"
#include "renderer/backend/frame/pictures.h"
#include "renderer/backend/projection.h"
#include "renderer/backend/state.h"
#include "renderer/backend/view.h"
#include "renderer/effects/framebuffers.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/scene/front_end.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

// For example, 1.2 becomes 306 and is stored as 50.
void SetColor(const rcSetColor_t& command) {
    // A channel beyond 0..1 wraps in its byte.
    std::ranges::transform(command.color, backEnd.color2D.begin(),
                           [](float channel) { return static_cast<uint8_t>(SaturatingCast(channel * 255)); });
}

void SelectDrawBuffer(const rcDrawBuffer_t& command) {
    FBO_BindScene();
    // An offscreen framebuffer has no front or back, so the requested buffer counts only when
    // drawing straight to the window.
    gl.DrawBuffer(glDriver.framebufferInUse ? GL_COLOR_ATTACHMENT0 : command.buffer);
    if (r_clear->enabled()) {
        gl.ClearColor(1, 0, 0.5f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

void SetColorMask(const ColorMask& mask) { gl.ColorMask(mask[0], mask[1], mask[2], mask[3]); }

void ClearColor(const rcClearColor_t& command) {
    // The area and the colour mask both limit what glClear touches, so they are widened before any
    // clearing.
    if (command.fullWindow) RB_DrawInto(RB_WholeScreen());
    if (command.allChannels) SetColorMask(ALL_CHANNELS);
    gl.ClearColor(0, 0, 0, 1);
    if (command.frontAndBack) {
        gl.DrawBuffer(GL_FRONT);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        // Goes back to the back buffer, which the clear below wipes and the following commands
        // draw to.
        gl.DrawBuffer(GL_BACK);
    }
    gl.Clear(GL_COLOR_BUFFER_BIT);
}

void PostProcessScene() {
    // Clearing the mark keeps a later finish command from resolving the same samples again.
    if (fboState.resolvePending && frontEnd.frameSceneNum == 1) {
        FBO_ResolveMultisample(false);
        fboState.resolvePending = false;
    }
    if (r_bloom->enabled() && gl.hasMultitexture() && backEnd.sceneDrawn && !backEnd.bloomDone) {
        if (!backEnd.in2D) RB_Enter2D();
        gl.Color4f(1, 1, 1, 1);
        FBO_Bloom(0, 0, false);
    }
}

void FinishScene() {
    if (glDriver.framebufferInUse) PostProcessScene();
    if (r_showImages->enabled()) {
        RB_DrawImageGrid();
        backEnd.imageGridShown = true;
    }
    // From here on `r_showtris 1` draws no more edges in this frame.
    backEnd.sceneFinished = true;
}

void Capture() {
    // A supersampled picture is brought to the capture size first, since the writers read from the
    // framebuffer as it stands.
    if (fboState.supersampleActive) {
        RB_DrawInto({0, 0, glDriver.captureSize.width, glDriver.captureSize.height});
        FBO_BlitForCapture();
    }
    RB_ServeCaptures();
}

void SwapBuffers(int32_t startTime) {
    RB_ReleaseWorldBuffers();
    // Catches the frames in which no finish command has drawn the grid.
    if (r_showImages->enabled() && !backEnd.imageGridShown) RB_DrawImageGrid();
    if (backEnd.sceneDrawn && !glState.finishCalled) gl.Finish();
    if (glDriver.framebufferInUse) FBO_Present();
    // Taken before captures and the window's swap, so neither counts as back end time.
    backEnd.msec = WrappingSub(engine.Milliseconds(), startTime);

    // A window's first frame may not be on the screen yet.
    if (backEnd.capture.pending() && renderer.frameCount > 1) Capture();
    engine.WindowEndFrame();
    FBO_BindScene();

    backEnd.in2D = backEnd.sceneDrawn = backEnd.sceneFinished = backEnd.bloomDone = backEnd.imageGridShown = false;
    // Cleared only when a swap is really carried out. If the list is skipped, the next frame still
    // sees the change and queues its colour mask again.
    r_anaglyphMode->modified = false;
}

template <typename Command>
Command Take(ByteReader& list) {
    // Moves the list on by the padded size but reads only the record itself. A swap has 4 bytes
    // and takes 8; going on by 4 would read padding as the next kind.
    return ByteReader(list.bytes(COMMAND_SIZE<Command>)).read<Command>();
}

}  // namespace

void RB_RunCommandList(Bytes list) {
    const int32_t startTime = engine.Milliseconds();
    backEnd.lastFrameDrawn = renderer.frameCount;
    for (ByteReader rest(list);;) {
        // Reads from a copy, so the kind is still in the list when Take fetches the whole record.
        // Records without any content must be taken as well, or the loop would meet them forever.
        const auto kind = ByteReader(rest).read<renderCommandKind_t>();
        // Pictures gather in the batch for as long as nothing but their colour comes between them.
        if (kind != RCMD_STRETCH_PIC && kind != RCMD_SET_COLOR) RB_EndSurface();
        switch (kind) {
            case RCMD_SET_COLOR: SetColor(Take<rcSetColor_t>(rest)); break;
            case RCMD_STRETCH_PIC: RB_DrawPicture(Take<rcStretchPic_t>(rest)); break;
            case RCMD_DRAW_SURFACES: RB_DrawView(Take<rcDrawSurfaces_t>(rest)); break;
            case RCMD_DRAW_BUFFER: SelectDrawBuffer(Take<rcDrawBuffer_t>(rest)); break;
            case RCMD_COLOR_MASK: SetColorMask(Take<rcColorMask_t>(rest).mask); break;
            case RCMD_CLEAR_COLOR: ClearColor(Take<rcClearColor_t>(rest)); break;
            case RCMD_CLEAR_DEPTH:
                Take<rcClearDepth_t>(rest);
                gl.Clear(GL_DEPTH_BUFFER_BIT);
                break;
            case RCMD_FINISH_SCENE:
                Take<rcFinishScene_t>(rest);
                FinishScene();
                break;
            case RCMD_SWAP_BUFFERS:
                Take<rcSwapBuffers_t>(rest);
                SwapBuffers(startTime);
                break;
            case RCMD_END:
            // An unknown kind has no known length, so nothing after it could be found.
            default: return;
        }
    }
}

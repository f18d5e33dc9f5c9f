/*
 * Collects the frame's drawing as records in one fixed block of memory and hands it to the back
 * end at the flush. The functions that queue fill in a record and pass it to R_QueueCommand, which
 * gets its room from R_ReserveCommand.
 */
#include "renderer/backend/frame/commands.h"

#include <utility>

#include "renderer/backend/frame/execute.h"
#include "renderer/backend/frame/frame.h"
#include "renderer/backend/state.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

struct CommandList {
    MutableBytes bytes;
    std::size_t used = 0;
    bool skipped = false;
};
CommandList commandList;

}  // namespace

void R_InitCommandList() { commandList = {R_HunkArray<uint8_t>(RENDER_COMMAND_BYTES)}; }

MutableBytes R_ReserveCommand(renderCommandKind_t kind, std::size_t size) {
    // Room for the end marker is always held back, and room for a swap too unless this is the
    // swap. That makes 12 bytes for other commands and 4 for the swap. A refused command leaves
    // `used` as it was.
    const std::size_t keptFree = sizeof(RCMD_END) + (kind == RCMD_SWAP_BUFFERS ? 0 : COMMAND_SIZE<rcSwapBuffers_t>);
    if (!renderer.registered || commandList.used + size + keptFree > commandList.bytes.size()) return {};
    return commandList.bytes.subspan(std::exchange(commandList.used, commandList.used + size), size);
}

void R_FlushCommandList() {
    // The list counts as empty from here on, yet its bytes stay in place for the run below.
    ByteWriter(commandList.bytes.subspan(std::exchange(commandList.used, 0))).write(RCMD_END);
    // The exchange comes first, so the request to skip is used up by this flush even if the window
    // is minimized. A pending capture still makes an unseen frame run, but not against
    // `r_skipBackEnd`.
    const bool unseen = std::exchange(commandList.skipped, false) || engine.IsWindowMinimized();
    if (r_skipBackEnd->enabled() || (unseen && !backEnd.capture.pending())) return;
    RB_RunCommandList(commandList.bytes);
}

void RE_SkipFrameBackEnd() { commandList.skipped = true; }

void R_QueueDrawSurfaces(std::span<const sortedSurf_t> surfaces, const activeScene_t& scene, const viewDef_t& view) {
    // The record holds only a span, so the surfaces must stay in place until the flush.
    R_QueueCommand(rcDrawSurfaces_t{.scene = scene, .view = view, .surfaces = surfaces});
}

void RE_SetDrawColor(const FloatRgba* color) {
    R_QueueCommand(rcSetColor_t{.color = color ? *color : FloatRgba{1, 1, 1, 1}});
}

void RE_DrawStretchPic(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                       shaderHandle_t shader) {
    if (!renderer.registered) return;
    R_QueueCommand(rcStretchPic_t{
        .shader = R_GetShaderByHandle(shader),
        .x = x,
        .y = y,
        .width = width,
        .height = height,
        .topLeft = {s1, t1},
        .bottomRight = {s2, t2},
    });
}

void RE_FinishScenePass() { R_QueueCommand(rcFinishScene_t{}); }

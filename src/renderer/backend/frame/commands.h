// The frame's command list: everything that is to be drawn, in order, kept until the frame ends.
#pragma once

#include <span>

#include "base/bytes.h"
#include "renderer/gl/constants.h"
#include "renderer/scene/scene.h"
#include "renderer/scene/view.h"

constexpr std::size_t RENDER_COMMAND_BYTES = 0x80000;

/// Each record begins with its kind.
enum renderCommandKind_t : int32_t {
    RCMD_END,
    RCMD_SET_COLOR,
    RCMD_STRETCH_PIC,
    RCMD_DRAW_SURFACES,
    RCMD_DRAW_BUFFER,
    RCMD_SWAP_BUFFERS,
    RCMD_FINISH_SCENE,
    RCMD_COLOR_MASK,
    RCMD_CLEAR_DEPTH,
    RCMD_CLEAR_COLOR,
};

struct rcSetColor_t {
    renderCommandKind_t kind = RCMD_SET_COLOR;
    FloatRgba color{};
};

constexpr int NO_CINEMATIC = -1;

struct rcStretchPic_t {
    renderCommandKind_t kind = RCMD_STRETCH_PIC;
    int cinematic = NO_CINEMATIC;  // Whose frame the cinematic shader is to show.
    shader_t* shader = nullptr;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    TexCoord topLeft{};
    TexCoord bottomRight{};
};

struct rcDrawSurfaces_t {
    renderCommandKind_t kind = RCMD_DRAW_SURFACES;
    activeScene_t scene;
    viewDef_t view;
    std::span<const sortedSurf_t> surfaces;
};

struct rcDrawBuffer_t {
    renderCommandKind_t kind = RCMD_DRAW_BUFFER;
    GLenum buffer = GL_BACK;
};

struct rcSwapBuffers_t {
    renderCommandKind_t kind = RCMD_SWAP_BUFFERS;
};

struct rcFinishScene_t {
    renderCommandKind_t kind = RCMD_FINISH_SCENE;
};

/// Red, green, blue and alpha.
using ColorMask = std::array<GLboolean, 4>;
constexpr ColorMask ALL_CHANNELS{1, 1, 1, 1};

struct rcColorMask_t {
    renderCommandKind_t kind = RCMD_COLOR_MASK;
    ColorMask mask = ALL_CHANNELS;
};

struct rcClearDepth_t {
    renderCommandKind_t kind = RCMD_CLEAR_DEPTH;
};

struct rcClearColor_t {
    renderCommandKind_t kind = RCMD_CLEAR_COLOR;
    bool fullWindow = false;
    bool frontAndBack = false;
    bool allChannels = false;  // Lifts the colour mask first.
};

/// The bytes of the list that a record takes.
template <typename Command>
constexpr std::size_t COMMAND_SIZE = RoundUp(sizeof(Command), 8);

void R_InitCommandList();

/// The worker of `R_QueueCommand`. Empty when there is no such room.
MutableBytes R_ReserveCommand(renderCommandKind_t kind, std::size_t size);

/// Drops the command while unregistered, and when the list is full. The swap always fits.
template <typename Command>
void R_QueueCommand(const Command& command) {
    ByteWriter(R_ReserveCommand(command.kind, COMMAND_SIZE<Command>)).write(command);
}

void R_QueueDrawSurfaces(std::span<const sortedSurf_t> surfaces, const activeScene_t& scene, const viewDef_t& view);

/// Empties the list, and runs it unless nobody would see the result.
void R_FlushCommandList();

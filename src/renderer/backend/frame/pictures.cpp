/*
 * Puts flat textured rectangles into the shared batch `tess` and loads the film frames that some
 * of them show. Draw_StretchRaw uploads the pixels at once but only queues the picture, and
 * RB_DrawPicture turns a queued picture into four vertexes. Pictures in a row that use one shader
 * share a batch. A film's picture starts a new one, since its image is put into the cinematic
 * shader just before that batch begins.
 */
#include "renderer/backend/frame/pictures.h"

#include <bit>

#include "renderer/backend/batch.h"
#include "renderer/backend/projection.h"
#include "renderer/backend/state.h"
#include "renderer/effects/framebuffers.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/registry.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

// Two triangles over corners that run clockwise on the screen from the top left: 3, 0, 2 is the
// lower left half and 2, 0, 1 the upper right, with the diagonal from 0 to 2 in common.
constexpr uint32_t PICTURE_INDEXES[] = {3, 0, 2, 2, 0, 1};

/// Each film gets a batch of its own, because they all go through the one cinematic shader.
bool JoinsBatch(const rcStretchPic_t& picture) {
    // The comparison is with what RB_DrawnShader gives for the picture's shader, not with that
    // shader itself. An empty batch is never joined, so the first picture goes through
    // StartPictureBatch and gets its 2D state.
    return tess.numIndexes > 0 && tess.shader == &RB_DrawnShader(*picture.shader) && picture.cinematic == NO_CINEMATIC;
}

void StartPictureBatch(const rcStretchPic_t& picture) {
    // The open batch has to be drawn first, because the lines below change the projection, the
    // state and perhaps the cinematic shader's image, all of which it still depends on.
    RB_EndSurface();
    if (!backEnd.in2D) RB_Enter2D();
    FBO_BloomBefore2D();
    if (picture.cinematic != NO_CINEMATIC) {
        picture.shader->stages[0].bundle[0].images[0] = standardImages.scratch[picture.cinematic];
    }
    backEnd.makeWorldCurrent();
    RB_StartBatch(*picture.shader, 0);
}

// The sign is tested before the cast. The lowest int would otherwise pass, as its unsigned value
// has a single bit set.
bool IsPowerOfTwo(int size) { return size > 0 && std::has_single_bit(static_cast<unsigned>(size)); }

bool IsUsableFrame(int columns, int rows, std::span<const Rgba> pixels, int cinematic) {
    // The index is tested here because callers use it on the scratch images next. The product is
    // taken in 64 bits, where 65536 by 65536 does not wrap to 0 and let an empty span through.
    return IsIndex(cinematic, MAX_CINEMATIC_HANDLES) && columns > 0 && rows > 0 &&
           std::ssize(pixels) >= int64_t{columns} * rows;
}

// Works on the texture that is bound, so the caller binds `image` first. The new size is recorded
// so that the next frame of this size only replaces the pixels.
void Resize(image_t& image, int columns, int rows, std::span<const Rgba> pixels) {
    image.width = image.uploadWidth = columns;
    image.height = image.uploadHeight = rows;
    gl.TexImage2D(GL_TEXTURE_2D, 0, image.internalFormat, columns, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glDriver.clampMode);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glDriver.clampMode);
}

}  // namespace

void RB_DrawPicture(const rcStretchPic_t& picture) {
    if (!JoinsBatch(picture)) StartPictureBatch(picture);
    const float right = picture.x + picture.width;
    const float bottom = picture.y + picture.height;
    const auto [s1, t1] = picture.topLeft;
    const auto [s2, t2] = picture.bottomRight;

    // Room is made before anything is added. The indexes then go in ahead of the vertexes, since 0
    // to 3 count from the first vertex that is added next.
    RB_CheckOverflow(4, std::size(PICTURE_INDEXES));
    tess.addIndexes(PICTURE_INDEXES);
    tess.addVertex({{picture.x, picture.y, 0}, {s1, t1}, backEnd.color2D});
    tess.addVertex({{right, picture.y, 0}, {s2, t1}, backEnd.color2D});
    tess.addVertex({{right, bottom, 0}, {s2, t2}, backEnd.color2D});
    tess.addVertex({{picture.x, bottom, 0}, {s1, t2}, backEnd.color2D});
}

void RE_UploadCinematicFrame(int columns, int rows, std::span<const Rgba> pixels, int cinematic, bool dirty) {
    if (!renderer.registered || !IsUsableFrame(columns, rows, pixels, cinematic)) return;
    // Has to be asked before R_ScratchImage fills the slot. A new image may have the right size
    // already, and its pixels must be loaded even if the caller does not call them dirty.
    const bool isNew = !standardImages.scratch[cinematic];
    image_t& image = *R_ScratchImage(cinematic, columns, rows);

    // Past `r_nobind`, which would have the frame written over another image.
    GL_BindOnUnit(glState.unit, image.glName);
    if (image.uploadWidth != columns || image.uploadHeight != rows) {
        Resize(image, columns, rows, pixels);
    } else if (dirty || isNew) {
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, columns, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
}

void Draw_StretchRaw(int x, int y, int width, int height, int columns, int rows, std::span<const Rgba> pixels,
                     int cinematic, bool dirty) {
    if (!renderer.registered) return;
    if (!IsPowerOfTwo(columns) || !IsPowerOfTwo(rows)) {
        R_RaiseError(ERR_DROP, "Draw_StretchRaw: size not a power of 2: %i by %i", columns, rows);
    }
    // A bad film number or too few pixels only leaves the picture out, where a wrong size above is
    // an error.
    if (!IsUsableFrame(columns, rows, pixels, cinematic)) return;

    const int32_t start = engine.Milliseconds();
    RE_UploadCinematicFrame(columns, rows, pixels, cinematic, dirty);
    if (r_speeds->enabled()) {
        R_Print("zxglTexSubImage2D %i, %i: %i msec\n", columns, rows, WrappingSub(engine.Milliseconds(), start));
    }

    // Insets the picture to the centres of the outermost texels, so that linear filtering has
    // nothing to blend in from beyond the edge. With 256 columns, s runs from about 0.002 to
    // 0.998.
    const TexCoord halfTexel{0.5f / static_cast<float>(columns), 0.5f / static_cast<float>(rows)};
    R_QueueCommand(rcStretchPic_t{
        .cinematic = cinematic,
        .shader = standardShaders.cinematic,
        .x = static_cast<float>(x),
        .y = static_cast<float>(y),
        .width = static_cast<float>(width),
        .height = static_cast<float>(height),
        .topLeft = halfTexel,
        .bottomRight = {1 - halfTexel[0], 1 - halfTexel[1]},
    });
}

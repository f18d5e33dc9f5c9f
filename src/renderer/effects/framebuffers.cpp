// The renderer's own framebuffers: the scene drawn at the render size, perhaps multisampled, then brought to the
// window through the gamma program, with bloom and the small blurred screen image on the way.

#include "renderer/effects/framebuffers.h"

#include <array>

#include "base/format.h"
#include "renderer/backend/projection.h"
#include "renderer/backend/state.h"
#include "renderer/effects/programs.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/gamma.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

constexpr int SCREEN_MAP_WIDTH = 128;
constexpr int SCREEN_MAP_HEIGHT = 64;
constexpr int MAX_BLOOM_LEVELS = 8;
// A bloom level with a side below this is still built, but is the last one.
constexpr int SMALLEST_BLOOM_SIDE = 4;
constexpr int SCALED_CLEARS = 2;  // Frames in which the bars beside a scaled picture are cleared.

// One render target. A default-made value has framebuffer 0, which is the window, and is used as
// such when drawing straight to it.
struct framebuffer_t {
    GLuint fbo = 0;
    GLuint color = 0;  // A texture, or a renderbuffer when `multisampled`.
    // A renderbuffer of its own when multisampled, otherwise 0 or the texture shared through
    // `sharedDepth`.
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    bool multisampled = false;
};

// `first` keeps the level's picture and `second` is the scratch side of its blur. On level 0,
// `second` instead receives the combined bloom.
struct BloomLevel {
    framebuffer_t first;
    framebuffer_t second;
};

// The scene is drawn into `multisample`, or straight into `scene` without it, and resolved into
// `scene` when it must be read. Bloom reads `scene` and leaves its blend in level 0 or the window.
// The gamma pass writes the window or `post`, and `post` is then scaled to the window or read by a
// capture.
struct FramebufferSet {
    framebuffer_t multisample;
    framebuffer_t scene;
    framebuffer_t post;
    // The blur goes from the first to the second and back, so the finished image is in the first.
    std::array<framebuffer_t, 2> screenMap;
    framebuffer_t supersample;
    std::array<BloomLevel, MAX_BLOOM_LEVELS> bloom;
    int bloomLevels = 0;
    bool bloomReady = false;
    // Owned by the set and not by the framebuffers it is attached to. FBO_Destroy detaches it, and
    // FBO_DestroyAll deletes it.
    GLuint sharedDepth = 0;
    bool msaaActive = false;
    // The framebuffer with the newest finished picture, which FBO_Present and FBO_BlitForCapture
    // read. It points into this set and is null until FBO_Start has built one.
    const framebuffer_t* finishedSceneTarget = nullptr;
    GLenum colorFormat = GL_RGBA8;
    GLenum pixelFormat = GL_RGBA;
    GLenum pixelType = GL_UNSIGNED_BYTE;
    // Left, bottom, right and top of the picture in the window.
    std::array<int, 4> blitRect{};
    GLenum blitFilter = GL_NEAREST;
    bool renderScaleActive = false;
    int clearsLeft = 0;
    // What GL has bound now, so that repeated binds can be skipped. Binding past BindDraw,
    // BindRead or BindBoth would leave these wrong, and a later bind that is needed would be
    // dropped.
    GLuint drawBound = 0;
    GLuint readBound = 0;
    // The tap count that `taps` was worked out for; -1 matches no count, so the first request
    // fills the table.
    int tapsSet = -1;
    std::array<std::array<float, 2>, 32> taps{};  // Offset and weight.
};
FramebufferSet fbos;

// Names a GL value for the log. A value outside the table comes back in hexadecimal, in text that
// later calls reuse.
std::string_view GL_EnumName(GLenum value) {
    struct Name {
        GLenum value;
        std::string_view name;
    };
    static constexpr Name NAMES[] = {
        {GL_NO_ERROR, "GL_NO_ERROR"},
        {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
        {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
        {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
        {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
        {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"},
        {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
        {GL_FRAMEBUFFER_COMPLETE, "GL_FRAMEBUFFER_COMPLETE"},
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED"},
        {GL_UNSIGNED_NORMALIZED, "GL_UNSIGNED_NORMALIZED"},
        {GL_RGB, "GL_RGB"},
        {GL_RGBA, "GL_RGBA"},
        {GL_BGR, "GL_BGR"},
        {GL_BGRA, "GL_BGRA"},
        {GL_RGBA4, "GL_RGBA4"},
        {GL_RGBA8, "GL_RGBA8"},
        {GL_RGBA12, "GL_RGBA12"},
        {GL_RGBA16, "GL_RGBA16"},
        {GL_RGB10_A2, "GL_RGB10_A2"},
        {GL_R11F_G11F_B10F, "GL_R11F_G11F_B10F"},
        {GL_BYTE, "GL_BYTE"},
        {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
        {GL_SHORT, "GL_SHORT"},
        {GL_UNSIGNED_SHORT, "GL_UNSIGNED_SHORT"},
        {GL_INT, "GL_INT"},
        {GL_UNSIGNED_INT, "GL_UNSIGNED_INT"},
        {GL_FLOAT, "GL_FLOAT"},
        {GL_DOUBLE, "GL_DOUBLE"},
        {GL_UNSIGNED_SHORT_4_4_4_4, "GL_UNSIGNED_SHORT_4_4_4_4"},
        {GL_UNSIGNED_INT_8_8_8_8, "GL_UNSIGNED_INT_8_8_8_8"},
        {GL_UNSIGNED_INT_10_10_10_2, "GL_UNSIGNED_INT_10_10_10_2"},
        {GL_UNSIGNED_SHORT_4_4_4_4_REV, "GL_UNSIGNED_SHORT_4_4_4_4_REV"},
        {GL_UNSIGNED_INT_8_8_8_8_REV, "GL_UNSIGNED_INT_8_8_8_8_REV"},
        {GL_UNSIGNED_INT_2_10_10_10_REV, "GL_UNSIGNED_INT_2_10_10_10_REV"},
    };
    for (const Name& name : NAMES) {
        if (name.value == value) return name.name;
    }
    static std::array<FixedString<32>, 8> others;
    static std::size_t next = 0;
    // Eight texts used in turn, so one message can hold several unknown values at once;
    // FBO_Create's warning needs up to five. The ninth unknown value overwrites the first.
    FixedString<32>& text = others[next++ % others.size()];
    text = Formatted<32>("0x%04x", value).view();
    return text.view();
}

void BindDraw(GLuint fbo) {
    if (fbos.drawBound == fbo) return;
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    fbos.drawBound = fbo;
}

void BindRead(GLuint fbo) {
    if (fbos.readBound == fbo) return;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    fbos.readBound = fbo;
}

// GL_FRAMEBUFFER sets the draw and read targets in one call, so it can be skipped only when both
// already match.
void BindBoth(GLuint fbo) {
    if (fbos.drawBound == fbo && fbos.readBound == fbo) return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    fbos.drawBound = fbos.readBound = fbo;
}

// Decides both the depth storage format and the attachment point. The two must agree, or the
// framebuffer is incomplete.
bool WithStencil() { return r_stencilbits->integer != 0; }
GLenum DepthAttachment() { return WithStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT; }

// -1 gives 4 bits a channel, 0 gives 8, and other values give 16.
GLenum ColorFormatOf(int hdr) {
    if (hdr == -1) return GL_RGBA4;
    return hdr == 0 ? GL_RGBA8 : GL_RGBA16;
}

bool IsWide(GLenum format) { return format == GL_RGBA12 || format == GL_RGBA16; }

/// The pixel format and type that a colour format reads back as.
void ChoosePixelFormat(GLenum internalFormat, GLenum& format, GLenum& type) {
    format = GL_RGBA;
    type = IsWide(internalFormat) ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
    // The image format queries came with OpenGL 4.3. On older drivers the defaults above stand.
    if (!gl.GetInternalformativ || glDriver.version <= 42) return;
    GLint asked = 0;
    gl.GetInternalformativ(GL_TEXTURE_2D, internalFormat, GL_TEXTURE_IMAGE_FORMAT, 1, &asked);
    format = asked != 0 ? static_cast<GLenum>(asked) : GL_RGBA;
    asked = 0;
    gl.GetInternalformativ(GL_TEXTURE_2D, internalFormat, GL_TEXTURE_IMAGE_TYPE, 1, &asked);
    type = static_cast<GLenum>(asked);
    // A normalized component type is not a type that TexImage2D accepts for pixels, and 0 means
    // the driver gave no answer, so both fall back to the default.
    if (type == GL_UNSIGNED_NORMALIZED || type == 0)
        type = IsWide(internalFormat) ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
}

// Leaves the new texture bound on unit 0, which is where the callers' TexImage2D calls expect it.
// Clamping keeps blur samples past one edge from wrapping round to the other.
GLuint NewTexture(GLenum filter) {
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    GL_SelectTexture(0);
    GL_BindTextureNumber(texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glDriver.clampMode);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glDriver.clampMode);
    return texture;
}

// New storage has undefined contents, so it is cleared before use. Afterwards the window is bound,
// and callers that want to draw must bind their target again.
void ClearAndUnbind(bool depth) {
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    BindBoth(0);
}

// Works on a half-built framebuffer too, as names that are still 0 are skipped. The record is
// emptied at the end, so a second call does nothing more than empty it again.
void FBO_Destroy(framebuffer_t& fb) {
    if (fb.fbo == 0) {
        fb = {};
        return;
    }
    // Detaching acts on the bound framebuffer, so this one has to be bound first.
    BindBoth(fb.fbo);
    if (fb.multisampled) {
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        if (fb.color) gl.DeleteRenderbuffers(1, &fb.color);
        if (fb.depth) gl.DeleteRenderbuffers(1, &fb.depth);
    } else {
        GL_SelectTexture(0);
        GL_BindTextureNumber(0);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        if (fb.color) gl.DeleteTextures(1, &fb.color);
        if (fb.depth) {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, DepthAttachment(), GL_TEXTURE_2D, 0, 0);
            // Other framebuffers may still have the shared depth attached, so here it is merely
            // detached.
            if (fb.depth != fbos.sharedDepth) gl.DeleteTextures(1, &fb.depth);
        }
    }
    // GL may hand out a deleted name again. If the cached bindings still held it, the bind of a
    // new framebuffer with that name would be skipped.
    BindBoth(0);
    gl.DeleteFramebuffers(1, &fb.fbo);
    fb = {};
}

// The first call fixes the size, and later calls get the same texture whatever they ask for. This
// holds together because the scene, the post framebuffer and bloom level 0, which ask for depth,
// are made at the render size.
GLuint SharedDepth(int width, int height) {
    if (fbos.sharedDepth != 0) return fbos.sharedDepth;
    fbos.sharedDepth = NewTexture(GL_NEAREST);
    if (WithStencil()) {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                      nullptr);
    } else {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    }
    return fbos.sharedDepth;
}

// Builds a colour texture, with the shared depth if asked for. On failure it warns, destroys what
// it made and returns false, so `fb` is either usable or empty.
bool FBO_Create(framebuffer_t& fb, int width, int height, bool depth, GLenum internalFormat) {
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    ChoosePixelFormat(internalFormat, format, type);
    // Linear filtering lets later passes read this texture at another size, or between two pixels
    // in a blur.
    fb.color = NewTexture(GL_LINEAR);
    gl.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    gl.GenFramebuffers(1, &fb.fbo);
    BindBoth(fb.fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb.color, 0);
    if (depth) {
        fb.depth = SharedDepth(width, height);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, DepthAttachment(), GL_TEXTURE_2D, fb.depth, 0);
    }
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        R_PrintWarning("Failed to create %s (%s:%s) FBO (status %s, error %s)\n", GL_EnumName(internalFormat),
                       GL_EnumName(format), GL_EnumName(type), GL_EnumName(status), GL_EnumName(gl.GetError()));
        FBO_Destroy(fb);
        return false;
    }
    fb.width = width;
    fb.height = height;
    ClearAndUnbind(depth);
    return true;
}

PixelSize RenderSize() { return {glConfig.vidWidth, glConfig.vidHeight}; }

bool CreateScreenMaps() {
    return FBO_Create(fbos.screenMap[0], SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT, false, fbos.colorFormat) &&
           FBO_Create(fbos.screenMap[1], SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT, false, fbos.colorFormat);
}

// Stops at the first failure and leaves the earlier framebuffers standing; FBO_Start then destroys
// the whole set.
bool CreateSceneAndPost(bool depth) {
    const auto [width, height] = RenderSize();
    return FBO_Create(fbos.scene, width, height, depth, fbos.colorFormat) &&
           FBO_Create(fbos.post, width, height, depth, fbos.colorFormat) && CreateScreenMaps();
}

/// The colour storage with as many samples as the driver allows, from `samples` down; 0 when none would do.
int StoreMultisampleColor(int samples, int width, int height) {
    // Goes down in twos: a request for 8 tries 8, 6, 4 and 2. The caller must have bound the
    // renderbuffer that gets the storage.
    for (; samples > 0; samples -= 2) {
        // Old errors are drained first, so that the check below speaks for this storage call
        // alone.
        while (gl.GetError() != GL_NO_ERROR) {
        }
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, fbos.colorFormat, width, height);
        if (gl.GetError() == GL_NO_ERROR) return samples;
        R_Print("...%ix MSAA is not available\n", samples);
    }
    return 0;
}

// `Off` means that the scene can still be built without samples. `Failed` means that the scene or
// post framebuffers behind the multisampled one could not be made, which gives up the whole set.
enum class Multisampling { Off, On, Failed };

/// Off when the driver cannot multisample, after which the set is built without.
Multisampling CreateMultisampled() {
    if (r_ext_multisample->integer <= 0 || !gl.RenderbufferStorageMultisample) return Multisampling::Off;
    // Rounds up to an even count: 1 becomes 2, 3 becomes 4, and 4 stays 4.
    const int wanted = (r_ext_multisample->integer + 1) & ~1;
    const auto [width, height] = RenderSize();
    framebuffer_t& fb = fbos.multisample;
    // Set before a step can fail, because FBO_Destroy uses it to choose between deleting
    // renderbuffers and deleting textures.
    fb.multisampled = true;
    gl.GenFramebuffers(1, &fb.fbo);
    BindBoth(fb.fbo);
    gl.GenRenderbuffers(1, &fb.color);
    gl.BindRenderbuffer(GL_RENDERBUFFER, fb.color);
    const int samples = StoreMultisampleColor(wanted, width, height);
    if (samples == 0) {
        FBO_Destroy(fb);
        return Multisampling::Off;
    }
    R_Print("...using %ix MSAA\n", samples);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb.color);
    gl.GenRenderbuffers(1, &fb.depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, fb.depth);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                      WithStencil() ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT32, width, height);
    // The colour step ended with an empty error queue, so an error here comes from attaching the
    // colour or from the depth storage.
    if (gl.GetError() != GL_NO_ERROR) {
        FBO_Destroy(fb);
        return Multisampling::Off;
    }
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(), GL_RENDERBUFFER, fb.depth);
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        R_PrintWarning("Failed to create MS FBO (status %s, error %s)\n", GL_EnumName(status),
                       GL_EnumName(gl.GetError()));
        FBO_Destroy(fb);
        return Multisampling::Off;
    }
    fb.width = width;
    fb.height = height;
    ClearAndUnbind(true);
    fbos.msaaActive = true;
    // Surfaces get their depth test in the multisampled framebuffer. The single-sampled scene
    // needs depth just for the flares, which read it after a depth resolve.
    return CreateSceneAndPost(r_flares->enabled()) ? Multisampling::On : Multisampling::Failed;
}

bool CreateSet() {
    const Multisampling multisampling = CreateMultisampled();
    if (multisampling == Multisampling::Failed) return false;
    // Without multisampling the surfaces are drawn straight into `scene`, so it must have depth.
    if (multisampling == Multisampling::Off && !CreateSceneAndPost(true)) return false;
    if (fboState.supersampleActive) {
        return FBO_Create(fbos.supersample, glDriver.captureSize.width, glDriver.captureSize.height, false,
                          fbos.colorFormat);
    }
    return true;
}

// The framebuffer that surfaces are drawn into, as opposed to `scene`, which is the one that can
// be sampled as a texture.
const framebuffer_t& DrawnTarget() { return fbos.msaaActive ? fbos.multisample : fbos.scene; }

// Leaves `from` bound for reading and `to` for drawing. A multisampled source needs a target of
// the same size, which holds for the scene.
void BlitColor(const framebuffer_t& from, const framebuffer_t& to, GLenum filter) {
    BindRead(from.fbo);
    BindDraw(to.fbo);
    gl.BlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT, filter);
}

// For use when the drawing into the multisampled framebuffer is over: clearing the flag keeps a
// later step from copying it over the scene again.
void ResolveColor() {
    BlitColor(fbos.multisample, fbos.scene, GL_NEAREST);
    fboState.resolvePending = false;
}

/// Both tap kinds are binomial, but for three taps, which are spread wider.
void ComputeTaps(int count) {
    if (count == fbos.tapsSet) return;
    fbos.tapsSet = count;
    // The weights add up to 16/16, so brightness is kept. An offset of 1.2 falls between two
    // pixels, which the linear filter mixes.
    if (count == 3) {
        fbos.taps[0] = {-1.2f, 5.0f / 16};
        fbos.taps[1] = {0, 6.0f / 16};
        fbos.taps[2] = {1.2f, 5.0f / 16};
        return;
    }
    // Walks along a row of Pascal's triangle, whose sum is 2 to the power of count - 1. Five taps
    // give 1, 4, 6, 4, 1 over 16 at offsets -2 to 2; six give 1, 5, 10, 10, 5, 1 over 32 at -2.5
    // to 2.5.
    double coefficient = 1;
    const double total = std::ldexp(1.0, count - 1);
    for (int i = 0; i < count; ++i) {
        fbos.taps[i] = {static_cast<float>(i) - static_cast<float>(count - 1) / 2,
                        static_cast<float>(coefficient / total)};
        // Multiplying before dividing keeps the coefficients whole numbers: 4 * 3 / 2 gives 6.
        coefficient = coefficient * (count - 1 - i) / (i + 1);
    }
}

// Local parameters belong to the program that is bound, so the blur program must be on before this
// is called. Parameter i holds the offset in texture coordinates in x or y and the weight in w;
// `count` may not exceed the 32 entries of the table.
void RB_SetBlurTaps(int width, int height, int count, bool horizontal) {
    ComputeTaps(count);
    for (int i = 0; i < count; ++i) {
        const auto [offset, weight] = fbos.taps[i];
        gl.ProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, i, horizontal ? offset / static_cast<float>(width) : 0,
                                      horizontal ? 0 : offset / static_cast<float>(height), 0, weight);
    }
}

// The pixel projection has y = 0 at the top while a texture's first row is at the bottom, so the
// top corners get t = 1.
void RB_DrawScreenQuad(int width, int height) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const std::array<Vec3, 4> corners{{{0, 0, 0}, {w, 0, 0}, {0, h, 0}, {w, h, 0}}};
    static constexpr std::array<TexCoord, 4> COORDS{{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, CLIENT_TEXCOORD_ARRAY);
    gl.TexCoordPointer(2, GL_FLOAT, 0, COORDS.data());
    gl.VertexPointer(3, GL_FLOAT, 0, corners.data());
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

/// Draws `from`'s texture over all of `to`, in pixels of the render size.
void DrawTexture(const framebuffer_t& from, const framebuffer_t& to) {
    BindDraw(to.fbo);
    GL_SelectTexture(0);
    GL_BindTextureNumber(from.color);
    // The quad has the render size even when the target is smaller. The projection maps that size
    // to the whole viewport, so it is the caller's viewport that fits the picture to `to`.
    const auto [width, height] = RenderSize();
    RB_DrawScreenQuad(width, height);
}

void EnterPixelProjection() {
    const auto [width, height] = RenderSize();
    // Bottom is the height and top is 0, so y runs downwards as in 2D drawing.
    RB_LoadProjection(RB_SetOrthoMatrix(0, static_cast<float>(width), static_cast<float>(height), 0, 0, 1));
    gl.LoadIdentity();
}

// The scissor follows the viewport, as one left from an earlier view would cut the pass.
void Viewport(int width, int height) {
    gl.Viewport(0, 0, width, height);
    gl.Scissor(0, 0, width, height);
}

// Blurs across into `scratch` and then down into `destination`, so six taps cost 12 reads a pixel
// in place of 36. `destination` may be `source`, which is no longer read in the second pass, but
// `scratch` must be another framebuffer of the same size. The blur program stays on afterwards.
void RB_BlurPass(const framebuffer_t& source, const framebuffer_t& scratch, const framebuffer_t& destination) {
    const int taps = ARB_BloomBlurTaps();
    Viewport(source.width, source.height);
    ARB_ProgramsOn(ARB_Program(PROGRAM_PLAIN_VERTEX), ARB_Program(PROGRAM_BLOOM_BLUR));
    RB_SetBlurTaps(source.width, source.height, taps, true);
    DrawTexture(source, scratch);
    RB_SetBlurTaps(source.width, source.height, taps, false);
    DrawTexture(scratch, destination);
}

void DestroyBloom() {
    // Goes through the whole array and not just `bloomLevels`, since a level that failed halfway
    // has not been counted.
    for (BloomLevel& level : fbos.bloom) {
        FBO_Destroy(level.first);
        FBO_Destroy(level.second);
    }
    fbos.bloomLevels = 0;
    fbos.bloomReady = false;
}

// Makes a chain in which each level has half the sides of the one before, starting at the render
// size. A 64x32 picture gives 64x32, 32x16, 16x8, 8x4 and 4x2, and ends there because 2 is below
// the smallest side, even if more passes were asked for.
bool CreateBloomLevels() {
    auto [width, height] = RenderSize();
    fbos.bloomLevels = 0;
    for (int i = 0; i < r_bloom_passes->integer && i < MAX_BLOOM_LEVELS; ++i) {
        BloomLevel& level = fbos.bloom[i];
        if (!FBO_Create(level.first, width, height, i == 0, GL_RGB10_A2) ||
            !FBO_Create(level.second, width, height, false, GL_RGB10_A2)) {
            return false;
        }
        ++fbos.bloomLevels;
        if (width < SMALLEST_BLOOM_SIDE || height < SMALLEST_BLOOM_SIDE) break;
        width /= 2;
        height /= 2;
    }
    return true;
}

// Bloom framebuffers are built when first needed. A failure sets r_bloom to 0, so the attempt and
// its warnings are not repeated frame after frame.
bool ReadyBloom() {
    if (fbos.bloomReady) return true;
    // CombineLevels binds one level to each texture unit, so there must be enough units for the
    // passes.
    const bool enoughUnits = glConfig.textureUnits >= r_bloom_passes->integer;
    if (!enoughUnits) {
        R_PrintWarning("...not enough texture units (%i) for %i-pass bloom\n", glConfig.textureUnits,
                       r_bloom_passes->integer);
    }
    if (!enoughUnits || !CreateBloomLevels()) {
        R_PrintWarning("...error creating framebuffers for bloom\n");
        engine.CvarForceSet("r_bloom", "0");
        DestroyBloom();
        return false;
    }
    // The chain may have ended before r_bloom_passes, so the programs are told how many levels
    // really exist.
    ARB_LimitBloomLevels(fbos.bloomLevels);
    R_Print("...%i bloom passes\n", fbos.bloomLevels);
    R_Print("...bloom framebuffers created\n");
    fbos.bloomReady = true;
    return true;
}

// Draws the bound texture 16 times, each copy tinted and 144 pixels larger on each side than the
// last. At 640 pixels wide the first copy runs from -144 to 784. The caller sets the blending and
// the target.
void RB_DrawBloomReflection(float strength, int width, int height) {
    static constexpr std::array<Vec3, 16> TINTS{{{0.78f, 0.23f, 0.34f},
                                                 {0.78f, 0.39f, 0.21f},
                                                 {0.78f, 0.59f, 0.21f},
                                                 {0.71f, 0.75f, 0.21f},
                                                 {0.52f, 0.78f, 0.21f},
                                                 {0.32f, 0.78f, 0.21f},
                                                 {0.21f, 0.78f, 0.28f},
                                                 {0.21f, 0.78f, 0.47f},
                                                 {0.21f, 0.77f, 0.66f},
                                                 {0.21f, 0.67f, 0.78f},
                                                 {0.21f, 0.47f, 0.78f},
                                                 {0.21f, 0.28f, 0.78f},
                                                 {0.35f, 0.21f, 0.78f},
                                                 {0.53f, 0.21f, 0.78f},
                                                 {0.72f, 0.21f, 0.75f},
                                                 {0.78f, 0.21f, 0.59f}}};
    // Both directions are reversed against RB_DrawScreenQuad, so the copies appear turned by half
    // a circle about the middle of the screen.
    static constexpr std::array<TexCoord, 6> COORDS{{{1, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}}};
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, CLIENT_TEXCOORD_ARRAY);
    gl.TexCoordPointer(2, GL_FLOAT, 0, COORDS.data());
    for (int k = 1; k <= 16; ++k) {
        const float grow = 144.0f * static_cast<float>(k);
        const float left = -grow;
        const float top = -grow;
        const float right = static_cast<float>(width) + grow;
        const float bottom = static_cast<float>(height) + grow;
        const std::array<Vec3, 6> corners{{{left, top, 0},
                                           {right, top, 0},
                                           {right, bottom, 0},
                                           {left, top, 0},
                                           {right, bottom, 0},
                                           {left, bottom, 0}}};
        const Vec3 tint = TINTS[k - 1];
        // Each copy carries a sixteenth of the strength, so the alphas add up to `strength`.
        gl.Color4f(tint.x, tint.y, tint.z, strength / 16);
        gl.VertexPointer(3, GL_FLOAT, 0, corners.data());
        gl.DrawArrays(GL_TRIANGLES, 0, 6);
    }
    // The current colour outlives this call and would tint later quads that set none of their own.
    gl.Color4f(1, 1, 1, 1);
}

// Adds ghost images to the combined bloom, worked out at the size of level 2 to keep the large
// quads cheap. Level 2 must exist, which FBO_Bloom checks, and CombineLevels must have run, since
// its result is the input.
void AddReflection(float reflection) {
    // Programs are turned off for the tinted quads, which depend on the current colour and the
    // fixed texture stage.
    ARB_ProgramsOff();
    const BloomLevel& level2 = fbos.bloom[2];
    BlitColor(fbos.bloom[0].second, level2.first, GL_LINEAR);
    BindDraw(level2.second.fbo);
    Viewport(level2.first.width, level2.first.height);
    GL_State(GSB_SRC_SRC_ALPHA | GSB_DST_ONE | GSB_NO_DEPTHTEST);
    GL_SelectTexture(0);
    GL_BindTextureNumber(level2.first.color);
    const auto [width, height] = RenderSize();
    RB_DrawBloomReflection(std::abs(reflection), width, height);
    RB_BlurPass(level2.second, level2.first, level2.second);
    ARB_ProgramsOff();
    const auto [fullWidth, fullHeight] = RenderSize();
    Viewport(fbos.bloom[0].second.width, fbos.bloom[0].second.height);
    // A positive setting adds the reflection to the bloom; a negative one replaces the bloom with
    // the reflection alone.
    GL_State((reflection > 0 ? GSB_BLEND_ADD : GSB_SRC_ONE | GSB_DST_ZERO) | GSB_NO_DEPTHTEST);
    BindDraw(fbos.bloom[0].second.fbo);
    GL_BindTextureNumber(level2.second.color);
    RB_DrawScreenQuad(fullWidth, fullHeight);
}

// Mixes the blurred levels into level 0's `second`. The program reads nothing but `first`
// textures, so the target is never sampled while it is being written.
void CombineLevels() {
    const int base = ARB_BloomBlendBase();
    const framebuffer_t& target = fbos.bloom[0].second;
    Viewport(target.width, target.height);
    ARB_ProgramsOn(ARB_Program(PROGRAM_PLAIN_VERTEX), ARB_Program(PROGRAM_BLOOM_COMBINE));
    BindDraw(target.fbo);
    const int built = fbos.bloomLevels - base;
    // With a base of 1 and five levels, units 0 to 3 get levels 1 to 4.
    for (int unit = 0; unit < built; ++unit) {
        GL_SelectTexture(unit);
        GL_BindTextureNumber(fbos.bloom[base + unit].first.color);
    }
    const auto [width, height] = RenderSize();
    RB_DrawScreenQuad(width, height);
    // The higher units are emptied again so that later drawing does not find bloom textures there.
    // Unit 0 is left to the next bind and made current, as other passes expect.
    for (int unit = built - 1; unit > 0; --unit) {
        GL_SelectTexture(unit);
        GL_BindTextureNumber(0);
    }
    GL_SelectTexture(0);
}

// Draws the scene from unit 0 with the bloom from unit 1 over `to`. The gamma values are passed on
// just for the variant that applies them. `to` may be level 0's `first`, since neither texture
// read here belongs to it.
void DrawBlend(const framebuffer_t& to, float gamma, float overbrightScale, bool withGamma) {
    BindDraw(to.fbo);
    const auto [width, height] = RenderSize();
    Viewport(width, height);
    GL_SelectTexture(1);
    GL_BindTextureNumber(fbos.bloom[0].second.color);
    GL_SelectTexture(0);
    GL_BindTextureNumber(fbos.scene.color);
    ARB_ProgramsOn(ARB_Program(PROGRAM_PLAIN_VERTEX),
                   ARB_Program(withGamma ? PROGRAM_BLOOM_BLEND_GAMMA : PROGRAM_BLOOM_BLEND));
    if (withGamma) {
        gl.ProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, gamma, gamma, gamma, overbrightScale);
    }
    gl.ProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 1, r_bloom_intensity->value, 0, 0, 0);
    RB_DrawScreenQuad(width, height);
    ARB_ProgramsOff();
    GL_SelectTexture(1);
    GL_BindTextureNumber(0);
    GL_SelectTexture(0);
}

// Copies the finished picture to its rectangle in the window. The address of `from` is kept in
// `finishedSceneTarget`, so it must be a framebuffer of the set and not a local copy.
void RB_BlitToWindow(const framebuffer_t& from) {
    BindRead(from.fbo);
    BindDraw(0);
    gl.DrawBuffer(GL_BACK);
    auto [x0, y0, x1, y1] = fbos.blitRect;
    if (fbos.renderScaleActive) {
        if (fbos.clearsLeft > 0) {
            --fbos.clearsLeft;
            // A clear is limited by the scissor, so it is opened to the whole screen first;
            // otherwise the bars would keep their old contents.
            RB_DrawInto(RB_WholeScreen());
            gl.ClearColor(0, 0, 0, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT);
        }
        gl.Viewport(x0, y0, x1 - x0, y1 - y0);
        // A blit is limited by the scissor too, so it has to cover the target rectangle.
        gl.Scissor(x0, y0, x1 - x0, y1 - y0);
    }
    gl.BlitFramebuffer(0, 0, from.width, from.height, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, fbos.blitFilter);
    fbos.finishedSceneTarget = &from;
}

}  // namespace

// Works out where and how the picture goes into the window, and whether captures need their own
// size. It must run before FBO_Start, which reads both results when it builds the set. The
// defaults set first, the full window without scaling, stand on an early return.
void FBO_SetupRenderScale(bool verbose) {
    fbos.blitRect = {0, 0, glDriver.windowSize.width, glDriver.windowSize.height};
    fbos.blitFilter = GL_NEAREST;
    fbos.renderScaleActive = false;
    fboState.supersampleActive = false;
    if (!gl.hasPrograms() || !gl.hasFramebuffers()) return;
    if (!r_fbo->enabled()) {
        if (verbose && r_renderScale->integer != 0) R_Print("...ignoring r_renderScale due to disabled FBO\n");
        return;
    }
    if (r_ext_supersample->enabled()) {
        fboState.supersampleActive = true;
        fbos.blitFilter = GL_LINEAR;
    }
    const auto [windowWidth, windowHeight] = glDriver.windowSize;
    const auto [width, height] = RenderSize();
    // Equal sizes need no scaling, but `supersampleActive` stays set if it was asked for.
    if (width == windowWidth && height == windowHeight) return;
    const int mode = r_renderScale->integer;
    if (mode > 0) {
        // Modes 2 and 4 keep the shape of the picture and leave bars; the others stretch it over
        // the window.
        if (mode == 2 || mode == 4) {
            const double windowAspect = static_cast<double>(windowWidth) / windowHeight;
            if (windowAspect >= static_cast<double>(width) / height) {
                // The window is the wider one, so the bars go left and right. A 640x480 picture in
                // a 1920x1080 window becomes 1440 wide, which gives x from 240 to 1680.
                const int x0 =
                    static_cast<int>((windowWidth - static_cast<double>(windowHeight) / height * width) * 0.5);
                fbos.blitRect[0] = x0;
                fbos.blitRect[2] = windowWidth - x0;
            } else {
                // The window is the taller one, so the bars go above and below. A 1920x1080
                // picture in a 1280x1024 window becomes 720 high, which gives y from 152 to 872.
                const int y0 =
                    static_cast<int>((windowHeight - static_cast<double>(windowWidth) / width * height) * 0.5);
                fbos.blitRect[1] = y0;
                fbos.blitRect[3] = windowHeight - y0;
            }
        }
        // Modes 1 and 2 keep hard pixels, 3 and above smooth them. This overrides the filter
        // chosen for supersampling.
        fbos.blitFilter = mode <= 2 ? GL_NEAREST : GL_LINEAR;
    }
    fbos.renderScaleActive = true;
}

// Throws away the old set and builds a new one from the current settings. When it returns early
// `framebufferInUse` is false, and FBO_BindScene and FBO_BloomBefore2D then do nothing.
void FBO_Start() {
    if (gl.hasFramebuffers()) FBO_DestroyAll();
    glDriver.framebufferInUse = false;
    fbos.msaaActive = false;
    if (!r_fbo->enabled()) return;
    // Programs are required as well, because the gamma program is what brings the scene to the
    // window.
    if (!glDriver.programsReady || !gl.hasFramebuffers()) {
        R_PrintWarning("...FBO is not available\n");
        return;
    }
    // Errors left by earlier code would otherwise be reported as those of the new framebuffers.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    fbos.clearsLeft = fbos.renderScaleActive ? SCALED_CLEARS : 0;
    fbos.colorFormat = ColorFormatOf(r_hdr->integer);
    if (!CreateSet()) {
        FBO_DestroyAll();
        return;
    }
    ChoosePixelFormat(fbos.colorFormat, fbos.pixelFormat, fbos.pixelType);
    glDriver.framebufferInUse = true;
    // With multisampling, what is drawn from now on must be resolved before it can be sampled.
    fboState.resolvePending = fbos.msaaActive;
    BindBoth(DrawnTarget().fbo);
    fbos.finishedSceneTarget = &fbos.scene;
    R_Print("...using %s (%s:%s) FBO\n", GL_EnumName(fbos.colorFormat), GL_EnumName(fbos.pixelFormat),
            GL_EnumName(fbos.pixelType));
}

// Can be called on a partly built or empty set.
void FBO_DestroyAll() {
    BindBoth(0);
    for (framebuffer_t* fb :
         {&fbos.multisample, &fbos.scene, &fbos.post, &fbos.screenMap[0], &fbos.screenMap[1], &fbos.supersample}) {
        FBO_Destroy(*fb);
    }
    DestroyBloom();
    // Deleted after the framebuffers, because FBO_Destroy compares their depth with this name to
    // know that it is not theirs.
    if (fbos.sharedDepth != 0) gl.DeleteTextures(1, &fbos.sharedDepth);
    fbos.sharedDepth = 0;
    fbos.msaaActive = false;
    fbos.drawBound = fbos.readBound = 0;
    glDriver.framebufferInUse = false;
}

// Returns drawing to the scene after a pass that bound something else. New drawing may follow, so
// the resolve is marked as due again.
void FBO_BindScene() {
    if (!glDriver.framebufferInUse) return;
    BindBoth(DrawnTarget().fbo);
    fboState.resolvePending = fbos.msaaActive;
    fbos.finishedSceneTarget = &fbos.scene;
}

// Copies depth or colour into `scene` but leaves `resolvePending` as it was and `scene` bound.
// More may be drawn after a depth resolve, so the caller goes on with FBO_BindScene. It needs a
// multisampled framebuffer to exist.
void FBO_ResolveMultisample(bool depthOnly) {
    fbos.finishedSceneTarget = &fbos.scene;
    BindRead(fbos.multisample.fbo);
    BindDraw(fbos.scene.fbo);
    gl.BlitFramebuffer(0, 0, fbos.multisample.width, fbos.multisample.height, 0, 0, fbos.scene.width, fbos.scene.height,
                       depthOnly ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindRead(fbos.scene.fbo);
}

// Makes the small blurred screen image in the middle of a frame, from what has been drawn so far,
// and then puts the view and its target back so that drawing can go on.
void FBO_BuildScreenMap() {
    const auto [width, height] = RenderSize();
    Viewport(width, height);
    // The pending flag is left set, unlike in ResolveColor, because the scene is not finished and
    // must be resolved again later.
    if (fboState.resolvePending) BlitColor(fbos.multisample, fbos.scene, GL_NEAREST);
    const ViewRect& view = backEnd.view.viewport;
    BindRead(fbos.scene.fbo);
    BindDraw(fbos.screenMap[0].fbo);
    // Window rows count from the bottom, so this skips the lowest quarter of the view: at a height
    // of 480, rows 120 to 480 are shrunk into the map.
    gl.BlitFramebuffer(view.x, view.y + view.height / 4, view.x + view.width, view.y + view.height, 0, 0,
                       SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT, GL_COLOR_BUFFER_BIT, GL_LINEAR);

    EnterPixelProjection();
    GL_SetCullMode(CULL_NONE);
    // A portal view may have left its clip plane on, which would cut the quads of the blur.
    gl.Disable(GL_CLIP_PLANE0);
    gl.Color4f(1, 1, 1, 1);
    GL_State(GSB_SRC_ONE | GSB_DST_ZERO | GSB_NO_DEPTHTEST);
    Viewport(SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT);
    ARB_ProgramsOn(ARB_Program(PROGRAM_PLAIN_VERTEX), ARB_Program(PROGRAM_SCREEN_BLUR));
    RB_SetBlurTaps(SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT, 6, true);
    DrawTexture(fbos.screenMap[0], fbos.screenMap[1]);
    RB_SetBlurTaps(SCREEN_MAP_WIDTH, SCREEN_MAP_HEIGHT, 6, false);
    // Ends in the first of the pair, which is the one FBO_ScreenMapTexture hands out.
    DrawTexture(fbos.screenMap[1], fbos.screenMap[0]);
    ARB_ProgramsOff();

    RB_RestoreViewState();
    FBO_BindScene();
}

GLuint FBO_ScreenMapTexture() { return fbos.screenMap[0].color; }

// True means that the picture, with gamma applied, is already in the window and FBO_Present has
// nothing left to do. False means that bloom was skipped, or that its blend waits in
// `finishedSceneTarget` for the gamma pass.
bool FBO_Bloom(float gamma, float overbrightScale, bool finalStage) {
    if (backEnd.bloomDone || !backEnd.sceneDrawn) return false;
    // Set before the framebuffers are tried, so that a failure is not repeated by a second call
    // while the flag stands.
    backEnd.bloomDone = true;
    if (!ReadyBloom()) return false;
    if (fboState.resolvePending) ResolveColor();

    GL_State(GSB_SRC_ONE | GSB_DST_ZERO | GSB_NO_DEPTHTEST);
    GL_SetCullMode(CULL_NONE);
    const framebuffer_t& first = fbos.bloom[0].first;
    Viewport(first.width, first.height);
    ARB_ProgramsOn(ARB_Program(PROGRAM_PLAIN_VERTEX), ARB_Program(PROGRAM_BLOOM_THRESHOLD));
    const float threshold = r_bloom_threshold->value;
    // The cut-off goes to the threshold program, whose output in level 0 feeds the smaller levels.
    gl.ProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, threshold, threshold, threshold, 1);
    DrawTexture(fbos.scene, first);

    // Each level is a shrunken copy of the one before and is then blurred itself, so the glow
    // widens from level to level at little cost. Level 0 stays unblurred.
    for (int i = 1; i < fbos.bloomLevels; ++i) {
        // The blur of the previous round leaves its program on, and this step is a plain copy.
        ARB_ProgramsOff();
        BloomLevel& level = fbos.bloom[i];
        Viewport(level.first.width, level.first.height);
        DrawTexture(fbos.bloom[i - 1].first, level.first);
        RB_BlurPass(level.first, level.second, level.first);
    }
    CombineLevels();
    // The reflection works in level 2, so at least three levels must have been built.
    if (r_bloom_reflection->value != 0 && fbos.bloomLevels > 2) AddReflection(r_bloom_reflection->value);

    // The gamma variant can write straight to the window just when no scaling is needed and no
    // capture is waiting to read `post`.
    if (finalStage && !fbos.renderScaleActive && !backEnd.capture.pending()) {
        static const framebuffer_t WINDOW{};
        DrawBlend(WINDOW, gamma, overbrightScale, true);
        fbos.finishedSceneTarget = &fbos.scene;
        return true;
    }
    // The thresholded picture in level 0's `first` has served its purpose by now, so the blend can
    // overwrite it. It stays bound for drawing.
    DrawBlend(fbos.bloom[0].first, gamma, overbrightScale, false);
    fbos.finishedSceneTarget = &fbos.bloom[0].first;
    return false;
}

// With r_bloom at exactly 1 the bloom is made before 2D drawing, which therefore does not glow.
// With other nonzero values it is left to FBO_Present and covers the 2D picture too.
void FBO_BloomBefore2D() {
    if (r_bloom->integer != 1 || !glDriver.framebufferInUse || !gl.hasMultitexture() || backEnd.bloomDone ||
        !backEnd.sceneDrawn) {
        return;
    }
    if (!backEnd.in2D) RB_Enter2D();
    gl.Color4f(1, 1, 1, 1);
    // The zeros are never used: gamma and overbright count only when the final stage draws to the
    // window.
    FBO_Bloom(0, 0, false);
    // The bloom passes changed the viewport, the blending and the cull mode, so the 2D state is
    // set up again.
    RB_Enter2D();
}

void FBO_Present() {
    const float gamma = glConfig.deviceSupportsGamma ? 1 / r_gamma->value : 1;
    // Each overbright bit doubles the brightness: 0 gives 1, 1 gives 2 and 2 gives 4.
    const auto overbrightScale = static_cast<float>(1 << lightScale.overbrightBits);
    ARB_ProgramsOff();
    if (!backEnd.in2D) EnterPixelProjection();
    if (fboState.resolvePending) ResolveColor();
    gl.Color4f(1, 1, 1, 1);
    GL_State(GSB_SRC_ONE | GSB_DST_ZERO | GSB_NO_DEPTHTEST);
    GL_SetCullMode(CULL_NONE);
    // Anaglyph drawing limits the colour channels for each eye, and the final picture needs them
    // all.
    if (r_anaglyphMode->enabled()) gl.ColorMask(1, 1, 1, 1);
    const bool minimized = engine.IsWindowMinimized && engine.IsWindowMinimized();

    // If bloom was already made before the 2D drawing, FBO_Bloom returns false at once and the
    // gamma pass below finishes the picture.
    if (r_bloom->enabled() && glDriver.programsReady && gl.hasMultitexture() &&
        FBO_Bloom(gamma, overbrightScale, !minimized)) {
        return;
    }
    // A capture reads the post framebuffer: the picture as the window shows it, kept there even while minimised.
    const bool straightToWindow = !fbos.renderScaleActive && !backEnd.capture.pending() && !minimized;
    // Either the resolved scene or the bloom blend in level 0, never `post`, which is the target
    // below.
    const framebuffer_t& source = *fbos.finishedSceneTarget;
    static const framebuffer_t WINDOW{};
    const framebuffer_t& target = straightToWindow ? WINDOW : fbos.post;
    BindDraw(target.fbo);
    if (straightToWindow) gl.DrawBuffer(GL_BACK);
    const auto [width, height] = RenderSize();
    Viewport(width, height);
    GL_SelectTexture(0);
    GL_BindTextureNumber(source.color);
    ARB_ProgramsOn(ARB_Program(PROGRAM_PLAIN_VERTEX), ARB_Program(PROGRAM_GAMMA));
    gl.ProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, gamma, gamma, gamma, overbrightScale);
    RB_DrawScreenQuad(width, height);
    ARB_ProgramsOff();
    if (straightToWindow) return;
    fbos.finishedSceneTarget = &fbos.post;
    // Left bound for reading so that a capture finds the finished picture even when nothing is
    // sent to a minimised window.
    BindRead(fbos.post.fbo);
    if (!minimized) RB_BlitToWindow(fbos.post);
}

// Scales the finished picture to the capture size and leaves it bound for reading, ready for the
// pixels to be fetched. The supersample framebuffer must exist, which CreateSet sees to when
// `supersampleActive` is set.
void FBO_BlitForCapture() {
    const framebuffer_t& source = *fbos.finishedSceneTarget;
    BindDraw(fbos.supersample.fbo);
    BindRead(source.fbo);
    gl.BlitFramebuffer(0, 0, source.width, source.height, 0, 0, fbos.supersample.width, fbos.supersample.height,
                       GL_COLOR_BUFFER_BIT, GL_LINEAR);
    BindRead(fbos.supersample.fbo);
}

// Flares: the points of light of a view, tested against the depth buffer once its surfaces are drawn, and faded in
// and out over time. A fixed pool holds them, so a frame allocates nothing.

#include "renderer/effects/flares.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "renderer/backend/batch.h"
#include "renderer/backend/projection.h"
#include "renderer/backend/stage/fog.h"
#include "renderer/backend/state.h"
#include "renderer/effects/framebuffers.h"
#include "renderer/gl/functions.h"
#include "renderer/gl/state_cache.h"
#include "renderer/shader/registry.h"
#include "renderer/variables.h"
#include "renderer/world/world.h"

namespace {

// This bounds the sources remembered across scenes and portal kinds together. Once the free list
// is empty, RB_AddFlare drops the new source for that frame.
constexpr int MAX_FLARE_RECORDS = 256;
constexpr int FADE_START_MSEC = 2000;           // How long ago a new flare's fade began.
constexpr float FLARE_SIZE_SCALE = 0.0015625f;  // Of a 640-pixel viewport.
constexpr float NEAR_SIZE = 8;
constexpr float ORTHO_DEPTH = 99999;

// A record belongs to one source in one view, so a light seen in a mirror as well has two records
// that fade separately. `next` links it into either the active or the free list, never both.
struct flareRecord_t {
    flareRecord_t* next = nullptr;
    int addedFrame = 0;  // Of the view; -1 for a record just taken.
    int portalKind = 0;
    int sceneNum = 0;
    const void* surface = nullptr;  // Tells sources apart; never read.
    int fogNum = 0;
    // When the present fade in or out began; `visible` tells which of the two it is.
    int fadeTime = 0;  // Milliseconds of the scene.
    bool visible = false;
    float drawIntensity = 0;
    int windowX = 0;
    int windowY = 0;
    float eyeZ = 0;
    float drawZ = 0;  // The depth that the point itself has.
    Vec3 origin;
    Vec3 color;
};

// RB_AddFlare puts records on the active list while surfaces are drawn. RB_DrawFlares then tests
// them, releases the stale ones and draws the rest. Both heads start null, so RB_ResetFlares must
// run before a record can be taken.
struct FlarePool {
    std::array<flareRecord_t, MAX_FLARE_RECORDS> records;
    flareRecord_t* active = nullptr;
    flareRecord_t* free = nullptr;

    flareRecord_t* take() {
        flareRecord_t* record = free;
        if (record) free = record->next;
        return record;
    }
    // The caller must have unlinked the record from the active list first, since this overwrites
    // `next`.
    void release(flareRecord_t* record) {
        record->next = free;
        free = record;
    }
};
FlarePool pool;

bool IsCurrentView(const flareRecord_t& flare) {
    return flare.sceneNum == backEnd.view.frameSceneNum && flare.portalKind == backEnd.view.portalKind;
}

flareRecord_t* RecordOf(const void* source) {
    for (flareRecord_t* flare = pool.active; flare; flare = flare->next) {
        if (flare->surface == source && IsCurrentView(*flare)) return flare;
    }
    flareRecord_t* flare = pool.take();
    if (!flare) return nullptr;
    flare->surface = source;
    flare->sceneNum = backEnd.view.frameSceneNum;
    flare->portalKind = backEnd.view.portalKind;
    // No match for the previous frame's number from frame 1 on, so RB_AddFlare starts the fade
    // afresh.
    flare->addedFrame = -1;
    flare->next = pool.active;
    pool.active = flare;
    return flare;
}

void RB_TestFlareDepth(flareRecord_t& flare) {
    glState.finishCalled = false;
    ++backEnd.counters.flareTests;
    float depth = 0;
    gl.ReadPixels(flare.windowX, flare.windowY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);

    const int now = backEnd.scene.time;
    const float rate = r_flareFade->value * 0.001f;
    // Depth grows away from the eye, so a stored depth beyond the flare's own means that nothing
    // drawn lies in front of it.
    const bool unhidden = depth > flare.drawZ;
    if (unhidden != flare.visible) {
        flare.visible = unhidden;
        // One millisecond back, because a fade in that starts at exactly zero would give intensity
        // 0, and TestFlares would release the record before it could brighten.
        flare.fadeTime = now - 1;
    }
    // With r_flareFade at 7 the rate is 0.007 per millisecond: 100 ms after a change the fade has
    // gone 0.7 of the way, and after 143 ms it is complete.
    const float faded = rate * static_cast<float>(now - flare.fadeTime);
    flare.drawIntensity = std::clamp(unhidden ? faded : 1 - faded, 0.0f, 1.0f);
}

/// How much of each channel of a flare its fog lets through, as bytes.
Vec3 FogFactors(const flareRecord_t& flare) {
    const bspWorld_t* world = R_World();
    if (!world || flare.fogNum <= 0 || flare.fogNum >= std::ssize(world->fogs)) return Splat(255);
    // The shared batch serves as scratch space for one vertex here, so this must run before
    // RB_StartBatch opens the flare's own batch. The vertex count goes back to zero so that the
    // point is not drawn.
    tess.xyz[0] = flare.origin;
    tess.numVertexes = 1;
    tess.fogNum = flare.fogNum;
    Rgba factors{255, 255, 255, 255};
    RB_FogFadeRGB(std::span(&factors, 1));
    tess.numVertexes = 0;
    return {static_cast<float>(factors[0]), static_cast<float>(factors[1]), static_cast<float>(factors[2])};
}

// Clamping comes first because converting an out-of-range float to a byte is undefined.
uint8_t ColorByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

void RB_DrawFlare(const flareRecord_t& flare) {
    ++backEnd.counters.flareRenders;
    // Held to at least 1, so that a point very close to the eye cannot blow up the division below.
    const float distance = flare.eyeZ <= -1 ? -flare.eyeZ : 1;
    // Half the side of the quad, in pixels. A 640-pixel viewport, r_flareSize 40 and distance 80
    // give 640 * (0.0625 + 0.1) = 104, so a quad 208 pixels wide.
    const float size = static_cast<float>(backEnd.view.viewport.width) *
                       (r_flareSize->value * FLARE_SIZE_SCALE + NEAR_SIZE / distance);
    const float factor = distance + size * std::sqrt(r_flareCoeff->value);
    // Equal to the square of s / (distance + s), where s is size * sqrt(r_flareCoeff), so it stays
    // below 1 before the fade is applied. Size 104, distance 80 and a coefficient of 150 give
    // about 0.885.
    const float intensity = r_flareCoeff->value * size * size / (factor * factor) * flare.drawIntensity;

    const Vec3 fog = FogFactors(flare);
    if (fog == Vec3{}) return;
    RB_StartBatch(*standardShaders.flare, flare.fogNum);
    // The fog factors already run to 255, so they also scale the colour to bytes: a channel of 1
    // at intensity 0.5 without fog becomes 127.
    const Rgba color{ColorByte(flare.color.x * intensity * fog.x), ColorByte(flare.color.y * intensity * fog.y),
                     ColorByte(flare.color.z * intensity * fog.z), 255};
    const auto x = static_cast<float>(flare.windowX);
    const auto y = static_cast<float>(flare.windowY);
    tess.addIndexes(std::array<uint32_t, 6>{0, 1, 2, 0, 2, 3});
    tess.addVertex({{x - size, y - size, 0}, {0, 0}, color});
    tess.addVertex({{x - size, y + size, 0}, {0, 1}, color});
    tess.addVertex({{x + size, y + size, 0}, {1, 1}, color});
    tess.addVertex({{x + size, y - size, 0}, {1, 0}, color});
    RB_EndSurface();
}

/// Frees the flares that were added neither in this frame nor the last, and those of this view that faded away.
/// True when some are left to draw.
bool TestFlares() {
    bool anyShown = false;
    const int lastFrame = backEnd.view.frameCount - 1;
    // `link` points at the pointer that leads to the current record, so the head and later records
    // are unlinked alike.
    for (flareRecord_t** link = &pool.active; *link;) {
        flareRecord_t& flare = **link;
        bool keep = flare.addedFrame >= lastFrame;
        if (keep) {
            // Records of other views are kept but not tested, since their window position belongs
            // to another picture. Zeroing them keeps an old intensity from being drawn.
            flare.drawIntensity = 0;
            if (IsCurrentView(flare)) {
                RB_TestFlareDepth(flare);
                keep = flare.drawIntensity != 0;
                anyShown |= keep;
            }
        }
        if (keep) {
            link = &flare.next;
        } else {
            *link = flare.next;
            pool.release(&flare);
        }
    }
    return anyShown;
}

void DrawShownFlares() {
    const ViewRect& viewport = backEnd.view.viewport;
    // The quads are placed in window pixels, where a portal's clip plane has no meaning and could
    // cut them away.
    if (backEnd.view.portalKind != VIEW_MAIN) gl.Disable(GL_CLIP_PLANE0);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.MatrixMode(GL_PROJECTION);
    gl.PushMatrix();
    const auto left = static_cast<float>(viewport.x);
    const auto bottom = static_cast<float>(viewport.y);
    // Maps the viewport's own window pixels, so windowX and windowY, which include the viewport's
    // corner, can be used as vertices unchanged.
    const Mat4 ortho = RB_SetOrthoMatrix(left, left + static_cast<float>(viewport.width), bottom,
                                         bottom + static_cast<float>(viewport.height), -ORTHO_DEPTH, ORTHO_DEPTH);
    gl.LoadMatrixf(ortho.data());
    for (const flareRecord_t* flare = pool.active; flare; flare = flare->next) {
        if (IsCurrentView(*flare) && flare->drawIntensity != 0) RB_DrawFlare(*flare);
    }
    gl.PopMatrix();
    gl.MatrixMode(GL_MODELVIEW);
    gl.PopMatrix();
}

}  // namespace

void RB_ResetFlares() {
    pool.records = {};
    pool.active = nullptr;
    pool.free = nullptr;
    for (flareRecord_t& record : pool.records) pool.release(&record);
}

void RB_AddFlare(const void* source, int fogNum, Vec3 point, Vec3 color, Vec3 normal) {
    ++backEnd.counters.flareAdds;
    const viewDef_t& view = backEnd.view;
    float facing = 1;
    if (normal != Vec3{}) {
        const Vec3 toCamera = view.camera.origin - point;
        // The cosine of the angle between the normal and the direction to the camera: 1 when seen
        // head on, below 0 from behind. It also dims the colour below.
        facing = Dot(toCamera, normal) * Zx_InvSqrtFast(Dot(toCamera, toCamera));
        if (facing < 0) return;
    }
    const auto [eye, clip] = R_ProjectToClip(point, backEnd.orientation.modelView, view.projection);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // With clip[3] at or below zero one of the two tests always holds, so points behind the
        // eye leave here and the division for drawZ has a positive divisor.
        if (clip[axis] >= clip[3] || clip[axis] <= -clip[3]) return;
    }
    const Vec3 window = R_ClipToWindow(clip, view).window;
    if (window.x < 0 || window.x >= static_cast<float>(view.viewport.width) || window.y < 0 ||
        window.y >= static_cast<float>(view.viewport.height)) {
        return;
    }
    flareRecord_t* flare = RecordOf(source);
    if (!flare) return;
    // A flare that was not added in the previous frame starts hidden with an old fade. At a rate
    // of 0.007 per millisecond, 2000 ms counts as 14 and clamps to intensity 0, so it fades in
    // once seen.
    if (flare->addedFrame != view.frameCount - 1) {
        flare->visible = false;
        flare->fadeTime = backEnd.scene.time - FADE_START_MSEC;
    }
    flare->addedFrame = view.frameCount;
    flare->fogNum = fogNum;
    flare->origin = point;
    flare->color = facing * color;
    flare->windowX = static_cast<int>(static_cast<float>(view.viewport.x) + window.x);
    flare->windowY = static_cast<int>(static_cast<float>(view.viewport.y) + window.y);
    flare->eyeZ = eye[2];
    const float nearest = view.portalKind == VIEW_MAIN ? 1 : 2;
    // The point's window depth, pulled towards the eye so that the surface it lies on does not
    // hide it. In the main view clip z 98 and w 100 give 0.985 in place of 0.99.
    flare->drawZ = (clip[2] + clip[3] - nearest) * 0.5f / clip[3];
}

void RB_DrawFlares() {
    if (!r_flares->enabled() || backEnd.hyperspace) return;
    backEnd.makeWorldCurrent();
    const bool resolve = fboState.resolvePending;
    // Pixels cannot be read from a multisampled framebuffer, so the depth is first copied into the
    // single-sampled scene, which becomes the one that is read.
    if (resolve) FBO_ResolveMultisample(true);
    const bool anyShown = pool.active && TestFlares();
    // Must come before drawing, or the flares would land in the resolved copy and be lost at the
    // next colour resolve.
    if (resolve) FBO_BindScene();
    if (anyShown) DrawShownFlares();
}

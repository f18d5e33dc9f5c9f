// The geometry of entities that have no model: sprites, beams, rails and lightning.

#include <cmath>

#include "renderer/backend/draw.h"
#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/quad.h"
#include "renderer/backend/surfaces/tessellate.h"
#include "renderer/gl/state_cache.h"
#include "renderer/variables.h"

namespace {

constexpr int BEAM_SIDES = 6;
// Distance from the beam's centre line to each corner of its six-sided tube.
constexpr float BEAM_RADIUS = 4;

constexpr float RAIL_TEXTURE_LENGTH = 256;
/// Enough for one ring every 32 units across the largest map, and few enough never to stall a frame.
constexpr int MAX_RAIL_RINGS = 8192;

constexpr int LIGHTNING_BLADES = 4;
constexpr float LIGHTNING_HALF_WIDTH = 8;

constexpr float AXIS_LENGTH = 16;

// Returned by value so that callers can unpack both parts with a structured binding.
struct CosineSine {
    float cosine;
    float sine;
};

CosineSine OfDegrees(float degrees) {
    const double radians = degrees * RADIANS_PER_DEGREE;
    return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

// Turns the camera's left and up axes by the sprite's rotation and scales them to its radius, so
// that the quad always faces the viewer. At 90 degrees the cosine is 0 and the sine 1, which makes
// left the negated camera up and up the camera's left.
void AddSprite(const refEntity_t& sprite) {
    const Mat3& axis = backEnd.view.camera.axis;
    const auto [cosine, sine] = OfDegrees(sprite.rotation);
    const Vec3 left = sprite.radius * (cosine * axis[1] - sine * axis[2]);
    const Vec3 up = sprite.radius * (cosine * axis[2] + sine * axis[1]);
    // Negating left swaps the corners from side to side and so reverses their winding, which makes
    // up for the flip of a mirror's view.
    RB_PushQuadStamp({sprite.origin, backEnd.view.portalKind == VIEW_MIRROR ? -left : left, up, sprite.shaderColor});
}

// Drawn at once instead of being added to the batch. Each step of 60 degrees yields one point at
// either end of the beam.
void DrawBeam(const refEntity_t& beam) {
    const Vec3 direction = Normalized(beam.oldOrigin - beam.origin);
    // With both ends in one place there is no direction to turn the spoke around.
    if (direction == Vec3{}) return;
    const Vec3 spoke = BEAM_RADIUS * Vec3_AnyPerpendicular(direction);
    std::array<Vec3, 2 * (BEAM_SIDES + 1)> strip;
    // Runs to 6 inclusive: the seventh pair, at 360 degrees, repeats the first and closes the
    // tube.
    for (std::size_t side = 0; side <= BEAM_SIDES; ++side) {
        const Vec3 offset = Vec3_RotateAroundDir(direction, spoke, static_cast<float>(side) * (360.0f / BEAM_SIDES));
        strip[2 * side] = beam.origin + offset;
        strip[2 * side + 1] = beam.oldOrigin + offset;
    }

    const auto untextured = RB_WithoutTextures();
    GL_State(GSB_BLEND_ADD);
    gl.Color4f(1, 0, 0, 1);
    RB_DrawPoints(GL_TRIANGLE_STRIP, strip);
}

/// At a right angle to the line and to the viewer's sight of it.
Vec3 AcrossLine(Vec3 start, Vec3 end) {
    const Vec3 eye = backEnd.view.camera.origin;
    return Normalized(Cross(Normalized(start - eye), Normalized(end - eye)));
}

/// `side` reaches from the line to one edge.
void RB_PushRailSegment(Vec3 start, Vec3 end, Vec3 side) {
    static constexpr uint32_t INDEXES[] = {0, 1, 2, 2, 1, 3};
    const Rgba color = backEnd.entity->ref.shaderColor;
    const auto quarter = [](uint8_t channel) { return static_cast<uint8_t>(channel / 4); };
    const float repeats = Distance(start, end) / RAIL_TEXTURE_LENGTH;

    RB_CheckOverflow(QUAD_VERTEXES, std::size(INDEXES));
    tess.addIndexes(INDEXES);
    // Only this corner is darkened, 255 becoming 63, while its alpha stays whole. The colour then
    // brightens towards the other three.
    tess.addVertex({start + side, {0, 0}, {quarter(color[0]), quarter(color[1]), quarter(color[2]), color[3]}});
    tess.addVertex({start - side, {0, 1}, color});
    tess.addVertex({end + side, {repeats, 0}, color});
    tess.addVertex({end - side, {repeats, 1}, color});
}

void AddRailCore(const refEntity_t& rail) {
    // The width variable reaches from the line to one edge, so the core is drawn twice as wide as
    // its value.
    RB_PushRailSegment(rail.oldOrigin, rail.origin, r_railCoreWidth->value * AcrossLine(rail.oldOrigin, rail.origin));
}

void AddRailRings(const refEntity_t& rail) {
    static constexpr TexCoord CORNER_COORDS[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    Vec3 direction = rail.origin - rail.oldOrigin;
    const float length = Vec3_Normalize(direction);
    // An endless or undefined length must not reach the ring count or the corners.
    if (!std::isfinite(length)) return;

    const float spacing = std::max(r_railSegmentLength->value, 1.0f);
    // A length of 320.7 at a spacing of 32 gives 320 / 32 - 1 = 9 rings. Short rails still get
    // one, and the upper bound limits the loop for very long ones.
    const int count = std::clamp(SaturatingCast(std::trunc(length) / spacing) - 1, 1, MAX_RAIL_RINGS);
    const Vec3 step = spacing * direction;
    const ViewVectors basis = Vec3_MakeBasis(direction);
    std::array<Vec3, QUAD_VERTEXES> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The corners lie at 45, 135, 225 and 315 degrees around the rail.
        const auto [cosine, sine] = OfDegrees(45 + 90 * static_cast<float>(i));
        corners[i] = rail.oldOrigin + (cosine * basis.right + sine * basis.up) * (r_railWidth->value / 4);
        // Several rings begin one step along the rail, so nine at a spacing of 32 stand from 32 to
        // 288. A single ring stays at the start.
        if (count > 1) corners[i] += step;
    }

    for (int ring = 0; ring < count; ++ring) {
        RB_CheckOverflow(QUAD_VERTEXES, QUAD_INDEXES.size());
        tess.addIndexes(QUAD_INDEXES);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            tess.addVertex({corners[i], CORNER_COORDS[i], rail.shaderColor});
            // The corners carry over from ring to ring, so each pass adds just one step.
            corners[i] += step;
        }
    }
}

// The first blade is turned towards the viewer, and the others are that one rotated around the
// bolt.
void AddLightning(const refEntity_t& bolt) {
    const Vec3 direction = Normalized(bolt.oldOrigin - bolt.origin);
    Vec3 across = AcrossLine(bolt.origin, bolt.oldOrigin);
    for (int blade = 0; blade < LIGHTNING_BLADES; ++blade) {
        RB_PushRailSegment(bolt.origin, bolt.oldOrigin, LIGHTNING_HALF_WIDTH * across);
        // Every blade reaches to both sides of the line, so half a turn is enough: 0, 45, 90 and
        // 135 degrees. Over a full turn the third blade would fall on the first.
        across = Vec3_RotateAroundDir(direction, across, 180.0f / LIGHTNING_BLADES);
    }
}

/// Marks the place of a model that is missing.
void DrawAxes() {
    // Each pair of points is one line from the entity's origin: x in red, y in green, z in blue.
    static constexpr Vec3 ENDS[] = {{}, {AXIS_LENGTH, 0, 0}, {}, {0, AXIS_LENGTH, 0}, {}, {0, 0, AXIS_LENGTH}};
    static constexpr Rgba COLORS[] = {
        {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255},
    };
    const auto untextured = RB_WithoutTextures();
    GL_SetClientArrays(0, CLIENT_COLOR_ARRAY);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, COLORS);
    GL_State(GSB_DEPTHMASK);
    gl.LineWidth(3);
    RB_DrawPoints(GL_LINES, ENDS);
    // Line width is lasting GL state, so it is put back for whatever draws lines next.
    gl.LineWidth(1);
}

}  // namespace

// The surface itself carries nothing that is used. All data come from the current entity, which
// must be set before the call.
void RB_TessEntity(const Surface& /*surface*/) {
    const refEntity_t& entity = backEnd.entity->ref;
    switch (entity.reType) {
        case RET_SPRITE: return AddSprite(entity);
        case RET_RAIL_CORE: return AddRailCore(entity);
        case RET_RAIL_RINGS: return AddRailRings(entity);
        case RET_LIGHTNING: return AddLightning(entity);
        default: break;
    }
    // The rest never enter the batch, so there is nothing in them to probe.
    if (!tess.probe) entity.reType == RET_BEAM ? DrawBeam(entity) : DrawAxes();
}

/*
 * Builds and renders the 3D view for one frame. LoadScene registers the models and the shader
 * once, after which DrawScene sets up the view, places the listener and turns the current
 * snapshot's entities into models, sprites, polygons and lights. The static view carries over
 * between frames, as the eye's smoothing needs the previous height and time. Beams and the weapon
 * in hand read the new view, so it must be set before they are added.
 */
#include "cgame/scene.h"

#include <optional>

#include "canvas/canvas.h"
#include "cgame/sounds.h"
#include "cgame/world.h"
#include "shared/motion.h"
#include "shared/movement.h"

namespace {

constexpr int RUN_FRAMES = 8;
constexpr int32_t RUN_FRAME_MSEC = 70;
constexpr float STEP_HEIGHT = 20;
constexpr float EYE_EASING_PER_MSEC = 0.015f;
constexpr Vec3 BEAM_COLOR{0.35f, 0.85f, 1};
constexpr Rgba ROCKET_TINT{255, 190, 90, 255};
constexpr Vec3 BLAST_COLOR{1, 0.6f, 0.25f};

struct Media {
    modelHandle_t player;
    modelHandle_t weapon;
    modelHandle_t health;
    modelHandle_t ammo;
    shaderHandle_t glow;
    // By the number of the map's inline model, which is what a mover has as its modelindex. Index
    // 0 stays empty.
    std::array<modelHandle_t, 256> movers;
    std::optional<Vec3> mirror;
};
constinit Media media{};
constinit sceneDef_t view{};
constinit Variable fieldOfView;

modelHandle_t RegisterModel(const char* name) { return Syscall(cgameTrap_t::RegisterModel, name); }

void Add(const refEntity_t& entity) { Syscall(cgameTrap_t::AddRefEntity, &entity); }

Mat3 AxisOf(Vec3 angles) {
    const ViewVectors axes = ViewAxes(angles);
    // The second axis points left, hence the minus. Offsets given to Along therefore count left as
    // positive.
    return {axes.forward, -axes.right, axes.up};
}

/// The place that is `offset` from `origin` along the axes.
Vec3 Along(Vec3 origin, const Mat3& axis, Vec3 offset) {
    // The transpose turns an offset along the axes into one in the world: {19, -9, -12} goes 19
    // forward, 9 to the right and 12 down.
    return origin + Vec3_RotateByAxis(offset, Mat3_Transpose(axis));
}

std::optional<Vec3> FindMirror() {
    std::optional<Vec3> mirror;
    Vec3 origin;
    bool isMirror = false;
    for (Text token, previous; Syscall(cgameTrap_t::NextEntityToken, token.buffer().data(), token.buffer().size());
         previous = token) {
        if (previous == "origin") origin = ReadVector(token);
        if (previous == "classname") isMirror = token == "misc_mirror";
        // The origin may stand before or after the classname, so the choice waits for the closing
        // brace. With several mirrors the last one wins.
        if (token == "}" && isMirror) mirror = origin;
    }
    return mirror;
}

/// Eases the eye over steps and into a crouch.
Vec3 SmoothedEye(const playerState_t& player) {
    Vec3 eye = EyeOf(player);
    // The view still holds the previous frame here, since SetView assigns the new one after this
    // returns.
    const float lag = view.viewOrigin.z - eye.z;
    // After 20 ms 0.7 of the lag is kept, so a step up of 10 shows the eye 7 too low at first.
    // From about 67 ms on nothing is kept.
    const float kept = std::clamp(1 - EYE_EASING_PER_MSEC * static_cast<float>(world.time - view.time), 0.0f, 1.0f);
    // In the air, on a mover, or after a jump in height of 40 or more, as from a teleport, the eye
    // follows at once.
    if (player.groundEntityNum == ENTITY_WORLD && std::abs(lag) < 2 * STEP_HEIGHT) eye.z += kept * lag;
    return eye;
}

void SetView(const playerState_t& player) {
    // The field of view is that of a 4:3 window; a wider one sees more to the sides.
    const float half = std::clamp(fieldOfView.read().value, 30.0f, 140.0f) / 2;
    // A setting of 90 makes half 45, and fovY about 73.7 degrees whatever the window's shape. fovX
    // is then 90 at 4:3 and about 106 at 16:9.
    const float up = Sine(half) * 3 / 4;
    view = {
        .width = canvas.pixelWidth,
        .height = canvas.pixelHeight,
        .fovX = 2 * ArcTangent(up * canvas.width / Canvas::HEIGHT, Cosine(half)),
        .fovY = 2 * ArcTangent(up, Cosine(half)),
        .viewOrigin = SmoothedEye(player),
        .viewAxis = AxisOf(player.viewangles),
        .time = world.time,
        .areaMask = world.current.areamask,
    };
}

// Adds a player's model and, while alive, the weapon in its hand. The lighting origin stays at the
// unshifted position, so that lowering a dead or crouched body does not change how it is lit.
void AddBody(Vec3 origin, float yaw, Vec3 velocity, int32_t flags, int32_t client, refEntityFlags effects) {
    refEntity_t body{.renderfx = effects | RFX_LIGHTING_ORIGIN,
                     .model = media.player,
                     .lightingOrigin = origin,
                     .axis = AxisOf({0, yaw, 0}),
                     .origin = origin,
                     .skinNumber = client % 4};
    if (flags & FLAG_DEAD) {
        body.axis = AxisOf({-90, yaw, 0});
        body.origin.z -= 16;
        // Returns before the weapon is added, so the dead hold none.
        return Add(body);
    }
    if (flags & FLAG_CROUCHED) {
        // Shortening the up axis shrinks the model towards its origin, which would lift the feet;
        // moving it down makes up for that. The renderer must be told that the axis is no longer
        // of unit length.
        body.axis[2] *= 0.7f;
        body.axesNotNormalized = 1;
        body.origin.z -= 7;
    }
    if (LengthSquared(Flattened(velocity)) > 40 * 40) {
        // Frame 0 is for standing, 1 to 8 for running. At time 150 the old frame is 3, the new one
        // 4, and backLerp about 0.86, as 10 of the 70 ms have passed. After frame 8 comes 1 again.
        body.oldFrame = 1 + world.time / RUN_FRAME_MSEC % RUN_FRAMES;
        body.frame = 1 + body.oldFrame % RUN_FRAMES;
        body.backLerp = 1 - static_cast<float>(world.time % RUN_FRAME_MSEC) / RUN_FRAME_MSEC;
    }
    Add(body);

    tagOrientation_t hand{};
    // The tag wants the share of the new frame, while backLerp is that of the old one.
    Syscall(cgameTrap_t::InterpolateTag, &hand, media.player, body.oldFrame, body.frame, 1 - body.backLerp,
            "tag_weapon");
    // The hand's place follows the body's axes, shortened ones too, but the weapon itself is
    // turned by the yaw alone.
    Add({.renderfx = body.renderfx,
         .model = media.weapon,
         .lightingOrigin = origin,
         .axis = AxisOf({0, yaw, 0}),
         .origin = Along(body.origin, body.axis, hand.origin)});
}

void AddOtherPlayer(const entityState_t& now) {
    const entityState_t* next = FindEntity(world.newest(), now.number);
    // When the next snapshot lacks the player, or has it teleported, both ends of the blend are
    // the current one and the body stays put.
    const entityState_t& then = next && !((now.eFlags ^ next->eFlags) & FLAG_TELEPORT_TOGGLE) ? *next : now;
    const Vec3 origin = now.pos.trBase + world.progress() * (then.pos.trBase - now.pos.trBase);
    const Vec3 angles = BlendAngles(now.apos.trBase, then.apos.trBase, world.progress());
    AddBody(origin, angles[YAW], now.pos.trDelta, now.eFlags, now.clientNum, 0);
}

modelHandle_t ItemModel(int32_t kind) {
    switch (kind) {
        case ITEM_HEALTH: return media.health;
        case ITEM_AMMO: return media.ammo;
        default: return media.weapon;
    }
}

void AddItem(const entityState_t& item) {
    // One turn takes three seconds. The height swings twice a turn, between 1 and 7 above the
    // item's place, so both join up where the remainder starts again at 0.
    const float turn = static_cast<float>(world.time % 3000) * (360.0f / 3000);
    Add({.model = ItemModel(item.modelindex),
         .axis = AxisOf({0, turn, 0}),
         .origin = item.pos.trBase + (4 + 3 * Sine(2 * turn)) * UP});
}

/// A band of light from the muzzle that always faces the eye, and a flash where it ends.
void AddBeam(const entityState_t& beam) {
    // A beam's time may lie ahead of the drawn time; without the max, life would pass 1 and the
    // color bytes could overflow.
    const float life = 1 - static_cast<float>(std::max(world.time - beam.time, 0)) / BEAM_VISIBLE_MSEC;
    if (life <= 0) return;
    const Vec3 from = Along(beam.origin, AxisOf(AnglesOf(beam.origin2 - beam.origin)), {37, -9, -9});
    // At right angles both to the beam and to the line to the eye, which turns the band's flat
    // side to the viewer. Half its width shrinks from 4 to 1 as it fades.
    const Vec3 side = (1 + 3 * life) * Normalized(Cross(beam.origin2 - from, view.viewOrigin - from));
    const Vec3 color = life * BEAM_COLOR;
    const auto byte = [](float share) { return static_cast<uint8_t>(255 * share); };
    const Rgba tint{byte(color.x), byte(color.y), byte(color.z), 255};
    const std::array<polyVertex_t, 4> band{{
        {from + side, {0, 0.5f}, tint},
        {from - side, {1, 0.5f}, tint},
        {beam.origin2 - side, {1, 0.5f}, tint},
        {beam.origin2 + side, {0, 0.5f}, tint},
    }};
    Syscall(cgameTrap_t::AddPoly, media.glow, band.size(), band.data());

    // Pulled back 12 units towards the muzzle, so that the sprite's center is not in the surface
    // that was hit.
    const Vec3 flash = beam.origin2 - 12 * Normalized(beam.origin2 - from);
    Add({.reType = RET_SPRITE, .origin = flash, .customShader = media.glow, .shaderColor = tint, .radius = 20});
    Syscall(cgameTrap_t::AddLight, &flash, 160.0f, color.x, color.y, color.z);
}

/// A spark that lights its way.
void AddRocket(const entityState_t& rocket) {
    const Vec3 origin = PositionAt(rocket.pos, world.time);
    Add({.reType = RET_SPRITE, .origin = origin, .customShader = media.glow, .shaderColor = ROCKET_TINT, .radius = 8});
    Syscall(cgameTrap_t::AddLight, &origin, 120.0f, 1.0f, 0.75f, 0.35f);
}

/// A ball of light that swells and fades.
void AddBlast(const entityState_t& blast) {
    // Halfway through, age is 0.5: the color is at half strength, the sprite's radius is 44 and
    // the light's is 150.
    const float age = static_cast<float>(std::max(world.time - blast.time, 0)) / BLAST_VISIBLE_MSEC;
    if (age >= 1) return;
    const Vec3 color = (1 - age) * BLAST_COLOR;
    const auto byte = [](float share) { return static_cast<uint8_t>(255 * share); };
    Add({.reType = RET_SPRITE,
         .origin = blast.pos.trBase,
         .customShader = media.glow,
         .shaderColor = {byte(color.x), byte(color.y), byte(color.z), 255},
         .radius = 24 + 40 * age});
    Syscall(cgameTrap_t::AddLight, &blast.pos.trBase, 300.0f * (1 - age), color.x, color.y, color.z);
}

void AddEntity(const entityState_t& entity) {
    switch (entity.eType) {
        case ENTITY_PLAYER: return AddOtherPlayer(entity);
        case ENTITY_ITEM: return AddItem(entity);
        case ENTITY_BEAM: return AddBeam(entity);
        case ENTITY_ROCKET: return AddRocket(entity);
        case ENTITY_BLAST: return AddBlast(entity);
        case ENTITY_MOVER:
            return Add({.model = media.movers[entity.modelindex],
                        .axis = Mat3_Identity(),
                        .origin = PositionAt(entity.pos, world.time)});
        default: return;
    }
}

void AddOwnPlayer(const playerState_t& player) {
    // The third person flag keeps the own body out of the direct view but leaves it to be seen in
    // the mirror.
    AddBody(player.origin, player.viewangles[YAW], player.velocity, player.eFlags, player.clientNum, RFX_THIRD_PERSON);
    if (player.eFlags & FLAG_DEAD) return;
    // 1 at full running speed and 0 in the air, so that the weapon sways with the steps. The
    // period of 560 ms is that of the eight running frames.
    const float stride = player.groundEntityNum == ENTITY_NONE ? 0 : Length(player.velocity) / RUN_SPEED;
    const float sway = stride * Sine(static_cast<float>(world.time % 560) * (360.0f / 560));
    // The weapon jumps back after a shot and slides forward as the time runs out: 400 ms left puts
    // it 2 units back.
    const float recoil = static_cast<float>(player.weaponTime) / 200;
    Add({.renderfx = RFX_FIRST_PERSON | RFX_DEPTH_HACK | RFX_NO_SHADOW,
         .model = media.weapon,
         .axis = view.viewAxis,
         .origin = Along(view.viewOrigin, view.viewAxis, {19 - recoil, -9 + 0.4f * sway, -12 + 0.3f * sway * sway})});
}

}  // namespace

void LoadScene(const char* mapPath) {
    fieldOfView.attach("cg_fov", "90", CVAR_SETTING);
    Syscall(cgameTrap_t::LoadWorldMap, mapPath);
    media.player = RegisterModel("models/player.md3");
    media.weapon = RegisterModel("models/weapon.md3");
    media.health = RegisterModel("models/health.md3");
    media.ammo = RegisterModel("models/ammo.md3");
    media.glow = Syscall(cgameTrap_t::RegisterShader, "gfx/effects/glow");
    // Model 0 is the world itself, which LoadWorldMap has loaded; that call must come first, as
    // the "*" models belong to the map.
    for (int32_t index = Syscall(cgameTrap_t::InlineModelCount) - 1; index > 0; --index) {
        media.movers[index] = RegisterModel(Join("*", index).c_str());
    }
    media.mirror = FindMirror();
}

void DrawScene(const playerState_t& player) {
    SetView(player);
    PlaceEars(player.clientNum, view.viewOrigin, view.viewAxis);
    // Empties the list of things to draw, so it must stand before the first Add and RenderScene
    // after the last.
    Syscall(cgameTrap_t::NewScene);
    AddOwnPlayer(player);
    for (const entityState_t& entity : EntitiesOf(world.current)) AddEntity(entity);
    // The renderer takes a portal whose two origins are equal for a mirror.
    if (media.mirror) Add({.reType = RET_PORTAL, .origin = *media.mirror, .oldOrigin = *media.mirror});
    Syscall(cgameTrap_t::RenderScene, &view);
    // Drawn after the scene, so the tint lies over it.
    if (Syscall(cgameTrap_t::PointContents, &view.viewOrigin, CMH_WORLD) & LIQUIDS)
        FillCanvas({0.1f, 0.35f, 0.5f, 0.35f});
}

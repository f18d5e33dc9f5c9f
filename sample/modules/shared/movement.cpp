/*
 * Turns a user command into movement by cutting its time into short slices and running each
 * through Slice. A slice settles the posture and the ground first, then climbs, swims, walks or
 * flies: each of these sets the velocity, and advance() carries it out against the world. All
 * lasting state is in the player's state, so a slice finds there what the one before it left, such
 * as the climbing and jump flags. The view is turned once, before the first slice, because the
 * wished direction depends on it.
 */
#include "shared/movement.h"

#include <algorithm>
#include <cstdlib>

#include "shared/angles.h"
#include "shared/rules.h"

namespace {

constexpr float CROUCH_SPEED = 100;
constexpr float SWIM_SPEED = 150;
constexpr float CLIMB_SPEED = 200;
// Rises 270 * 270 / (2 * 800), about 45 units.
constexpr float JUMP_SPEED = 270;
constexpr float WATER_HOP_SPEED = 300;
constexpr float SINK_SPEED = 60;
constexpr float WATER_GRAVITY = 400;

/// How many times its wished speed a player gains in a second, and how many times its speed it loses.
constexpr float GROUND_ACCELERATION = 10;
constexpr float WATER_ACCELERATION = 4;
constexpr float AIR_ACCELERATION = 1;
constexpr float GROUND_FRICTION = 6;
constexpr float WATER_FRICTION = 1;

/// Slower movement is braked as if it had this speed, so that it comes to an end.
constexpr float STOP_SPEED = 100;

constexpr float STEP_HEIGHT = 19;
// Allows slopes of up to about 45 degrees.
constexpr float MIN_FLOOR_NORMAL_Z = 0.7f;
constexpr float GROUND_REACH = 0.25f;
constexpr float LADDER_REACH = 2;
// The speed reached after a fall of about 56 units, so a jump on level ground lands softly.
constexpr float HARD_LANDING_SPEED = 300;
constexpr float MAX_PITCH = 89;

constexpr int32_t MAX_SLICE_MSEC = 16;
constexpr int32_t MAX_CATCH_UP_MSEC = 1000;
constexpr int MAX_SLIDES = 4;

/// The part of `v` along a surface, leaning away a little so that rounding cannot lead back into it.
Vec3 AlongSurface(Vec3 v, Vec3 normal) { return v - std::min(Dot(v, normal), 0.0f) * 1.001f * normal; }

bool IsFloor(const traceResult_t& hit) { return hit.moveFraction < 1 && hit.hitPlane.normal.z >= MIN_FLOOR_NORMAL_Z; }

void SetFlag(int32_t& flags, int32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

/// One short slice of a command.
class Slice {
public:
    Slice(playerState_t& player, const usercmd_t& input, const Surroundings& world, int32_t msec)
        : player_(player), input_(input), world_(world), seconds_(static_cast<float>(msec) / 1000) {}

    void run() {
        const bool swimming = isLiquid(player_.origin - 2 * UP);
        SetFlag(player_.pm_flags, MOVING_SWIMMING, swimming);
        if (input_.upMove <= 0) player_.pm_flags &= ~MOVING_JUMP_HELD;
        // The posture sets the box that every later sweep uses, and climb() needs to know about
        // the ground, so this order matters.
        choosePosture(input_.upMove < 0 && !swimming);
        findGround();

        const bool climbing = climb();
        // Set only now, because climb() reads the flag as the previous slice left it.
        SetFlag(player_.pm_flags, MOVING_CLIMBING, climbing);
        if (climbing) {
            advance();
        } else if (swimming) {
            swim();
        } else if (onGround() && !jump()) {
            walk();
        } else {
            fly();
        }
    }

private:
    bool onGround() const { return player_.groundEntityNum != ENTITY_NONE; }
    bool isLiquid(Vec3 point) const { return (world_.contents(point, player_.clientNum) & LIQUIDS) != 0; }

    traceResult_t sweep(Vec3 from, Vec3 by) const {
        return world_.trace(from, PlayerBox(player_.eFlags), from + by, player_.clientNum, PLAYER_OBSTACLES);
    }

    /// A player stays down where there is no room to stand.
    void choosePosture(bool wantsDown) {
        const bool wasDown = player_.eFlags & FLAG_CROUCHED;
        // Cleared first, so that the sweep tests the standing box.
        player_.eFlags &= ~FLAG_CROUCHED;
        if (wantsDown || (wasDown && sweep(player_.origin, {}).allSolid)) player_.eFlags |= FLAG_CROUCHED;
        player_.viewheight = static_cast<int32_t>(PlayerBox(player_.eFlags).maxs.z) - 6;
    }

    void findGround() {
        const traceResult_t below = sweep(player_.origin, -GROUND_REACH * UP);
        // Without this a jump would be pulled back, since the first slices may still be within
        // GROUND_REACH of the floor.
        const bool takingOff = player_.velocity.z > 0 && Dot(player_.velocity, below.hitPlane.normal) > 10;
        player_.groundEntityNum = IsFloor(below) && !takingOff ? below.hitEntity : ENTITY_NONE;
        groundNormal_ = below.hitPlane.normal;
        if (onGround()) player_.origin = below.endPos;
    }

    /// Where the keys point, on the level or, in water and on ladders, along the view. Its length is at most 1.
    Vec3 wish(bool level) const {
        const ViewVectors view = ViewAxes({level ? 0 : player_.viewangles[PITCH], player_.viewangles[YAW], 0});
        const int up = level ? 0 : input_.upMove;
        const Vec3 sum = static_cast<float>(input_.forwardMove) * view.forward +
                         static_cast<float>(input_.rightMove) * view.right + static_cast<float>(up) * UP;
        // The strongest key sets the length, so running diagonally is no faster: 127 forward and
        // 127 right give 1, not 1.41.
        const int effort =
            std::min(std::max({std::abs(input_.forwardMove), std::abs(input_.rightMove), std::abs(up)}), 127);
        return static_cast<float>(effort) / 127 * Normalized(sum);
    }

    // In a slice of 16 msec on the ground, 320 loses 30.72. A speed of 20 loses 9.6 as if it were
    // 100, and is 0 after three slices.
    void brake(float friction) {
        const float speed = Length(player_.velocity);
        const float loss = std::max(speed, STOP_SPEED) * friction * seconds_;
        player_.velocity = speed > loss ? (speed - loss) / speed * player_.velocity : Vec3{};
    }

    // Only the speed along the wished direction counts, and it is never pushed past the wished
    // speed. Running at 320, a slice brakes to 289.28; the gain could be 51.2 but is cut to the
    // missing 30.72, which restores 320.
    void accelerate(Vec3 wishedVelocity, float acceleration) {
        Vec3 direction = wishedVelocity;
        const float speed = Vec3_Normalize(direction);
        const float missing = speed - Dot(player_.velocity, direction);
        if (missing > 0) player_.velocity += std::min(missing, acceleration * speed * seconds_) * direction;
    }

    bool jump() {
        if (input_.upMove <= 0 || (player_.pm_flags & MOVING_JUMP_HELD)) return false;
        // Stays set until run() sees the key released, so holding it gives one jump.
        player_.pm_flags |= MOVING_JUMP_HELD;
        player_.groundEntityNum = ENTITY_NONE;
        player_.velocity.z = JUMP_SPEED;
        AddEvent(player_, EVENT_JUMP);
        return true;
    }

    void walk() {
        brake(GROUND_FRICTION);
        accelerate((player_.eFlags & FLAG_CROUCHED ? CROUCH_SPEED : RUN_SPEED) * wish(true), GROUND_ACCELERATION);
        // Tilts the velocity into the ground's plane and keeps its level part: at 320 against the
        // normal {-0.6, 0, 0.8} it climbs at 240. The divisor is at least MIN_FLOOR_NORMAL_Z, as
        // walk() runs only on a floor.
        player_.velocity.z = -Dot(Flattened(player_.velocity), groundNormal_) / groundNormal_.z;
        advance();
    }

    /// Half of gravity's pull before the move and half after it make the arc exact, however the time is sliced.
    void fly() {
        accelerate(RUN_SPEED * wish(true), AIR_ACCELERATION);
        player_.velocity.z -= GRAVITY * seconds_ / 2;
        const bool fallingHard = player_.velocity.z < -HARD_LANDING_SPEED;
        advance();
        player_.velocity.z -= GRAVITY * seconds_ / 2;
        // Unhindered, the fall would only have become faster, so a slower one means that something
        // stopped it.
        if (fallingHard && player_.velocity.z > -HARD_LANDING_SPEED) AddEvent(player_, EVENT_LAND);
    }

    void swim() {
        const Vec3 wished = SWIM_SPEED * wish(false);
        brake(WATER_FRICTION);
        accelerate(wished, WATER_ACCELERATION);
        // Without any keys the player sinks, gaining speed until about SINK_SPEED.
        if (wished == Vec3{} && player_.velocity.z > -SINK_SPEED) player_.velocity.z -= WATER_GRAVITY * seconds_;
        const bool atBank = sweep(player_.origin, 4 * Normalized(Flattened(wished))).moveFraction < 1;
        // With the eyes above water and an obstacle within 4 units ahead, the player is thrown up
        // to get out over the edge.
        if (atBank && wished.z >= 0 && !isLiquid(EyeOf(player_))) player_.velocity.z = WATER_HOP_SPEED;
        advance();
    }

    /// Pushing against a ladder goes up it, unless the player looks down. False when no ladder holds the player.
    bool climb() {
        const Vec3 wished = wish(false);
        // A ladder catches only a player who presses a key, but then holds on without one, at zero
        // velocity.
        if (wished == Vec3{} && !(player_.pm_flags & MOVING_CLIMBING)) return false;
        for (const Vec3 towards : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0}}) {
            const traceResult_t wall = sweep(player_.origin, LADDER_REACH * towards);
            if (wall.moveFraction == 1 || !(wall.hitSurfaceFlags & SFLAG_LADDER)) continue;
            // The push towards the ladder is added as upward motion. Walking straight at it gives
            // equal parts forward and up, and normalizing keeps the total at CLIMB_SPEED.
            const Vec3 course = wished + (wished.z < -0.3f ? 0 : std::max(Dot(wished, towards), 0.0f)) * UP;
            // Lets a player at the foot of the ladder walk away from it.
            if (onGround() && course.z <= 0) return false;
            player_.velocity = CLIMB_SPEED * Length(wished) * Normalized(course);
            return true;
        }
        return false;
    }

    /// Moves along whatever is in the way. True when nothing was.
    bool slide(Vec3& origin, Vec3& velocity) const {
        float secondsLeft = seconds_;
        Vec3 lastNormal;
        for (int slides = 0; slides < MAX_SLIDES; ++slides) {
            const traceResult_t hit = sweep(origin, secondsLeft * velocity);
            if (hit.allSolid) break;
            origin = hit.endPos;
            if (hit.moveFraction == 1) return slides == 0;
            // A hit after a quarter of the way leaves three quarters of the time for the next try.
            secondsLeft *= 1 - hit.moveFraction;
            velocity = AlongSurface(velocity, hit.hitPlane.normal);
            // Following the new surface would lead back into the last one, so the only way left is
            // the line where the two meet.
            if (Dot(velocity, lastNormal) < 0) {
                const Vec3 crease = Normalized(Cross(lastNormal, hit.hitPlane.normal));
                velocity = Dot(velocity, crease) * crease;
            }
            lastNormal = hit.hitPlane.normal;
        }
        // Reached when the player is stuck in something solid or has used up its slides.
        velocity = {};
        return false;
    }

    /// When something is in the way, tries the move again a step higher, and takes that if it gets further.
    void advance() {
        const Vec3 start = player_.origin;
        const float climbRate = player_.velocity.z;
        // The first slide changes the player's own origin and velocity, so the second try needs
        // the values from before it.
        Vec3 velocity = player_.velocity;
        if (velocity == Vec3{} || slide(player_.origin, player_.velocity)) return;

        Vec3 raised = sweep(start, STEP_HEIGHT * UP).endPos;
        // A low ceiling can make this less than STEP_HEIGHT, and the way down must match it.
        const float lift = raised.z - start.z;
        slide(raised, velocity);
        const traceResult_t landing = sweep(raised, -lift * UP);
        const auto progress = [&](Vec3 end) { return LengthSquared(Flattened(end - start)); };
        // The result of the first slide stands unless the higher path ends on a floor and further
        // along on the level.
        if (landing.allSolid || !IsFloor(landing) || progress(landing.endPos) <= progress(player_.origin)) return;
        player_.origin = landing.endPos;
        // Walking up a step gives no upward speed, but a player who jumps onto one keeps its rise.
        player_.velocity = Flattened(velocity) + std::max(climbRate, 0.0f) * (onGround() ? Vec3{} : UP);
    }

    playerState_t& player_;
    const usercmd_t& input_;
    const Surroundings& world_;
    float seconds_;
    // Set by findGround(), and meaningful only while onGround().
    Vec3 groundNormal_;
};

/// The client's angles turn freely; `delta_angles` holds the difference that the game has made.
void FollowView(playerState_t& player, const usercmd_t& command) {
    const auto angle = [&](std::size_t axis) {
        return UnitsToAngle((command.angles[axis] & 0xFFFF) + player.delta_angles[axis]);
    };
    const Vec3 asked{angle(PITCH), angle(YAW), 0};
    player.viewangles = {std::clamp(asked[PITCH], -MAX_PITCH, MAX_PITCH), asked[YAW], 0};
    // Past the pitch limit the difference is rewritten, so that turning back takes effect at once
    // instead of first undoing the excess.
    if (player.viewangles != asked) TurnPlayer(player, command, player.viewangles);
}

}  // namespace

Bounds PlayerBox(int32_t flags) {
    // Death goes before crouching, as both flags may be set. The boxes are 16, 32 and 56 units
    // tall.
    const float top = flags & FLAG_DEAD ? -8.0f : flags & FLAG_CROUCHED ? 8.0f : 32.0f;
    return {{-15, -15, -24}, {15, 15, top}};
}

void MovePlayer(playerState_t& player, const usercmd_t& command, const Surroundings& world) {
    const bool dead = player.eFlags & FLAG_DEAD;
    if (!dead) FollowView(player, command);
    // The dead get no keys, but still fall, slide and are braked.
    const usercmd_t input = dead ? usercmd_t{} : command;
    // After a gap of 3000 msec, the first 2000 are skipped. A command that is not newer than
    // `commandTime` moves nothing.
    player.commandTime = std::max(player.commandTime, command.serverTime - MAX_CATCH_UP_MSEC);
    while (player.commandTime < command.serverTime) {
        // 50 msec become slices of 16, 16, 16 and 2.
        const int32_t msec = std::min(command.serverTime - player.commandTime, MAX_SLICE_MSEC);
        Slice(player, input, world, msec).run();
        player.commandTime += msec;
    }
}

void TurnPlayer(playerState_t& player, const usercmd_t& command, Vec3 angles) {
    player.viewangles = angles;
    for (const std::size_t axis : {PITCH, YAW}) {
        // To look at yaw 0 while the client sends 16384, a quarter turn, this stores 49152;
        // FollowView then adds the two to 65536, which wraps to 0.
        player.delta_angles[axis] = (AngleToUnits(angles[axis]) - (command.angles[axis] & 0xFFFF)) & 0xFFFF;
    }
}

/*
 * Moves parts of the map along trajectories, frame by frame, together with the players who ride
 * them or stand in the way. All movers share one step, which tries the new place and goes back if
 * someone would be stuck. Doors and lifts wrap it in a shuttle between two places, while bobbing
 * platforms use it alone. The trajectory says where a mover should be, `linkOrigin` where it has
 * got to.
 */
#include "game/movers.h"

#include <cmath>
#include <utility>

#include "game/players.h"
#include "shared/motion.h"
#include "shared/movement.h"

namespace {

constexpr Vec3 DOOR_SENSOR_REACH{96, 96, 0};
constexpr float DEFAULT_SPEED = 200;
constexpr float DEFAULT_LIP = 8;

int32_t Msec(float seconds) { return static_cast<int32_t>(seconds * 1000); }

bool IsRiding(const Player& player, const Entity& mover) { return player.state.groundEntityNum == mover.s.number; }

bool IsStuckAt(const Player& player, Vec3 origin) {
    // A trace that goes nowhere only asks whether the box is inside something solid. Passing the
    // player's number leaves out their own body.
    return Trace(origin, PlayerBox(player.state.eFlags), origin, player.number(), CFLAG_SOLID).allSolid;
}

void MoveTo(Entity& mover, Vec3 origin) {
    mover.linkOrigin = origin;
    Link(mover);
}

/// Takes the mover to where its trajectory is now. False, with nothing moved, when that would crush someone.
bool Advance(Entity& mover) {
    const Vec3 from = mover.linkOrigin;
    const Vec3 step = PositionAt(mover.s.pos, level.time) - from;
    if (step == Vec3{}) return true;
    // The mover goes first, so that the traces below meet it in its new place.
    MoveTo(mover, from + step);

    // The box is that of the new place. Widening it by the step's length, 8 units for a step of 8,
    // also covers the place just left, where riders still are.
    const Bounds reach = Widened(mover.worldBox(), Splat(Length(step)));
    const auto isMoved = [&](const Player& player) {
        return IsRiding(player, mover) || Touches(Shifted(PlayerBox(player.state.eFlags), player.state.origin), mover);
    };
    bool blocked = false;
    ForEachPlayerIn(reach, [&](Player& player) {
        // Only someone stuck both when carried along and when left behind blocks the mover. If
        // just one of the two works, that one is used below.
        blocked |=
            isMoved(player) && IsStuckAt(player, player.state.origin + step) && IsStuckAt(player, player.state.origin);
    });
    if (blocked) {
        MoveTo(mover, from);
        // Moving the start by the frame's length stops the trajectory's clock, so the mover
        // resumes from here instead of leaping ahead once the way is free.
        mover.s.pos.trTime += level.time - level.previousTime;
        return false;
    }
    // A second pass, because nobody may be shifted until all have been checked.
    ForEachPlayerIn(reach, [&](Player& player) {
        // A rider whom a wall holds back lets the mover slide on beneath.
        if (!isMoved(player) || IsStuckAt(player, player.state.origin + step)) return;
        player.state.origin += step;
        PublishPlayer(player);
    });
    return true;
}

/// Heads away while someone wants it to and for a while after, and otherwise back.
void Shuttle(Entity& mover, bool wanted) {
    // Advance stands first so that it runs even when `wanted` is true. A blocked mover renews its
    // wait too, which turns a closing door back open.
    if (!Advance(mover) || wanted) mover.wakeTime = level.time + mover.waitMsec;
    const bool goAway = level.time < mover.wakeTime;
    if (goAway == mover.goingAway) return;
    mover.goingAway = goAway;
    const Vec3 way = (goAway ? mover.away : mover.rest) - mover.linkOrigin;
    // Starting from the present place lets it turn around midway without a jump. A way of 100
    // units at speed 200 takes 500 + 1 msec; the extra one keeps the duration above zero.
    mover.s.pos = {MOTION_SLIDE, level.time, Msec(Length(way) / mover.speed) + 1, mover.linkOrigin, way};
}

bool IsAtRest(const Entity& mover) {
    return !mover.goingAway && level.time >= mover.s.pos.trTime + mover.s.pos.trDuration;
}

void RunDoor(Entity& door) {
    bool approached = false;
    // Measured from the resting place, so the sensor does not wander off with the open door.
    const Bounds doorway = Shifted({door.boundsMin, door.boundsMax}, door.rest);
    ForEachPlayerIn(Widened(doorway, DOOR_SENSOR_REACH), [&](Player&) { approached = true; });
    // Only in its doorway does it touch the two areas, so the portal opens before it moves.
    if (approached && !door.holdsPortal) SetPortalOpen(door, door.holdsPortal = true);
    Shuttle(door, approached);
    if (IsAtRest(door)) ShutDoor(door);
}

void RunLift(Entity& lift) {
    bool ridden = false;
    // Someone beside or beneath the lift may touch its box too, so the ground entity decides.
    ForEachPlayerIn(lift.worldBox(), [&](Player& player) { ridden |= IsRiding(player, lift); });
    Shuttle(lift, ridden);
}

/// Returns the size of its brushes, which the bounds exceed by a unit on every side.
Vec3 SpawnMover(Entity& mover, const MapKeys& keys, decltype(Entity::think) think) {
    SetBrushModel(mover, keys.text("model").data());
    mover.s.eType = ENTITY_MOVER;
    mover.contentMask = CFLAG_SOLID;
    mover.think = think;
    // Both ends start at the built place; a door then shifts `away`, a lift shifts `rest`.
    mover.rest = mover.away = mover.linkOrigin;
    // Never zero, as Shuttle divides by it: the reader replaces 0 by the default.
    mover.speed = std::abs(keys.number("speed", DEFAULT_SPEED));
    mover.waitMsec = Msec(keys.number("wait", 1));
    return mover.boundsMax - mover.boundsMin - Splat(2);
}

}  // namespace

void SpawnDoor(Entity& door, const MapKeys& keys) {
    const Vec3 size = SpawnMover(door, keys, RunDoor);
    // The angle gives a direction to slide in, so it is cleared lest it also turn the model.
    const float angle = std::exchange(door.s.angles[YAW], 0);
    const Vec3 way = angle == -1 ? UP : angle == -2 ? -UP : ViewAxes({0, angle, 0}).forward;
    // The size along the way: a door 64 by 8 units with angle 0 has an extent of 64, and slides 56
    // with the default lip of 8.
    const float extent = Dot(size, {std::abs(way.x), std::abs(way.y), std::abs(way.z)});
    door.away += (extent - keys.number("lip", DEFAULT_LIP)) * way;
    PlaceEntity(door, door.rest);
}

void SpawnLift(Entity& lift, const MapKeys& keys) {
    SpawnMover(lift, keys, RunLift);
    // The bot library measures the bounds.
    lift.rest.z -= keys.number("height", lift.boundsMax.z - lift.boundsMin.z - keys.number("lip", DEFAULT_LIP));
    PlaceEntity(lift, lift.rest);
}

void SpawnBobbingPlatform(Entity& platform, const MapKeys& keys) {
    // The result is not needed, since Advance itself holds a blocked platform's clock.
    SpawnMover(platform, keys, [](Entity& self) { Advance(self); });
    const auto flags = static_cast<int32_t>(keys.number("spawnflags"));
    Vec3 swing;
    swing[flags & 1 ? 0 : flags & 2 ? 1 : 2] = keys.number("height", 32);
    platform.s.pos = {MOTION_SWING, level.time, Msec(keys.number("speed", 4)), platform.rest, swing};
}

void ShutDoor(Entity& door) {
    if (!door.holdsPortal) return;
    // The portal is found by the areas touched at the last link, so a door caught open must return
    // to its doorway before the portal is closed.
    PlaceEntity(door, door.rest);
    SetPortalOpen(door, door.holdsPortal = false);
}

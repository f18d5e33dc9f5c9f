/*
 * Hands each trigger a touch handler when it spawns; Launch and Teleport then look up the target
 * at each touch, and leave the player alone without one.
 */
#include "game/triggers.h"

#include "game/players.h"
#include "shared/angles.h"
#include "shared/movement.h"

namespace {

/// The bot library expects both of these.
constexpr float PAD_OVERSHOOT = 1.1f;
constexpr float TELEPORT_EXIT_SPEED = 400;

void Launch(Entity& pad, Player& player) {
    const Entity* top = FindTarget(pad);
    if (!top) return;
    const Vec3 way = top->linkOrigin - 0.5f * (pad.worldMin + pad.worldMax);
    if (way.z <= 0) return;
    // The time to fall from the top equals the time to rise: 100 units up take 0.5 seconds, which
    // needs an upward speed of 400, and 200 units across then give 440 with the overshoot.
    const float seconds = std::sqrt(2 * way.z / GRAVITY);
    // A player who is already rising from the pad adds no second event.
    if (player.state.velocity.z <= 0) AddEvent(player.state, EVENT_JUMP_PAD);
    player.state.velocity = PAD_OVERSHOOT / seconds * Flattened(way) + GRAVITY * seconds * UP;
}

void Teleport(Entity& teleporter, Player& player) {
    const Entity* exit = FindTarget(teleporter);
    if (!exit) return;
    PlacePlayer(player, exit->linkOrigin, exit->s.angles);
    // PlacePlayer leaves the player at rest, so the exit speed must be set after it.
    if (exit->s.angles[YAW] != 0) player.state.velocity = TELEPORT_EXIT_SPEED * ViewAxes(exit->s.angles).forward;
}

void SpawnTrigger(Entity& trigger, const MapKeys& keys, decltype(Entity::touch) touch) {
    SetBrushModel(trigger, keys.text("model").data());
    trigger.contentMask = 0;
    trigger.serverFlags = SVF_NOTSENT;
    trigger.touch = touch;
}

}  // namespace

void SpawnJumpPad(Entity& pad, const MapKeys& keys) { SpawnTrigger(pad, keys, Launch); }
void SpawnTeleporter(Entity& teleporter, const MapKeys& keys) { SpawnTrigger(teleporter, keys, Teleport); }

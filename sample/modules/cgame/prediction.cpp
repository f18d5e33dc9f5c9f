/*
 * Works out the own player's state for the frame being drawn. For live play it replays the kept
 * commands on top of the newest snapshot through the shared MovePlayer, which calls back into
 * Trace and Contents here for collisions. For a demo it blends the two snapshots around the drawn
 * time instead. Both return a copy and leave the world's snapshots as they were.
 */
#include "cgame/prediction.h"

#include "cgame/world.h"
#include "shared/motion.h"
#include "shared/movement.h"

namespace {

/// The client keeps no more than this.
constexpr int32_t COMMANDS_KEPT = 64;

constexpr Vec3 UNTURNED{};

cmHandle_t ShapeOf(const entityState_t& entity) {
    if (entity.eType == ENTITY_MOVER) return Syscall(cgameTrap_t::InlineModel, entity.modelindex);
    const Bounds box = PlayerBox(entity.eFlags);
    return Syscall(cgameTrap_t::BoxModel, &box.mins, &box.maxs);
}

traceResult_t Trace(Vec3 start, const Bounds& box, Vec3 end, int32_t passEntity, int32_t contentMask) {
    traceResult_t nearest{};
    Syscall(cgameTrap_t::Trace, &nearest, &start, &end, &box.mins, &box.maxs, CMH_WORLD, contentMask);
    nearest.hitEntity = nearest.moveFraction < 1 ? ENTITY_WORLD : ENTITY_NONE;

    for (const entityState_t& entity : EntitiesOf(world.newest())) {
        if (entity.solid == 0 || entity.number == passEntity) continue;
        // Movers stand where the snapshot has them, not where they are drawn; Ride adds the
        // difference once the commands are done.
        const Vec3 origin = PositionAt(entity.pos, world.newest().serverTime);
        traceResult_t hit{};
        Syscall(cgameTrap_t::TraceXform, &hit, &start, &end, &box.mins, &box.maxs, ShapeOf(entity), contentMask,
                &origin, &UNTURNED);
        hit.hitEntity = entity.number;
        // A trace that is wholly inside an entity wins whatever its fraction.
        if (hit.allSolid || hit.moveFraction < nearest.moveFraction) nearest = hit;
    }
    return nearest;
}

int32_t Contents(Vec3 point, int32_t) { return Syscall(cgameTrap_t::PointContents, &point, CMH_WORLD); }

/// How far the mover under the player is from where the snapshot has it.
Vec3 Ride(const playerState_t& player) {
    const entityState_t* ground = FindEntity(world.newest(), player.groundEntityNum);
    return ground ? PositionAt(ground->pos, world.time) - PositionAt(ground->pos, world.newest().serverTime) : Vec3{};
}

}  // namespace

playerState_t PredictPlayer() {
    playerState_t player = world.newest().ps;
    const int32_t newest = Syscall(cgameTrap_t::NewestUserCmd);
    // With 100 as the newest command this runs from 37 to 100, oldest first, as each move builds
    // on the one before.
    for (int32_t number = newest - COMMANDS_KEPT + 1; number <= newest; ++number) {
        usercmd_t command{};
        // Commands up to commandTime are already part of the snapshot and would otherwise move the
        // player twice.
        if (!Syscall(cgameTrap_t::GetUserCmd, number, &command) || command.serverTime <= player.commandTime) continue;
        MovePlayer(player, command, {Trace, Contents});
    }
    player.origin += Ride(player);
    return player;
}

playerState_t InterpolatePlayer() {
    playerState_t player = world.current.ps;
    const playerState_t& next = world.newest().ps;
    // The bit flips with a teleport; blending across it would slide the view through the map.
    if ((player.eFlags ^ next.eFlags) & FLAG_TELEPORT_TOGGLE) return player;
    player.origin += world.progress() * (next.origin - player.origin);
    player.viewangles = BlendAngles(player.viewangles, next.viewangles, world.progress());
    return player;
}

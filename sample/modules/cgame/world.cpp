/*
 * Keeps the shared world record in step with the client's snapshots and server commands.
 * BeginWorld sets the starting numbers, and AdvanceWorld then moves through the snapshots in order
 * until the next one lies after the drawn time. Entering a snapshot runs its commands, reports the
 * changes to the sounds and the HUD, and makes it the current one.
 */
#include "cgame/world.h"

#include "cgame/hud.h"
#include "cgame/sounds.h"
#include "shared/angles.h"

namespace {

/// The client keeps no more than this.
constexpr int32_t SNAPSHOTS_KEPT = 32;

int32_t lastSnapshot = 0;
int32_t lastCommand = 0;

void RunServerCommand() {
    const Text word = Arg(0);
    if (word == "cs") Syscall(cgameTrap_t::GetGamestate, &world.configstrings);
    if (word == "print") Print(Arg(1));
    if (word == "chat") Print(Arg(1), "\n");
}

void RunCommandsOfNextSnapshot() {
    while (lastCommand < world.next.serverCommandSequence) {
        // The number goes up even when the fetch fails, so no command is run twice or waited for.
        if (Syscall(cgameTrap_t::GetServerCommand, ++lastCommand)) RunServerCommand();
    }
}

bool FetchNextSnapshot() {
    int32_t newest = 0;
    int32_t newestTime = 0;
    Syscall(cgameTrap_t::NewestSnapshot, &newest, &newestTime);
    // With 100 as the newest and a long gap, this skips to 68, and 69 is the first to be asked
    // for.
    lastSnapshot = std::max(lastSnapshot, newest - SNAPSHOTS_KEPT);
    while (lastSnapshot < newest) {
        if (!Syscall(cgameTrap_t::GetSnapshot, ++lastSnapshot, &world.next)) continue;
        if (!(world.next.snapFlags & SNAPFLAG_NOT_ACTIVE)) return true;
        RunCommandsOfNextSnapshot();  // It shows nothing, but brings a dropped client its "disconnect".
    }
    return false;
}

void EnterNextSnapshot() {
    RunCommandsOfNextSnapshot();
    if (world.hasCurrent) {
        // Must come before the assignment below, which overwrites the older snapshot.
        PlayEvents(world.current, world.next);
        NoticeWounds(world.current.ps, world.next.ps);
    }
    world.current = world.next;
    world.hasCurrent = true;
}

}  // namespace

float World::progress() const {
    if (!hasNext || time <= current.serverTime) return 0;
    // From 1000 to 1050, time 1020 gives 0.4. AdvanceWorld leaves the next snapshot later than the
    // time, so the divisor is above zero.
    return static_cast<float>(time - current.serverTime) / static_cast<float>(next.serverTime - current.serverTime);
}

void BeginWorld(int32_t messageNumber, int32_t commandNumber) {
    lastSnapshot = messageNumber;
    lastCommand = commandNumber;
    Syscall(cgameTrap_t::GetGamestate, &world.configstrings);
}

void AdvanceWorld(int32_t time) {
    world.time = time;
    if (!world.hasNext) world.hasNext = FetchNextSnapshot();
    // The first snapshot is entered even if it lies in the future, so that there is something to
    // draw.
    while (world.hasNext && (!world.hasCurrent || world.next.serverTime <= time)) {
        EnterNextSnapshot();
        world.hasNext = FetchNextSnapshot();
    }
}

const entityState_t* FindEntity(const cgSnapshot_t& snapshot, int32_t number) {
    for (const entityState_t& entity : EntitiesOf(snapshot)) {
        if (entity.number == number) return &entity;
    }
    // A found pointer leads into the snapshot itself and shows other data once that is
    // overwritten.
    return nullptr;
}

Vec3 BlendAngles(Vec3 from, Vec3 to, float share) {
    const auto turn = [](float degrees) { return UnitsToAngle(AngleToUnits(degrees)); };
    // From 350 to 10 the difference of -340 becomes a turn of 20. The roll stays as it was.
    return from + share * Vec3{turn(to.x - from.x), turn(to.y - from.y), 0};
}

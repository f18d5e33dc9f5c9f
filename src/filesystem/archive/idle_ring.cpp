/*
 * Keeps the open but unused readers in a circular list linked through the archives themselves. The
 * head is the newest, so the oldest is one step back.
 */
#include "filesystem/archive/idle_ring.h"

#include <utility>

namespace {

/// The newest member; the one before it is the oldest.
fsPak_t* fsIdlePaks = nullptr;
int idleCount = 0;

}  // namespace

void FS_IdleRingAdd(fsPak_t& pak) {
    if (!pak.reader || pak.openHandles > 0) return;
    // Leaving first turns a repeated add into a move to the front, counted once.
    FS_IdleRingRemove(pak);
    if (idleCount == MAX_IDLE_PAKS) FS_ClosePakReader(*fsIdlePaks->idlePrev);

    pak.idleNext = fsIdlePaks ? fsIdlePaks : &pak;
    pak.idlePrev = fsIdlePaks ? fsIdlePaks->idlePrev : &pak;
    pak.idleNext->idlePrev = &pak;
    pak.idlePrev->idleNext = &pak;
    fsIdlePaks = &pak;
    ++idleCount;
}

void FS_IdleRingRemove(fsPak_t& pak) {
    if (!pak.idleNext) return;
    --idleCount;
    // The count is already lowered, so 0 means the archive was alone and linked to itself.
    if (fsIdlePaks == &pak) fsIdlePaks = idleCount > 0 ? pak.idleNext : nullptr;
    pak.idleNext->idlePrev = pak.idlePrev;
    pak.idlePrev->idleNext = pak.idleNext;
    pak.idleNext = pak.idlePrev = nullptr;
}

void FS_ClosePakReader(fsPak_t& pak) {
    FS_IdleRingRemove(pak);
    if (pak.reader) FS_ZipClose(std::exchange(pak.reader, nullptr));
}

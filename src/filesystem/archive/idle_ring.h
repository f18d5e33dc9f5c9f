// The archives whose reader is open though no handle uses it. Only so many stay open, to spare the process's streams.
#pragma once

#include "filesystem/archive/pak.h"

constexpr int MAX_IDLE_PAKS = 384;

/// Makes an idle archive the newest member, closing the oldest one's reader when the ring is full.
/// Does nothing for an archive that has handles or no reader.
void FS_IdleRingAdd(fsPak_t& pak);

/// Takes the archive out, if it is in. Its reader stays open.
void FS_IdleRingRemove(fsPak_t& pak);

/// Takes the archive out, if it is in, and closes its reader, if it is open.
void FS_ClosePakReader(fsPak_t& pak);

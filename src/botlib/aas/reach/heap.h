// The reachabilities of a calculation under way: a list for each area, taken from one heap.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "botlib/aas/records.h"

constexpr int AAS_MAX_REACHABILITYSIZE = 65536;

struct aas_reach_link_t {
    aas_reachability_t reach;
    aas_reach_link_t* next;
};

/// Makes the heap, and an empty list for each area. False when there is no memory for them.
bool AAS_SetupReachHeap();
void AAS_FreeReachHeap();

/// A zeroed link in no list, or null when the heap is used up. Handing out the last one is reported.
aas_reach_link_t* AAS_NewReachLink();
void AAS_ReleaseReachLink(aas_reach_link_t& link);

/// Puts the reachability first in the list of the area that it leaves. False when the heap is used up, or when it
/// leads into solid.
bool AAS_AddReachLink(int fromArea, const aas_reachability_t& reach);

bool AAS_HasReachLink(int fromArea, int toArea);

/// Replaces the world's reachabilities by the lists. False, leaving it none, when there is no memory for them.
bool AAS_CommitReachLinks();

/// Hundredths of a second, as a reachability holds them.
constexpr uint16_t AAS_StoredTime(float time) { return SaturatingCast<uint16_t>(time); }

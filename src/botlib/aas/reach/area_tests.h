// One-line questions about an area. The number must be 0 or name an area.
#pragma once

#include "botlib/aas/world.h"

inline bool AAS_AreaHasFlag(int area, int32_t flags) { return (aasworld.settings[area].flags & flags) != 0; }
inline bool AAS_AreaHolds(int area, int32_t contents) { return (aasworld.settings[area].contents & contents) != 0; }

inline bool AAS_AreaIsCrouchOnly(int area) { return !(aasworld.settings[area].presenceType & PRESENCETYPE_NORMAL); }
inline bool AAS_AreaIsLiquid(int area) { return AAS_AreaHasFlag(area, AREAFLAG_LIQUID); }
inline bool AAS_AreaIsGrounded(int area) { return AAS_AreaHasFlag(area, AREAFLAG_GROUNDED); }
inline bool AAS_AreaIsLadder(int area) { return AAS_AreaHasFlag(area, AREAFLAG_LADDER); }
inline bool AAS_AreaIsJumpPad(int area) { return AAS_AreaHolds(area, AREACONT_JUMPPAD); }
inline bool AAS_AreaIsTeleporter(int area) { return AAS_AreaHolds(area, AREACONT_TELEPORTER); }
inline bool AAS_AreaIsClusterPortal(int area) { return AAS_AreaHolds(area, AREACONT_CLUSTERPORTAL); }

/// Whether a player can stay there, standing or swimming.
inline bool AAS_AreaHasFooting(int area) { return AAS_AreaHasFlag(area, AREAFLAG_GROUNDED | AREAFLAG_LIQUID); }

/// How many reachabilities leave the area. Any number is safe here: one out of range is reported and gives 0.
inline int AAS_AreaReachability(int area) {
    if (aasworld.areas.has(area)) return aasworld.settings[area].reachCount;
    AAS_ReportError("AAS_AreaReachability: areanum %d out of range\n", area);
    return 0;
}

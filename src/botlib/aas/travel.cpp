/*
 * Turns stored travel types and area settings into the travel flags that a route needs. Both
 * functions gather their flags into one set, which AAS_FlagsAllow can then test against what is
 * allowed, so each extra flag makes a reachability or an area harder to use. Neither changes
 * aasworld.
 */
#include "botlib/aas/travel.h"

#include "botlib/aas/world.h"

namespace {

/// By travel type.
constexpr int32_t TYPE_FLAGS[] = {
    TRAVELFLAG_INVALID,  TRAVELFLAG_INVALID,  TRAVELFLAG_WALK,         TRAVELFLAG_CROUCH,  TRAVELFLAG_BARRIERJUMP,
    TRAVELFLAG_JUMP,     TRAVELFLAG_LADDER,   TRAVELFLAG_WALKOFFLEDGE, TRAVELFLAG_SWIM,    TRAVELFLAG_WATERJUMP,
    TRAVELFLAG_TELEPORT, TRAVELFLAG_ELEVATOR, TRAVELFLAG_ROCKETJUMP,   TRAVELFLAG_BFGJUMP, TRAVELFLAG_GRAPPLEHOOK,
    TRAVELFLAG_15,       TRAVELFLAG_16,       TRAVELFLAG_17,           TRAVELFLAG_JUMPPAD, TRAVELFLAG_FUNCBOB,
};
static_assert(std::size(TYPE_FLAGS) == TT_FUNCBOB + 1);

/// Types from here on are not even reserved, so their team bits mean nothing either.
constexpr int32_t MAX_TRAVEL_TYPES = 32;

// The order decides for an area with several media: with both water and lava set, only the water
// flag is given.
int32_t MediumFlag(int32_t contents) {
    if (contents & AREACONT_WATER) return TRAVELFLAG_WATER;
    if (contents & AREACONT_SLIME) return TRAVELFLAG_SLIME;
    if (contents & AREACONT_LAVA) return TRAVELFLAG_LAVA;
    return TRAVELFLAG_AIR;
}

}  // namespace

int32_t AAS_TravelTypeFlag(int32_t travelType) {
    const int32_t type = travelType & TT_MASK;
    // Type 25 with TT_NOTTEAM1 lies past the table but below 32, so it gives invalid plus the team
    // flag; type 40 gives invalid alone.
    if (type >= MAX_TRAVEL_TYPES) return TRAVELFLAG_INVALID;
    int32_t flags = type < std::ssize(TYPE_FLAGS) ? TYPE_FLAGS[type] : TRAVELFLAG_INVALID;
    if (travelType & TT_NOTTEAM1) flags |= TRAVELFLAG_NOTTEAM1;
    if (travelType & TT_NOTTEAM2) flags |= TRAVELFLAG_NOTTEAM2;
    return flags;
}

int32_t AAS_AreaTravelFlags(int area) {
    if (!aasworld.settings.has(area)) return 0;
    const aas_area_settings_t& settings = aasworld.settings[area];
    int32_t flags = MediumFlag(settings.contents);
    if (settings.contents & AREACONT_DONOTENTER) flags |= TRAVELFLAG_DONOTENTER;
    if (settings.contents & AREACONT_NOTTEAM1) flags |= TRAVELFLAG_NOTTEAM1;
    if (settings.contents & AREACONT_NOTTEAM2) flags |= TRAVELFLAG_NOTTEAM2;
    if (settings.flags & AREAFLAG_BRIDGE) flags |= TRAVELFLAG_BRIDGE;
    return flags;
}

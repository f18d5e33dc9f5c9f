/*
 * Looks up the loaded world's stored reachabilities by number, and steps through an area's
 * consecutive run of them or through the rides on one mover. Both steppers take the last number
 * returned and give the next, so a caller loops by feeding the result back in until it is 0.
 */
#include "botlib/aas/route/reachabilities.h"

#include "botlib/aas/world.h"

namespace {

bool RidesModel(const aas_reachability_t& reach, int model) {
    constexpr int32_t BOBBING_MODEL_MASK = 0xFFFF;
    if (reach.type() == TT_ELEVATOR) return reach.face == model;
    return reach.type() == TT_FUNCBOB && (reach.face & BOBBING_MODEL_MASK) == model;
}

}  // namespace

aas_reachability_t AAS_ReachRecord(int reachability) {
    if (!aasworld.initialized || !aasworld.reachabilities.has(reachability)) return {};
    return aasworld.reachabilities[reachability];
}

int AAS_NextAreaReachability(int area, int reachability) {
    if (!aasworld.initialized) return 0;
    if (!AAS_IsArea(area)) {
        BotPrint(BOTPRINT_ERROR, "AAS_NextAreaReachability: areanum %d out of range\n", area);
        return 0;
    }
    const aas_area_settings_t& settings = aasworld.settings[area];
    if (reachability == 0) return settings.reachCount > 0 ? settings.firstReach : 0;
    if (reachability < settings.firstReach) {
        BotPrint(BOTPRINT_FATAL, "AAS_NextAreaReachability: reachnum < settings->firstreachableara");
        return 0;
    }
    // With `firstReach` 10 and `reachCount` 3, 11 gives 12 and 12 gives 0.
    return reachability - settings.firstReach < settings.reachCount - 1 ? reachability + 1 : 0;
}

int AAS_NextMoverReach(int reachability, int model) {
    // The scan begins one past `reachability`, so record 0 is never returned.
    for (int previous = std::max(reachability, 0); previous < aasworld.reachabilities.size() - 1; ++previous) {
        if (RidesModel(aasworld.reachabilities[previous + 1], model)) return previous + 1;
    }
    return 0;
}

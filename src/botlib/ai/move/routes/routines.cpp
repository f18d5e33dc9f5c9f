/*
 * Maps each travel type to its routines through one table and runs the one that fits a bot on
 * footing or in the air. The row that names the routines also holds the time limit, so one row is
 * enough for a type to be both followed and timed. A type without a row is reported through the
 * host; the two run calls then change nothing in the outcome but its travel type.
 */
#include "botlib/ai/move/routes/routines.h"

#include <algorithm>

#include "botlib/host.h"

namespace {

struct TravelMethod {
    travelType_t type;
    float timeoutSeconds;
    TravelRoutine* onFooting;
    TravelRoutine* inAir;  // Null where there is nothing to steer.
};

// The rows may stand in any order, since the search goes by type.
constexpr TravelMethod METHODS[] = {
    {TT_WALK, 5, BotRouteWalk, BotRouteWalk},
    {TT_CROUCH, 5, BotRouteCrouch, nullptr},
    {TT_BARRIERJUMP, 5, BotRouteBarrierJump, BotRouteBarrierJumpAir},
    {TT_JUMP, 5, BotRouteJump, BotRouteJumpAir},
    {TT_LADDER, 6, BotRouteLadder, BotRouteLadder},
    {TT_WALKOFFLEDGE, 5, BotRouteWalkOffLedge, BotRouteWalkOffLedgeAir},
    {TT_SWIM, 5, BotRouteSwim, BotRouteSwim},
    {TT_WATERJUMP, 5, BotRouteWaterJump, BotRouteWaterJumpAir},
    {TT_TELEPORT, 5, BotRouteTeleport, nullptr},
    {TT_ELEVATOR, 10, BotRouteElevator, BotRouteElevatorAir},
    {TT_ROCKETJUMP, 6, BotRouteRocketJump, BotRouteWeaponJumpAir},
    {TT_BFGJUMP, 6, BotRouteBfgJump, BotRouteWeaponJumpAir},
    {TT_GRAPPLEHOOK, 8, BotRouteGrapple, BotRouteGrapple},
    {TT_JUMPPAD, 10, BotRouteJumpPad, BotRouteJumpPadAir},
    {TT_FUNCBOB, 10, BotRouteFuncBob, BotRouteFuncBobAir},
};

constexpr float UNKNOWN_TYPE_TIMEOUT = 8;

// The pointer leads into the constant table, so it stays valid; null means that no row has this
// type.
const TravelMethod* MethodOf(const aas_reachability_t& reach) {
    const auto* method = std::ranges::find(METHODS, reach.type(), &TravelMethod::type);
    return method != std::end(METHODS) ? method : nullptr;
}

void ReportUnknownType(botlib_print_type kind, std::string_view prefix, int32_t travelType) {
    BotPrint(kind, "%stravel type %d not implemented yet\n", prefix, travelType);
}

}  // namespace

void BotRunTravelRoutine(bot_move_state_t& bot, const aas_reachability_t& reach, bot_move_outcome_t& outcome) {
    if (const TravelMethod* method = MethodOf(reach)) {
        outcome = method->onFooting(bot, reach);
    } else {
        ReportUnknownType(BOTPRINT_FATAL, "", reach.type());
    }
    // Comes after the routine, whose result overwrites the whole outcome.
    outcome.travelType = reach.travelType;
}

void BotRunAirborneRoutine(bot_move_state_t& bot, const aas_reachability_t& reach, bot_move_outcome_t& outcome) {
    const TravelMethod* method = MethodOf(reach);
    if (!method) {
        ReportUnknownType(BOTPRINT_FATAL, "(last) ", reach.type());
    } else if (method->inAir) {
        outcome = method->inAir(bot, reach);
    }
    outcome.travelType = reach.travelType;
}

float BotReachTimeout(const aas_reachability_t& reach) {
    if (const TravelMethod* method = MethodOf(reach)) return method->timeoutSeconds;
    ReportUnknownType(BOTPRINT_ERROR, "", reach.travelType);
    return UNKNOWN_TYPE_TIMEOUT;
}

// How a bot follows one reachability for one think step: a routine for each travel type, and for most a second one
// that steers while the bot is in the air. Each gives the bot its input and tells what it did.
#pragma once

#include "botlib/aas/records.h"
#include "botlib/ai/move/state.h"

/// Each replaces the outcome by that of the type's routine, if it has one, and stores the travel type in it.
void BotRunTravelRoutine(bot_move_state_t& bot, const aas_reachability_t& reach, bot_move_outcome_t& outcome);
void BotRunAirborneRoutine(bot_move_state_t& bot, const aas_reachability_t& reach, bot_move_outcome_t& outcome);

/// The seconds after which a bot gives the reachability up.
float BotReachTimeout(const aas_reachability_t& reach);

using TravelRoutine = bot_move_outcome_t(bot_move_state_t& bot, const aas_reachability_t& reach);

/// On foot.
TravelRoutine BotRouteWalk, BotRouteWalkAir, BotRouteCrouch, BotRouteLadder, BotRouteTeleport;
TravelRoutine BotRouteWalkOffLedge, BotRouteWalkOffLedgeAir;

/// By a jump.
TravelRoutine BotRouteBarrierJump, BotRouteBarrierJumpAir, BotRouteJump, BotRouteJumpAir;
TravelRoutine BotRouteRocketJump, BotRouteBfgJump, BotRouteWeaponJumpAir, BotRouteJumpPad, BotRouteJumpPadAir;

/// Through water and out of it.
TravelRoutine BotRouteSwim, BotRouteWaterJump, BotRouteWaterJumpAir;

/// On a platform.
TravelRoutine BotRouteElevator, BotRouteElevatorAir, BotRouteFuncBob, BotRouteFuncBobAir;

/// The model of the platform that carries the bot along the reachability.
constexpr int BotRiddenModel(const aas_reachability_t& ride) { return ride.face & 0xFFFF; }

/// At the end of a rope.
TravelRoutine BotRouteGrapple;

/// Lets the grapple go once the bot follows a reachability of another type.
void BotGrappleRelease(bot_move_state_t& bot);

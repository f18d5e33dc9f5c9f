/*
 * Leads a bot from item to item by asking the library for a goal, a movement towards it and a view
 * to go with it. DescribeBody must run before Roam or Dodge, since both move from the state it
 * hands over. The goal lives on the library's goal stack, while the bot keeps the time it began
 * and a bit for each kind of travel used. Flags are worked out anew for each request, so a loss of
 * health can rule out rocket jumps in mid-route.
 */
#include "game/bots/roaming.h"

#include <optional>

#include "api/botlib_navigation.h"
#include "api/botlib_travel.h"
#include "shared/angles.h"
#include "shared/movement.h"

namespace {

constexpr int32_t GOAL_PATIENCE_MSEC = 30000;
constexpr float LOOK_AHEAD = 300;

constexpr const char* ITEM_NAMES[] = {"Health", "Ammo", "Rocket Launcher"};

/// A rocket jump costs the jumper a good part of its health, which it must be able to spare.
constexpr int32_t ROCKET_JUMP_HEALTH = 70;

/// By travel type, from `TT_WALK` on.
constexpr std::string_view WAY_NAMES[] = {
    "walk",     "crouch", "barrier", "jump",    "ladder", "ledge", "swim", "waterjump", "teleport",
    "elevator", "rocket", "bfg",     "grapple", "",       "",      "",     "pad",       "bobbing",
};
static_assert(std::size(WAY_NAMES) == TT_FUNCBOB - TT_WALK + 1);

int32_t TravelFlagsOf(const Bot& bot) {
    const auto inventory = bot.inventory();
    const bool mayRocketJump =
        inventory[2] && inventory[3] > 0 && inventory[0] >= ROCKET_JUMP_HEALTH && VariableInteger("bot_rocketjump");
    return TRAVELFLAGS_DEFAULT | (mayRocketJump ? TRAVELFLAG_ROCKETJUMP : 0);
}

// Empty when the goal stack is empty, which is how callers learn that a goal must be chosen.
std::optional<bot_goal_info_t> GoalOf(const Bot& bot) {
    bot_goal_info_t goal{};
    return Syscall(gameTrap_t::BotTopGoal, bot.goalState, &goal) ? std::optional(goal) : std::nullopt;
}

// The clock and the travel record restart together, since both the patience limit and the arrival
// report count from here.
void BeginGoal(Bot& bot) {
    bot.goalTime = level.time;
    bot.travelTypes = 0;
}

/// The library keeps a bot from the items that it has chosen lately, until it has run out of others.
std::optional<bot_goal_info_t> ChooseGoal(Bot& bot) {
    const auto inventory = bot.inventory();
    Syscall(gameTrap_t::BotClearGoalStack, bot.goalState);
    if (!Syscall(gameTrap_t::BotPickLongTermGoal, bot.goalState, &bot.state().origin, inventory.data(),
                 TravelFlagsOf(bot))) {
        // The stack is already empty, so this step ends without a goal. With the avoided items
        // forgotten, the next think step can pick among all of them.
        Syscall(gameTrap_t::BotClearAvoidGoals, bot.goalState);
    }
    BeginGoal(bot);
    return GoalOf(bot);
}

void ReportArrival(const Bot& bot, const bot_goal_info_t& goal) {
    Text ways;
    // The bit moves on in step with the names. If the walk and jump bits are set, the result is "
    // walk jump", whose leading space follows the "by" of the message.
    for (uint32_t bit = 1 << TT_WALK; const std::string_view way : WAY_NAMES) {
        if (bot.travelTypes & bit) ways = Join(ways, " ", way);
        bit <<= 1;
    }
    Print(bot.player->name, "^7 reached item ", goal.number, " in ", level.time - bot.goalTime, " ms by", ways, "\n");
}

bool IsFinished(const Bot& bot, const bot_goal_info_t& goal) {
    // Touch is tested first, so that an item reached just as patience runs out still counts as an
    // arrival.
    if (Syscall(gameTrap_t::BotGoalTouched, &bot.state().origin, &goal)) {
        if (VariableInteger("bot_report")) ReportArrival(bot, goal);
        return true;
    }
    const Vec3 eye = EyeOf(bot.state());
    return level.time - bot.goalTime > GOAL_PATIENCE_MSEC ||
           Syscall(gameTrap_t::BotItemGoalMissingInView, bot.number(), &eye, &bot.state().viewangles, &goal);
}

/// True when the movement depends on the view.
bool ChooseView(const Bot& bot, const bot_goal_info_t& goal, const bot_move_outcome_t& outcome) {
    // Swimming also takes the library's angles, but does not count as needed, so a fight may still
    // replace that view with its aim.
    const bool isNeeded = outcome.flags & (OUTCOME_MOVEMENT_VIEW | OUTCOME_VIEW_SET);
    Vec3 angles = bot.state().viewangles;
    if (isNeeded || (outcome.flags & OUTCOME_SWIM_VIEW)) {
        angles = outcome.idealViewAngles;
    } else if (Vec3 ahead;
               Syscall(gameTrap_t::BotMoveViewTarget, bot.moveState, &goal, TravelFlagsOf(bot), LOOK_AHEAD, &ahead)) {
        // Flattening keeps the view level, even when the target lies above or below the bot.
        angles = AnglesOf(Flattened(ahead - bot.state().origin));
    } else if (outcome.moveDirection != Vec3{}) {
        angles = AnglesOf(Flattened(outcome.moveDirection));
    }
    Syscall(gameTrap_t::BotInputSetView, bot.number(), &angles);
    return isNeeded;
}

}  // namespace

void DescribeBody(Bot& bot, int32_t thinkMsec) {
    const playerState_t& state = bot.state();
    // Only a change of this bit matters, not its value: it differs from the stored one after a
    // teleport.
    const int32_t toggle = state.eFlags & FLAG_TELEPORT_TOGGLE;
    const bot_move_setup_t setup = {
        .origin = state.origin,
        .velocity = state.velocity,
        .viewOffset = EyeOf(state) - state.origin,
        .entity = bot.number(),
        .client = bot.number(),
        .thinkTime = static_cast<float>(thinkMsec) / 1000,
        .presenceType = state.eFlags & FLAG_CROUCHED ? PRESENCETYPE_CROUCH : PRESENCETYPE_NORMAL,
        .viewAngles = state.viewangles,
        .moveFlags = (state.groundEntityNum != ENTITY_NONE ? MOVEFLAG_ONGROUND : 0) |
                     (toggle != bot.teleportToggle ? MOVEFLAG_TELEPORTED : 0),
    };
    // A bot that runs fast into a teleporter's trigger may be taken away before its route came to the teleport. One
    // that has just appeared at a start has not travelled.
    if ((setup.moveFlags & MOVEFLAG_TELEPORTED) && bot.wasInPlay) bot.travelTypes |= 1 << TT_TELEPORT;
    // Stored after the comparison above. Otherwise no teleport would be noticed, and without
    // storing it each later step would report one again.
    bot.teleportToggle = toggle;
    Syscall(gameTrap_t::BotSetupMoveState, bot.moveState, &setup);
}

bool Roam(Bot& bot) {
    std::optional<bot_goal_info_t> goal = GoalOf(bot);
    if (!goal || IsFinished(bot, *goal)) goal = ChooseGoal(bot);
    if (!goal) return false;

    bot_move_outcome_t outcome{};
    Syscall(gameTrap_t::BotTravelToGoal, &outcome, bot.moveState, &*goal, TravelFlagsOf(bot));
    // The mask strips the flag bits from the type. The bound keeps the shift within the integer
    // and the bits within the named ways.
    if (const int32_t type = outcome.travelType & TT_MASK; type <= TT_FUNCBOB) bot.travelTypes |= 1 << type;
    // This empties the library's stack, so the next step chooses afresh. The local copy of the
    // goal still serves the view below.
    if (outcome.failure) ForgetRoute(bot);
    if (outcome.failure || outcome.blocked) {
        const bool hasCourse = outcome.moveDirection != Vec3{};
        // A zero direction has no sideways, so the bot's facing stands in for it.
        Dodge(bot, hasCourse ? outcome.moveDirection : ViewAxes(bot.state().viewangles).forward);
    }
    return ChooseView(bot, *goal, outcome);
}

void Dodge(Bot& bot, Vec3 ahead) {
    // With `ahead` along x and up along z, the left side is +y and the right side is -y.
    const Vec3 side = Normalized(bot.dodgesLeft ? Cross(UP, ahead) : Cross(ahead, UP));
    // When the library refuses the step, only the side changes. The other side is tried at the
    // next call.
    if (!Syscall(gameTrap_t::BotTravelInDirection, bot.moveState, &side, RUN_SPEED, 0))
        bot.dodgesLeft = !bot.dodgesLeft;
}

bool SendBotToItem(Bot& bot, Vec3 point) {
    std::optional<bot_goal_info_t> nearest;
    for (const char* name : ITEM_NAMES) {
        bot_goal_info_t item{};
        // Each result is passed back to find the next item of that name. The search starts at -1
        // and ends at a negative number.
        for (int32_t last = -1; (last = Syscall(gameTrap_t::BotFindLevelItemGoal, last, name, &item)) >= 0;) {
            if (!nearest || Distance(item.origin, point) < Distance(nearest->origin, point)) nearest = item;
        }
    }
    if (!nearest) return false;
    // Must come before the new goal is stacked, because it clears the whole stack.
    ForgetRoute(bot);
    Syscall(gameTrap_t::BotStackGoal, bot.goalState, &*nearest);
    // As the library does with the items that it chooses itself: otherwise, standing on this one once it got there, it
    // would choose it next, and arrive again at once.
    Syscall(gameTrap_t::BotAvoidGoalFor, bot.goalState, nearest->number, -1.0f);
    BeginGoal(bot);
    return true;
}

// Clearing the avoided reachabilities as well lets the next route use passages that failed on the
// last one.
void ForgetRoute(Bot& bot) {
    Syscall(gameTrap_t::BotClearGoalStack, bot.goalState);
    Syscall(gameTrap_t::BotClearAvoidReach, bot.moveState);
}

/*
 * Keeps the move states in one table and hands them out by handle. The functions that change a
 * state find it first and do nothing when there is none. Before each think step the body's data is
 * replaced, while the progress along the route stays.
 */
#include "botlib/ai/move/state.h"

#include "botlib/ai/state_table.h"

namespace {

// The other flags, such as those for swimming and ladders, are set by the movement itself and must
// outlast a setup.
constexpr int32_t MOVEFLAGS_FROM_GAME =
    MOVEFLAG_ONGROUND | MOVEFLAG_WATERJUMP | MOVEFLAG_TELEPORTED | MOVEFLAG_GRAPPLEPULL | MOVEFLAG_WALK;

BotStateTable<bot_move_state_t> states{"move state handle %d out of range\n", "invalid move state %d\n"};

}  // namespace

int BotNewMoveState() { return states.create(); }

void BotDeleteMoveState(int handle) { states.destroy(handle); }

void BotDeleteAllMoveStates() { states.clear(); }

bot_move_state_t* BotMoveStateGet(int handle) { return states.find(handle); }

void BotClearMoveState(int handle) {
    if (bot_move_state_t* bot = states.find(handle)) *bot = {};
}

void BotSetupMoveState(int handle, const bot_move_setup_t& setup) {
    bot_move_state_t* bot = states.find(handle);
    if (!bot) return;
    // Saved before the copy, which overwrites the flags too.
    const int32_t ownFlags = bot->moveFlags & ~MOVEFLAGS_FROM_GAME;
    // Assigning through the base leaves the route's progress untouched.
    static_cast<bot_move_setup_t&>(*bot) = setup;
    bot->moveFlags = ownFlags | (setup.moveFlags & MOVEFLAGS_FROM_GAME);
}

void BotClearAvoidReach(int handle) {
    if (bot_move_state_t* bot = states.find(handle)) bot->avoidReach = {};
}

void BotClearLastAvoidReach(int handle) {
    bot_move_state_t* bot = states.find(handle);
    // Once the end time is 0 a second call does nothing, so one choice is never taken back twice.
    if (!bot || bot->avoidReach.endTime <= 0) return;
    bot->avoidReach.endTime = 0;
    if (bot->avoidReach.tries > 0) --bot->avoidReach.tries;
}

void BotMarkAvoidSpot(int handle, Vec3 origin, float radius, int kind) {
    bot_move_state_t* bot = states.find(handle);
    if (!bot) return;
    if (kind == AVOIDSPOT_CLEAR) {
        bot->avoidSpots.clear();
    } else if (!bot->avoidSpots.full()) {
        bot->avoidSpots.push_back({origin, radius, kind});
    }
}

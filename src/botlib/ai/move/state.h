// What the movement remembers of each bot from one think step to the next.
#pragma once

#include "api/botlib.h"
#include "base/fixed_vector.h"
#include "botlib/ai/move/avoidance.h"

constexpr int MAX_AVOID_SPOTS = 32;

/// The bot's body, as last given, and its progress along a route. Times are library time.
struct bot_move_state_t : bot_move_setup_t {
    int area;          // The one that the bot stands in this frame.
    int lastArea;      // The same in the last frame on the ground,
    int lastGoalArea;  // and where the goal was then.
    Vec3 lastOrigin;
    int lastReachability;    // The one being followed, or 0.
    int reachabilityArea;    // Where it was chosen.
    float reachabilityTime;  // Until when it may be followed.
    int jumpReachability;    // The same once the bot has jumped for it; 0 until then.

    float grappleSeenTime;
    float lastGrappleDistance;  // Horizontal, to the hook's target.

    bot_avoid_reach_t avoidReach;
    FixedVector<bot_avoid_spot_t, MAX_AVOID_SPOTS> avoidSpots;

    /// Whether any of these move flags is set.
    bool has(int32_t flags) const { return (moveFlags & flags) != 0; }
    void set(int32_t flag, bool isOn) { moveFlags = isOn ? moveFlags | flag : moveFlags & ~flag; }

    /// Another will be chosen at the next chance.
    void giveUpReachability() { reachabilityTime = 0; }
};

/// 0 when all handles are taken.
int BotNewMoveState();
void BotDeleteMoveState(int handle);
void BotDeleteAllMoveStates();

/// Null, after a message, for a handle that holds no state. The calls below then do nothing.
bot_move_state_t* BotMoveStateGet(int handle);

void BotClearMoveState(int handle);

/// Comes before each think step. Of the move flags it takes only those that the game module can know.
void BotSetupMoveState(int handle, const bot_move_setup_t& setup);

void BotClearAvoidReach(int handle);

/// Takes the latest choice of the avoided reachability back.
void BotClearLastAvoidReach(int handle);

/// `AVOIDSPOT_CLEAR` removes all spots. One that finds no room is ignored.
void BotMarkAvoidSpot(int handle, Vec3 origin, float radius, int kind);

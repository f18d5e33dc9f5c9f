// The items of the current map, as places to go to.
#pragma once

#include <span>
#include <string_view>

#include "botlib/aas/reach/item_areas.h"
#include "botlib/ai/goals/item_config.h"

/// Where an item does not count, by the keys of its map entity.
constexpr int32_t LEVELITEM_NOT_FREE = 1;
constexpr int32_t LEVELITEM_NOT_TEAM = 2;
constexpr int32_t LEVELITEM_NOT_SINGLE = 4;
constexpr int32_t LEVELITEM_NOT_BOT = 8;
/// Not an item, but a place that the map draws bots to.
constexpr int32_t LEVELITEM_ROAM = 16;

struct bot_level_item_t {
    int32_t number = 0;  // The map's own count from 1; one seen later adds its entity number to their count.
    const bot_item_info_t* info = nullptr;
    int32_t flags = 0;
    float weight = 0;  // A roam spot's multiplier.
    Vec3 origin;
    ReachableSpot goal;
    int32_t entity = 0;  // 0 until its entity has been seen.
    float timeout = 0;   // When a dropped item is forgotten; 0 for the map's own.

    bool isDropped() const { return timeout != 0; }
    bool isRoamSpot() const { return flags & LEVELITEM_ROAM; }
};

/// Newest first. They point into the item configuration, so they go before it does.
inline BotRecordList<bot_level_item_t> botLevelItems;

/// Decides which items count from now on.
void BotSetGameType(int gameType);
bool BotItemIsInGameType(const bot_level_item_t& item);
inline bool BotItemIsForBots(const bot_level_item_t& item) {
    return BotItemIsInGameType(item) && !(item.flags & LEVELITEM_NOT_BOT);
}

/// Empties the list and gives it room for "max_levelitems". False after a message.
bool BotLevelItemPoolInit();

/// Prints a message when there is none.
bool BotLevelItemsHaveRoom();

/// Null when no item has the number.
const bot_level_item_t* BotLevelItemNumbered(int number);

bot_goal_info_t BotLevelItemGoal(const bot_level_item_t& item);

/// The next item of this name after the one numbered `previousNumber`, or the first when that is negative. Returns its
/// number, or -1.
int BotFindLevelItemGoal(int previousNumber, std::string_view itemName, bot_goal_info_t& goal);

/// Empty for an unknown number.
void BotItemGoalName(int number, std::span<char> buffer);

/// As much of that name as the log shows.
inline FixedString<32> BotLoggedGoalName(int number) {
    FixedString<32> name;
    BotItemGoalName(number, name);
    return name;
}

/*
 * Answers questions about the shared list of level items: which ones count in the current game
 * type, what goal an item makes, and which item has a given number or name. The game type is held
 * as the one flag that excludes an item, so testing an item is a single mask.
 */
#include "botlib/ai/goals/level_items.h"

#include "base/text.h"

namespace {

/// Game types below it are free-for-all, and those above it have teams.
constexpr int GAME_TYPE_SINGLE_PLAYER = 2;

int32_t excludingFlag = LEVELITEM_NOT_FREE;

}  // namespace

void BotSetGameType(int gameType) {
    // Types 0 and 1 exclude items marked not free, 2 those marked not single, and 3 and up those
    // marked not team.
    excludingFlag = gameType < GAME_TYPE_SINGLE_PLAYER   ? LEVELITEM_NOT_FREE
                    : gameType > GAME_TYPE_SINGLE_PLAYER ? LEVELITEM_NOT_TEAM
                                                         : LEVELITEM_NOT_SINGLE;
}

bool BotItemIsInGameType(const bot_level_item_t& item) { return !(item.flags & excludingFlag); }

bool BotLevelItemPoolInit() { return botLevelItems.reserve("max_levelitems", "256"); }

bool BotLevelItemsHaveRoom() {
    if (botLevelItems.full()) BotPrint(BOTPRINT_FATAL, "out of level items\n");
    return !botLevelItems.full();
}

const bot_level_item_t* BotLevelItemNumbered(int number) {
    return botLevelItems.find([number](const bot_level_item_t& item) { return item.number == number; });
}

// A copy of the item as it is now; a later move or link does not reach goals already handed out.
bot_goal_info_t BotLevelItemGoal(const bot_level_item_t& item) {
    return {.origin = item.goal.origin,
            .area = item.goal.area,
            .box = item.info->box,
            .entity = item.entity,
            .number = item.number,
            .flags = GOALFLAG_ITEM | (item.isDropped() ? GOALFLAG_DROPPED : 0),
            .itemInfo = item.info->number};
}

int BotFindLevelItemGoal(int previousNumber, std::string_view itemName, bot_goal_info_t& goal) {
    // The flag is raised only after an item has been tested, so the previous item is not returned
    // again. A previous number that is not in the list gives -1.
    bool hasStarted = previousNumber < 0;
    for (const bot_level_item_t& item : botLevelItems) {
        if (hasStarted && BotItemIsForBots(item) && EqualsNoCase(item.info->name, itemName)) {
            goal = BotLevelItemGoal(item);
            return item.number;
        }
        hasStarted = hasStarted || item.number == previousNumber;
    }
    return -1;
}

void BotItemGoalName(int number, std::span<char> buffer) {
    // In these cases the buffer is left untouched, while an unknown number empties it.
    if (!BotItemConfig() || buffer.empty()) return;
    const bot_level_item_t* item = BotLevelItemNumbered(number);
    Zx_strncpyz(buffer, item ? item->info->name.view() : std::string_view());
}

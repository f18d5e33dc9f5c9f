// Finding the level items: among the map's entities when it loads, then every frame among the game's.
#pragma once

#include "botlib/ai/goals/level_items.h"

/// Rebuilds the level items, the map's locations and its camp spots.
void BotSetupLevelItems();

/// Matches the item entities that are at rest with level items. One that matches none is taken to have been dropped,
/// and is a level item for 30 seconds.
void BotRefreshLevelItems();

/// Gives the item the last entity that could be it, if there is one.
void BotLevelItemLink(bot_level_item_t& item);

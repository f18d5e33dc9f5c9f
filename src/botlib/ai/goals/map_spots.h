// The places that a map marks for bots: named locations, and spots to camp at. Both are listed last entity first.
#pragma once

#include <string_view>

#include "api/botlib_ai.h"

/// Reads both lists from the map's entities.
void BotMapInfoSetup();
void BotMapInfoFree();

/// The name's case does not matter.
bool BotFindMapLocation(std::string_view name, bot_goal_info_t& goal);

/// Start with 0. Returns the index to ask for next, or 0 when there was no spot at this one.
int BotNextCampSpot(int index, bot_goal_info_t& goal);

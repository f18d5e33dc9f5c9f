// The item configuration: the classes of item that the game has, read once at setup.
#pragma once

#include <optional>
#include <string_view>

#include "api/botlib_ai.h"
#include "botlib/ai/record_list.h"

struct bot_item_info_t {
    FixedString<32> className;  // Of its map entities, and the name of its fuzzy weight.
    BotConfigText name;         // By which the game module looks goals up.
    BotConfigText model;
    int32_t modelIndex;  // By which its entities are recognised.
    int32_t type;
    int32_t index;
    float respawnTime;  // Seconds.
    Bounds box;
    int32_t number;  // Its place in the configuration.
};

using bot_item_config_t = BotRecordList<bot_item_info_t>;

/// Replaces the configuration. False after a message, and there is then none.
bool BotItemConfigRead(std::string_view fileName);
void BotItemConfigFree();

/// Null while there is none.
const bot_item_config_t* BotItemConfig();

// The weapon configuration: the game's weapons and their projectiles, read once at setup.
#pragma once

#include <optional>
#include <string_view>

#include "api/botlib_ai.h"
#include "botlib/ai/record_list.h"

/// A slot for each weapon number below "max_weaponinfo". Each valid one holds a copy of its projectile.
using bot_weapon_config_t = BotRecordList<bot_weapon_info_t>;

/// None after a message. The caller releases the result.
std::optional<bot_weapon_config_t> BotWeaponConfigRead(std::string_view fileName);

// Which weapon a bot should fight with. A weapon state holds the bot's weights for the configured weapons.
#pragma once

#include <string_view>

#include "api/botlib.h"

/// Reads the file that "weaponconfig" names.
botlibError_t BotWeaponAISetup();
void BotWeaponAIShutdown();

/// 0 when all are taken.
int BotNewWeaponState();
void BotDeleteWeaponState(int handle);

/// A state has nothing that changes during play.
inline void BotClearWeaponState(int /*handle*/) {}

/// Each weapon takes the weight that has its name.
botlibError_t BotReadWeaponWeights(int handle, std::string_view fileName);

/// The lowest number among the weapons that weigh most, or 0 when none weighs more than 0.
int BotBestFightWeapon(int handle, BotInventory inventory);

/// On any failure, `info` stays as it is. Number 0 cannot be asked for.
void BotWeaponInfo(int handle, int number, bot_weapon_info_t& info);

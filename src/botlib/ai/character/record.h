// A bot's character at one skill: numbered values whose meaning is the game module's, and the files that hold them.
//
//     skill 4 {
//         0 "Ada"
//         6 2.5
//     }
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/path.h"

constexpr int MAX_CHARACTERISTICS = 80;

using bot_characteristic_t = std::variant<std::monostate, int32_t, float, std::string>;

inline bool IsSet(const bot_characteristic_t& value) { return !std::holds_alternative<std::monostate>(value); }

/// None unless it is an integer or a float.
std::optional<float> NumberOf(const bot_characteristic_t& value);

struct bot_character_t {
    std::array<bot_characteristic_t, MAX_CHARACTERISTICS> characteristics;
    GamePath fileName;
    float skill = 0;
    int32_t references = 0;
    int32_t releaseTime = 0;  // The host's milliseconds when the last reference went.
};

/// Reads the block of this skill, or without one the first block. A block that is missing draws no message.
std::optional<bot_character_t> BotCharacterRead(std::string_view fileName, std::optional<int> skill);

/// Sets what the character leaves unset.
void BotCharacterFillDefaults(bot_character_t& character, const bot_character_t& defaults);

/// Floats are interpolated, and everything else is the lower character's.
bot_character_t BotCharacterInterpolate(const bot_character_t& lower, const bot_character_t& upper, float skill);

void BotCharacterLogDump(const bot_character_t& character);

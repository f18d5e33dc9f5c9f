// The library's variables: settings that the game module hands over by name. Names ignore case.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "api/botlib.h"
#include "base/number.h"

/// It stays at its address until `BotVar_FreeAll`, so a module may keep a pointer from its setup to its shutdown.
struct BotVariable {
    std::string text;
    float number = 0;  // Never negative: see `BotVar_ParseNumber`.
    bool modified = false;

    int integer() const { return SaturatingCast(number); }
};

/// Digits with at most one point. Any other character, even a sign, makes the number 0.
float BotVar_ParseNumber(std::string_view text);

/// Creates the variable when it is missing.
void BotVar_Set(std::string_view name, std::string_view text);

/// None of these creates a variable: a missing one reads as null, empty, 0 and unmodified.
const BotVariable* BotVar_Find(std::string_view name);
std::string_view BotVar_GetText(std::string_view name);
float BotVar_GetNumber(std::string_view name);
bool BotVar_IsModified(std::string_view name);
void BotVar_ClearModified(std::string_view name);

/// Each of these creates a missing variable with the default. A text lasts until its variable is next set.
const BotVariable& BotVar_Ensure(std::string_view name, std::string_view defaultText);
std::string_view BotVar_EnsureText(std::string_view name, std::string_view defaultText);
float BotVar_EnsureNumber(std::string_view name, std::string_view defaultText);

void BotVar_FreeAll();

/// The game module's calls, which cannot fail.
botlibError_t BotLibSetVar(std::string_view name, std::string_view value);
botlibError_t BotLibGetVar(std::string_view name, std::span<char> buffer);

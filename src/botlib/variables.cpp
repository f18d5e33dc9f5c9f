/*
 * Keeps named text settings in one map, together with the number read from each text. New texts
 * pass through Store, which refreshes text, number and modified mark together, while lookups go
 * through Find and add nothing. The Ensure functions join the two by storing a default when the
 * lookup fails.
 */
#include "botlib/variables.h"

#include <algorithm>
#include <map>

#include "base/text.h"

namespace {

// A std::map leaves its nodes in place as others are added, which is what lets callers hold on to
// a BotVariable.
std::map<std::string, BotVariable, LessNoCase> variables;

BotVariable* Find(std::string_view name) {
    const auto found = variables.find(name);
    return found != variables.end() ? &found->second : nullptr;
}

BotVariable& Store(std::string_view name, std::string_view text) {
    BotVariable* variable = Find(name);
    if (!variable) variable = &variables[std::string(name)];
    variable->text = text;
    variable->number = BotVar_ParseNumber(variable->text);
    // Set even when the new text equals the old one.
    variable->modified = true;
    return *variable;
}

}  // namespace

float BotVar_ParseNumber(std::string_view text) {
    // TakeUntil leaves what follows the first point in fraction. So "1.5" splits into 1 and 5 and
    // passes, while "1.2.3" leaves "2.3", whose point is no digit, and gives 0.
    std::string_view fraction = text;
    const std::string_view whole = TakeUntil(fraction, '.');
    const bool isPlain = std::ranges::all_of(whole, IsDigit) && std::ranges::all_of(fraction, IsDigit);
    return isPlain ? static_cast<float>(ParseDouble(text)) : 0;
}

void BotVar_Set(std::string_view name, std::string_view text) { Store(name, text); }

const BotVariable* BotVar_Find(std::string_view name) { return Find(name); }

std::string_view BotVar_GetText(std::string_view name) {
    const BotVariable* variable = Find(name);
    if (!variable) return "";
    return variable->text;
}

float BotVar_GetNumber(std::string_view name) {
    const BotVariable* variable = Find(name);
    return variable ? variable->number : 0;
}

bool BotVar_IsModified(std::string_view name) {
    const BotVariable* variable = Find(name);
    return variable && variable->modified;
}

void BotVar_ClearModified(std::string_view name) {
    if (BotVariable* variable = Find(name)) variable->modified = false;
}

const BotVariable& BotVar_Ensure(std::string_view name, std::string_view defaultText) {
    const BotVariable* variable = Find(name);
    // An existing variable wins over the default, even when its text is empty. A newly stored
    // default counts as modified.
    return variable ? *variable : Store(name, defaultText);
}

std::string_view BotVar_EnsureText(std::string_view name, std::string_view defaultText) {
    return BotVar_Ensure(name, defaultText).text;
}

float BotVar_EnsureNumber(std::string_view name, std::string_view defaultText) {
    return BotVar_Ensure(name, defaultText).number;
}

void BotVar_FreeAll() { variables.clear(); }

botlibError_t BotLibSetVar(std::string_view name, std::string_view value) {
    BotVar_Set(name, value);
    return BOTERR_NONE;
}

botlibError_t BotLibGetVar(std::string_view name, std::span<char> buffer) {
    // A missing variable yields an empty text, and the result is still BOTERR_NONE.
    if (!buffer.empty()) Zx_strncpyz(buffer, BotVar_GetText(name));
    return BOTERR_NONE;
}

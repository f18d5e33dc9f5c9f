/*
 * Looks up single characteristics by handle and index and converts them to the type asked for. The
 * plain getters go through Find, which checks the handle and then the index, and they check the
 * type themselves. The bounded ones add a range check and a clamp around a plain getter by way of
 * Bounded. Nothing here changes a character or its references.
 */
#include "botlib/ai/character/values.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "botlib/ai/character/cache.h"
#include "botlib/host.h"

namespace {

bool BotCharacteristicValid(const bot_character_t& character, int index) {
    if (!IsIndex(index, MAX_CHARACTERISTICS)) {
        BotPrint(BOTPRINT_ERROR, "characteristic %d does not exist\n", index);
        return false;
    }
    const bool isSet = IsSet(character.characteristics[index]);
    if (!isSet) BotPrint(BOTPRINT_ERROR, "characteristic %d is not initialized\n", index);
    return isSet;
}

/// Null after a message.
const bot_characteristic_t* Find(int handle, int index) {
    const bot_character_t* character = BotCharacterGet(handle);
    return character && BotCharacteristicValid(*character, index) ? &character->characteristics[index] : nullptr;
}

// The getter passed in is a plain one. When it fails, its 0 is clamped too: an unset
// characteristic bounded between 0.1 and 1 gives 0.1.
template <typename Number>
Number Bounded(Number (*get)(int, int), int handle, int index, Number min, Number max,
               FormatString<int, Number, Number> badBounds) {
    // Checked ahead so that a bad handle gives a plain 0, outside the bounds if need be, and is
    // not reported again by the getter.
    if (!BotCharacterGet(handle)) return 0;
    // The behaviour of std::clamp is undefined when the lower bound exceeds the upper.
    if (min > max) {
        BotPrint(BOTPRINT_ERROR, badBounds, index, min, max);
        return 0;
    }
    return std::clamp(get(handle, index), min, max);
}

}  // namespace

float BotCharFloat(int handle, int index) {
    const bot_characteristic_t* value = Find(handle, index);
    if (!value) return 0;
    if (const auto number = NumberOf(*value)) return *number;
    BotPrint(BOTPRINT_ERROR, "characteristic %d is not a float\n", index);
    return 0;
}

int BotCharInt(int handle, int index) {
    const bot_characteristic_t* value = Find(handle, index);
    if (!value) return 0;
    if (const auto* integer = std::get_if<int32_t>(value)) return *integer;
    // A float of 2.9 is read as 2, and -2.9 as -2.
    if (const auto* real = std::get_if<float>(value)) return SaturatingCast(*real);
    BotPrint(BOTPRINT_ERROR, "characteristic %d is not an integer\n", index);
    return 0;
}

float BotCharFloatBounded(int handle, int index, float min, float max) {
    return Bounded(BotCharFloat, handle, index, min, max, "cannot bound characteristic %d between %f and %f\n");
}

int BotCharIntBounded(int handle, int index, int min, int max) {
    return Bounded(BotCharInt, handle, index, min, max, "cannot bound characteristic %d between %d and %d\n");
}

void BotCharString(int handle, int index, std::span<char> buffer) {
    const bot_characteristic_t* value = Find(handle, index);
    if (!value) return;
    const auto* text = std::get_if<std::string>(value);
    if (!text) return BotPrint(BOTPRINT_ERROR, "characteristic %d is not a string\n", index);
    if (!buffer.empty()) Zx_strncpyz(buffer, *text);
}

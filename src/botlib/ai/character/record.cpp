/*
 * Parses a character file, completes and blends characters, and writes them to the log.
 * BotCharacterRead has FindBlock leave the source just past the opening brace of the block, and
 * ReadEntries goes on from there. An error among the entries gives up the whole character, so no
 * caller sees a half-read one. Filling and blending work on loaded characters alone and need no
 * file.
 */
#include "botlib/ai/character/record.h"

#include "botlib/log.h"
#include "botlib/script/precompiler.h"

namespace {

bool ReadValue(precompSource_t& source, bot_characteristic_t& value) {
    const auto token = Precomp_ExpectAnyToken(source);
    if (!token) return false;
    // Floats are tested first, as the next branch stores only a number's integer value.
    if (token->isFloat()) {
        value = token->floatValue;
    } else if (token->type == TOKEN_NUMBER) {
        value = static_cast<int32_t>(token->intValue);
    } else if (token->type == TOKEN_STRING) {
        value = std::string(Lex_StripDoubleQuotes(token->text));
    } else {
        return Precomp_Error(source, "expected integer, float or string, found %s", token->text);
    }
    return true;
}

/// The end of the file closes a block as well as a brace does.
bool ReadEntries(precompSource_t& source, bot_character_t& character) {
    while (const auto token = Precomp_ReadToken(source)) {
        if (token->punctuation() == PUNCT_CLOSE_BRACE) break;
        if (!token->isInteger()) return Precomp_Error(source, "expected integer index, found %s", token->text);
        if (token->intValue >= MAX_CHARACTERISTICS) {
            return Precomp_Error(source, "characteristic index out of range [0, %d]", MAX_CHARACTERISTICS);
        }
        bot_characteristic_t& value = character.characteristics[token->intValue];
        // An index given twice is an error and not an override, and it spoils the whole block.
        if (IsSet(value)) return Precomp_Error(source, "characteristic %d already initialized", token->intValue);
        if (!ReadValue(source, value)) return false;
    }
    return true;
}

/// Reads up to the first entry of the wanted block, and gives that block's skill.
std::optional<int> FindBlock(precompSource_t& source, std::optional<int> wanted) {
    // With blocks 1, 4 and 5 in the file and 4 wanted, this reads past the first opening brace,
    // skips that block, and returns 4 once the next brace is read.
    while (const auto keyword = Precomp_ReadToken(source)) {
        if (keyword->text != "skill") return Precomp_Error(source, "unknown definition %s", keyword->text);
        const auto number = Precomp_ExpectTokenType(source, TOKEN_NUMBER);
        if (!number || !Precomp_ExpectTokenString(source, "{")) break;
        const auto skill = static_cast<int>(number->intValue);
        if (!wanted || skill == *wanted) return skill;
        if (!Precomp_SkipBlock(source)) break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<float> NumberOf(const bot_characteristic_t& value) {
    if (const auto* integer = std::get_if<int32_t>(&value)) return static_cast<float>(*integer);
    if (const auto* real = std::get_if<float>(&value)) return *real;
    return std::nullopt;
}

std::optional<bot_character_t> BotCharacterRead(std::string_view fileName, std::optional<int> skill) {
    auto source = Precomp_LoadBotFile(fileName);
    if (!source) return std::nullopt;
    const auto found = FindBlock(*source, skill);
    if (!found) return std::nullopt;
    // The skill comes from the block itself, since without a wanted one the caller cannot know it.
    // The reference count starts at 0.
    bot_character_t character{.fileName = GamePath(fileName), .skill = static_cast<float>(*found)};
    if (!ReadEntries(*source, character)) return std::nullopt;
    return character;
}

void BotCharacterFillDefaults(bot_character_t& character, const bot_character_t& defaults) {
    for (int index = 0; index < MAX_CHARACTERISTICS; ++index) {
        bot_characteristic_t& value = character.characteristics[index];
        if (!IsSet(value)) value = defaults.characteristics[index];
    }
}

// Only the lower character's floats can change. At skill 2.5 between 1 and 4 the scale is 0.5, so
// 2.0 and 6 blend to 4.0; the 6 may be an integer.
bot_character_t BotCharacterInterpolate(const bot_character_t& lower, const bot_character_t& upper, float skill) {
    // The reference count and release time are not copied, so the blend starts unheld however
    // often the lower one is held.
    bot_character_t blend{.characteristics = lower.characteristics, .fileName = lower.fileName, .skill = skill};
    if (lower.skill == upper.skill) return blend;  // Both fell back to the same block.

    const float scale = (skill - lower.skill) / (upper.skill - lower.skill);
    for (int index = 0; index < MAX_CHARACTERISTICS; ++index) {
        const auto* from = std::get_if<float>(&lower.characteristics[index]);
        if (!from) continue;
        const auto to = NumberOf(upper.characteristics[index]);
        // A float whose counterpart is unset or a string becomes unset, and does not keep the
        // lower value.
        blend.characteristics[index] = to ? bot_characteristic_t(*from + (*to - *from) * scale) : std::monostate{};
    }
    return blend;
}

void BotCharacterLogDump(const bot_character_t& character) {
    BotLog_Write("%s\n", character.fileName);
    BotLog_Write("skill %.1f\n", character.skill);
    BotLog_Write("{\n");
    for (int index = 0; index < MAX_CHARACTERISTICS; ++index) {
        const bot_characteristic_t* value = &character.characteristics[index];
        // An unset value matches none of the three types and writes no line.
        if (const auto* integer = std::get_if<int32_t>(value)) BotLog_Write(" %4d %d\n", index, *integer);
        if (const auto* real = std::get_if<float>(value)) BotLog_Write(" %4d %f\n", index, *real);
        if (const auto* text = std::get_if<std::string>(value)) BotLog_Write(" %4d %s\n", index, *text);
    }
    BotLog_Write("}\n");
}

/*
 * Turns the host's entity text into a list of entities, each a list of key and value pairs in the
 * order of the text, and answers look-ups from it. Reading replaces the whole list, and an error
 * in the text empties it. The typed look-ups all go through the text look-up and convert a bounded
 * copy of what it finds.
 */
#include "botlib/aas/map_entities.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "botlib/host.h"
#include "botlib/script/lexer.h"

namespace {

/// A number or a vector is read from no more of its value than fits here.
using NumberText = FixedString<128>;

struct KeyValue {
    std::string key;
    std::string value;
};
using MapEntity = std::vector<KeyValue>;

/// Entity n is element n - 1.
std::vector<MapEntity> entities;

/// Reads from after the opening brace.
bool ParseEntity(scriptText_t& script, MapEntity& entity) {
    while (const auto key = Lex_ReadToken(script)) {
        if (key->punctuation() == PUNCT_CLOSE_BRACE) return true;
        if (key->type != TOKEN_STRING) return Lex_Error(script, "invalid %s", key->text);
        const auto value = Lex_ExpectTokenType(script, TOKEN_STRING);
        if (!value) return false;
        entity.push_back(
            {std::string(Lex_StripDoubleQuotes(key->text)), std::string(Lex_StripDoubleQuotes(value->text))});
    }
    return Lex_Error(script, "missing }");
}

bool AAS_ParseMapEntities(std::string_view text) {
    scriptText_t script = Lex_LoadScriptMemory(text, "entdata");
    // Key and value are two strings side by side, which joining would melt into one token.
    // Backslashes stay as written.
    Lex_SetScriptFlags(script, SCRIPT_NOSTRINGJOIN | SCRIPT_NOESCAPES);
    while (const auto token = Lex_ReadToken(script)) {
        if (token->punctuation() != PUNCT_OPEN_BRACE) return Lex_Error(script, "invalid %s", token->text);
        // Numbers run up to 2047, as 0 is taken. One entity more ends the reading without failure,
        // and those read so far stay.
        if (entities.size() + 1 == BSP_MAX_ENTITIES) {
            BotPrint(BOTPRINT_MESSAGE, "too many entities in BSP file\n");
            break;
        }
        // The entity is in the list before it is parsed, so a failure leaves a partial one; the
        // caller then drops the whole list.
        if (!ParseEntity(script, entities.emplace_back())) return false;
    }
    return true;
}

}  // namespace

void AAS_ReadMapEntities() {
    AAS_FreeMapEntities();
    if (!AAS_ParseMapEntities(botHost.bspEntityText())) AAS_FreeMapEntities();
}

// A fresh vector gives the memory back, where `clear` would keep the capacity.
void AAS_FreeMapEntities() { entities = std::vector<MapEntity>(); }

// With three entities, 0 gives 1, 2 gives 3, and 3 gives 0.
int AAS_BSPEntityNext(int entity) { return IsIndex(entity, std::ssize(entities)) ? entity + 1 : 0; }

bool AAS_BSPEntityInRange(int entity) {
    if (entity >= 1 && entity <= std::ssize(entities)) return true;
    BotPrint(BOTPRINT_MESSAGE, "bsp entity out of range\n");
    return false;
}

std::optional<std::string_view> AAS_BSPEntityText(int entity, std::string_view key) {
    if (!AAS_BSPEntityInRange(entity)) return std::nullopt;
    const MapEntity& pairs = entities[entity - 1];
    // Pairs with the same key are all kept, so the search runs from the back.
    const auto last = std::ranges::find(pairs.rbegin(), pairs.rend(), key, &KeyValue::key);
    if (last == pairs.rend()) return std::nullopt;
    return last->value;
}

bool AAS_BSPEntityValue(int entity, std::string_view key, std::span<char> value) {
    if (value.empty()) return false;
    const auto text = AAS_BSPEntityText(entity, key);
    Zx_strncpyz(value, text.value_or(""));
    // A key with an empty value counts as there; only this result tells it from a missing one.
    return text.has_value();
}

bool AAS_BSPEntityVector(int entity, std::string_view key, Vec3& value) {
    NumberText text;
    const bool found = AAS_BSPEntityValue(entity, key, text);
    std::array<std::string_view, 3> fields;
    Com_FieldSplit(text, fields, ' ');
    // "16 -8 24" gives x 16, y -8 and z 24.
    value = {Zx_atofFinite(fields[0]), Zx_atofFinite(fields[1]), Zx_atofFinite(fields[2])};
    return found;
}

bool AAS_BSPEntityFloat(int entity, std::string_view key, float& value) {
    NumberText text;
    const bool found = AAS_BSPEntityValue(entity, key, text);
    value = static_cast<float>(ParseDouble(text));
    return found;
}

bool AAS_BSPEntityInt(int entity, std::string_view key, int32_t& value) {
    NumberText text;
    const bool found = AAS_BSPEntityValue(entity, key, text);
    value = ParseInt(text);
    return found;
}

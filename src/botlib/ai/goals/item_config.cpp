/*
 * Parses the item configuration into one list that is shared by all bots. A read first drops the
 * previous list, then reserves room, then adds one record per definition; a failure on the way
 * releases everything, so a half-read configuration is never handed out.
 */
#include "botlib/ai/goals/item_config.h"

#include "botlib/script/structure.h"

namespace {

// The class name and the number are not in this table, so the block of fields in the file cannot
// set them.
constexpr fieldDef_t ITEM_FIELDS[] = {
    {"name", offsetof(bot_item_info_t, name), FIELD_STRING},
    {"model", offsetof(bot_item_info_t, model), FIELD_STRING},
    {"modelindex", offsetof(bot_item_info_t, modelIndex), FIELD_INT},
    {"type", offsetof(bot_item_info_t, type), FIELD_INT},
    {"index", offsetof(bot_item_info_t, index), FIELD_INT},
    {"respawntime", offsetof(bot_item_info_t, respawnTime), FIELD_FLOAT},
    {"mins", offsetof(bot_item_info_t, box.mins), FIELD_FLOAT | FIELD_ARRAY, 3},
    {"maxs", offsetof(bot_item_info_t, box.maxs), FIELD_FLOAT | FIELD_ARRAY, 3},
};

bot_item_config_t config;
// Tells an empty configuration, which is valid, from none at all.
bool isLoaded = false;

bool ReadItemInfos(precompSource_t& source) {
    while (const auto keyword = Precomp_ReadToken(source)) {
        if (keyword->text != "iteminfo") return Precomp_Error(source, "unknown definition %s", keyword->text);
        if (config.full()) return Precomp_Error(source, "more than %d item info defined", config.size());
        const auto className = Precomp_ExpectString(source);
        if (!className) return false;

        // The size before the push becomes the number: the first item gets 0, and number and
        // position in the list agree.
        bot_item_info_t info{.number = config.size()};
        info.className = *className;
        if (!Struct_ReadStructure(source, {sizeof(info), ITEM_FIELDS}, MutableBytesOf(info))) return false;
        config.pushBack(info);
    }
    return true;
}

}  // namespace

bool BotItemConfigRead(std::string_view fileName) {
    BotItemConfigFree();
    if (!config.reserve("max_iteminfo", "256")) return false;
    auto source = Precomp_LoadBotFile(fileName);
    // A file that did not load and one with an error in it end the same way.
    isLoaded = source && ReadItemInfos(*source);
    if (!isLoaded) {
        config.release();
        return false;
    }
    if (config.size() == 0) BotPrint(BOTPRINT_WARNING, "no item info loaded\n");
    BotPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    return true;
}

void BotItemConfigFree() {
    config.release();
    isLoaded = false;
}

const bot_item_config_t* BotItemConfig() { return isLoaded ? &config : nullptr; }

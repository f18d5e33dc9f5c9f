/*
 * Builds the list of level items from the map's entities and then keeps it in step with the
 * entities of the running game. Setup recognises each item, numbers it, reads its flags and
 * settles it on the ground before listing it. A refresh drops expired items, then links resting
 * item entities to listed items or lists them as dropped. The item configuration must be loaded
 * before either, since every level item points to its class there.
 */
#include "botlib/ai/goals/item_tracking.h"

#include "api/trace.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/links.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/reach/entity_keys.h"
#include "botlib/ai/goals/map_spots.h"
#include "botlib/log.h"

namespace {

constexpr int32_t SPAWNFLAG_SUSPENDED = 1;
constexpr Vec3 WITHIN_REACH_OF_GROUND = {0, 0, 32};
// In world units, and compared squared.
constexpr float LINK_DISTANCE = 30;
constexpr float DROPPED_ITEM_SECONDS = 30;

constexpr std::pair<std::string_view, int32_t> EXCLUDING_KEYS[] = {
    {"notfree", LEVELITEM_NOT_FREE},
    {"notteam", LEVELITEM_NOT_TEAM},
    {"notsingle", LEVELITEM_NOT_SINGLE},
    {"notbot", LEVELITEM_NOT_BOT},
};

// Map items are numbered from 1 up to this count. A dropped item gets the count plus its entity
// number, so with 40 map items entity 70 becomes 110 and cannot clash with them.
int mapItemCount = 0;

bool IsSuspended(int entity) { return AAS_KeyInteger(entity, "spawnflags") & SPAWNFLAG_SUSPENDED; }

// Moves the item's box 32 units down; a fraction of 1 means that it hit nothing on the way. An
// item in water does not count as hanging.
bool HangsInMidAir(const bot_level_item_t& item) {
    if (AAS_ContentsAtPoint(item.origin) & CFLAG_WATER) return false;
    const Vec3 below = item.origin - WITHIN_REACH_OF_GROUND;
    return AAS_HostTrace(item.origin, item.info->box, below, AAS_NO_ENTITY, CFLAG_SOLID | CFLAG_PLAYERCLIP).fraction >=
           1;
}

/// None for a map entity that is no item, or that hangs where no jump pad leads.
std::optional<bot_level_item_t> RecogniseItem(int entity, const bot_item_config_t& config) {
    const auto className = AAS_BSPEntityText(entity, "classname");
    if (!className) return std::nullopt;
    bot_level_item_t item{.info = config.find([&](const auto& info) { return info.className == *className; })};
    if (!item.info) {
        BotLog_Write("entity %s unknown item\r\n", *className);
        return std::nullopt;
    }
    if (!AAS_BSPEntityVector(entity, "origin", item.origin)) {
        BotPrint(BOTPRINT_ERROR, "item %s without origin\n", *className);
        return std::nullopt;
    }
    if (IsSuspended(entity) && HangsInMidAir(item)) {
        // The goal is where the jump pad brings the bot, while the origin stays that of the item.
        // With the area already set, Settle leaves this goal alone.
        item.goal = {AAS_JumpPadItemArea(item.origin, item.info->box), item.origin};
        BotLog_Write("item %s reachable from jumppad area %d\r\n", *className, item.goal.area);
        if (!item.goal.area) return std::nullopt;
    }
    return item;
}

void ReadFlags(int entity, bot_level_item_t& item) {
    for (const auto& [key, flag] : EXCLUDING_KEYS) {
        if (AAS_KeyInteger(entity, key)) item.flags |= flag;
    }
    // Only roam spots read a weight; for the others it stays 0.
    if (item.info->className == "item_botroam") {
        item.flags |= LEVELITEM_ROAM;
        item.weight = AAS_KeyNumber(entity, "weight");
    }
}

// Origin and goal change together, as the goal area is worked out from the origin.
void MoveItem(bot_level_item_t& item, Vec3 origin) {
    item.origin = origin;
    item.goal = AAS_BestReachableArea(origin, item.info->box);
}

/// Lets the item fall as the game will, and finds where bots can pick it up.
void Settle(int entity, bot_level_item_t& item) {
    const auto report = [&](FormatString<std::string_view, float, float, float> format) {
        BotPrint(BOTPRINT_MESSAGE, format, item.info->className.view(), item.origin.x, item.origin.y, item.origin.z);
    };
    // A suspended item keeps its height, since lowering it would take it away from where the game
    // shows it.
    if (!IsSuspended(entity) && !AAS_LowerToGround(item.origin, item.info->box)) {
        report("%s in solid at (%1.1f %1.1f %1.1f)\n");
    }
    // Runs after the lowering, so that the area is the one for the place where the item comes to
    // rest.
    if (!item.goal.area) MoveItem(item, item.origin);
    // Such an item is still listed, with area 0.
    if (!item.goal.area) report("%s not reachable for bots at (%1.1f %1.1f %1.1f)\n");
}

bool IsAtRest(const aas_entity_info_t& entity) { return entity.origin == entity.previousOrigin; }

// The model must match and the distance must be under 30. Offsets of 18 and 24 give 324 + 576 =
// 900, which is exactly the limit and no longer a match.
bool CouldBe(const bot_level_item_t& item, const aas_entity_info_t& entity) {
    return item.info->modelIndex == entity.traits.modelIndex &&
           LengthSquared(item.origin - entity.origin) < LINK_DISTANCE * LINK_DISTANCE;
}

/// The level item that the entity has been so far or can become. One that it has stopped being is removed.
bot_level_item_t* ItemCarriedBy(const aas_entity_info_t& entity) {
    if (auto* linked = botLevelItems.find([&](const auto& item) { return item.entity == entity.number; })) {
        // An entity that still shows the model stays linked however far it has moved; the caller
        // then updates the place.
        if (linked->info->modelIndex == entity.traits.modelIndex) return linked;
        // The entity now shows another model, so it no longer stands for this item. The search
        // below then treats it like one not seen before.
        botLevelItems.erase(*linked);
    }
    // Dropped items are created with their entity set, so only the map's own unlinked items can be
    // found here.
    return botLevelItems.find(
        [&](const auto& item) { return !item.entity && BotItemIsInGameType(item) && CouldBe(item, entity); });
}

void AddDroppedItem(const aas_entity_info_t& entity, const bot_item_config_t& config) {
    const auto* info = config.find([&](const auto& each) { return each.modelIndex == entity.traits.modelIndex; });
    if (!info || !BotLevelItemsHaveRoom()) return;
    bot_level_item_t item{.number = mapItemCount + entity.number,
                          .info = info,
                          .entity = entity.number,
                          .timeout = AAS_WorldTime() + DROPPED_ITEM_SECONDS};
    // The goal has to be known before the test for a jump pad. An item that lies on one is not
    // listed, and is looked at again at the next refresh.
    MoveItem(item, entity.origin);
    if (!AAS_AreaIsJumpPad(item.goal.area)) botLevelItems.pushFront(item);
}

void TrackItemEntity(int number, const bot_item_config_t& config) {
    aas_entity_info_t entity;
    AAS_EntityInfo(number, entity);
    // An item in flight is left for a later frame. If it is linked already, its level item keeps
    // the last resting place until then.
    if (entity.traits.modelIndex == 0 || !IsAtRest(entity)) return;

    bot_level_item_t* item = ItemCarriedBy(entity);
    if (!item) return AddDroppedItem(entity, config);
    item->entity = number;
    // Finding the area again is needed only when the entity has moved.
    if (item->origin != entity.origin) MoveItem(*item, entity.origin);
}

}  // namespace

void BotSetupLevelItems() {
    // Comes before the checks below, so locations and camp spots are rebuilt even when there can
    // be no level items.
    BotMapInfoSetup();
    mapItemCount = 0;
    const bot_item_config_t* config = BotItemConfig();
    // The pool is set up first in this test, so the items of the previous map are gone even if a
    // later condition fails.
    if (!BotLevelItemPoolInit() || !config || !AAS_WorldLoaded()) return;

    for (const bot_item_info_t& info : *config) {
        if (info.modelIndex == 0) BotLog_Write("item %s has modelindex 0\n", info.className);
    }
    for (int entity = AAS_BSPEntityNext(0); entity; entity = AAS_BSPEntityNext(entity)) {
        auto item = RecogniseItem(entity, *config);
        if (!item) continue;
        // The items listed so far stay in use.
        if (!BotLevelItemsHaveRoom()) return;
        // Counted only once an entity is recognised, so the numbers have no gaps.
        item->number = ++mapItemCount;
        ReadFlags(entity, *item);
        Settle(entity, *item);
        botLevelItems.pushFront(*item);
    }
    BotPrint(BOTPRINT_MESSAGE, "found %d level items\n", mapItemCount);
}

void BotRefreshLevelItems() {
    // Expired items go before entities are matched. A dropped item that still lies there is then
    // listed anew under the same number for another 30 seconds.
    botLevelItems.eraseIf([](const auto& item) { return item.isDropped() && item.timeout < AAS_WorldTime(); });
    const bot_item_config_t* config = BotItemConfig();
    if (!config) return;
    for (int entity = AAS_EntityAfter(0); entity; entity = AAS_EntityAfter(entity)) {
        if (AAS_EntityType(entity) == BOT_ENTITY_ITEM) TrackItemEntity(entity, *config);
    }
}

void BotLevelItemLink(bot_level_item_t& item) {
    for (int number = AAS_EntityAfter(0); number; number = AAS_EntityAfter(number)) {
        aas_entity_info_t entity;
        AAS_EntityInfo(number, entity);
        if (IsAtRest(entity) && CouldBe(item, entity)) item.entity = number;
    }
}

#include "game/items.h"

#include <algorithm>

namespace {

constexpr int32_t RETURN_MSEC = 15000;
constexpr int32_t HEALTH_AMOUNT = 25;
constexpr int32_t AMMO_AMOUNT = 10;
constexpr int32_t MAX_AMMO = 50;

/// False when the stock is full.
bool Refill(int32_t& stock, int32_t amount, int32_t limit) {
    if (stock >= limit) return false;
    stock = std::min(stock + amount, limit);
    return true;
}

void PickUp(Entity& item, Player& player) {
    playerState_t& state = player.state;
    const bool isHealth = item.s.modelindex == ITEM_HEALTH;
    const bool taken = isHealth ? Refill(state.stats[STAT_HEALTH], HEALTH_AMOUNT, MAX_HEALTH)
                                : Refill(state.ammo[WEAPON_BEAM], AMMO_AMOUNT, MAX_AMMO);
    if (!taken) return;
    AddEvent(state, isHealth ? EVENT_PICK_UP_HEALTH : EVENT_PICK_UP_AMMO);
    item.wakeTime = level.time + RETURN_MSEC;
    Unlink(item);
}

void ReturnWhenDue(Entity& item) {
    if (!item.isLinked && level.time >= item.wakeTime) Link(item);
}

}  // namespace

void SpawnItem(Entity& item, ItemKind kind) {
    item.s.eType = ENTITY_ITEM;
    item.s.modelindex = kind;
    item.boundsMin = Splat(-15);
    item.boundsMax = Splat(15);
    item.touch = PickUp;
    item.think = ReturnWhenDue;
    PlaceEntity(item, item.linkOrigin);
}

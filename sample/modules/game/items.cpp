/*
 * Sets up items and runs their cycle: the touch of a living player tries to refill a stock, and if
 * that gives something, the item is unlinked until its wake time, when its think function links it
 * again. The entity itself stays in use throughout.
 */
#include "game/items.h"

#include <algorithm>

#include "game/combat.h"

namespace {

constexpr int32_t RETURN_MSEC = 15000;
constexpr int32_t HEALTH_AMOUNT = 25;
constexpr int32_t AMMO_AMOUNT = 10;
constexpr int32_t MAX_AMMO = 50;
constexpr int32_t ROCKETS_AMOUNT = 10;
constexpr int32_t MAX_ROCKETS = 30;

/// False when the stock is full.
bool Refill(int32_t& stock, int32_t amount, int32_t limit) {
    if (stock >= limit) return false;
    // Beam ammo of 45 plus 10 stops at the limit of 50.
    stock = std::min(stock + amount, limit);
    return true;
}

/// The launcher comes with rockets, and brings more to one who has it.
bool TakeLauncher(playerState_t& state) {
    const int32_t bit = 1 << WEAPON_ROCKET_LAUNCHER;
    const bool isNew = !(state.stats[STAT_WEAPONS] & bit);
    state.stats[STAT_WEAPONS] |= bit;
    // Refill stands first because || would otherwise skip the rockets for a new owner. An owner
    // with 30 rockets gets false, and the launcher stays.
    return Refill(state.ammo[WEAPON_ROCKET_LAUNCHER], ROCKETS_AMOUNT, MAX_ROCKETS) || isNew;
}

bool Take(const Entity& item, playerState_t& state) {
    switch (item.s.modelindex) {
        case ITEM_HEALTH: return Refill(state.stats[STAT_HEALTH], HEALTH_AMOUNT, MAX_HEALTH);
        case ITEM_AMMO: return Refill(state.ammo[WEAPON_BEAM], AMMO_AMOUNT, MAX_AMMO);
        // Any kind without a case of its own is taken as a launcher.
        default: return TakeLauncher(state);
    }
}

void PickUp(Entity& item, Player& player) {
    playerState_t& state = player.state;
    const bool isHealth = item.s.modelindex == ITEM_HEALTH;
    if (!Take(item, state)) return;
    AddEvent(state, isHealth ? EVENT_PICK_UP_HEALTH : EVENT_PICK_UP_AMMO);
    item.wakeTime = level.time + RETURN_MSEC;
    Unlink(item);
}

void ReturnWhenDue(Entity& item) {
    // This runs every frame, so the link test keeps an item that is present from being linked
    // again.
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
    if (kind == ITEM_ROCKET_LAUNCHER) PrepareRockets();
}

// How much each item is wanted. The including file defines HEALTH_NEED and AMMO_NEED, the weights of an empty stock.
// No weight falls to 0, so a bot that lacks nothing still makes its rounds.
#include "game.h"

#define AROUND(value) balance($evalfloat(value), $evalfloat(value * 0.8), $evalfloat(value * 1.2))

weight "item_health" {
    switch (INVENTORY_HEALTH) {
        case 30: return AROUND(HEALTH_NEED);
        case 100: return AROUND(20);
        default: return AROUND(5);
    }
}

weight "item_ammo" {
    switch (INVENTORY_AMMO) {
        case 3: return AROUND(AMMO_NEED);
        case 50: return AROUND(10);
        default: return AROUND(5);
    }
}

weight "weapon_rocketlauncher" {
    switch (INVENTORY_ROCKETS) {
        case 10: return AROUND(AMMO_NEED);
        case 30: return AROUND(10);
        default: return AROUND(5);
    }
}

weight "item_botroam" {
    return 1;
}

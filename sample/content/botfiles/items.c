// The things worth going to, by their class names in the map.
#include "game.h"

iteminfo "item_health" {
    name "Health"
    modelindex ITEM_HEALTH
    index INVENTORY_HEALTH
    respawntime 15
    mins {-15, -15, -15}
    maxs {15, 15, 15}
}

iteminfo "item_ammo" {
    name "Ammo"
    modelindex ITEM_AMMO
    index INVENTORY_AMMO
    respawntime 15
    mins {-15, -15, -15}
    maxs {15, 15, 15}
}

iteminfo "weapon_rocketlauncher" {
    name "Rocket Launcher"
    modelindex ITEM_ROCKET_LAUNCHER
    index INVENTORY_ROCKET_LAUNCHER
    respawntime 15
    mins {-15, -15, -15}
    maxs {15, 15, 15}
}

// Not an item but a place, which a map marks to draw bots there.
iteminfo "item_botroam" {
    name "Roam spot"
    mins {-8, -8, -8}
    maxs {8, 8, 8}
}

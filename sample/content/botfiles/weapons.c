// The game's weapons. The beam has no speed: it hits at once. A rocket bursts where it meets something, and hurts
// everyone near, its shooter too.
#include "game.h"

projectileinfo {
    name "beam"
    damage 35
}

weaponinfo {
    number WEAPON_BEAM
    name "Beam"
    projectile "beam"
    numprojectiles 1
    ammoindex INVENTORY_AMMO
    ammoamount 1
}

projectileinfo {
    name "rocket"
    damage 120
    radius 240
    push 8
}

weaponinfo {
    number WEAPON_ROCKET_LAUNCHER
    name "Rocket Launcher"
    projectile "rocket"
    numprojectiles 1
    speed 900
    ammoindex INVENTORY_ROCKETS
    ammoamount 1
    reload 0.8
}

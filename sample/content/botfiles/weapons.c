// The game's one weapon. Its beam has no speed: it hits at once.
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

// The beam is worth having for as long as it can fire, and rockets more, at least from afar.
#include "game.h"

weight "Beam" {
    switch (INVENTORY_AMMO) {
        case 1: return 0;
        default: return 100;
    }
}

weight "Rocket Launcher" {
    switch (INVENTORY_ROCKET_LAUNCHER) {
        case 1: return 0;
        default: {
            switch (INVENTORY_ROCKETS) {
                case 1: return 0;
                default: return 150;
            }
        }
    }
}

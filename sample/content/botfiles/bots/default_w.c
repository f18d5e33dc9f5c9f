// The beam is worth having for as long as it can fire.
#include "game.h"

weight "Beam" {
    switch (INVENTORY_AMMO) {
        case 1: return 0;
        default: return 100;
    }
}

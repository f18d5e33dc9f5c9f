// Health before ammunition.
#define HEALTH_NEED 300
#define AMMO_NEED   120
#include "item_weights.h"

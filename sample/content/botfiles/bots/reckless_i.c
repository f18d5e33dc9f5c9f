// Ammunition before health.
#define HEALTH_NEED 90
#define AMMO_NEED   300
#include "item_weights.h"

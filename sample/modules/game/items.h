// Items, which players pick up by touch and which return after a while.
#pragma once

#include "game/level.h"

void SpawnItem(Entity& item, ItemKind kind);

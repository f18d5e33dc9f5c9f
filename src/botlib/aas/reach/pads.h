// The map's jump pads and where they throw a player.
#pragma once

#include <vector>

#include "api/botlib.h"

struct JumpPad {
    int entity;
    MovementQuery flight;           // From the launch on, without steering.
    std::vector<int> touchedAreas;  // Those from which the trigger can be touched.
    std::vector<int> padAreas;      // The ones among them that are marked as a pad; never none.
};

/// Reports and leaves out the pads that cannot work.
std::vector<JumpPad> AAS_FindJumpPads();

// The areas from which items can be picked up. An item's box is relative to its origin.
#pragma once

#include "base/geometry.h"

struct ReachableSpot {
    int area = 0;  // 0 when there is none.
    Vec3 origin;   // The point to go to.
};

ReachableSpot AAS_BestReachableArea(Vec3 origin, const Bounds& box);

/// An area of a jump pad that throws the player through the item, or 0.
int AAS_JumpPadItemArea(Vec3 origin, const Bounds& box);

// Which of the world's fog volumes a thing is in. The answer is an index into its fogs, or 0 for none.
#pragma once

#include "renderer/world/world.h"

/// The index itself when there is such a fog and a sort key can hold it.
int R_UsableFog(int fogIndex);

/// The first fog that the box touches.
int R_FogTouching(const Bounds& box);

/// The first fog that the box about a sphere reaches into.
int R_FogAround(Vec3 centre, float radius);

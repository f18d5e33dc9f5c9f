// The glow drawn over points of light that nothing hides.
#pragma once

#include "base/vec3.h"

void RB_ResetFlares();

/// `source` only tells flares apart. The point is in the current entity's frame; a zero normal faces every way.
void RB_AddFlare(const void* source, int fogNum, Vec3 point, Vec3 color, Vec3 normal);

/// After the view's surfaces.
void RB_DrawFlares();

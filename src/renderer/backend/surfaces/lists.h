// Walking sorted lists of surfaces, with as few batches and changes of entity as their order allows.
#pragma once

#include <span>

#include "renderer/scene/sort_key.h"

/// Of the back end's view. Leaves the batch empty and the world current.
void RB_DrawSurfaceList(std::span<const sortedSurf_t> surfaces);

/// Adds the light of each of the view's per-pixel lights, unless that has been done.
void RB_DrawDlightPasses();

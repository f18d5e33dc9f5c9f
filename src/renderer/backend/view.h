// Drawing one view of a scene.
#pragma once

#include "renderer/backend/frame/commands.h"

/// Its sorted surfaces, then the sun, shadows, flares and the per-pixel lights. The batch must be empty.
void RB_DrawView(const rcDrawSurfaces_t& command);

// The sky: a box of images about the viewer, a dome of clouds and the sun. A map's sky surfaces only say where it
// shows.
#pragma once

#include "renderer/shader/shader.h"

/// One table serves all skies, so the height that was parsed last holds.
void R_BuildSkyCoordTables(float cloudHeight);

/// Draws the parts of the sky that lie behind the batch.
void RB_IterateStagesSky();

/// Only in a view that showed the sky. `scale` is its radius as a fraction of its distance.
void RB_DrawSunQuad(float scale, shader_t& shader);

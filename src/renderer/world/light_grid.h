// The light grid: samples of a map's static light, for what moves through it.
#pragma once

#include "api/renderer.h"
#include "renderer/world/world.h"

/// Lays the grid over the world's first submodel at `lightGridSize`. A lump that does not fit it leaves no grid.
void R_LoadLightGrid(bspWorld_t& world, Bytes lump);

/// Interpolates between the eight samples around the point that are not in solid. The world must have a grid.
LightSample R_LightFromGrid(const bspWorld_t& world, Vec3 point);

// Closing the cracks between neighbouring grids of one group, at full detail and as they lose detail.
// The work grows with the square of a group's size, so each call gives up far beyond what a real map needs.
#pragma once

#include <span>

#include "renderer/world/patch/grid.h"

/// Adds lines to a grid wherever a neighbour has a vertex between two of its own, and returns how many.
int R_StitchGrids(std::span<PatchGrid> grids);

/// Gives the lines that meet at an edge the same error, so that they are left out together.
void R_ShareGridLodErrors(std::span<PatchGrid> grids);

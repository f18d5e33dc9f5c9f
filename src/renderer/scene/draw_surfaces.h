// The frame's lists of surfaces to draw and to light. What does not fit into them is dropped.
#pragma once

#include <span>

#include "renderer/scene/dlight.h"
#include "renderer/scene/sort_key.h"

/// Adds a surface of the current entity to the current view. A fog number that no fog has counts as 0.
void R_PushDrawSurface(const Surface& surface, const shader_t& shader, int fogNum, bool dlit);

/// Appends a surface of the current entity to the light's list.
void R_LinkLitSurface(sceneLight_t& dlight, const Surface& surface, const shader_t& shader, int fogNum);

/// A new shader is taking this place in the sorted list: moves up the shaders from there on in the frame's keys.
void R_RenumberQueuedSurfaces(int sortedIndex);

/// By key, keeping the order of equal ones.
void R_SortDrawSurfaces(std::span<sortedSurf_t> surfaces);
void R_SortLitSurfaces(sceneLight_t& dlight);

// Which of the world's surfaces the current view's dynamic lights reach. Classic lights are bits, bit i standing for
// light i, that go down the tree with the view; per-pixel lights gather lists of the surfaces that the view has taken.
// All of this works in the frame that the lights were last moved into.
#pragma once

#include <array>

#include "renderer/scene/dlight.h"
#include "renderer/world/world.h"

/// The lights that reach the front of the plane, and those that reach its back.
std::array<uint32_t, 2> R_SplitDlightBits(uint32_t bits, const cmPlane_t& plane);

/// Stores in the surface which of the lights reach it, and tells whether any does.
bool R_MarkSurfaceDlights(Surface& surface, uint32_t bits);

/// Stores in all of the model's surfaces which lights reach the model, and returns them.
uint32_t R_MarkBrushModelDlights(const brushModel_t& model);

/// `visibleStamp` is that of the nodes which the view may see.
void R_LinkLitWorld(const worldNode_t& root, uint32_t visibleStamp);
void R_LinkLitBrushModel(const brushModel_t& model);

// Where a stage's textures lie on the batch's vertexes.
#pragma once

#include "renderer/shader/shader.h"

/// Sets and returns the batch's `stageTexCoordPtr[index]`, for texture 0 or 1 of a stage.
const TexCoord* RB_ComputeStageTexCoords(int index, const stageTexture_t& texture);

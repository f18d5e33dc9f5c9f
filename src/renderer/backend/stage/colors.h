// The colours that a stage gives the batch's vertexes.
#pragma once

#include "renderer/shader/shader.h"

/// Fills the batch's `stageColors`.
void RB_ComputeStageColors(const shaderStage_t& stage);

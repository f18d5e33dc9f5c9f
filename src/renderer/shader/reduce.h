// Ways to draw a shader in fewer passes than it has stages.
#pragma once

#include "renderer/shader/shader.h"

/// Leaves the one stage, of two or more, that looks best without a lightmap.
void R_CollapseForVertexLight(shader_t& shader);

/// White that the second stage multiplies, as a missing lightmap is, need not be drawn. Needs two stages.
void R_DropWhiteBase(shader_t& shader);

/// Makes one stage with two textures of every pair that gives the same picture that way.
void R_MergeStages(shader_t& shader);

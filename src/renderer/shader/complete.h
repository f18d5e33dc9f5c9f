// Turning a shader as it was written into one that can be drawn.
#pragma once

#include "renderer/shader/shader.h"

/// Fills in defaults, drops and merges stages, and settles the drawing order, the fog pass and the lit texture.
void R_CompleteShader(shader_t& shader);

// The shaders of the world's surfaces.
#pragma once

#include "renderer/world/world.h"

/// For an entry of the map's shader table; the default shader when that one cannot be built.
shader_t* ShaderForShaderNum(const bspWorld_t& world, int shaderNum, int lightmapIndex);

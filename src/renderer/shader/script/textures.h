// The stage keywords that choose a texture. Each returns false, with a warning, when the stage cannot go on.
#pragma once

#include "renderer/shader/script/reader.h"

bool R_ParseMap(ShaderReader& in, stageTexture_t& texture);
bool R_ParseClampMap(ShaderReader& in, stageTexture_t& texture);
bool R_ParseScreenMap(ShaderReader& in, stageTexture_t& texture);
bool R_ParseAnimMap(ShaderReader& in, stageTexture_t& texture);
bool R_ParseVideoMap(ShaderReader& in, stageTexture_t& texture);

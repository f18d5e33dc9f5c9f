// The shader language. A body holds general keywords and stages; each part of it has a file of its own here.
#pragma once

#include <optional>
#include <string_view>

#include "renderer/shader/script/reader.h"

/// Reads "{ ... }" into the draft. On false, after a warning, the draft holds what came before the error.
bool R_ParseShaderBody(ShaderReader& in);

/// Reads from after a stage's "{" to its "}", and adds it to the draft, which must have room.
bool R_ParseStage(ShaderReader& in);

/// Each reads the arguments of its keyword.
void R_ParseDeform(ShaderReader& in);
void R_ParseTexMod(ShaderReader& in, stageTexture_t& texture);
void R_ParseSurfaceParm(ShaderReader& in);

/// Reads "( ... )" and says whether it holds; none, with a warning, when it is malformed.
std::optional<bool> R_ParseCondition(ShaderReader& in);

// Giving a new shader its stages: from its script, or else from the image of its name.
#pragma once

#include <string_view>

#include "renderer/shader/draft.h"

/// A stage that shows one image.
shaderStage_t R_ImageStage(image_t* image, rgbGenKind_t rgbGen, glStateBits stateBits);

/// `requestedName` may have the extension that the draft's name lacks. False when the script is bad, or when there is
/// neither script nor image.
bool R_BuildShaderStages(ShaderDraft& draft, std::string_view requestedName, bool mipmaps);

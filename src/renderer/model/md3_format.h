// The MD3 format's entries in the table of formats.
#pragma once

#include "base/bytes.h"
#include "renderer/model/formats.h"

/// Loads "name.md3" and its coarser levels "name_1.md3" and "name_2.md3". A level that is missing or unusable takes
/// the data of the nearest that is not.
bool R_RegisterMD3(std::string_view fileName, model_t& model);

void R_AddMD3Surfaces(sceneEntity_t& entity, const model_t& model);
std::optional<tagOrientation_t> R_FindMD3Tag(const model_t& model, FrameBlend frames, std::string_view name);
Bounds R_MD3Bounds(const model_t& model);

/// One file's level on the hunk, whose size is added to `dataSize`. Null, after a warning, for a bad file.
const Md3Level* R_LoadMD3(Bytes file, std::string_view name, int64_t& dataSize);

// The registry of models, which modules hold by handle.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "api/renderer_records.h"
#include "base/path.h"
#include "renderer/model/md3.h"

struct brushModel_t;

constexpr int MODEL_SLOT_LIMIT = 1024;

enum modelKind_t { MODEL_BAD, MODEL_BRUSH, MODEL_MD3, MODEL_MDR, MODEL_IQM };

struct model_t {
    GamePath name;
    modelKind_t kind = MODEL_BAD;
    modelHandle_t index = 0;
    int64_t dataSize = 0;  // Bytes of the files read into it.
    brushModel_t* brushModel = nullptr;
    std::array<const Md3Level*, MD3_LOD_COUNT> md3{};  // The most detailed first. None has fewer frames than that.
    const void* modelData = nullptr;                   // Of the skeletal kinds.
    int numLods = 0;
};

/// Leaves only slot 0, the empty model.
void R_InitModelRegistry();

/// An empty model in the next slot, or null when all are taken.
model_t* R_AllocModel();

/// The empty model for a handle that is not in use.
const model_t& R_ModelForHandle(modelHandle_t handle);

/// Loads the model, in another format if need be. 0 when it cannot be had; such a name is not tried again.
modelHandle_t RE_RegisterModel(std::string_view name);

/// False, with the tag at the origin and unturned, when the model lacks it. Frames are clamped to the model's.
bool RE_InterpolateTag(tagOrientation_t& tag, modelHandle_t handle, int startFrame, int endFrame, float fraction,
                       std::string_view tagName);

/// Of the first frame; all zero for the empty model.
Bounds RE_GetModelBounds(modelHandle_t handle);

/// "modellist"
void R_ListModels_f();

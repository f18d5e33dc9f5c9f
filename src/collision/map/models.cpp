/*
 * Finds the model behind a handle, which is either the number of a map model or one of two fixed
 * values for a temporary shape. Both fixed values lead to the same `boxModel`, so shaping a
 * capsule also changes the bounds seen through the box handle.
 */
#include "collision/map.h"
#include "collision/map/box_hull.h"
#include "collision/map/records.h"
#include "core/error.h"

namespace {

BoxHull boxModel{Bounds{}};

}  // namespace

const cmModel_t& CM_ClipHandleToModel(cmHandle_t handle) {
    if (handle < 0) Com_RaiseError(ERR_DROP, "CM_ClipHandleToModel: bad handle %i", handle);
    if (handle < cm.numModels()) return cm.subModels[handle];
    if (handle == CMH_BOX || handle == CMH_CAPSULE) return boxModel.model();
    if (handle >= MAX_SUBMODELS) {
        // Widened first, because a handle near the top of the 32-bit range would overflow in the
        // sum.
        Com_RaiseError(ERR_DROP, "CM_ClipHandleToModel: bad handle %i", int64_t{handle} + MAX_SUBMODELS);
    }
    Com_RaiseError(ERR_DROP, "CM_ClipHandleToModel: bad handle %i < %i < %i", cm.numModels(), handle, MAX_SUBMODELS);
}

cmHandle_t CM_InlineModel(int32_t index) {
    if (!IsIndex(index, cm.numModels())) Com_RaiseError(ERR_DROP, "CM_InlineModel: bad number");
    return index;
}

int32_t CM_InlineModelCount() { return cm.numModels(); }

cmHandle_t CM_BoxModelHandle(const Bounds& bounds, bool capsule) {
    if (capsule) {
        boxModel.shapeCapsule(bounds);
        return CMH_CAPSULE;
    }
    boxModel.shape(bounds);
    return CMH_BOX;
}

Bounds CM_GetModelBounds(cmHandle_t handle) { return CM_ClipHandleToModel(handle).bounds; }

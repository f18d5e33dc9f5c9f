/*
 * Takes a model entity from its raw frame numbers to draw surfaces queued for the current view.
 * Frames are settled first, because bounds and poses are then looked up by them; culling comes
 * before lighting and fog, so that a model out of view costs neither. The camera, the scene and
 * the counters are read from the shared `frontEnd`, which must already be set up for the view and
 * the entity.
 */
#include "renderer/model/in_view.h"

#include <algorithm>

#include "renderer/scene/cull.h"
#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/entities.h"
#include "renderer/scene/front_end.h"
#include "renderer/scene/lighting.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/skin.h"
#include "renderer/variables.h"
#include "renderer/world/fog.h"

namespace {

constexpr float MAX_LOD_SCALE = 20;

/// As a fraction of half the viewport's height, at most 1. 0 for what is not in front of the camera.
float ProjectedRadius(Vec3 origin, float radius) {
    const viewDef_t& view = frontEnd.view;
    // The distance is taken along the view direction, not straight to the origin. With a
    // projection scale of 1, a radius of 50 at a distance of 200 gives 0.25.
    const float distance = Dot(origin - view.camera.origin, view.camera.axis[0]);
    return distance > 0 ? std::min(radius * view.projection[5] / distance, 1.0f) : 0;
}

}  // namespace

void R_SettleFrames(refEntity_t& entity, int frameCount, const model_t& model, std::string_view caller) {
    // Of 10 frames, 12 wraps to 2, but -1 stays -1 and is caught by the check below. Without
    // frames both numbers end as 0.
    if (entity.renderfx & RFX_WRAP_FRAMES && frameCount > 0) {
        entity.frame %= frameCount;
        entity.oldFrame %= frameCount;
    }
    if (IsIndex(entity.frame, frameCount) && IsIndex(entity.oldFrame, frameCount)) return;
    R_DevPrint("%s: no such frame %d to %d for '%s'\n", caller, entity.oldFrame, entity.frame, model.name);
    entity.frame = entity.oldFrame = 0;
}

int R_ChooseModelLod(const refEntity_t& entity, const Bounds& frameBounds, int levelCount) {
    if (levelCount <= 1) return 0;
    const auto limited = [levelCount](double level) { return std::clamp(SaturatingCast(level), 0, levelCount - 1); };
    const float size = ProjectedRadius(entity.origin, Bounds_Radius(frameBounds));
    const float coarseness = size != 0 ? 1 - size * std::min(r_lodscale->value, MAX_LOD_SCALE) : 0;
    // With 4 levels, a size of 0.125 and a scale of 4, coarseness is 0.5 and the level 2; a bias
    // of 1 makes it 3. The inner limit lifts the negative level of a near model to 0 first, so
    // that the bias counts from there.
    return limited(limited(coarseness * static_cast<float>(levelCount)) + static_cast<double>(r_lodbias->integer));
}

bool R_IsModelCulled(const refEntity_t& entity, const ModelFrame& frame, const ModelFrame& oldFrame) {
    if (!entity.axesNotNormalized) {
        const CullResult result = R_CullLocalSphere(frame.localOrigin, frame.radius);
        // The spheres settle the matter only if both give the same answer and it is not partial.
        // Passing one frame as both arguments saves the second test.
        if (&oldFrame == &frame || R_CullLocalSphere(oldFrame.localOrigin, oldFrame.radius) == result) {
            ++frontEnd.counters.md3.sphere[result];
            if (result != CULLED_PARTLY) return result == CULLED_WHOLLY;
        }
    }
    return R_IsModelBoxCulled(Bounds_Union(frame.bounds, oldFrame.bounds));
}

bool R_IsModelBoxCulled(const Bounds& box) {
    const CullResult result = R_CullLocalBounds(box);
    ++frontEnd.counters.md3.box[result];
    return result == CULLED_WHOLLY;
}

void R_LightModel(sceneEntity_t& entity) {
    if (!R_IsHiddenInView(entity) || cg_shadows->integer >= SHADOWS_STENCIL) {
        R_ComputeEntityLighting(frontEnd.scene, entity);
    }
}

int R_ModelFogVolume(const refEntity_t& entity, Vec3 offset, float radius) {
    return frontEnd.scene.hasWorld() ? R_FogAround(entity.origin + offset, radius) : 0;
}

const skinRecord_t* R_CustomSkin(const refEntity_t& entity) {
    return entity.customSkin > 0 && entity.customSkin < R_SkinCount() ? &R_SkinForHandle(entity.customSkin) : nullptr;
}

void R_AddModelSurface(const sceneEntity_t& entity, const Surface& surface, const shader_t& shader, int fogNum) {
    const refEntityFlags flags = entity.ref.renderfx;
    const bool shown = !R_IsHiddenInView(entity);
    // Only opaque surfaces outside fog cast these shadows. The projected one is added even for a
    // hidden entity, the stencil one is not.
    const int shadows = fogNum == 0 && shader.sort == SORT_OPAQUE ? cg_shadows->integer : 0;
    if (shadows == SHADOWS_STENCIL && shown && !(flags & (RFX_NO_SHADOW | RFX_DEPTH_HACK))) {
        R_PushDrawSurface(surface, *standardShaders.stencilShadow, 0, false);
    }
    if (shadows == SHADOWS_PROJECTED && flags & RFX_SHADOW_PLANE) {
        R_PushDrawSurface(surface, *standardShaders.projectionShadow, 0, false);
    }
    if (shown) R_PushDrawSurface(surface, shader, fogNum, false);
}

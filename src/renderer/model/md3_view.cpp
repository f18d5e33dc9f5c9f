// Adding an MD3 model to the current view.

#include "base/fixed_vector.h"
#include "renderer/model/in_view.h"
#include "renderer/model/md3_format.h"
#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/entities.h"
#include "renderer/scene/frame_lists.h"
#include "renderer/scene/front_end.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/skin.h"

namespace {

using DlightList = FixedVector<sceneLight_t*, MAX_SCENE_DLIGHTS>;

// The surface's name was already lowered and stripped of its level ending at loading, so one skin
// entry serves every level of detail. A surface the skin lacks is drawn with the default shader,
// after a warning.
const shader_t& ShaderFromSkin(const skinRecord_t& skin, const Md3Surface& surface) {
    const shader_t* shader = skin.shaderFor(surface.name);
    if (!shader || shader == standardShaders.defaultShader) {
        R_DevPrint("WARNING: no shader for surface %s in skin %s\n", surface.name, skin.name);
        return *standardShaders.defaultShader;
    }
    // A named shader that turned out to be a default is reported but still returned.
    if (shader->isDefault) R_DevPrint("WARNING: shader %s in skin %s not found\n", shader->name, skin.name);
    return *shader;
}

// The entity's own shader wins over its skin, and the skin over the shaders in the model.
const shader_t& ShaderOf(const refEntity_t& entity, const Md3Surface& surface) {
    if (entity.customShader != 0) return *R_GetShaderByHandle(entity.customShader);
    if (const skinRecord_t* skin = R_CustomSkin(entity)) return ShaderFromSkin(*skin, surface);
    if (surface.shaders.empty()) return *standardShaders.defaultShader;
    // Skin numbers wrap round: number 5 with 3 shaders picks entry 2, and negative numbers pick
    // entry 0. The test for an empty array above keeps the divisor from being zero.
    return *R_GetShaderByHandle(surface.shaders[std::max(entity.skinNumber, 0) % std::ssize(surface.shaders)]);
}

DlightList PerPixelLightsOn(const sceneEntity_t& entity, const Bounds& box) {
    DlightList reaching;
    if (R_DlightMode() != DLIGHTS_PER_PIXEL_MODELS || R_IsHiddenInView(entity)) return reaching;
    // The box is in the model's own space, so the lights must be brought there before they are
    // compared with it.
    R_DlightsToLocal(frontEnd.view.dlights, frontEnd.orientation);
    for (sceneLight_t& dlight : frontEnd.view.dlights) {
        if (!R_DlightMissesBounds(dlight, box)) reaching.push_back(&dlight);
    }
    return reaching;
}

}  // namespace

void R_AddMD3Surfaces(sceneEntity_t& entity, const model_t& model) {
    refEntity_t& ref = entity.ref;
    const std::span<const ModelFrame> finestFrames = model.md3[0]->frames;
    // Must come before `ref.frame` and `ref.oldFrame` are used as indexes. Counting the finest
    // level's frames is enough, since CompleteLevels keeps no level with fewer.
    R_SettleFrames(ref, static_cast<int>(finestFrames.size()), model, "R_AddMD3Surfaces");

    // The choice is made from the finest level's bounds, whichever level is then drawn. The entry
    // is never null, because registration fills all of them.
    const Md3Level& level = *model.md3[R_ChooseModelLod(ref, finestFrames[ref.frame].bounds, model.numLods)];
    const ModelFrame& frame = level.frames[ref.frame];
    const ModelFrame& oldFrame = level.frames[ref.oldFrame];
    if (R_IsModelCulled(ref, frame, oldFrame)) return;

    R_LightModel(entity);
    // The model is drawn between two poses, so a light that reaches either frame's box counts.
    const DlightList dlights = PerPixelLightsOn(entity, Bounds_Union(frame.bounds, oldFrame.bounds));
    const int fogNum = R_ModelFogVolume(ref, frame.localOrigin, frame.radius);
    for (const Md3Surface& surface : level.surfaces) {
        const shader_t& shader = ShaderOf(ref, surface);
        R_AddModelSurface(entity, surface, shader, fogNum);
        // A shader with no stage for dynamic lights still gets its ordinary surface above, but is
        // not linked to any light.
        if (shader.dlightStage < 0) continue;
        for (sceneLight_t* dlight : dlights) R_LinkLitSurface(*dlight, surface, shader, fogNum);
    }
}

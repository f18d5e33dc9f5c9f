// The steps of adding a model to a view that do not depend on its format. The entity is always the current one.
#pragma once

#include "renderer/model/model.h"
#include "renderer/scene/scene.h"

struct shader_t;
struct skinRecord_t;

/// Wraps the entity's frame numbers if it asks for that, and makes both 0 if either is not the model's.
void R_SettleFrames(refEntity_t& entity, int frameCount, const model_t& model, std::string_view caller);

/// By how large the box of the entity's frame appears; 0 is the most detailed of `levelCount`.
int R_ChooseModelLod(const refEntity_t& entity, const Bounds& frameBounds, int levelCount);

/// Whether a model on its way between the two frames is out of view. Spheres are tried before the box.
bool R_IsModelCulled(const refEntity_t& entity, const ModelFrame& frame, const ModelFrame& oldFrame);
bool R_IsModelBoxCulled(const Bounds& box);

/// Computes the entity's light if the model or its shadow will need it.
void R_LightModel(sceneEntity_t& entity);

/// The fog of a sphere at an offset from the entity's origin; 0 in a scene without the world.
int R_ModelFogVolume(const refEntity_t& entity, Vec3 offset, float radius);

/// Null when the entity has none.
const skinRecord_t* R_CustomSkin(const refEntity_t& entity);

/// Adds the surface, unless the view hides the entity, and the shadow that `cg_shadows` asks for.
void R_AddModelSurface(const sceneEntity_t& entity, const Surface& surface, const shader_t& shader, int fogNum);

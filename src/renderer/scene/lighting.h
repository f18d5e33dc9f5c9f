// The light that falls on entities, from the world's light grid and the scene's dynamic lights.
#pragma once

#include <optional>

#include "renderer/scene/scene.h"

/// The values of `cg_shadows` that the renderer acts on.
constexpr int SHADOWS_STENCIL = 2;
constexpr int SHADOWS_PROJECTED = 3;

/// Fills in the entity's light, unless that has been done for this scene.
void R_ComputeEntityLighting(const activeScene_t& scene, sceneEntity_t& entity);

/// None without a light grid.
std::optional<LightSample> RE_SampleLightGrid(Vec3 point);

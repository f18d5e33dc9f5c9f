// The light that falls on entities, from the world's light grid and the scene's dynamic lights.
#pragma once

#include "renderer/scene/scene.h"

/// Fills in the entity's light, unless that has been done for this scene.
void R_ComputeEntityLighting(const activeScene_t& scene, sceneEntity_t& entity);

/// The grid's light at a point, the direction being a unit vector towards it. False, with the outputs left alone,
/// without a light grid or for a null pointer.
bool RE_SampleLightGrid(const Vec3* point, Vec3* ambient, Vec3* directed, Vec3* direction);

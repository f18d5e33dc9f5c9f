// Adding the surfaces of the world, and of the brush models that entities carry, to the current view.
#pragma once

#include "renderer/scene/scene.h"
#include "renderer/world/world.h"

/// Also sets the view's visible bounds, and cuts its dynamic lights to `MAX_DLIGHT_BITS`.
void R_AddWorld();

/// The entity must be the current one.
void R_AddBrushModel(sceneEntity_t& entity, const brushModel_t& model);

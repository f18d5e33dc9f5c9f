// Adding the scene's entities to the current view.
#pragma once

#include "renderer/scene/scene.h"

void R_AddEntitySurfaces();

/// Whether the entity is the viewer's own body, which only portals and mirrors show, and the view is neither.
bool R_IsHiddenInView(const sceneEntity_t& entity);

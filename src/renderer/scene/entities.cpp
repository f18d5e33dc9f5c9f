/*
 * Goes through the scene's entities for the current view and queues what they show. The entity
 * number is set before anything is added, because sort keys are made from it. Models get their
 * orientation and are passed on by kind, while effects queue one shared surface that holds nothing
 * but its type.
 */
#include "renderer/scene/entities.h"

#include "renderer/model/formats.h"
#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/front_end.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/world/fog.h"
#include "renderer/world/traversal.h"

namespace {

constexpr Surface ENTITY_SURFACE{SURFTYPE_ENTITY};

void AddModel(sceneEntity_t& entity) {
    // Set first, since culling in the entity's frame reads it.
    frontEnd.orientation = R_SetEntityOrientation(entity, frontEnd.view);
    const model_t& model = R_ModelForHandle(entity.ref.model);
    if (model.kind == MODEL_BAD) {
        // A model that failed to load is still drawn, with the default shader.
        if (!R_IsHiddenInView(entity)) R_PushDrawSurface(ENTITY_SURFACE, *standardShaders.defaultShader, 0, false);
    } else if (model.kind == MODEL_BRUSH) {
        R_AddBrushModel(entity, *model.brushModel);
    } else if (const ModelFormat* format = R_FormatOf(model)) {
        format->addSurfaces(entity, model);
    } else {
        R_RaiseError(ERR_DROP, "R_AddEntitySurfaces: Bad modeltype");
    }
}

/// Sprites, beams and the like, whose geometry the back end makes up.
void AddEffect(const sceneEntity_t& entity) {
    if (R_IsHiddenInView(entity)) return;
    const refEntity_t& ref = entity.ref;
    // Fog needs a world, and crosshairs are left out of it.
    const bool fogged = frontEnd.scene.hasWorld() && !(ref.renderfx & RFX_CROSSHAIR);
    const int fogNum = fogged ? R_FogAround(ref.origin, ref.radius) : 0;
    R_PushDrawSurface(ENTITY_SURFACE, *R_GetShaderByHandle(ref.customShader), fogNum, false);
}

void AddEntity(sceneEntity_t& entity) {
    // Cleared before any early return, so that bits from a previous view do not linger.
    entity.dlightBits = 0;
    // First-person entities are left out of portal and mirror views.
    if (entity.ref.renderfx & RFX_FIRST_PERSON && frontEnd.view.portalKind != VIEW_MAIN) return;
    switch (entity.ref.reType) {
        case RET_MODEL: return AddModel(entity);
        case RET_SPRITE:
        case RET_BEAM:
        case RET_RAIL_CORE:
        case RET_RAIL_RINGS:
        case RET_LIGHTNING: return AddEffect(entity);
        case RET_PORTAL: return;
        case RET_INVALID: break;
    }
    // Reached by `RET_INVALID` and by values outside the enumeration.
    R_RaiseError(ERR_DROP, "R_AddEntitySurfaces: Bad reType");
}

}  // namespace

void R_AddEntitySurfaces() {
    for (int number = 0; number < std::ssize(frontEnd.scene.entities); ++number) {
        frontEnd.entityNum = number;
        AddEntity(frontEnd.scene.entities[number]);
    }
}

bool R_IsHiddenInView(const sceneEntity_t& entity) {
    return entity.ref.renderfx & RFX_THIRD_PERSON && frontEnd.view.portalKind == VIEW_MAIN;
}

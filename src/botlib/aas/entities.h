// The library's copy of the game's entities, each linked into the areas where a player could touch it.
// A look-up with a number out of range prints a message and gives zeros.
#pragma once

#include <optional>

#include "api/botlib.h"

/// Replaces the table by one of `botlib.maxEntities` entities, none of them valid.
void AAS_SetupEntities();
void AAS_FreeEntities();

/// Takes every entity out of its areas; its next update puts it back.
void AAS_ClearEntityLinks();

/// The start of a frame: those not updated during the last one leave their areas, then all count as not updated.
void AAS_UnlinkStaleEntities();
void AAS_MarkEntitiesStale();

/// Without an update, the entity is unlinked.
botlibError_t AAS_UpdateEntity(int entity, const bot_entity_update_t* update);

Vec3 AAS_EntityOrigin(int entity);
int AAS_EntityModelindex(int entity);

/// These give zeros until the world is initialized.
void AAS_EntityInfo(int entity, aas_entity_info_t& info);
int AAS_EntityType(int entity);
int AAS_EntityModelNum(int entity);
Bounds AAS_EntitySize(int entity);

/// The next entity that was updated during this frame, or 0. A negative number starts at entity 0.
int AAS_EntityAfter(int entity);

/// Where the first mover with this model is.
std::optional<Vec3> AAS_MoverOrigin(int modelIndex);

/// The nearest entity with this model that is less than 40 units away in x and in y, or 0.
int AAS_ClosestEntityOfModel(Vec3 origin, int modelIndex);

/// `AAS_BestLinkedArea` of the entity's links.
int AAS_EntityBestReachableArea(int entity);

/// An entity as a collision test would need it.
struct aas_entity_bsp_data_t {
    Vec3 origin;
    Vec3 angles;
    Bounds absoluteBox;
    int solidKind;
    int modelNumber;  // One below the model index.
};
aas_entity_bsp_data_t AAS_EntityBSPData(int entity);

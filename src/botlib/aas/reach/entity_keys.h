// What the calculators read from the map's entities. A missing key reads as empty or 0.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "botlib/aas/map_entities.h"

std::string_view AAS_KeyText(int entity, std::string_view key);
Vec3 AAS_KeyVector(int entity, std::string_view key);
int32_t AAS_KeyInteger(int entity, std::string_view key);

/// The default also stands in for a value of 0.
float AAS_KeyNumber(int entity, std::string_view key, float defaultValue = 0);

/// The number of its inline model; 0, the world, when it names none.
int AAS_KeyModel(int entity);

/// The same for a platform, which is no use without a model of its own: that is reported.
std::optional<int> AAS_PlatformModel(int entity);

/// The `TT_NOTTEAM` bit for the links that the entity provides.
int32_t AAS_TeamTravelFlags(int entity);

/// The entities in which the key has this value, in their order.
std::vector<int> AAS_EntitiesWith(std::string_view key, std::string_view value);

/// The first entity with this "targetname", or 0.
int AAS_FindTarget(std::string_view name);

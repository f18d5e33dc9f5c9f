// The keys and values of the map's entity text. Entities count from 1, and keys are compared with their case.
//
//     for (int entity = AAS_BSPEntityNext(0); entity; entity = AAS_BSPEntityNext(entity)) {
//         if (AAS_BSPEntityText(entity, "classname") == "func_plat") ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/vec3.h"

/// With the unused entity 0.
constexpr int BSP_MAX_ENTITIES = 2048;

/// Parses the host's text. A malformed one is reported and leaves no entities.
void AAS_ReadMapEntities();
void AAS_FreeMapEntities();

/// 0 after the last.
int AAS_BSPEntityNext(int entity);

/// Prints a message when the number names no entity, as all the look-ups below do.
bool AAS_BSPEntityInRange(int entity);

/// The last value given for the key. It lasts until the next map is loaded.
std::optional<std::string_view> AAS_BSPEntityText(int entity, std::string_view key);

/// Each of these returns whether the key was there, and leaves `value` empty or 0 when it was not.
bool AAS_BSPEntityValue(int entity, std::string_view key, std::span<char> value);
bool AAS_BSPEntityVector(int entity, std::string_view key, Vec3& value);
bool AAS_BSPEntityFloat(int entity, std::string_view key, float& value);
bool AAS_BSPEntityInt(int entity, std::string_view key, int32_t& value);

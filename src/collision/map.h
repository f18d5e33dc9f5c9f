// Loading the one map that the server and the client share, and the handles of its models.
#pragma once

#include <cstdint>
#include <string_view>

#include "api/trace.h"
#include "base/bytes.h"

/// Loads the map into the hunk and returns the file's checksum. A client that asks for the map that the server
/// loaded last shares it. A bad file is a drop error and leaves no map.
int32_t CM_LoadMap(std::string_view name, bool clientLoad);

/// Replaces the map by one whose file is already in memory; `name` is for the messages.
int32_t CM_LoadMapFromBytes(std::string_view name, Bytes file);

/// Forgets the map. Call it whenever the hunk is cleared.
void CM_ResetMap();

/// The handle of the map's model of that number, 0 being the world. A bad number is a drop error.
cmHandle_t CM_InlineModel(int32_t index);
int32_t CM_InlineModelCount();

/// Shapes the one temporary box or capsule, whose handle stands for this shape until the next call.
cmHandle_t CM_BoxModelHandle(const Bounds& bounds, bool capsule);

/// The map's own models are one unit wider on every side than their brushes. A bad handle is a drop error.
Bounds CM_GetModelBounds(cmHandle_t handle);

/// Terminated, and empty while no map is loaded.
std::string_view CM_EntityText();

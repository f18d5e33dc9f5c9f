// The life of the navigation world: set up, given a map, made ready over some frames, and shut down.
#pragma once

#include <optional>
#include <string_view>

#include "api/botlib.h"

botlibError_t AAS_WorldSetup();
void AAS_WorldShutdown();

/// Without a name the last map stays. Routing is not ready until a later frame: see `AAS_IsInitialized`.
botlibError_t AAS_WorldLoadMap(std::optional<std::string_view> mapName);

/// Comes after the library's time is set and before the frame's entity updates.
void AAS_WorldStartFrame();

// Starting a map, with whoever is connected carried over.
#pragma once

#include <string_view>

/// Loads "maps/`mapName`.bsp" and a new game module, starting the server if need be. Failure is a drop error.
void SV_SpawnMap(std::string_view mapName, bool killBots);

/// Queues a spawn of the same map with the level's clock at its start; a server with clients is stopped first.
void SV_RestartMapFresh(std::string_view reason);

// The life of the library as a whole: setup, maps, frames and teardown.
#pragma once

#include <optional>
#include <string_view>

#include "api/botlib.h"

/// The most client slots, and the most entities, that a game module can ask for.
constexpr int MAX_BOTLIB_TABLE_SIZE = 1 << 16;

struct BotLibState {
    bool isSetUp = false;
    bool developer = false;  // "bot_developer" as it was at setup.
    int maxClients = 0;
    int maxEntities = 0;
    float time = 0;  // Seconds, as last given to `BotStartFrame`.
};
inline BotLibState botlib;

/// Sets each module up in turn, as far as the first that fails.
botlibError_t BotLibInitialize();

botlibError_t BotLibTeardown();

/// Frees all that the modules hold, however far their setup got.
void BotLibShutDownModules();

botlibError_t BotLoadMap(std::optional<std::string_view> mapName);

/// Comes before the frame's entity updates.
botlibError_t BotStartFrame(float seconds);

/// Without an update, the entity is unlinked.
botlibError_t BotUpdateEntity(int entity, const bot_entity_update_t* update);

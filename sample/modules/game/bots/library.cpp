/*
 * Configures the bot library from console variables and game constants, loads the map's
 * navigation, and then feeds it the level's entities. The variables must be set before setup and
 * map loading, which read them. After a successful start, each update opens a library frame first
 * and passes entities only once navigation is ready. A false result from the update keeps the bots
 * from thinking in that step.
 */
#include "game/bots/library.h"

#include "api/botlib_navigation.h"
#include "api/game_state.h"
#include "game/level.h"

namespace {

/// The library cannot read console variables. It needs none for the physics, whose defaults are this game's.
struct SharedVariable {
    const char* inConsole;
    const char* inLibrary;
};

constexpr SharedVariable SHARED_VARIABLES[] = {
    {"sv_maxclients", "maxclients"},
    {"sv_mapChecksum", "sv_mapChecksum"},
    {"bot_developer", "bot_developer"},
    {"bot_reloadcharacters", "bot_reloadcharacters"},
    {"bot_testichat", "bot_testichat"},
    {"bot_testrchat", "bot_testrchat"},
    {"bot_visualizejumppads", "bot_visualizejumppads"},
    {"bot_forceclustering", "forceclustering"},
    {"bot_forcereachability", "forcereachability"},
    {"bot_forcewrite", "forcewrite"},
    {"bot_aasoptimize", "aasoptimize"},
    {"bot_saveroutingcache", "saveroutingcache"},
};

bot_entity_update_t UpdateOf(const Entity& entity) {
    bot_entity_update_t update{};
    update.type = entity.s.eType;
    update.flags = entity.s.eFlags;
    // Both origins are the linked one, so the library sees no movement between them within one
    // update.
    update.origin = update.oldOrigin = entity.linkOrigin;
    update.box = {entity.boundsMin, entity.boundsMax};
    update.traits.groundEntity = entity.s.groundEntityNum;
    update.traits.solidKind = entity.isBrushModel ? BOT_SOLID_MODEL : BOT_SOLID_BOX;
    update.traits.modelIndex = entity.s.modelindex;
    update.traits.weapon = entity.s.weapon;
    return update;
}

}  // namespace

bool StartBotLibrary() {
    if (!VariableInteger("bot_enable")) return false;
    for (const auto& [inConsole, inLibrary] : SHARED_VARIABLES) {
        // The temporary text lives until the end of the call, so its pointer must not be kept on
        // this side.
        Syscall(gameTrap_t::BotLibSetVar, inLibrary, VariableText(inConsole).c_str());
    }
    // Every number that a trace reports, the world's among them, which lies above the level's entities.
    Syscall(gameTrap_t::BotLibSetVar, "maxentities", Join(MAX_ENTITIES).c_str());
    Syscall(gameTrap_t::BotLibSetVar, "weapindex_rocketlauncher", Join(WEAPON_ROCKET_LAUNCHER).c_str());
    Syscall(gameTrap_t::BotLibSetVar, "entitytypemissile", Join(ENTITY_ROCKET).c_str());
    // Both calls return zero on success. If setup fails, the map is not loaded and the start
    // counts as failed.
    return !Syscall(gameTrap_t::BotLibSetup) && !Syscall(gameTrap_t::BotLoadMap, VariableText("mapname").c_str());
}

void StopBotLibrary() { Syscall(gameTrap_t::BotLibTeardown); }

bool UpdateBotLibrary(int32_t time) {
    Syscall(gameTrap_t::BotStartFrame, static_cast<float>(time) / 1000);
    // The frame has to start even while this fails, because the library goes on preparing the map
    // in its frames.
    if (!Syscall(gameTrap_t::AAS_IsInitialized)) return false;
    // The library forgets whatever it is not told of.
    for (const Entity& entity : AllEntities()) {
        if (!entity.isLinked || entity.s.eType == ENTITY_HIDDEN || entity.s.eType == ENTITY_BEAM ||
            entity.s.eType == ENTITY_BLAST) {
            continue;
        }
        const bot_entity_update_t update = UpdateOf(entity);
        Syscall(gameTrap_t::BotUpdateEntity, entity.s.number, &update);
    }
    // Items are refreshed after the loop, so that they are matched with this step's entities.
    Syscall(gameTrap_t::BotRefreshLevelItems);
    return true;
}

/*
 * Runs the modules through two fixed lists, one for setup and one for shutdown, and keeps the
 * state that they share in `botlib`. Setup comes first; maps, frames and entity updates are
 * refused with a message until it has succeeded. Setups report failure by a returned error, and
 * the first one ends the call.
 */
#include "botlib/library.h"

#include <algorithm>

#include "botlib/aas/entities.h"
#include "botlib/aas/lifecycle.h"
#include "botlib/ai/character/cache.h"
#include "botlib/ai/chat/chat_state.h"
#include "botlib/ai/goals/goal_state.h"
#include "botlib/ai/goals/item_tracking.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/weapons/weapons.h"
#include "botlib/host.h"
#include "botlib/input.h"
#include "botlib/log.h"
#include "botlib/script/defines.h"
#include "botlib/script/handles.h"
#include "botlib/variables.h"

namespace {

using ModuleSetup = botlibError_t (*)();
using ModuleShutdown = void (*)();

/// A setup may follow a failed one without a shutdown between them, so each replaces what it finds.
constexpr ModuleSetup MODULE_SETUPS[] = {
    AAS_WorldSetup, BotInputSetup, BotWeaponAISetup, BotGoalAISetup, BotChatSetup, BotMoveAISetup,
};

/// Each also works when its module was never set up.
constexpr ModuleShutdown MODULE_SHUTDOWNS[] = {
    BotChatShutdown,      BotMoveAIShutdown, BotGoalAIShutdown, BotWeaponAIShutdown, BotWeightFilesShutdown,
    BotCharactersFreeAll, AAS_WorldShutdown, BotInputShutdown,  BotVar_FreeAll,      Precomp_RemoveAllGlobalDefines,
    BotLog_Shutdown,
};

int TableSize(std::string_view variable, std::string_view defaultText) {
    return std::min(BotVar_Ensure(variable, defaultText).integer(), MAX_BOTLIB_TABLE_SIZE);
}

bool RequireSetup(std::string_view caller) {
    if (!botlib.isSetUp) BotPrint(BOTPRINT_ERROR, "%s: bot library used before being setup\n", caller);
    return botlib.isSetUp;
}

}  // namespace

botlibError_t BotLibInitialize() {
    // Resets the whole state, so `isSetUp` is false and the time 0 while the modules set up, even
    // when the library was set up before.
    botlib = {.developer = SaturatingCast(BotVar_GetNumber("bot_developer")) != 0};
    if (botlib.developer) BotLog_Open("botlib.log");
    BotPrint(BOTPRINT_MESSAGE, "------- BotLib Initialization -------\n");

    // Both sizes must be known before the loop, as `BotInputSetup` allocates one record for each
    // of `maxClients`.
    botlib.maxClients = TableSize("maxclients", "64");
    botlib.maxEntities = TableSize("maxentities", "1024");
    for (const ModuleSetup setUp : MODULE_SETUPS) {
        // What the earlier modules hold stays until another setup replaces it or
        // `BotLibShutDownModules` frees it; `BotLibTeardown` returns early while `isSetUp` is
        // false.
        if (const botlibError_t error = setUp()) return error;
    }
    botlib.isSetUp = true;
    return BOTERR_NONE;
}

botlibError_t BotLibTeardown() {
    if (!botlib.isSetUp) return BOTERR_NOT_SETUP;
    BotLibShutDownModules();
    Precomp_CheckOpenHandles();
    return BOTERR_NONE;
}

void BotLibShutDownModules() {
    // The log is closed last, so the other shutdowns can still write to it.
    for (const ModuleShutdown shutDown : MODULE_SHUTDOWNS) shutDown();
    botlib.isSetUp = false;
}

botlibError_t BotLoadMap(std::optional<std::string_view> mapName) {
    if (!RequireSetup("BotLoadMap")) return BOTERR_NOT_SETUP;
    BotPrint(BOTPRINT_MESSAGE, "------------ Map Loading ------------\n");
    if (const botlibError_t error = AAS_WorldLoadMap(mapName)) return error;
    BotSetupLevelItems();
    BotSetModelKinds();
    BotPrint(BOTPRINT_MESSAGE, "-------------------------------------\n");
    return BOTERR_NONE;
}

botlibError_t BotStartFrame(float seconds) {
    if (!RequireSetup("BotStartFrame")) return BOTERR_NOT_SETUP;
    // Stored before the world's frame begins, so code run from there sees the new time.
    botlib.time = seconds;
    AAS_WorldStartFrame();
    return BOTERR_NONE;
}

botlibError_t BotUpdateEntity(int entity, const bot_entity_update_t* update) {
    if (!RequireSetup("BotUpdateEntity")) return BOTERR_NOT_SETUP;
    // With 1024 entities, 0 to 1023 pass.
    if (!IsIndex(entity, botlib.maxEntities)) {
        BotPrint(BOTPRINT_ERROR, "%s: invalid entity number %d, [0, %d]\n", "BotUpdateEntity", entity,
                 botlib.maxEntities - 1);
        return BOTERR_BAD_ENTITY;
    }
    return AAS_UpdateEntity(entity, update);
}

/*
 * Holds what the movement looks up about the game: pointers to library variables, and a table that
 * gives the kind of each brush model by its number. Setup fills both and shutdown resets both. The
 * table belongs to one map, so BotSetModelKinds has to run again when another is loaded.
 */
#include "botlib/ai/move/settings.h"

#include <array>

#include "base/text.h"
#include "botlib/aas/map_entities.h"
#include "botlib/ai/move/state.h"
#include "botlib/host.h"

namespace {

struct ModelClass {
    std::string_view name;
    modelKind_t kind;
};

constexpr ModelClass MODEL_CLASSES[] = {
    {"func_bobbing", MODELKIND_BOBBING},
    {"func_plat", MODELKIND_PLAT},
    {"func_door", MODELKIND_DOOR},
    {"func_static", MODELKIND_STATIC},
};

// Zero is MODELKIND_OTHER, so a cleared table knows no platforms, doors or statics.
std::array<modelKind_t, MAX_MODEL_KINDS> modelKinds;

void SetModelKind(std::string_view className, std::string_view modelName) {
    // A model named "*12" gives 12.
    const int model = modelName.empty() ? 0 : ParseInt(modelName.substr(1));  // After the asterisk.
    if (!IsIndex(model, MAX_MODEL_KINDS)) {
        BotPrint(BOTPRINT_MESSAGE, "entity %s model number out of range\n", className);
        return;
    }
    // A class that is not listed leaves its entry as it was.
    for (const auto& [name, kind] : MODEL_CLASSES) {
        if (EqualsNoCase(className, name)) modelKinds[model] = kind;
    }
}

}  // namespace

botlibError_t BotMoveAISetup() {
    BotSetModelKinds();
    moveVariables = {
        .stepHeight = &BotVar_Ensure("sv_step", "18"),
        .maxBarrier = &BotVar_Ensure("sv_maxbarrier", "32"),
        .gravity = &BotVar_Ensure("sv_gravity", "800"),
        .rocketLauncher = &BotVar_Ensure("weapindex_rocketlauncher", "5"),
        .bfg = &BotVar_Ensure("weapindex_bfg10k", "9"),
        .grapple = &BotVar_Ensure("weapindex_grapple", "10"),
        .missileType = &BotVar_Ensure("entitytypemissile", "3"),
        .offhandGrapple = &BotVar_Ensure("offhandgrapple", "0"),
        .grappleOnCommand = &BotVar_Ensure("cmd_grappleon", "grappleon"),
        .grappleOffCommand = &BotVar_Ensure("cmd_grappleoff", "grappleoff"),
    };
    return BOTERR_NONE;
}

void BotMoveAIShutdown() {
    BotDeleteAllMoveStates();
    // Each pointer goes back to the shared unset variable and not to null, so it can still be read
    // through.
    moveVariables = {};
    modelKinds = {};
}

void BotSetModelKinds() {
    // Cleared first, lest models keep their kinds from the map before.
    modelKinds = {};
    // Number 0 both starts the walk and ends it.
    for (int entity = AAS_BSPEntityNext(0); entity; entity = AAS_BSPEntityNext(entity)) {
        // Longer values are cut to fit.
        std::array<char, 128> className;
        std::array<char, 128> modelName;
        if (AAS_BSPEntityValue(entity, "classname", className) && AAS_BSPEntityValue(entity, "model", modelName)) {
            SetModelKind(className.data(), modelName.data());
        }
    }
}

modelKind_t BotModelKind(int model) { return IsIndex(model, MAX_MODEL_KINDS) ? modelKinds[model] : MODELKIND_OTHER; }

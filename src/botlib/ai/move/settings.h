// What the movement knows of the game's rules and of the map's brush models.
#pragma once

#include "api/botlib.h"
#include "botlib/variables.h"

/// The library variables that the movement reads. Before the first setup and after a shutdown, each reads as empty.
struct BotMoveVariables {
    static inline const BotVariable UNSET;

    const BotVariable* stepHeight = &UNSET;
    const BotVariable* maxBarrier = &UNSET;  // The highest that a bot can jump onto.
    const BotVariable* gravity = &UNSET;
    const BotVariable* rocketLauncher = &UNSET;  // This and the next two are weapon numbers.
    const BotVariable* bfg = &UNSET;
    const BotVariable* grapple = &UNSET;
    const BotVariable* missileType = &UNSET;
    const BotVariable* offhandGrapple = &UNSET;  // Unless 0, the two commands work the grapple and no weapon does.
    const BotVariable* grappleOnCommand = &UNSET;
    const BotVariable* grappleOffCommand = &UNSET;
};
inline BotMoveVariables moveVariables;

botlibError_t BotMoveAISetup();
void BotMoveAIShutdown();

enum modelKind_t : int32_t { MODELKIND_OTHER, MODELKIND_PLAT, MODELKIND_BOBBING, MODELKIND_DOOR, MODELKIND_STATIC };

constexpr int MAX_MODEL_KINDS = 256;

/// Finds the class of each brush model in the loaded map's entities.
void BotSetModelKinds();

/// `MODELKIND_OTHER` for a number out of range.
modelKind_t BotModelKind(int model);
